// Whole-file reads and writes.
#include "util/file-io.h"
#include <rir/base.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rir::util {
namespace {

std::string extension(const char *ext, const char *fallback)
{
    std::string text = ext && *ext ? ext : fallback;
    if (!text.empty() && text[0] != '.')
        text.insert(text.begin(), '.');
    return text;
}

void (*g_step_hook)(const char *step) = nullptr;

void step_done(const char *step)
{
    if (g_step_hook)
        g_step_hook(step);
}

bool sync_and_close(int fd)
{
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Keeps the current file as the backup without ever leaving path or the backup missing: the
// new backup (a hard link where the file system allows it, a copy otherwise) is prepared under
// its own name and renamed over the old one. A prepared backup left by a killed save goes first.
bool keep_backup(const std::string &path, const std::string &backup)
{
    const std::string prepared = backup + ".new";
    ::unlink(prepared.c_str());
    // Already the backup (a save killed after the backup's rename left both names on one file):
    // a rename between two names of one file would do nothing and leave the prepared name.
    struct stat current, kept;
    if (::stat(path.c_str(), &current) == 0 && ::stat(backup.c_str(), &kept) == 0 && current.st_dev == kept.st_dev &&
        current.st_ino == kept.st_ino) {
        step_done("backup prepared");
        step_done("backup in place");
        return true;
    }
    if (::link(path.c_str(), prepared.c_str()) != 0) {
        std::string content;
        if (!read_file(path, &content) || !write_file(prepared, content)) {
            ::unlink(prepared.c_str());
            return false;
        }
    }
    step_done("backup prepared");
    if (::rename(prepared.c_str(), backup.c_str()) != 0) {
        ::unlink(prepared.c_str());
        return false;
    }
    step_done("backup in place");
    return true;
}

} // namespace

bool read_file(const std::string &path, std::string *text)
{
    // POSIX calls, so callers can tell a missing file (ENOENT) from other errors.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    *text = std::move(content);
    return true;
}

bool write_file(const std::string &path, const std::string &text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return sync_and_close(fd);
}

bool write_file_safe(const std::string &path, const std::string &text, const char *temp_ext, const char *backup_ext)
{
    const std::string temp = path + extension(temp_ext, "tmp");
    if (!write_file(temp, text)) {
        blog(LOG_ERROR, "Could not write temporary file '%s': %s", temp.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    step_done("temporary written");
    struct stat info;
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists)
        ::chmod(temp.c_str(), info.st_mode & 07777); // the new file keeps the old file's permissions
    if (backup_ext && *backup_ext && exists) {
        const std::string backup = path + extension(backup_ext, "bak");
        if (!keep_backup(path, backup))
            blog(LOG_WARNING, "Could not keep backup file '%s'", backup.c_str());
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        blog(LOG_ERROR, "Could not move '%s' into place: %s", temp.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    step_done("file in place");
    return true;
}

void set_safe_save_step_hook(void (*hook)(const char *step))
{
    g_step_hook = hook;
}

} // namespace rir::util
