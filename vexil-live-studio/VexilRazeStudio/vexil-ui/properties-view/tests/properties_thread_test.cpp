// The properties worker: each requester gets the set of its own request, in
// request order and built off the main thread; sets nobody claims are freed;
// the product view accepts only the answer to its latest request; after the
// worker stops, requests get no answer.
#include "VEXGetPropertiesThread.h"
#include "VEXPropertiesView.h"

#include <rir/rir-core.h>
#include <rir/rir-source-info.h>
#include <rir/rir-video.h>

#include <QSignalSpy>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Atomic because sets are built on the worker thread while the tests read the counts from the main
// thread. The counts run on across the tests of the process, so a test notes a value first and
// then checks the difference.
std::atomic<int> g_built{0};
std::atomic<int> g_freed{0};
std::mutex g_threadsLock;
// Guarded by g_threadsLock, as the worker appends while a test may read. The pointers are only
// compared, never followed.
std::vector<QThread *> g_buildThreads;

// Each built set carries its build number and counts its destruction.
rir_properties_t *buildSet(const char *label)
{
    g_built++;
    {
        std::lock_guard<std::mutex> lock(g_threadsLock);
        g_buildThreads.push_back(QThread::currentThread());
    }
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_text(props, "label", label, RIR_TEXT_DEFAULT);
    // The number is the counter after the increment above, so the first set carries 1. This relies
    // on sets being built one at a time. The callback runs when the set is destroyed, which is how
    // the tests see that a set was freed.
    rir_properties_set_param(props, new int(g_built.load()), [](void *param) {
        delete static_cast<int *>(param);
        g_freed++;
    });
    return props;
}

// Works only on sets made by buildSet, whose param is an int.
int buildNumber(rir_properties_t *props)
{
    return *static_cast<int *>(rir_properties_get_param(props));
}

void registerTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Both ids share the same callbacks: one serves the direct requests, the other is the capture
    // id that the product view test needs.
    for (const char *id : {"vex_worker_fixture", "av_capture_input"}) {
        rir_source_info info{};
        info.id = id;
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.get_name = [](void *) { return "Worker fixture"; };
        info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        info.destroy = [](void *data) { delete static_cast<int *>(data); };
        info.get_properties = [](void *) { return buildSet("instance"); };
        rir_register_source(&info);
    }
}

class PropertiesThread : public ::testing::Test
{
protected:
    // The core has to be up before types are registered. A failed ASSERT returns at once, so
    // registerTypes is not reached without a core.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        registerTypes();
    }
    static void TearDownTestSuite()
    {
        // The worker ends before the core it builds with.
        VEXGetPropertiesThread::Instance()->WaitForFinished();
        rir_shutdown();
    }
};

// One requester: it hears all answers the worker sends out while it lives, and takes over only the
// set that carries its own id. The claimed sets live as long as the receiver, which destroys them
// at its end.
struct Receiver : QObject
{
    explicit Receiver(quint64 own) : id(own)
    {
        // Queued, so the lambda runs in the receiver's own thread and the members need no lock. In
        // return, nothing arrives until the test runs its event loop, which qWaitFor does.
        connect(
            VEXGetPropertiesThread::Instance(), &VEXGetPropertiesThread::OnProperties, this,
            [this](const PropertiesParam_t &result) {
                // Counted ahead of the filter, so that answers meant for others show up too.
                seen++;
                if (result.id != id || !result.properties)
                    return;
                // A null from claim() is not stored, so the destructor destroys only sets that
                // this receiver took over.
                if (rir_properties_t *mine = result.claim())
                    claimed.push_back(mine);
            },
            Qt::QueuedConnection);
    }
    ~Receiver() override
    {
        for (rir_properties_t *props : claimed)
            rir_properties_destroy(props);
    }
    quint64 id;
    int seen = 0;
    std::vector<rir_properties_t *> claimed;
};

TEST_F(PropertiesThread, EachRequesterGetsItsOwnSetsInRequestOrderFromTheWorker)
{
    VEXGetPropertiesThread *worker = VEXGetPropertiesThread::Instance();
    const quint64 a = VEXGetPropertiesThread::NewRequestId();
    const quint64 b = VEXGetPropertiesThread::NewRequestId();
    ASSERT_NE(a, b);
    Receiver first(a), second(b);
    RIRSourceAutoRelease source = rir_source_create("vex_worker_fixture", "fixture", nullptr, nullptr);
    const int before = g_built;
    for (int i = 0; i < 3; ++i)
        worker->GetPropertiesBySource(RIRSource(source.Get()), a);
    worker->GetPropertiesBySourceId("vex_worker_fixture", b);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.claimed.size() == 3 && second.claimed.size() == 1; }, 10000));
    // The three requests for a come first and the one for b last. With before at 5, the first
    // receiver must hold sets 6, 7 and 8, and the second set 9.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buildNumber(first.claimed[i]), before + 1 + i) << "answered out of order";
    EXPECT_EQ(buildNumber(second.claimed[0]), before + 4);
    // Every result reached both receivers; each kept only its own.
    EXPECT_EQ(first.seen, 4);
    EXPECT_EQ(second.seen, 4);
    std::lock_guard<std::mutex> lock(g_threadsLock);
    // The list also holds the builds of tests that ran earlier in this process, so they are
    // checked as well.
    for (QThread *thread : g_buildThreads)
        EXPECT_NE(thread, qApp->thread()) << "a set was built on the main thread";
}

TEST_F(PropertiesThread, NullIdsAndPrivateRequestsAnswerNothing)
{
    VEXGetPropertiesThread *worker = VEXGetPropertiesThread::Instance();
    QSignalSpy answers(worker, &VEXGetPropertiesThread::OnProperties);
    QSignalSpy privateAnswers(worker, &VEXGetPropertiesThread::OnPrivateProperties);
    RIRSourceAutoRelease source = rir_source_create("vex_worker_fixture", "fixture", nullptr, nullptr);
    const int before = g_built;
    worker->GetPropertiesBySourceId(nullptr, 7);
    worker->GetprivatePropertiesBySource(RIRSource(source.Get()), 8);
    // A later ordinary request marks the point by which the two were served.
    const quint64 marker = VEXGetPropertiesThread::NewRequestId();
    Receiver last(marker);
    worker->GetPropertiesBySourceId("vex_worker_fixture", marker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return last.claimed.size() == 1; }, 10000));
    // The one new set is the marker's. A build for the null id or for the private request would
    // make it before + 2.
    EXPECT_EQ(g_built, before + 1);
    EXPECT_EQ(privateAnswers.count(), 0);
    // An answer to the null id would carry 7 and one to the private request 8, so comparing with
    // the marker catches both.
    for (const QList<QVariant> &answer : answers)
        EXPECT_EQ(answer.at(0).value<PropertiesParam_t>().id, marker);
}

TEST_F(PropertiesThread, SetsThatNobodyClaimsAreFreed)
{
    VEXGetPropertiesThread *worker = VEXGetPropertiesThread::Instance();
    const int freedBefore = g_freed;
    const quint64 orphan = VEXGetPropertiesThread::NewRequestId();
    const quint64 marker = VEXGetPropertiesThread::NewRequestId();
    {
        // The requester of orphan is gone; only the marker's receiver listens.
        Receiver last(marker);
        worker->GetPropertiesBySourceId("vex_worker_fixture", orphan);
        worker->GetPropertiesBySourceId("vex_worker_fixture", marker);
        ASSERT_TRUE(QTest::qWaitFor([&] { return last.claimed.size() == 1; }, 10000));
        // One more freed at this point is the orphan, because the marker's set is still held by
        // its receiver.
        ASSERT_TRUE(QTest::qWaitFor([&] { return g_freed == freedBefore + 1; }, 10000))
            << "the unclaimed set was not freed";
    }
    // The receiver went out of scope and destroyed its claimed set, which makes the second.
    EXPECT_EQ(g_freed, freedBefore + 2);
}

TEST_F(PropertiesThread, ProductViewOfACaptureSourceTakesOnlyItsLatestAnswer)
{
    RIRSourceAutoRelease source = rir_source_create("av_capture_input", "camera", nullptr, nullptr);
    // Both views work on the same source and the same settings, so the request id is what tells
    // their answers apart.
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    auto reload = [](void *obj) { return rir_source_properties(static_cast<rir_source_t *>(obj)); };
    VEXPropertiesView first(RIRData(settings.Get()), source.Get(), reload, nullptr, nullptr, 0, -1, false, false, true,
                            true, true);
    VEXPropertiesView second(RIRData(settings.Get()), source.Get(), reload, nullptr, nullptr, 0, -1, false, false, true,
                             true, true);
    // Capture sources are not built in the constructor; the view's first queued reload asks the worker.
    EXPECT_EQ(first.propertySet(), nullptr);
    // The first answers must be in before the count is taken, or the build numbers expected below
    // would be off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.propertySet() && second.propertySet(); }, 10000));
    const int builtBefore = g_built;
    // The two requests of the first view follow each other with no turn of the event loop between
    // them, so the first is outdated before a queued answer to it can be handled.
    first.ReloadProperties();
    const quint64 stale = first.pendingRequestId();
    first.ReloadProperties();
    second.ReloadProperties();
    const quint64 latest = first.pendingRequestId();
    EXPECT_TRUE(first.isLoading());
    // The wait shows the shared loading overlay with the device-list tip.
    auto *overlay = first.findChild<QWidget *>(QStringLiteral("loadingBG"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->findChild<QLabel *>(QStringLiteral("loadingTipsLabel")), nullptr);
    EXPECT_NE(stale, latest);
    EXPECT_NE(latest, second.pendingRequestId()) << "two views share a request id";
    // A pending id of 0 means that the view waits for no answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.pendingRequestId() && !second.pendingRequestId(); }, 10000));
    EXPECT_FALSE(first.isLoading());
    // Sets are built in request order: the stale one first, then the latest, then the second view's.
    EXPECT_EQ(buildNumber(first.propertySet()), builtBefore + 2);
    EXPECT_EQ(buildNumber(second.propertySet()), builtBefore + 3);
    // The form shows the answered set.
    ASSERT_NE(first.contentWidget(), nullptr);
    EXPECT_NE(first.findBinding("label"), nullptr);
}

// This stops the one worker that all the tests share, so it has to stay last: googletest runs the
// tests of a suite in the order they are defined, and a test below this one would get no answers.
TEST_F(PropertiesThread, AfterTheWorkerStopsRequestsGetNoAnswer)
{
    VEXGetPropertiesThread *worker = VEXGetPropertiesThread::Instance();
    worker->WaitForFinished();
    EXPECT_TRUE(worker->isFinished());
    QSignalSpy answers(worker, &VEXGetPropertiesThread::OnProperties);
    const int before = g_built;
    worker->GetPropertiesBySourceId("vex_worker_fixture", VEXGetPropertiesThread::NewRequestId());
    // Handles whatever is still queued, so that a late answer would be counted before the checks.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(g_built, before);
}

} // namespace
