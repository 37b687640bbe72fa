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

bool sync_and_close(int fd)
{
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Keeps the current file as the backup without ever leaving path missing: a hard link
// where the file system allows it, a copy otherwise.
bool keep_backup(const std::string &path, const std::string &backup)
{
    ::unlink(backup.c_str());
    if (::link(path.c_str(), backup.c_str()) == 0)
        return true;
    std::string content;
    if (!read_file(path, &content))
        return false;
    return write_file(backup, content);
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
    return true;
}

} // namespace rir::util
