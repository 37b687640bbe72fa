#include "vex-rsm-downloader.h"

#include "vex-rsm-paths.h"

#include <liblog.h>
#include <libnetclient.h>
#include <vex-http-offline.h>
#include <vex-app-info.h>
#include <vex-json.h>
#include <vex-mac-wrappers.h>
#include <vex-network-info.h>
#include <vex-path.h>
#include <vex-sealed-json.h>
#include <vex-system-info.h>

#include <QDateTime>

#include <QFileInfo>

namespace vex::rsm {

namespace {

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

QMap<QString, QString> requestHeaders()
{
    const vex_mac_os_version_t os = vex_get_mac_systerm_ver();
    const QString version = vex_get_vexil_version_string();
    return {
        {QStringLiteral("X-vexil-device"), QStringLiteral("Mac OS")},
        {QStringLiteral("Accept-Language"), vex_vexil_get_locale()},
        {QStringLiteral("X-vexil-appversion"), version},
        {QStringLiteral("X-vexil-ip"), vex_get_local_ip()},
        {QStringLiteral("X-vexil-os"), vex_get_os_ver_string()},
        {QStringLiteral("User-Agent"),
         QStringLiteral("VEXIL Raze Studio/%1 (MacOS %2 Build %3 Architecture arm Language %4)")
             .arg(version)
             .arg(os.major)
             .arg(QString::fromStdString(os.build), vex_get_current_system_language_id())},
    };
}

// The results of one call, filled from the calling thread and the batch's thread.
struct Batch
{
    QMutex lock;
    std::list<DownloadResult> results;
    vex::QObjectPtr<QObject> receiver;
    ResultsFn callback;

    void add(const DownloadResult &result)
    {
        QMutexLocker locker(&lock);
        results.push_back(result);
    }

    void deliver()
    {
        std::list<DownloadResult> list;
        {
            QMutexLocker locker(&lock);
            list = results;
        }
        if (!callback)
            return;
        if (receiver.get()) {
            // Dropped when the receiver has gone; tested again on its thread.
            vex_async_call(receiver, [cb = callback, list]() { cb(list); });
            return;
        }
        callback(list);
    }
};

// One descriptor in flight.
struct Pending
{
    UrlAndHowSave descriptor;
    QString key;
    QString urlText;
    Downloader::FileStatePtr record; // null without caching
    QString cachedPath;              // a good earlier copy kept as fall-back
};

void finishA(Batch &batch, const UrlAndHowSave &d, State state)
{
    batch.add(DownloadResult(d, state));
    if (d->done)
        d->done(d, false, QString(), PathFrom::Invalid, false);
}

void finishB(Batch &batch, const UrlAndHowSave &d, const QString &path, State state, PathFrom from)
{
    d->savedFilePath = path;
    bool decompressed = false;
    if (d->needDecompress && d->decompress && !path.isEmpty()) {
        decompressed = d->decompress(d, path);
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        if (decompressed) {
            VEX_LOG_INFO(LOG_MODULE, "decompress file %s ok.", name.constData());
        } else {
            LogFieldHolder fields(d, {{"fileName", name}});
            VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, fields.fields(), "decompress file %s failed.", name.constData());
        }
    }
    batch.add(DownloadResult(d, state, from, decompressed));
    if (d->done)
        d->done(d, state == State::Ok, path, from, decompressed);
}

void finishC(Batch &batch, const UrlAndHowSave &d, bool timeout, int statusCode)
{
    batch.add(DownloadResult(d, State::Failed, timeout, statusCode));
    if (d->done)
        d->done(d, false, QString(), PathFrom::Invalid, false);
}

// Seals a downloaded JSON file in place. A file that cannot be sealed is only logged: it stays
// as downloaded, and reading it back sealed fails.
void sealDownload(const QString &path, const QString &contentType)
{
    if (!contentType.contains(QLatin1String("application/json"))) {
        const QByteArray type = contentType.toUtf8();
        VEX_LOG_ERROR(LOG_MODULE, "Encrypt JSON failed, invalid content type: %s", type.constData());
        return;
    }
    QJsonDocument doc;
    QString error;
    if (!vex_read_json(doc, path, &error)) {
        const QByteArray text = error.toUtf8();
        VEX_LOG_ERROR(LOG_MODULE, "Encrypt JSON failed, parse JSON failed, error: %s", text.constData());
        return;
    }
    // Sealed beside the download first, so that a failed write keeps the downloaded file.
    const QString temp = path + QStringLiteral(".seal");
    if (!vex_encrypt_json(temp, doc, &error)) {
        vex_remove_file(temp);
        const QByteArray text = error.toUtf8();
        VEX_LOG_ERROR(LOG_MODULE, "Encrypt JSON failed, error: %s", text.constData());
        return;
    }
    if (!vex_remove_file(path, &error)) {
        vex_remove_file(temp);
        const QByteArray text = error.toUtf8();
        VEX_LOG_ERROR(LOG_MODULE, "Encrypt JSON failed, can't remove oringal file, error: %s", text.constData());
        return;
    }
    if (!vex_rename_file(temp, path, &error)) {
        vex_remove_file(temp);
        const QByteArray text = error.toUtf8();
        VEX_LOG_ERROR(LOG_MODULE, "Encrypt JSON failed, error: %s", text.constData());
    }
}

// The name the HTTP client is to save under; false when the descriptor's name may not be used.
bool saveName(const UrlAndHowSave &d, std::optional<QString> &name)
{
    switch (d.fileNameKind()) {
    case FileName::Fixed:
        if (d->fileName) {
            if (!isSafePathName(*d->fileName))
                return false;
            name = *d->fileName;
        }
        return true;
    case FileName::FromUrl: {
        // The last segment as sent, decoded by itself: an encoded separator is refused, not split.
        const QString encoded = d.url().path(QUrl::FullyEncoded).section('/', -1);
        const QString fromUrl = QUrl::fromPercentEncoding(encoded.toUtf8());
        if (!isSafePathName(fromUrl))
            return false;
        name = fromUrl;
        return true;
    }
    case FileName::Generated:
        break;
    }
    return true;
}

} // namespace

// ---- file states -------------------------------------------------------------

Downloader::_FileState::_FileState(const QString &key, const QString &url) : key(key), url(url) {}

Downloader::_FileState::_FileState(const QJsonObject &object)
{
    load(object);
}

void Downloader::_FileState::load(const QJsonObject &object)
{
    QMutexLocker locker(&lock);
    state = savedState = loadState(State(object.value(QLatin1String("state")).toInt(0)));
    key = object.value(QLatin1String("key")).toString();
    url = object.value(QLatin1String("url")).toString();
    filePath = object.value(QLatin1String("filePath")).toString();
    fileSize = qint64(object.value(QLatin1String("fileSize")).toDouble(0));
    birthTime = qint64(object.value(QLatin1String("birthTime")).toDouble(0));
    lastModified = qint64(object.value(QLatin1String("lastModified")).toDouble(0));
    expired = qint64(object.value(QLatin1String("expired")).toDouble(-1));
    lastUsed = qint64(object.value(QLatin1String("lastUsed")).toDouble(-1));
}

bool Downloader::_FileState::isOk(const QString &urlText, const UrlAndHowSave &descriptor)
{
    QMutexLocker locker(&lock);
    // Only a settled Ok with a path is tested; any failed test makes it Initial.
    if (savedState != State::Ok || filePath.isEmpty())
        return false;
    const QFileInfo info(filePath);
    const bool good = url == urlText && info.exists() && info.isFile() && fileSize > 0 && info.size() == fileSize &&
                      birthTime > 0 && fileBirthMs(filePath) == birthTime && lastModified > 0 &&
                      info.lastModified().toMSecsSinceEpoch() == lastModified &&
                      (!descriptor->check || descriptor->check(descriptor, filePath));
    if (!good)
        savedState = State::Initial;
    return good;
}

void Downloader::_FileState::clear(qint64 keep, State value)
{
    QMutexLocker locker(&lock);
    // The file goes only when it has gone unused for longer than the given lifetime.
    if (keep > 0 && !filePath.isEmpty() && lastUsed > 0 && nowSeconds() - lastUsed > keep)
        vex_remove_file(filePath);
    state = savedState = value;
    url.clear();
    filePath.clear();
    fileSize = birthTime = lastModified = lastUsed = -1;
    expired = keep;
}

QJsonObject Downloader::_FileState::save() const
{
    QMutexLocker locker(&lock);
    return QJsonObject{
        {QStringLiteral("state"), int(savedState)},
        {QStringLiteral("key"), key},
        {QStringLiteral("url"), url},
        {QStringLiteral("filePath"), filePath},
        {QStringLiteral("fileSize"), double(fileSize)},
        {QStringLiteral("birthTime"), double(birthTime)},
        {QStringLiteral("lastModified"), double(lastModified)},
        {QStringLiteral("expired"), double(expired)},
        {QStringLiteral("lastUsed"), double(lastUsed)},
    };
}

void Downloader::_FileState::recordFile(const QString &path)
{
    const QFileInfo info(path);
    filePath = path;
    const bool present = !path.isEmpty() && info.isFile();
    fileSize = present ? info.size() : -1;
    birthTime = present ? fileBirthMs(path) : -1;
    lastModified = present ? info.lastModified().toMSecsSinceEpoch() : -1;
}

// ---- the downloader ------------------------------------------------------------

namespace {

void handleFailure(Downloader *downloader, Batch &batch, const Pending &p, bool timeout, int statusCode,
                   const QString &errorText, bool unreachable = false)
{
    const UrlAndHowSave &d = p.descriptor;
    const QByteArray code = QByteArray::number(statusCode);
    const QByteArray error = errorText.toUtf8();
    {
        // An offline server, which the HTTP client has named already, is told at INFO.
        LogFieldHolder fields(d, {{"statusCode", code}, {"error", error}});
        VEX_LOGEX(unreachable ? VEX_LOG_LEVEL_INFO : VEX_LOG_LEVEL_ERROR, LOG_MODULE, fields.fields(),
                  "download resource failed, status code: %d, error: %s", statusCode, error.constData());
    }
    if (p.record) {
        if (p.record->isOk(p.urlText, d)) {
            QMutexLocker locker(&p.record->lock);
            p.record->state = p.record->savedState;
        } else {
            p.record->clear(d.expiredSeconds(), State::Failed);
            downloader->saveDownloadStates();
        }
    }
    if (p.record && !p.cachedPath.isEmpty())
        finishB(batch, d, p.cachedPath, State::Failed, PathFrom::Cached);
    else if (d->defaultFilePath && !d->defaultFilePath->isEmpty())
        finishB(batch, d, *d->defaultFilePath, State::Failed, PathFrom::Default);
    else
        finishC(batch, d, timeout, statusCode);
}

void handleSuccess(Downloader *downloader, Batch &batch, const Pending &p, const vex::http::Reply &reply)
{
    const UrlAndHowSave &d = p.descriptor;
    const QString path = reply.downloadFilePath();
    if (p.record) {
        {
            QMutexLocker locker(&p.record->lock);
            p.record->state = p.record->savedState = State::Ok;
            p.record->url = p.urlText;
            // Before sealing: a sealed file then never passes the validity test and is fetched again.
            p.record->recordFile(path);
            p.record->expired = d.expiredSeconds();
            p.record->lastUsed = nowSeconds();
        }
        downloader->saveDownloadStates();
    }
    if (d->encryptJson)
        sealDownload(path, reply.contentType());
    finishB(batch, d, path, State::Ok, PathFrom::Downloaded);
}

} // namespace

Downloader *Downloader::instance()
{
    static Downloader downloader;
    return &downloader;
}

IDownloader *getDownloader()
{
    return Downloader::instance();
}

QString Downloader::cacheFilePath()
{
    return getAppDataPath(QStringLiteral("cache/downloadStates.json"));
}

qint64 Downloader::fileBirthMs(const QString &path)
{
    const QFileInfo info(path);
    QDateTime time = info.birthTime();
    if (!time.isValid())
        time = info.metadataChangeTime();
    return time.isValid() ? time.toMSecsSinceEpoch() : -1;
}

Downloader::FileStatePtr Downloader::getState(const QString &key, const QString &urlText)
{
    QMutexLocker locker(&m_statesLock);
    FileStatePtr &slot = m_stateMap[key];
    if (!slot)
        slot = std::make_shared<_FileState>(key, urlText);
    return slot;
}

void Downloader::setState(const QString &key, const FileStatePtr &record)
{
    QMutexLocker locker(&m_statesLock);
    m_stateMap.insert(key, record);
}

Downloader::FileStatePtr Downloader::findState(const QString &key) const
{
    QMutexLocker locker(&m_statesLock);
    return m_stateMap.value(key);
}

bool Downloader::saveDownloadStates(QString *error) const
{
    QMutexLocker writer(&m_writeLock);
    QJsonArray array;
    {
        QMutexLocker locker(&m_statesLock);
        for (const FileStatePtr &record : m_stateMap)
            array.append(record->save());
    }
    const QString path = cacheFilePath();
    if (array.isEmpty()) {
        vex_remove_file(path);
        return true;
    }
    QString failure;
    const bool ok = vex_write_json(path, array, &failure);
    if (!ok) {
        const QByteArray text = failure.toUtf8();
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{{"error", text.constData()}}),
                  "save download states failed.");
        if (error)
            *error = failure;
    }
    return ok;
}

void Downloader::initialize()
{
    QJsonArray array;
    if (!vex_read_json(array, cacheFilePath()))
        return;
    bool dropped = false;
    const qint64 now = nowSeconds();
    for (const QJsonValue &value : array) {
        auto record = std::make_shared<_FileState>(value.toObject());
        if (record->expired > 0 && record->lastUsed > 0 && record->expired < now - record->lastUsed) {
            // Expired: forgotten here; its file stays on disk.
            dropped = true;
            continue;
        }
        setState(record->key, record);
    }
    if (dropped)
        saveDownloadStates();
}

void Downloader::cleanup()
{
    saveDownloadStates();
    QMutexLocker locker(&m_statesLock);
    m_stateMap.clear();
}

void Downloader::download(UrlAndHowSave descriptor, ResultFn &&callback)
{
    download(descriptor, vex::QObjectPtr<QObject>(), std::move(callback));
}

void Downloader::download(UrlAndHowSave descriptor, vex::QObjectPtr<QObject> receiver, ResultFn &&callback)
{
    ResultsFn forward;
    if (callback) {
        forward = [cb = std::move(callback)](const std::list<DownloadResult> &results) {
            cb(results.empty() ? DownloadResult() : results.front());
        };
    }
    download(std::list<UrlAndHowSave>{descriptor}, receiver, std::move(forward));
}

void Downloader::download(const std::list<UrlAndHowSave> &descriptors, ResultsFn &&callback)
{
    download(descriptors, vex::QObjectPtr<QObject>(), std::move(callback));
}

void Downloader::download(const std::list<UrlAndHowSave> &descriptors, vex::QObjectPtr<QObject> receiver,
                          ResultsFn &&callback)
{
    auto batch = std::make_shared<Batch>();
    batch->receiver = receiver;
    batch->callback = std::move(callback);
    vex::http::Requests requests;
    const QMap<QString, QString> headers = requestHeaders();

    for (const UrlAndHowSave &d : descriptors) {
        if (!d->url || !d->url->isValid() || d->url->isEmpty()) {
            finishA(*batch, d, d->emptyUrlState);
            continue;
        }
        auto pending = std::make_shared<Pending>();
        pending->descriptor = d;
        pending->key = d.key();
        pending->urlText = d->url->toString();

        // Start decision, on the record's live state.
        if (!d->noCache && !pending->key.isEmpty()) {
            pending->record = getState(pending->key, pending->urlText);
            _FileState &record = *pending->record;
            // An intact copy is the answer even while a forced download of the key runs: only a key
            // without one waits for the running download.
            if (record.isOk(pending->urlText, d)) {
                QMutexLocker locker(&record.lock);
                if (!d->forceDownload) {
                    record.expired = d.expiredSeconds();
                    record.lastUsed = nowSeconds();
                    const QString path = record.filePath;
                    locker.unlock();
                    saveDownloadStates();
                    finishB(*batch, d, path, State::Ok, PathFrom::Cached);
                    continue;
                }
                pending->cachedPath = record.filePath;
                record.state = State::Downloading;
            } else {
                QMutexLocker locker(&record.lock);
                if (record.state == State::Downloading) {
                    locker.unlock();
                    finishA(*batch, d, State::Downloading);
                    continue;
                }
                record.state = State::Downloading;
            }
        }

        std::optional<QString> name;
        if (!d->filePath && !saveName(d, name)) {
            const QByteArray url = pending->urlText.toUtf8();
            LogFieldHolder fields(d);
            VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, fields.fields(), "refused file name of %s", url.constData());
            if (pending->record) {
                QMutexLocker locker(&pending->record->lock);
                pending->record->state = pending->record->savedState;
            }
            finishC(*batch, d, false, 0);
            continue;
        }

        vex::http::Request request;
        if (d->hmacKey)
            request.hmacUrl(*d->url, *d->hmacKey);
        else
            request.url(*d->url);
        request.method(vex::http::Method::Get)
            .rawHeaders(headers)
            .forDownload(true)
            .withLog(QString())
            .timeout(d->timeout);
        if (d->filePath) {
            request.saveFilePath(*d->filePath);
        } else {
            request.saveDir(d->saveDir.value_or(getAppDataPath(QStringLiteral("cache"))));
            if (name)
                request.saveFileName(*name);
        }
        request
            .okResult(
                [this, batch, pending](const vex::http::Reply &reply) { handleSuccess(this, *batch, *pending, reply); })
            .failResult([this, batch, pending](const vex::http::Reply &reply) {
                handleFailure(this, *batch, *pending, reply.isTimeout(), reply.statusCode(), reply.errors(),
                              vex::http::isUnreachable(reply));
            });
        requests.add(request);
    }

    if (requests.count() == 0) {
        batch->deliver();
        return;
    }
    requests.workInNewThread().results([batch](const vex::http::Replies &) { batch->deliver(); });
    vex::http::requests(requests);
}

} // namespace vex::rsm
