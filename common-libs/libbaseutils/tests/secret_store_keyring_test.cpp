// The secret store with a Secret Service on its own session bus: a keyring daemon
// that the test starts and unlocks with a test password.

#include "support/secret_store_checks.h"

#include "vex-path.h"
#include "vex-secret-store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString secretFile()
{
    return vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/VexilRazeStudio/user/secrets");
}

// A session bus and a keyring daemon of the test's own, ended when the tests are done
// (and with the test program, should it end early).
class KeyringDaemon : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (QProcess *process : {&m_bus, &m_keyring})
            process->setChildProcessModifier([] {
                // A group of its own: the keyring daemon signals its group when it ends.
                ::setpgid(0, 0);
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            });
        m_bus.setProgram(QStringLiteral("dbus-daemon"));
        m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1"), QStringLiteral("--nosyslog")});
        m_bus.start();
        ASSERT_TRUE(m_bus.waitForStarted(10000)) << "dbus-daemon did not start";
        QByteArray address;
        QElapsedTimer timer;
        timer.start();
        while (!address.contains('\n') && timer.elapsed() < 10000) {
            m_bus.waitForReadyRead(200);
            address += m_bus.readAllStandardOutput();
        }
        address = address.trimmed();
        ASSERT_FALSE(address.isEmpty()) << "dbus-daemon printed no address";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);

        m_keyring.setProgram(QStringLiteral("gnome-keyring-daemon"));
        m_keyring.setArguments(
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start();
        ASSERT_TRUE(m_keyring.waitForStarted(10000)) << "gnome-keyring-daemon did not start";
        // The daemon reads the password until the end of its input; without an event loop
        // the bytes go out only when waited for.
        m_keyring.write("keyring-test-password");
        m_keyring.waitForBytesWritten(5000);
        m_keyring.closeWriteChannel();

        QProcess probe;
        timer.restart();
        bool owned = false;
        while (!owned && timer.elapsed() < 15000) {
            probe.start(QStringLiteral("dbus-send"),
                        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                         QStringLiteral("string:org.freedesktop.secrets")});
            probe.waitForFinished(5000);
            owned = probe.readAllStandardOutput().contains("boolean true");
            if (!owned)
                QThread::msleep(100);
        }
        ASSERT_TRUE(owned) << "the keyring daemon did not take its name on the bus";
        vex::set_log_cbs(vex::test::recordLogLine, vex::test::recordLogLine, vex::test::recordLogLine,
                         vex::test::recordLogLine, nullptr);
    }

    void TearDown() override
    {
        vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
        // The keyring's bus connection ends its process when the bus closes (GLib's rule for the
        // session bus); the tests are over, so that signal is ignored here.
        std::signal(SIGTERM, SIG_IGN);
        for (QProcess *process : {&m_keyring, &m_bus}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(2000);
        }
    }

private:
    QProcess m_bus;
    QProcess m_keyring;
};

const auto *g_daemon = ::testing::AddGlobalTestEnvironment(new KeyringDaemon);

} // namespace

TEST(SecretKeyring, SecretsOfEveryShapeGoThroughTheKeyringAndNoneToTheFile)
{
    ASSERT_EQ(vex::vex_secret_backend(), QStringLiteral("keyring"));
    vex::test::checkRoundTrips();
    ASSERT_TRUE(vex::vex_secret_write(QStringLiteral("user/token"), QByteArrayLiteral("tok-4f1c9a77e2")));
    EXPECT_FALSE(QFile::exists(secretFile()));
    EXPECT_TRUE(vex::vex_secret_remove(QStringLiteral("user/token")));
}

TEST(SecretKeyring, CallsFromOtherThreadsAreAnswered)
{
    vex::test::checkConcurrentWriters(4, 5);
}

TEST(SecretKeyring, OneLineNamesTheKeyringAndNoLineHoldsASecret)
{
    vex::test::checkRoundTrips();
    vex::test::checkLogLines(QStringLiteral("system keyring"));
}
