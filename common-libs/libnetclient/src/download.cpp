// Downloads to files through a temporary name.

#include "vex-http-client.h"
#include "vex-http-reply.h"

#include <vex-path.h>

#include <QRegularExpression>

namespace vex::http {

bool ReplyImpl::downloadRuleHolds() const
{
    const Status s = status();
    if (s != Status::Ok && s != Status::InProgress)
        return false;
    if (s == Status::InProgress && !checkResult(std::const_pointer_cast<ReplyImpl>(shared_from_this())))
        return false;
    if (!m_downloadTotalBytes || !m_downloadedBytes || *m_downloadedBytes != *m_downloadTotalBytes)
        return false;
    return *m_downloadTotalBytes >= 1;
}

bool ReplyImpl::openFile()
{
    if (m_file && m_file->isOpen())
        return true;
    QString suffix;
    if (m_networkReply)
        suffix = contentType2Suffix(m_networkReply->header(QNetworkRequest::ContentTypeHeader).toString());
    if (suffix.isEmpty()) {
        // The URL's name is outside text: only a plain suffix joins the path.
        static const QRegularExpression plain(QStringLiteral("^\\.[A-Za-z0-9_-]{1,16}$"));
        suffix = vex_get_path_file_suffix(m_request->m_url.fileName(QUrl::FullyDecoded));
        if (!plain.match(suffix).hasMatch())
            suffix.clear();
    }
    QString finalPath = m_request->buildSaveFilePath(suffix);
    if (finalPath.isEmpty()) {
        m_request->addError(QStringLiteral("file save path not specified"));
        return false;
    }
    if (vex_get_path_file_suffix(vex_get_path_file_name(finalPath)).isEmpty())
        finalPath += suffix;
    const QString tempPath = finalPath + QStringLiteral(".temp");
    QString error;
    if (QFile::exists(tempPath) && !vex_remove_file(tempPath, &error)) {
        m_request->addError(QStringLiteral("remove temp file failed. file name: %1, reason: %2")
                                .arg(vex_get_path_file_name(tempPath), error));
        return false;
    }
    if (!vex_open_file(m_file, tempPath, QIODevice::WriteOnly | QIODevice::Truncate, error)) {
        m_request->addError(error);
        m_file.reset();
        return false;
    }
    m_downloadFilePath = finalPath;
    m_tempFilePath = tempPath;
    return true;
}

void ReplyImpl::saveDownloadData(const std::shared_ptr<ReplyImpl> &reply, bool finishing)
{
    if (reply->openFile()) {
        const QByteArray chunk = reply->m_networkReply ? reply->m_networkReply->data() : QByteArray();
        if (!chunk.isEmpty()) {
            if (reply->m_file->write(chunk) != chunk.size()) {
                reply->m_request->addError(
                    QStringLiteral("write download file failed, reason: %1").arg(reply->m_file->errorString()));
                reply->abort(Status::Failed, QString());
            } else {
                reply->m_writtenBytes += chunk.size();
            }
        }
    } else {
        reply->abort(Status::Failed, QString());
    }
    if (!finishing)
        return;
    if (reply->m_file) {
        reply->m_file->close();
        reply->m_file.reset();
    }
    // Without an announced size the body cannot be told whole: the temporary file goes.
    renameTempFile(reply);
}

void ReplyImpl::renameTempFile(const std::shared_ptr<ReplyImpl> &reply)
{
    if (!reply->m_downloadFilePath || !reply->m_tempFilePath)
        return;
    const bool whole = checkResult(reply) && reply->m_downloadTotalBytes && *reply->m_downloadTotalBytes >= 1 &&
                       reply->m_downloadedBytes && *reply->m_downloadedBytes == *reply->m_downloadTotalBytes &&
                       *reply->m_downloadTotalBytes == reply->m_writtenBytes;
    if (!whole) {
        vex_remove_file(*reply->m_tempFilePath);
        return;
    }
    QString error;
    if (!vex_rename_file(*reply->m_tempFilePath, *reply->m_downloadFilePath, &error)) {
        reply->setStatus(Status::RenameFailed);
        reply->m_request->addError(QStringLiteral("rename file from %1 to %2 failed, reason: %3")
                                       .arg(vex_get_path_file_name(*reply->m_tempFilePath),
                                            vex_get_path_file_name(*reply->m_downloadFilePath), error));
    }
}

void ReplyImpl::progress(const std::shared_ptr<ReplyImpl> &reply, qint64 received, qint64 total)
{
    if (received < 0 || total <= 0 || !checkResult(reply))
        return;
    reply->m_downloadedBytes = received;
    reply->m_downloadTotalBytes = total;
    reply->m_percent = static_cast<int>(received * 100 / total);
    if (reply->m_request->m_progress)
        reply->m_request->m_progress(Reply(reply));
}

} // namespace vex::http
