/* Settings and data objects of the RIR core.
 *
 * An object holds named items in insertion order. Each item has up to three
 * layers: the user value, the default value and the autoselect value. Reads
 * return the user value, else the default, else a zero value. JSON output
 * holds the user values only, in insertion order. */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "bmem.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct rir_data rir_data_t;
typedef struct rir_data_item rir_data_item_t;
typedef struct rir_data_array rir_data_array_t;

enum rir_data_type {
    RIR_DATA_NULL,
    RIR_DATA_STRING,
    RIR_DATA_NUMBER,
    RIR_DATA_BOOLEAN,
    RIR_DATA_OBJECT,
    RIR_DATA_ARRAY,
};

enum rir_data_number_type {
    RIR_DATA_NUM_INVALID,
    RIR_DATA_NUM_INT,
    RIR_DATA_NUM_DOUBLE,
};

#ifndef RIR_MEDIA_FRAMES_PER_SECOND
#define RIR_MEDIA_FRAMES_PER_SECOND
/* A frame rate as a fraction: numerator / denominator frames per second. */
struct media_frames_per_second
{
    uint32_t numerator;
    uint32_t denominator;
};
#endif

/* Objects: reference-counted; create gives one reference. */
EXPORT rir_data_t *rir_data_create(void);
/* NULL on a parse error or when the text is not a JSON object (logged). */
EXPORT rir_data_t *rir_data_create_from_json(const char *json_string);
EXPORT rir_data_t *rir_data_create_from_json_file(const char *json_file);
/* Falls back to json_file + "." + backup_ext when the file is missing or broken. */
EXPORT rir_data_t *rir_data_create_from_json_file_safe(const char *json_file, const char *backup_ext);
EXPORT void rir_data_addref(rir_data_t *data);
EXPORT void rir_data_release(rir_data_t *data);

/* JSON text of the user values; owned by the object, valid until the next call. */
EXPORT const char *rir_data_get_json(rir_data_t *data);
EXPORT const char *rir_data_get_json_pretty(rir_data_t *data);
/* JSON text in which each item without a user value shows its default value. */
EXPORT const char *rir_data_get_json_with_defaults(rir_data_t *data);
/* The text produced by the last get_json/get_json_pretty call, or NULL. */
EXPORT const char *rir_data_get_last_json(rir_data_t *data);
EXPORT bool rir_data_save_json(rir_data_t *data, const char *file);
EXPORT bool rir_data_save_json_pretty(rir_data_t *data, const char *file);
/* Writes file.temp_ext, keeps the old file as file.backup_ext (when given), then moves
 * the new file into place. file always holds either the old or the new content. */
EXPORT bool rir_data_save_json_safe(rir_data_t *data, const char *file, const char *temp_ext, const char *backup_ext);
EXPORT bool rir_data_save_json_pretty_safe(rir_data_t *data, const char *file, const char *temp_ext,
                                           const char *backup_ext);

/* Copies the user values of apply_data into target (objects and arrays deeply). */
EXPORT void rir_data_apply(rir_data_t *target, rir_data_t *apply_data);
/* A new object holding the default values as user values (nested objects deeply). */
EXPORT rir_data_t *rir_data_get_defaults(rir_data_t *data);
/* Removes the item with all its layers. */
EXPORT void rir_data_erase(rir_data_t *data, const char *name);
/* Removes every user value; items that still hold a default or autoselect value stay. */
EXPORT void rir_data_clear(rir_data_t *data);
EXPORT size_t rir_data_count(rir_data_t *data);

EXPORT void rir_data_set_string(rir_data_t *data, const char *name, const char *val);
EXPORT void rir_data_set_int(rir_data_t *data, const char *name, long long val);
EXPORT void rir_data_set_double(rir_data_t *data, const char *name, double val);
EXPORT void rir_data_set_bool(rir_data_t *data, const char *name, bool val);
EXPORT void rir_data_set_obj(rir_data_t *data, const char *name, rir_data_t *obj);
EXPORT void rir_data_set_array(rir_data_t *data, const char *name, rir_data_array_t *array);

EXPORT void rir_data_set_default_string(rir_data_t *data, const char *name, const char *val);
EXPORT void rir_data_set_default_int(rir_data_t *data, const char *name, long long val);
EXPORT void rir_data_set_default_double(rir_data_t *data, const char *name, double val);
EXPORT void rir_data_set_default_bool(rir_data_t *data, const char *name, bool val);
EXPORT void rir_data_set_default_obj(rir_data_t *data, const char *name, rir_data_t *obj);
EXPORT void rir_data_set_default_array(rir_data_t *data, const char *name, rir_data_array_t *array);

EXPORT void rir_data_set_autoselect_string(rir_data_t *data, const char *name, const char *val);
EXPORT void rir_data_set_autoselect_int(rir_data_t *data, const char *name, long long val);
EXPORT void rir_data_set_autoselect_double(rir_data_t *data, const char *name, double val);
EXPORT void rir_data_set_autoselect_bool(rir_data_t *data, const char *name, bool val);
EXPORT void rir_data_set_autoselect_obj(rir_data_t *data, const char *name, rir_data_t *obj);
EXPORT void rir_data_set_autoselect_array(rir_data_t *data, const char *name, rir_data_array_t *array);

/* Strings are owned by the object and never NULL (an absent value reads ""). */
EXPORT const char *rir_data_get_string(rir_data_t *data, const char *name);
EXPORT long long rir_data_get_int(rir_data_t *data, const char *name);
EXPORT double rir_data_get_double(rir_data_t *data, const char *name);
EXPORT bool rir_data_get_bool(rir_data_t *data, const char *name);
/* New references (release them), or NULL. */
EXPORT rir_data_t *rir_data_get_obj(rir_data_t *data, const char *name);
EXPORT rir_data_array_t *rir_data_get_array(rir_data_t *data, const char *name);

EXPORT const char *rir_data_get_default_string(rir_data_t *data, const char *name);
EXPORT long long rir_data_get_default_int(rir_data_t *data, const char *name);
EXPORT double rir_data_get_default_double(rir_data_t *data, const char *name);
EXPORT bool rir_data_get_default_bool(rir_data_t *data, const char *name);
EXPORT rir_data_t *rir_data_get_default_obj(rir_data_t *data, const char *name);
EXPORT rir_data_array_t *rir_data_get_default_array(rir_data_t *data, const char *name);

EXPORT const char *rir_data_get_autoselect_string(rir_data_t *data, const char *name);
EXPORT long long rir_data_get_autoselect_int(rir_data_t *data, const char *name);
EXPORT double rir_data_get_autoselect_double(rir_data_t *data, const char *name);
EXPORT bool rir_data_get_autoselect_bool(rir_data_t *data, const char *name);
EXPORT rir_data_t *rir_data_get_autoselect_obj(rir_data_t *data, const char *name);
EXPORT rir_data_array_t *rir_data_get_autoselect_array(rir_data_t *data, const char *name);

EXPORT bool rir_data_has_user_value(rir_data_t *data, const char *name);
EXPORT bool rir_data_has_default_value(rir_data_t *data, const char *name);
EXPORT bool rir_data_has_autoselect_value(rir_data_t *data, const char *name);
EXPORT void rir_data_unset_user_value(rir_data_t *data, const char *name);
EXPORT void rir_data_unset_default_value(rir_data_t *data, const char *name);
EXPORT void rir_data_unset_autoselect_value(rir_data_t *data, const char *name);

/* Frame rates: either a rate or a named option. */
EXPORT void rir_data_set_frames_per_second(rir_data_t *data, const char *name, struct media_frames_per_second fps,
                                           const char *option);
EXPORT void rir_data_set_default_frames_per_second(rir_data_t *data, const char *name,
                                                   struct media_frames_per_second fps, const char *option);
EXPORT bool rir_data_get_frames_per_second(rir_data_t *data, const char *name, struct media_frames_per_second *fps,
                                           const char **option);

/* Arrays of objects, reference-counted. Elements that are not objects (read from JSON)
 * are kept for saving; array_item returns NULL for them. */
EXPORT rir_data_array_t *rir_data_array_create(void);
EXPORT void rir_data_array_addref(rir_data_array_t *array);
EXPORT void rir_data_array_release(rir_data_array_t *array);
EXPORT size_t rir_data_array_count(rir_data_array_t *array);
/* New reference, or NULL. */
EXPORT rir_data_t *rir_data_array_item(rir_data_array_t *array, size_t idx);
/* Returns the index of the new element. */
EXPORT size_t rir_data_array_push_back(rir_data_array_t *array, rir_data_t *obj);
EXPORT void rir_data_array_insert(rir_data_array_t *array, size_t idx, rir_data_t *obj);
EXPORT void rir_data_array_push_back_array(rir_data_array_t *array, rir_data_array_t *array2);
EXPORT void rir_data_array_erase(rir_data_array_t *array, size_t idx);
/* Calls cb for each object element; the object is borrowed for the call. */
EXPORT void rir_data_array_enum(rir_data_array_t *array, void (*cb)(rir_data_t *data, void *param), void *param);

/* Items: an item reference keeps its object alive. */
EXPORT rir_data_item_t *rir_data_first(rir_data_t *data);
EXPORT rir_data_item_t *rir_data_item_byname(rir_data_t *data, const char *name);
/* Releases *item and moves to the next one; false (and *item NULL) at the end. */
EXPORT bool rir_data_item_next(rir_data_item_t **item);
EXPORT void rir_data_item_release(rir_data_item_t **item);
/* Removes the item from its object and releases it. */
EXPORT void rir_data_item_remove(rir_data_item_t **item);

EXPORT bool rir_data_item_has_user_value(rir_data_item_t *item);
EXPORT bool rir_data_item_has_default_value(rir_data_item_t *item);
EXPORT bool rir_data_item_has_autoselect_value(rir_data_item_t *item);
EXPORT void rir_data_item_unset_user_value(rir_data_item_t *item);
EXPORT void rir_data_item_unset_default_value(rir_data_item_t *item);
EXPORT void rir_data_item_unset_autoselect_value(rir_data_item_t *item);

EXPORT enum rir_data_type rir_data_item_gettype(rir_data_item_t *item);
EXPORT enum rir_data_number_type rir_data_item_numtype(rir_data_item_t *item);
EXPORT const char *rir_data_item_get_name(rir_data_item_t *item);

EXPORT void rir_data_item_set_string(rir_data_item_t **item, const char *val);
EXPORT void rir_data_item_set_int(rir_data_item_t **item, long long val);
EXPORT void rir_data_item_set_double(rir_data_item_t **item, double val);
EXPORT void rir_data_item_set_bool(rir_data_item_t **item, bool val);
EXPORT void rir_data_item_set_obj(rir_data_item_t **item, rir_data_t *val);
EXPORT void rir_data_item_set_array(rir_data_item_t **item, rir_data_array_t *val);

EXPORT const char *rir_data_item_get_string(rir_data_item_t *item);
EXPORT long long rir_data_item_get_int(rir_data_item_t *item);
EXPORT double rir_data_item_get_double(rir_data_item_t *item);
EXPORT bool rir_data_item_get_bool(rir_data_item_t *item);
EXPORT rir_data_t *rir_data_item_get_obj(rir_data_item_t *item);
EXPORT rir_data_array_t *rir_data_item_get_array(rir_data_item_t *item);

EXPORT void rir_data_item_set_frames_per_second(rir_data_item_t **item, struct media_frames_per_second fps,
                                                const char *option);
EXPORT bool rir_data_item_get_frames_per_second(rir_data_item_t *item, struct media_frames_per_second *fps,
                                                const char **option);
EXPORT bool rir_data_item_get_default_frames_per_second(rir_data_item_t *item, struct media_frames_per_second *fps,
                                                        const char **option);
EXPORT bool rir_data_item_get_autoselect_frames_per_second(rir_data_item_t *item, struct media_frames_per_second *fps,
                                                           const char **option);

/* Nested name form "a.b" is not interpreted: names are plain keys. */

#ifdef __cplusplus
}
#endif
