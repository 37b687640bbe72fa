// Tests of the loopback stand-in HTTP server (vex-stand-in-server.h), with
// QNetworkAccessManager on the main thread's event loop as the client and
// blocking sockets for the raw protocol cases.
#include "vex-stand-in-server.h"

#include "OMacManager.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <memory>

using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::StandInServer;

namespace {

// What a test needs of a reply after the reply object is deleted. Status 0 means that no status
// line arrived.
struct Result
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    bool sawHeaders = false; // metaDataChanged before the end
    qint64 elapsedMs = 0;

    // Returns the first header of that name, in any case. A missing header gives a null array,
    // which isNull() tells from one that is present but empty.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

// Sends one request and runs the main thread's event loop until it ends.
Result send(QNetworkAccessManager &nam, const QByteArray &method, const QUrl &url, const QByteArray &body = {},
            const QList<QPair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 0)
{
    QNetworkRequest request(url);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    // Zero sets no time-out. When one is set and runs out, the reply ends with
    // OperationCanceledError, which the stall tests look for.
    if (timeoutMs > 0)
        request.setTransferTimeout(timeoutMs);
    // Started before the request is made, so elapsedMs includes the time to connect.
    QElapsedTimer timer;
    timer.start();
    // HEAD through head(): as a custom verb QNAM would wait for the body.
    QNetworkReply *reply = method == "HEAD" ? nam.head(request) : nam.sendCustomRequest(request, method, body);
    Result result;
    // The lambda writes to a local of this function; with the reply as context, the connection
    // ends when the reply is deleted below.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] { result.sawHeaders = true; });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a safety net only
    // A reply that has already finished emits no second signal, and the loop would then run until
    // the 20 s timer.
    if (!reply->isFinished())
        loop.exec();
    result.elapsedMs = timer.elapsed();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    delete reply;
    return result;
}

// A blocking client for the raw protocol: writes bytes, reads until the peer
// closes or the time runs out.
QByteArray rawExchange(quint16 port, const QByteArray &bytes, int waitMs = 2000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return "not connected";
    socket.write(bytes);
    socket.waitForBytesWritten(2000);
    QByteArray in;
    QElapsedTimer timer;
    timer.start();
    // Ends early only when the peer closes. On a connection that stays open the call lasts the
    // full waitMs, so callers ask for "Connection: close" or pass a short wait.
    while (timer.elapsed() < waitMs && socket.state() == QAbstractSocket::ConnectedState) {
        // Waits in slices of 50 ms, so the loop looks at the total time and the connection state
        // in between.
        if (socket.waitForReadyRead(50))
            in += socket.readAll();
    }
    in += socket.readAll();
    return in;
}

// A running server and one client for each test. The client is declared last and so destroyed
// first, while the server still exists.
class StandIn : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    StandInServer server;
    QNetworkAccessManager nam;
};

} // namespace

TEST_F(StandIn, ListensOnLoopbackWithFreePort)
{
    EXPECT_TRUE(server.isRunning());
    EXPECT_GT(server.port(), 0);
    EXPECT_EQ(server.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
    EXPECT_EQ(server.url("/a?b=1").toString(), server.baseUrl() + "/a?b=1");
    // Runs beside the first server, which shows that each picks a free port and not a fixed one.
    StandInServer second;
    ASSERT_TRUE(second.start());
    EXPECT_NE(second.port(), server.port());
    // Unknown paths get the fallback.
    const Result r = send(nam, "GET", server.url("/nothing-here"));
    EXPECT_EQ(r.status, 404);
    server.stop();
    EXPECT_FALSE(server.isRunning());
}

TEST_F(StandIn, RecordsRequest)
{
    // The status 201 differs from the usual 200, so the checks below show that the route's own
    // status is sent and recorded.
    server.route("POST", "/api/v1/echo", Reply::json(R"({"ok":true})", 201).header("X-Logtrace-TraceId", "t-1"));
    const QByteArray body = R"({"name":"vexil"})";
    const Result r = send(nam, "POST", server.url("/api/v1/echo?lang=ko&q=a%20b"), body,
                          {{"Content-Type", "application/json"}, {"X-Custom", "42"}});
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, R"({"ok":true})");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("X-Logtrace-TraceId"), "t-1");

    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest req = server.lastRequest();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/api/v1/echo");
    // query and target keep the bytes as sent, with %20 in place; only queryValue() decodes them.
    EXPECT_EQ(req.query, "lang=ko&q=a%20b");
    EXPECT_EQ(req.target, "/api/v1/echo?lang=ko&q=a%20b");
    EXPECT_EQ(req.queryValue("q"), QStringLiteral("a b"));
    // Null and not just empty, so a missing item can be told from one without a value.
    EXPECT_TRUE(req.queryValue("absent").isNull());
    // The lookup ignores case: the client sent "Content-Type" and "X-Custom".
    EXPECT_EQ(req.header("content-type"), "application/json");
    EXPECT_EQ(req.header("X-CUSTOM"), "42");
    EXPECT_EQ(req.header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_FALSE(req.hasHeader("X-Absent"));
    EXPECT_EQ(req.body, body);
    EXPECT_EQ(req.httpVersion, "HTTP/1.1");
    EXPECT_EQ(req.url, server.baseUrl() + "/api/v1/echo?lang=ko&q=a%20b");
    EXPECT_EQ(req.answeredStatus, 201);
    // No key was set with requireSignature(), so the request is recorded without a verdict.
    EXPECT_EQ(req.signature, RecordedRequest::Signature::NotChecked);
    EXPECT_GT(req.receivedAtMs, 0);

    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(StandIn, ChecksSignatureAndRejectsWronglySigned)
{
    const QString key = QStringLiteral("stand-in-key");
    // Only paths under /gw/ need a signature; /open stays outside until the prefix is dropped
    // further down.
    server.requireSignature(key, 401, "/gw/");
    server.route("GET", "/gw/v1/user", Reply::json(R"({"user":1})"));
    server.route("GET", "/open", Reply::text("open"));

    // Signed by HmacSigner with the right key: answered by the route.
    const QString plain = server.baseUrl() + "/gw/v1/user?lang=en";
    const QString good = OMacManager::encryptUrl(plain, key);
    Result r = send(nam, "GET", QUrl(good));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"user":1})");
    ASSERT_EQ(server.requestCount(), 1);
    RecordedRequest req = server.lastRequest();
    EXPECT_EQ(req.signature, RecordedRequest::Signature::Valid);
    // The signed address has to arrive unchanged, since the signature is checked against it.
    EXPECT_EQ(req.url, good);
    QString why;
    EXPECT_TRUE(StandInServer::checkSignature(req, key, &why)) << why.toStdString();

    // A URL of more than 255 characters: only the first 255 are signed.
    const QString longUrl = server.baseUrl() + "/gw/v1/user?pad=" + QString(300, QLatin1Char('x'));
    r = send(nam, "GET", QUrl(OMacManager::encryptUrl(longUrl, key)));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(server.lastRequest().signature, RecordedRequest::Signature::Valid);

    // Signed with another key: rejected with the configured status.
    r = send(nam, "GET", QUrl(OMacManager::encryptUrl(plain, QStringLiteral("wrong-key"))));
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(server.lastRequest().signature, RecordedRequest::Signature::Invalid);
    EXPECT_EQ(server.lastRequest().answeredStatus, 401);
    // The static check can be repeated on a recorded request and gives the same verdict as the
    // server did.
    EXPECT_FALSE(StandInServer::checkSignature(server.lastRequest(), key, &why));
    EXPECT_FALSE(why.isEmpty());

    // Tampered after signing, and not signed at all: rejected too.
    QString tampered = good;
    // Changes a signed value and leaves the signature as it was, so the two no longer belong
    // together.
    tampered.replace(QStringLiteral("lang=en"), QStringLiteral("lang=ko"));
    EXPECT_EQ(send(nam, "GET", QUrl(tampered)).status, 401);
    EXPECT_EQ(send(nam, "GET", QUrl(plain)).status, 401);
    // The last request is the unsigned one, which is why the reason is a missing item and not a
    // wrong signature.
    EXPECT_FALSE(StandInServer::checkSignature(server.lastRequest(), key, &why));
    EXPECT_EQ(why, QStringLiteral("no msgpad item"));

    // Outside the prefix no signature is needed; the status is configurable.
    r = send(nam, "GET", server.url("/open"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(server.lastRequest().signature, RecordedRequest::Signature::NotChecked);
    // Without a prefix the requirement covers every path, so /open, answered a moment ago, is now
    // refused with the new status.
    server.requireSignature(key, 403);
    EXPECT_EQ(send(nam, "GET", server.url("/open")).status, 403);
    server.clearSignatureRequirement();
    EXPECT_EQ(send(nam, "GET", server.url("/open")).status, 200);
    // Five requests to /gw/ and three to /open: the refused ones are recorded like the others.
    EXPECT_EQ(server.requestCount(), 8);
}

TEST_F(StandIn, DelaysAnswer)
{
    server.route("GET", "/slow", Reply::text("late").delayed(400));
    const Result r = send(nam, "GET", server.url("/slow"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "late");
    // Ten milliseconds below the delay, as leeway for timers that round.
    EXPECT_GE(r.elapsedMs, 390);
    // The request is recorded on arrival, before the delayed answer.
    server.route("GET", "/slower", Reply::text("later").delayed(1500));
    QNetworkReply *reply = nam.get(QNetworkRequest(server.url("/slower")));
    // The count includes the /slow request, so 2 means that /slower has arrived. The wait of at
    // most 1000 ms ends before the 1500 ms delay does, so the reply cannot be finished yet.
    ASSERT_TRUE(server.waitForRequests(2, 1000));
    EXPECT_FALSE(reply->isFinished());
    // Created after the check above without missing the signal, which is delivered only while this
    // thread's event loop runs.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    EXPECT_TRUE(finished.wait(5000));
    EXPECT_EQ(reply->readAll(), "later");
    delete reply;
}

TEST_F(StandIn, StallsWithoutAnswer)
{
    server.route("GET", "/stall", Reply::stalled());
    // The server never answers, so the client's 600 ms time-out is what ends the request.
    const Result r = send(nam, "GET", server.url("/stall"), {}, {}, 600);
    EXPECT_EQ(r.error, QNetworkReply::OperationCanceledError); // the transfer time-out
    EXPECT_FALSE(r.sawHeaders);
    EXPECT_EQ(r.status, 0);
    EXPECT_GE(r.elapsedMs, 550);
    ASSERT_EQ(server.requestCount(), 1);
    // Zero records that the server sent no status, while the request itself is kept.
    EXPECT_EQ(server.lastRequest().answeredStatus, 0);
}

TEST_F(StandIn, StallsAfterHeaders)
{
    server.route("GET", "/half", Reply::text(QByteArray(1000, 'z')).stalledAfterHeaders(10));
    // The headers announce 1000 bytes that never all come, so the client has a status and a length
    // but still waits until its 800 ms time-out.
    const Result r = send(nam, "GET", server.url("/half"), {}, {}, 800);
    EXPECT_TRUE(r.sawHeaders);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Content-Length"), "1000");
    EXPECT_EQ(r.error, QNetworkReply::OperationCanceledError);
    // Unlike a full stall, the status was sent before the stall and is recorded.
    EXPECT_EQ(server.lastRequest().answeredStatus, 200);
}

TEST_F(StandIn, AnswersWithoutContentLength)
{
    QByteArray big(200000, 'x');
    // Puts changing letters into the even filling, for example 't' at index 97 (97 % 26 = 19), so
    // a lost or misplaced piece shows in the comparison.
    for (int i = 0; i < big.size(); i += 97)
        big[i] = char('a' + i % 26);
    server.route("GET", "/closed", Reply::text(big).framed(Reply::Framing::CloseDelimited));
    const Result r = send(nam, "GET", server.url("/closed"));
    // The closed connection marks the end of the body here, so the client must not report it as an
    // error.
    EXPECT_EQ(r.error, QNetworkReply::NoError);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.header("Content-Length").isNull());
    EXPECT_EQ(r.header("Connection").toLower(), "close");
    EXPECT_EQ(r.body, big);
}

TEST_F(StandIn, AnswersChunked)
{
    // The 5500 bytes are no multiple of 333, so the body does not divide evenly by the number
    // given to framed().
    const QByteArray body = QByteArray("chunk-data-").repeated(500);
    server.route("GET", "/chunked", Reply::text(body).framed(Reply::Framing::Chunked, 333));
    const Result r = send(nam, "GET", server.url("/chunked"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(r.body, body);
}

TEST_F(StandIn, KeepsConnectionsAlive)
{
    server.route("GET", "/a", Reply::text("A"));
    server.route("POST", "/b", Reply::text("B"));
    EXPECT_EQ(send(nam, "GET", server.url("/a")).body, "A");
    EXPECT_EQ(send(nam, "POST", server.url("/b"), "x").body, "B");
    EXPECT_EQ(send(nam, "GET", server.url("/a")).body, "A");
    const QList<RecordedRequest> all = server.requests();
    ASSERT_EQ(all.size(), 3);
    // All three requests came over one connection, including the POST between the two GETs.
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(all[0].connectionId, all[2].connectionId);
    // The index counts from zero, so the third request has 2.
    EXPECT_EQ(all[2].indexOnConnection, 2);

    // Pipelined requests on one raw connection are answered in order; the
    // "Connection: close" of the last one ends the connection.
    const QByteArray out = rawExchange(server.port(), "GET /a HTTP/1.1\r\nHost: x\r\n\r\n"
                                                      "POST /b HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
                                                      "GET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(out.count("HTTP/1.1 200 OK"), 3);
    // Each body follows the blank line after its headers, so these positions give the order of the
    // answers.
    EXPECT_LT(out.indexOf("\r\n\r\nA"), out.indexOf("\r\n\r\nB"));
    EXPECT_TRUE(out.endsWith("\r\n\r\nA"));
    EXPECT_EQ(server.lastRequest().header("Host"), "x");
    // Requests 0 to 2 came from the client above and 3 to 5 are the pipelined ones, so 4 is the
    // POST. Its body ends after the 3 bytes of its Content-Length and takes nothing from the GET
    // behind it.
    EXPECT_EQ(server.requests().at(4).body, "abc");

    // A reply can close its connection on purpose.
    server.route("GET", "/bye", Reply::text("bye").closing());
    // The request does not ask for a close; the header and the end of the connection come from
    // closing() alone.
    const QByteArray bye = rawExchange(server.port(), "GET /bye HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(bye.contains("Connection: close"));
    EXPECT_TRUE(bye.endsWith("bye"));
}

TEST_F(StandIn, LargeBodiesAndSizeCap)
{
    const QByteArray big(4 * 1024 * 1024, 'q');
    // Answers with the size the handler saw, so the reply shows that the whole 4 MiB body was
    // gathered before the handler ran.
    server.route("PUT", "/upload",
                 [](const RecordedRequest &req) { return Reply::text(QByteArray::number(req.body.size())); });
    Result r = send(nam, "PUT", server.url("/upload"), big);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray::number(big.size()));
    EXPECT_EQ(server.lastRequest().body, big);

    server.setMaxRequestSize(1024 * 1024);
    EXPECT_EQ(server.maxRequestSize(), 1024 * 1024);
    // Twice the new limit. The upload above was four times as large and passed because the limit
    // was set after it.
    r = send(nam, "PUT", server.url("/upload"), QByteArray(2 * 1024 * 1024, 'q'));
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(server.requestCount(), 1); // a refused request is not recorded

    // Chunked request bodies are de-chunked; oversized headers and broken
    // request lines are refused.
    const QByteArray chunked = rawExchange(server.port(), "PUT /upload HTTP/1.1\r\nHost: x\r\n"
                                                          "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                                          "5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\n\r\n");
    // "hello" has 5 bytes and " world" 6, so the handler answers 11. The extension ";ext=1" after
    // the chunk size is skipped.
    EXPECT_TRUE(chunked.endsWith("\r\n\r\n11"));
    EXPECT_EQ(server.lastRequest().body, "hello world");
    EXPECT_TRUE(rawExchange(server.port(), "GET /x HTTP/1.1\r\nX-Big: " + QByteArray(70000, 'h') + "\r\n\r\n")
                    .startsWith("HTTP/1.1 431"));
    // The line has no target and no version, so it cannot be read as a request at all.
    EXPECT_TRUE(rawExchange(server.port(), "NONSENSE\r\n\r\n").startsWith("HTTP/1.1 400"));
    // Expect: 100-continue gets its interim answer.
    const QByteArray cont = rawExchange(server.port(),
                                        "PUT /upload HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n"
                                        "Expect: 100-continue\r\nConnection: close\r\n\r\n",
                                        300);
    EXPECT_TRUE(cont.startsWith("HTTP/1.1 100 Continue\r\n\r\n"));
}

TEST_F(StandIn, RoutesPrefixesHandlersAndSequences)
{
    // The short prefix is set first, so the checks below show that the longer prefix wins, and an
    // exact route over both, whatever the order of the calls.
    server.routePrefix("GET", "/files/", Reply::text("any file"));
    server.routePrefix("GET", "/files/special/", Reply::text("special"));
    server.route("GET", "/files/exact", Reply::text("exact"));
    server.route("*", "/any-method", Reply::text("any"));
    server.routeSequence("GET", "/retry", {Reply::withStatus(503), Reply::withStatus(500), Reply::text("finally")});
    // Atomic because the handler counts on the server's thread while the test reads here.
    std::atomic<int> calls{0};
    // Holds a reference to a local of this test. The fixture's server outlives that local, and
    // clearRoutes() below drops the handler before the test ends.
    server.route("POST", "/handler", [&calls](const RecordedRequest &req) {
        ++calls;
        return Reply::json("{\"got\":\"" + req.body + "\"}").header("X-Method", req.method);
    });

    EXPECT_EQ(send(nam, "GET", server.url("/files/a.png")).body, "any file");
    EXPECT_EQ(send(nam, "GET", server.url("/files/special/b")).body, "special");
    EXPECT_EQ(send(nam, "GET", server.url("/files/exact")).body, "exact");
    EXPECT_EQ(send(nam, "POST", server.url("/files/a.png"), "x").status, 404); // method differs
    EXPECT_EQ(send(nam, "DELETE", server.url("/any-method")).body, "any");
    EXPECT_EQ(send(nam, "GET", server.url("/retry")).status, 503);
    EXPECT_EQ(send(nam, "GET", server.url("/retry")).status, 500);
    EXPECT_EQ(send(nam, "GET", server.url("/retry")).body, "finally");
    // Once the sequence is used up, its last reply is repeated.
    EXPECT_EQ(send(nam, "GET", server.url("/retry")).body, "finally");
    const Result h = send(nam, "POST", server.url("/handler"), "payload");
    EXPECT_EQ(h.body, R"({"got":"payload"})");
    EXPECT_EQ(h.header("X-Method"), "POST");
    EXPECT_EQ(calls.load(), 1);

    // A second route for the same method and path takes the place of the first.
    server.route("GET", "/files/exact", Reply::text("replaced"));
    EXPECT_EQ(send(nam, "GET", server.url("/files/exact")).body, "replaced");
    server.setFallback(Reply::json("{}", 410));
    EXPECT_EQ(send(nam, "GET", server.url("/none")).status, 410);
    server.clearRoutes();
    // The answer is 404 and not 410, so clearRoutes() also brings back the default fallback.
    EXPECT_EQ(send(nam, "GET", server.url("/files/exact")).status, 404);
    // HEAD gets the headers of the body without the body.
    server.route("HEAD", "/h", Reply::text("12345"));
    const Result head = send(nam, "HEAD", server.url("/h"));
    EXPECT_EQ(head.status, 200);
    // The length is that of the body a GET would carry, although none is sent.
    EXPECT_EQ(head.header("Content-Length"), "5");
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(StandIn, CloseWithoutAnswerAndSynchronousClients)
{
    // This kind of stall is set on the reply's field inside a handler; the default reply is
    // otherwise left as it is.
    server.route("GET", "/drop", [](const RecordedRequest &) {
        Reply r;
        r.stall = Reply::Stall::CloseWithoutAnswer;
        return r;
    });
    const Result r = send(nam, "GET", server.url("/drop"));
    EXPECT_NE(r.error, QNetworkReply::NoError);
    EXPECT_EQ(r.status, 0);
    // QNetworkAccessManager resends a request whose connection closed without
    // an answer, so the server saw it more than once.
    const int drops = server.requestCount();
    EXPECT_GE(drops, 2);

    // A blocking client on the main thread works because the server has its own thread.
    server.route("GET", "/sync", Reply::text("sync"));
    const QByteArray out = rawExchange(server.port(), "GET /sync HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(out.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(out.endsWith("\r\n\r\nsync"));                       // HTTP/1.0 without keep-alive is closed
    EXPECT_EQ(server.lastRequest().url, server.baseUrl() + "/sync"); // no Host: the server's own address
    // The /sync request made it drops + 1. One more never comes, so the wait has to run out and
    // return false.
    EXPECT_FALSE(server.waitForRequests(drops + 2, 100));

    // Stopping closes connections that still wait for an answer.
    server.route("GET", "/stall", Reply::stalled());
    QNetworkReply *pending = nam.get(QNetworkRequest(server.url("/stall")));
    // Makes sure that the server holds the request before it is stopped; otherwise stop() might
    // only prevent the connection and not close a waiting one.
    ASSERT_TRUE(server.waitForRequests(drops + 2, 2000));
    EXPECT_EQ(server.lastRequest().path, "/stall");
    // Set up before stop(), so the end of the reply is caught when the event loop runs in wait().
    QSignalSpy finished(pending, &QNetworkReply::finished);
    server.stop();
    EXPECT_TRUE(finished.wait(3000));
    EXPECT_NE(pending->error(), QNetworkReply::NoError);
    delete pending;
}
