// Start and stop of the client: aborts at shut-down, the wait rules, the hard
// limit for requests that may not be aborted, and the ids seen.

#include "net-test-support.h"
#include "../src/qt-shared.h"

#include <vex-async.h>

#include <QElapsedTimer>
#include <QProcess>

#include <atomic>
#include <cstdio>

using namespace vex::http;
using vex::nettest::ClientTest;
using vex::nettest::waitUntil;
namespace test = vex::test;

namespace {

// Holds what the callbacks of one request reported. They may run on a worker thread, so the
// counters are atomic and status and errors are written under the lock. It must outlive its
// request, because the callbacks keep a reference to it.
struct Ended
{
    std::atomic<int> fails{0};
    std::atomic<int> results{0};
    QMutex lock;
    Status status = Status::InProgress;
    QString errors;
};

Request tracked(const QUrl &url, Ended &out)
{
    // The 60 s timeout lies far beyond the waits set in these tests, so a stalled request ends
    // through the stop and shows Aborted instead of a timeout.
    return Request()
        .url(url)
        .timeout(60000)
        .failResult([&out](const Reply &) { ++out.fails; })
        .result([&out](const Reply &reply) {
            QMutexLocker lock(&out.lock);
            out.status = reply.status();
            out.errors = reply.errors();
            ++out.results;
        });
}

class NetLifetime : public ClientTest
{
protected:
    void SetUp() override
    {
        vex::nettest::startLogCapture();
        ClientTest::SetUp();
        server.route("GET", "/stall", test::Reply::stalled());
        server.route("GET", "/slow", test::Reply::text("slow").delayed(600));
    }
    void TearDown() override
    {
        // Both limits are set through free functions and do not belong to one client, so a test
        // that changed them must not pass its values on to the next.
        setCleanupWaitTimeout(0);
        setCleanupHardLimit(kDefaultCleanupHardLimitMs);
        ClientTest::TearDown();
    }
};

TEST_F(NetLifetime, StopAbortsRequestsInFlightWithDestroyHttpClient)
{
    Ended a, b, c;
    request(tracked(server.url("/stall"), a));
    request(tracked(server.url("/stall"), b).workInNewThread());
    request(tracked(server.url("/stall"), c).workInMainThread());
    // All three must have reached the server first, or the stop would not meet them in flight.
    ASSERT_TRUE(server.waitForRequests(3));
    Initializer::cleanup();
    EXPECT_FALSE(Client::isRunning());
    EXPECT_EQ(Client::s_client, nullptr);
    for (Ended *e : {&a, &b, &c}) {
        // Nothing waits here, so cleanup() has to deliver the results before it returns. An abort
        // runs failResult and result once each, whichever thread did the work.
        EXPECT_EQ(e->results, 1);
        EXPECT_EQ(e->fails, 1);
        EXPECT_EQ(e->status, Status::Aborted);
        EXPECT_TRUE(e->errors.contains("destroy http client")) << e->errors.toStdString();
    }
}

TEST_F(NetLifetime, StopWithNothingInFlightReturns)
{
    Initializer::cleanup();
    EXPECT_EQ(Client::s_clientStatus.load(), 0);
    // A second start after a stop makes a new client.
    Initializer::startup();
    EXPECT_TRUE(Client::isRunning());
}

TEST_F(NetLifetime, PositiveWaitLetsQuickRequestsFinish)
{
    setCleanupWaitTimeout(3000);
    // Longer than the forced-abort limit, shorter than the wait: the wait lets it end.
    setCleanupHardLimit(500);
    // 1200 ms is past the 500 ms limit but within the 3000 ms wait, so /slower ends with Ok, as
    // /slow does at 600 ms. /stall never answers and is aborted.
    server.route("GET", "/slower", test::Reply::text("slower").delayed(1200));
    Ended quick, slower, stuck;
    request(tracked(server.url("/slow"), quick));
    request(tracked(server.url("/slower"), slower));
    request(tracked(server.url("/stall"), stuck));
    ASSERT_TRUE(server.waitForRequests(3));
    Initializer::cleanup();
    EXPECT_EQ(quick.status, Status::Ok);
    EXPECT_EQ(slower.status, Status::Ok) << slower.errors.toStdString();
    EXPECT_EQ(stuck.status, Status::Aborted);
    EXPECT_TRUE(stuck.errors.contains("destroy http client"));
}

TEST_F(NetLifetime, RequestThatForbidsAbortIsWaitedForOnlyUpToTheLimit)
{
    // The stop first asks for an abort, which the request refuses. After about 1500 ms it is
    // aborted all the same, still with a single result.
    setCleanupHardLimit(1500);
    Ended guarded;
    request(tracked(server.url("/stall"), guarded).allowAbort(false));
    ASSERT_TRUE(server.waitForRequests(1));
    Initializer::cleanup();
    EXPECT_FALSE(Client::isRunning());
    EXPECT_EQ(guarded.results, 1);
    EXPECT_EQ(guarded.status, Status::Aborted);
    EXPECT_TRUE(vex::nettest::waitForLine("request abort not allowed. url: "));
    EXPECT_TRUE(vex::nettest::waitForLine("aborting the remaining requests"));
}

TEST_F(NetLifetime, ByDefaultAStopEndsBeforeTheExitWatchdogWhateverForbidsAnAbort)
{
    // Two that may not be aborted on two threads, against a service that never answers.
    Ended first, second;
    request(tracked(server.url("/stall"), first).allowAbort(false));
    request(tracked(server.url("/stall"), second).allowAbort(false).workInNewThread());
    ASSERT_TRUE(server.waitForRequests(2));
    // The hard limit keeps its default here, since that default is what must stay below the
    // watchdog's time. The clock starts once both requests are in flight, so it measures the stop
    // alone.
    QElapsedTimer clock;
    clock.start();
    Initializer::cleanup();
    // The program's exit watchdog ends a quit after 10 s.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(Client::isRunning());
    for (Ended *e : {&first, &second}) {
        EXPECT_EQ(e->results, 1);
        EXPECT_EQ(e->status, Status::Aborted);
    }
    EXPECT_TRUE(vex::nettest::waitForLine("aborting the remaining requests"));
}

TEST_F(NetLifetime, NegativeWaitWaitsForRequestsToEndOnTheirOwn)
{
    // A negative wait sets no deadline, so the request has to end by itself; /slow does so after
    // 600 ms.
    setCleanupWaitTimeout(-1);
    Ended slow;
    request(tracked(server.url("/slow"), slow));
    ASSERT_TRUE(server.waitForRequests(1));
    Initializer::cleanup();
    EXPECT_EQ(slow.status, Status::Ok);
}

TEST_F(NetLifetime, RequestIdsAreListedOnceInOrder)
{
    server.route("GET", "/t", test::Reply::text("t"));
    std::atomic<int> done{0};
    // Four results come back but two ids are listed: the second "zeta" adds nothing, the empty id
    // is left out, and the list is sorted, not in order of sending.
    for (const char *id : {"zeta", "alpha", "zeta", ""})
        request(Request().url(server.url("/t")).id(id).result([&](const Reply &) { ++done; }));
    ASSERT_TRUE(waitUntil([&] { return done == 4; }));
    EXPECT_EQ(requestIds(), (QStringList{"alpha", "zeta"}));
    Initializer::cleanup();
    EXPECT_TRUE(requestIds().isEmpty());
}

TEST_F(NetLifetime, StartAndStopRideOnTheApplicationHooks)
{
    Initializer::cleanup();
    vex_qapp_construct();
    EXPECT_TRUE(Client::isRunning());
    Ended a;
    request(tracked(server.url("/stall"), a));
    ASSERT_TRUE(server.waitForRequests(1));
    vex_qapp_deconstruct();
    EXPECT_FALSE(Client::isRunning());
    EXPECT_EQ(a.status, Status::Aborted);
}

TEST(NetWorkers, ExclusiveWorkerRunsCallsOnItsThread)
{
    auto *worker = new ExclusiveWorker;
    EXPECT_TRUE(worker->isRunning());
    EXPECT_FALSE(worker->isShared());
    QThread *ran = nullptr;
    // syncCall returns after the call has run, so a plain pointer will do. asyncCall may return
    // earlier, hence the atomic flag and the wait.
    worker->syncCall([&] { ran = QThread::currentThread(); });
    EXPECT_EQ(ran, worker);
    std::atomic<bool> queued{false};
    worker->asyncCall([&] { queued = true; });
    EXPECT_TRUE(waitUntil([&] { return queued.load(); }));
    // The thread must have ended before the delete, as destroying a running QThread is fatal.
    worker->quitAndWait();
    EXPECT_TRUE(worker->isFinished());
    EXPECT_EQ(worker->callProxy(), nullptr);
    delete worker;

    SharedWorker shared;
    EXPECT_TRUE(shared.isShared());
    EXPECT_FALSE(Worker::useForHttpClient(&shared));
    Worker::setUseForHttpClient(&shared, true);
    EXPECT_TRUE(Worker::useForHttpClient(&shared));
    shared.quitAndWait();
}

// Says when it goes, for the helper below.
class Announced : public QObject
{
public:
    ~Announced() override { std::fputs("deleted\n", stdout); }
};

// Run by the next test in a program of its own: the last reference to a main-thread object goes
// with a call still queued when the application ends.
TEST(NetSharedObjects, DISABLED_LastReferenceInACallQueuedAtTheEnd)
{
    std::shared_ptr<Announced> object = makeOwnThreadShared(new Announced);
    // The move leaves the queued call with the sole reference. No event loop runs in this test, so
    // the call is still pending when the application ends.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [kept = std::move(object)] {}, Qt::QueuedConnection);
}

TEST(NetSharedObjects, AnObjectWhoseLastReferenceGoesAtTheApplicationsEndIsDeletedWithoutAHang)
{
    QProcess helper;
    // The helper is this same test program. Both arguments are needed: the filter picks the test,
    // and its DISABLED_ prefix would otherwise keep it from running.
    helper.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=NetSharedObjects.DISABLED_LastReferenceInACallQueuedAtTheEnd"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(helper.waitForStarted(30000));
    const bool ended = helper.waitForFinished(120000);
    if (!ended) {
        helper.kill();
        helper.waitForFinished(30000);
    }
    const QByteArray output = helper.readAllStandardOutput();
    ASSERT_TRUE(ended) << "the program hung at its end";
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0) << output.toStdString() << helper.readAllStandardError().toStdString();
    // A normal exit would not prove that the destructor ran; its printed line does.
    EXPECT_TRUE(output.contains("deleted\n")) << output.toStdString();
}

} // namespace
