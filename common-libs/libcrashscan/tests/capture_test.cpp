// Crash capture in a real child process, and the report folder of a description.

#include "crash-test-support.h"
#include "reporter/vex-crash-reporter.h"

#include <vex-path.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace crashtest;

namespace {

// A file that cannot be opened and text that does not parse both give an empty object. Later
// lookups then yield empty strings, zeros and false, so a bad report shows up as a failed
// expectation in the test.
QJsonObject read_json(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A missing key or a value of another type becomes an empty object or array on the way down. A
// thread without a backtrace therefore has no frames, and has_frame answers false for it.
QJsonArray frames_of(const QJsonObject &thread)
{
    return thread.value("backtrace").toObject().value("contents").toArray();
}

// Both names have to match within one frame; the symbol in one frame and the object in another do
// not count. The comparison is exact, so object must be the bare file name as the report gives it,
// not a path.
bool has_frame(const QJsonArray &frames, const QString &symbol, const QString &object)
{
    for (const QJsonValue &frame : frames) {
        if (frame.toObject().value("symbol_name").toString() == symbol &&
            frame.toObject().value("object_name").toString() == object)
            return true;
    }
    return false;
}

// One way for the child to die and what its report must say. mode is handed to the child as its
// first argument, a signal of 0 means no signal number is checked, and inPlugin selects the object
// that must own symbol.
struct CrashCase
{
    const char *mode;
    const char *errorType;
    int signal;
    const char *symbol;
    bool inPlugin;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// CrashCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CrashCase &c, std::ostream *os)
{
    *os << c.mode;
}

} // namespace

class CrashCaptureTest : public ::testing::TestWithParam<CrashCase>
{
protected:
    // All cases share the name libcrashscan_child and the pid text 4711, and so one report folder.
    // Without the reset, the report of the previous case would break the count of exactly one.
    void SetUp() override { reset_user_folders(); }
};

TEST_P(CrashCaptureTest, CrashingChildLeavesOneReportInItsFolder)
{
    const CrashCase c = GetParam();
    // Comes after the reset in SetUp, which would delete the installed copy. The throw case
    // receives the path too, but the child throws before it looks at it.
    const QString plugin = install_plugin();
    const ChildResult child = run_child({c.mode, "libcrashscan_child", "4711", plugin});
    ASSERT_TRUE(child.finished);
    EXPECT_TRUE(child.crashed) << child.err.constData();

    auto log = std::make_shared<LogCapture>();
    const vex::ProcessInfo info = crash_info("libcrashscan_child", "4711", log);
    const QStringList reports = report_files(info);
    // Fatal, because reports.first() below needs a non-empty list.
    ASSERT_EQ(reports.size(), 1) << child.err.constData();
    EXPECT_TRUE(reports.first().endsWith(".json"));
    EXPECT_TRUE(report_files(info, "BlockDump").isEmpty());

    const QJsonObject report = read_json(reports.first());
    const QJsonObject crash = report.value("crash").toObject();
    EXPECT_EQ(crash.value("error").toObject().value("type").toString(), c.errorType);
    // An uncaught exception has signal 0 in the table, so only the error type is compared for it.
    if (c.signal) {
        EXPECT_EQ(crash.value("error").toObject().value("signal").toObject().value("signal").toInt(), c.signal);
    }
    EXPECT_EQ(report.value("report").toObject().value("process_name").toString(), "libcrashscan_child");

    const QJsonArray threads = crash.value("threads").toArray();
    ASSERT_FALSE(threads.isEmpty());
    // The crashed thread is required to be first in the array, not merely present.
    const QJsonObject crashed = threads.first().toObject();
    EXPECT_TRUE(crashed.value("crashed").toBool());
    const QString object = c.inPlugin ? plugin_file_name() : QStringLiteral("libcrashscan_child");
    EXPECT_TRUE(has_frame(frames_of(crashed), c.symbol, object)) << QJsonDocument(crashed).toJson().constData();

    // Every frame's image is among the loaded modules, with the same load address.
    const QJsonArray images = report.value("binary_images").toArray();
    for (const QJsonValue &value : frames_of(crashed)) {
        const QJsonObject frame = value.toObject();
        if (!frame.contains("object_name"))
            continue;
        // Both addresses are JSON numbers read as doubles, so equal addresses round alike and
        // still compare equal. The image name can be a full path while the frame holds a file
        // name, hence the comparison of the ending.
        bool found = false;
        for (const QJsonValue &image : images) {
            found =
                found || (image.toObject().value("image_addr").toDouble() == frame.value("object_addr").toDouble() &&
                          image.toObject().value("name").toString().endsWith(frame.value("object_name").toString()));
        }
        EXPECT_TRUE(found) << frame.value("object_name").toString().toStdString();
    }
    if (c.inPlugin) {
        // Stricter than the loop above: the image must be listed under the full path of the
        // installed copy, not just end in the same file name.
        bool pluginListed = false;
        for (const QJsonValue &image : images)
            pluginListed = pluginListed || image.toObject().value("name").toString() == plugin;
        EXPECT_TRUE(pluginListed);
    }
}

// The mode doubles as the test name suffix, where GoogleTest accepts only letters, digits and
// underscores. A mode such as thread-segv would need its hyphen replaced in the lambda first.
INSTANTIATE_TEST_SUITE_P(Kinds, CrashCaptureTest,
                         ::testing::Values(CrashCase{"segv", "signal", 11, "vex_test_plugin_segv", true},
                                           CrashCase{"abort", "signal", 6, "vex_test_plugin_abort", true},
                                           CrashCase{"throw", "cpp_exception", 0, "crashscan_child_throw", false}),
                         [](const auto &info) { return std::string(info.param.mode); });

// No fixture clears the folders for this test; its own pid text, 98, keeps its reports apart from
// those of the other tests. The main thread waits in join while the worker crashes, so both must
// appear in the one report.
TEST(CrashCapture, CrashOfAWorkerThreadAlsoRecordsTheMainThread)
{
    const QString plugin = install_plugin();
    const ChildResult child = run_child({"thread-segv", "libcrashscan_child", "98", plugin});
    ASSERT_TRUE(child.finished);
    EXPECT_TRUE(child.crashed);
    auto log = std::make_shared<LogCapture>();
    const QStringList reports = report_files(crash_info("libcrashscan_child", "98", log));
    ASSERT_EQ(reports.size(), 1);
    const QJsonObject report = read_json(reports.first());
    const QJsonArray threads = report.value("crash").toObject().value("threads").toArray();
    ASSERT_GE(threads.size(), 2);
    int crashedCount = 0;
    bool mainSeen = false;
    for (const QJsonValue &value : threads) {
        const QJsonObject thread = value.toObject();
        if (thread.value("crashed").toBool()) {
            ++crashedCount;
            EXPECT_TRUE(has_frame(frames_of(thread), "vex_test_plugin_segv", plugin_file_name()));
        }
        // The main thread is recognised by a thread id equal to the process id, as is the rule on
        // Linux.
        if (thread.value("tid").toInt() == report.value("report").toObject().value("pid").toInt()) {
            mainSeen = true;
            EXPECT_FALSE(thread.value("crashed").toBool());
            EXPECT_TRUE(has_frame(frames_of(thread), "main", "libcrashscan_child"));
        }
    }
    // Exactly one: this catches a report that marks every thread as crashed as well as one that
    // marks none.
    EXPECT_EQ(crashedCount, 1);
    EXPECT_TRUE(mainSeen);
}

TEST(CrashCapture, UncaughtExceptionReportNamesTheExceptionAndTheThrowSite)
{
    // No plug-in path is needed, since the child throws before it checks for a fifth argument.
    const ChildResult child = run_child({"throw", "libcrashscan_child", "99"});
    ASSERT_TRUE(child.finished);
    auto log = std::make_shared<LogCapture>();
    const QStringList reports = report_files(crash_info("libcrashscan_child", "99", log));
    ASSERT_EQ(reports.size(), 1);
    const QJsonObject error = read_json(reports.first()).value("crash").toObject().value("error").toObject();
    EXPECT_EQ(error.value("reason").toString(), "thrown by the child");
    // Only part of the name is compared, so the mangled St13runtime_error and the readable
    // std::runtime_error both pass.
    EXPECT_TRUE(error.value("name").toString().contains("runtime_error"));
}

// The child blocks its main thread inside the plug-in while a monitor thread asks for the report,
// prints its path and ends the process. Exit code 0 means the path was not empty, as the child
// returns 4 otherwise.
TEST(CrashCapture, OnDemandReportOfBlockedMainThreadIsMovedToBlockDump)
{
    const QString plugin = install_plugin();
    const ChildResult child = run_child({"block", "libcrashscan_child", "321", plugin});
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const QString path = QString::fromUtf8(child.out).trimmed();

    auto log = std::make_shared<LogCapture>();
    const vex::ProcessInfo info = crash_info("libcrashscan_child", "321", log);
    const QString expectedFolder = QString::fromStdString(vex::report_folder(info)) + "/BlockDump";
    EXPECT_EQ(QFileInfo(path).absolutePath(), expectedFolder);
    ASSERT_TRUE(QFileInfo::exists(path));
    // report_files lists only files directly in the folder, so BlockDump itself does not count. An
    // empty list shows that the report was moved and no copy stayed behind.
    EXPECT_TRUE(report_files(info).isEmpty());

    const QJsonObject crash = read_json(path).value("crash").toObject();
    EXPECT_EQ(crash.value("error").toObject().value("type").toString(), "user");
    EXPECT_EQ(crash.value("error").toObject().value("reason").toString(), "Block dump generated.");
    const QJsonArray threads = crash.value("threads").toArray();
    ASSERT_GE(threads.size(), 2);
    // The blocked main thread comes first, with its frames; none is marked crashed.
    const QJsonObject mainThread = threads.first().toObject();
    EXPECT_TRUE(has_frame(frames_of(mainThread), "vex_test_plugin_block", plugin_file_name()));
    EXPECT_TRUE(has_frame(frames_of(mainThread), "main", "libcrashscan_child"));
    for (const QJsonValue &thread : threads)
        EXPECT_FALSE(thread.toObject().value("crashed").toBool());
    // The request comes from the monitor thread, so the report must also flag a thread as the
    // current one. The flag is separate from crashed, which stays false for all threads here.
    bool monitorWritten = false;
    for (const QJsonValue &thread : threads)
        monitorWritten = monitorWritten || thread.toObject().value("current_thread").toBool();
    EXPECT_TRUE(monitorWritten);
}

// An earlier on-demand report must neither use up the capture nor send the later crash report to
// BlockDump. Each folder therefore has to hold exactly one file, and the type "signal" tells the
// crash from the "user" report.
TEST(CrashCapture, CrashAfterAnOnDemandReportStaysInReports)
{
    const QString plugin = install_plugin();
    const ChildResult child = run_child({"dump-then-segv", "libcrashscan_child", "322", plugin});
    ASSERT_TRUE(child.finished);
    EXPECT_TRUE(child.crashed);
    auto log = std::make_shared<LogCapture>();
    const vex::ProcessInfo info = crash_info("libcrashscan_child", "322", log);
    const QStringList blockDumps = report_files(info, "BlockDump");
    ASSERT_EQ(blockDumps.size(), 1);
    EXPECT_EQ(blockDumps.first(), QString::fromUtf8(child.out).trimmed());
    const QStringList reports = report_files(info);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(read_json(reports.first()).value("crash").toObject().value("error").toObject().value("type").toString(),
              "signal");
}

TEST(CrashCapture, ReportFolderJoinsNameSubSessionAndPid)
{
    const std::string caches = vex_get_user_folder(VexUserFolder::Cache).toStdString();
    // Empty parts are left out instead of leaving a double slash. Slashes and spaces turn into
    // underscores, and a part that is just ".." becomes "_": "../../etc" gives ".._.._etc" and
    // "a/b" gives "a_b", each a single folder level.
    struct Case
    {
        const char *name;
        const char *sub;
        const char *pid;
        std::string expected;
    } cases[] = {
        {"App", "sub-1", "42", caches + "/App/sub-1/42"},
        {"App", "", "", caches + "/App"},
        {"App", "", "42", caches + "/App/42"},
        // Outside text cannot leave the caches folder.
        {"../../etc", "a/b", "..", caches + "/.._.._etc/a_b/_"},
        {"Vexil Studio", "", "7", caches + "/Vexil_Studio/7"},
    };
    for (const Case &c : cases) {
        vex::ProcessInfo info;
        info.process_name = c.name;
        info.vexil_sub_session = c.sub;
        info.vexil_pid = c.pid;
        EXPECT_EQ(vex::report_folder(info), c.expected) << c.name;
    }
    vex::ProcessInfo unnamed;
    const std::string folder = vex::report_folder(unnamed);
    // A description without a name must still get a folder of its own. The first check requires
    // the caches prefix, the second at least one character after the slash, so the caches folder
    // itself is never the answer.
    EXPECT_EQ(folder.rfind(caches + "/", 0), 0u);
    EXPECT_GT(folder.size(), caches.size() + 1);
}

TEST(CrashCapture, DescriptionDefaultsAndWatcherInstallsNoHandler)
{
    vex::ProcessInfo info("App", "1", "u", "v", "s", "sub", "from", "os", "proj", "cpu", "gpu", nullptr, nullptr,
                          nullptr, 9);
    EXPECT_TRUE(info.analysed);
    EXPECT_FALSE(info.main_process);
    EXPECT_FALSE(info.test_dump);
    EXPECT_FALSE(info.send_dump_on_crash);
    EXPECT_EQ(info.dump_type, 0);
    EXPECT_EQ(info.duplicate_crash_limit, 2);
    EXPECT_EQ(info.caller_flag, 9u);
    EXPECT_TRUE(info.dump_path.empty());

    // The local description still has send_dump_on_crash false; the call stores it in the
    // process-wide StaticValue::info with the flag set to true. Installed must stay false, since
    // this entry point only records the description.
    vex_catch_unhandled_exceptions_and_send_dump(info);
    EXPECT_TRUE(vex::StaticValue::info.send_dump_on_crash);
    EXPECT_EQ(vex::StaticValue::info.process_name, "App");
    EXPECT_FALSE(vex::reporter::installed());

    // The setters change the stored description and not the local info, so they are tested after
    // the call above has filled it. The pid text, for example, goes from "1" to "77".
    vex_set_setup_session("setup");
    vex_set_vexil_sub_session("sub-2");
    vex_set_vexil_pid("77");
    EXPECT_EQ(vex::StaticValue::info.setup_session, "setup");
    EXPECT_EQ(vex::StaticValue::info.vexil_sub_session, "sub-2");
    EXPECT_EQ(vex::StaticValue::info.vexil_pid, "77");
}

// The text is compared exactly, so upper-case digits or raw digest bytes would fail.
TEST(CrashCapture, DigestIsLowerCaseHex)
{
    EXPECT_EQ(mac_get_md5(QString()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(mac_get_md5(QStringLiteral("abc")), "900150983cd24fb0d6963f7d28e17f72");
}
