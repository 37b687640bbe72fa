/*
 * Opens, checks and maps the spill file that stands in for a channel's segment. The sender may
 * create the file or rewrite a damaged header; the receiver takes only what exists. A successful
 * open leaves the descriptor and the mapping in a SpillMapping that the caller must hand to
 * spill_close(), and a failed one leaves it untouched.
 */
#include "shm-spill.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vex::shm {

namespace {

constexpr int kSegmentExtra = 16;

// Asks the open descriptor and not the path, so the file judged is the file used.
bool isOurRegularFile(int fd, struct stat *st)
{
    if (::fstat(fd, st) != 0)
        return false;
    return S_ISREG(st->st_mode) && st->st_uid == ::geteuid();
}

// Capacity at 0, used bytes at 4 and two flag bytes at 8 and 9, as in the segment.
void writeFreshHeader(char *base, int capacity)
{
    const int32_t cap = capacity;
    const int32_t used = 0;
    std::memcpy(base, &cap, 4);
    std::memcpy(base + 4, &used, 4);
    base[8] = 0;
    base[9] = 0;
}

bool mapFd(int fd, qint64 size, SpillMapping *out)
{
    void *address = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED)
        return false;
    out->fd = fd;
    out->address = static_cast<char *>(address);
    out->size = size;
    return true;
}

} // namespace

bool spill_open_for_send(const QString &path, int capacity, SpillMapping *out)
{
    const QByteArray native = QFile::encodeName(path);
    const qint64 wanted = qint64(capacity) + kSegmentExtra;
    bool created = true;
    // Trying exclusive creation first tells whether the file is new, and so whether it gets sized
    // or must already fit: capacity 100 calls for 116 bytes. O_NOFOLLOW refuses a symbolic link as
    // the last path component.
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    struct stat st;
    if (!isOurRegularFile(fd, &st)) {
        ::close(fd);
        return false;
    }
    if (created && ::ftruncate(fd, wanted) != 0) {
        ::close(fd);
        ::unlink(native.constData());
        return false;
    }
    // A file of another size would let records run past the mapping.
    if (!created && st.st_size != wanted) {
        ::close(fd);
        return false;
    }
    if (!mapFd(fd, wanted, out)) {
        ::close(fd);
        ::unlink(native.constData());
        return false;
    }
    int32_t cap = 0;
    int32_t used = 0;
    std::memcpy(&cap, out->address, 4);
    std::memcpy(&used, out->address + 4, 4);
    // A damaged header on an existing file starts the store afresh.
    if (created || cap != capacity || used < 0 || used > capacity)
        writeFreshHeader(out->address, capacity);
    return true;
}

bool spill_open_for_receive(const QString &path, SpillMapping *out)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // A file shorter than the header would be read past its end. The capacity inside is left for
    // the caller to check.
    if (!isOurRegularFile(fd, &st) || st.st_size < kSegmentExtra || st.st_size > (qint64(1) << 31)) {
        ::close(fd);
        return false;
    }
    if (!mapFd(fd, st.st_size, out)) {
        ::close(fd);
        return false;
    }
    return true;
}

// The reset at the end makes a second close do nothing.
void spill_close(SpillMapping *mapping)
{
    if (mapping->address)
        ::munmap(mapping->address, static_cast<size_t>(mapping->size));
    if (mapping->fd >= 0)
        ::close(mapping->fd);
    *mapping = SpillMapping{};
}

} // namespace vex::shm
