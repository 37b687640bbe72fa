// The loading window program, started the way the main program starts it.

#include "loading-options.h"
#include "loading-window.h"

#include <vex-app-info.h>
#include <vex-process.h>
#include <vex-test-logger.h>
#include <vex-ui-progress.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTranslator>
#include <vex-crashscan.h>

#include <csignal>
#include <signal.h>

namespace {

const QString k_program = QStringLiteral(VEX_LOADING_VIEW_PROGRAM);

QList<QString> launchOptions(const QString &pid)
{
    return {QStringLiteral("--locale=en-US"), QStringLiteral("--log-vexil-session=session-1"),
            QStringLiteral("--log-vexil-sub-session=sub-2"), QStringLiteral("--vexil-version=3.1.0"),
            QStringLiteral("--vexil-pid=") + pid};
}

// Waits for the end of the process and returns its exit code, or -1 on time-out.
int waitForExit(vex_process_t *process, int timeoutMs = 15000)
{
    if (vex_process_wait(process, timeoutMs) != 1)
        return -1;
    uint32_t code = 0;
    if (!vex_process_exit_code(code, process))
        return -1;
    return static_cast<int>(code);
}

// Gone, or ended and waiting for its parent to collect it.
bool hasEnded(uint32_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace

TEST(LoadingOptions, ReadsTheFiveLaunchOptions)
{
    LoadingOptions options;
    QString error;
    QStringList arguments = {QStringLiteral("/bundle/bin/VEXAppLoadingView")};
    arguments += launchOptions(QStringLiteral("4242"));
    ASSERT_TRUE(loading_parse_options(arguments, &options, &error)) << error.toStdString();
    EXPECT_EQ(options.locale, QStringLiteral("en-US"));
    EXPECT_EQ(options.session, QStringLiteral("session-1"));
    EXPECT_EQ(options.subSession, QStringLiteral("sub-2"));
    EXPECT_EQ(options.version, QStringLiteral("3.1.0"));
    EXPECT_EQ(options.parentPid, 4242u);
}

TEST(LoadingOptions, RefusesAMissingOrBadParentId)
{
    const struct
    {
        QStringList arguments;
    } cases[] = {
        {{QStringLiteral("--locale=en-US")}},   {{QStringLiteral("--vexil-pid=")}},
        {{QStringLiteral("--vexil-pid=12ab")}}, {{QStringLiteral("--vexil-pid=-5")}},
        {{QStringLiteral("--vexil-pid=0")}},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(loading_parse_options(c.arguments, nullptr, &error)) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(LoadingProgram, ShowsUntilToldToStopThenEndsWithCodeZero)
{
    vex_process_t *process =
        vex_process_create(k_program, launchOptions(QString::number(vex_current_process_id())), false);
    ASSERT_NE(process, nullptr);
    // Still running after its start-up: the options were accepted and the window is up.
    QTest::qWait(1500);
    ASSERT_EQ(vex_process_wait(process, 0), 0) << "ended early with " << vex_process_exit_code(process, 999);
    // Its log records go out under its own source, with the studio's version and session.
    const QStringList logger = vex::test::loggerCommandLine(vex_process_id(process));
    ASSERT_EQ(logger.size(), 11);
    EXPECT_EQ(logger.at(5), QStringLiteral("3.1.0"));
    EXPECT_EQ(logger.at(6), QStringLiteral("vexil-app-loading"));
    EXPECT_EQ(logger.at(9), QStringLiteral("session-1"));

    ASSERT_TRUE(vex_process_terminate(process, 0));
    EXPECT_EQ(waitForExit(process), 0);
    vex_process_destroy(process);
}

TEST(LoadingProgram, EndsWhenTheProcessNamedByItsOptionsEnds)
{
    vex_process_t *parent = vex_process_create(QStringLiteral("/bin/sleep"), {QStringLiteral("2")}, false);
    ASSERT_NE(parent, nullptr);
    vex_process_t *process =
        vex_process_create(k_program, launchOptions(QString::number(vex_process_id(parent))), false);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(waitForExit(parent), 0);
    EXPECT_EQ(waitForExit(process), 0);
    vex_process_destroy(process);
    vex_process_destroy(parent);
}

TEST(LoadingProgram, RefusesToStartWithoutTheParentId)
{
    QList<QString> options = launchOptions(QStringLiteral("1"));
    options.removeLast();
    vex_process_t *process = vex_process_create(k_program, options, false);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(waitForExit(process), 2);
    vex_process_destroy(process);
}

// The library's starter looks for the program beside the running one; this
// test program's folder holds a link to the built program.
TEST(LoadingProgram, StartedAndStoppedByTheLibrary)
{
    // The link counts as part of the bundle, so the program keeps our display access.
    const QByteArray bundle = qgetenv("VEX_BUNDLE_DIR");
    qputenv("VEX_BUNDLE_DIR", QCoreApplication::applicationDirPath().toUtf8());
    vex_process_t *process = vex_create_loading_app(QStringLiteral("session-9"), QStringLiteral("sub-9"));
    qputenv("VEX_BUNDLE_DIR", bundle);
    ASSERT_NE(process, nullptr);
    const uint32_t pid = vex_process_id(process);
    QTest::qWait(1000);
    EXPECT_EQ(vex_process_wait(process, 0), 0);
    vex_destory_loading_app(process);
    // The handle is gone; the process itself must end.
    QDeadlineTimer deadline(15000);
    bool ended = false;
    while (!deadline.hasExpired() && !ended) {
        QTest::qWait(100);
        ended = hasEnded(pid);
    }
    EXPECT_TRUE(ended);
}

// The window's texts are those of the language the studio passes, English where it has none.
TEST(LoadingProgram, ItsTextsFollowTheStudiosLanguage)
{
    const struct
    {
        const char *locale;
        QString text;
    } cases[] = {{"ko-KR", QStringLiteral("스튜디오를 시작하는 중…")},
                 {"en-US", QStringLiteral("Starting the studio…")},
                 {"fr-FR", QStringLiteral("Starting the studio…")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        QStringList options = launchOptions(QString::number(vex_current_process_id()));
        options.first() = QStringLiteral("--locale=") + QLatin1String(c.locale);
        QProcess program;
        program.start(k_program, options);
        ASSERT_TRUE(program.waitForStarted(10000));
        QByteArray out;
        QDeadlineTimer deadline(15000);
        while (!out.contains('\n') && !deadline.hasExpired() && program.state() == QProcess::Running) {
            program.waitForReadyRead(200);
            out += program.readAllStandardOutput();
        }
        EXPECT_TRUE(QString::fromUtf8(out).contains(QStringLiteral("text=") + c.text)) << out.constData();
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(10000));
    }

    // The same window in this process, in Korean, as a picture.
    loading_install_translator(QStringLiteral("ko-KR"));
    LoadingWindow window(QStringLiteral("3.1.0"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.statusText(), QStringLiteral("스튜디오를 시작하는 중…"));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/loading-view_ko-KR.png")));
}

// A crash of the window leaves a report where the crash analysis looks for it.
TEST(LoadingProgram, ACrashLeavesAReportInItsOwnReportFolder)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0");
    program.setProcessEnvironment(environment);
    program.start(k_program, launchOptions(QString::number(vex_current_process_id())));
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program.readAllStandardOutput().contains("loading window shown"); }, 15000));
    vex::ProcessInfo window;
    window.process_name = "VEXAppLoadingView";
    const QDir reports(QString::fromStdString(vex::report_folder(window)) + QStringLiteral("/Reports"));
    const int before = int(reports.entryList(QDir::Files).size());
    ::kill(pid_t(program.processId()), SIGSEGV);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(reports.entryList(QDir::Files).size(), before + 1) << reports.path().toStdString();
}
