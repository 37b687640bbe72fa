// Neutral answers for the rir-missing-files interface until its engine is in place.
#include "rir-missing-files.h"

#include <cstring>

rir_missing_files_t *rir_missing_files_create(void)
{
    return nullptr;
}

void rir_missing_files_destroy(rir_missing_files_t *files) {}

void rir_missing_files_add_file(rir_missing_files_t *files, rir_missing_file_t *file) {}

size_t rir_missing_files_count(rir_missing_files_t *files)
{
    return {};
}

rir_missing_file_t *rir_missing_files_get_file(rir_missing_files_t *files, int idx)
{
    return nullptr;
}

void rir_missing_files_append(rir_missing_files_t *dst, rir_missing_files_t *src) {}

rir_missing_file_t *rir_missing_file_create(const char *path, rir_missing_file_cb callback, int src_type, void *src,
                                            void *data)
{
    return nullptr;
}

void rir_missing_file_addref(rir_missing_file_t *file) {}

void rir_missing_file_release(rir_missing_file_t *file) {}

void rir_missing_file_destroy(rir_missing_file_t *file) {}

void rir_missing_file_issue_callback(rir_missing_file_t *file, const char *new_path) {}

const char *rir_missing_file_get_path(const rir_missing_file_t *file)
{
    return nullptr;
}

const char *rir_missing_file_get_source_name(const rir_missing_file_t *file)
{
    return nullptr;
}

rir_source_t *rir_missing_file_get_source(const rir_missing_file_t *file)
{
    return nullptr;
}
