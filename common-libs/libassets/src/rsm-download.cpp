#include "vex-rsm-download.h"

#include "rsm-bundled.h"

#include <vex-json.h>
#include <vex-sealed-json.h>

namespace vex::rsm {

QString UrlAndHowSaveImpl::key() const
{
    if (!names)
        return keyPrefix;
    return keyPrefix + names->join('/');
}

UrlAndHowSave::UrlAndHowSave() : d(std::make_shared<UrlAndHowSaveImpl>()) {}
UrlAndHowSave::UrlAndHowSave(const std::shared_ptr<UrlAndHowSaveImpl> &impl) : d(impl) {}

QString UrlAndHowSave::keyPrefix() const
{
    return d->keyPrefix;
}
const UrlAndHowSave &UrlAndHowSave::keyPrefix(const QString &prefix) const
{
    d->keyPrefix = prefix;
    return *this;
}
QStringList UrlAndHowSave::names() const
{
    return d->names.value_or(QStringList());
}
const UrlAndHowSave &UrlAndHowSave::names(const QStringList &names) const
{
    d->names = names;
    return *this;
}
QUrl UrlAndHowSave::url() const
{
    return d->url.value_or(QUrl());
}
const UrlAndHowSave &UrlAndHowSave::url(const QUrl &url) const
{
    d->url = url;
    return *this;
}
QByteArray UrlAndHowSave::hmacKey() const
{
    return d->hmacKey.value_or(QByteArray());
}
const UrlAndHowSave &UrlAndHowSave::hmacKey(const QByteArray &key) const
{
    d->hmacKey = key;
    return *this;
}
State UrlAndHowSave::emptyUrlState() const
{
    return d->emptyUrlState;
}
const UrlAndHowSave &UrlAndHowSave::emptyUrlState(State state) const
{
    d->emptyUrlState = state;
    return *this;
}
bool UrlAndHowSave::noCache() const
{
    return d->noCache;
}
const UrlAndHowSave &UrlAndHowSave::noCache(bool on) const
{
    d->noCache = on;
    return *this;
}
bool UrlAndHowSave::forceDownload() const
{
    return d->forceDownload;
}
const UrlAndHowSave &UrlAndHowSave::forceDownload(bool on) const
{
    d->forceDownload = on;
    return *this;
}
bool UrlAndHowSave::needDecompress() const
{
    return d->needDecompress;
}
const UrlAndHowSave &UrlAndHowSave::needDecompress(bool on) const
{
    d->needDecompress = on;
    return *this;
}
bool UrlAndHowSave::encryptJson() const
{
    return d->encryptJson;
}
const UrlAndHowSave &UrlAndHowSave::encryptJson(bool on) const
{
    d->encryptJson = on;
    return *this;
}
QString UrlAndHowSave::saveDir() const
{
    return d->saveDir.value_or(QString());
}
const UrlAndHowSave &UrlAndHowSave::saveDir(const QString &dir) const
{
    d->saveDir = dir;
    return *this;
}
QString UrlAndHowSave::fileName() const
{
    return d->fileName.value_or(QString());
}

const UrlAndHowSave &UrlAndHowSave::fileName(const QString &name) const
{
    d->fileNameKind = FileName::Fixed;
    d->fileName = name;
    return *this;
}

const UrlAndHowSave &UrlAndHowSave::fileName(FileName kind) const
{
    d->fileNameKind = kind;
    d->fileName.reset();
    return *this;
}

FileName UrlAndHowSave::fileNameKind() const
{
    const FileName kind = d->fileNameKind.value_or(FileName::Generated);
    return (kind == FileName::FromUrl || kind == FileName::Fixed) ? kind : FileName::Generated;
}

QString UrlAndHowSave::filePath() const
{
    return d->filePath.value_or(QString());
}
const UrlAndHowSave &UrlAndHowSave::filePath(const QString &path) const
{
    d->filePath = path;
    return *this;
}
QString UrlAndHowSave::defaultFilePath() const
{
    return d->defaultFilePath.value_or(QString());
}

const UrlAndHowSave &UrlAndHowSave::defaultFilePath(const QString &path, bool encrypted) const
{
    d->defaultFilePath = path;
    d->defaultEncrypted = encrypted;
    return *this;
}

QString UrlAndHowSave::savedFilePath() const
{
    return d->savedFilePath.value_or(QString());
}
int UrlAndHowSave::timeout() const
{
    return d->timeout;
}
const UrlAndHowSave &UrlAndHowSave::timeout(int ms) const
{
    d->timeout = ms;
    return *this;
}
qint64 UrlAndHowSave::expiredSeconds() const
{
    return d->expired.value_or(-1);
}

const UrlAndHowSave &UrlAndHowSave::expired(std::chrono::seconds keep) const
{
    d->expired = keep.count();
    return *this;
}

const UrlAndHowSave &UrlAndHowSave::expired(std::chrono::minutes keep) const
{
    d->expired = qint64(keep.count()) * 60;
    return *this;
}

const UrlAndHowSave &UrlAndHowSave::expired(std::chrono::hours keep) const
{
    d->expired = qint64(keep.count()) * 3600;
    return *this;
}

QVariant UrlAndHowSave::customAttr(const QString &key, const QVariant &defaultValue) const
{
    return d->customAttrs.value(key, defaultValue);
}

const UrlAndHowSave &UrlAndHowSave::setCustomAttr(const QString &key, const QVariant &value) const
{
    d->customAttrs.insert(key, value);
    return *this;
}

QByteArray UrlAndHowSave::syloField(const QByteArray &key) const
{
    return d->logFields.value(key);
}

const UrlAndHowSave &UrlAndHowSave::syloField(const QByteArray &key, const QByteArray &value) const
{
    d->logFields.insert(key, value);
    return *this;
}

const UrlAndHowSave &UrlAndHowSave::check(CheckFn fn) const
{
    d->check = std::move(fn);
    return *this;
}
const UrlAndHowSave &UrlAndHowSave::decompress(DecompressFn fn) const
{
    d->decompress = std::move(fn);
    return *this;
}
const UrlAndHowSave &UrlAndHowSave::done(DoneFn fn) const
{
    d->done = std::move(fn);
    return *this;
}

LogFieldHolder::LogFieldHolder(const UrlAndHowSave &descriptor, const QList<QPair<QByteArray, QByteArray>> &extra)
{
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (auto it = descriptor->logFields.cbegin(); it != descriptor->logFields.cend(); ++it)
        pairs.append({it.key(), it.value()});
    pairs.append(extra);
    for (const auto &pair : pairs) {
        m_texts.append(pair.first);
        m_texts.append(pair.second);
    }
    for (qsizetype i = 0; i + 1 < m_texts.size(); i += 2)
        m_fields.emplace_back(m_texts.at(i).constData(), m_texts.at(i + 1).constData());
    syloFields(m_fields);
}

DownloadResult::DownloadResult(const UrlAndHowSave &descriptor, State state) : urlAndHowSave(descriptor), state(state)
{
}

DownloadResult::DownloadResult(const UrlAndHowSave &descriptor, State state, PathFrom from, bool decompressed)
    : urlAndHowSave(descriptor), state(state), pathFrom(from), decompressed(decompressed)
{
}

DownloadResult::DownloadResult(const UrlAndHowSave &descriptor, State state, bool timeout, int statusCode)
    : urlAndHowSave(descriptor), state(state), timeout(timeout), statusCode(statusCode)
{
}

namespace {

bool readDocument(QJsonDocument &out, const QString &path, bool sealed, QString *error)
{
    return sealed ? vex_decrypt_json(out, path, error) : vex_read_json(out, path, error);
}

} // namespace

bool DownloadResult::json(QJsonDocument &out, QString *error) const
{
    const UrlAndHowSave &d = urlAndHowSave;
    switch (pathFrom) {
    case PathFrom::Downloaded:
        return readDocument(out, d.savedFilePath(), d.encryptJson(), error);
    case PathFrom::Cached:
        if (readDocument(out, d.savedFilePath(), d.encryptJson(), error))
            return true;
        if (d->defaultFilePath && !d->defaultFilePath->isEmpty())
            return readBundledJson(out, *d->defaultFilePath, d->defaultEncrypted, error);
        return false;
    case PathFrom::Default:
        return readBundledJson(out, d.savedFilePath(), d->defaultEncrypted, error);
    case PathFrom::Invalid:
        break;
    }
    if (error)
        *error = QStringLiteral("invalid path");
    return false;
}

bool DownloadResult::json(QJsonArray &out, QString *error) const
{
    QJsonDocument doc;
    if (!json(doc, error) || !doc.isArray())
        return false;
    out = doc.array();
    return true;
}

bool DownloadResult::json(QJsonObject &out, QString *error) const
{
    QJsonDocument doc;
    if (!json(doc, error) || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

bool DownloadResult::json(QList<QVariant> &out, QString *error) const
{
    QJsonArray array;
    if (!json(array, error))
        return false;
    out = array.toVariantList();
    return true;
}

bool DownloadResult::json(QMap<QString, QVariant> &out, QString *error) const
{
    QJsonObject object;
    if (!json(object, error))
        return false;
    out = object.toVariantMap();
    return true;
}

bool DownloadResult::json(QHash<QString, QVariant> &out, QString *error) const
{
    QJsonObject object;
    if (!json(object, error))
        return false;
    out = object.toVariantHash();
    return true;
}

} // namespace vex::rsm
