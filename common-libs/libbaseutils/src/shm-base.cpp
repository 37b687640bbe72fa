/*
 * Keeps a single message slot in a named shared memory segment, and makes unique names for
 * segments and files. A slot starts with two 32-bit integers, the capacity at offset 0 and the
 * stored length at offset 4, and its bytes follow at offset 8. Create joins an existing segment or
 * makes one; write and read then copy under the segment's lock. A write replaces what was there
 * and a read leaves it in place, so the slot holds the last value and is no queue.
 */
#include "vex-shm.h"

#include "vex-log-callbacks.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <vex-shm-segment.h>
#include <QUuid>

#include <algorithm>
#include <cstring>

#include <unistd.h>

struct vex_shm_base_t
{
    QString name;
    vex::shm::NamedSegment segment;
    int32_t capacity = 0;
};

namespace {

constexpr int kSlotHeader = 8;

int32_t readInt(const void *base, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const char *>(base) + offset, 4);
    return value;
}

void writeInt(void *base, int offset, int32_t value)
{
    std::memcpy(static_cast<char *>(base) + offset, &value, 4);
}

} // namespace

QString vex_gen_uuid()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString vex_shm_generate_unique_name()
{
    return QStringLiteral("vex_shm_name_%1_%2").arg(static_cast<qint64>(::getpid())).arg(vex_gen_uuid());
}

QString vex_shm_generate_cache_file_path(const QString &name)
{
    return QDir::tempPath() + QStringLiteral("/vex_shm_cache_") + name + QStringLiteral(".dat");
}

vex_shm_base_t *vex_shm_base_create(const QString &name, int capacity)
{
    auto *shm = new vex_shm_base_t;
    shm->name = name;
    shm->segment.setKey(QStringLiteral("vex_shm_sm_") + name);
    // An existing segment wins: its stored capacity is adopted and the argument ignored.
    if (shm->segment.attach()) {
        shm->segment.lock();
        const int32_t stored = readInt(shm->segment.constData(), 0);
        shm->segment.unlock();
        // Summed in 64 bits, so a huge stored value can't wrap and pass the check.
        if (stored < 0 || qint64(stored) + kSlotHeader > shm->segment.size()) {
            delete shm;
            return nullptr;
        }
        shm->capacity = stored;
        return shm;
    }
    if (capacity < 0 || !shm->segment.create(capacity + kSlotHeader)) {
        delete shm;
        return nullptr;
    }
    shm->segment.lock();
    writeInt(shm->segment.data(), 0, capacity);
    writeInt(shm->segment.data(), 4, 0);
    shm->segment.unlock();
    shm->capacity = capacity;
    return shm;
}

void vex_shm_base_destroy(vex_shm_base_t *shm)
{
    if (!shm)
        return;
    shm->segment.detach();
    delete shm;
}

int vex_shm_base_write(vex_shm_base_t *shm, const void *source, int length)
{
    if (!shm || !source || length <= 0 || !shm->segment.isAttached())
        return -1;
    if (!shm->segment.lock())
        return -1;
    // Longer input is cut, not refused: with capacity 16, a 20-byte write stores 16 bytes and
    // returns 16.
    const int n = std::min<int>(shm->capacity, length);
    std::memcpy(static_cast<char *>(shm->segment.data()) + kSlotHeader, source, static_cast<size_t>(n));
    writeInt(shm->segment.data(), 4, n);
    shm->segment.unlock();
    return n;
}

int vex_shm_base_read(vex_shm_base_t *shm, void *destination, int size)
{
    if (!shm || !destination || size <= 0 || !shm->segment.isAttached())
        return -1;
    if (!shm->segment.lock())
        return -1;
    const int32_t stored = readInt(shm->segment.constData(), 4);
    int n = 0;
    if (stored > 0) {
        n = std::min<int>({stored, size, shm->capacity});
        std::memcpy(destination, static_cast<const char *>(shm->segment.constData()) + kSlotHeader,
                    static_cast<size_t>(n));
    }
    shm->segment.unlock();
    return n;
}

// Writes into a segment that must already exist under this very key, with no prefix and no slot
// header. The bytes are QDataStream's form of a QString, a 4-byte length and then UTF-16, so "ab"
// takes 8 bytes; what exceeds the segment is cut off.
bool vex_set_temp_sharememory(const QString &key, const QString &value)
{
    vex::shm::NamedSegment segment(key);
    if (!segment.attach()) {
        const QByteArray error = segment.errorString().toUtf8();
        VEX_UTIL_INFO("sharememory", "Failed to attach shared memory to the process!!!!, %s", error.constData());
        return false;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream << value;
    const QByteArray bytes = buffer.data();
    segment.lock();
    const qsizetype n = std::min<qsizetype>(segment.size(), bytes.size());
    std::memcpy(segment.data(), bytes.constData(), static_cast<size_t>(n));
    segment.unlock();
    segment.detach();
    return true;
}
