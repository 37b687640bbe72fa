/*
 * Implements named shared memory on POSIX shm objects that go away with their last user. The
 * mapping starts with a Header holding a ready flag, a process-shared mutex and a table of user
 * identities; the caller's bytes begin at kDataOffset. The creator fills the header and then sets
 * ready, while others attach by waiting for that flag and entering themselves in the table. Detach
 * clears the entry and unlinks the name when no user is left, and a sweep before a process's first
 * create removes what killed processes left. data() takes no lock, so callers bracket its use with
 * lock() and unlock().
 */
#include "vex-shm-segment.h"
#include "vex-process-identity.h"

#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <iterator>
#include <mutex>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vex::shm {

namespace {

// "VEX2": the users are process identities (a segment of the older layout is left alone).
constexpr uint32_t kMagic = 0x56455832;
// How long an attach waits for a segment whose creator is still setting it up.
constexpr int kSetUpWaitMs = 2000;
// A segment left unfinished by a creator that died is swept after this long.
constexpr int kUnfinishedSweepSeconds = 60;
// Size of the user table and so the limit on attachments at one time; a process attached twice
// fills two entries.
constexpr int kMaxUsers = 16;
constexpr char kNamePrefix[] = "vexshm_";

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

struct NamedSegment::Header
{
    // Zero until create() has filled the rest; the other fields mean nothing before it is 1.
    std::atomic<uint32_t> ready;
    uint32_t magic;
    int64_t size;
    pthread_mutex_t mutex;
    // One entry per attachment, under the mutex. Processes rather than a
    // count: a killed process never detaches, the kernel keeps no tally here.
    ProcessIdentity users[kMaxUsers];
};

namespace {

// The records start on their own cache line after the header.
constexpr qsizetype kDataOffset = 1024;

bool sameProcess(const ProcessIdentity &a, const ProcessIdentity &b)
{
    return a.pid == b.pid && a.pidNamespace == b.pidNamespace && a.bootTag == b.bootTag && a.startTicks == b.startTicks;
}

// Only a process of this boot and PID namespace can be proven gone: a pid numbered in
// another namespace sharing /dev/shm (a container, a sandbox) names nothing here.
bool provenGone(const ProcessIdentity &user)
{
    // A cleared entry counts as gone, so anyUserLeft() needs no test of its own for free ones.
    if (user.pid <= 0)
        return true;
    const ProcessIdentity self = currentProcessIdentity();
    if (user.bootTag != self.bootTag || user.pidNamespace != self.pidNamespace)
        return false;
    // Signal 0 sends nothing and only asks whether the pid exists. EPERM means it does, under
    // another user, so ESRCH alone counts.
    if (::kill(user.pid, 0) != 0 && errno == ESRCH)
        return true;
    // Alive under that number: gone all the same when the number went to a later process.
    if (user.startTicks == 0)
        return false;
    const std::optional<uint64_t> start = processStartTicks(user.pid);
    return start && *start != user.startTicks;
}

// Takes a free entry or one of a process that is gone.
bool addUser(ProcessIdentity *users)
{
    for (int i = 0; i < kMaxUsers; ++i) {
        if (users[i].pid == 0 || provenGone(users[i])) {
            users[i] = currentProcessIdentity();
            return true;
        }
    }
    return false;
}

// Clears one matching entry and stops, since a second attachment of the same process has an equal
// entry that must stay.
void removeUser(ProcessIdentity *users, const ProcessIdentity &self)
{
    for (int i = 0; i < kMaxUsers; ++i) {
        if (sameProcess(users[i], self)) {
            users[i] = ProcessIdentity{};
            return;
        }
    }
}

bool anyUserLeft(const ProcessIdentity *users)
{
    return std::any_of(users, users + kMaxUsers, [](const ProcessIdentity &user) { return !provenGone(user); });
}

} // namespace

NamedSegment::NamedSegment(const QString &key) : m_key(key) {}

NamedSegment::~NamedSegment()
{
    detach();
}

void NamedSegment::setKey(const QString &key)
{
    // detach() derives the name to unlink from m_key, so the key must not change while attached.
    if (!isAttached())
        m_key = key;
}

// The keys "a.b" and "a b" both read as a_b, and the hash keeps them apart. The result has at most
// 185 characters (slash, 7 of prefix, 160 of key, underscore, 16 hash digits), below the 255 Linux
// allows for a file name.
QByteArray NamedSegment::nativeName(const QString &key)
{
    // Readable where the key allows it, unique through the hash of the whole key.
    QByteArray readable;
    for (const QChar c : key.left(160)) {
        const bool plain =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        readable.append(plain ? char(c.unicode()) : '_');
    }
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return "/" + QByteArray(kNamePrefix) + readable + "_" + hash;
}

bool NamedSegment::fail(Error error, const QString &text)
{
    m_error = error;
    m_errorString = QStringLiteral("NamedSegment %1: %2").arg(m_key, text);
    return false;
}

// Takes over fd and closes it on success and failure alike; the mapping outlives it.
bool NamedSegment::mapOpened(int fd, qsizetype mappedBytes)
{
    void *address = ::mmap(nullptr, size_t(mappedBytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (address == MAP_FAILED)
        return fail(Error::Unavailable, systemError("mmap"));
    m_header = static_cast<Header *>(address);
    m_mappedBytes = mappedBytes;
    return true;
}

// Unlinks this user's segments that no process uses any more and returns how many. Only the header
// is mapped, and objects shorter than that are passed over, as touching a page past an object's
// end raises SIGBUS.
int NamedSegment::sweepAbandoned()
{
    DIR *folder = ::opendir("/dev/shm");
    if (!folder)
        return 0;
    int removed = 0;
    while (const dirent *entry = ::readdir(folder)) {
        if (std::strncmp(entry->d_name, kNamePrefix, sizeof kNamePrefix - 1) != 0)
            continue;
        const QByteArray name = "/" + QByteArray(entry->d_name);
        const int fd = ::shm_open(name.constData(), O_RDWR, 0);
        if (fd < 0)
            continue;
        struct stat info = {};
        // Only this user's segments: another user's processes are not ours to judge.
        if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || info.st_size < kDataOffset) {
            ::close(fd);
            continue;
        }
        void *address = ::mmap(nullptr, size_t(kDataOffset), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (address == MAP_FAILED)
            continue;
        auto *header = static_cast<Header *>(address);
        bool abandoned = false;
        // An unfinished header has no usable mutex or table yet, so its age decides.
        if (header->ready.load(std::memory_order_acquire) != 1) {
            abandoned = ::time(nullptr) - info.st_ctime > kUnfinishedSweepSeconds;
        } else if (header->magic == kMagic) {
            // A try is enough: a mutex held by a live process means the segment is in use, and the
            // sweep must not wait for it.
            const int result = pthread_mutex_trylock(&header->mutex);
            if (result == EOWNERDEAD)
                pthread_mutex_consistent(&header->mutex);
            if (result == 0 || result == EOWNERDEAD) {
                // Judged and unlinked under the mutex, because attach() enters its user under it
                // too and so can't add one in between.
                abandoned = !anyUserLeft(header->users);
                if (abandoned)
                    ::shm_unlink(name.constData());
                pthread_mutex_unlock(&header->mutex);
                if (abandoned)
                    ++removed;
                // The name is dealt with; a second unlink below could hit a new segment made under
                // it since.
                abandoned = false;
            }
        }
        if (abandoned && ::shm_unlink(name.constData()) == 0)
            ++removed;
        ::munmap(address, size_t(kDataOffset));
    }
    ::closedir(folder);
    return removed;
}

bool NamedSegment::create(qsizetype size)
{
    static_assert(sizeof(Header) <= kDataOffset);
    // Segments whose every user was killed would otherwise stay until reboot;
    // each process sweeps once, before its first segment.
    static std::once_flag swept;
    std::call_once(swept, [] { sweepAbandoned(); });
    if (isAttached())
        return fail(Error::AlreadyExists, QStringLiteral("already attached"));
    if (m_key.isEmpty() || size <= 0)
        return fail(Error::InvalidSize, QStringLiteral("no key or no size"));
    const QByteArray name = nativeName(m_key);
    // O_EXCL lets one creator win; the loser gets AlreadyExists and can attach instead.
    const int fd = ::shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return fail(errno == EEXIST ? Error::AlreadyExists : Error::Unavailable, systemError("shm_open"));
    const qsizetype total = kDataOffset + size;
    // New bytes read as zero, so ready is 0 for whoever attaches from here on.
    if (::ftruncate(fd, off_t(total)) != 0) {
        // Taken before close() can change errno.
        const QString text = systemError("ftruncate");
        ::close(fd);
        ::shm_unlink(name.constData());
        return fail(Error::Unavailable, text);
    }
    if (!mapOpened(fd, total)) {
        ::shm_unlink(name.constData());
        return false;
    }
    m_header->magic = kMagic;
    m_header->size = size;
    std::fill(std::begin(m_header->users), std::end(m_header->users), ProcessIdentity{});
    m_header->users[0] = currentProcessIdentity();
    // Shared lets other processes use the mutex; robust makes the next lock report EOWNERDEAD when
    // a holder died, instead of blocking for good.
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&m_header->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    // Must come after the header writes above: this release store pairs with the acquire load in
    // attach(), which makes them visible to whoever sees 1.
    m_header->ready.store(1, std::memory_order_release);
    m_size = size;
    m_error = Error::NoError;
    m_errorString.clear();
    return true;
}

bool NamedSegment::attach()
{
    if (isAttached())
        return fail(Error::AlreadyExists, QStringLiteral("already attached"));
    if (m_key.isEmpty())
        return fail(Error::NotFound, QStringLiteral("no key"));
    const int fd = ::shm_open(nativeName(m_key).constData(), O_RDWR, 0);
    if (fd < 0)
        return fail(errno == ENOENT ? Error::NotFound : Error::Unavailable, systemError("shm_open"));
    // The creator sizes the object right after making it.
    struct stat info = {};
    for (int waited = 0;; waited += 5) {
        if (::fstat(fd, &info) != 0) {
            const QString text = systemError("fstat");
            ::close(fd);
            return fail(Error::Unavailable, text);
        }
        // create() grows the object from 0 to its full size in one step and refuses an empty
        // segment, so a sized one is longer than kDataOffset.
        if (info.st_size > kDataOffset)
            break;
        if (waited >= kSetUpWaitMs) {
            ::close(fd);
            return fail(Error::InvalidSize, QStringLiteral("segment was never sized"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!mapOpened(fd, qsizetype(info.st_size)))
        return false;
    // A second wait with its own 2000 ms, as a sized segment may not be filled in yet.
    for (int waited = 0; m_header->ready.load(std::memory_order_acquire) != 1; waited += 5) {
        if (waited >= kSetUpWaitMs) {
            ::munmap(m_header, size_t(m_mappedBytes));
            m_header = nullptr;
            return fail(Error::InvalidSize, QStringLiteral("segment was never set up"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The size read from shared memory is held against the real mapping, so data() plus size stays
    // inside it.
    if (m_header->magic != kMagic || m_header->size <= 0 || m_header->size > m_mappedBytes - kDataOffset) {
        ::munmap(m_header, size_t(m_mappedBytes));
        m_header = nullptr;
        return fail(Error::InvalidSize, QStringLiteral("not a segment of this kind"));
    }
    if (!lock()) {
        ::munmap(m_header, size_t(m_mappedBytes));
        m_header = nullptr;
        return false;
    }
    const bool added = addUser(m_header->users);
    unlock();
    if (!added) {
        ::munmap(m_header, size_t(m_mappedBytes));
        m_header = nullptr;
        return fail(Error::Unavailable, QStringLiteral("too many users"));
    }
    m_size = qsizetype(m_header->size);
    m_error = Error::NoError;
    m_errorString.clear();
    return true;
}

bool NamedSegment::detach()
{
    if (!isAttached())
        return false;
    const bool locked = lock();
    removeUser(m_header->users, currentProcessIdentity());
    // Unlinking drops the name only; mappings elsewhere stay valid. It comes before munmap because
    // the table lies in the mapping.
    if (!anyUserLeft(m_header->users))
        ::shm_unlink(nativeName(m_key).constData());
    if (locked)
        unlock();
    ::munmap(m_header, size_t(m_mappedBytes));
    m_header = nullptr;
    m_mappedBytes = 0;
    m_size = 0;
    return true;
}

// Blocks until the mutex is had. It is not recursive: a thread must unlock before it locks again.
bool NamedSegment::lock()
{
    if (!isAttached())
        return fail(Error::NotFound, QStringLiteral("not attached"));
    const int result = pthread_mutex_lock(&m_header->mutex);
    // Without pthread_mutex_consistent() the next unlock would leave the mutex unusable for
    // everyone.
    if (result == EOWNERDEAD) {
        // Its holder died; the records it guards are checked by their readers.
        pthread_mutex_consistent(&m_header->mutex);
        return true;
    }
    if (result != 0) {
        // pthread calls return their code, while systemError() reads errno.
        errno = result;
        return fail(Error::Unavailable, systemError("pthread_mutex_lock"));
    }
    return true;
}

bool NamedSegment::unlock()
{
    if (!isAttached())
        return false;
    return pthread_mutex_unlock(&m_header->mutex) == 0;
}

void *NamedSegment::data()
{
    return m_header ? reinterpret_cast<char *>(m_header) + kDataOffset : nullptr;
}

const void *NamedSegment::constData() const
{
    return m_header ? reinterpret_cast<const char *>(m_header) + kDataOffset : nullptr;
}

} // namespace vex::shm
