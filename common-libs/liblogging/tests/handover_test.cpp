/*
 * Runs a separate emitter program that logs through the library and checks what its logger process
 * and its local log received. Emitter starts that program and reads its output up to the logger's
 * pid; the tests then read the logger's spool, a file with one JSON record per line. A "quit"
 * record at the end of the spool shows that the logger has taken everything, so tests that count
 * records wait for it first. Separate session names keep the folders of the tests apart.
 */
#include <gtest/gtest.h>
#include <vex-test-files.h>

#include "support/log-test-support.h"
#include <vex-test-wait.h>

#include <vex-log-record.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <vex-shm-segment.h>
#include <QTemporaryDir>

#include <cstring>

using vex::test::waitUntil;

namespace {

QString spoolFolder(const QString &configRoot, const QString &session)
{
    return configRoot + "/VexilRazeStudio/logger-spool/" + session;
}

// Gives an empty path unless there is exactly one spool, so a second file left in the folder makes
// the waits fail instead of an arbitrary one being read.
QString findSpool(const QString &folder)
{
    const QStringList files = QDir(folder).entryList({"*.jsonl"}, QDir::Files);
    return files.size() == 1 ? folder + "/" + files.first() : QString();
}

QList<QJsonObject> readSpool(const QString &path)
{
    return vex::test::readJsonLines(path);
}

// Called again and again while the logger is still starting or writing, so a missing folder, a
// missing file and an empty spool all just mean not yet.
bool spoolEndsWithQuit(const QString &folder)
{
    const QString path = findSpool(folder);
    const QList<QJsonObject> entries = path.isEmpty() ? QList<QJsonObject>() : readSpool(path);
    return !entries.isEmpty() && entries.last()["record"].toString() == "quit";
}

// Ended when gone or a zombie (an orphaned logger may not be collected here).
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain one, so the search runs from
    // the end. The state letter comes after a space: in "12 (a) b) Z 1" it is the Z, two places
    // after the last parenthesis.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

// One run of the emitter program, with its standard output gathered in out from start to end.
struct Emitter
{
    QProcess process;
    QByteArray out;
    qint64 loggerPid = -1;
    bool initOk = false;

    // A failed assertion here leaves only this function, not the test. initOk then stays false and
    // loggerPid stays -1, which is why most tests assert on initOk next.
    void start(const QString &mode, const QString &session, int count,
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VEX_LOG_EMITTER), {mode, session, QString::number(count)});
        ASSERT_TRUE(process.waitForStarted(10000));
        ASSERT_TRUE(readUntil("logger "));
        // Output can arrive in pieces, so this waits for the line break after the pid; one from an
        // earlier line does not count.
        ASSERT_TRUE(readUntil("\n", out.indexOf("logger ")));
        initOk = out.contains("init 1\n");
        // Seven is the length of "logger ", so "logger 42\n" gives 42. A pid of 0 means that no
        // logger runs.
        const qsizetype at = out.indexOf("logger ") + 7;
        loggerPid = out.mid(at, out.indexOf('\n', at) - at).toLongLong();
    }
    // The output is appended and never cut, so text that arrived together with an earlier match is
    // still found by a later call.
    bool readUntil(const QByteArray &text, qsizetype from = 0)
    {
        return waitUntil([&] {
            // There is no event loop here, so this short wait is what lets QProcess take in new
            // output; it also paces the tries.
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
            return out.indexOf(text, from) >= 0;
        });
    }
};

} // namespace

TEST(LoggerHandOver, EveryLineReachesTheLoggerInOrderWithQuitLast)
{
    vex::logtest::enable_local_log();
    constexpr int kLines = 2000;
    Emitter emitter;
    emitter.start("lines", "hand_over", kLines);
    ASSERT_TRUE(emitter.initOk) << emitter.out.constData();
    ASSERT_GT(emitter.loggerPid, 0);
    ASSERT_TRUE(emitter.process.waitForFinished(60000));
    EXPECT_EQ(emitter.process.exitCode(), 0);

    const QString folder = spoolFolder(vex_libutil_api_mac::vex_get_mac_app_data_dir(), "hand_over");
    // The logger outlives the emitter for a while, so the end of the emitter does not mean that
    // the spool is complete.
    ASSERT_TRUE(waitUntil([&] { return spoolEndsWithQuit(folder); }, 60000));
    const QString spool = findSpool(folder);
    const QList<QJsonObject> entries = readSpool(spool);

    int next = 0;
    int firstLine = -1;
    bool runtimeStats = false;
    int processNameAt = -1;
    QStringList userIdProjects;
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject &e = entries[i];
        const QString kind = e["record"].toString();
        // Only the first position is kept, because the field has to be known before the first line
        // is uploaded, as checked after the loop.
        if (kind == "addGlobalField" && e["key"].toString() == "processName" && processNameAt < 0)
            processNameAt = i;
        if (kind == "userId")
            userIdProjects << e["project"].toString();
        // Each such record overwrites the result, so the last one decides.
        if (kind == "runtimeStats")
            runtimeStats = e["pairs"].toObject()["runtime_stats_type"].toString() == "4" &&
                           e["pairs"].toObject()["cpu"].toString() == "7" &&
                           !e["pairs"].toObject()["time"].toString().isEmpty();
        if (kind == "line" && e["message"].toString().startsWith("line ")) {
            if (firstLine < 0)
                firstLine = i;
            // The number expected is the count of lines seen so far, so a lost, repeated or
            // swapped line shows up at once.
            EXPECT_EQ(e["message"].toString(), QStringLiteral("line %1 of %2").arg(next).arg(kLines));
            EXPECT_EQ(e["fields"].toObject()["gcc"].toString(), "KR");
            ++next;
        }
        EXPECT_NE(e["message"].toString(), "level nine") << "lines of other levels are not uploaded";
        EXPECT_NE(e["message"].toString(), "before init");
    }
    EXPECT_EQ(next, kLines);
    EXPECT_GE(processNameAt, 0);
    EXPECT_LT(processNameAt, firstLine);
    EXPECT_EQ(userIdProjects, QStringList({"projDefault", "projKR"})) << "no early user id, default project first";
    EXPECT_TRUE(runtimeStats);
    EXPECT_EQ(entries.last()["record"].toString(), "quit");
    const QList<QJsonObject> kr = [&] {
        QList<QJsonObject> found;
        for (const QJsonObject &e : entries)
            if (e["message"].toString() == "kr line")
                found << e;
        return found;
    }();
    ASSERT_EQ(kr.size(), 1);
    EXPECT_EQ(kr.first()["project"].toString(), "projKR");
    EXPECT_EQ(kr.first()["globalFields"].toObject()["channel"].toString(), "test");

    // The spill file of the channel is gone once the logger has read it.
    const QString stem = QFileInfo(spool).completeBaseName().mid(QStringLiteral("logger_").size());
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/vex_shm_cache_VexilLoggerShm_" + stem + ".dat"));

    // The same lines went to the local log file of the session.
    const QString logFolder = vex::logtest::log_root() + "/hand_over";
    const QStringList logs = QDir(logFolder).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile local(logFolder + "/" + logs.first());
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // With 2000 lines this counts the endings " of 2000\n"; the line break keeps a half-written
    // last line from counting.
    EXPECT_EQ(local.readAll().count(QStringLiteral(" of %1\n").arg(kLines).toUtf8()), kLines);
}

// A logger started on demand: none runs until asked for (or until clean-up), and then it takes
// every line that waited for it, in order, with the quit last.
TEST(LoggerHandOver, ALoggerOnDemandStartsWhenAskedOrAtCleanUpAndTakesWhatWaited)
{
    vex::logtest::enable_local_log();
    constexpr int kLines = 500;
    // In the first mode the emitter asks for its logger; in the second only the clean-up starts
    // one.
    for (const char *mode : {"ondemand", "ondemand-cleanup"}) {
        SCOPED_TRACE(mode);
        const QString session = QStringLiteral("on_demand_%1").arg(QString::fromLatin1(mode).replace('-', '_'));
        Emitter emitter;
        emitter.start(QString::fromLatin1(mode), session, kLines);
        ASSERT_TRUE(emitter.initOk) << emitter.out.constData();
        // Zero was read from the output, unlike the -1 that loggerPid holds before a start.
        EXPECT_EQ(emitter.loggerPid, 0) << "no logger at init";
        ASSERT_TRUE(emitter.process.waitForFinished(60000));
        // start() stops reading after the logger's line, so the rest is fetched once the program
        // has ended.
        emitter.out += emitter.process.readAllStandardOutput();
        EXPECT_EQ(emitter.process.exitCode(), 0);
        if (std::strcmp(mode, "ondemand") == 0) {
            EXPECT_TRUE(emitter.out.contains("waiting 0\n")) << emitter.out.constData();
            const qsizetype at = emitter.out.indexOf("started 1 ");
            ASSERT_GE(at, 0) << emitter.out.constData();
            // "started 1 " is ten characters long, so from "started 1 43\n" this takes 43.
            EXPECT_GT(emitter.out.mid(at + 10, emitter.out.indexOf('\n', at) - at - 10).toLongLong(), 0);
        }

        const QString folder = spoolFolder(vex_libutil_api_mac::vex_get_mac_app_data_dir(), session);
        ASSERT_TRUE(waitUntil([&] { return spoolEndsWithQuit(folder); }, 60000));
        int next = 0;
        for (const QJsonObject &e : readSpool(findSpool(folder))) {
            if (e["record"].toString() == "line" && e["message"].toString().startsWith("line ")) {
                EXPECT_EQ(e["message"].toString(), QStringLiteral("line %1 of %2").arg(next).arg(kLines));
                ++next;
            }
        }
        EXPECT_EQ(next, kLines);
    }
}

TEST(LoggerHandOver, TokensTravelInTheEnvironmentAndAKilledParentEndsTheLogger)
{
    Emitter emitter;
    emitter.start("hang", "parent_gone", 10);
    ASSERT_TRUE(emitter.initOk) << emitter.out.constData();
    const qint64 logger = emitter.loggerPid;
    ASSERT_GT(logger, 0);

    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(logger));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    QList<QByteArray> args = cmdline.readAll().split('\0');
    // Each argument ends in a zero byte, so the split leaves one empty piece at the end. Only that
    // one goes, because the empty token arguments must still count.
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    // The program's own path plus ten arguments.
    ASSERT_EQ(args.size(), 11);
    EXPECT_EQ(args[1], "projDefault");
    EXPECT_EQ(args[2], "") << "no token on the command line";
    EXPECT_EQ(args[3], "projKR");
    EXPECT_EQ(args[4], "");
    EXPECT_EQ(args[7], QByteArray::number(emitter.process.processId()));
    EXPECT_TRUE(vex::log::is_plain_name(QString::fromLatin1(args[8])));
    EXPECT_EQ(args[9], "parent_gone");
    QFile environ(QStringLiteral("/proc/%1/environ").arg(logger));
    ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
    const QList<QByteArray> env = environ.readAll().split('\0');
    // /proc shows the environment the logger was started with, so the tokens must have been handed
    // over at the spawn itself.
    EXPECT_TRUE(env.contains("VEXIL_LOGGER_PROJECT_TOKEN=token-default-0123"));
    EXPECT_TRUE(env.contains("VEXIL_LOGGER_KR_PROJECT_TOKEN=token-kr-4567"));

    const QString folder = spoolFolder(vex_libutil_api_mac::vex_get_mac_app_data_dir(), "parent_gone");
    ASSERT_TRUE(emitter.readUntil("logged\n"));
    // This record shows that the logger was already reading the channel and writing its spool
    // before the emitter is killed.
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonObject &e : readSpool(findSpool(folder)))
            if (e["record"].toString() == "subprocessException")
                return true;
        return false;
    }));

    // Joins two of the logger's arguments: 12 and "ab" give "vex_shm_sm_VexilLoggerShm_12_ab".
    const QString key = QStringLiteral("vex_shm_sm_VexilLoggerShm_%1_%2")
                            .arg(QString::fromLatin1(args[7]), QString::fromLatin1(args[8]));
    // kill() sends SIGKILL, so the emitter cannot clean up or send a quit. The logger has to
    // notice by itself, and its spool must not end in one.
    emitter.process.kill();
    ASSERT_TRUE(emitter.process.waitForFinished(10000));
    // The logger checks its parent every 500 ms.
    ASSERT_TRUE(waitUntil([&] { return processEnded(logger); }, 15000));
    vex::shm::NamedSegment segment(key);
    // The segment can no longer be attached once it has been removed, though the emitter had no
    // chance to do that.
    EXPECT_FALSE(segment.attach()) << "the channel is removed";
    const QList<QJsonObject> entries = readSpool(findSpool(folder));
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_NE(entries.last()["record"].toString(), "quit");
}

TEST(LoggerHandOver, WithTheLocalLogSwitchesOffNoLogFolderIsMade)
{
    // A fresh configuration folder holds no settings or logs from other tests. It must live until
    // the final wait is over, because the logger writes its spool there too.
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    Emitter emitter;
    emitter.start("lines", "off_session", 3, env);
    ASSERT_TRUE(emitter.process.waitForFinished(60000));
    EXPECT_EQ(emitter.process.exitCode(), 0);
    EXPECT_FALSE(QDir(config.path() + "/VexilRazeStudio/log").exists());
    // The logger still got the lines.
    EXPECT_TRUE(waitUntil([&] { return spoolEndsWithQuit(spoolFolder(config.path(), "off_session")); }, 60000));
}

TEST(LoggerHandOver, SessionIdThatIsNotAPlainNameIsReplacedForTheLocalLog)
{
    vex::logtest::enable_local_log();
    const QString root = vex::logtest::log_root();
    // Earlier tests of this program may have left session folders of their own.
    const QStringList before = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    Emitter emitter;
    emitter.start("lines", "../../escape", 1);
    ASSERT_TRUE(emitter.process.waitForFinished(60000));
    EXPECT_EQ(emitter.process.exitCode(), 0);
    // Both places that the dots could lead to are checked, two levels above the log folder and one
    // level above it.
    EXPECT_FALSE(QDir(root + "/../../escape").exists());
    EXPECT_FALSE(QDir(root + "/../escape").exists());
    QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // What is left after this is only what the run above created.
    for (const QString &old : before)
        folders.removeAll(old);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(vex::log::is_plain_name(folders.first()));
    EXPECT_EQ(QDir(root + "/" + folders.first()).entryList(QDir::Files).size(), 1);
}

// A program started again within the same second (as a daemon restarts a crashed studio) opens the same
// local file name: it writes on after the lines already there.
TEST(LoggerHandOver, AProgramStartedAgainInTheSameSecondKeepsTheEarlierLines)
{
    vex::logtest::enable_local_log();
    const QString folder = vex::logtest::log_root() + "/same_second";
    // Files from an earlier run of the tests would upset the count of one below.
    QDir(folder).removeRecursively();
    {
        Emitter first;
        first.start("lines", "same_second", 1);
        ASSERT_TRUE(first.process.waitForFinished(60000));
        EXPECT_EQ(first.process.exitCode(), 0);
    }
    const QStringList firstFiles = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(firstFiles.size(), 1);
    // Cuts the fourteen digits of the time: "20240102030405_prog.txt" leaves "_prog.txt".
    const QString programPart = firstFiles.first().mid(14); // "_<program>.txt" after the time
    // Every name the second run may take within the next minute already holds an earlier run's lines.
    const QDateTime now = QDateTime::currentDateTime();
    // The second in which the next run will open its file cannot be known beforehand, so sixty
    // names are prepared. A file that exists already belongs to the first run and keeps its own
    // line.
    for (int second = 0; second < 60; ++second) {
        QFile earlier(folder + "/" + now.addSecs(second).toString("yyyyMMddhhmmss") + programPart);
        if (!earlier.exists() && earlier.open(QIODevice::WriteOnly))
            earlier.write("earlier run\n");
    }
    {
        Emitter again;
        // Two lines instead of one, so the endings " of 2" and " of 1" tell the runs apart.
        again.start("lines", "same_second", 2);
        ASSERT_TRUE(again.process.waitForFinished(60000));
        EXPECT_EQ(again.process.exitCode(), 0);
    }
    int written = 0;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // A file without this ending was not the one the second run opened.
        const qsizetype later = text.indexOf(" of 2");
        if (later < 0)
            continue;
        ++written;
        // A marker that is missing gives -1, so the larger value is the place of the one that is
        // there, and -1 remains only when both are gone.
        const qsizetype earlier = qMax(text.indexOf("earlier run\n"), text.indexOf(" of 1"));
        EXPECT_GE(earlier, 0) << name.toStdString() << " lost the earlier lines";
        EXPECT_LT(earlier, later);
    }
    // The second run must have written to a single file, and the check above showed that this file
    // held earlier lines.
    EXPECT_EQ(written, 1);
}

TEST(LoggerHandOver, AKilledLoggerIsNoticedAndLaterLinesStayLocal)
{
    vex::logtest::enable_local_log();
    Emitter emitter;
    emitter.start("killlogger", "logger_killed", 5);
    ASSERT_TRUE(emitter.initOk) << emitter.out.constData();
    ASSERT_TRUE(emitter.process.waitForFinished(60000));
    emitter.out += emitter.process.readAllStandardOutput();
    EXPECT_EQ(emitter.process.exitCode(), 0);
    // The emitter itself reports that it noticed the death of its logger.
    EXPECT_TRUE(emitter.out.contains("watch cleared\n")) << emitter.out.constData();
    EXPECT_TRUE(emitter.out.contains("done\n"));

    const QString logFolder = vex::logtest::log_root() + "/logger_killed";
    const QStringList logs = QDir(logFolder).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile local(logFolder + "/" + logs.first());
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // The start of this text closes the thread id, so the message has to be exactly "after logger"
    // and not merely contain it.
    EXPECT_TRUE(local.readAll().contains("): after logger\n"));
    // The spool keeps what the logger wrote while it lived; the line logged after its death must
    // not be among it.
    for (const QJsonObject &e :
         readSpool(findSpool(spoolFolder(vex_libutil_api_mac::vex_get_mac_app_data_dir(), "logger_killed"))))
        EXPECT_NE(e["message"].toString(), "after logger");
}

TEST(LoggerHandOver, SessionFieldInAnyCaseOpensTheLocalLogLaterAndEmptyMeansTheLogFolder)
{
    vex::logtest::enable_local_log();
    struct Case
    {
        const char *argument;
        QString folder;
    };
    // The session goes to the emitter as a field: a name opens a folder of that name, and an empty
    // value puts the file straight into the log folder.
    for (const Case &c : {Case{"-field=late_session", vex::logtest::log_root() + "/late_session"},
                          Case{"-field=", vex::logtest::log_root()}}) {
        SCOPED_TRACE(c.argument);
        Emitter emitter;
        emitter.start("lines", c.argument, 2);
        ASSERT_TRUE(emitter.process.waitForFinished(60000));
        EXPECT_EQ(emitter.process.exitCode(), 0);
        const QStringList logs = QDir(c.folder).entryList({"*.txt"}, QDir::Files);
        ASSERT_EQ(logs.size(), 1);
        QFile local(c.folder + "/" + logs.first());
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        // Numbering starts at 0, so this is the second of the two lines.
        EXPECT_TRUE(local.readAll().contains("): line 1 of 2\n"));
    }
}

// A flood far larger than the ring: every line arrives, each thread's in
// order, the quit record last and nothing reported lost.
TEST(LoggerHandOver, AFloodLargerThanTheRingLosesNoLine)
{
    // Half of these come from each of two threads, 200000 lines apiece.
    constexpr int kLines = 400000;
    Emitter emitter;
    emitter.start("flood", "flood", kLines);
    ASSERT_TRUE(emitter.initOk) << emitter.out.constData();
    ASSERT_TRUE(emitter.process.waitForFinished(120000));
    EXPECT_EQ(emitter.process.exitCode(), 0);

    const QString folder = spoolFolder(vex_libutil_api_mac::vex_get_mac_app_data_dir(), "flood");
    ASSERT_TRUE(waitUntil([&] { return spoolEndsWithQuit(folder); }, 60000));
    QFile spool(findSpool(folder));
    ASSERT_TRUE(spool.open(QIODevice::ReadOnly));
    int nextA = 0;
    int nextB = 0;
    bool lossReported = false;
    // Parses one record at a time instead of building a list of all of them.
    while (!spool.atEnd()) {
        const QJsonObject e = QJsonDocument::fromJson(spool.readLine()).object();
        const QString message = e["message"].toString();
        if (message.contains("could not be kept"))
            lossReported = true;
        // The two threads may mix freely, so each has its own counter: a 0, b 0, a 1 passes, while
        // a 1 before a 0 fails.
        if (message.startsWith("a ")) {
            // An assertion, not an expectation: after one gap every later line would fail as well.
            ASSERT_EQ(message, QStringLiteral("a %1 of %2").arg(nextA).arg(kLines / 2));
            ++nextA;
        } else if (message.startsWith("b ")) {
            ASSERT_EQ(message, QStringLiteral("b %1 of %2").arg(nextB).arg(kLines / 2));
            ++nextB;
        }
    }
    EXPECT_EQ(nextA + nextB, kLines);
    EXPECT_FALSE(lossReported);
}

// A line larger than the whole channel cannot be kept: it is counted, and the
// count reaches the logger and the local log; the lines around it arrive. A line
// that cannot be printed is not counted.
TEST(LoggerHandOver, ALineThatCannotBeKeptIsCountedAndTheCountLogged)
{
    vex::logtest::enable_local_log();
    Emitter emitter;
    emitter.start("oversize", "oversize", 3);
    ASSERT_TRUE(emitter.process.waitForFinished(60000));
    EXPECT_EQ(emitter.process.exitCode(), 0);

    const QString folder = spoolFolder(vex_libutil_api_mac::vex_get_mac_app_data_dir(), "oversize");
    ASSERT_TRUE(waitUntil([&] { return spoolEndsWithQuit(folder); }, 60000));
    QStringList messages;
    // Other kinds of records are passed over; only lines carry the messages compared here.
    for (const QJsonObject &e : readSpool(findSpool(folder)))
        if (e["record"].toString() == "line")
            messages << e["message"].toString();
    // These two show that logging goes on after each of the lines that were dropped.
    EXPECT_TRUE(messages.contains("after big"));
    EXPECT_TRUE(messages.contains("after unprintable"));
    // Only the big line counts: a line that cannot be printed is dropped without a message.
    EXPECT_EQ(messages.filter("could not be kept"), QStringList{"1 log records could not be kept"})
        << messages.join('\n').toStdString();
    for (const QString &m : messages)
        EXPECT_FALSE(m.startsWith("big "));

    const QString logFolder = vex::logtest::log_root() + "/oversize";
    const QStringList logs = QDir(logFolder).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile local(logFolder + "/" + logs.first());
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // Module "liblog" marks a warning from the library itself, not from the emitter.
    EXPECT_TRUE(local.readAll().contains("[WARN] [liblog]"));
}
