/*
 * Runs the logger program as a child process and checks its exit code, its output and the files it
 * leaves, while the test plays the sender on the shared memory channel. LoggerRun holds a run
 * together: pid and uuid name the channel, go to the program as arguments and lead to the spool
 * file, so sender, logger and reader meet at the same places. A run that gets as far as reading
 * records ends with a quit record or with the end of the process whose id it was given. The last
 * test starts no program; it feeds VEXLoggerSpool directly and compares its text with
 * QJsonDocument's, byte for byte.
 */
#include <gtest/gtest.h>
#include <vex-test-files.h>

#include "crash-record.h"
#include "logger-shm-sender.h"
#include "logger-spool.h"

#include <vex-device-info.h>
#include <vex-network-info.h>
#include <vex-log-record.h>
#include <vex-mac-api.h>
#include <vex-shm.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <vex-shm-segment.h>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

namespace {

using vex::log::LineRecord;
using vex::test::sendRecords;
using vex::test::ShmPtr;

QString spoolRoot()
{
    return vex_libutil_api_mac::vex_get_mac_app_data_dir() + "/VexilRazeStudio/logger-spool";
}

LineRecord line(int level, const char *module, const char *message)
{
    LineRecord l;
    l.level = level;
    l.line = 12;
    l.thread_id = 77;
    // 42 is milliseconds and the last value the offset from UTC in seconds, so this prints as
    // 2024-03-05 14:07:09.042+09:00.
    l.time = {2024, 3, 5, 14, 7, 9, 42, 9 * 3600};
    l.module = module;
    l.has_file = true;
    l.file = "main.cpp";
    l.message = message;
    return l;
}

QList<QJsonObject> readSpool(const QString &path)
{
    return vex::test::readJsonLines(path);
}

// A logger started for a channel that this test feeds as the sender.
struct LoggerRun
{
    // By default the watched parent is this test process, which outlives the run, so such a run
    // needs a quit record to end. A test that watches another process must replace pid before it
    // calls channel() or start(), as both read it.
    QString pid = QString::number(QCoreApplication::applicationPid());
    QString uuid = vex_gen_uuid();
    QTemporaryDir dir;
    // Uses dir, so it has to be declared after it. process comes later still and is therefore
    // destroyed first, which ends a logger still running before its folder is removed.
    QString spill = dir.filePath("spill.dat");
    QString channel() const { return QStringLiteral("VexilLoggerShm_%1_%2").arg(pid, uuid); }
    QProcess process;

    void start(const QString &session)
    {
        process.start(QStringLiteral(VEX_LOGGER_PROGRAM),
                      {"projDefault", "", "projKR", "", "2.0", "test-source", pid, uuid, session, spill});
        // A failed ASSERT leaves only this function; the calling test carries on and fails at its
        // own wait.
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    vex::logger::LoggerArgs args(const QString &session) const
    {
        // Fills just what is needed to find the spool file of a run; a test that opens a spool
        // itself sets the project names, source and version too.
        vex::logger::LoggerArgs a;
        a.parentPid = pid;
        a.uuid = uuid;
        a.session = session;
        return a;
    }
};

} // namespace

TEST(VexilLogger, TooFewArgumentsExitWithFour)
{
    // Nine is the edge: LoggerRun::start passes ten arguments.
    for (int count : {0, 1, 9}) {
        SCOPED_TRACE(count);
        QStringList arguments;
        for (int i = 0; i < count; ++i)
            arguments << QStringLiteral("a%1").arg(i);
        QProcess p;
        p.start(QStringLiteral(VEX_LOGGER_PROGRAM), arguments);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 4);
    }
}

TEST(VexilLogger, ChannelWithAReceiverAlreadyExitsWithTwo)
{
    LoggerRun run;
    // The test takes the receiver's side first, so the logger can't get it and has to give up.
    ShmPtr receiver(vex_shm_create(run.channel(), 1048576, false, QString()));
    ASSERT_TRUE(receiver);
    run.start("s1");
    ASSERT_TRUE(run.process.waitForFinished(20000));
    EXPECT_EQ(run.process.exitCode(), 2);
    // Compares the whole output, so any additional line the logger prints before this point fails
    // the test.
    EXPECT_EQ(run.process.readAllStandardOutput(), QByteArray("vex_shm_create failed\n"));
}

// Records written before the logger exists reach the spool through the spill file.
TEST(VexilLogger, KeepsUploadableRecordsInOrderAndEndsOnQuit)
{
    LoggerRun run;
    ShmPtr sender(vex_shm_create(run.channel(), 1048576, true, run.spill));
    ASSERT_TRUE(sender);
    // Eleven records go in and seven entries come out: the level 5 line, the damaged record, the
    // unknown type and the line after the quit are dropped, and none of them may stop the records
    // behind it. The damaged record needs its explicit size of 8, since its second byte is zero
    // and would end a C string.
    const std::vector<QByteArray> records = {
        vex::log::encode_text(vex::log::kRecordUserId, false, "user-1"),
        vex::log::encode_add_field(true, "channel", "kr-only"),
        vex::log::encode_line(false, line(2, "modA", "first")),
        vex::log::encode_line(false, line(5, "modA", "level five is not uploaded")),
        QByteArray("\x07\x00\x00\x00\xff\x00\x00\x00", 8), // a damaged line record
        vex::log::encode_text(99, false, "unknown type"),
        vex::log::encode_line(true, line(0, "modB", "kr error")),
        vex::log::encode_text(vex::log::kRecordRemoveGlobalField, true, "channel"),
        vex::log::encode_pairs(vex::log::kRecordRuntimeStats, {{"time", "5"}, {"a", "1"}}),
        vex::log::encode_quit(),
        vex::log::encode_line(false, line(2, "modA", "after quit")),
    };
    ASSERT_EQ(sendRecords(sender.get(), records), int(records.size()));
    // No receiver exists yet, so the records have to be waiting in this file; it must be gone once
    // the logger has taken them over.
    ASSERT_TRUE(QFile::exists(run.spill));

    run.start("session_A-1");
    // The watched pid is this test's own and still alive, so it isn't the parent's end that stops
    // the logger here.
    ASSERT_TRUE(run.process.waitForFinished(30000)) << "the quit record ends the logger";
    EXPECT_EQ(run.process.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(run.spill));
    // The sender is still open, so this asks about the receiver's side alone.
    EXPECT_FALSE(vex_shm_is_receiver_online(sender.get())) << "the logger gave its side up";

    const QString path = vex::logger::VEXLoggerSpool::spool_path(run.args("session_A-1"));
    ASSERT_TRUE(path.startsWith(spoolRoot() + "/session_A-1/"));
    const QList<QJsonObject> entries = readSpool(path);
    QStringList kinds;
    for (const QJsonObject &e : entries)
        kinds << e["record"].toString();
    EXPECT_EQ(kinds,
              QStringList({"userId", "addGlobalField", "line", "line", "removeGlobalField", "runtimeStats", "quit"}));
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries[0]["project"].toString(), "projDefault");
    EXPECT_EQ(entries[1]["project"].toString(), "projKR");
    EXPECT_EQ(entries[2]["message"].toString(), "first");
    EXPECT_EQ(entries[2]["level"].toString(), "INFO");
    // The user id was sent without the kr flag and so shows on the default project's line; the
    // global field was sent with it, which is why globalFields is empty here.
    EXPECT_EQ(entries[2]["userId"].toString(), "user-1");
    EXPECT_EQ(entries[2]["time"].toString(), "2024-03-05 14:07:09.042+09:00");
    EXPECT_EQ(entries[2]["file"].toString(), "main.cpp");
    EXPECT_TRUE(entries[2]["globalFields"].toObject().isEmpty());
    EXPECT_EQ(entries[3]["project"].toString(), "projKR");
    EXPECT_EQ(entries[3]["level"].toString(), "ERROR");
    // This line was sent before the field's removal, so it still carries the field.
    EXPECT_EQ(entries[3]["globalFields"].toObject()["channel"].toString(), "kr-only");
    EXPECT_EQ(entries[5]["pairs"].toObject()["a"].toString(), "1");
    EXPECT_EQ(entries[6]["source"].toString(), "test-source");
    // Each line carries the machine's processor and graphics card, as the logger read them at start.
    for (const int i : {2, 3}) {
        // The expected values are read on the same machine by the same functions, as no fixed text
        // would fit everywhere. The processor must also be non-empty; the graphics card may be
        // empty as long as both sides agree.
        const QJsonObject attributes = entries[i]["attributes"].toObject();
        EXPECT_EQ(attributes["cpuInfo"].toString().toStdString(), vex_get_cpu_info()) << i;
        EXPECT_FALSE(attributes["cpuInfo"].toString().isEmpty()) << i;
        EXPECT_EQ(attributes["gpuInfo"].toString().toStdString(), vex_get_gpu_info()) << i;
        // And whether the machine is on the internal network.
        EXPECT_EQ(attributes["logType"].toString(), vex_check_local_host() ? "InternalLog" : "ExternalLog") << i;
    }
    EXPECT_FALSE(entries[0].contains("attributes")) << "only lines carry them";
}

TEST(VexilLogger, SessionIdsThatAreNotPlainNamesGetAFreshFolder)
{
    // One step up, a nested folder, a character that isn't allowed and no name at all. Each is
    // replaced, not refused: the records are still kept and the exit code is 0.
    for (const QString &session :
         {QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral("with space"), QStringLiteral("")}) {
        SCOPED_TRACE(session.toStdString());
        LoggerRun run;
        ShmPtr sender(vex_shm_create(run.channel(), 1048576, true, run.spill));
        ASSERT_TRUE(sender);
        ASSERT_EQ(
            sendRecords(sender.get(), {vex::log::encode_line(false, line(2, "m", "hello")), vex::log::encode_quit()}),
            2);
        run.start(session);
        ASSERT_TRUE(run.process.waitForFinished(30000));
        EXPECT_EQ(run.process.exitCode(), 0);
        const QByteArray out = run.process.readAllStandardOutput();
        const QByteArray prefix("log session id is not a plain name, using ");
        ASSERT_TRUE(out.startsWith(prefix)) << out.constData();
        // The replacement name is known only from the output. Whatever follows the prefix is taken
        // as the name, without its line feed.
        const QString fresh = QString::fromUtf8(out.mid(prefix.size()).trimmed());
        EXPECT_TRUE(vex::log::is_plain_name(fresh));
        const QList<QJsonObject> entries = readSpool(vex::logger::VEXLoggerSpool::spool_path(run.args(fresh)));
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0]["message"].toString(), "hello");
    }
    // Nothing landed outside the spool folder.
    EXPECT_FALSE(QDir(vex_libutil_api_mac::vex_get_mac_app_data_dir() + "/VexilRazeStudio/escape").exists());
    // "a/b" would have created "a" inside the spool root, while "../escape" would have landed one
    // level up, beside logger-spool.
    EXPECT_FALSE(QDir(spoolRoot() + "/a").exists());
}

TEST(VexilLogger, EndsWhenItsParentEndsAndRemovesTheChannel)
{
    QProcess parent;
    parent.start("sleep", {"60"});
    ASSERT_TRUE(parent.waitForStarted(10000));
    LoggerRun run;
    // Has to come before channel() and start(), so that the channel's name and the program's
    // arguments both carry the id of the sleeping process.
    run.pid = QString::number(parent.processId());
    {
        // The block closes the sender before the logger starts. The record then has to come from
        // the spill file, and the logger is the last user of the channel, which the segment check
        // below depends on.
        ShmPtr sender(vex_shm_create(run.channel(), 1048576, true, run.spill));
        ASSERT_TRUE(sender);
        // No quit record is sent, so the parent's end is what has to stop the logger.
        ASSERT_EQ(sendRecords(sender.get(), {vex::log::encode_line(false, line(1, "m", "last words"))}), 1);
    }
    run.start("parentwatch");
    // The logger stays while its parent runs.
    EXPECT_FALSE(run.process.waitForFinished(1500));
    parent.kill();
    ASSERT_TRUE(parent.waitForFinished(10000));
    ASSERT_TRUE(run.process.waitForFinished(20000));
    EXPECT_EQ(run.process.exitCode(), 0);

    // Attaching can succeed only while the segment exists, so a failure shows that it was removed.
    vex::shm::NamedSegment segment(QStringLiteral("vex_shm_sm_") + run.channel());
    EXPECT_FALSE(segment.attach()) << "the channel is gone with its last user";
    const QList<QJsonObject> entries = readSpool(vex::logger::VEXLoggerSpool::spool_path(run.args("parentwatch")));
    // Exactly one entry: the parent's end adds no quit entry to the spool.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]["message"].toString(), "last words");
}

// The studio's main program ending without its quit record leaves a crash
// record for the launch wizard; other programs and a quit leave none.
TEST(VexilLogger, TheStudioEndingWithoutQuitLeavesACrashRecord)
{
    // Copies of sleep under other file names give harmless processes with the names the logger
    // looks at. The first and third cases differ only in that name, the first and second only in
    // the quit record.
    QTemporaryDir programs;
    const QString studio = programs.filePath(QStringLiteral("VexilRazeStudio"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), studio));
    const QString other = programs.filePath(QStringLiteral("VexilDaemon"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), other));
    const QDir folder(vex::logger::crash_record_folder());
    const struct
    {
        QString program;
        bool quit;
        bool recorded;
    } cases[] = {{studio, false, true}, {studio, true, false}, {other, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program.toStdString() + (c.quit ? " with quit" : ""));
        // A record left by an earlier case or run would be counted as this one's.
        QDir(folder).removeRecursively();
        QProcess parent;
        parent.start(c.program, {"60"});
        ASSERT_TRUE(parent.waitForStarted(10000));
        LoggerRun run;
        run.pid = QString::number(parent.processId());
        ShmPtr sender(vex_shm_create(run.channel(), 1048576, true, run.spill));
        ASSERT_TRUE(sender);
        run.start("crashes");
        // Two errors followed by an info line pin down which one the record quotes: the last
        // error, neither the first error nor the last line.
        ASSERT_EQ(sendRecords(sender.get(), {vex::log::encode_line(false, line(0, "mixer", "first failure")),
                                             vex::log::encode_line(false, line(0, "mixer", "SIGSEGV in the mixer")),
                                             vex::log::encode_line(false, line(2, "main", "later info"))}),
                  3);
        // Gives the running logger time to read the lines before its parent is killed; nothing
        // here waits for it to confirm that.
        QThread::msleep(300);
        if (c.quit) {
            ASSERT_EQ(sendRecords(sender.get(), {vex::log::encode_quit()}), 1);
            // The quit has to be read before the kill, or the end of the parent could be taken for
            // a crash.
            QThread::msleep(300);
        }
        // Taken just before the kill, so the record's timestamp has to be from the parent's end
        // and not from the logger's start or the logged lines.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // kill() can't be caught, so the parent gets no chance to do anything on its way out.
        parent.kill();
        ASSERT_TRUE(parent.waitForFinished(10000));
        ASSERT_TRUE(run.process.waitForFinished(20000));
        EXPECT_EQ(run.process.exitCode(), 0);
        const QStringList records = folder.entryList({QStringLiteral("dumpInfo-*.json")}, QDir::Files);
        if (!c.recorded) {
            EXPECT_TRUE(records.isEmpty()) << records.join(' ').toStdString();
            continue;
        }
        ASSERT_EQ(records.size(), 1) << run.process.readAllStandardOutput().constData();
        QFile file(folder.filePath(records.first()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_EQ(record["location"].toString(), QStringLiteral("VexilRazeStudio (process %1)").arg(run.pid));
        EXPECT_EQ(record["context"].toString(), QStringLiteral("mixer: SIGSEGV in the mixer"));
        // The timestamp is milliseconds written as text. Text that isn't a number gives 0 and
        // fails the next check, and the same number has to appear in the file's name.
        const qint64 ms = record["timestamp"].toString().toLongLong();
        EXPECT_GE(ms, before);
        EXPECT_EQ(records.first(), QStringLiteral("dumpInfo-%1.json").arg(ms));
    }
    // The folder is the one the program itself uses, not a temporary one, so the test must not
    // leave its record there.
    QDir(folder).removeRecursively();
}

// The spool's text is what QJsonDocument made of the same entries: keys in
// order, escapes, invalid UTF-8, duplicate field keys, all alike.
TEST(VexilLogger, SpoolTextIsTheCompactJsonOfEachEntry)
{
    // Used only for its ids; its process is never started.
    LoggerRun run;
    vex::logger::LoggerArgs args = run.args("json_text");
    // Each of these four values holds something special: a quote, a non-ASCII letter, a backslash
    // and a tab. They are repeated across entries, so wrong escaping here would show in many
    // lines.
    args.projectName = "proj\"Default";
    args.krProjectName = QString::fromUtf8("projKR\xc3\xa9");
    args.logSource = "src\\1";
    args.version = "2.0\t";
    // The file is compared from its first line on, so entries from an earlier run would shift
    // everything.
    QFile::remove(vex::logger::VEXLoggerSpool::spool_path(args));

    struct Case
    {
        const char *what;
        bool kr;
        LineRecord line;
    };
    auto withFields = [](LineRecord l, vex::log::ByteFields fields) {
        l.fields = fields;
        return l;
    };
    LineRecord noFile = line(3, "m", "no file");
    // The expected entry then has no "file" key at all, rather than an empty one.
    noFile.has_file = false;
    noFile.file.clear();
    // Some literals are split because a hex escape takes in all hex digits that follow: "\x07"
    // joined to "del" would read on into "de". Sorted, the field case comes out as Beta 4, alpha
    // 3, gcc KR, zeta 1. In the last case the emoji goes before the fullwidth letter, as UTF-16
    // order has it; by UTF-8 bytes they would swap.
    const std::vector<Case> cases = {
        {"plain", false, line(2, "modA", "hello")},
        {"escapes", false,
         line(1, "m\"q",
              "tab\tnl\ncr\rbs\\bell\x07"
              "del\x7f"
              "ff\f"
              "bsp\b slash/")},
        {"utf-8 and invalid bytes", true,
         line(0, "mod\xc3\xa9", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 bad\xff\xfe end")},
        {"no file", false, noFile},
        {"fields sorted, the last of equal keys wins", false,
         withFields(line(2, "m", "f"), {{"zeta", "1"}, {"alpha", "2"}, {"gcc", "KR"}, {"alpha", "3"}, {"Beta", "4"}})},
        {"non-ASCII field keys", true,
         withFields(line(2, "m", "g"),
                    {{"\xef\xbc\xa1", "fullwidth"}, {"\xf0\x9f\x98\x80", "emoji"}, {"a\x01", "ctl"}})},
    };

    // Filled in the order the records are handed over, as the comparison at the end goes by
    // position.
    std::vector<QByteArray> expected;
    {
        // The block ends the spool's life before the file is read back, so the comparison sees the
        // finished file.
        vex::logger::VEXLoggerSpool spool(args);
        ASSERT_TRUE(spool.open(nullptr));
        // Project state the lines carry.
        const QByteArray userId = vex::log::encode_text(vex::log::kRecordUserId, false, "user\"1");
        const QByteArray field = vex::log::encode_add_field(true, "k\xc3\xa9y", "v\n");
        const QByteArray stats = vex::log::encode_pairs(vex::log::kRecordRuntimeStats, {{"b", "2"}, {"a", "\x01"}});
        // handle_record answers true for the quit record further down and false for these.
        for (const QByteArray &r : {userId, field, stats})
            EXPECT_FALSE(spool.handle_record(r.constData(), int(r.size())));
        // Adds the two values that every entry carries. Where they are inserted doesn't matter,
        // since QJsonObject sorts its keys.
        auto entry = [&](QJsonObject e) {
            e.insert("source", args.logSource);
            e.insert("version", args.version);
            expected.push_back(QJsonDocument(e).toJson(QJsonDocument::Compact) + "\n");
        };
        entry({{"record", "userId"}, {"project", args.projectName}, {"userId", "user\"1"}});
        entry({{"record", "addGlobalField"},
               {"project", args.krProjectName},
               {"key", QString::fromUtf8("k\xc3\xa9y")},
               {"value", "v\n"}});
        // The record lists b before a, but the text must have a first.
        entry({{"record", "runtimeStats"},
               {"project", args.projectName},
               {"pairs", QJsonObject{{"a", "\x01"}, {"b", "2"}}}});

        for (const Case &c : cases) {
            const QByteArray bytes = vex::log::encode_line(c.kr, c.line);
            EXPECT_FALSE(spool.handle_record(bytes.constData(), int(bytes.size()))) << c.what;
            // insert replaces the value of a key already present, so the expected object also
            // keeps the last of equal keys.
            QJsonObject fields;
            for (const auto &f : c.line.fields)
                fields.insert(QString::fromUtf8(f.first), QString::fromUtf8(f.second));
            // The level is used as an index into four names, so a case's level must be from 0 to
            // 3. The global field was set for the kr project and the user id for the default one,
            // so each line shows one and lacks the other: state isn't shared between projects.
            QJsonObject e{
                {"record", "line"},
                {"project", c.kr ? args.krProjectName : args.projectName},
                {"level", QStringList({"ERROR", "WARN", "INFO", "DEBUG"})[c.line.level]},
                {"module", QString::fromUtf8(c.line.module)},
                {"line", c.line.line},
                {"thread", qint64(c.line.thread_id)},
                {"time", QString::fromLatin1(vex::log::datetime_to_string(c.line.time))},
                {"message", QString::fromUtf8(c.line.message)},
                {"fields", fields},
                {"globalFields", c.kr ? QJsonObject{{QString::fromUtf8("k\xc3\xa9y"), "v\n"}} : QJsonObject()},
                {"userId", c.kr ? "" : "user\"1"}};
            if (c.line.has_file)
                e.insert("file", QString::fromUtf8(c.line.file));
            entry(e);
        }
        const QByteArray remove = vex::log::encode_text(vex::log::kRecordRemoveGlobalField, true, "k\xc3\xa9y");
        EXPECT_FALSE(spool.handle_record(remove.constData(), int(remove.size())));
        // The entry names the key without its value.
        entry({{"record", "removeGlobalField"},
               {"project", args.krProjectName},
               {"key", QString::fromUtf8("k\xc3\xa9y")}});
        const QByteArray quit = vex::log::encode_quit();
        // True is how the spool tells its caller that the quit has arrived. Its entry belongs to
        // no project.
        EXPECT_TRUE(spool.handle_record(quit.constData(), int(quit.size())));
        entry({{"record", "quit"}});
    }

    QFile file(vex::logger::VEXLoggerSpool::spool_path(args));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> written = file.readAll().split('\n');
    // Eleven entries give twelve pieces, the last one empty. This has to be an ASSERT, because the
    // loop below indexes written by the size of expected.
    ASSERT_EQ(size_t(written.size()), expected.size() + 1); // the text ends with a line feed
    // split took the line feeds away, so each is put back before the comparison.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(written[qsizetype(i)] + "\n", expected[i]) << "entry " << i;
}
