// Batches that report once, hooks that keep requests off the network, monitors
// and the JSON result adapters.

#include "net-test-support.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

using namespace vex::http;
using vex::nettest::ClientTest;
using vex::nettest::Record;
using vex::nettest::waitUntil;
namespace test = vex::test;

namespace {

using NetBatches = ClientTest;

// The delays make the requests finish in another order than they were added: /c at once, /a after
// 400, /b after 700. The single result callbacks follow the finishing order, while the list handed
// to the batch callbacks keeps the added order a, b, c.
TEST_F(NetBatches, ReportsOnceWhenAllRequestsEndInAddedOrder)
{
    server.route("GET", "/a", test::Reply::text("a").delayed(400));
    server.route("GET", "/b", test::Reply::text("b").delayed(700));
    server.route("GET", "/c", test::Reply::text("c"));
    Record record;
    QList<int> percents;
    QStringList order;
    std::atomic<int> results{0};
    QThread *resultThread = nullptr;
    Requests batch;
    for (const char *path : {"/a", "/b", "/c"}) {
        // The path is captured by value because it is the loop variable; the literal it points to
        // outlives the callback. The record is captured by reference and has to stay alive until
        // the wait below has ended.
        batch.add(Request().url(server.url(path)).result([&record, path](const Reply &) {
            record.add(QString("result ") + path);
        }));
    }
    batch.workInMainThread()
        .progress([&](const Replies &replies) { percents << replies.percent(); })
        .after([&](const Replies &) { record.add("after"); })
        .results([&](const Replies &replies) {
            record.add("results");
            replies.replies([&](const Reply &reply) { order << QString::fromUtf8(reply.data()); });
            resultThread = QThread::currentThread();
            EXPECT_TRUE(replies.isOk());
            EXPECT_FALSE(replies.isAnyFailed());
            ++results;
        });
    requests(batch);
    ASSERT_TRUE(waitUntil([&] { return results == 1; }));
    // The wait above ends at the first report, so this extra time is what gives a second, unwanted
    // report the chance to raise the counter.
    vex::nettest::settle(200);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(order, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(percents, (QList<int>{33, 66, 100}));
    // The batch's after callback comes before its results callback, and both come after the last
    // single result, here /b.
    EXPECT_EQ(record.events(), (QStringList{"result /c", "result /a", "result /b", "after", "results"}));
    EXPECT_EQ(resultThread, QCoreApplication::instance()->thread());
}

// Two batches that must not report. The first loses its receiver while its request is under way,
// the second holds no request at all.
TEST_F(NetBatches, ReceiversCheckAndEmptyBatch)
{
    server.route("GET", "/x", test::Reply::withStatus(500, "err").delayed(200));
    std::atomic<int> okRuns{0}, afterRuns{0}, resultsRuns{0};
    auto *receiver = new QObject;
    Requests dead;
    // The receiver and the check are set on the batch, not on the request. The test shows that
    // both act on the single request too: its okResult is dropped along with the batch's results
    // callback, and the 500 counts as ok.
    dead.add(Request().url(server.url("/x")).okResult([&](const Reply &) { ++okRuns; }))
        .receiver(receiver)
        .checkResult([](const Reply &) { return true; })
        .after([&](const Replies &replies) {
            EXPECT_TRUE(replies.isOk()) << "the batch's check accepts the 500";
            ++afterRuns;
        })
        .results([&](const Replies &) { ++resultsRuns; });
    requests(dead);
    // The server holds the answer back for 200 ms, so the receiver is already gone when the reply
    // arrives. Deleting it before the batch was sent would test a different case.
    delete receiver;
    ASSERT_TRUE(waitUntil([&] { return afterRuns == 1; }));
    // The after callback still runs without a receiver, which makes it the signal to wait for. The
    // pause then gives a results callback that should not come the time to show up before the
    // zeros are checked.
    vex::nettest::settle(100);
    EXPECT_EQ(okRuns, 0);
    EXPECT_EQ(resultsRuns, 0);

    std::atomic<int> beforeRuns{0}, emptyResults{0};
    Requests empty;
    // An empty batch still runs its before callback once, but there is no reply to report, so the
    // results callback stays silent.
    empty.before([&](NetworkAccessManager *, const Requests &) { ++beforeRuns; }).results([&](const Replies &) {
        ++emptyResults;
    });
    requests(empty);
    ASSERT_TRUE(waitUntil([&] { return beforeRuns == 1; }));
    vex::nettest::settle(100);
    EXPECT_EQ(emptyResults, 0);
}

// One batch mixes two downloads that succeed with one that gets a 404. The batch reports once for
// all three, and the failed one must not hide the files of the others.
TEST_F(NetBatches, DownloadsOnANewThreadReportTogether)
{
    server.route("GET", "/one.png",
                 test::Reply::withStatus(200, QByteArray(40000, '1')).header("Content-Type", "image/png"));
    server.route("GET", "/two.zip", test::Reply::withStatus(200, QByteArray(70000, '2')));
    server.route("GET", "/gone", test::Reply::withStatus(404, "no"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::atomic<int> results{0};
    QStringList paths;
    bool anyFailed = false;
    Requests batch;
    // No request sets a file name, only a directory and a prefix, so the client makes up the rest
    // of the name. Three downloads can then share the directory without naming each other's files.
    for (const char *path : {"/one.png", "/two.zip", "/gone"})
        batch.add(Request().url(server.url(path)).forDownload(true).saveDir(dir.path()).saveFileNamePrefix("rs-"));
    batch.workInNewThread().results([&](const Replies &replies) {
        // The list follows the added order, so paths[0] belongs to /one.png, paths[1] to /two.zip
        // and paths[2] to /gone, whichever finishes first.
        for (const Reply &reply : replies.replies())
            paths << QFileInfo(reply.downloadFilePath()).fileName() + (reply.isOk() ? " ok" : " failed");
        anyFailed = replies.isAnyFailed();
        // Raised last, after paths and anyFailed are written on the batch's own thread. The test
        // thread reads both only once it has seen this atomic counter change.
        ++results;
    });
    requests(batch);
    ASSERT_TRUE(waitUntil([&] { return results == 1; }));
    ASSERT_EQ(paths.size(), 3);
    // The expected name is the prefix, 32 lower-case hex digits and the suffix found in the URL,
    // followed by the mark appended above, as in "rs-", the digits, ".png" and " ok".
    EXPECT_TRUE(QRegularExpression("^rs-[0-9a-f]{32}\\.png ok$").match(paths[0]).hasMatch()) << paths[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^rs-[0-9a-f]{32}\\.zip ok$").match(paths[1]).hasMatch()) << paths[1].toStdString();
    EXPECT_TRUE(paths[2].endsWith(" failed"));
    EXPECT_TRUE(anyFailed);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "only the two complete files remain";
}

// A hook answering with a fixed JSON object after an optional delay.
class JsonHook : public IReplyHook
{
public:
    JsonHook(const Request &request, int delay) : IReplyHook(request), m_delay(delay) {}
    // Counted in milliseconds. Zero answers without a wait; a larger value puts the answer off,
    // and the 800 used further down is longer than that request's time-out of 200.
    int triggerDelay() const override { return m_delay; }
    std::optional<QByteArray> data() const override { return m_data; }
    std::optional<QJsonObject> object() const override { return QJsonObject{{"faked", true}}; }
    // Left without a value, the hook answers with the JSON object, served as the compact text
    // {"faked":true}. Once a test assigns bytes, they become the body and the object is not used.
    // It is public so that a test can fill it after building the hook.
    std::optional<QByteArray> m_data;

private:
    int m_delay;
};

using NetHooks = ClientTest;

// Hooks are found by the id of the request. Of the four requests sent first, two are answered by
// their hook and two reach the server: "nothing", whose hook factory returns null, and "FAKE-ME",
// which differs in case from the registered name. Hence the request count of 2.
TEST_F(NetHooks, HookedRequestNeverReachesTheServer)
{
    server.route("GET", "/real", test::Reply::text("real"));
    hook("fake-me", [](const Request &request) { return std::make_shared<JsonHook>(request, 0); });
    hook("later", [](const Request &request) { return std::make_shared<JsonHook>(request, 300); });
    // The factory is found by name but returns a null pointer, which means that this request is
    // not hooked and goes to the network as usual.
    hook("nothing", [](const Request &) { return std::shared_ptr<IReplyHook>(); });
    Record record;
    std::atomic<int> done{0};
    // The id is copied into the callbacks because the parameter ends when send returns, long
    // before they run. The record and the counter are references to locals of the test, which
    // waits for the callbacks before it moves on.
    auto send = [&](const QString &id) {
        request(Request()
                    .url(server.url("/real"))
                    .id(id)
                    .before([&record, id](NetworkAccessManager *, const Request &) { record.add("before " + id); })
                    .result([&record, &done, id](const Reply &reply) {
                        record.add(id + " " + QString::number(reply.statusCode()) + " " +
                                   QString::fromUtf8(reply.data()));
                        ++done;
                    }));
    };
    send("fake-me");
    send("later");
    send("nothing");
    send("FAKE-ME");
    ASSERT_TRUE(waitUntil([&] { return done == 4; }));
    EXPECT_EQ(record.count("fake-me 200 {\"faked\":true}"), 1);
    EXPECT_EQ(record.count("later 200 {\"faked\":true}"), 1);
    EXPECT_EQ(record.count("nothing 200 real"), 1);
    EXPECT_EQ(record.count("FAKE-ME 200 real"), 1) << "names match with case";
    // A hooked request still passes through its before callback; the hook replaces the network
    // part only.
    EXPECT_EQ(record.count("before fake-me"), 1);
    EXPECT_EQ(server.requestCount(), 2);

    unhook("fake-me");
    // Reset before sending, so that the next wait counts the fifth request alone. With its hook
    // removed that request goes to the server, and the count rises from 2 to 3.
    done = 0;
    send("fake-me");
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));
    EXPECT_EQ(server.requestCount(), 3);
}

TEST_F(NetHooks, HookWithDataWinsAndDefaultHookAnswersOk)
{
    // An empty name is a valid one. It matches the request whose id is empty, and does not act as
    // a hook for every request, since "plain" gets its own answer.
    hook("", [](const Request &request) {
        auto h = std::make_shared<JsonHook>(request, 0);
        // Both data() and object() now have something to offer, and the expected body "raw" shows
        // that the bytes take precedence.
        h->m_data = "raw";
        return h;
    });
    // The base class without any override answers with status 200, an ok outcome and an empty
    // body, hence the record "plain:200:" with nothing after the last colon.
    hook("plain", [](const Request &request) { return std::make_shared<IReplyHook>(request); });
    Record record;
    std::atomic<int> done{0};
    for (const char *id : {"", "plain"}) {
        request(Request().url(QUrl("http://127.0.0.1:9/never")).id(id).okResult([&record, &done, id](const Reply &r) {
            record.add(QString("%1:%2:%3").arg(id).arg(r.statusCode()).arg(QString::fromUtf8(r.data())));
            ++done;
        }));
    }
    ASSERT_TRUE(waitUntil([&] { return done == 2; }));
    EXPECT_EQ(record.count(":200:raw"), 1);
    EXPECT_EQ(record.count("plain:200:"), 1);
}

// A monitor is tied to the request id like a hook, but only looks on. It has to see the final
// status before the request's own callbacks run.
TEST_F(NetHooks, MonitorSeesTimedOutRequestBeforeItsFailCallback)
{
    server.route("GET", "/stall", test::Reply::stalled());
    Record record;
    monitor("watched", [&record](const Request &, const Reply &reply) {
        // The status is recorded as its number; a request that ran into its time-out gives 3.
        record.add("monitor " + QString::number(static_cast<int>(reply.status())));
    });
    std::atomic<bool> done{false};
    request(Request()
                .url(server.url("/stall"))
                .id("watched")
                .timeout(300)
                .failResult([&record](const Reply &) { record.add("fail"); })
                .result([&done](const Reply &) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    // The list is read as soon as the result callback has set the flag, so this comparison also
    // relies on the fail callback having run before the result callback.
    EXPECT_EQ(record.events(), (QStringList{"monitor 3", "fail"}));
}

// Covers two properties of hooked requests. A time-out that passes while a hook is still waiting
// is logged but does not decide the outcome, and a hooked download writes its body to the file
// while the reply can still hand the same bytes out.
TEST_F(NetHooks, DelayedHookOutlivesTheTimeOutAndHookedDownloadKeepsItsFile)
{
    // The capture has to run before the request is sent, or the time-out line could be logged
    // before anyone collects it.
    vex::nettest::startLogCapture();
    hook("slow", [](const Request &request) { return std::make_shared<JsonHook>(request, 800); });
    hook("file", [](const Request &request) {
        auto h = std::make_shared<JsonHook>(request, 0);
        h->m_data = "hooked-bytes";
        return h;
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::atomic<int> done{0};
    // Guards the list and the monitored bytes, which are filled by callbacks away from the test
    // thread.
    QMutex lock;
    QList<Reply> replies;
    QByteArray monitored;
    monitor("file", [&](const Request &, const Reply &reply) {
        QMutexLocker guard(&lock);
        monitored = reply.data();
    });
    auto keep = [&](const Reply &reply) {
        QMutexLocker guard(&lock);
        // The copied reply keeps its outcome readable after the callback has returned, so the
        // checks can be made later on the test thread.
        replies << reply;
        ++done;
    };
    request(Request().url(QUrl("http://127.0.0.1:9/slow")).id("slow").timeout(200).result(keep));
    // Waiting here before sending the second request fixes the order of the list: index 0 is the
    // slow request, index 1 the download.
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));
    request(Request()
                .url(QUrl("http://127.0.0.1:9/f.bin"))
                .id("file")
                .forDownload(true)
                .saveDir(dir.path())
                .saveFileName("f.bin")
                .result(keep));
    ASSERT_TRUE(waitUntil([&] { return done == 2; }));
    // The time-out passes at 200 ms and the hook answers at 800 ms, yet the request ends as Ok.
    EXPECT_EQ(replies[0].status(), Status::Ok) << "the hook's answer is final";
    EXPECT_TRUE(vex::nettest::waitForLine("request timeout. url: http://127.0.0.1:9/slow"));
    EXPECT_TRUE(replies[1].isOk());
    QFile file(dir.filePath("f.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "hooked-bytes") << "the body is written once";
    // The monitor and the result callbacks read the same body as the file.
    EXPECT_EQ(replies[1].data(), "hooked-bytes");
    QMutexLocker guard(&lock);
    EXPECT_EQ(monitored, "hooked-bytes");
}

// A hook that leaves the outcome to the request path and answers late.
class PendingHook : public IReplyHook
{
public:
    using IReplyHook::IReplyHook;
    // Half a minute, with a request time-out of twice that, so an end that comes sooner can only
    // be caused by the abort.
    int triggerDelay() const override { return 30000; }
    // InProgress says that the hook has no outcome of its own. The abort can then set the status,
    // unlike in the test above, where the hook's Ok stands against a time-out.
    Status status() const override { return Status::InProgress; }
};

TEST_F(NetHooks, HookWithoutOwnStatusEndsAtOnceOnAbort)
{
    hook("pending", [](const Request &request) { return std::make_shared<PendingHook>(request); });
    std::atomic<bool> before{false}, done{false};
    QMutex lock;
    Status status = Status::InProgress;
    QString errors;
    // The request is kept in a variable because abort has to be called on the same request after
    // it was sent.
    const Request r = Request()
                          .url(QUrl("http://127.0.0.1:9/x"))
                          .id("pending")
                          .timeout(60000)
                          .before([&](NetworkAccessManager *, const Request &) { before = true; })
                          .result([&](const Reply &reply) {
                              QMutexLocker guard(&lock);
                              status = reply.status();
                              errors = reply.errors();
                              done = true;
                          });
    request(r);
    ASSERT_TRUE(waitUntil([&] { return before.load(); }));
    vex::nettest::settle(50);
    // The before callback has run, but neither the hook nor the time-out is due, so the request
    // must still be open. Without this check an early end could pass for the effect of the abort.
    EXPECT_FALSE(done);
    // An abort sent before the reply exists does not reach it: send until one does.
    ASSERT_TRUE(waitUntil([&] {
        // Repeating the call is harmless: once the request has ended, a further abort does not
        // change its outcome. The wait stops as soon as the result callback has set the flag.
        r.abort(false);
        return done.load();
    }));
    EXPECT_EQ(status, Status::Aborted);
    EXPECT_EQ(errors, "Manual termination");
}

using NetAdapters = ClientTest;

// A hook failing with a network error that has no text.
class SilentErrorHook : public IReplyHook
{
public:
    using IReplyHook::IReplyHook;
    // Unlike the pending hook, this one states a final outcome, so the request ends as failed with
    // the error code given below.
    Status status() const override { return Status::Failed; }
    QNetworkReply::NetworkError error() const override { return QNetworkReply::ContentNotFoundError; }
};

// The network part of the error text keeps its line when it is empty: the listed errors follow the first
// line feed whenever there is a network error.
TEST_F(NetHooks, AnEmptyNetworkErrorTextStillLeadsTheErrorList)
{
    hook("silent", [](const Request &request) { return std::make_shared<SilentErrorHook>(request); });
    std::atomic<bool> done{false};
    QMutex lock;
    QString errors;
    int error = 0;
    // The request is a download without a directory or file name, which adds one listed error to
    // the hook's network error. Both are needed to see how the two parts are joined.
    request(Request()
                .url(QUrl("http://127.0.0.1:9/gone.bin"))
                .id("silent")
                .forDownload(true)
                .result([&](const Reply &reply) {
                    QMutexLocker guard(&lock);
                    errors = reply.errors();
                    error = reply.error();
                    done = true;
                }));
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    QMutexLocker guard(&lock);
    EXPECT_EQ(error, int(QNetworkReply::ContentNotFoundError));
    // The parts are the empty network text, the line feed, and then the listed error. Code that
    // splits the text at the first line feed thus finds the listed errors in the second part in
    // this case too.
    EXPECT_EQ(errors, "\nfile save path not specified");
}

// Six requests run side by side and write to one record, so the checks count entries and do not
// look at their order. They separate three cases: JSON of the expected kind, JSON of another kind,
// and a body that does not parse.
TEST_F(NetAdapters, ParsedValuesAndParseFailures)
{
    server.route("GET", "/obj", test::Reply::json(R"({"a":1})"));
    server.route("GET", "/arr", test::Reply::json("[1,2]"));
    server.route("GET", "/empty", test::Reply::text(""));
    server.route("GET", "/html", test::Reply::withStatus(500, "<html></html>").header("Content-Type", "text/html"));
    Record record;
    std::atomic<int> done{0};
    // The general result callback runs whether or not the body parsed, so counting to six proves
    // that all requests have ended, including those whose ok callback is expected to stay silent.
    auto finish = [&](const Reply &) { ++done; };

    request(Request()
                .url(server.url("/obj"))
                .objectOkResult([&](const Reply &, const QJsonObject &o) {
                    record.add("obj a=" + QString::number(o.value("a").toInt()));
                })
                .result(finish));
    // The body is an object but the adapter asks for an array. This is no parse failure: the ok
    // callback runs with an empty array, giving "arr size=0", and failResult is not called.
    request(Request()
                .url(server.url("/obj"))
                .arrayOkResult(
                    [&](const Reply &, const QJsonArray &a) { record.add("arr size=" + QString::number(a.size())); })
                .failResult([&](const Reply &) { record.add("arr fail"); })
                .result(finish));
    // The mirror case: the body [1,2] parses, and the object adapter hands over an empty object.
    request(Request()
                .url(server.url("/arr"))
                .objectOkResult([&](const Reply &, const QJsonObject &o) {
                    record.add("obj of array empty=" + QString::number(o.isEmpty()));
                })
                .result(finish));
    // An empty body does not parse, although the HTTP request succeeded. The fail adapter gets a
    // null document, the reply still counts as ok, and the parse failure is recorded among the
    // errors, hence null=1 ok=1 errors=1.
    request(Request()
                .url(server.url("/empty"))
                .jsonOkResult([&](const Reply &, const QJsonDocument &) { record.add("empty value"); })
                .jsonFailResult([&](const Reply &r, const QJsonDocument &d) {
                    record.add(
                        QString("empty fail null=%1 ok=%2 errors=%3").arg(d.isNull()).arg(r.isOk()).arg(r.hasErrors()));
                })
                .result(finish));
    // With a second callback for the parse error, that callback takes the failure over: no error
    // is recorded on the reply and failResult stays silent. Compare the single-callback form
    // above, which records one.
    request(Request()
                .url(server.url("/empty"))
                .jsonOkResult([&](const Reply &, const QJsonDocument &) { record.add("two value"); },
                              [&](const Reply &r, const QJsonParseError &) {
                                  record.add("two parse error, errors=" + QString::number(r.hasErrors()));
                              })
                .failResult([&](const Reply &) { record.add("two fail"); })
                .result(finish));
    // The request fails by its status of 500, and its body is HTML. The fail adapter still runs
    // and passes an empty object, so a callback must not expect the fields of an error reply to be
    // there.
    request(Request()
                .url(server.url("/html"))
                .objectFailResult([&](const Reply &, const QJsonObject &o) {
                    record.add("html empty=" + QString::number(o.isEmpty()));
                })
                .result(finish));
    ASSERT_TRUE(waitUntil([&] { return done == 6; }));
    EXPECT_EQ(record.count("obj a=1"), 1);
    EXPECT_EQ(record.count("arr size=0"), 1);
    EXPECT_EQ(record.count("arr fail"), 0);
    EXPECT_EQ(record.count("obj of array empty=1"), 1);
    EXPECT_EQ(record.count("empty value"), 0);
    EXPECT_EQ(record.count("empty fail null=1 ok=1 errors=1"), 1);
    EXPECT_EQ(record.count("two parse error, errors=0"), 1);
    EXPECT_EQ(record.count("two fail"), 0);
    EXPECT_EQ(record.count("html empty=1"), 1);
}

// Only an array or an object at the top parses; any other JSON value is a parse failure that the
// one-callback ok adapter records and hands to the failResult callback.
TEST_F(NetAdapters, TopLevelScalarBodiesDoNotParse)
{
    const QList<QByteArray> bodies{"42", R"("text")", "true", "false", "null"};
    // Each body gets a route by its index, so the first is found at /scalar/0 and the last at
    // /scalar/4.
    for (qsizetype i = 0; i < bodies.size(); ++i)
        server.route("GET", "/scalar/" + QByteArray::number(i), test::Reply::json(bodies.at(i)));
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies.at(i).toStdString());
        // The record and the counter belong to one round and are captured by reference, so the
        // wait for the result callback has to come before the round ends.
        Record record;
        std::atomic<int> done{0};
        // Kept in a variable because the errors are read from the request itself once it has
        // ended, not only from the reply.
        const Request r = Request()
                              .url(server.url("/scalar/" + QString::number(i)))
                              .jsonOkResult([&](const Reply &, const QJsonDocument &) { record.add("value"); })
                              .failResult([&](const Reply &reply) {
                                  record.add(QString("fail ok=%1 errors=%2").arg(reply.isOk()).arg(reply.hasErrors()));
                              })
                              .result([&](const Reply &) { ++done; });
        request(r);
        ASSERT_TRUE(waitUntil([&] { return done == 1; }));
        // The fail callback runs although the reply says ok=1: the HTTP outcome stays a success,
        // and only the recorded error tells that the body was not usable.
        EXPECT_EQ(record.events(), QStringList{"fail ok=1 errors=1"});
        EXPECT_FALSE(r.errors().isEmpty());
    }
}

// Every setter of a callback replaces the one held before; an adapter never chains to it.
TEST_F(NetAdapters, AdaptersReplaceTheStoredCallback)
{
    server.route("GET", "/obj", test::Reply::json(R"({"a":1})"));
    struct Case
    {
        // Each case builds a request with two setters in a given order and names the events
        // expected. The record is passed in because every case writes to a fresh one.
        const char *name;
        std::function<Request(Record &)> build;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"okResult after jsonOkResult",
         [](Record &rec) {
             return Request()
                 .jsonOkResult([&rec](const Reply &, const QJsonDocument &) { rec.add("json"); })
                 .okResult([&rec](const Reply &) { rec.add("plain"); });
         },
         {"plain"}},
        {"jsonOkResult after okResult",
         [](Record &rec) {
             // The order of the case before, reversed. Together they show that the last setter
             // wins, whichever of the two kinds it is.
             return Request()
                 .okResult([&rec](const Reply &) { rec.add("plain"); })
                 .jsonOkResult([&rec](const Reply &, const QJsonDocument &) { rec.add("json"); });
         },
         {"json"}},
        {"objectOkResult after jsonOkResult",
         [](Record &rec) {
             return Request()
                 .jsonOkResult([&rec](const Reply &, const QJsonDocument &) { rec.add("json"); })
                 .objectOkResult([&rec](const Reply &, const QJsonObject &o) {
                     rec.add("object a=" + QString::number(o["a"].toInt()));
                 });
         },
         {"object a=1"}},
        {"empty okResult after an adapter clears it",
         [](Record &rec) {
             // Storing an empty function removes the adapter without putting anything in its
             // place, so the request ends with no event recorded.
             return Request()
                 .jsonOkResult([&rec](const Reply &, const QJsonDocument &) { rec.add("json"); })
                 .okResult(ReplyFn());
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Record record;
        std::atomic<int> done{0};
        // The result callback is held apart from the ok callback, so setting it here does not
        // replace what the case has built. It is the only signal that the case without events has
        // ended.
        request(c.build(record).url(server.url("/obj")).result([&](const Reply &) { ++done; }));
        ASSERT_TRUE(waitUntil([&] { return done == 1; }));
        EXPECT_EQ(record.events(), c.expected);
    }
}

} // namespace
