// Requests against the loopback stand-in server: bodies as received, signing,
// outcomes, time-out, abort, receivers and the thread that answers.

#include "net-test-support.h"

#include <QTest>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

using namespace vex::http;
using vex::nettest::ClientTest;
using vex::nettest::Record;
using vex::nettest::waitUntil;
using vex::test::RecordedRequest;
namespace test = vex::test;

namespace {

// What one finished request reported.
struct Outcome
{
    // Set last in the result callback, with the lock still held, so a test that has seen it finds
    // the other members filled in.
    std::atomic<bool> done{false};
    std::atomic<int> okRuns{0};
    std::atomic<int> failRuns{0};
    std::atomic<int> resultRuns{0};
    std::atomic<int> afterRuns{0};
    QMutex lock;
    // The thread that ran the result callback. It may be deleted while the outcome still lives, so
    // the pointer serves for comparing and for validity checks.
    QThread *thread = nullptr;
    Status status = Status::InProgress;
    int statusCode = 0;
    QString errors;
    QByteArray data;
    // Holding this copy keeps the worker of the request in use; a test that waits for workers to
    // go away has to reset it first.
    std::optional<Reply> reply;
};

// Sets the callbacks that fill the outcome.
const Request &track(const Request &request, Outcome &out)
{
    // Returns the reference it was given. For a temporary request that is valid until the end of
    // the full expression, so callers either pass it straight to request() or copy it into a
    // variable. The outcome has to outlive the request, since the callbacks refer to it.
    request.okResult([&out](const Reply &) { ++out.okRuns; })
        .failResult([&out](const Reply &) { ++out.failRuns; })
        .after([&out](const Reply &) { ++out.afterRuns; })
        .result([&out](const Reply &reply) {
            QMutexLocker lock(&out.lock);
            out.thread = QThread::currentThread();
            out.status = reply.status();
            out.statusCode = reply.statusCode();
            out.errors = reply.errors();
            out.data = reply.data();
            out.reply = reply;
            ++out.resultRuns;
            out.done = true;
        });
    return request;
}

using NetExecution = ClientTest;

TEST_F(NetExecution, GetAndPostBodiesArriveAsSent)
{
    server.route("GET", "/get", test::Reply::json(R"({"v":1})"));
    server.route("POST", "/post", test::Reply::text("posted"));
    server.route("PUT", "/put", test::Reply::text("put"));
    server.route("PATCH", "/patch", test::Reply::text("patched"));

    Outcome get, post, json, put, patch;
    request(track(Request().url(server.url("/get")).urlParam("q", "a b").rawHeader(QByteArray("X-A"), "1"), get));
    request(track(Request().method(Method::Post).url(server.url("/post")).body(QByteArray("raw-bytes")), post));
    request(track(Request().method(Method::Post).url(server.url("/post")).jsonContentType().body(QJsonObject{{"k", 2}}),
                  json));
    request(track(Request().method(Method::Put).url(server.url("/put")).body(QByteArray("p")), put));
    request(track(Request().method(QByteArray("PATCH")).url(server.url("/patch")).body(QByteArray("c")), patch));
    // The five requests run in parallel and may reach the server in any order, so the checks below
    // look them up by content and not by position.
    ASSERT_TRUE(waitUntil([&] { return get.done && post.done && json.done && put.done && patch.done; }));

    EXPECT_EQ(get.status, Status::Ok);
    EXPECT_EQ(get.statusCode, 200);
    EXPECT_EQ(get.data, R"({"v":1})");
    EXPECT_EQ(get.okRuns, 1);
    EXPECT_EQ(get.failRuns, 0);
    EXPECT_EQ(patch.data, "patched");

    QMap<QByteArray, RecordedRequest> byBody;
    for (const auto &r : server.requests())
        byBody.insert(r.method + " " + r.body, r);
    const auto getRequest = server.requests().first();
    bool sawGet = false;
    for (const auto &r : server.requests()) {
        if (r.method == "GET") {
            sawGet = true;
            EXPECT_EQ(r.queryValue("q"), "a b");
            EXPECT_EQ(r.header("X-A"), "1");
        }
    }
    EXPECT_TRUE(sawGet);
    EXPECT_TRUE(byBody.contains("POST raw-bytes"));
    EXPECT_TRUE(byBody.contains("PUT p"));
    EXPECT_TRUE(byBody.contains("PATCH c"));
    // A JSON object is sent in its indented form, four blanks for each level and a line feed at
    // the end, so the lookup has to match exactly that text.
    const auto jsonRequest = byBody.value("POST {\n    \"k\": 2\n}\n");
    EXPECT_EQ(jsonRequest.header("Content-Type"), "application/json;charset=UTF-8");
}

// The same form call leads to two encodings. With the URL-encoded content type set, the fields
// become one line of text; without a content type, the fields and files go out as multipart.
TEST_F(NetExecution, FormAndMultipartBodiesAsTheServerReceivesThem)
{
    server.route("POST", "/form", test::Reply::text("ok"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("shot.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first byte is outside ASCII, so finding it unchanged in the received body shows that the
    // file is sent as raw bytes and not converted as text.
    file.write("\x89PNG-bytes");
    file.close();

    Outcome urlEncoded, multipart;
    // The last argument of form says whether the value is a file path; here it is plain text. The
    // blank and the ampersand must be escaped, as a%20b%26c, or the server would read a second
    // field.
    request(track(Request()
                      .method(Method::Post)
                      .url(server.url("/form"))
                      .contentType("application/x-www-form-urlencoded")
                      .form("name", "a b&c", false),
                  urlEncoded));
    // The first request has to end before the second is sent, because the checks read the last
    // request that the server received.
    ASSERT_TRUE(waitUntil([&] { return urlEncoded.done.load(); }));
    EXPECT_EQ(server.lastRequest().body, "name=a%20b%26c");

    request(track(Request()
                      .method(Method::Post)
                      .url(server.url("/form"))
                      .form("image", file.fileName(), true)
                      .form("title", "hello", false)
                      .form("missing", dir.filePath("gone.png"), true),
                  multipart));
    ASSERT_TRUE(waitUntil([&] { return multipart.done.load(); }));
    const RecordedRequest received = server.lastRequest();
    EXPECT_TRUE(received.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(received.body.contains("Content-Disposition: form-data; name=\"image\"; filename=\"shot.png\""));
    EXPECT_TRUE(received.body.contains("Content-Type: application/octet-stream"));
    EXPECT_TRUE(received.body.contains("\x89PNG-bytes"));
    EXPECT_TRUE(received.body.contains("Content-Disposition: form-data; name=\"title\"\r\n\r\nhello"));
    // A file that cannot be found is left out of the body. The request is still sent and ends as
    // ok, and only its error text names the path that was skipped.
    EXPECT_FALSE(received.body.contains("gone.png"));
    EXPECT_EQ(multipart.status, Status::Ok);
    EXPECT_TRUE(multipart.errors.contains("form file not found, file path: " + dir.filePath("gone.png")));
}

TEST_F(NetExecution, SignedUrlIsAcceptedByTheGateway)
{
    const QString key = "gateway-key";
    // Any request below /gw/ that lacks a valid signature made with this key is answered with 401.
    server.requireSignature(key, 401, "/gw/");
    server.route("GET", "/gw/info", test::Reply::json("{}"));
    Outcome good, bad;
    // The URL already has a query, and a further parameter is added after the key was set. The
    // server still finds the signature valid.
    request(track(Request().hmacUrl(server.url("/gw/info?lang=en"), key.toLatin1()).urlParam("b", "2"), good));
    request(track(Request().hmacUrl(server.url("/gw/info"), "wrong-key"), bad));
    ASSERT_TRUE(waitUntil([&] { return good.done && bad.done; }));
    EXPECT_EQ(good.statusCode, 200);
    EXPECT_EQ(good.status, Status::Ok);
    EXPECT_TRUE(good.reply->url().query().contains("md=")) << "the reply's URL carries the signature";
    EXPECT_EQ(bad.statusCode, 401);
    EXPECT_EQ(bad.status, Status::Failed);
    int valid = 0;
    for (const auto &r : server.requests())
        valid += r.signature == RecordedRequest::Signature::Valid;
    EXPECT_EQ(valid, 1);
}

// The same 404 gives two outcomes. Without a check it fails with the matching network error; with
// a check that accepts 404 the request is ok and its ok callback runs.
TEST_F(NetExecution, OutcomesOfStatusCodesAndResultChecks)
{
    server.route("GET", "/missing", test::Reply::withStatus(404, "nope"));
    Outcome plain, accepted;
    request(track(Request().url(server.url("/missing")), plain));
    request(
        track(Request().url(server.url("/missing")).checkResult([](const Reply &r) { return r.statusCode() == 404; }),
              accepted));
    ASSERT_TRUE(waitUntil([&] { return plain.done && accepted.done; }));
    EXPECT_EQ(plain.status, Status::Failed);
    EXPECT_EQ(plain.statusCode, 404);
    EXPECT_EQ(plain.reply->error(), QNetworkReply::ContentNotFoundError);
    EXPECT_EQ(plain.failRuns, 1);
    EXPECT_EQ(plain.okRuns, 0);
    EXPECT_EQ(accepted.status, Status::Ok);
    EXPECT_EQ(accepted.okRuns, 1);
}

TEST_F(NetExecution, ReplyAskedAfterCompletionAnswersFromTheStoredOutcome)
{
    server.route("GET", "/keep", test::Reply::json(R"({"a":1})").header("X-Extra", "yes"));
    Outcome out;
    request(track(Request().url(server.url("/keep")).rawHeader(QByteArray("X-Sent"), "1"), out));
    ASSERT_TRUE(waitUntil([&] { return out.done.load(); }));
    // Let the completion release the network reply and its manager go.
    vex::nettest::settle(200);
    // From here on the answers cannot come from the network reply, which is gone. Status code,
    // headers, body and URL have to be those stored at completion.
    const Reply reply = *out.reply;
    EXPECT_FALSE(reply->m_networkReply) << "completion let the network reply go";
    EXPECT_TRUE(reply.isOk());
    EXPECT_EQ(reply.statusCode(), 200);
    EXPECT_EQ(reply.error(), QNetworkReply::NoError);
    EXPECT_EQ(reply.contentType(), "application/json");
    // Header names are matched without regard to case, since the server sent X-Extra.
    EXPECT_TRUE(reply.hasRawHeader("x-extra"));
    EXPECT_EQ(reply.rawHeader("X-Extra"), "yes");
    EXPECT_EQ(reply.object().value("a").toInt(), 1);
    // Reading the body does not use it up; a second call returns the same bytes.
    EXPECT_EQ(reply.data(), reply.data());
    EXPECT_EQ(reply.url(), server.url("/keep"));
    // This request was no download, so the count of downloaded bytes stays at -1, while the
    // percent of a finished request reads 100.
    EXPECT_EQ(reply.downloadedBytes(), -1);
    EXPECT_EQ(reply.percent(), 100);
    EXPECT_FALSE(reply.requestRawHeaders().isEmpty());
}

TEST_F(NetExecution, TimeOutEndsTheRequestWithItsText)
{
    server.route("GET", "/stall", test::Reply::stalled());
    Outcome out;
    request(track(Request().url(server.url("/stall")).timeout(300), out));
    ASSERT_TRUE(waitUntil([&] { return out.done.load(); }));
    EXPECT_EQ(out.status, Status::Timeout);
    // The text of the network error comes first, and the client adds its own line after a line
    // feed. The test therefore checks only the end of the text.
    EXPECT_TRUE(out.errors.endsWith("\nrequest timed out, timeout: 300ms")) << out.errors.toStdString();
    EXPECT_EQ(out.failRuns, 1);
    EXPECT_EQ(out.resultRuns, 1);
}

// The argument of abort says whether the request's own allowAbort setting is respected: true
// leaves a request alone that forbids it, false ends it regardless.
TEST_F(NetExecution, AbortOfOneRequestAndTheAllowAbortCheck)
{
    server.route("GET", "/stall", test::Reply::stalled());
    server.route("GET", "/slow", test::Reply::text("late").delayed(1500));
    Outcome aborted, other, guarded;
    const Request first = track(Request().url(server.url("/stall")).timeout(30000), aborted);
    const Request second = track(Request().url(server.url("/slow")), other);
    const Request third = track(Request().url(server.url("/stall")).timeout(30000).allowAbort(false), guarded);
    request(first);
    request(second);
    request(third);
    // All three must have reached the server first, because an abort sent before the reply exists
    // has no effect.
    ASSERT_TRUE(server.waitForRequests(3));
    first.abort(false);
    third.abort(true);
    ASSERT_TRUE(waitUntil([&] { return aborted.done.load(); }));
    EXPECT_EQ(aborted.status, Status::Aborted);
    EXPECT_TRUE(aborted.errors.contains("Manual termination"));
    // The slow request answers after 1500 ms. Waiting for it also gives an abort of the guarded
    // request ample time to show, which makes the check below meaningful.
    ASSERT_TRUE(waitUntil([&] { return other.done.load(); }));
    EXPECT_EQ(other.status, Status::Ok) << "the abort of one request leaves the others";
    EXPECT_FALSE(guarded.done) << "a request that forbids abort keeps running under the check";
    // Passing false ignores the allowAbort setting, so the guarded request ends now and not after
    // its time-out of 30 seconds.
    abortAll(false);
    ASSERT_TRUE(waitUntil([&] { return guarded.done.load(); }));
    EXPECT_EQ(guarded.status, Status::Aborted);
    // An abort after completion changes nothing.
    first.abort(false);
    vex::nettest::settle(100);
    // The callbacks of a request run once; a late abort must not bring on a second result.
    EXPECT_EQ(aborted.resultRuns, 1);
}

// A request is tied to a receiver in three ways here: one that is deleted, one whose check
// refuses, and one that stays alive. Only the last gets its result callbacks, while after runs for
// all of them.
TEST_F(NetExecution, DeadReceiverDropsResultCallbacksButNotAfter)
{
    server.route("GET", "/slow", test::Reply::text("x").delayed(300));
    Outcome dead, rejected, alive;
    auto *receiver = new QObject;
    QObject keeper;
    request(track(Request().url(server.url("/slow")).receiver(receiver), dead));
    request(
        track(Request().url(server.url("/slow")).receiver(&keeper, [](const QObject *) { return false; }), rejected));
    request(track(Request().url(server.url("/slow")).receiver(&keeper), alive));
    // The server waits 300 ms before it answers, so the receiver disappears while its request is
    // running.
    delete receiver;
    // The two dropped requests cannot set their done flag, so the after counter is the only sign
    // that they have ended.
    ASSERT_TRUE(waitUntil([&] { return alive.done && dead.afterRuns == 1 && rejected.afterRuns == 1; }));
    vex::nettest::settle(100);
    EXPECT_EQ(dead.okRuns + dead.failRuns + dead.resultRuns, 0);
    EXPECT_EQ(rejected.okRuns + rejected.resultRuns, 0);
    EXPECT_EQ(alive.okRuns, 1);

    // Passing a null receiver is not the same as setting none: the request counts as having a dead
    // receiver, and its result callback is dropped.
    Outcome nullReceiver;
    request(track(Request().url(server.url("/slow")).receiver(nullptr), nullReceiver));
    ASSERT_TRUE(waitUntil([&] { return nullReceiver.afterRuns == 1; }));
    vex::nettest::settle(50);
    EXPECT_EQ(nullReceiver.resultRuns, 0);
}

TEST_F(NetExecution, CallbacksRunOnTheThreadOfTheManager)
{
    server.route("GET", "/t", test::Reply::text("t"));
    Outcome onWorker, onMain, onNamed, onNew;
    QThread named;
    // The named thread must be running with its event loop before a request is given to it, since
    // the callbacks are delivered there.
    named.start();
    request(track(Request().url(server.url("/t")), onWorker));
    request(track(Request().url(server.url("/t")).workInMainThread(), onMain));
    request(track(Request().url(server.url("/t")).worker(&named), onNamed));
    request(track(Request().url(server.url("/t")).workInNewThread(), onNew));
    ASSERT_TRUE(waitUntil([&] { return onWorker.done && onMain.done && onNamed.done && onNew.done; }));
    EXPECT_EQ(onMain.thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(onNamed.thread, &named);
    // Without any choice of thread the callbacks run on a shared worker, neither on the main
    // thread nor on the client's own thread.
    EXPECT_NE(onWorker.thread, QCoreApplication::instance()->thread());
    EXPECT_NE(onWorker.thread, Client::s_client);
    EXPECT_TRUE(qobject_cast<SharedWorker *>(onWorker.thread));
    EXPECT_TRUE(qobject_cast<ExclusiveWorker *>(onNew.thread));
    // The test owns this thread, not the client. It has to be stopped and joined before it goes
    // out of scope, because destroying a running QThread ends the program.
    named.quit();
    named.wait();
}

TEST_F(NetExecution, WorkersGoAwayWhenTheirRequestsEnd)
{
    server.route("GET", "/t", test::Reply::text("t").delayed(100));
    Outcome first, second, shared;
    request(track(Request().url(server.url("/t")).workInNewThread(), first));
    request(track(Request().url(server.url("/t")).workInNewThread(), second));
    request(track(Request().url(server.url("/t")), shared));
    ASSERT_TRUE(waitUntil([&] { return first.done && second.done && shared.done; }));
    // The comparison is made while both outcomes still hold their replies, so neither worker has
    // been deleted and its address cannot have been used again for the other.
    EXPECT_NE(first.thread, second.thread) << "exclusive workers are never shared";
    // Once the replies are let go, the client quits and deletes its workers.
    first.reply.reset();
    second.reply.reset();
    shared.reply.reset();
    EXPECT_TRUE(waitUntil([&] {
        return !vex_object_is_valid(first.thread) && !vex_object_is_valid(second.thread) &&
               !vex_object_is_valid(shared.thread);
    }));
}

TEST_F(NetExecution, NamedThreadThatEndsAbortsItsRequests)
{
    server.route("GET", "/stall", test::Reply::stalled());
    Outcome out;
    QThread named;
    named.start();
    request(track(Request().url(server.url("/stall")).worker(&named).timeout(30000), out));
    // The request has to be under way on the named thread before that thread quits; otherwise the
    // test would not cover a running request.
    ASSERT_TRUE(server.waitForRequests(1));
    named.quit();
    named.wait();
    // The result callback still arrives although its thread has ended. The time-out of 30 seconds
    // is far off, so the end of the thread is what finishes the request.
    ASSERT_TRUE(waitUntil([&] { return out.done.load(); }));
    EXPECT_EQ(out.status, Status::Aborted);
    EXPECT_TRUE(out.errors.contains("worker thread quit, request aborted."));
}

TEST_F(NetExecution, RequestsWhileTheClientIsStoppedAreDropped)
{
    server.route("GET", "/t", test::Reply::text("t"));
    // Stops the client for the length of this test. A request sent now is dropped: it does not
    // reach the server, and no callback reports it.
    Initializer::cleanup();
    Outcome out;
    request(track(Request().url(server.url("/t")), out));
    vex::nettest::settle(200);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(out.done);
    // Started again so that the client is running for whatever follows this test.
    Initializer::startup();
}

// The factory supplies headers for new requests. A header set by the caller replaces the default
// of the same name, so X-Ver arrives as "2" and not "1", and a request built with the exclusion
// carries none of them.
TEST_F(NetExecution, DefaultHeadersFactoryAndExclusion)
{
    server.route("GET", "/h", test::Reply::text("h"));
    setDefaultRequestHeadersFactory([] { return QMap<QString, QVariant>{{"X-App", "studio"}, {"X-Ver", "1"}}; });
    // The very next request carries them: the start-up batch goes out right after the set-up.
    EXPECT_TRUE(Request()->m_request.hasRawHeader("X-App"));
    Outcome withDefaults, overridden, excluded;
    request(track(Request().url(server.url("/h")).rawHeader(QByteArray("X-Ver"), "2").id("d"), withDefaults));
    ASSERT_TRUE(waitUntil([&] { return withDefaults.done.load(); }));
    EXPECT_EQ(server.lastRequest().header("X-App"), "studio");
    EXPECT_EQ(server.lastRequest().header("X-Ver"), "2");
    request(track(Request(Exclude::DefaultHeaders).url(server.url("/h")), excluded));
    ASSERT_TRUE(waitUntil([&] { return excluded.done.load(); }));
    EXPECT_FALSE(server.lastRequest().hasHeader("X-App"));
}

TEST_F(NetExecution, DefaultHeadersGoOnlyWhereTheFilterAllows)
{
    test::StandInServer other;
    ASSERT_TRUE(other.start());
    server.route("GET", "/h", test::Reply::text("h"));
    other.route("GET", "/h", test::Reply::text("h"));
    // Copied into the filter, which the client keeps and calls later. Comparing the port as well
    // is what tells the two local servers apart.
    const QUrl allowed = server.url("/");
    setDefaultRequestHeadersFactory(
        [] {
            return QMap<QString, QVariant>{{"X-App", "studio"}, {"X-Ver", "1"}};
        },
        [allowed](const QUrl &url) {
            return url.scheme() == allowed.scheme() && url.host() == allowed.host() && url.port() == allowed.port();
        });
    EXPECT_TRUE(Request()->m_defaultHeadersFilter != nullptr);

    struct Case
    {
        const char *name;
        test::StandInServer *target;
        QByteArray ownVersion; // set by the caller; empty: none
        QByteArray app;        // expected "X-App"; null: absent
        QByteArray version;    // expected "X-Ver"; null: absent
    };
    // An omitted value leaves a null byte array, which stands for an absent header. In the last
    // case the defaults are held back from the other host, but the X-Ver set by the caller still
    // goes out as "2".
    const Case cases[] = {
        {"own host", &server, {}, "studio", "1"},
        {"other host", &other, {}, {}, {}},
        {"other host, caller's own value", &other, "2", {}, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The other server is the target of two cases, so its list is cleared to let the count of
        // 1 hold for each.
        c.target->clearRequests();
        Outcome out;
        Request r = Request().url(c.target->url("/h"));
        if (!c.ownVersion.isEmpty())
            r.rawHeader(QByteArray("X-Ver"), c.ownVersion);
        request(track(r, out));
        ASSERT_TRUE(waitUntil([&] { return out.done.load(); }));
        ASSERT_EQ(c.target->requestCount(), 1);
        const RecordedRequest got = c.target->lastRequest();
        EXPECT_EQ(got.header("X-App"), c.app);
        // A null and an empty byte array compare as equal, so the value check alone would accept
        // an empty header where none should be sent.
        EXPECT_EQ(got.hasHeader("X-App"), !c.app.isNull());
        EXPECT_EQ(got.header("X-Ver"), c.version);
        EXPECT_EQ(got.hasHeader("X-Ver"), !c.version.isNull());
    }
    // The factory is a global setting; an empty one removes it so that later requests are sent
    // without these headers.
    setDefaultRequestHeadersFactory({});
}

// With two references for each request and a share of 20, ten requests fill one worker. The
// eleventh needs a second one, hence the expected two threads.
TEST_F(NetExecution, SharedWorkerCarriesAtMostItsShareOfRequests)
{
    server.route("GET", "/stall", test::Reply::stalled());
    // Each started request holds two references against the share count of 20.
    std::vector<std::unique_ptr<Outcome>> outs;
    QMutex lock;
    QSet<QThread *> threads;
    std::atomic<int> started{0};
    for (int i = 0; i < 11; ++i) {
        // The callbacks keep a reference to the outcome. Each one is allocated on its own, so its
        // address stays the same when the vector grows.
        outs.push_back(std::make_unique<Outcome>());
        const Request r = track(Request().url(server.url("/stall")).timeout(30000), *outs.back());
        r.before([&](NetworkAccessManager *, const Request &) {
            QMutexLocker guard(&lock);
            threads.insert(QThread::currentThread());
            ++started;
        });
        request(r);
        // One at a time, so no pending hand-off counts; the reply, and with it the request's
        // second reference, is made on the worker just after its "before" callback.
        ASSERT_TRUE(waitUntil([&] { return started == i + 1; }));
        QTest::qWait(50);
    }
    EXPECT_EQ(threads.size(), 2);
    // The server does not answer any of these requests, so they are ended here. The wait that
    // follows lets their callbacks finish before the outcomes they write to are destroyed.
    abortAll(false);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &o : outs)
            if (!o->done)
                return false;
        return true;
    }));
}

} // namespace
