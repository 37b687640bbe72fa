#include "vex-async.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

class Sender : public QObject
{
    Q_OBJECT
signals:
    void fired(int value, const QString &text);
};

class Receiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
    int last = 0;
    void onValue(int value)
    {
        ++calls;
        last = value;
    }
    Q_INVOKABLE void invokable() { ++calls; }
};

// A worker thread with an event loop and one object living on it.
struct WorkerFixture
{
    QThread thread;
    QObject *object = new QObject;
    WorkerFixture()
    {
        object->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, object, &QObject::deleteLater);
        thread.start();
    }
    ~WorkerFixture()
    {
        thread.quit();
        thread.wait();
    }
};

void processEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QStringList runChild(const QString &mode)
{
    QProcess child;
    child.start(QStringLiteral(VEX_UTILCORE_CHILD), {mode});
    EXPECT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0);
    return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(AsyncInvoke, QueuedOnOwnThreadRunsOnLaterTurnSyncRunsAtOnce)
{
    QObject receiver;
    int queued = 0;
    vex_async_invoke(&receiver, [&] { ++queued; });
    EXPECT_EQ(queued, 0);
    processEvents();
    EXPECT_EQ(queued, 1);

    int direct = 0;
    vex_sync_invoke(&receiver, [&] { ++direct; });
    EXPECT_EQ(direct, 1);

    Receiver named;
    vex_async_invoke(&named, "invokable");
    EXPECT_EQ(named.calls, 0);
    processEvents();
    EXPECT_EQ(named.calls, 1);
}

TEST(AsyncInvoke, CallsRunOnReceiverThreadInOrder)
{
    WorkerFixture worker;
    std::atomic<QThread *> ranOn{nullptr};
    QList<int> order;
    QMutex mutex;
    for (int i = 0; i < 20; ++i) {
        vex_async_call(vex::QObjectPtr<QObject>(worker.object), [&, i] {
            ranOn = QThread::currentThread();
            QMutexLocker lock(&mutex);
            order.append(i);
        });
    }
    QThread *syncThread = nullptr;
    vex_sync_call(worker.object, [&] { syncThread = QThread::currentThread(); });
    EXPECT_EQ(syncThread, &worker.thread);
    EXPECT_EQ(ranOn.load(), &worker.thread);
    QMutexLocker lock(&mutex);
    ASSERT_EQ(order.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(AsyncInvoke, DeadReceiverOrGuardDropsTheCallable)
{
    int calls = 0;
    {
        auto *receiver = new QObject;
        vex_async_call(vex::QObjectPtr<QObject>(receiver), [&] { ++calls; });
        delete receiver;
        processEvents();
    }
    {
        // Same address, new object: the queued pair no longer names it.
        alignas(QObject) unsigned char storage[sizeof(QObject)];
        auto *first = new (storage) QObject;
        const vex::QObjectPtr<QObject> stale(first);
        first->~QObject();
        auto *second = new (storage) QObject;
        vex_async_call(stale, [&] { ++calls; });
        vex_sync_call(stale, [&] { ++calls; });
        processEvents();
        second->~QObject();
    }
    {
        QObject receiver;
        auto *other = new QObject;
        vex_async_call(vex::QObjectPtr<QObject>(&receiver), vex::QObjectPtr<QObject>(other), [&] { ++calls; });
        delete other; // dies after queueing, before running
        auto *member = new QObject;
        vex_async_call(vex::QObjectPtr<QObject>(&receiver), QSet<const QObject *>{member}, [&] { ++calls; });
        delete member;
        processEvents();
    }
    EXPECT_EQ(calls, 0);

    QObject receiver;
    QObject other;
    vex_async_call(vex::QObjectPtr<QObject>(&receiver), vex::QObjectPtr<QObject>(&other), [&] { ++calls; });
    vex_async_call(vex::QObjectPtr<QObject>(&receiver), QSet<const QObject *>{&other}, [&] { ++calls; });
    vex_async_call(&receiver, [&] { ++calls; });
    processEvents();
    EXPECT_EQ(calls, 3);
}

TEST(AsyncInvoke, ValidityFunctionGuardsFormFour)
{
    QObject receiver;
    QObject other;
    int calls = 0;
    int asked = 0;
    bool accept = false;
    const vex_object_valid_fn_t valid = [&](const QObject *object) {
        ++asked;
        EXPECT_EQ(object, &other);
        return accept;
    };
    vex_async_call(vex::QObjectPtr<QObject>(&receiver), vex::QObjectPtr<QObject>(&other), valid, [&] { ++calls; });
    vex_sync_call(vex::QObjectPtr<QObject>(&receiver), vex::QObjectPtr<QObject>(&other), valid, [&] { ++calls; });
    processEvents();
    EXPECT_EQ(asked, 2) << "a rejected call is not queued, so it is asked only once";
    EXPECT_EQ(calls, 0);

    accept = true;
    vex_async_call(vex::QObjectPtr<QObject>(&receiver), vex::QObjectPtr<QObject>(&other), valid, [&] { ++calls; });
    // Rejected between queueing and running.
    vex_async_call(vex::QObjectPtr<QObject>(&receiver), vex::QObjectPtr<QObject>(&other), valid, [&] { ++calls; });
    accept = false;
    processEvents();
    EXPECT_EQ(calls, 0);
    accept = true;
    vex_sync_call(vex::QObjectPtr<QObject>(&receiver), vex::QObjectPtr<QObject>(&other), valid, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(AsyncInvoke, ObjectSetsAndPointerValues)
{
    auto *dying = new QObject;
    QObject alive;
    const vex::QObjectPtr<QObject> a(&alive);
    const vex::QObjectPtr<QObject> d(dying);
    EXPECT_TRUE(vex_objects_is_valid(QSet<vex::QObjectPtr<QObject>>{}));
    EXPECT_TRUE(vex_objects_is_valid(QSet<vex::QObjectPtr<QObject>>{a, d}));
    EXPECT_TRUE(vex_objects_is_valid(QSet<const QObject *>{&alive, dying}));
    EXPECT_FALSE(vex_objects_is_valid(QSet<vex::QObjectPtr<QObject>>{a}, [](const QObject *) { return false; }));
    delete dying;
    EXPECT_FALSE(vex_objects_is_valid(QSet<vex::QObjectPtr<QObject>>{a, d}));
    EXPECT_FALSE(vex_objects_is_valid(QSet<const QObject *>{&alive, dying}));
    EXPECT_FALSE(vex_objects_is_valid(QSet<const QObject *>{nullptr}));

    EXPECT_EQ(vex::QObjectPtr<QObject>(&alive), a);
    EXPECT_EQ(qHash(a), qHash(vex_get_qobject_id(&alive)));
    EXPECT_EQ(vex::QObjectPtr<QObject>(nullptr).id(), 0u);
    EXPECT_FALSE(vex::QObjectPtr<QObject>().isValid());
    Receiver receiver;
    const vex::QObjectPtr<QObject> widened = vex::QObjectPtr<Receiver>(&receiver);
    EXPECT_TRUE(widened.isValid());
}

TEST(AsyncInvoke, GuardedConnectionStopsWhenAGuardDies)
{
    Sender sender;
    auto *receiver = new Receiver;
    auto *guard = new QObject;
    const auto connection = vex_connect(&sender, &Sender::fired, receiver, &Receiver::onValue,
                                        {vex::QObjectPtr<QObject>(guard)}, Qt::DirectConnection);
    ASSERT_TRUE(connection);
    int lambdaCalls = 0;
    QString lastText;
    vex_connect(
        &sender, &Sender::fired, receiver,
        [&](int, const QString &text) {
            ++lambdaCalls;
            lastText = text;
        },
        {}, Qt::DirectConnection);

    emit sender.fired(7, QStringLiteral("a"));
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->last, 7);
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(lastText, QStringLiteral("a"));

    delete guard;
    emit sender.fired(8, QStringLiteral("b"));
    EXPECT_EQ(receiver->calls, 1) << "the connection still exists, the slot must not run";
    EXPECT_EQ(lambdaCalls, 2);

    alignas(Receiver) unsigned char storage[sizeof(Receiver)];
    auto *dead = new (storage) Receiver;
    dead->~Receiver();
    EXPECT_FALSE(vex_connect(&sender, &Sender::fired, dead, &Receiver::onValue));
    delete receiver;
    emit sender.fired(9, QStringLiteral("c"));
    EXPECT_EQ(lambdaCalls, 2);
}

TEST(AsyncInvoke, ShortConnectFormCallsSenderMember)
{
    struct Self : Sender
    {
        int seen = 0;
        void onFired(int value) { seen = value; }
    };
    Self self;
    ASSERT_TRUE(vex_connect(&self, &Sender::fired, &Self::onFired));
    emit self.fired(5, QString());
    EXPECT_EQ(self.seen, 5);
}

TEST(AsyncInvoke, NewThreadPerCallFromMainAndFromWorker)
{
    std::atomic<QThread *> fromMain{nullptr};
    vex_async_invoke(vex_function_t([&] { fromMain = QThread::currentThread(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromMain.load() != nullptr; }, 10000));
    EXPECT_NE(fromMain.load(), QCoreApplication::instance()->thread());

    WorkerFixture worker;
    std::atomic<QThread *> fromWorker{nullptr};
    vex_async_call(worker.object,
                   [&] { vex_async_invoke(vex_function_t([&] { fromWorker = QThread::currentThread(); })); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromWorker.load() != nullptr; }, 10000));
    EXPECT_NE(fromWorker.load(), &worker.thread);
    EXPECT_NE(fromWorker.load(), QCoreApplication::instance()->thread());
}

TEST(AsyncInvoke, DeconstructWaitsForRemainingThreads)
{
    std::atomic<bool> done{false};
    vex_async_invoke(vex_function_t([&] {
        QThread::msleep(300);
        done = true;
    }));
    vex_qapp_deconstruct();
    EXPECT_TRUE(done.load());
}

TEST(AsyncInvoke, HungThreadDoesNotHoldTheExit)
{
    const QStringList expected = {
        QStringLiteral("warn libbaseutils: async invoke thread still running after 300 ms at exit, left behind"),
        QStringLiteral("exited"),
    };
    EXPECT_EQ(runChild(QStringLiteral("hung-async")), expected);
}

TEST(AsyncInvoke, AThreadThatEndedUnseenGoesWithTheApplication)
{
    // No vex_qapp_deconstruct and no event loop after the thread ended: the application's end joins it.
    const QStringList expected = {
        QStringLiteral("application ends"),
        QStringLiteral("function released"),
        QStringLiteral("exited"),
    };
    EXPECT_EQ(runChild(QStringLiteral("ended-async")), expected);
}

TEST(AppHooks, ListsRunInOrderAndReverseAroundTheApplication)
{
    const QStringList expected = {
        QStringLiteral("main-before=0"), QStringLiteral("ran-without-app=0"), QStringLiteral("construct A"),
        QStringLiteral("construct B"),   QStringLiteral("construct C"),       QStringLiteral("main-during=1"),
        QStringLiteral("deconstruct C"), QStringLiteral("deconstruct B"),     QStringLiteral("deconstruct A"),
        QStringLiteral("main-after=0"),
    };
    EXPECT_EQ(runChild(QStringLiteral("app-hooks")), expected);
}

TEST(AppHooks, MainThreadTests)
{
    EXPECT_TRUE(vex_current_is_main_thread());
    EXPECT_TRUE(vex_is_main_thread(QThread::currentThread()));
    EXPECT_FALSE(vex_is_main_thread(nullptr));
    WorkerFixture worker;
    bool onWorker = true;
    vex_sync_call(worker.object, [&] { onWorker = vex_current_is_main_thread(); });
    EXPECT_FALSE(onWorker);
}

TEST(AppHooks, ExitingFlagAndGlobalMutex)
{
    EXPECT_FALSE(vex_get_app_exiting());
    vex_set_app_exiting(true);
    EXPECT_TRUE(vex_get_app_exiting());
    vex_set_app_exiting(false);
    EXPECT_FALSE(vex_get_app_exiting());

    QRecursiveMutex &mutex = vex_global_mutex();
    EXPECT_EQ(&mutex, &vex_global_mutex());
    QMutexLocker outer(&mutex);
    QMutexLocker inner(&mutex); // recursive: no deadlock
    std::atomic<bool> taken{true};
    std::unique_ptr<QThread> other(QThread::create([&] { taken = vex_global_mutex().tryLock(); }));
    other->start();
    ASSERT_TRUE(other->wait(10000));
    EXPECT_FALSE(taken.load());
}

#include "async_test.moc"
