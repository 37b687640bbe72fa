/* Named parameters of signals and procedures. */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "bmem.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Zero-initialise (or calldata_init) before use; calldata_free releases the storage.
 * Values are copied in; strings returned are owned by the calldata. */
struct calldata
{
    uint8_t *stack;
    size_t size;     /* bytes in use */
    size_t capacity; /* bytes allocated */
    bool fixed;      /* storage is borrowed (calldata_init_fixed) */
};
typedef struct calldata calldata_t;

static inline void calldata_init(calldata_t *data)
{
    data->stack = NULL;
    data->size = 0;
    data->capacity = 0;
    data->fixed = false;
}

/* Uses caller storage; values that do not fit are dropped with a log line. */
EXPORT void calldata_init_fixed(calldata_t *data, uint8_t *stack, size_t size);
EXPORT void calldata_free(calldata_t *data);
EXPORT void calldata_clear(calldata_t *data);

EXPORT bool calldata_get_data(const calldata_t *data, const char *name, void *out, size_t size);
EXPORT void calldata_set_data(calldata_t *data, const char *name, const void *in, size_t size);

EXPORT void calldata_set_int(calldata_t *data, const char *name, long long val);
EXPORT void calldata_set_float(calldata_t *data, const char *name, double val);
EXPORT void calldata_set_bool(calldata_t *data, const char *name, bool val);
EXPORT void calldata_set_ptr(calldata_t *data, const char *name, void *ptr);
/* NULL stores an absent string, which reads back as NULL. */
EXPORT void calldata_set_string(calldata_t *data, const char *name, const char *str);

EXPORT bool calldata_get_int(const calldata_t *data, const char *name, long long *val);
EXPORT bool calldata_get_float(const calldata_t *data, const char *name, double *val);
EXPORT bool calldata_get_bool(const calldata_t *data, const char *name, bool *val);
EXPORT bool calldata_get_ptr(const calldata_t *data, const char *name, void *p_ptr);
EXPORT bool calldata_get_string(const calldata_t *data, const char *name, const char **str);

/* Convenience readers: zero, false, NULL when absent. */
EXPORT long long calldata_int(const calldata_t *data, const char *name);
EXPORT double calldata_float(const calldata_t *data, const char *name);
EXPORT bool calldata_bool(const calldata_t *data, const char *name);
EXPORT void *calldata_ptr(const calldata_t *data, const char *name);
EXPORT const char *calldata_string(const calldata_t *data, const char *name);

#ifdef __cplusplus
}
#endif
