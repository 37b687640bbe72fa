// GoogleTest main shared by every test program.
//
// Each run gets a fresh temporary HOME with its own XDG folders and its own
// TMPDIR inside it, so no test ever reads or writes the real user's files and
// what a test or a program it starts leaves in the temporary folder goes with
// it. The folder is removed at exit, also when a test ends the process with
// exit(). A death test's child process runs in its parent's folder.
#include "own_x_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef VEX_TEST_GUI
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
using VexTestApplication = QApplication;
#else
#include <QCoreApplication>
using VexTestApplication = QCoreApplication;
#endif

namespace {

void setEnv(const char *name, const QString &value)
{
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

void makeFolder(const QString &path)
{
    QDir().mkpath(path);
}

// Never destroyed on its own: a forked child that exits must not remove it.
QTemporaryDir *g_home = nullptr;
QTemporaryDir *g_runtime = nullptr;
pid_t g_homeOwner = 0;

// Local sockets live in the runtime folder, and a socket's path has at most
// 107 bytes: under a long temporary folder the runtime folder moves to /tmp.
constexpr int kLongestSocketFolder = 80;

// Also runs when a test calls exit(); never in a forked child.
void removeHome()
{
    if (::getpid() != g_homeOwner)
        return;
    delete g_runtime;
    g_runtime = nullptr;
    delete g_home;
    g_home = nullptr;
}

bool hasArgument(int argc, char **argv, const char *prefix)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

bool isDeathTestChild(int argc, char **argv)
{
    return hasArgument(argc, argv, "--gtest_internal_run_death_test");
}

// A global environment that fails to set up would leave every test "skipped", which CTest counts
// as no failure: end the program as failed instead, before any test is reported.
class FailedSetUpFailsTheProgram : public ::testing::EmptyTestEventListener
{
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest &unit) override
    {
        if (!unit.ad_hoc_test_result().Failed())
            return;
        fprintf(stderr, "test main: the test environment failed to set up (see above)\n");
        fflush(stderr);
        removeHome();
        std::_Exit(1);
    }
};

// A program whose tests ended but which does not end itself (a thread that is never joined, a teardown
// waiting on itself) would otherwise run into CTest's time-out without a word. After this long it writes
// every thread's stack (through gdb, when the machine has it) and ends as failed.
class ExitWatch
{
public:
    static void start(int result)
    {
        bool given = false;
        int seconds = qEnvironmentVariableIntValue("VEX_TEST_EXIT_SECONDS", &given);
        if (!given || seconds <= 0)
            seconds = 120;
        // gdb runs as this program's child: let it attach where the kernel restricts tracing.
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
        std::thread([seconds, result, owner = ::getpid()] {
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            const std::string said = "test main: the program did not end within " + std::to_string(seconds) +
                                     " s after its tests; the stacks of its threads follow\n";
            (void)!::write(STDERR_FILENO, said.data(), said.size());
            writeStacks(owner);
            ::_exit(result != 0 ? result : 1);
        }).detach();
    }

private:
    static void writeStacks(pid_t owner)
    {
        const std::string pid = std::to_string(owner);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ::execlp("gdb", "gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt",
                     static_cast<char *>(nullptr));
            const char missing[] = "test main: no gdb to write the stacks\n";
            (void)!::write(STDERR_FILENO, missing, sizeof missing - 1);
            ::_exit(127);
        }
        if (child > 0)
            ::waitpid(child, nullptr, 0);
    }
};

#ifdef VEX_TEST_GUI
// A modal window or popup menu that nobody answers runs its own loop until CTest kills the program, and
// the output buffered by then is lost. One that stays open this long fails the test, says which window it
// was and is closed, so the test ends with its messages.
class UnansweredWindowCloser
{
public:
    void start()
    {
        // VEX_TEST_UNANSWERED_WINDOW_SECONDS shortens the wait, for the closer's own test.
        bool given = false;
        const int seconds = qEnvironmentVariableIntValue("VEX_TEST_UNANSWERED_WINDOW_SECONDS", &given);
        if (given && seconds > 0)
            longestOpenSeconds_ = seconds;
        timer_.setInterval(1000);
        QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
        timer_.start();
    }

private:
    void check()
    {
        QWidget *open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        if (open != watched_) {
            watched_ = open;
            seconds_ = 0;
            return;
        }
        if (!open || ++seconds_ < longestOpenSeconds_)
            return;
        const QString what =
            QStringLiteral("%1 \"%2\" (%3)")
                .arg(QString::fromLatin1(open->metaObject()->className()), open->windowTitle(), open->objectName());
        fprintf(stderr, "test main: %s stayed open for %d s with nobody answering it; closing it\n", qPrintable(what),
                longestOpenSeconds_);
        fflush(stderr);
        fflush(stdout);
        ADD_FAILURE() << what.toStdString() << " stayed open for " << longestOpenSeconds_
                      << " s with nobody answering it";
        seconds_ = 0;
        if (auto *dialog = qobject_cast<QDialog *>(open))
            dialog->reject();
        else
            open->close();
    }

    QTimer timer_;
    QPointer<QWidget> watched_;
    int seconds_ = 0;
    int longestOpenSeconds_ = 120;
};
#endif

} // namespace

int main(int argc, char **argv)
{
    if (isDeathTestChild(argc, argv)) {
        VexTestApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    g_home = new QTemporaryDir(QDir::tempPath() + "/vex-test-home-XXXXXX");
    if (!g_home->isValid()) {
        fprintf(stderr, "test main: cannot create a temporary home folder\n");
        return 1;
    }
    g_homeOwner = ::getpid();
    std::atexit(removeHome);
    const QString root = g_home->path();
    QString runtime = root + "/.runtime";
    if (QFile::encodeName(runtime).size() > kLongestSocketFolder) {
        g_runtime = new QTemporaryDir(QStringLiteral("/tmp/vex-run-XXXXXX"));
        if (!g_runtime->isValid()) {
            fprintf(stderr, "test main: cannot create a runtime folder\n");
            return 1;
        }
        runtime = g_runtime->path();
    }
    makeFolder(root + "/.config");
    makeFolder(root + "/.cache");
    makeFolder(root + "/.local/share");
    makeFolder(root + "/.local/state");
    makeFolder(runtime);
    makeFolder(root + "/tmp");
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Others may pass through (not list) the home, so that a peer running as another user
    // (nginx's worker when nginx starts as root) reaches the folder it was given under TMPDIR.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);

    setEnv("HOME", root);
    setEnv("XDG_CONFIG_HOME", root + "/.config");
    setEnv("XDG_CACHE_HOME", root + "/.cache");
    setEnv("XDG_DATA_HOME", root + "/.local/share");
    setEnv("XDG_STATE_HOME", root + "/.local/state");
    setEnv("XDG_RUNTIME_DIR", runtime);
    setEnv("TMPDIR", root + "/tmp");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
#ifdef VEX_BUNDLE_DIR
    setEnv("VEX_BUNDLE_DIR", QStringLiteral(VEX_BUNDLE_DIR));
#endif
#ifdef VEX_TEST_EXTRA_ENV
    for (const QString &entry : QStringLiteral(VEX_TEST_EXTRA_ENV).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            setEnv(entry.left(eq).toUtf8().constData(), entry.mid(eq + 1));
    }
#endif

    // Under an X server (the test script runs CTest under one) the program works on an Xvfb
    // of its own; VEX_TEST_SHARED_X=1 keeps the given display, to watch a test run.
    if (std::getenv("DISPLAY") && !std::getenv("VEX_TEST_SHARED_X") && !hasArgument(argc, argv, "--gtest_list_tests")) {
        std::string error;
        if (!vex::test::startOwnXServer(error)) {
            fprintf(stderr, "test main: cannot start an X server of its own: %s\n", error.c_str());
            removeHome();
            return 1;
        }
        std::atexit(vex::test::stopOwnXServer);
    }

    int result = 0;
    {
        VexTestApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailedSetUpFailsTheProgram);
#ifdef VEX_TEST_GUI
        UnansweredWindowCloser closer;
        closer.start();
#endif
        result = RUN_ALL_TESTS();
        ExitWatch::start(result);
    }
    vex::test::stopOwnXServer();
    removeHome();
    return result;
}
