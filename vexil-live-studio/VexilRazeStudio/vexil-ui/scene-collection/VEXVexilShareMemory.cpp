/*
 * Passes one path between processes through a named segment, written as a QDataStream string. The
 * singleton takes its key from instanceKey() when it is first built, and its constructor tries to
 * create the segment. Reading attaches on demand and copies the bytes out under the lock, while
 * writing goes through a separate short-lived handle on the same key.
 */
#include "VEXVexilShareMemory.h"
#include "scene-collection-log.h"

#include <liblog.h>
#include <vex-shm-segment.h>

#include <QBuffer>
#include <QDataStream>

#include <algorithm>
#include <cstring>

namespace {
constexpr const char *k_shared_memory_key = "VEXLauncherSharedMemory";

QString &instanceKey()
{
    static QString key = QString::fromLatin1(k_shared_memory_key);
    return key;
}
} // namespace

VEXVexilShareMemory *VEXVexilShareMemory::instance()
{
    // The key is read once, here. A later setInstanceKey does not move the existing slot.
    static VEXVexilShareMemory slot(instanceKey());
    return &slot;
}

void VEXVexilShareMemory::setInstanceKey(const QString &key)
{
    instanceKey() = key;
}

VEXVexilShareMemory::VEXVexilShareMemory(const QString &key_)
    : key(key_), memory(std::make_unique<vex::shm::NamedSegment>(key_))
{
    if (memory->create(kSize))
        return;
    // The segment exists already, so this handle stays unattached until tryGetMemory attaches it.
    if (memory->error() == vex::shm::NamedSegment::Error::AlreadyExists)
        VEX_LOG_INFO(LAUNCHER_SHAREMEMORY_MODULE, "setupInitData err::  QSharedMemory::AlreadyExists");
    else
        VEX_LOG_INFO(LAUNCHER_SHAREMEMORY_MODULE, "setupInitData err: %s", memory->errorString().toUtf8().constData());
}

VEXVexilShareMemory::~VEXVexilShareMemory()
{
    if (memory->isAttached())
        memory->detach();
}

QString VEXVexilShareMemory::tryGetMemory()
{
    if (!memory->isAttached()) {
        if (!memory->attach()) {
            VEX_LOG_INFO(LAUNCHER_STARTUP_MODULE, "tryGetMemory attach err: %s",
                         memory->errorString().toUtf8().constData());
            return {};
        }
        VEX_LOG_INFO(LAUNCHER_STARTUP_MODULE, "tryGetMemory isAttached err: %s",
                     memory->errorString().toUtf8().constData());
    }
    if (!memory->lock())
        return {};
    // A deep copy, so decoding can happen after the lock is released.
    QByteArray bytes(static_cast<const char *>(memory->constData()), memory->size());
    memory->unlock();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    QString path;
    in >> path;
    // A string cut at the end of the slot is no path.
    return in.status() == QDataStream::Ok ? path : QString();
}

void VEXVexilShareMemory::sendFilePathToSharedMemeory(const QString &path)
{
    vex::shm::NamedSegment writer(key);
    if (!writer.attach()) {
        VEX_LOG_INFO(LAUNCHER_STARTUP_MODULE, "sendFilePathToSharedMemeory err: %s",
                     writer.errorString().toUtf8().constData());
        return;
    }
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QDataStream out(&buffer);
    out << path;
    if (!writer.lock())
        return;
    const QByteArray &bytes = buffer.data();
    // A string takes 4 length bytes plus 2 per UTF-16 unit, so 4096 bytes hold 2046 units. A
    // longer one is cut here, and the reader's stream status then rejects it.
    std::memcpy(writer.data(), bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), writer.size())));
    writer.unlock();
}
