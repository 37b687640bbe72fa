// The upload of analysed reports to a loopback stand-in of the collector.

#include "crash-test-support.h"

#include <vex-app-info.h>
#include <vex-path.h>
#include <vex-stand-in-server.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace crashtest;
using vex::test::Reply;

namespace {

// Passed both to the child and to crash_info, so that the report left behind and the later lookup
// name the same process. The expected record texts repeat it literally and must change with it.
const std::string kName = "libcrashscan_child";

// ASSERT_* leaves only the function it stands in: when the child does not crash, the test is
// marked failed, but the caller still goes on with its next line.
void crash_child(const char *mode, const std::string &pid)
{
    const ChildResult child =
        run_child({mode, QString::fromStdString(kName), QString::fromStdString(pid), QStringLiteral(CRASHSCAN_PLUGIN)});
    ASSERT_TRUE(child.finished);
    ASSERT_TRUE(child.crashed) << child.err.constData();
}

// googletest builds a new fixture for each test, so the server, its recorded requests and the log
// start afresh. Static values of the library do not; a test that depends on them has to set or
// clear them itself.
class UploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reset_user_folders();
        vex_vexil_set_locale("en-US");
        // A fatal failure in SetUp also skips the test body, so no test goes on without a running
        // server and the upload address taken from it.
        ASSERT_TRUE(server.start());
        use_upload_host(server.baseUrl());
    }

    // Parses the body of the request at this zero-based index. A missing request or a body that is
    // no JSON object gives an empty object, so value comparisons fail cleanly. A check that a key
    // is absent would pass on it, so pair such checks with one for a value.
    QJsonObject record(int index) const
    {
        const QList<vex::test::RecordedRequest> requests = server.requests();
        if (index >= requests.size())
            return {};
        return QJsonDocument::fromJson(requests.at(index).body).object();
    }

    vex::test::StandInServer server;
    // One capture serves the whole test: lines of several uploads add up, and contains() cannot
    // tell which upload wrote a line.
    std::shared_ptr<LogCapture> log = std::make_shared<LogCapture>();
};

} // namespace

TEST_F(UploadTest, CrashRecordReachesCollectorAndTheReportsFolderIsRemoved)
{
    server.route("POST", "/_store", Reply::text("{\"result\":\"Success\"}"));
    vex_set_setup_session("setup-9");
    vex_set_vexil_sub_session("sub-main");
    crash_child("throw", "20");
    // Sets the two crashes at least 20 ms apart; the DmpData check below expects the report of the
    // second one, "segv".
    QThread::msleep(20);
    crash_child("segv", "20");
    vex::ProcessInfo info = crash_info(kName, "20", log);
    info.cpu_name = "Test CPU";
    info.vexil_video_adapter = "Test GPU";
    const QStringList before = report_files(info);
    ASSERT_EQ(before.size(), 2);

    EXPECT_TRUE(vex_wait_send_dump(info));
    // Two reports were on disk, but one request goes out for them, and both are gone afterwards.
    ASSERT_EQ(server.requestCount(), 1);
    const vex::test::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/_store");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    // The body is JSON on a single line in spite of the form content type; record() parses it as
    // it stands.
    EXPECT_FALSE(request.body.contains('\n'));

    const QJsonObject sent = record(0);
    // Every value must arrive as a JSON string: toString() gives an empty text for a number, so a
    // numeric processId of 20 would fail here.
    const std::pair<const char *, const char *> expected[] = {
        {"projectName", "vexil-project"},
        {"projectVersion", "2.0.2.271"},
        {"abnormalProcess", "libcrashscan_child"},
        {"processName", "libcrashscan_child"},
        {"processId", "20"},
        {"OSType", "mac"},
        {"logLevel", "FATAL"},
        {"DumpType", "Crash"},
        {"logSource", "CrashDump"},
        {"logType", "sylo2-app"},
        {"DmpFormat", "bin"},
        {"DmpSymbol", "Required"},
        {"CrashType", "GeneralCrash"},
        {"LogFrom", "logger"},
        {"PTSLogType", "event"},
        {"SetupSession", "setup-9"},
        {"vexilSession", "session-1"},
        {"vexilSubSession", "sub-main"},
        {"videoAdapter", "Test GPU"},
        {"cpuName", "Test CPU"},
        {"UserID", "user-7"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(sent.value(key).toString(), value) << key;
    EXPECT_TRUE(sent.value("body").toString().startsWith("Crash Dump File [libcrashscan_child PID : 20] (0) "));
    const QString location = sent.value("DumpLocation").toString();
    EXPECT_TRUE(location.startsWith("libcrashscan_child +")) << location.toStdString();
    EXPECT_EQ(sent.value("MainGeneralCrash").toString(), location);
    EXPECT_EQ(sent.value("DumpStackTraceHashkey").toString().size(), 32);
    EXPECT_FALSE(sent.value("Platform").toString().isEmpty());
    EXPECT_FALSE(sent.contains("UIBlockExit"));
    const QByteArray text = QByteArray::fromBase64(sent.value("DmpData").toString().toLatin1());
    EXPECT_TRUE(text.contains("vex_test_plugin_segv")) << text.left(400).constData();

    // Every report of the process and run goes, the user's one too: the folder "Reports" is deleted.
    EXPECT_TRUE(report_files(info).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(vex::report_folder(info)) + "/Reports"));
    EXPECT_TRUE(log->contains("Send dump to sylo success."));
    EXPECT_TRUE(log->contains("Remove dump file success."));
    EXPECT_TRUE(log->contains("[libcrashscan_child PID : 20] (0) Crash happened "));
}

TEST_F(UploadTest, ThirdIdenticalCrashIsNotSent)
{
    server.route("POST", "/_store", Reply::text("Success"));
    for (int i = 0; i < 3; ++i) {
        crash_child("segv", "21");
        // The session differs in each round (run-0, run-1, run-2) while name, pid and crash mode
        // stay the same, so a new session does not make the crash a new one. Rounds 0 and 1 are
        // sent; round 2 returns false, yet its report is removed too.
        vex::ProcessInfo info = crash_info(kName, "21", log, "run-" + std::to_string(i));
        EXPECT_EQ(vex_wait_send_dump(info), i < 2) << i;
        EXPECT_TRUE(report_files(info).isEmpty()) << i;
    }
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(UploadTest, RejectedUploadKeepsTheReport)
{
    struct Case
    {
        const char *what;
        Reply reply;
    } cases[] = {
        {"2xx without the success text", Reply::text("Fail", 200)},
        {"not found", Reply::withStatus(404)},
        {"a failure status without the success text", Reply::text("Fail", 500)},
    };
    // Each crash has its own pid, 30 to 32 in the loop and 33 for the accepted upload after it.
    // The rejected reports stay on disk, and a shared pid could mix them into the next case's
    // count of 1.
    int pid = 30;
    for (const Case &c : cases) {
        server.route("POST", "/_store", c.reply);
        crash_child("segv", std::to_string(pid));
        vex::ProcessInfo info = crash_info(kName, std::to_string(pid), log, "s-" + std::to_string(pid));
        // A version of its own, so that no case counts as a repeat of another.
        info.vexil_version = "1.0." + std::to_string(pid);
        EXPECT_FALSE(vex_wait_send_dump(info)) << c.what;
        EXPECT_EQ(report_files(info).size(), 1) << c.what;
        ++pid;
    }
    EXPECT_TRUE(log->contains("Send dump to sylo failed."));
    EXPECT_TRUE(log->contains(" Upload failure : status 500"));
    // Has to stand before the accepted upload below, which writes this very line into the same
    // log.
    EXPECT_FALSE(log->contains("Send dump to sylo success."));

    // The answer's text decides, not its status code.
    server.route("POST", "/_store", Reply::text("{\"result\":\"Success\"}", 500));
    crash_child("segv", std::to_string(pid));
    vex::ProcessInfo info = crash_info(kName, std::to_string(pid), log, "s-" + std::to_string(pid));
    info.vexil_version = "1.0." + std::to_string(pid);
    EXPECT_TRUE(vex_wait_send_dump(info));
    EXPECT_TRUE(report_files(info).empty());
    EXPECT_TRUE(log->contains("Send dump to sylo success."));
}

TEST_F(UploadTest, SilentCollectorFailsAfterTheTimeLimit)
{
    server.route("POST", "/_store", Reply::stalled());
    crash_child("segv", "40");
    vex::ProcessInfo info = crash_info(kName, "40", log);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(vex_wait_send_dump(info));
    // The log line below names a limit of 30 s; 90 s leaves slack for a slow machine. A call that
    // never returned would not get as far as this check.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(90));
    EXPECT_EQ(report_files(info).size(), 1);
    EXPECT_TRUE(log->contains(" Upload failure : no answer within 30 s"));
}

TEST_F(UploadTest, UiBlockRecordHasBlockDurationAndNoClassification)
{
    server.route("POST", "/_store", Reply::text("Success"));
    // crash_child does not fit here: in this mode the child ends normally with code 0, which that
    // helper would count as a failure, and its output is needed below.
    const ChildResult child =
        run_child({"block", QString::fromStdString(kName), "41", QStringLiteral(CRASHSCAN_PLUGIN)});
    ASSERT_EQ(child.exitCode, 0);
    vex::ProcessInfo info = crash_info(kName, "41", log);
    info.dump_type = 1;
    info.test_dump = true;
    // The child prints the path of its dump; trimmed() drops the line end, which would otherwise
    // become part of the file name.
    info.dump_path = QString::fromUtf8(child.out).trimmed().toStdString();
    info.block_timeout_s = 5;
    // Steady-clock values mean something only against the same clock, so wall-clock time would not
    // do here. With the 5 s timeout above, the pattern below accepts 5 to 9 seconds, which leaves
    // room for the time that passes until the record is built.
    info.block_time_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(info.dump_path)));
    EXPECT_TRUE(vex_wait_send_dump(info));
    const QJsonObject sent = record(0);
    EXPECT_EQ(sent.value("DumpType").toString(), "UIBlock");
    EXPECT_EQ(sent.value("CrashType").toString(), "TestUI Block");
    EXPECT_EQ(sent.value("body").toString(), "UI blocked dump");
    EXPECT_TRUE(QRegularExpression("^Blocked duration is [5-9] seconds$")
                    .match(sent.value("UIBlockExit").toString())
                    .hasMatch())
        << sent.value("UIBlockExit").toString().toStdString();
    for (const char *key : {"MainGeneralCrash", "SubGeneralCrash", ""})
        EXPECT_FALSE(sent.contains(key)) << key;
    // The blocked main thread, at its innermost frame in the process's own image.
    EXPECT_TRUE(sent.value("DumpLocation").toString().startsWith("libcrashscan_child +"));
    EXPECT_TRUE(sent.value("DumpLocation").toString().contains(" main +"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(info.dump_path)));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QString::fromStdString(info.dump_path)).absolutePath()))
        << "the dump's folder goes with it";
}

TEST_F(UploadTest, UnanalysedTestCrashAndEmptyOptionalFields)
{
    server.route("POST", "/_store", Reply::text("Success"));
    // Both values are static and would linger from another test in the same process, such as the
    // "setup-9" and "sub-main" set above; their keys could then turn up in the record.
    vex::StaticValue::info.setup_session.clear();
    vex::StaticValue::info.vexil_sub_session.clear();
    crash_child("segv", "42");
    // Built without crash_info, which would bring in a session and the log. The keys in the first
    // loop below must then be missing altogether, not present with an empty text.
    vex::ProcessInfo info(kName, "42", "", "", "", "", "", "", "", "", "", nullptr, nullptr, nullptr, 0);
    info.dump_type = 2;
    info.analysed = false;
    // This flag changes the reported CrashType: dump type 2 gives "TestCrash" here and dump type 1
    // gives "TestUI Block" in the block test, while the ordinary crash is sent as "GeneralCrash".
    info.test_dump = true;
    EXPECT_TRUE(vex_wait_send_dump(info));
    const QJsonObject sent = record(0);
    EXPECT_EQ(sent.value("MainGeneralCrash").toString(), "Not analyzed");
    EXPECT_EQ(sent.value("CrashType").toString(), "TestCrash");
    for (const char *key : {"videoAdapter", "cpuName", "UserID", "SetupSession", "vexilSession", "vexilSubSession"})
        EXPECT_FALSE(sent.contains(key)) << key;
    for (const char *key : {"projectName", "projectVersion", "processName", "processId", "OSType", "LogFrom"})
        EXPECT_TRUE(sent.contains(key)) << key;
}

TEST_F(UploadTest, NoReportSendsNothing)
{
    // The collector would accept a record, so the false result below comes from the absent report
    // and not from a refusal.
    server.route("POST", "/_store", Reply::text("Success"));
    vex::ProcessInfo info = crash_info(kName, "43", log);
    EXPECT_FALSE(vex_wait_send_dump(info));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log->contains("Size of dump file is 0"));
}

TEST_F(UploadTest, DumpPathOutsideTheReportFolderIsNeitherReadNorRemoved)
{
    server.route("POST", "/_store", Reply::text("Success"));
    const ChildResult child =
        run_child({"block", QString::fromStdString(kName), "44", QStringLiteral(CRASHSCAN_PLUGIN)});
    ASSERT_EQ(child.exitCode, 0);
    // A valid report, copied outside the process's report folder.
    const QString outside = vex_get_user_folder(VexUserFolder::Config) + "/precious.json";
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(child.out).trimmed(), outside));
    vex::ProcessInfo info = crash_info(kName, "44", log);
    info.dump_type = 1;
    // The first path is plainly outside. The second begins with the text of the report folder but
    // leaves it: one ".." undoes BlockDump, the other three climb above the folder, and mid(1)
    // drops the leading slash so that the absolute path can follow. A mere prefix comparison would
    // accept it.
    for (const QString &path : {outside, QString::fromStdString(vex::report_folder(info)) + "/BlockDump/../../../../" +
                                             QFileInfo(outside).absoluteFilePath().mid(1)}) {
        info.dump_path = path.toStdString();
        EXPECT_FALSE(vex_wait_send_dump(info)) << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(outside));
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log->contains("Dump path is outside the report folder"));
}

TEST_F(UploadTest, UploadFromAThreadWithoutEventLoop)
{
    server.route("POST", "/_store", Reply::text("Success"));
    crash_child("segv", "45");
    vex::ProcessInfo info = crash_info(kName, "45", log);
    // Stays -1 if the thread never stores a result, which tells that case from a failed upload (0)
    // and a successful one (1).
    std::atomic<int> result{-1};
    std::thread watcher([&] { result = vex_wait_send_dump(info) ? 1 : 0; });
    // Blocks the test's own thread during the upload, so the upload cannot lean on an event loop
    // running there either.
    watcher.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(report_files(info).isEmpty());
}
