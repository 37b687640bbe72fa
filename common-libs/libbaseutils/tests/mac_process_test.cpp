/*
 * Runs the process, command, restart, single-instance and update code against real child processes
 * and compares what they leave behind. Some tests call the library directly and look at `sleep`
 * children or at the test program itself; others start a probe program or the bundle's own tools
 * and judge them by exit code, printed lines or text files in a temporary folder. Programs that
 * are not direct children of the test can't be waited for through QProcess, so their output files
 * are polled with a time limit. Expected process ids come from the running processes, so nothing
 * depends on fixed ids.
 */
#include <gtest/gtest.h>
#include <vex-test-files.h>
#include <vex-test-logger.h>

#include "vex-mac-wrappers.h"
#include "vex-path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <thread>
#include <unistd.h>

namespace {

QString probe()
{
    return QStringLiteral(VEX_UTILFILES_PROBE);
}

// A file that can't be opened gives an empty list, so callers can poll before another process has
// created it. Only the one empty item after the final newline is dropped: "a\n\n" gives "a" and
// "", which keeps an empty argument visible as a line of its own.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

using vex::test::writeFile;

} // namespace

TEST(MacProcessTable, FindsLiveProcessesByIdAndName)
{
    const int self = vex_libutil_api_mac::vex_current_process_id();
    EXPECT_EQ(self, static_cast<int>(::getpid()));
    EXPECT_TRUE(vex_libutil_api_mac::vex_is_process_running(static_cast<unsigned>(self)));
    char name[64] = {};
    ASSERT_TRUE(vex_libutil_api_mac::vex_is_process_running(self, name, sizeof(name)));
    EXPECT_STREQ(name, "libbaseutils_ma") << "the kernel's command name is cut to 15 characters";
    // One byte has room for the terminator alone. It starts as 'x' so that the check shows the
    // call wrote the terminator and did not just leave the buffer as it was.
    char tiny[1] = {'x'};
    ASSERT_TRUE(vex_libutil_api_mac::vex_is_process_running(self, tiny, 1));
    EXPECT_EQ(tiny[0], '\0');
    int found = 0;
    EXPECT_TRUE(vex_is_process_running("libbaseutils_ma", found));
    EXPECT_GT(found, 0);
    EXPECT_FALSE(vex_is_process_running("a-name-of-twenty-chr", found));

    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    const unsigned pid = static_cast<unsigned>(child.processId());
    EXPECT_TRUE(vex_libutil_api_mac::vex_is_process_running(pid));
    child.kill();
    // Waiting also reaps the killed child. Until then it would stay in the process table as a
    // zombie that still holds its id.
    child.waitForFinished();
    EXPECT_FALSE(vex_libutil_api_mac::vex_is_process_running(pid));
    EXPECT_EQ(vex_libutil_api_mac::vex_cmdlines().value(0), QCoreApplication::arguments().value(0));
}

// A relauncher waits while the id it was given runs: another process's thread that got the id
// afterwards is not that process, nor is a thread of this one.
TEST(MacProcessTable, AThreadsIdIsNoProcess)
{
    // The first promise carries the thread's id out; the second keeps the thread alive until the
    // lookups are done. If the thread ended earlier, its id would be gone and the negative checks
    // would prove nothing.
    std::promise<pid_t> id;
    std::promise<void> done;
    std::thread worker([&] {
        id.set_value(::gettid());
        done.get_future().wait();
    });
    const pid_t tid = id.get_future().get();
    ASSERT_NE(tid, ::getpid());
    // Linux answers for a thread's id under /proc even though a listing of /proc leaves it out, so
    // the existence of this path is not enough to tell a process from a thread.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1/stat").arg(tid))) << "the kernel answers for the thread";
    EXPECT_FALSE(vex_libutil_api_mac::vex_is_process_running(static_cast<unsigned>(tid)));
    char name[64] = {};
    EXPECT_FALSE(vex_libutil_api_mac::vex_is_process_running(tid, name, sizeof(name)));
    EXPECT_TRUE(vex_libutil_api_mac::vex_is_process_running(static_cast<unsigned>(::getpid())));
    done.set_value();
    worker.join();
}

// A program looked up by name is one of this session's: a copy running for another display
// (another user's desktop, or a test run beside this one) is not it.
TEST(MacProcessTable, ANameIsLookedUpOnlyOnThisProgramsDisplay)
{
    QTemporaryDir dir;
    // The copy gets a name that no ordinary program has. With 14 characters it also fits the
    // kernel's limit of 15, so the full name can be matched.
    const QString program = dir.filePath("vexlookupprobe");
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    own.insert("DISPLAY", ":4241");
    QProcessEnvironment other = own;
    other.insert("DISPLAY", ":4242");
    const QByteArray display = qgetenv("DISPLAY");
    // The lookup goes by this program's own display, so the test's environment has to change as
    // well as the children's. The old value is put back at the end, because later tests share this
    // environment.
    ASSERT_TRUE(qputenv("DISPLAY", ":4241"));

    QProcess elsewhere;
    elsewhere.setProcessEnvironment(other);
    elsewhere.start(program, {"30"});
    ASSERT_TRUE(elsewhere.waitForStarted());
    int found = 0;
    // Gives the copy time to show up in the process table: a check for absence made too early
    // would pass without having tested the display.
    QTest::qWait(100);
    EXPECT_FALSE(vex_is_process_running("vexlookupprobe", found)) << "found the other display's copy";

    QProcess here;
    here.setProcessEnvironment(own);
    here.start(program, {"30"});
    ASSERT_TRUE(here.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return vex_is_process_running("vexlookupprobe", found); }, 5000));
    // Both copies run under the same name now, so the id shows which one was picked. The value is
    // the one stored by the last, successful poll.
    EXPECT_EQ(found, static_cast<int>(here.processId()));
    for (QProcess *child : {&elsewhere, &here}) {
        child->kill();
        child->waitForFinished();
    }
    if (display.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
}

// The running application of a process id: this process and a child of it, none for an ended one.
TEST(MacProcessTable, ARunningApplicationIsFoundByItsProcessId)
{
    const int self = vex_libutil_api_mac::vex_current_process_id();
    const std::optional<VEXRunningApplication> own = vex_libutil_api_mac::vex_current_user_proccess(self);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->processIdentifier, self);
    EXPECT_EQ(own->executablePath, QCoreApplication::applicationFilePath());
    EXPECT_EQ(own->localizedName, QStringLiteral("libbaseutils_ma"));
    EXPECT_GT(own->launchSeconds, 0);

    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    const unsigned pid = static_cast<unsigned>(child.processId());
    const std::optional<VEXRunningApplication> sleeper = vex_libutil_api_mac::vex_current_user_proccess(pid);
    ASSERT_TRUE(sleeper.has_value());
    // Only the file name is compared, since the folder of `sleep` depends on the search path of
    // the machine.
    EXPECT_EQ(QFileInfo(sleeper->executablePath).fileName(), QStringLiteral("sleep"));
    child.kill();
    child.waitForFinished();
    EXPECT_FALSE(vex_libutil_api_mac::vex_current_user_proccess(pid).has_value());
    EXPECT_FALSE(vex_libutil_api_mac::vex_current_user_proccess(0).has_value());
}

// A command runs from its argument list: nothing on success, the failure's text otherwise.
TEST(MacCommand, ACommandsFailureSaysWhichCommandAndWhy)
{
    QTemporaryDir dir;
    // A shell given this name unquoted would split it at the space and run `touch injected` as a
    // second command, leaving that file in the current folder. Passed as one argument, it creates
    // a single file with the odd name.
    const QString marker = dir.filePath("a b; touch injected");
    const struct
    {
        QStringList command;
        QString result;
    } cases[] = {
        {{"true"}, QString()},
        {{"false"}, "Failed to install false, error is exit status 1"},
        {{"sh", "-c", "echo no room >&2; exit 3"},
         "Failed to install sh -c echo no room >&2; exit 3, error is exit "
         "status 3: no room"},
        {{"touch", marker}, QString()},
        {{}, "Failed to install , error is no command"},
    };
    // What the command wrote to its error output follows the status after a colon, without its
    // newline: `echo no room >&2; exit 3` ends in "exit status 3: no room". `false` writes
    // nothing, so its text stops at the status.
    for (const auto &c : cases)
        EXPECT_EQ(vex_libutil_api_mac::runCommandAndReturnErrorWithAdminPrivilege(c.command, false), c.result)
            << c.command.join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the argument is one file name, not a shell text";
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("injected")));
    const QString missing =
        vex_libutil_api_mac::runCommandAndReturnErrorWithAdminPrivilege({dir.filePath("no-such-tool")}, false);
    EXPECT_TRUE(missing.startsWith("Failed to install " + dir.filePath("no-such-tool") + ", error is "))
        << missing.toStdString();
}

TEST(MacProbe, PrintsTheFoldersOfTheBuildTreeBundle)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the variable gone, the probe has to work out the bundle from its own location; an
    // inherited value would hide a failure there.
    environment.remove("VEX_BUNDLE_DIR");
    process.setProcessEnvironment(environment);
    process.start(probe(), {"--probe-mode=paths"});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0);
    QMap<QString, QString> values;
    // Each line is cut at its first '=' only, so "a=b=c" gives the key "a" and the value "b=c",
    // and a path containing '=' stays whole.
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        values.insert(line.section('=', 0, 0), line.section('=', 1));
    const QString bundle = QDir(VEX_BUNDLE_DIR).canonicalPath();
    EXPECT_EQ(values.value("bundle"), bundle) << "found from the program's own folder";
    EXPECT_EQ(values.value("resource"), bundle + "/data");
    EXPECT_EQ(values.value("user-data"), vex_get_user_folder(VexUserFolder::Config));
    EXPECT_EQ(values.value("temp"), QDir::tempPath() + "/");
    EXPECT_TRUE(QFileInfo(values.value("resource") + "/bundle-info.json").isFile());
}

// A program whose file is replaced while it runs (an update, a rebuild) still finds its bundle's
// folders: the settings' language list and every other resource are read from there.
TEST(MacProbe, FindsItsBundleAfterItsFileIsRemovedWhileItRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Resolved first, because the temporary folder may be reached through a symbolic link and the
    // comparison below is by exact text.
    const QString bundle = QDir(dir.path()).canonicalPath() + "/bundle";
    ASSERT_TRUE(QDir().mkpath(bundle + "/bin"));
    // Gives the copy a lib folder beside its bin folder, as the original has, without copying the
    // libraries.
    ASSERT_TRUE(QFile::link(QFileInfo(probe()).absolutePath() + "/../lib", bundle + "/lib"));
    const QString copy = bundle + "/bin/libbaseutils_files_probe";
    ASSERT_TRUE(QFile::copy(probe(), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(probe())));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("VEX_BUNDLE_DIR");
    process.setProcessEnvironment(environment);
    process.start(copy, {"--probe-mode=paths", "--probe-remove-self"});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy)) << "the program removed its own file";
    QMap<QString, QString> values;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        values.insert(line.section('=', 0, 0), line.section('=', 1));
    EXPECT_EQ(values.value("bundle"), bundle);
    // This bundle holds only bin and lib, so the resource folder is expected from the bundle's
    // path even though no data folder exists.
    EXPECT_EQ(values.value("resource"), bundle + "/data");
}

TEST(MacRestart, RelauncherStartsTheProgramAgainWithANewProcessId)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/starts.txt";
    QProcess first;
    first.start(probe(), {"--probe-mode=restart", "--probe-out=" + out});
    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_EQ(first.exitCode(), 0) << "the relauncher could be started";
    const qint64 firstPid = first.processId();
    Q_UNUSED(firstPid);
    // The second start is not a child of this test, so its line in the shared file is the only
    // sign of it. Both runs add to the same file, hence two lines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(out).size() == 2; }, 30000));
    const QStringList lines = readLines(out);
    const QString pid1 = lines[0].section(' ', 0, 0);
    const QString pid2 = lines[1].section(' ', 0, 0);
    EXPECT_NE(pid1, pid2);
    // The relaunched program gets the relauncher's own arguments in order.
    const QStringList second = lines[1].split(' ');
    // Split at spaces, item 0 is the program's own id, item 2 the relauncher, item 3 the program
    // and item 4 the id that was waited for. The positions hold only while these paths contain no
    // spaces.
    ASSERT_GE(second.size(), 5);
    EXPECT_TRUE(second[2].endsWith("/VexilRelaunch"));
    EXPECT_TRUE(second[3].endsWith("/libbaseutils_files_probe"));
    EXPECT_EQ(second[4], pid1);
    EXPECT_TRUE(lines[1].endsWith("--restarted"));
}

TEST(MacRestart, RelaunchWithoutAProgramFails)
{
    QProcess relauncher;
    // The arguments are the program and the id to wait for, in the order the restart test sees
    // them. A program that can't be started and an empty argument list both end with exit code 1.
    relauncher.start(QStringLiteral(VEX_BUNDLE_BIN_DIR) + "/VexilRelaunch", {"/nonexistent/program", "0"});
    ASSERT_TRUE(relauncher.waitForFinished(30000));
    EXPECT_EQ(relauncher.exitCode(), 1);
    relauncher.start(QStringLiteral(VEX_BUNDLE_BIN_DIR) + "/VexilRelaunch", {});
    ASSERT_TRUE(relauncher.waitForFinished(30000));
    EXPECT_EQ(relauncher.exitCode(), 1);
}

TEST(MacSingleInstance, SecondStartWakesTheFirstAndGivesWay)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/instances.txt";
    // The id of this test process keeps the name apart from that of another test run at the same
    // time.
    const QString name = QString("vex-probe-%1").arg(::getpid());
    QProcess first;
    first.start(probe(), {"--probe-mode=single", "--probe-out=" + out, "--probe-name=" + name});
    ASSERT_TRUE(first.waitForStarted());
    // The second start has to come after this line is written; started together, either process
    // could become the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(out).contains("primary"); }, 30000));

    QProcess second;
    second.start(probe(), {"--probe-mode=single", "--probe-out=" + out, "--probe-name=" + name, "--scene=s1.json"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 116) << "the already-running exit code";
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0) << "the first instance was woken";
    // The two later lines come from two processes, in either order.
    const QStringList lines = readLines(out);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "primary");
    EXPECT_TRUE(lines.contains("secondary"));
    const QStringList woken = lines.filter("woken ");
    ASSERT_EQ(woken.size(), 1);
    EXPECT_TRUE(woken[0].endsWith("--scene=s1.json"));

    // Once the first has ended, a new start is the one instance again.
    QProcess third;
    third.start(probe(), {"--probe-mode=single", "--probe-out=" + out, "--probe-name=" + name});
    // Three lines are left from the first two starts, so the fourth belongs to this one. Nothing
    // wakes this instance, which is why it is killed afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(out).size() == 4; }, 30000));
    EXPECT_EQ(readLines(out).last(), "primary");
    third.kill();
    third.waitForFinished();
}

TEST(MacSingleInstance, ProgramNamesMustBePlainFileNames)
{
    EXPECT_FALSE(vex_check_mac_app_is_existed(L"../escape"));
    EXPECT_FALSE(vex_check_mac_app_is_existed(L"a/b"));
    EXPECT_FALSE(vex_check_mac_app_is_existed(nullptr));
}

// Googletest builds a new fixture for each test, so each one gets an empty folder of its own,
// removed with the fixture.
class Updater : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.path() + "/" + name; }
    QString updater() const { return QStringLiteral(VEX_BUNDLE_BIN_DIR) + "/VexilUpdater"; }

    // The studio is replaced by a script that writes each of its arguments on a line of
    // started.txt. From installed.app/bin the path ../../ leads to the fixture's folder, outside
    // the bundles being swapped. The file stale.txt exists only in the installed bundle, so its
    // absence later shows a replacement and not a merge.
    void makeNewBundle()
    {
        writeFile(at("new.app/data/version.txt"), "2");
        writeFile(at("new.app/bin/VexilRazeStudio"),
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../../started.txt\"\n");
        QFile::setPermissions(at("new.app/bin/VexilRazeStudio"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(at("installed.app/data/version.txt"), "1");
        writeFile(at("installed.app/data/stale.txt"), "old");
    }
};

TEST_F(Updater, NeedsSixArguments)
{
    QProcess process;
    process.start(updater(), {"a", "b", "1", "s", "KR"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
}

TEST_F(Updater, ReplacesTheBundleAfterTheStudioQuitsAndStartsIt)
{
    makeNewBundle();
    QProcess studio;
    studio.start("sleep", {"60"});
    ASSERT_TRUE(studio.waitForStarted());
    QProcess process;
    // The arguments are the new bundle, the installed one, the process id to wait for, the
    // session, a text that may be empty, and the version.
    process.start(updater(),
                  {at("new.app"), at("installed.app"), QString::number(studio.processId()), "session-1", "", "2.0.0"});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_FALSE(process.waitForFinished(500)) << "it waits while the studio runs";
    const QStringList logger = vex::test::loggerCommandLine(process.processId());
    ASSERT_EQ(logger.size(), 11) << "its records go to a logger of its own";
    EXPECT_EQ(logger.at(5), "2.0.0");
    EXPECT_EQ(logger.at(6), "vexil-log");
    EXPECT_EQ(logger.at(9), "session-1");
    EXPECT_EQ(QFile(at("installed.app/data/version.txt")).size(), 1);
    studio.kill();
    // Reaps the killed process; as a zombie it would keep its id in the process table.
    studio.waitForFinished();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    QFile version(at("installed.app/data/version.txt"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_EQ(version.readAll(), "2");
    EXPECT_FALSE(QFileInfo::exists(at("installed.app/data/stale.txt")));
    EXPECT_FALSE(QFileInfo::exists(at("installed.app.incoming")));
    EXPECT_FALSE(QFileInfo::exists(at("installed.app.previous")));
    // Seven lines are the updater's path and its six arguments, so argument n is at index n and
    // the empty fifth one is a blank line. The count is polled because the shell creates the file
    // before it is filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(at("started.txt")).size() == 7; }, 30000));
    const QStringList started = readLines(at("started.txt"));
    EXPECT_TRUE(started[0].endsWith("/VexilUpdater"));
    EXPECT_EQ(started[1], at("new.app"));
    EXPECT_EQ(started[5], "");
    EXPECT_EQ(started[6], "2.0.0");
}

TEST_F(Updater, AMissingSourceKeepsTheInstalledBundle)
{
    writeFile(at("installed.app/data/version.txt"), "1");
    QProcess process;
    process.start(updater(), {at("missing.app"), at("installed.app"), "0", "s", "KR", "2.0.0"});
    ASSERT_TRUE(process.waitForFinished(30000));
    // A different code from the 1 given for a wrong number of arguments.
    EXPECT_EQ(process.exitCode(), 3);
    EXPECT_TRUE(QFileInfo::exists(at("installed.app/data/version.txt")));
}

TEST_F(Updater, HandOverStartsTheCopyToolOfTheNewBundleWithSixArguments)
{
    const QString arguments = at("arguments.txt");
    // The script fills a .part file and then renames it, so once arguments.txt exists it is
    // complete and can be read without polling its line count.
    writeFile(at("new.app/bin/VexilUpdater"),
              QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > %1.part\nmv %1.part %1\n")
                  .arg(arguments)
                  .toUtf8());
    QFile::setPermissions(at("new.app/bin/VexilUpdater"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(vex_install_mac_package(at("new.app"), at("installed.app"), "session-1", "", "2.0.0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(arguments); }, 10000));
    const QStringList lines = readLines(arguments);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], at("new.app"));
    EXPECT_EQ(lines[1], at("installed.app"));
    // The caller passes five values; its own process id is put in third place, so the copy tool
    // waits for this program to end.
    EXPECT_EQ(lines[2], QString::number(::getpid()));
    EXPECT_EQ(lines[3], "session-1");
    EXPECT_EQ(lines[4], "") << "an empty gcc text is still an argument";
    EXPECT_EQ(lines[5], "2.0.0");

    // A source bundle without a copy tool: nothing starts, not even the installed one.
    EXPECT_FALSE(vex_install_mac_package(at("installed.app"), at("new.app"), "", "", nullptr));
    EXPECT_FALSE(vex_install_mac_package("/nonexistent/new.app", "/nonexistent/old.app", "", "", nullptr));
    EXPECT_FALSE(vex_restart_mac_app({}));
}
