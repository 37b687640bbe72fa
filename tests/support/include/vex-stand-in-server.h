#pragma once

// A loopback stand-in HTTP/1.1 server for tests (target vex_stand_in_server).
//
//     vex::test::StandInServer server;
//     ASSERT_TRUE(server.start());                        // 127.0.0.1, a free port
//     server.route("GET", "/currentTime", vex::test::Reply::text("1700000000000"));
//     server.route("POST", "/api/login", vex::test::Reply::json(R"({"ok":true})"));
//     ... point the client at server.baseUrl() ...
//     ASSERT_TRUE(server.waitForRequests(1));
//     EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/json");
//
// Threads: the server runs on a thread of its own (its sockets and handlers
// live there), so a test may use it both from a Qt event loop on the main
// thread (QNetworkAccessManager, QSignalSpy::wait) and from blocking client
// code (waitForReadyRead, libcurl easy calls). Every public function may be
// called from any thread; a Handler (which runs on the server's thread) must
// not call start(), stop() or waitForRequests(). waitForRequests() keeps the
// calling thread's events flowing while it waits.
//
// Connections: HTTP/1.1 keep-alive (several requests per connection, pipelined
// ones answered in order), "Connection: close" honoured, request bodies framed by
// Content-Length or chunked, "Expect: 100-continue" answered. A request larger
// than maxRequestSize() is answered 413 and the connection closed; a header
// section over 64 KiB gets 431, an unreadable request 400.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace vex::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the server received it.
struct RecordedRequest
{
    enum class Signature { NotChecked, Valid, Invalid };

    QByteArray method;                           // "GET", "POST", ...
    QByteArray target;                           // request target as sent: "/path?query"
    QByteArray path;                             // target before '?', still percent-encoded
    QByteArray query;                            // target after '?' (without it), still encoded; empty when none
    QByteArray httpVersion;                      // "HTTP/1.1"
    HeaderList headers;                          // in order, names as sent
    QByteArray body;                             // de-chunked
    QString url;                                 // the URL as the client wrote it: "http://" + Host header + target
    int connectionId = 0;                        // 1, 2, ... per accepted TCP connection
    int indexOnConnection = 0;                   // 0 for a connection's first request
    qint64 receivedAtMs = 0;                     // QDateTime::currentMSecsSinceEpoch() when fully received
    Signature signature = Signature::NotChecked; // set when a signature check applied
    int answeredStatus = 0;                      // status the server chose (0 while not yet answered, or stalled)

    // First header of that name (case-insensitive); null when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QUrlQuery queryItems() const { return QUrlQuery(QString::fromUtf8(query)); }
    // One query item's value, fully decoded; null when absent.
    QString queryValue(const QString &name) const;
};

// What the server answers.
struct Reply
{
    // How the body is framed.
    enum class Framing {
        ContentLength,  // "Content-Length: n" (unless the headers already have one)
        CloseDelimited, // no Content-Length, "Connection: close", body, then close
        Chunked,        // "Transfer-Encoding: chunked" in chunks of chunkSize bytes
    };
    // What happens instead of (or in the middle of) a normal answer.
    enum class Stall {
        None,
        NoAnswer,          // accept the request and never answer (connection stays open)
        AfterHeaders,      // send status line, headers and stallAfterBodyBytes bytes, then stop
        CloseWithoutAnswer // close the connection without a byte of answer; note that
                           // QNetworkAccessManager then resends the request (up to
                           // twice), so the server records it more than once
    };

    int status = 200;
    QByteArray reason; // empty: the usual phrase for the status
    HeaderList headers;
    QByteArray body;
    int delayMs = 0; // wait this long after the request arrived before answering (or stalling)
    Stall stall = Stall::None;
    int stallAfterBodyBytes = 0;
    Framing framing = Framing::ContentLength;
    int chunkSize = 1024;
    bool closeAfter = false; // close the connection after this answer

    static Reply withStatus(int status, const QByteArray &body = {});
    static Reply text(const QByteArray &body, int status = 200); // text/plain; charset=utf-8
    static Reply json(const QByteArray &body, int status = 200); // application/json
    static Reply stalled();                                      // Stall::NoAnswer

    // Fluent helpers that return a changed copy.
    Reply header(const QByteArray &name, const QByteArray &value) const;
    Reply delayed(int ms) const;
    Reply framed(Framing how, int chunkBytes = 1024) const;
    Reply stalledAfterHeaders(int bodyBytes = 0) const;
    Reply closing() const;
};

// Builds the reply for one request; runs on the server's thread, so it must
// only touch data that is safe to use from there (copies, atomics, locked state).
using Handler = std::function<Reply(const RecordedRequest &)>;

class StandInServer
{
public:
    StandInServer();
    ~StandInServer(); // stops
    StandInServer(const StandInServer &) = delete;
    StandInServer &operator=(const StandInServer &) = delete;

    // Listens on 127.0.0.1 with a free port (or the given one); connections are
    // accepted as soon as it returns true.
    bool start(quint16 port = 0, QString *error = nullptr);
    // Closes every connection (stalled ones included) and ends the thread.
    void stop();
    bool isRunning() const;

    quint16 port() const;
    QString baseUrl() const;                     // "http://127.0.0.1:PORT"
    QUrl url(const QString &pathAndQuery) const; // baseUrl() + "/path?query"

    // --- routes. Matching order: exact method+path routes, then prefix routes
    // (longest prefix first), then the fallback (404 "not found" by default).
    // Method "*" matches any method. The path is compared with the request's
    // path as sent (percent-encoded, without the query). Setting a route for the
    // same method and path (or prefix) replaces the old one.
    void route(const QByteArray &method, const QByteArray &path, const Reply &reply);
    void route(const QByteArray &method, const QByteArray &path, Handler handler);
    // Answers the replies in turn, one per request; the last one repeats.
    void routeSequence(const QByteArray &method, const QByteArray &path, const QList<Reply> &replies);
    void routePrefix(const QByteArray &method, const QByteArray &prefix, const Reply &reply);
    void routePrefix(const QByteArray &method, const QByteArray &prefix, Handler handler);
    void setFallback(const Reply &reply);
    void clearRoutes(); // the fallback returns to 404

    // --- signature check of signed gateway URLs ("...?...&msgpad=T&md=SIG").
    // When a key is set, every request whose path starts with pathPrefix must
    // carry a valid signature for that key; others are answered rejectStatus
    // (their route is not consulted) and recorded with Signature::Invalid.
    void requireSignature(const QString &key, int rejectStatus = 401, const QByteArray &pathPrefix = "/");
    void clearSignatureRequirement();
    // The check itself: HMAC-SHA1 with the key's Latin-1 bytes over the first
    // 255 characters of the URL as the client signed it (request.url before the
    // "?msgpad=" / "&msgpad=" item) followed by the msgpad text, Base64, compared
    // with the percent-decoded md. *why receives the reason of a failure.
    static bool checkSignature(const RecordedRequest &request, const QString &key, QString *why = nullptr);

    // --- what arrived (every request that was fully received, in order).
    QList<RecordedRequest> requests() const;
    int requestCount() const;
    RecordedRequest lastRequest() const; // default-constructed when none
    void clearRequests();
    // Waits until at least n requests have been recorded (counting from the last
    // clearRequests()); processes the calling thread's events meanwhile.
    bool waitForRequests(int n, int timeoutMs = 5000);
    int connectionCount() const; // TCP connections accepted since start

    // --- limits.
    void setMaxRequestSize(qint64 bytes); // header section + body; default 64 MiB
    // Keeps only the last n requests, for a server that runs for long (0, the default: all);
    // waitForRequests() then counts at most n.
    void setRecordLimit(int requests);
    qint64 maxRequestSize() const;

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};

} // namespace vex::test
