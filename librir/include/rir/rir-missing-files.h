/* Files that sources refer to but cannot find. */
#pragma once

#include "rir-defs.h"

/* Collects unresolved paths in a list, each entry carrying a callback that receives a replacement
   path. Entries are created singly, added to a list, then read back by index. */
RIR_C_BEGIN

enum rir_missing_file_src {
    RIR_MISSING_FILE_SOURCE = 0,
    RIR_MISSING_FILE_SCRIPT = 1,
};

/* The src and data pointers match those given to rir_missing_file_create. */
typedef void (*rir_missing_file_cb)(void *src, const char *new_path, void *data);

EXPORT rir_missing_files_t *rir_missing_files_create(void);
EXPORT void rir_missing_files_destroy(rir_missing_files_t *files);
EXPORT void rir_missing_files_add_file(rir_missing_files_t *files, rir_missing_file_t *file);
EXPORT size_t rir_missing_files_count(rir_missing_files_t *files);
/* The index is an int while the count is a size_t, so loops comparing the two mix signedness. */
EXPORT rir_missing_file_t *rir_missing_files_get_file(rir_missing_files_t *files, int idx);
EXPORT void rir_missing_files_append(rir_missing_files_t *dst, rir_missing_files_t *src);

/* Takes src_type as a plain int; pass a rir_missing_file_src value, as src itself is untyped. */
EXPORT rir_missing_file_t *rir_missing_file_create(const char *path, rir_missing_file_cb callback, int src_type,
                                                   void *src, void *data);
EXPORT void rir_missing_file_addref(rir_missing_file_t *file);
EXPORT void rir_missing_file_release(rir_missing_file_t *file);
EXPORT void rir_missing_file_destroy(rir_missing_file_t *file);
EXPORT void rir_missing_file_issue_callback(rir_missing_file_t *file, const char *new_path);
EXPORT const char *rir_missing_file_get_path(const rir_missing_file_t *file);
EXPORT const char *rir_missing_file_get_source_name(const rir_missing_file_t *file);
EXPORT rir_source_t *rir_missing_file_get_source(const rir_missing_file_t *file);

RIR_C_END
