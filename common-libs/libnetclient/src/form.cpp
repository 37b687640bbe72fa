// Form bodies, multipart parts, content types and download file paths.

#include "vex-http-log.h"
#include "vex-http-request.h"

#include <vex-path.h>
#include <vex-shm.h>

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QUrlQuery>

namespace vex::http {

const Request &Request::form(const QString &name, const FormEntry &entry) const
{
    if (!d->m_form)
        d->m_form = Form();
    d->m_form->insert(name, entry);
    return *this;
}

const Request &Request::form(const QString &name, const QList<QString> &values, bool isFile) const
{
    return form(name, FormEntry(values, isFile));
}

const Request &Request::form(const QString &name, const QString &value, bool isFile) const
{
    return form(name, FormEntry(QList<QString>{value}, isFile));
}

const Request &Request::form(const QString &name, const std::pair<QString, bool> &entry) const
{
    return form(name, entry.first, entry.second);
}

const Request &Request::form(const QHash<QString, QString> &entries) const
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        form(it.key(), it.value(), false);
    return *this;
}

const Request &Request::form(const QMap<QString, QVariant> &entries) const
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        form(it.key(), it.value().toString(), false);
    return *this;
}

const Request &Request::form(const QHash<QString, QVariant> &entries) const
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        form(it.key(), it.value().toString(), false);
    return *this;
}

const Request &Request::form(const QHash<QString, std::pair<QString, bool>> &entries) const
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        form(it.key(), it.value());
    return *this;
}

const Request &Request::formPercentEncoding(const QString &name, const QString &value) const
{
    return form(name, QString::fromUtf8(QUrl::toPercentEncoding(value)), false);
}

const Request &Request::formPercentEncoding(const QString &name, const QList<QString> &values) const
{
    QList<QString> encoded;
    for (const QString &value : values)
        encoded.append(QString::fromUtf8(QUrl::toPercentEncoding(value)));
    return form(name, encoded, false);
}

Form Request::form() const
{
    return d->m_form.value_or(Form());
}

bool RequestImpl::formHasFile() const
{
    if (!m_form)
        return false;
    for (const FormEntry &entry : *m_form) {
        if (entry.second)
            return true;
    }
    return false;
}

QByteArray RequestImpl::formBody()
{
    if (!m_form || formHasFile())
        return {};
    QUrlQuery query;
    for (auto it = m_form->cbegin(); it != m_form->cend(); ++it) {
        for (const QString &value : it.value().first)
            query.addQueryItem(it.key(), QString::fromUtf8(QUrl::toPercentEncoding(value)));
    }
    const QByteArray body = query.query(QUrl::FullyEncoded).toUtf8();
    m_loggedBody = body;
    return body;
}

QHttpMultiPart *RequestImpl::multiPart()
{
    if (!formHasFile())
        return nullptr;
    m_loggedBody = "form body: \n";
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = m_form->cbegin(); it != m_form->cend(); ++it) {
        const QString &name = it.key();
        for (const QString &value : it.value().first) {
            if (it.value().second) {
                addFilePart(multi, name, value);
                m_loggedBody += name.toUtf8() + '=' + vex_get_path_file_name(value).toUtf8() + '\n';
            } else {
                addFieldPart(multi, name, value);
                // A value may span lines, so a secret one is hidden here, not by the log's masking.
                m_loggedBody += name.toUtf8() + '=' + (isSecretKey(name) ? QByteArray("***") : value.toUtf8()) + '\n';
            }
        }
    }
    return multi;
}

void RequestImpl::addFieldPart(QHttpMultiPart *multiPart, const QString &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    multiPart->append(part);
}

void RequestImpl::addFilePart(QHttpMultiPart *multiPart, const QString &name, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        addError(QStringLiteral("form file not found, file path: %1").arg(path));
        return;
    }
    auto *file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        addError(QStringLiteral("open form file failed, file path: %1, reason: %2").arg(path, file->errorString()));
        delete file;
        return;
    }
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(name, info.fileName()));
    file->setParent(multiPart);
    part.setBodyDevice(file);
    multiPart->append(part);
}

QString RequestImpl::buildSaveFilePath(const QString &suffix) const
{
    if (m_saveFilePath)
        return *m_saveFilePath;
    if (!m_saveDir)
        return {};
    const QString folder = *m_saveDir + QLatin1Char('/');
    if (m_saveFileNamePrefix && m_saveFileName)
        return folder + *m_saveFileNamePrefix + *m_saveFileName;
    if (m_saveFileNamePrefix)
        return folder + *m_saveFileNamePrefix + vex_gen_uuid() + suffix;
    if (m_saveFileName)
        return folder + *m_saveFileName;
    return folder + vex_gen_uuid() + suffix;
}

QString contentType2Suffix(const QString &contentType)
{
    if (contentType.isEmpty())
        return {};
    const QString type = contentType.toLower();
    static const QList<QPair<QString, QString>> exact = {{"image/png", ".png"},   {"image/gif", ".gif"},
                                                         {"image/bmp", ".bmp"},   {"image/jpeg", ".jpeg"},
                                                         {"image/webp", ".webp"}, {"image/tiff", ".tiff"}};
    for (const auto &entry : exact) {
        if (type == entry.first)
            return entry.second;
    }
    if (type.contains(QLatin1String("text/html")))
        return QStringLiteral(".html");
    if (type == QLatin1String("application/zip"))
        return QStringLiteral(".zip");
    if (type.contains(QLatin1String("application/json")))
        return QStringLiteral(".json");
    if (type == QLatin1String("audio/mpeg"))
        return QStringLiteral(".mp3");
    return {};
}

QString suffix2ContentType(const QString &suffix)
{
    if (suffix.isEmpty())
        return {};
    const QString s = suffix.toLower();
    if (s == QLatin1String(".jpeg") || s == QLatin1String(".jpg"))
        return QStringLiteral("image/jpeg");
    static const QList<QPair<QString, QString>> table = {{".png", "image/png"},
                                                         {".gif", "image/gif"},
                                                         {".bmp", "image/bmp"},
                                                         {".webp", "image/webp"},
                                                         {".tiff", "image/tiff"}};
    for (const auto &entry : table) {
        if (s == entry.first)
            return entry.second;
    }
    return {};
}

} // namespace vex::http
