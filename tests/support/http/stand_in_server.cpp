// The loopback stand-in HTTP/1.1 server of vex-stand-in-server.h.
//
// The public object holds the shared state (routes, records, settings) behind
// one mutex; a Worker object on the server's own thread owns the QTcpServer and
// every connection, parses requests and writes answers.
#include "vex-stand-in-server.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vex::test {

namespace {

// Limits the header section alone, whatever the maximum request size is, and serves as extra room
// for pipelined bytes.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qint64 kDefaultMaxRequest = 64ll * 1024 * 1024;

// Also supplies the body text of fail(). An unlisted status gets a placeholder, so the status line
// still has a reason; a reply can carry its own.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

bool hasHeaderIn(const HeaderList &headers, const QByteArray &name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// HTTP allows no body for 1xx, 204 and 304, so answer() leaves out both the body and the framing
// headers for them.
bool statusHasNoBody(int status)
{
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

// Answers either with a handler or with a list of replies; a handler, when set, wins.
struct Route
{
    QByteArray method;
    QByteArray path;
    // False asks for the exact path, true for any path that begins with it.
    bool prefix = false;
    QList<Reply> replies;
    // Position in replies; it stops at the list's size, which makes the last reply repeat.
    int next = 0;
    Handler handler;
};

} // namespace

// --- RecordedRequest ---------------------------------------------------------

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // The first header of that name wins. A missing header and an empty one both give an empty
    // result; hasHeader() tells them apart.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    return hasHeaderIn(headers, name);
}

QString RecordedRequest::queryValue(const QString &name) const
{
    const QUrlQuery items = queryItems();
    // A missing item gives a null string, while a present one is returned with its percent escapes
    // decoded.
    if (!items.hasQueryItem(name))
        return {};
    return items.queryItemValue(name, QUrl::FullyDecoded);
}

// --- Reply -------------------------------------------------------------------

Reply Reply::withStatus(int status, const QByteArray &body)
{
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}

Reply Reply::text(const QByteArray &body, int status)
{
    return withStatus(status, body).header("Content-Type", "text/plain; charset=utf-8");
}

Reply Reply::json(const QByteArray &body, int status)
{
    return withStatus(status, body).header("Content-Type", "application/json");
}

// The connection then stays open and silent until the client leaves or the server stops.
Reply Reply::stalled()
{
    Reply r;
    r.stall = Stall::NoAnswer;
    return r;
}

// Returns a changed copy, as the other modifiers do, so calls can be chained and a shared reply
// stays as it was. Headers are appended, not replaced: adding a Content-Type to json() sends two
// of them.
Reply Reply::header(const QByteArray &name, const QByteArray &value) const
{
    Reply r = *this;
    r.headers.append({name, value});
    return r;
}

Reply Reply::delayed(int ms) const
{
    Reply r = *this;
    r.delayMs = ms;
    return r;
}

Reply Reply::framed(Framing how, int chunkBytes) const
{
    Reply r = *this;
    r.framing = how;
    // At least 1, because the chunk loop in answer() advances by this amount and would never end
    // with 0.
    r.chunkSize = std::max(1, chunkBytes);
    return r;
}

// bodyBytes counts bytes as sent, so with chunked framing the size lines are included.
Reply Reply::stalledAfterHeaders(int bodyBytes) const
{
    Reply r = *this;
    r.stall = Stall::AfterHeaders;
    r.stallAfterBodyBytes = bodyBytes;
    return r;
}

Reply Reply::closing() const
{
    Reply r = *this;
    r.closeAfter = true;
    return r;
}

// --- shared state ------------------------------------------------------------

class Worker;

// Used from the callers' threads and the server thread. The worker holds a plain pointer to it, so
// the worker must be gone before this is freed.
struct StandInServer::Impl
{
    // Not recursive, and not held while a handler runs.
    mutable QMutex mutex;
    // Signalled by record() and awaited by waitForRequests().
    QWaitCondition recorded;
    std::vector<Route> routes;
    Reply fallback = Reply::text("not found", 404);
    bool signatureOn = false;
    QString signatureKey;
    int signatureRejectStatus = 401;
    QByteArray signaturePrefix;
    // Shared pointers, because the worker fills in the answered status after the request is
    // already in the list, and perhaps already trimmed from it.
    std::vector<std::shared_ptr<RecordedRequest>> records;
    // Counted from the latest start(); also the source of the connection ids, which begin at 1.
    int connections = 0;
    qint64 maxRequest = kDefaultMaxRequest;
    // Zero or less means no limit.
    int recordLimit = 0;
    // Keeps its last value after stop().
    quint16 port = 0;
    QThread *thread = nullptr;
    Worker *worker = nullptr;

    // Picks the reply for a complete request (server thread).
    Reply replyFor(RecordedRequest &request);
    void record(const std::shared_ptr<RecordedRequest> &request);
    void setAnswered(const std::shared_ptr<RecordedRequest> &request, int status);
};

void StandInServer::Impl::record(const std::shared_ptr<RecordedRequest> &request)
{
    QMutexLocker lock(&mutex);
    records.push_back(request);
    // Drops the oldest records: with a limit of 3 and a fourth request, the range from begin to
    // end - 3 holds just the first one.
    if (recordLimit > 0 && records.size() > size_t(recordLimit))
        records.erase(records.begin(), records.end() - recordLimit);
    // Wakes all waiters, since each may be waiting for a different count.
    recorded.wakeAll();
}

// Comes after record(), so a thread woken by the new record may still see it without its status.
void StandInServer::Impl::setAnswered(const std::shared_ptr<RecordedRequest> &request, int status)
{
    QMutexLocker lock(&mutex);
    request->answeredStatus = status;
}

// Looks in a fixed order: signature check, exact routes, longest matching prefix, fallback. The
// request is passed by reference so that the signature result can be noted in it.
Reply StandInServer::Impl::replyFor(RecordedRequest &request)
{
    Handler handler;
    Reply reply;
    {
        QMutexLocker lock(&mutex);
        if (signatureOn && request.path.startsWith(signaturePrefix)) {
            // Works on request.url, so complete() has to fill that in before it calls this method.
            // The check takes no lock and can run under this one.
            const bool valid = StandInServer::checkSignature(request, signatureKey);
            request.signature = valid ? RecordedRequest::Signature::Valid : RecordedRequest::Signature::Invalid;
            // A rejected request returns before routing, so it uses up no reply of a sequence.
            if (!valid)
                return Reply::json(R"({"error":"invalid signature"})", signatureRejectStatus);
        }
        auto methodMatches = [&](const Route &r) { return r.method == "*" || r.method == request.method; };
        // Points into routes and is valid only under the lock, which is why the handler or reply
        // is copied out.
        Route *found = nullptr;
        for (Route &r : routes)
            if (!r.prefix && methodMatches(r) && r.path == request.path) {
                found = &r;
                break;
            }
        // Among prefixes the longest wins: for /a/b/c, a route on /a/b/ beats one on /a/. At equal
        // length the one registered first stays.
        if (!found)
            for (Route &r : routes)
                if (r.prefix && methodMatches(r) && request.path.startsWith(r.path) &&
                    (!found || r.path.size() > found->path.size()))
                    found = &r;
        if (!found)
            return fallback;
        if (found->handler) {
            handler = found->handler;
        } else {
            // With two replies, next runs 0, 1, 2, 2 and the index 0, 1, 1, so the second reply
            // repeats. An empty list gives index -1, for which value() returns the fallback.
            const int index = std::min(found->next, int(found->replies.size()) - 1);
            if (found->next < found->replies.size())
                ++found->next;
            reply = found->replies.value(index, fallback);
        }
    }
    // Outside the lock: a handler may read the server's state.
    if (handler)
        return handler(request);
    return reply;
}

// --- the server thread's side ------------------------------------------------

namespace {

// Parsing state of one client connection. It is touched on the server thread alone and needs no
// lock.
struct Connection
{
    // Headers, Body and Chunked read a request; Busy waits for its answer; Draining discards the
    // rest of an oversized body; Closed ignores whatever still arrives.
    enum class Phase { Headers, Body, Chunked, Busy, Draining, Closed };

    QTcpSocket *socket = nullptr;
    int id = 0;
    // Received but not yet parsed; it can already hold the start of the next request.
    QByteArray buffer;
    Phase phase = Phase::Headers;
    int served = 0;
    std::shared_ptr<RecordedRequest> current;
    // In the Chunked phase this is a marker: 0 while chunks are read, -1 once the trailers have
    // begun.
    qint64 bodyRemaining = 0; // Body: bytes still expected; Draining: bytes to discard
    // Includes the blank line and counts towards the maximum request size.
    qint64 headerBytes = 0;
    bool keepAlive = true;
};

} // namespace

// Made on the caller's thread and then moved, so its methods other than the constructor must be
// run on the server thread.
class Worker : public QObject
{
public:
    explicit Worker(StandInServer::Impl *impl) : m_impl(impl) {}

    bool listen(quint16 port, QString *error)
    {
        // Created here and not in the constructor, so that the server and its sockets belong to
        // the server thread.
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, port)) {
            if (error)
                *error = m_server->errorString();
            return false;
        }
        connect(m_server, &QTcpServer::newConnection, this, [this] { acceptAll(); });
        return true;
    }

    // The port really bound, which differs from the requested one when that was 0.
    quint16 port() const { return m_server ? m_server->serverPort() : 0; }

    // Ends all connections at once, without sending pending answers. Must run on the server
    // thread, which owns the sockets.
    void shutdown()
    {
        if (m_server)
            m_server->close();
        for (auto &entry : m_connections) {
            // Cut off first, because abort() emits disconnected() and would queue another cleanup
            // for this socket.
            entry.first->disconnect(this);
            entry.first->abort();
            delete entry.first;
        }
        m_connections.clear();
    }

private:
    void acceptAll()
    {
        // One newConnection signal can stand for several waiting clients, so the queue is emptied.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            auto conn = std::make_unique<Connection>();
            conn->socket = socket;
            {
                QMutexLocker lock(&m_impl->mutex);
                conn->id = ++m_impl->connections;
            }
            m_connections.emplace(socket, std::move(conn));
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            // Queued: disconnectFromHost() may emit disconnected() at once, in
            // the middle of handling this connection.
            connect(
                socket, &QTcpSocket::disconnected, this,
                [this, socket] {
                    // The queued call may run after shutdown() has deleted the socket, so the
                    // pointer serves only as a key until it is found.
                    auto it = m_connections.find(socket);
                    if (it == m_connections.end())
                        return; // already gone (shutdown)
                    m_connections.erase(it);
                    socket->deleteLater();
                },
                Qt::QueuedConnection);
            // Bytes that came in before readyRead was connected would otherwise wait until more
            // data arrived.
            if (socket->bytesAvailable() > 0)
                onReadyRead(socket);
        }
    }

    // Null once the connection is gone. Delayed callbacks look it up again through this instead of
    // keeping a Connection pointer.
    Connection *find(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        return it == m_connections.end() ? nullptr : it->second.get();
    }

    void onReadyRead(QTcpSocket *socket)
    {
        Connection *conn = find(socket);
        if (!conn)
            return;
        conn->buffer += socket->readAll();
        process(conn);
    }

    // Read under the lock each time, so a changed limit applies from the next check on.
    qint64 maxRequest() const
    {
        QMutexLocker lock(&m_impl->mutex);
        return m_impl->maxRequest;
    }

    // Answers with an error status and closes the connection.
    void fail(Connection *conn, int status, qint64 drainBytes = 0)
    {
        const QByteArray body = reasonPhrase(status);
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n" +
                         "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body;
        conn->socket->write(out);
        conn->buffer.clear();
        conn->current.reset();
        if (drainBytes > 0) {
            // Read the rest of the declared body without keeping it, so the
            // client finishes sending and sees the answer.
            conn->phase = Connection::Phase::Draining;
            conn->bodyRemaining = drainBytes;
            return;
        }
        // Set before disconnecting, so that data arriving while the socket closes is thrown away
        // by process().
        conn->phase = Connection::Phase::Closed;
        conn->socket->disconnectFromHost();
    }

    // Runs the connection's state machine over the buffered bytes until a phase needs more data or
    // waits for an answer. complete() may have answered at once and set Headers again, in which
    // case the loop goes straight on to the next buffered request.
    void process(Connection *conn)
    {
        for (;;) {
            switch (conn->phase) {
            case Connection::Phase::Closed:
                conn->buffer.clear();
                return;
            case Connection::Phase::Draining: {
                // With 100 bytes left and 40 in the buffer, 60 remain for later reads; the
                // connection closes when none are left.
                const qint64 n = std::min<qint64>(conn->bodyRemaining, conn->buffer.size());
                conn->bodyRemaining -= n;
                conn->buffer.clear();
                if (conn->bodyRemaining <= 0) {
                    conn->phase = Connection::Phase::Closed;
                    conn->socket->disconnectFromHost();
                }
                return;
            }
            case Connection::Phase::Busy:
                // Pipelined data waits for the answer in progress, within the cap.
                if (conn->buffer.size() > maxRequest() + kMaxHeaderBytes)
                    fail(conn, 413);
                return;
            case Connection::Phase::Headers:
                if (!readHeaders(conn))
                    return;
                break;
            case Connection::Phase::Body:
                // The body is taken over in one piece, so nothing happens until all declared bytes
                // are here.
                if (conn->buffer.size() < conn->bodyRemaining)
                    return;
                conn->current->body = conn->buffer.left(conn->bodyRemaining);
                // Removes this body alone; what follows belongs to the next request.
                conn->buffer.remove(0, conn->bodyRemaining);
                complete(conn);
                break;
            case Connection::Phase::Chunked:
                if (!readChunks(conn))
                    return;
                break;
            }
        }
    }

    // Parses the header section; false when more bytes are needed or the
    // connection failed.
    bool readHeaders(Connection *conn)
    {
        // Tolerate empty lines between requests (RFC 9112, 2.2).
        while (conn->buffer.startsWith("\r\n"))
            conn->buffer.remove(0, 2);
        const qsizetype end = conn->buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // Without this check a client that sends no blank line could make the buffer grow
            // without end.
            if (conn->buffer.size() > kMaxHeaderBytes)
                fail(conn, 431);
            return false;
        }
        if (end > kMaxHeaderBytes) {
            fail(conn, 431);
            return false;
        }
        const QByteArray head = conn->buffer.left(end);
        // The 4 is the length of the blank-line separator, so the buffer now starts with the body.
        conn->buffer.remove(0, end + 4);
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // Needs exactly three parts with single spaces between them; a doubled space yields a
        // fourth, empty part and a 400.
        if (requestLine.size() != 3 || requestLine[0].isEmpty() || !requestLine[2].startsWith("HTTP/1.")) {
            fail(conn, 400);
            return false;
        }
        auto request = std::make_shared<RecordedRequest>();
        request->method = requestLine[0];
        request->target = requestLine[1];
        request->httpVersion = requestLine[2];
        // The target "/a?x=1" becomes path "/a" and query "x=1"; without a question mark the whole
        // target is the path.
        const qsizetype q = request->target.indexOf('?');
        request->path = q < 0 ? request->target : request->target.left(q);
        request->query = q < 0 ? QByteArray() : request->target.mid(q + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Refuses a line without a colon as well as one whose name is empty.
            if (colon <= 0) {
                fail(conn, 400);
                return false;
            }
            request->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        const QByteArray connection = request->header("Connection").toLower();
        // HTTP/1.0 closes unless the client asks for keep-alive; later versions stay open unless
        // it asks for close.
        conn->keepAlive =
            request->httpVersion == "HTTP/1.0" ? connection.contains("keep-alive") : !connection.contains("close");
        conn->headerBytes = end + 4;
        conn->current = request;
        const qint64 cap = maxRequest();
        // Chunked coding is tested first, so a Content-Length sent along with it is ignored.
        const bool chunked = request->header("Transfer-Encoding").toLower().contains("chunked");
        if (chunked) {
            conn->phase = Connection::Phase::Chunked;
            conn->bodyRemaining = 0;
        } else if (request->hasHeader("Content-Length")) {
            bool ok = false;
            const qint64 length = request->header("Content-Length").toLongLong(&ok);
            if (!ok || length < 0) {
                fail(conn, 400);
                return false;
            }
            if (conn->headerBytes + length > cap) {
                // The body bytes already received are subtracted here, before fail() clears the
                // buffer: a length of 100 with 30 buffered leaves 70 to drain.
                fail(conn, 413, length - conn->buffer.size());
                process(conn);
                return false;
            }
            conn->phase = Connection::Phase::Body;
            conn->bodyRemaining = length;
        } else {
            // Neither header is present, so the request has no body and is complete already.
            complete(conn);
            return true;
        }
        // Sent only while none of the body has arrived; a client that is already sending does not
        // wait for it.
        if (request->header("Expect").toLower() == "100-continue" && conn->buffer.isEmpty())
            conn->socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return true;
    }

    // De-chunks as much as has arrived; false when more bytes are needed.
    bool readChunks(Connection *conn)
    {
        const qint64 cap = maxRequest();
        for (;;) {
            const qsizetype lineEnd = conn->buffer.indexOf("\r\n");
            if (lineEnd < 0)
                return false;
            // Set to -1 by the zero-size chunk below. Trailer lines are dropped and do not reach
            // the recorded headers.
            if (conn->bodyRemaining < 0) {
                // Trailer section: lines until an empty one.
                const QByteArray line = conn->buffer.left(lineEnd);
                conn->buffer.remove(0, lineEnd + 2);
                if (line.isEmpty()) {
                    complete(conn);
                    return true;
                }
                continue;
            }
            QByteArray sizeText = conn->buffer.left(lineEnd);
            // Cuts off a chunk extension, so "1a;name=v" is read as hexadecimal 1a, which is 26
            // bytes.
            const qsizetype ext = sizeText.indexOf(';');
            if (ext >= 0)
                sizeText.truncate(ext);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                fail(conn, 400);
                return false;
            }
            // The size line is enough to refuse the request, before the chunk's data is waited
            // for.
            if (conn->headerBytes + conn->current->body.size() + size > cap) {
                fail(conn, 413);
                return false;
            }
            if (size == 0) {
                conn->buffer.remove(0, lineEnd + 2);
                conn->bodyRemaining = -1; // now the trailers
                continue;
            }
            // Waits for size line, data and both line ends: "4\\r\\nabcd\\r\\n" has lineEnd 1 and
            // needs 1 + 2 + 4 + 2 = 9 bytes. Nothing is removed before that, so the next call
            // reads the size line again.
            if (conn->buffer.size() < lineEnd + 2 + size + 2)
                return false;
            conn->current->body += conn->buffer.mid(lineEnd + 2, size);
            conn->buffer.remove(0, lineEnd + 2 + size + 2);
        }
    }

    // A whole request has arrived: record it and answer it.
    void complete(Connection *conn)
    {
        // A reference of its own, since the connection drops current once the answer is sent.
        std::shared_ptr<RecordedRequest> request = conn->current;
        QByteArray host = request->header("Host");
        if (host.isEmpty())
            host = "127.0.0.1:" + QByteArray::number(port());
        // Built from the target as received, still percent-encoded, because checkSignature() works
        // on these exact characters.
        request->url = QString::fromUtf8("http://" + host + request->target);
        request->connectionId = conn->id;
        // The first request on a connection gets index 0.
        request->indexOnConnection = conn->served++;
        request->receivedAtMs = QDateTime::currentMSecsSinceEpoch();
        // Set before the reply is chosen, so bytes that arrive during a delay are buffered and not
        // parsed.
        conn->phase = Connection::Phase::Busy;

        // The handler works on a copy, so what it changes there stays out of the record; the
        // signature result alone is carried back.
        RecordedRequest copy = *request;
        Reply reply = m_impl->replyFor(copy);
        {
            QMutexLocker lock(&m_impl->mutex);
            request->signature = copy.signature;
        }
        // Recorded after the reply is picked but before anything is written. A client that has its
        // answer can rely on the record being there, while a handler that reads requests() does
        // not find its own request yet.
        m_impl->record(request);

        QTcpSocket *socket = conn->socket;
        if (reply.delayMs > 0) {
            // The socket is the timer's context, so the call is dropped if the socket is deleted;
            // find() covers a connection that was removed while its socket still awaits deletion.
            QTimer::singleShot(reply.delayMs, socket, [this, socket, request, reply] {
                if (Connection *c = find(socket))
                    answer(c, request, reply);
            });
        } else {
            answer(conn, request, reply);
        }
    }

    // Writes the reply in the chosen framing and then leaves the connection stalled, closed or
    // ready for its next request.
    void answer(Connection *conn, const std::shared_ptr<RecordedRequest> &request, const Reply &reply)
    {
        QTcpSocket *socket = conn->socket;
        if (reply.stall == Reply::Stall::NoAnswer)
            return; // stays Busy: the connection never answers again
        // Like the silent stall above, this path returns before setAnswered(), so the record gets
        // no answered status.
        if (reply.stall == Reply::Stall::CloseWithoutAnswer) {
            conn->phase = Connection::Phase::Closed;
            socket->disconnectFromHost();
            return;
        }
        const bool isHead = request->method == "HEAD";
        const bool noBody = statusHasNoBody(reply.status);
        // Both framings describe a body, so they are ignored for a status that has none.
        const bool closeDelimited = reply.framing == Reply::Framing::CloseDelimited && !noBody;
        const bool chunked = reply.framing == Reply::Framing::Chunked && !noBody;
        // A close-delimited body has no other end mark, so that framing has to close the
        // connection.
        const bool closeAfter = reply.closeAfter || closeDelimited || !conn->keepAlive;

        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                         (reply.reason.isEmpty() ? reasonPhrase(reply.status) : reply.reason) + "\r\n";
        for (const auto &h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        // A reply that brings its own framing headers gets none added, so its declared length is
        // sent as given even if it differs from the body.
        const bool ownFraming =
            hasHeaderIn(reply.headers, "Content-Length") || hasHeaderIn(reply.headers, "Transfer-Encoding");
        if (!ownFraming && !noBody) {
            if (chunked)
                out += "Transfer-Encoding: chunked\r\n";
            else if (!closeDelimited)
                out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        }
        if (closeAfter && !hasHeaderIn(reply.headers, "Connection"))
            out += "Connection: close\r\n";
        out += "\r\n";

        QByteArray body;
        // HEAD gets the same headers as GET would, including the length, but no body bytes.
        if (!isHead && !noBody) {
            if (chunked) {
                // A body of 10 bytes with a chunk size of 4 goes out as chunks of 4, 4 and 2; the
                // sizes are written in hexadecimal.
                for (qsizetype i = 0; i < reply.body.size(); i += reply.chunkSize) {
                    const QByteArray part = reply.body.mid(i, reply.chunkSize);
                    body += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
                }
                // The zero-size chunk ends the body, and is sent even for an empty one, where the
                // loop does not run.
                body += "0\r\n\r\n";
            } else {
                body = reply.body;
            }
        }
        // Stored before the write, so a client that has received the answer also finds the status
        // in the record.
        m_impl->setAnswered(request, reply.status);

        if (reply.stall == Reply::Stall::AfterHeaders) {
            // The cut is made in the framed body, so the headers announce more than is sent when
            // the count is shorter than the body.
            socket->write(out + body.left(reply.stallAfterBodyBytes));
            socket->flush();
            return; // stays Busy
        }
        socket->write(out + body);
        if (closeAfter) {
            conn->phase = Connection::Phase::Closed;
            socket->disconnectFromHost(); // after the pending bytes are written
            return;
        }
        conn->phase = Connection::Phase::Headers;
        conn->current.reset();
        // A pipelined request may already be waiting; answer it on a fresh turn
        // of the event loop so deep pipelines do not recurse.
        QTimer::singleShot(0, socket, [this, socket] {
            // Matters most after a delayed answer, when no process() loop is running to pick up
            // the buffered bytes.
            if (Connection *c = find(socket))
                process(c);
        });
    }

    StandInServer::Impl *m_impl;
    QTcpServer *m_server = nullptr;
    // Owns the Connection objects but not the sockets, which are deleted separately.
    std::unordered_map<QTcpSocket *, std::unique_ptr<Connection>> m_connections;
};

// --- StandInServer -----------------------------------------------------------

namespace {

// Closes the worker's sockets on its own thread, then ends and frees both.
void shutDown(QThread *thread, Worker *worker)
{
    // Blocks until the sockets are closed, so this must not run on the server thread: a handler
    // that stopped its own server would deadlock here.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    thread->quit();
    // The thread has to be finished before the worker is deleted, or the worker could still be
    // handling events.
    thread->wait();
    delete worker;
    delete thread;
}

} // namespace

StandInServer::StandInServer() : d(std::make_shared<Impl>()) {}

StandInServer::~StandInServer()
{
    stop();
}

bool StandInServer::start(quint16 port, QString *error)
{
    // A running server is left as it is and the port argument is ignored.
    if (d->thread)
        return true;
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("stand-in HTTP server"));
    // Has no parent, because Qt does not move an object with a parent to another thread.
    auto *worker = new Worker(d.get());
    worker->moveToThread(thread);
    thread->start();
    bool ok = false;
    QString listenError;
    quint16 bound = 0;
    // Blocks until listen() has run, which keeps the captured references valid and the result
    // ready for the check below.
    QMetaObject::invokeMethod(
        worker,
        [&] {
            ok = worker->listen(port, &listenError);
            bound = worker->port();
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        // Nothing has been stored in d yet, so start() can be called again after a failure.
        shutDown(thread, worker);
        if (error)
            *error = listenError;
        return false;
    }
    QMutexLocker lock(&d->mutex);
    d->thread = thread;
    d->worker = worker;
    d->port = bound;
    // The count starts over with each run, while routes, settings and records carry over.
    d->connections = 0;
    return true;
}

void StandInServer::stop()
{
    QThread *thread = nullptr;
    Worker *worker = nullptr;
    {
        // Taking the pointers out under the lock lets a second stop() find nothing to do. The
        // shutdown itself runs without the lock, because the worker may need it to finish its
        // current request.
        QMutexLocker lock(&d->mutex);
        std::swap(thread, d->thread);
        std::swap(worker, d->worker);
    }
    if (!thread)
        return;
    shutDown(thread, worker);
}

bool StandInServer::isRunning() const
{
    QMutexLocker lock(&d->mutex);
    return d->thread != nullptr;
}

// Zero before the first successful start().
quint16 StandInServer::port() const
{
    QMutexLocker lock(&d->mutex);
    return d->port;
}

QString StandInServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// The text is simply appended to the base address, so it should begin with a slash.
QUrl StandInServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

namespace {

// A route with the same kind, method and path is replaced where it stands, which also restarts its
// reply sequence. "*" counts as a method of its own here, so it does not replace a GET route; of
// two exact matches the earlier one answers.
void putRoute(std::vector<Route> &routes, Route route)
{
    for (Route &r : routes)
        if (r.prefix == route.prefix && r.method == route.method && r.path == route.path) {
            r = std::move(route);
            return;
        }
    routes.push_back(std::move(route));
}

} // namespace

void StandInServer::route(const QByteArray &method, const QByteArray &path, const Reply &reply)
{
    // A sequence of one reply, which then repeats for every request.
    routeSequence(method, path, {reply});
}

void StandInServer::route(const QByteArray &method, const QByteArray &path, Handler handler)
{
    // The handler will run on the server thread, so data it shares with other threads needs its
    // own protection.
    QMutexLocker lock(&d->mutex);
    putRoute(d->routes, Route{method, path, false, {}, 0, std::move(handler)});
}

// Replies go out in list order, one per request, and the last one repeats.
void StandInServer::routeSequence(const QByteArray &method, const QByteArray &path, const QList<Reply> &replies)
{
    QMutexLocker lock(&d->mutex);
    putRoute(d->routes, Route{method, path, false, replies, 0, {}});
}

void StandInServer::routePrefix(const QByteArray &method, const QByteArray &prefix, const Reply &reply)
{
    QMutexLocker lock(&d->mutex);
    putRoute(d->routes, Route{method, prefix, true, {reply}, 0, {}});
}

void StandInServer::routePrefix(const QByteArray &method, const QByteArray &prefix, Handler handler)
{
    QMutexLocker lock(&d->mutex);
    putRoute(d->routes, Route{method, prefix, true, {}, 0, std::move(handler)});
}

void StandInServer::setFallback(const Reply &reply)
{
    QMutexLocker lock(&d->mutex);
    d->fallback = reply;
}

// Also puts back the default 404 fallback; a signature requirement stays in force.
void StandInServer::clearRoutes()
{
    QMutexLocker lock(&d->mutex);
    d->routes.clear();
    d->fallback = Reply::text("not found", 404);
}

// Applies before routing to each path that starts with the prefix, so even an unrouted path is
// rejected when its signature is wrong.
void StandInServer::requireSignature(const QString &key, int rejectStatus, const QByteArray &pathPrefix)
{
    QMutexLocker lock(&d->mutex);
    d->signatureOn = true;
    d->signatureKey = key;
    d->signatureRejectStatus = rejectStatus;
    d->signaturePrefix = pathPrefix;
}

void StandInServer::clearSignatureRequirement()
{
    QMutexLocker lock(&d->mutex);
    d->signatureOn = false;
    d->signatureKey.clear();
}

// Recomputes the HMAC-SHA1 over the URL in front of the msgpad item plus the msgpad value, and
// compares its Base64 form with md. On failure why, if given, receives the reason.
bool StandInServer::checkSignature(const RecordedRequest &request, const QString &key, QString *why)
{
    auto failWith = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString &url = request.url;
    qsizetype at = url.lastIndexOf(QLatin1String("&msgpad="));
    const qsizetype atQ = url.lastIndexOf(QLatin1String("?msgpad="));
    at = std::max(at, atQ);
    if (at < 0)
        return failWith(QStringLiteral("no msgpad item"));
    const QString signedUrl = url.left(at);
    QString msgpad;
    QString md;
    bool haveMd = false;
    // The first msgpad and the first md count; repeats and other items are skipped.
    for (const QString &item : url.mid(at + 1).split(QLatin1Char('&'))) {
        if (item.startsWith(QLatin1String("msgpad=")) && msgpad.isNull())
            msgpad = item.mid(7);
        else if (item.startsWith(QLatin1String("md=")) && !haveMd) {
            md = item.mid(3);
            haveMd = true;
        }
    }
    if (msgpad.isEmpty())
        return failWith(QStringLiteral("empty msgpad"));
    if (!haveMd)
        return failWith(QStringLiteral("no md item"));
    // At most 255 characters of the URL are signed, so a URL of 300 loses its last 45, but msgpad
    // is appended in full.
    const QByteArray message = (signedUrl.left(255) + msgpad).toLatin1();
    const QByteArray expected =
        QMessageAuthenticationCode::hash(message, key.toLatin1(), QCryptographicHash::Sha1).toBase64();
    // Base64 can contain characters that are percent-encoded in a URL, so md is decoded before the
    // comparison.
    const QByteArray given = QByteArray::fromPercentEncoding(md.toLatin1());
    if (given != expected)
        return failWith(QStringLiteral("md does not match the signature of %1 characters of URL plus msgpad")
                            .arg(std::min<qsizetype>(signedUrl.size(), 255)));
    return true;
}

// Copies the records under the lock, so a status stored later does not show up in a list already
// returned.
QList<RecordedRequest> StandInServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    QList<RecordedRequest> out;
    out.reserve(qsizetype(d->records.size()));
    for (const auto &r : d->records)
        out.append(*r);
    return out;
}

int StandInServer::requestCount() const
{
    QMutexLocker lock(&d->mutex);
    return int(d->records.size());
}

RecordedRequest StandInServer::lastRequest() const
{
    QMutexLocker lock(&d->mutex);
    // Gives a default-constructed request when nothing is recorded.
    return d->records.empty() ? RecordedRequest() : *d->records.back();
}

void StandInServer::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    // A request still being answered stays alive through the worker's own pointer, but no longer
    // appears here.
    d->records.clear();
}

// Waits until at least n records are held, counting those already there. Cleared or trimmed
// records do not count, so with a record limit below n the wait runs into the timeout.
bool StandInServer::waitForRequests(int n, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // A thread with an event loop may also run the client that sends the requests, so its events
    // must keep being processed during the wait.
    const bool canProcess = QAbstractEventDispatcher::instance(QThread::currentThread()) != nullptr;
    for (;;) {
        {
            QMutexLocker lock(&d->mutex);
            // Tested before the deadline, so a timeout of 0 still succeeds when the records are
            // already there.
            if (int(d->records.size()) >= n)
                return true;
            if (deadline.hasExpired())
                return false;
            // Releases the mutex while waiting, so that record() can get in. The short slices let
            // the loop return to events and the deadline.
            d->recorded.wait(&d->mutex, QDeadlineTimer(canProcess ? 5 : 50));
            if (int(d->records.size()) >= n)
                return true;
        }
        // Done outside the lock, since an event handler may call methods of this server that take
        // it.
        if (canProcess)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Includes connections that have since closed.
int StandInServer::connectionCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->connections;
}

void StandInServer::setRecordLimit(int requests)
{
    QMutexLocker lock(&d->mutex);
    // Takes effect at the next record(); records already above the limit stay until then.
    d->recordLimit = requests;
}

// Covers headers and body together; the header section also has its own fixed limit.
void StandInServer::setMaxRequestSize(qint64 bytes)
{
    QMutexLocker lock(&d->mutex);
    d->maxRequest = bytes;
}

qint64 StandInServer::maxRequestSize() const
{
    QMutexLocker lock(&d->mutex);
    return d->maxRequest;
}

} // namespace vex::test
