#pragma once

// A named shared-memory segment with a lock, shared by processes that derive
// its native name from the same key.
//
// The interface follows QSharedMemory's. On Linux QSharedMemory maps a key to
// a System V id through ftok(), which folds a file's inode into 16 bits: once a
// killed process has left a segment behind, another key can land on it and
// attach to a stranger's memory. This segment lives in POSIX shared memory
// under a name made from the whole key, its lock survives a holder that dies,
// and it is removed when no process that attached it is left.

#include <QString>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

namespace vex::shm {

class NamedSegment
{
public:
    enum class Error { NoError, AlreadyExists, NotFound, InvalidSize, Unavailable };

    NamedSegment() = default;
    explicit NamedSegment(const QString &key);
    ~NamedSegment();
    NamedSegment(const NamedSegment &) = delete;
    NamedSegment &operator=(const NamedSegment &) = delete;

    // Only while detached.
    void setKey(const QString &key);
    QString key() const { return m_key; }
    // The name under /dev/shm that the key maps to.
    static QByteArray nativeName(const QString &key);
    // Removes this user's segments of this kind whose users all ended without
    // detaching (killed); returns how many. A user counts as ended only when it
    // is proven so: a process of this boot and PID namespace whose pid no longer
    // runs, or runs with another start time. A segment with a user of another
    // PID namespace sharing /dev/shm stays. A process's first create calls it.
    static int sweepAbandoned();

    bool create(qsizetype size);
    bool attach();
    // The last process to detach removes the segment.
    bool detach();
    bool isAttached() const { return m_header != nullptr; }

    bool lock();
    bool unlock();

    void *data();
    const void *constData() const;
    qsizetype size() const { return m_size; }

    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

private:
    struct Header;

    bool fail(Error error, const QString &text);
    bool mapOpened(int fd, qsizetype mappedBytes);

    QString m_key;
    Header *m_header = nullptr;
    qsizetype m_mappedBytes = 0;
    qsizetype m_size = 0;
    Error m_error = Error::NoError;
    QString m_errorString;
};

} // namespace vex::shm

VEX_BASEUTILS_END_EXPORTS
