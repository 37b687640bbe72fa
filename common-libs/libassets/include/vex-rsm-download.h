#pragma once

// The description of one file to download and the result the downloader gives for it.

#include "vex-rsm-types.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "vex-assets-export.h"

VEX_ASSETS_BEGIN_EXPORTS

namespace vex::rsm {

class UrlAndHowSave;

using CheckFn = std::function<bool(const UrlAndHowSave &, const QString &path)>;
using DecompressFn = std::function<bool(const UrlAndHowSave &, const QString &path)>;
using DoneFn = std::function<void(const UrlAndHowSave &, bool ok, const QString &path, PathFrom, bool decompressed)>;

class UrlAndHowSaveImpl
{
public:
    bool noCache = false;
    bool forceDownload = false;
    bool needDecompress = false;
    bool defaultEncrypted = false;
    bool encryptJson = false;
    int timeout = 30000;
    State emptyUrlState = State::Failed;
    QString keyPrefix;
    std::optional<QStringList> names;
    std::optional<QUrl> url;
    std::optional<QByteArray> hmacKey;
    std::optional<QString> saveDir;
    std::optional<FileName> fileNameKind;
    std::optional<QString> fileName;
    std::optional<QString> filePath;
    std::optional<QString> defaultFilePath;
    std::optional<QString> savedFilePath;
    std::optional<qint64> expired;
    QHash<QString, QVariant> customAttrs;
    QMap<QByteArray, QByteArray> logFields;
    CheckFn check;
    DecompressFn decompress;
    DoneFn done;

    // Cache identity: the prefix followed by the names joined with slashes.
    QString key() const;
};

class UrlAndHowSave
{
public:
    UrlAndHowSave();
    explicit UrlAndHowSave(const std::shared_ptr<UrlAndHowSaveImpl> &impl);

    UrlAndHowSaveImpl *operator->() const { return d.get(); }
    const std::shared_ptr<UrlAndHowSaveImpl> &impl() const { return d; }

    QString keyPrefix() const;
    const UrlAndHowSave &keyPrefix(const QString &prefix) const;
    QStringList names() const;
    const UrlAndHowSave &names(const QStringList &names) const;
    QUrl url() const;
    const UrlAndHowSave &url(const QUrl &url) const;
    QByteArray hmacKey() const;
    const UrlAndHowSave &hmacKey(const QByteArray &key) const;
    State emptyUrlState() const;
    const UrlAndHowSave &emptyUrlState(State state) const;
    bool noCache() const;
    const UrlAndHowSave &noCache(bool on) const;
    bool forceDownload() const;
    const UrlAndHowSave &forceDownload(bool on) const;
    bool needDecompress() const;
    const UrlAndHowSave &needDecompress(bool on) const;
    bool encryptJson() const;
    const UrlAndHowSave &encryptJson(bool on) const;
    QString saveDir() const;
    const UrlAndHowSave &saveDir(const QString &dir) const;
    QString fileName() const;
    const UrlAndHowSave &fileName(const QString &name) const;
    const UrlAndHowSave &fileName(FileName kind) const;
    FileName fileNameKind() const;
    QString filePath() const;
    const UrlAndHowSave &filePath(const QString &path) const;
    QString defaultFilePath() const;
    const UrlAndHowSave &defaultFilePath(const QString &path, bool encrypted) const;
    QString savedFilePath() const;
    int timeout() const;
    const UrlAndHowSave &timeout(int ms) const;
    qint64 expiredSeconds() const; // -1 when unset
    const UrlAndHowSave &expired(std::chrono::seconds keep) const;
    const UrlAndHowSave &expired(std::chrono::minutes keep) const;
    const UrlAndHowSave &expired(std::chrono::hours keep) const;
    QVariant customAttr(const QString &key, const QVariant &defaultValue) const;
    const UrlAndHowSave &setCustomAttr(const QString &key, const QVariant &value) const;
    QByteArray syloField(const QByteArray &key) const;
    const UrlAndHowSave &syloField(const QByteArray &key, const QByteArray &value) const;
    const UrlAndHowSave &check(CheckFn fn) const;
    const UrlAndHowSave &decompress(DecompressFn fn) const;
    const UrlAndHowSave &done(DoneFn fn) const;

    QString key() const { return d->key(); }

private:
    std::shared_ptr<UrlAndHowSaveImpl> d;
};

// The descriptor's log fields in key order, then the extra pairs, then ("type", "RSMError").
// The texts live in the returned holder as long as it does.
class LogFieldHolder
{
public:
    LogFieldHolder(const UrlAndHowSave &descriptor, const QList<QPair<QByteArray, QByteArray>> &extra = {});
    const LogFields &fields() const { return m_fields; }

private:
    QList<QByteArray> m_texts;
    LogFields m_fields;
};

class DownloadResult
{
public:
    DownloadResult() = default;
    DownloadResult(const UrlAndHowSave &descriptor, State state);
    DownloadResult(const UrlAndHowSave &descriptor, State state, PathFrom from, bool decompressed);
    DownloadResult(const UrlAndHowSave &descriptor, State state, bool timeout, int statusCode);

    UrlAndHowSave urlAndHowSave;
    State state = State::Initial;
    PathFrom pathFrom = PathFrom::Invalid;
    bool decompressed = false;
    bool timeout = false;
    int statusCode = 0;

    bool json(QJsonDocument &out, QString *error = nullptr) const;
    bool json(QJsonArray &out, QString *error = nullptr) const;
    bool json(QJsonObject &out, QString *error = nullptr) const;
    bool json(QList<QVariant> &out, QString *error = nullptr) const;
    bool json(QMap<QString, QVariant> &out, QString *error = nullptr) const;
    bool json(QHash<QString, QVariant> &out, QString *error = nullptr) const;
};

} // namespace vex::rsm

VEX_ASSETS_END_EXPORTS
