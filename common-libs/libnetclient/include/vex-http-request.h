#pragma once

// One HTTP request: a handle on a shared record, built in one chain of const
// setters. Copies share the record; the execution, the reply and batches hold
// further references, so a request lives until the last of them lets it go.

#include "vex-http-types.h"

#include <vex-async.h>

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <map>
#include <optional>
#include <string>

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

class QHttpMultiPart;
class QThread;

namespace vex::http {

using FormEntry = std::pair<QList<QString>, bool>; // values (or file paths), is-file
using Form = QHash<QString, FormEntry>;

// The shared request record. Its fields are read by the library's own code.
class RequestImpl
{
public:
    RequestImpl();

    quint64 m_id = 0;
    QNetworkRequest m_request;
    QString m_strId;
    Method m_method = Method::Get;
    QUrl m_originalUrl;
    QUrl m_url;
    QMap<QString, QString> m_params;
    std::optional<QByteArray> m_hmacKey;
    std::optional<QByteArray> m_customVerb;
    std::optional<QList<QNetworkCookie>> m_cookies;
    std::optional<QByteArray> m_body;
    std::optional<Form> m_form;
    QSet<vex::QObjectPtr<QObject>> m_receivers;
    vex_object_valid_fn_t m_receiverCheck;
    std::optional<QThread *> m_worker;
    std::optional<bool> m_newThread;
    std::optional<QString> m_group;
    std::optional<int> m_timeout;
    std::optional<bool> m_download;
    std::optional<QString> m_saveDir;
    std::optional<QString> m_saveFileName;
    std::optional<QString> m_saveFileNamePrefix;
    std::optional<QString> m_saveFilePath;
    std::optional<QHash<QString, QVariant>> m_attrs;
    bool m_allowAbort = true;
    CheckFn m_checkResult;
    BeforeFn m_before;
    ReplyFn m_after;
    BeforeFn m_beforeLog;
    ReplyFn m_afterLog;
    ReplyFn m_result;
    ReplyFn m_okResult;
    ReplyFn m_failResult;
    ReplyFn m_progress;
    std::optional<QStringList> m_errors;
    std::optional<HookFactory> m_hook;
    std::optional<MonitorFn> m_monitor;
    ReplyFn m_requestHeaderBodyLog;
    ReplyFn m_replyHeaderLog;
    QDateTime m_startTime;
    QDateTime m_endTime;
    QByteArray m_loggedBody;
    // The default headers this request got, and where they may go.
    QList<QPair<QByteArray, QByteArray>> m_defaultHeaders;
    HeadersUrlFilter m_defaultHeadersFilter;

    void buildUrl();
    void addError(const QString &error);
    QString workerGroup() const;

    // Form bodies.
    bool formHasFile() const;
    QByteArray formBody();
    QHttpMultiPart *multiPart();
    void addFieldPart(QHttpMultiPart *multiPart, const QString &name, const QString &value);
    void addFilePart(QHttpMultiPart *multiPart, const QString &name, const QString &path);

    // Downloads: the final path for the suffix (with its dot, or empty); empty when none applies.
    QString buildSaveFilePath(const QString &suffix) const;

    static void before(NetworkAccessManager *manager, const std::shared_ptr<RequestImpl> &request);
    static void requestHeaderBodyLog(const std::shared_ptr<ReplyImpl> &reply);
};

class Request
{
public:
    explicit Request(Exclude exclude = Exclude::None);
    Request(const std::shared_ptr<RequestImpl> &impl);
    Request &operator=(const std::shared_ptr<RequestImpl> &impl);
    ~Request();

    RequestImpl *operator->() const { return d.get(); }
    const std::shared_ptr<RequestImpl> &impl() const { return d; }
    // Builds the URL, then gives the network request.
    QNetworkRequest *request() const;

    // Identity and method.
    const Request &id(const QString &id) const;
    QString id() const;
    quint64 numericId() const;
    const Request &method(Method method) const;
    const Request &method(const QByteArray &verb) const;
    QByteArray method() const;
    Method methodValue() const;

    // URL, query and signing.
    const Request &url(const QUrl &url) const;
    QUrl url() const; // the built URL; empty before it was built
    QUrl originalUrl() const;
    const Request &hmacKey(const QByteArray &key) const;
    const Request &hmacUrl(const QUrl &url, const QByteArray &key) const;
    const Request &urlParam(const QString &name, const QString &value) const;
    const Request &urlParams(const QMap<QString, QString> &params) const;
    const Request &urlParams(const QMap<QString, QVariant> &params) const;
    const Request &urlParams(const QHash<QString, QVariant> &params) const;
    const Request &urlParamPercentEncoding(const QString &name, const QString &value) const;
    QMap<QString, QString> urlParams() const;

    // Headers.
    const Request &header(QNetworkRequest::KnownHeaders header, const QVariant &value) const;
    const Request &contentType(const QString &type) const;
    const Request &jsonContentType() const;
    const Request &userAgent(const QString &agent) const;
    const Request &rawHeader(const QString &name, const QString &value) const;
    const Request &rawHeader(const QByteArray &name, const QByteArray &value) const;
    const Request &rawHeader(const std::string &name, const std::string &value) const;
    const Request &rawHeaders(const QMap<QString, QString> &headers) const;
    const Request &rawHeaders(const QMap<QString, QVariant> &headers) const;
    const Request &rawHeaders(const QHash<QString, QVariant> &headers) const;
    const Request &rawHeaders(const std::map<std::string, std::string> &headers) const;
    const Request &ignoreCache() const;
    const Request &additional(const std::function<void(QNetworkRequest *)> &fn) const;

    // Cookies (sent as the Cookie header; the manager's cookie jar is not used).
    const Request &cookie(const QNetworkCookie &cookie) const;
    const Request &cookie(const QList<QNetworkCookie> &cookies) const;
    const Request &cookie(const QString &name, const QString &value) const;
    const Request &cookie(const QMap<QString, QString> &cookies) const;
    const Request &cookie(const QString &text) const;

    // Body and form.
    const Request &body(const QByteArray &body) const;
    const Request &body(const QJsonObject &body) const;
    const Request &body(const QJsonArray &body) const;
    QByteArray body() const;
    const Request &form(const QString &name, const FormEntry &entry) const;
    const Request &form(const QString &name, const QList<QString> &values, bool isFile) const;
    const Request &form(const QString &name, const QString &value, bool isFile) const;
    const Request &form(const QString &name, const std::pair<QString, bool> &entry) const;
    const Request &form(const QHash<QString, QString> &entries) const;
    const Request &form(const QMap<QString, QVariant> &entries) const;
    const Request &form(const QHash<QString, QVariant> &entries) const;
    const Request &form(const QHash<QString, std::pair<QString, bool>> &entries) const;
    const Request &formPercentEncoding(const QString &name, const QString &value) const;
    const Request &formPercentEncoding(const QString &name, const QList<QString> &values) const;
    Form form() const;

    // Receivers: they decide only whether okResult, failResult and result run.
    const Request &receiver(const QObject *object, const vex_object_valid_fn_t &check = {}) const;
    const Request &receiver(const QSet<const QObject *> &objects, const vex_object_valid_fn_t &check = {}) const;
    QSet<const QObject *> receiver() const;
    QSet<vex::QObjectPtr<QObject>> receiverex() const;

    // Where the request runs.
    const Request &worker(QThread *thread) const;
    QThread *worker() const;
    const Request &workInMainThread() const;
    const Request &workInNewThread() const;
    bool isWorkInNewThread() const;
    const Request &workInGroup(const QString &group) const;
    QString workerGroup() const;

    // Time-out (15000 ms by default, none for downloads) and abort.
    const Request &timeout(int ms) const;
    int timeout() const;
    const Request &allowAbort(bool allow) const;
    bool allowAbort() const;
    void abort(bool allowAbortCheck) const;

    // Downloads.
    const Request &forDownload(bool download) const;
    bool forDownload() const;
    const Request &saveDir(const QString &dir) const;
    const Request &saveFileName(const QString &name) const;
    const Request &saveFileNamePrefix(const QString &prefix) const;
    const Request &saveFilePath(const QString &path) const;

    // Caller attributes; the library never reads them.
    const Request &attr(const QString &name, const QVariant &value) const;
    const Request &attrs(const QHash<QString, QVariant> &attrs) const;
    QVariant attr(const QString &name) const;

    // Callbacks; an empty function unsets the one held.
    const Request &checkResult(const CheckFn &fn) const;
    const Request &before(const BeforeFn &fn) const;
    const Request &after(const ReplyFn &fn) const;
    const Request &result(const ReplyFn &fn) const;
    const Request &okResult(const ReplyFn &fn) const;
    const Request &failResult(const ReplyFn &fn) const;
    const Request &progress(const ReplyFn &fn) const;

    // JSON result adapters: okResult / failResult with the body parsed.
    const Request &jsonOkResult(const ReplyDocumentFn &fn) const;
    const Request &jsonOkResult(const ReplyDocumentFn &fn, const ReplyJsonParseErrorFn &onError) const;
    const Request &arrayOkResult(const ReplyArrayFn &fn) const;
    const Request &arrayOkResult(const ReplyArrayFn &fn, const ReplyJsonParseErrorFn &onError) const;
    const Request &objectOkResult(const ReplyObjectFn &fn) const;
    const Request &objectOkResult(const ReplyObjectFn &fn, const ReplyJsonParseErrorFn &onError) const;
    const Request &jsonFailResult(const ReplyDocumentFn &fn) const;
    const Request &jsonFailResult(const ReplyDocumentFn &fn, const ReplyJsonParseErrorFn &onError) const;
    const Request &arrayFailResult(const ReplyArrayFn &fn) const;
    const Request &arrayFailResult(const ReplyArrayFn &fn, const ReplyJsonParseErrorFn &onError) const;
    const Request &objectFailResult(const ReplyObjectFn &fn) const;
    const Request &objectFailResult(const ReplyObjectFn &fn, const ReplyJsonParseErrorFn &onError) const;

    // Logging options; credentials are masked on every line.
    const Request &withLog(const QString &name = QString()) const;
    const Request &withLog(const MaskFn &mask) const;
    const Request &withBeforeLog(const QString &name = QString()) const;
    const Request &withBeforeLog(const MaskFn &mask) const;
    const Request &withAfterLog(const QString &name = QString(), LogInclude include = LogInclude::All) const;
    const Request &withAfterLog(const MaskFn &mask, LogInclude include = LogInclude::All) const;
    const Request &withRequestHeaderBodyLog() const;
    const Request &withReplyHeaderLog() const;

    // Errors and times.
    bool hasErrors() const;
    QString errors() const;
    QDateTime startTime() const;
    QDateTime endTime() const;
    void start() const;
    void end() const;

private:
    std::shared_ptr<RequestImpl> d;
};

quint64 genRequestId();
// The URL unchanged when it or the key is empty; otherwise signed.
QUrl buildHmacUrl(const QUrl &url, const QByteArray &key);
void setCleanupWaitTimeout(int ms);
void setDefaultRequestHeadersFactory(const HeadersFactory &factory);
// As above; the default headers go only to URLs the filter accepts (a
// header the caller set to another value stays).
void setDefaultRequestHeadersFactory(const HeadersFactory &factory, const HeadersUrlFilter &filter);

// Sends the request; dropped without callbacks while the client is not running.
void request(const Request &request);

// The file suffix (with its dot) of a content type, and the reverse; empty when unknown.
QString contentType2Suffix(const QString &contentType);
QString suffix2ContentType(const QString &suffix);

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
