/*
 * Holds the state of one running or completed request and hands it to callbacks. ReplyImpl is the
 * shared record: it owns the request, the manager and, until completion, the network reply, along
 * with the download and timer state. Its queries read the live network reply first and the stored
 * ReplyOutcome afterwards, so release() has to copy the outcome before it drops the reply. Reply
 * is the light handle callbacks receive; its copies all refer to one record.
 */
#pragma once

// The reply handle every request callback receives, on the shared reply record.
// After completion the record no longer holds the network reply: the queries
// then answer from the outcome stored at completion.

#include "vex-http-request.h"
#include "vex-http-types.h"

#include <QFile>
#include <QHash>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QTimer>

#include <optional>

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

namespace vex::http {

class RepliesImpl;

// What completion keeps of the network reply before it lets it go.
struct ReplyOutcome
{
    Status status = Status::InProgress;
    // -1 stands for no HTTP status, which no real response code can equal.
    int statusCode = -1;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    std::optional<QUrl> url;
    // Keyed by the KnownHeaders value as an int. Once the network reply is gone, only headers
    // copied in here can still be answered.
    QHash<int, QVariant> headers;
    RawHeaderList replyRawHeaders;
    QString requestContentType;
    RawHeaderList requestRawHeaders;
};

class ReplyImpl : public std::enable_shared_from_this<ReplyImpl>
{
public:
    ReplyImpl(const std::shared_ptr<NetworkAccessManager> &manager, const std::shared_ptr<RequestImpl> &request,
              const std::shared_ptr<NetworkReply> &networkReply);
    ~ReplyImpl();

    std::shared_ptr<NetworkAccessManager> m_manager;
    std::shared_ptr<RequestImpl> m_request;
    // Empty after release(), so code that may run after completion should use the queries below
    // rather than this pointer.
    std::shared_ptr<NetworkReply> m_networkReply;
    // Unset differs from an empty body, which is a set value of length zero.
    std::optional<QByteArray> m_data;
    std::optional<qint64> m_downloadedBytes;
    std::optional<qint64> m_downloadTotalBytes;
    // QFile can be neither copied nor moved, so it has to be built in place with emplace();
    // reset() destroys it, which also closes the file. It makes the record itself uncopyable too.
    std::optional<QFile> m_file;
    std::optional<QString> m_downloadFilePath;
    std::optional<QString> m_tempFilePath;
    bool m_finished = false;
    int m_percent = 0;
    // Qt timers must be started and stopped on the thread they live on, which binds newTimer() and
    // stopTimer() to that thread.
    QTimer *m_timer = nullptr;
    // Kept so the connection can be cut explicitly: this class is no QObject, so Qt does not
    // disconnect when the record dies, and destroying a Connection handle does not disconnect
    // either.
    QMetaObject::Connection m_abortConnection;
    QMetaObject::Connection m_readyToCloseConnection;
    // Set for the replies of a batch.
    std::weak_ptr<RepliesImpl> m_batch;
    qint64 m_writtenBytes = 0;
    std::optional<ReplyOutcome> m_outcome;

    // Queries that go to the network reply while it is held, else to the outcome.
    Status status() const;
    int statusCode() const;
    QNetworkReply::NetworkError error() const;
    QString errorString() const;
    std::optional<QUrl> networkUrl() const;
    QVariant header(QNetworkRequest::KnownHeaders header) const;
    RawHeaderList replyRawHeaders() const;
    QString requestContentType() const;
    RawHeaderList requestRawHeaders() const;
    // NetworkReply::setStatus() stores a status only while the current one is InProgress, so the
    // first final status wins and the order of calls matters.
    void setStatus(Status status);

    QByteArray data();
    bool json(QJsonDocument &document, const JsonParseErrorFn &onError);

    // Static like its neighbours and given the shared pointer, from which a Reply for the
    // callbacks can be made without a second owner count.
    static bool checkResult(const std::shared_ptr<ReplyImpl> &reply);
    void abort(Status status, const QString &error);
    static void progress(const std::shared_ptr<ReplyImpl> &reply, int percent);
    // Qt's downloadProgress signal reports a total of -1 when the size is unknown, and no
    // percentage can be worked out from that.
    static void progress(const std::shared_ptr<ReplyImpl> &reply, qint64 received, qint64 total);
    static void monitor(const std::shared_ptr<ReplyImpl> &reply);
    static void after(const std::shared_ptr<ReplyImpl> &reply);
    static void autoResult(const std::shared_ptr<ReplyImpl> &reply);
    static void autoResultSafe(const std::shared_ptr<ReplyImpl> &reply);
    static void result(const std::shared_ptr<ReplyImpl> &reply);
    static void resultSafe(const std::shared_ptr<ReplyImpl> &reply);
    static void failResult(const std::shared_ptr<ReplyImpl> &reply);
    // Takes the pointer by reference, so it can replace the caller's timer pointer.
    static void newTimer(QTimer *&timer, const std::shared_ptr<ReplyImpl> &reply, int ms);
    void stopTimer();
    // Completion of a single request (not a batch).
    static void finish(const std::shared_ptr<ReplyImpl> &reply);
    // Keeps the outcome, then lets the network reply go.
    void release();

    // Downloads.
    bool openFile();
    static void saveDownloadData(const std::shared_ptr<ReplyImpl> &reply, bool finishing);
    static void renameTempFile(const std::shared_ptr<ReplyImpl> &reply);
    bool downloadRuleHolds() const;
};

class Reply
{
public:
    // Deliberately usable as an implicit conversion: a ReplyImpl pointer can be passed straight to
    // a callback that expects a Reply.
    Reply(const std::shared_ptr<ReplyImpl> &impl);
    Reply &operator=(const std::shared_ptr<ReplyImpl> &impl);

    // Gives mutable access even through a const Reply, since const covers the handle and not the
    // shared record.
    ReplyImpl *operator->() const { return d.get(); }
    const std::shared_ptr<ReplyImpl> &impl() const { return d; }
    NetworkAccessManager *manager() const;
    Request request() const;

    Status status() const;
    bool isOk() const;
    bool isFailed() const;
    bool isTimeout() const;
    bool isAborted() const;
    bool isRenameFailed() const;
    int statusCode() const;
    QNetworkReply::NetworkError error() const;
    bool hasErrors() const;
    QString errors() const;
    void abort(bool allowAbortCheck) const;

    QUrl url() const;
    QVariant header(QNetworkRequest::KnownHeaders header) const;
    bool hasRawHeader(const QByteArray &name) const;
    QByteArray rawHeader(const QByteArray &name) const;
    QString contentType() const;
    RawHeaderList replyRawHeaders() const;
    QString requestContentType() const;
    RawHeaderList requestRawHeaders() const;

    QByteArray data() const;
    // The returned document has no room for error details; pass onError to learn why parsing
    // failed.
    QJsonDocument json(const JsonParseErrorFn &onError = {}) const;
    void json(const std::function<void(const QJsonDocument &)> &onDocument, const JsonParseErrorFn &onError) const;
    QJsonArray array(const JsonParseErrorFn &onError = {}) const;
    void array(const std::function<void(const QJsonArray &)> &onArray, const JsonParseErrorFn &onError) const;
    QJsonObject object(const JsonParseErrorFn &onError = {}) const;
    void object(const std::function<void(const QJsonObject &)> &onObject, const JsonParseErrorFn &onError) const;

    bool isDownloadOk() const;
    qint64 downloadedBytes() const;
    qint64 downloadTotalBytes() const;
    QString downloadFilePath() const;
    int percent() const;

private:
    // Keeps the record, and through it the request, alive. A callback stored on the request that
    // captures a Reply therefore closes a reference cycle, which lasts until one side lets go.
    std::shared_ptr<ReplyImpl> d;
};

// The default result check: no network error and an HTTP status from 200 to 299.
bool checkResult(const Reply &reply);

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
