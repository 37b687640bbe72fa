#pragma once

// Shared enumerations, names and callback types of the HTTP client.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

class QJsonParseError;
class QNetworkRequest;

namespace vex::http {

enum class Method : int32_t { Head = 0, Get = 1, Post = 2, Put = 3, Delete = 4, Custom = 5 };

// Bit set given to the request constructor.
enum class Exclude : int { None = 0, DefaultHeaders = 1 };

// Which outcomes the result log reports.
enum class LogInclude : int { Ok = 0, Fail = 1, All = 2 };

// Outcome of a reply; once it is not InProgress it never changes.
enum class Status : int { InProgress = 0, Ok = 1, Failed = 2, Timeout = 3, Aborted = 4, RenameFailed = 5 };

extern const QString DEFAULT_WORKER_GROUP;     // "default-worker-group"
extern const QString RS_DOWNLOAD_WORKER_GROUP; // "rs-download-worker-group"
extern const QByteArray X_LOGTRACE_TRACEID;    // "X-Logtrace-TraceId"

class Request;
class RequestImpl;
class Reply;
class ReplyImpl;
class Requests;
class RequestsImpl;
class Replies;
class RepliesImpl;
class NetworkAccessManager;
class NetworkReply;
class IReplyHook;
class Client;

using RawHeaderList = QList<QPair<QByteArray, QByteArray>>;
using ReplyFn = std::function<void(const Reply &)>;
using CheckFn = std::function<bool(const Reply &)>;
using BeforeFn = std::function<void(NetworkAccessManager *, const Request &)>;
using MaskFn = std::function<QString(const QString &)>;
using HookFactory = std::function<std::shared_ptr<IReplyHook>(const Request &)>;
using MonitorFn = std::function<void(const Request &, const Reply &)>;
using HeadersFactory = std::function<QMap<QString, QVariant>()>;
// Whether the default headers may go to a request's URL.
using HeadersUrlFilter = std::function<bool(const QUrl &)>;

using JsonParseErrorFn = std::function<void(const QJsonParseError &)>;
using ReplyJsonParseErrorFn = std::function<void(const Reply &, const QJsonParseError &)>;
using ReplyDocumentFn = std::function<void(const Reply &, const QJsonDocument &)>;
using ReplyArrayFn = std::function<void(const Reply &, const QJsonArray &)>;
using ReplyObjectFn = std::function<void(const Reply &, const QJsonObject &)>;

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
