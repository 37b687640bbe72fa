// The channel cache file: the channel map in one data stream at version 18,
// written through a temporary file and a rename, so that a write cut short
// never leaves a damaged file. Stream keys, passwords, tokens and cookies go
// to the secret store; the file never holds them.
#include "VEXChannelDataAPI.h"
#include "channel-cache-reader.h"

#include <vex_channel_const.h>
#include <vex-path.h>
#include <vex-secret-store.h>

#include <liblog.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QSet>
#include <QThread>

using namespace channel_data;

namespace {
// Moves the channel map between memory and disk, splitting each record's secret fields off on the
// way out and merging them back on the way in. saveData writes the live map and leaves the outcome
// in lastSaveOk, which flushSaves reports; delaySave starts a one second timer on the object's own
// thread. reloadData reads into a local map, corrects it, swaps it in and then checks each
// channel's platform. saveData and delaySave do nothing until initialized is set.
constexpr const char *kModule = "Channels";

// Braces are stripped, so "{ab-1}" with field "f" gives "channel/ab-1/f". Writing, reading and
// removing must all build the key here, or a stored secret is no longer found.
QString secretKey(const QString &uuid, const QString &field)
{
    QString id = uuid;
    id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return QStringLiteral("channel/%1/%2").arg(id, field);
}

// Channel ids whose secrets were last written or read, so a removed channel's
// secrets leave the store at the next save. Under secretsLock: a save on one
// thread may meet a read on the data thread.
QSet<QString> &idsWithSecrets()
{
    static QSet<QString> ids;
    return ids;
}

QMutex &secretsLock()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

const QStringList &VEXChannelDataAPI::secretFields()
{
    static const QStringList fields{g_channelToken, g_refreshToken, g_streamKey, g_password, g_channelCookie};
    return fields;
}

bool VEXChannelDataAPI::saveDataXToFile(const QMap<QString, QVariantMap> &data, const QString &path, QString *error)
{
    // Held to the end, so the secrets, the set of known ids and the file of one save are not mixed
    // with those of another.
    QMutexLocker secrets(&secretsLock());
    QMap<QString, QVariantMap> protectedData;
    QSet<QString> written;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        // A copy, because the secret fields are taken out below and the caller's map must keep
        // them.
        QVariantMap record = *it;
        for (const QString &field : secretFields()) {
            const QString key = secretKey(it.key(), field);
            const QString secret = getInfo(record, field, QString());
            record.remove(field);
            QString secretError;
            // An emptied field also leaves the store; otherwise the old secret would come back at
            // the next load.
            if (secret.isEmpty()) {
                vex::vex_secret_remove(key, &secretError);
                continue;
            }
            // A secret the store refuses is left out rather than written plain.
            if (!vex::vex_secret_write(key, secret.toUtf8(), &secretError))
                VEX_LOG_ERROR(kModule, "a channel secret (%s) was not kept: %s", field.toUtf8().constData(),
                              secretError.toUtf8().constData());
        }
        written.insert(it.key());
        protectedData.insert(it.key(), record);
    }
    // An id known from an earlier save or load but absent from this map belongs to a removed
    // channel. With a and b known and only b in the data, every secret field of a is removed.
    for (const QString &gone : idsWithSecrets() - written) {
        for (const QString &field : secretFields())
            vex::vex_secret_remove(secretKey(gone, field));
    }
    idsWithSecrets() = written;

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Fixed so the bytes do not depend on the Qt version in use; loadDataFromFile must set the
        // same one.
        out.setVersion(QDataStream::Qt_5_12);
        out << protectedData;
    }
    QString saveError;
    if (!vex_save_file(path, bytes, &saveError)) {
        VEX_LOG_ERROR(kModule, "channel cache not saved, the old file stays: %s", saveError.toUtf8().constData());
        if (error)
            *error = saveError;
        return false;
    }
    return true;
}

// Returns false only when the file cannot be opened. A damaged file gives true with an empty map,
// so a caller has to look at the map as well.
bool VEXChannelDataAPI::loadDataFromFile(QMap<QString, QVariantMap> &data, const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_12);
    // Qt streams a map as a 32-bit count followed by key and value pairs. The count is read by
    // hand so that each entry can be checked on its own.
    quint32 entries = 0;
    in >> entries;
    for (quint32 i = 0; i < entries && in.status() == QDataStream::Ok; ++i) {
        QString uuid;
        QVariantMap record;
        // A damaged length or count ends the reading here, before anything is allocated for it.
        if (!channel_cache::readEntry(in, uuid, record)) {
            VEX_LOG_WARN(kModule, "channel cache entry %u of %u does not read whole; the cache is not used", i + 1,
                         entries);
            data.clear();
            return true;
        }
        data.insert(uuid, record);
    }
    // Catches a file too short to hold even the count: entries stays 0, the loop does not run and
    // the status is no longer Ok.
    if (in.status() != QDataStream::Ok) {
        data.clear();
        return true;
    }
    QMutexLocker secrets(&secretsLock());
    for (auto it = data.begin(); it != data.end(); ++it) {
        for (const QString &field : secretFields()) {
            QByteArray secret;
            if (vex::vex_secret_read(secretKey(it.key(), field), &secret))
                it->insert(field, QString::fromUtf8(secret));
        }
        // Remembered even when no secret was found, so the next save can clear the keys if the
        // channel has gone by then.
        idsWithSecrets().insert(it.key());
    }
    return true;
}

void VEXChannelDataAPI::saveData()
{
    if (!initialized)
        return;
    // channelLock comes before saveLock, and code taking both must keep that order. Writers of the
    // map wait until the file is written.
    QReadLocker reading(&channelLock);
    QWriteLocker writing(&saveLock);
    lastSaveOk = saveDataXToFile(channels, getChannelCacheFilePath());
}

bool VEXChannelDataAPI::flushSaves()
{
    // Waits for a save under way, which holds saveLock for writing, and then gives its result. It
    // starts no save itself.
    QReadLocker reading(&saveLock);
    return lastSaveOk;
}

void VEXChannelDataAPI::delaySave()
{
    if (!initialized)
        return;
    // A timer may be started only from its own thread, so a call from another one is queued and
    // passes this test when it runs again.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this] { delaySave(); }, Qt::QueuedConnection);
        return;
    }
    // Each call starts the second anew, so calls at 0, 400 and 800 ms lead to one timeout at 1800
    // ms.
    saveTimer->start(1000);
}

void VEXChannelDataAPI::reloadData()
{
    const QString path = getChannelCacheFilePath();
    if (!QFile::exists(path))
        return;
    QMap<QString, QVariantMap> loaded;
    if (!loadDataFromFile(loaded, path))
        VEX_LOG_WARN(kModule, "channel cache cannot be opened");
    // An unopened, a damaged and a truly empty cache all end here, with the map in memory left as
    // it was.
    if (loaded.isEmpty()) {
        emit channelRemovedForTavik();
        return;
    }
    for (QVariantMap &record : loaded) {
        if (getInfo(record, g_channelStatus, -1) != Valid)
            record.insert(g_channelStatus, int(Valid));
        record.remove(g_shareUrlTemp);
    }
    {
        // Released before the loop below, since removeInfo takes the same lock for writing.
        QWriteLocker locker(&channelLock);
        channels = loaded;
    }
    const QStringList platforms = getDefaultPlatforms(supportedPlatforms());
    bool tavik = false;
    // Walks the local copy, so removeInfo can erase from the live map without upsetting the
    // iterator.
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        if (getInfo(*it, g_data_type, 0) != ChannelType)
            continue;
        const QString name = getInfo(*it, g_channelName, QString());
        if (platforms.contains(name)) {
            const QString fixed = channleNameConvertFixPlatformName(name);
            setValueOfChannel(it.key(), g_fixPlatformName, fixed);
            tavik = tavik || fixed == QLatin1String("TAVIK");
        } else {
            VEX_LOG_INFO(kModule, "a cached channel of a platform no longer offered is dropped");
            removeInfo(it.key());
        }
    }
    if (!tavik)
        emit channelRemovedForTavik();
}

void VEXChannelDataAPI::clearOldVersionImages() const
{
    // Each format Qt can read becomes a filter, "png" giving "*.png". Files of other kinds and
    // subfolders stay.
    QStringList filters;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        filters.append(QStringLiteral("*.") + QString::fromLatin1(format));
    QDir folder(getChannelCacheDir());
    for (const QString &name : folder.entryList(filters, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
        folder.remove(name);
}
