#include <gtest/gtest.h>

#include "vex-cross-process-notification.h"
#include "vex-mac-api.h"
#include "vex-mac-wrappers.h"

#include <QCoreApplication>
#include <QMutex>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace {

// A session bus of the test's own, on a socket in the test's temporary folder.
class SessionBus : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_daemon = new QProcess();
        s_daemon->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!s_daemon->waitForStarted(10000) || !s_daemon->waitForReadyRead(10000))
            return;
        const QByteArray address = s_daemon->readLine().trimmed();
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    static void TearDownTestSuite()
    {
        s_daemon->kill();
        s_daemon->waitForFinished(5000);
        delete s_daemon;
    }
    static QProcess *s_daemon;
};
QProcess *SessionBus::s_daemon = nullptr;

// The states a callback received, from whichever thread it runs on.
class Seen
{
public:
    CrossProcessNotification::Callback callback()
    {
        return [this](uint64_t state) {
            QMutexLocker locker(&m_lock);
            m_states.append(state);
            m_onMainThread = m_onMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
    QList<uint64_t> states() const
    {
        QMutexLocker locker(&m_lock);
        return m_states;
    }
    qsizetype size() const { return states().size(); }
    bool isEmpty() const { return states().isEmpty(); }
    uint64_t first() const { return states().value(0); }
    bool onMainThread() const
    {
        QMutexLocker locker(&m_lock);
        return m_onMainThread;
    }

private:
    mutable QMutex m_lock;
    QList<uint64_t> m_states;
    bool m_onMainThread = false;
};

} // namespace

TEST_F(SessionBus, NotificationCarriesItsStateToRegisteredObservers)
{
    ASSERT_EQ(s_daemon->state(), QProcess::Running) << "dbus-daemon is needed";
    CrossProcessNotification sender("com.example.test.state");
    CrossProcessNotification observer("com.example.test.state");
    CrossProcessNotification otherName("com.example.test.other");
    EXPECT_FALSE(sender.setState(1)) << "nothing is sent before a start";
    ASSERT_TRUE(sender.start());
    ASSERT_TRUE(observer.start());
    ASSERT_TRUE(otherName.start());
    EXPECT_NE(sender.token(), observer.token());
    Seen seen;
    Seen seenOther;
    observer.registerObserveCallback(seen.callback());
    otherName.registerObserveCallback(seenOther.callback());
    ASSERT_TRUE(sender.setState(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 10000));
    EXPECT_EQ(seen.first(), 2u);
    EXPECT_FALSE(seen.onMainThread()) << "callbacks run on a background thread";
    // States posted one after another arrive in that order.
    for (uint64_t state : {3u, 4u, 5u})
        ASSERT_TRUE(sender.setState(state));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 4; }, 10000));
    EXPECT_EQ(seen.states(), (QList<uint64_t>{2, 3, 4, 5}));
    observer.stop();
    EXPECT_FALSE(observer.isStarted());
    ASSERT_TRUE(sender.setState(1));
    QTest::qWait(200);
    EXPECT_EQ(seen.size(), 4) << "a stopped observer hears nothing";
    EXPECT_TRUE(seenOther.isEmpty());
}

TEST_F(SessionBus, CurrentLensPostsOnlyValidIndexes)
{
    ASSERT_EQ(s_daemon->state(), QProcess::Running) << "dbus-daemon is needed";
    CrossProcessNotification observer(vex_libutil_api_mac::vex_lens_output_notification_name());
    ASSERT_TRUE(observer.start());
    Seen seen;
    observer.registerObserveCallback(seen.callback());
    vex_set_current_lens(-1);
    vex_set_current_lens(3);
    EXPECT_TRUE(CrossProcessNotification::defaultInstance()->isStarted());
    vex_set_current_lens(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 10000));
    EXPECT_EQ(seen.first(), 2u);
    EXPECT_TRUE(vex_request_lens_exit());
    EXPECT_TRUE(vex_request_lens_show_settings());
}
