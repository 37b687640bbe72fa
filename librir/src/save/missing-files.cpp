// Lists of files that sources name but cannot find, with the call that gives a source its new path.
#include "rir/rir-missing-files.h"
#include "rir/rir-source.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct rir_missing_file
{
    std::atomic<long> refs{1};
    std::string path;
    std::string source_name;
    rir_missing_file_cb callback = nullptr;
    int src_type = RIR_MISSING_FILE_SOURCE;
    void *src = nullptr;
    void *data = nullptr;
};

struct rir_missing_files
{
    std::mutex mutex;
    std::vector<rir_missing_file *> files;
};

extern "C" {

rir_missing_files_t *rir_missing_files_create(void)
{
    return new rir_missing_files;
}

void rir_missing_files_destroy(rir_missing_files_t *files)
{
    if (!files)
        return;
    for (rir_missing_file *file : files->files)
        rir_missing_file_release(file);
    delete files;
}

// The list takes over the caller's reference.
void rir_missing_files_add_file(rir_missing_files_t *files, rir_missing_file_t *file)
{
    if (!file)
        return;
    if (!files) {
        rir_missing_file_release(file);
        return;
    }
    std::lock_guard lock(files->mutex);
    files->files.push_back(file);
}

size_t rir_missing_files_count(rir_missing_files_t *files)
{
    if (!files)
        return 0;
    std::lock_guard lock(files->mutex);
    return files->files.size();
}

rir_missing_file_t *rir_missing_files_get_file(rir_missing_files_t *files, int idx)
{
    if (!files || idx < 0)
        return nullptr;
    std::lock_guard lock(files->mutex);
    return size_t(idx) < files->files.size() ? files->files[size_t(idx)] : nullptr;
}

void rir_missing_files_append(rir_missing_files_t *dst, rir_missing_files_t *src)
{
    if (!dst || !src || dst == src)
        return;
    std::vector<rir_missing_file *> copy;
    {
        std::lock_guard lock(src->mutex);
        copy = src->files;
    }
    std::lock_guard lock(dst->mutex);
    for (rir_missing_file *file : copy) {
        rir_missing_file_addref(file);
        dst->files.push_back(file);
    }
}

rir_missing_file_t *rir_missing_file_create(const char *path, rir_missing_file_cb callback, int src_type, void *src,
                                            void *data)
{
    auto *file = new rir_missing_file;
    file->path = path ? path : "";
    file->callback = callback;
    file->src_type = src_type;
    file->src = src;
    file->data = data;
    if (src_type == RIR_MISSING_FILE_SOURCE && src)
        if (const char *name = rir_source_get_name(static_cast<rir_source_t *>(src)))
            file->source_name = name;
    return file;
}

void rir_missing_file_addref(rir_missing_file_t *file)
{
    if (file)
        file->refs.fetch_add(1);
}

void rir_missing_file_release(rir_missing_file_t *file)
{
    if (file && file->refs.fetch_sub(1) == 1)
        delete file;
}

void rir_missing_file_destroy(rir_missing_file_t *file)
{
    rir_missing_file_release(file);
}

void rir_missing_file_issue_callback(rir_missing_file_t *file, const char *new_path)
{
    if (file && file->callback && new_path)
        file->callback(file->src, new_path, file->data);
}

const char *rir_missing_file_get_path(const rir_missing_file_t *file)
{
    return file ? file->path.c_str() : nullptr;
}

const char *rir_missing_file_get_source_name(const rir_missing_file_t *file)
{
    return file ? file->source_name.c_str() : nullptr;
}

rir_source_t *rir_missing_file_get_source(const rir_missing_file_t *file)
{
    if (!file || file->src_type != RIR_MISSING_FILE_SOURCE)
        return nullptr;
    return static_cast<rir_source_t *>(file->src);
}

} // extern "C"
