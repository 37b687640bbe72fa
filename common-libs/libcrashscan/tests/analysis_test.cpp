// Reading the latest report, the stack analysis, the repeat check, the block list
// and the plug-in crash file, over reports written by a real crashing child.

#include "crash-test-support.h"

#include <vex-app-info.h>
#include <vex-path.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace crashtest;

namespace {

const std::string kName = "libcrashscan_child";

QString process_file()
{
    return vex_get_user_folder(VexUserFolder::Config) + "/" + vex::PROCESS_CRASH_FILE;
}

QString plugin_crash_file()
{
    return vex_get_user_folder(VexUserFolder::Config) + "/" + vex::THIRD_PARTY_CRASH_FILE;
}

// A file that is missing or does not parse gives an empty object, so the test fails on its value
// checks instead of on the read.
QJsonObject read_object(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QJsonArray read_array(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
}

// Creates the parent folders first, which lets tests place reports for processes that never ran. A
// failed assertion leaves only this helper; the calling test goes on.
void write_file(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Holds the values passed by reference through the parse step. The defaults are what goes in, so a
// field that still has its default afterwards shows that the step left it alone.
struct Parsed
{
    bool repeat = false;
    std::string crash_module = "Unknown";
    std::string event_name = "GeneralCrash";
    std::string key = "MainGeneralCrash";
    std::string location;
    std::string hash;
};

// Runs the parse step as for a main process and changes the caller's info accordingly. The log
// function is static state and stays set after the call.
Parsed parse(vex::ProcessInfo &info)
{
    Parsed p;
    info.main_process = true;
    // The analysis entry sets the log function; the parse step alone uses the current one.
    vex::StaticValue::do_log = info.log_callback;
    p.repeat = vex::parse_stacktrace_and_check_repeat(info, p.crash_module, p.event_name, p.key, p.location, p.hash);
    return p;
}

// Runs the child in the given mode under the shared process name and requires that it really
// crashed. The pid is only a label chosen by the test, which passes the same one to crash_info to
// find the report. An empty plugin is used for the mode that throws.
void crash_child(const char *mode, const std::string &pid, const QString &plugin)
{
    const ChildResult child = run_child({mode, QString::fromStdString(kName), QString::fromStdString(pid), plugin});
    ASSERT_TRUE(child.finished);
    ASSERT_TRUE(child.crashed) << child.err.constData();
}

// Clears the user folders before each test, because reports, crash records and block lists are
// files there and would otherwise change the repeat counts of the next test. The fixed locale
// decides which help address is picked from the block list.
class AnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reset_user_folders();
        vex_vexil_set_locale("en-US");
    }
    std::shared_ptr<LogCapture> log = std::make_shared<LogCapture>();
};

// Entries overlap on purpose: libgpu.so is in two sections and libz.so in two custom types, each
// with its own address, so the result shows which one was found first. Empty entries such as
// libvst.so have to fall back to DefaultUrl. The custom names end in a space because the crash
// word is appended directly to them.
const QByteArray kBlacklist = R"({
  "version": 3,
  "mac": {"blacklist": {
    "DefaultUrl": {"en-US": "https://help.example/default", "ko-KR": "https://help.example/ko"},
    "graphicsDrivers": {"libgpu.so": {"en-US": "https://help.example/gpu"}},
    "3rdPlugins": {"libgpu.so": {"en-US": "https://help.example/other"},
                   "libcrashscan_test_plugin.so": {"en-US": "https://help.example/plugin"}},
    "vstPlugins": {"libvst.so": {}},
    "customType": {"Zeta ": {"libz.so": {"en-US": "https://help.example/z"}},
                   "Alpha ": {"libz.so": {"en-US": "https://help.example/a"}, "liba.so": {}}}
  }}
})";

} // namespace

TEST_F(AnalysisTest, LatestReportNamesCrashingFunctionAndModule)
{
    // Loaded from outside the plug-in folder, the plug-in frame is not chosen:
    // the location names the innermost frame of the process's own image.
    crash_child("segv", "1", QStringLiteral(CRASHSCAN_PLUGIN));
    vex::ProcessInfo info = crash_info(kName, "1", log);
    std::string text, location, stack;
    vex::ModuleSet modules;
    std::string file;
    mac_get_latest_dump_data(info, text, location, stack, modules, &file);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // location begins with the process's own image.
    EXPECT_EQ(location.rfind("libcrashscan_child +", 0), 0u) << location;
    EXPECT_NE(location.find(" main +"), std::string::npos) << location;
    EXPECT_NE(text.find("vex_test_plugin_segv"), std::string::npos);
    EXPECT_NE(text.find("SIGSEGV"), std::string::npos);
    EXPECT_NE(text.find("Thread 0 Crashed:"), std::string::npos);
    EXPECT_NE(stack.find("libcrashscan_child main\n"), std::string::npos);
    // The plug-in frame is kept in the full text and in the module set but left out of the stack
    // text.
    EXPECT_EQ(stack.find("vex_test_plugin_segv"), std::string::npos);
    bool pluginModule = false;
    for (const vex::ModuleRecord &record : modules) {
        if (record.at("symbol_name") == "vex_test_plugin_segv") {
            pluginModule = true;
            EXPECT_EQ(record.at("object_name"), plugin_file_name().toStdString());
            EXPECT_EQ(record.at("object_path"), CRASHSCAN_PLUGIN);
        }
    }
    EXPECT_TRUE(pluginModule);
    EXPECT_FALSE(file.empty());
}

// With the plug-in in the plug-in folder, its frame is chosen over the process's own frames. No
// block list exists here, so the location also becomes the crash module, while event name and key
// keep the values passed in.
TEST_F(AnalysisTest, CrashInsideInstalledPluginIsLocatedInThePlugin)
{
    const QString plugin = install_plugin();
    crash_child("abort", "2", plugin);
    vex::ProcessInfo info = crash_info(kName, "2", log);
    const Parsed p = parse(info);
    EXPECT_FALSE(p.repeat);
    EXPECT_EQ(p.location.rfind(plugin_file_name().toStdString() + " +", 0), 0u) << p.location;
    EXPECT_NE(p.location.find(" vex_test_plugin_abort +"), std::string::npos) << p.location;
    EXPECT_EQ(p.crash_module, p.location);
    EXPECT_EQ(p.event_name, "GeneralCrash");
    EXPECT_EQ(p.key, "MainGeneralCrash");
    // An MD5 digest written as hexadecimal text has 32 characters.
    EXPECT_EQ(p.hash.size(), 32u);
    EXPECT_TRUE(log->contains(" DumpStackTraceHashkey : " + p.hash));
}

TEST_F(AnalysisTest, NewestNonUserReportIsChosen)
{
    crash_child("segv", "3", QStringLiteral(CRASHSCAN_PLUGIN));
    // The pause keeps the two reports apart in time, so that which one is newest does not depend
    // on the clock's resolution.
    QThread::msleep(20);
    crash_child("throw", "3", QString());
    vex::ProcessInfo info = crash_info(kName, "3", log);
    // A newer on-demand report and a file that is not a report are passed over.
    const QString reports = QString::fromStdString(vex::report_folder(info)) + "/Reports";
    QThread::msleep(20);
    // Both files are written after the real crashes, so a search by age alone would stop at one of
    // them. The first is excluded by its "user" type, the second because it does not parse.
    write_file(reports + "/9999.json", R"({"crash":{"error":{"type":"user"},"threads":[]}})");
    write_file(reports + "/garbage.json", "{not json");
    std::string text, location, stack;
    vex::ModuleSet modules;
    mac_get_latest_dump_data(info, text, location, stack, modules);
    EXPECT_NE(location.find("crashscan_child_throw"), std::string::npos) << location;
    EXPECT_NE(text.find("thrown by the child"), std::string::npos);
}

// Feeds numbers that are negative, fractional or too large for an address and expects a readable
// text with "(invalid)" in their place. No child runs; the report is written by hand under a pid
// of its own.
TEST_F(AnalysisTest, NumbersNoAddressCanHoldAreShownAsInvalid)
{
    vex::ProcessInfo info = crash_info(kName, "77", log);
    const QString reports = QString::fromStdString(vex::report_folder(info)) + "/Reports";
    write_file(reports + "/hostile.json", R"({
        "report": {"id": 1e300, "pid": -5, "timestamp": 1e30, "process_name": "p"},
        "crash": {"error": {"type": "signal", "address": -1, "signal": {"name": "SIGSEGV", "code": 1e20}},
                  "threads": [{"crashed": true, "backtrace": {"contents": [
                      {"object_name": "p", "instruction_addr": 4096, "symbol_name": "do_work", "symbol_addr": 8192},
                      {"object_name": "p", "instruction_addr": 1.5, "object_addr": 1e40},
                      {"object_name": "p", "instruction_addr": 4352, "object_addr": 4096}]}}]},
        "binary_images": [{"name": "/x/p", "image_addr": 18446744073709549568, "image_size": 1e19},
                          {"name": "/x/q", "image_addr": 4096, "image_size": 256}]
    })");
    std::string text, location, stack;
    vex::ModuleSet modules;
    mac_get_latest_dump_data(info, text, location, stack, modules);
    // A negative pid is printed as it stands; only the time and the address values are replaced.
    EXPECT_NE(text.find("Process:             p [-5]"), std::string::npos) << text;
    EXPECT_NE(text.find("Date/Time:           (invalid)"), std::string::npos) << text;
    EXPECT_NE(text.find("at (invalid)"), std::string::npos) << "a negative address";
    // The first frame has its instruction at 4096 and its symbol at 8192, so the offset would be
    // -4096.
    EXPECT_NE(text.find("do_work + (invalid)"), std::string::npos) << "an address before its symbol";
    EXPECT_NE(text.find("(invalid) + (invalid)"), std::string::npos) << "a fraction and a too large base";
    // The third frame is at 4352 in an image based at 4096, which is 0x1000, so the offset is 256.
    // It shows that a bad frame does not spoil the ones after it.
    EXPECT_NE(text.find("0x0000000000001000 + 256"), std::string::npos) << "good numbers still read";
    // The image starts 2048 bytes below 2^64, so adding a size of 1e19 would wrap around.
    EXPECT_NE(text.find("- (invalid) p /x/p"), std::string::npos) << "an image end past 64 bits";
    // The end address is inclusive: 4096 + 256 - 1 is 4351, or 0x10ff.
    EXPECT_NE(text.find("0x0000000000001000 - 0x00000000000010ff q /x/q"), std::string::npos) << text;
}

// Covers two ways of reading. A report named by dump_path is read up to the point where it breaks
// off, while the search in the report folder passes over a file that is not complete JSON.
TEST_F(AnalysisTest, NullsAreSkippedAndAReportCutOffIsReadAsFarAsItGoes)
{
    vex::ProcessInfo info = crash_info(kName, "78", log);
    const QString reports = QString::fromStdString(vex::report_folder(info)) + "/Reports";
    // The location joins object name, object address, symbol name and symbol address. The cut-off
    // reports must still give exactly this, because their first frame has all four fields before
    // the break.
    const std::string frame = "p +4096 do_work +8192";
    struct Case
    {
        const char *name;
        QByteArray report;
        // Selects the way of reading: true names the file through dump_path, false leaves the path
        // empty so that the latest report is searched for.
        bool onDemand;
        std::string location;
    };
    const Case cases[] = {
        {"nulls before the thread and the frame",
         R"({"crash": {"error": {"type": "signal", "reason": null},
                       "threads": [null, {"backtrace": {"contents": [null,
                           {"object_name": "p", "object_addr": 4096, "symbol_name": "do_work", "symbol_addr": 8192},
                           null]}}]},
             "binary_images": [null, {"name": "/x/p", "image_addr": 4096}]})",
         false, frame},
        {"cut off inside the second frame, read on demand",
         R"({"crash": {"error": {"type": "user"}, "threads": [{"backtrace": {"contents": [
                 {"object_name": "p", "object_addr": 4096, "symbol_name": "do_work", "symbol_addr": 8192},
                 {"object_name": "p", "object_a)",
         true, frame},
        {"cut off inside a text, read on demand",
         R"({"crash": {"threads": [{"crashed": true, "backtrace": {"contents": [
                 {"object_name": "p", "object_addr": 4096, "symbol_name": "do_work", "symbol_addr": 8192, "x": "unfini)",
         true, frame},
        {"broken before its first field, read on demand", "{not a report", true, ""},
        // The latest-report search takes only whole reports.
        {"cut off, in the report folder", R"({"crash": {"error": {"type": "signal"}, "threads": [{"crashed": tr)",
         false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the folder so that a case that should find nothing cannot pick up the report of
        // the case before it.
        QDir(reports).removeRecursively();
        write_file(reports + "/report.json", c.report);
        info.dump_path = c.onDemand ? (reports + "/report.json").toStdString() : std::string();
        std::string text, location, stack;
        vex::ModuleSet modules;
        mac_get_latest_dump_data(info, text, location, stack, modules);
        EXPECT_EQ(location, c.location);
        // Text and location must be empty together: one readable frame is enough for a text, and a
        // report that gives no frame gives neither.
        EXPECT_EQ(text.empty(), c.location.empty()) << "a report gives its text";
        if (!c.onDemand && !c.location.empty()) {
            // Modules are checked only for a report found by the search. The one valid frame gives
            // one record, and its path comes from the image list, where the null entry has to be
            // skipped.
            ASSERT_EQ(modules.size(), 1u);
            EXPECT_EQ(modules.begin()->at("object_path"), "/x/p");
        }
    }
}

// A missing report is no error for the parse step. The hash is still computed, over empty input,
// so it is a normal digest and not an empty string.
TEST_F(AnalysisTest, NoReportLeavesEverythingEmpty)
{
    vex::ProcessInfo info = crash_info(kName, "404", log);
    const Parsed p = parse(info);
    EXPECT_TRUE(p.location.empty());
    EXPECT_EQ(p.hash, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_FALSE(p.repeat);
}

// Two rules make a crash a repeat. s1 and s2 are the first two records of the stack, s3 is the
// third and repeats by count, and so does s4. The last crash has another version, which rules out
// the count, but its session s1 already has a record with this hash.
TEST_F(AnalysisTest, RepeatsBySessionAndByCount)
{
    // Same stack and version: the third record is a repeat; the same session repeats at once.
    struct Step
    {
        const char *session;
        bool repeat;
    } steps[] = {{"s1", false}, {"s2", false}, {"s3", true}, {"s4", true}};
    std::string firstHash;
    for (const Step &step : steps) {
        crash_child("segv", "5", QStringLiteral(CRASHSCAN_PLUGIN));
        vex::ProcessInfo info = crash_info(kName, "5", log, step.session);
        const Parsed p = parse(info);
        EXPECT_EQ(p.repeat, step.repeat) << step.session;
        if (firstHash.empty())
            firstHash = p.hash;
        EXPECT_EQ(p.hash, firstHash);
        // Removes the report so that the next round can only read the one its own child writes.
        vex::remove_dump_file(info);
    }
    crash_child("segv", "6", QStringLiteral(CRASHSCAN_PLUGIN));
    vex::ProcessInfo info = crash_info(kName, "6", log, "s1");
    info.vexil_version = "9.9.9";
    EXPECT_TRUE(parse(info).repeat) << "same session and hash";
    EXPECT_TRUE(log->contains("Same as the last crash, this is repeated crash."));

    const QJsonArray records = read_object(process_file()).value("Processes").toArray();
    // Four steps and the last crash give five records, so repeats are recorded as well.
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records.last().toObject().value("vexilSession").toString(), "s1");
    EXPECT_EQ(records.last().toObject().value("version").toString(), "9.9.9");
    // The key is left out when the info has no source pointer, not written as an empty text.
    EXPECT_FALSE(records.last().toObject().contains("sourcePtr"));
}

// The record file is rewritten with its other keys intact, and the oldest records are dropped from
// the front once the limit is passed.
TEST_F(AnalysisTest, RecordFileKeepsOtherKeysAndOnlyTheNewestRecords)
{
    QJsonArray old;
    for (int i = 0; i < 250; ++i)
        old.append(QJsonObject{{"vexilSession", QString("old-%1").arg(i)}, {"stackHash", "x"}, {"version", "1"}});
    write_file(process_file(), QJsonDocument(QJsonObject{{"Processes", old}, {"Other", 7}}).toJson());
    crash_child("segv", "7", QStringLiteral(CRASHSCAN_PLUGIN));
    vex::ProcessInfo info = crash_info(kName, "7", log, "fresh");
    info.source_ptr = "ptr-1";
    parse(info);
    const QJsonObject file = read_object(process_file());
    EXPECT_EQ(file.value("Other").toInt(), 7);
    const QJsonArray records = file.value("Processes").toArray();
    ASSERT_EQ(records.size(), vex::PROCESS_RECORD_LIMIT);
    // 250 old records and one new make 251. Dropping old-0 to old-50 leaves old-51 to old-249,
    // which is 199, and the new one makes 200.
    EXPECT_EQ(records.first().toObject().value("vexilSession").toString(), "old-51");
    EXPECT_EQ(records.last().toObject().value("vexilSession").toString(), "fresh");
    EXPECT_EQ(records.last().toObject().value("sourcePtr").toString(), "ptr-1");
}

// A block report is an on-demand report that dump_path names directly. The crash of the same pid
// that follows is newer and must not be read in its place.
TEST_F(AnalysisTest, UiBlockDumpReadsOnlyItsFileAndIsNeverRecorded)
{
    const QString plugin = install_plugin();
    // In this mode the child ends normally and prints the path of its report, which is trimmed and
    // used as the dump path below.
    const ChildResult child = run_child({"block", QString::fromStdString(kName), "8", plugin});
    ASSERT_EQ(child.exitCode, 0);
    crash_child("segv", "8", plugin);
    vex::ProcessInfo info = crash_info(kName, "8", log);
    info.dump_type = 1;
    info.dump_path = QString::fromUtf8(child.out).trimmed().toStdString();
    // The list names this very plug-in, so an unchanged event name below proves that the block
    // list was not applied.
    write_blacklist(kBlacklist);
    // The parse helper is not used here because event name and key need other starting values; the
    // log function therefore has to be set by hand.
    vex::StaticValue::do_log = info.log_callback;
    Parsed p;
    p.event_name = "UI block";
    p.key.clear();
    p.repeat = vex::parse_stacktrace_and_check_repeat(info, p.crash_module, p.event_name, p.key, p.location, p.hash);
    EXPECT_FALSE(p.repeat);
    // The blocked main thread's location; no block-list step without modules.
    EXPECT_NE(p.location.find("vex_test_plugin_block"), std::string::npos) << p.location;
    EXPECT_EQ(p.event_name, "UI block");
    // The hash is taken over the location text, so equal locations give equal hashes.
    EXPECT_EQ(p.hash, mac_get_md5(QString::fromStdString(p.location)));
    EXPECT_FALSE(QFileInfo::exists(process_file()));
}

// A match replaces event name and key, but the crash module keeps its starting value instead of
// taking the location. The notice callback gets the same location together with the address for
// the fixture's locale.
TEST_F(AnalysisTest, BlockListedPluginIsThirdPartyCrashWithHelpUrl)
{
    const QString plugin = install_plugin();
    write_blacklist(kBlacklist);
    crash_child("segv", "9", plugin);
    std::string noticedLocation, noticedUrl;
    vex::ProcessInfo info = crash_info(kName, "9", log);
    // The callback writes to locals by reference, so it may run only while this test is active;
    // both values are read right after the parse.
    info.notice_callback = [&](const std::string &location, const std::string &url) {
        noticedLocation = location;
        noticedUrl = url;
    };
    const Parsed p = parse(info);
    EXPECT_EQ(p.event_name, "3rd Plugins BlackList Crash");
    EXPECT_EQ(p.key, "MainThirdPartyCrash");
    EXPECT_EQ(p.crash_module, "Unknown");
    EXPECT_NE(p.location.find("vex_test_plugin_segv"), std::string::npos);
    EXPECT_EQ(noticedUrl, "https://help.example/plugin");
    EXPECT_EQ(noticedLocation, p.location);
}

// Calls the lookup directly, without a report. libgpu.so must be found among the graphics drivers
// before the plug-ins. libz.so must be found under Alpha although Zeta is written first, since
// QJsonObject keeps its keys sorted.
TEST_F(AnalysisTest, BlockListSectionsInOrder)
{
    const QJsonObject blacklist =
        QJsonDocument::fromJson(kBlacklist).object().value("mac").toObject().value("blacklist").toObject();
    struct Case
    {
        const char *module;
        // The type picks the ending of the crash text: 1 gives "UI Block", 2 "Crash" and 3
        // "Disappear".
        int dumpType;
        const char *language;
        bool match;
        const char *crashType;
        const char *url;
    } cases[] = {
        {"libgpu.so", 2, "en-US", true, "GraphicsDrivers BlackList Crash", "https://help.example/gpu"},
        {"libvst.so", 3, "en-US", true, "VST Plugins BlackList Disappear", "https://help.example/default"},
        {"libvst.so", 3, "ko-KR", true, "VST Plugins BlackList Disappear", "https://help.example/ko"},
        {"libz.so", 2, "en-US", true, "Alpha Crash", "https://help.example/a"},
        {"liba.so", 1, "en-US", true, "Alpha UI Block", "https://help.example/default"},
        {"LIBGPU.so", 2, "en-US", false, "", ""},
    };
    for (const Case &c : cases) {
        vex::ProcessInfo info;
        info.dump_type = c.dumpType;
        std::string crashType, url;
        // Module names are compared with case, so "LIBGPU.so" finds nothing, and without a match
        // both output strings stay empty.
        EXPECT_EQ(vex::check_blacklist(c.module, blacklist, info, crashType, url, c.language), c.match) << c.module;
        EXPECT_EQ(crashType, c.crashType) << c.module;
        EXPECT_EQ(url, c.url) << c.module;
    }
}

TEST_F(AnalysisTest, DownloadedBlockListLosesOnlyToANewerShippedCopy)
{
    // Only the downloaded copy exists here: it is used whatever its version.
    write_blacklist(R"({"mac":{"blacklist":{"3rdPlugins":{"libcrashscan_test_plugin.so":{}}}}})");
    const QString plugin = install_plugin();
    crash_child("segv", "10", plugin);
    vex::ProcessInfo info = crash_info(kName, "10", log);
    EXPECT_EQ(parse(info).event_name, "3rd Plugins BlackList Crash");

    // A list that does not parse counts as no list: the crash keeps its general event name and the
    // log says so. The new pid keeps this report apart from the first one.
    write_blacklist("{broken");
    crash_child("segv", "11", plugin);
    vex::ProcessInfo second = crash_info(kName, "11", log);
    EXPECT_EQ(parse(second).event_name, "GeneralCrash");
    EXPECT_TRUE(log->contains("Blacklist is null."));
}

// The same plug-in is put in a different section of each copy, so the event name tells which file
// was read. The copy that must win is written first, so being newer cannot be the reason.
TEST_F(AnalysisTest, DownloadedBlockListUnderThePolicyItemsNameComesFirst)
{
    // The copy in the item's own folder is read; the unpacked "Library_Policy_PC" copy only stands in for it.
    write_blacklist(R"({"mac":{"blacklist":{"3rdPlugins":{"libcrashscan_test_plugin.so":{}}}}})",
                    QStringLiteral("library_Policy_PC"));
    write_blacklist(R"({"mac":{"blacklist":{"vstPlugins":{"libcrashscan_test_plugin.so":{}}}}})");
    const QString plugin = install_plugin();
    crash_child("segv", "12", plugin);
    vex::ProcessInfo info = crash_info(kName, "12", log);
    EXPECT_EQ(parse(info).event_name, "3rd Plugins BlackList Crash");
}

// Follows one plug-in over several crashes, with a new session each time. The first two leave the
// list empty, the third adds the entry and the fourth must not add it again.
TEST_F(AnalysisTest, PluginCrashingThreeTimesIsListedOncePerVersion)
{
    QString plugin = install_plugin("1.0");
    for (int i = 0; i < 4; ++i) {
        crash_child("segv", "12", plugin);
        vex::ProcessInfo info = crash_info(kName, "12", log, "s" + std::to_string(i));
        parse(info);
        vex::remove_dump_file(info);
        EXPECT_EQ(read_array(plugin_crash_file()).size(), i < 2 ? 0 : 1) << i;
    }
    const QJsonObject entry = read_array(plugin_crash_file()).first().toObject();
    EXPECT_EQ(entry.value("name").toString(), plugin_file_name());
    EXPECT_EQ(entry.value("version").toString(), "1.0");
    // The default of true makes the check fail when the key is missing, so the entry has to hold
    // an explicit false.
    EXPECT_FALSE(entry.value("confirmed").toBool(true));
    EXPECT_TRUE(log->contains("] crashed 3 times, writing into third_party_crash.json"));

    // One crash of version 2.0 is enough for a second entry. Entries are told apart by name and
    // version together, while the earlier crashes of the same plug-in still count.
    plugin = install_plugin("2.0");
    crash_child("segv", "12", plugin);
    vex::ProcessInfo info = crash_info(kName, "12", log, "s9");
    parse(info);
    const QJsonArray entries = read_array(plugin_crash_file());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(1).toObject().value("version").toString(), "2.0");
}

// Covers finding a plug-in's version from its binary path and the step that marks a listed plug-in
// as confirmed the next time it is loaded.
TEST_F(AnalysisTest, ListedPluginIsConfirmedOnItsNextLoad)
{
    const QString bundle = vex_get_user_folder(VexUserFolder::Config) + "/rir-studio/plugins/Cam.plugin";
    write_file(bundle + "/data/bundle-info.json", R"({"CFBundleVersion":"3.1"})");
    // The crash path writes the module's file name; older entries carry the bare name.
    write_file(plugin_crash_file(), R"([{"name":"libcam.so","version":"3.1","confirmed":false},
                                        {"name":"libold","version":"","confirmed":false}])");
    std::string path = (bundle + "/Contents/MacOS/libcam.so").toStdString();
    EXPECT_TRUE(vex::is_third_party_plugin(path));
    EXPECT_EQ(vex::get_plugin_version(path), "3.1");
    // The bundle is found three components up, whatever the folders are named.
    write_file(bundle + "/Other.plugin/data/bundle-info.json", R"({"CFBundleVersion":"9.9"})");
    // Going three components up from each binary gives Other.plugin with 9.9, then the outer
    // bundle with 3.1, and last the rir-studio folder, which has no info file and so gives an
    // empty version.
    for (const auto &[binary, version] :
         {std::pair{bundle + "/Other.plugin/Contents/MacOS/libcam.so", "9.9"},
          std::pair{bundle + "/Other.plugin/bin/libcam.so", "3.1"}, std::pair{bundle + "/libcam.so", ""}}) {
        std::string at = binary.toStdString();
        EXPECT_EQ(vex::get_plugin_version(at), version) << at;
    }
    QDir(bundle + "/Other.plugin").removeRecursively();

    const std::optional<vex::ThirdPartyPlugin> first = vex::check_third_party_crash(path);
    ASSERT_TRUE(first.has_value());
    // The entry is stored as "libcam.so" but the result has the bare name, so the ending does not
    // count when names are matched.
    EXPECT_EQ(first->name, "libcam");
    // The first call returns the state from before the load and writes the confirmation to the
    // file. Only the second call returns it as confirmed.
    EXPECT_FALSE(first->confirmed);
    EXPECT_TRUE(read_array(plugin_crash_file()).at(0).toObject().value("confirmed").toBool());
    const std::optional<vex::ThirdPartyPlugin> again = vex::check_third_party_crash(path);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->confirmed);

    // Short paths have an empty version and match only entries without one.
    std::string shortPath = "/libold.so";
    const std::optional<vex::ThirdPartyPlugin> old = vex::check_third_party_crash(shortPath);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->version, "");
    std::string other = "/opt/x/libnew.so";
    EXPECT_FALSE(vex::check_third_party_crash(other).has_value());
    // The folder name "plugins-x" only begins like "plugins"; a plain prefix comparison without
    // the separator would accept it.
    std::string outside = vex_get_user_folder(VexUserFolder::Config).toStdString() + "/rir-studio/plugins-x/a.so";
    EXPECT_FALSE(vex::is_third_party_plugin(outside));
}

// Each copy lists the plug-in in its own section, so the event name shows which one was used.
// Shipped 5 against downloaded 3 takes the shipped copy; 3 against 3 and 2 against 3 take the
// downloaded one.
TEST_F(AnalysisTest, ShippedBlockListWinsOnlyWithAHigherVersion)
{
    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    // Points the lookup of shipped files to a temporary folder. The variable belongs to the whole
    // process, so it is unset at the end to keep later tests from seeing a folder that is gone.
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    const QString plugin = install_plugin();
    const QByteArray asGraphics =
        R"({"version": %1, "mac":{"blacklist":{"graphicsDrivers":{"libcrashscan_test_plugin.so":{}}}}})";
    const QByteArray asVst =
        R"({"version": %1, "mac":{"blacklist":{"vstPlugins":{"libcrashscan_test_plugin.so":{}}}}})";
    struct Case
    {
        int shipped;
        int downloaded;
        const char *crashType;
    } cases[] = {
        {5, 3, "GraphicsDrivers BlackList Crash"},
        {3, 3, "VST Plugins BlackList Crash"},
        {2, 3, "VST Plugins BlackList Crash"},
    };
    // A pid of its own per case keeps the reports of the earlier cases, which are not removed, out
    // of the search.
    int pid = 50;
    for (const Case &c : cases) {
        write_file(bundle.path() + "/data/vexil-studio/user/BlackList.json",
                   QString::fromLatin1(asGraphics).arg(c.shipped).toLatin1());
        write_blacklist(QString::fromLatin1(asVst).arg(c.downloaded).toLatin1());
        crash_child("segv", std::to_string(pid), plugin);
        vex::ProcessInfo info = crash_info(kName, std::to_string(pid), log);
        EXPECT_EQ(parse(info).event_name, c.crashType) << c.shipped << " " << c.downloaded;
        ++pid;
    }
    qunsetenv("VEX_BUNDLE_DIR");
}

// Each step changes one file and builds on those left by the step before, so the order matters.
// The name is asked for again after each change, which works only because the tables are not kept
// from an earlier call.
TEST_F(AnalysisTest, DeviceNameTableChoice)
{
    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    // The tables are keyed by the model of the machine running the test, so the lookup can succeed
    // on any device.
    const QString model = QString::fromStdString(vex_get_device_model());
    auto table = [&](int version, const QString &name) {
        return QJsonDocument(QJsonObject{{"version", version}, {"deviceNames", QJsonObject{{model, name}}}}).toJson();
    };
    // The shipped table lies in the data folder of the bundle's resource folder, beside the other shipped data.
    const QString shipped = bundle.path() + "/data/data/vexil-studio/user/mac/DeviceNames.json";
    const QString downloaded =
        vex_get_user_folder(VexUserFolder::Config) + "/library/Library_Policy_PC/DeviceNames.json";
    EXPECT_EQ(vex_get_device_name(), "Unknown") << "no shipped table";
    write_file(shipped, table(2, "Shipped"));
    EXPECT_EQ(vex_get_device_name(), "Shipped");
    write_file(downloaded, table(2, "Downloaded"));
    EXPECT_EQ(vex_get_device_name(), "Downloaded") << "equal versions";
    write_file(downloaded, table(1, "Downloaded"));
    EXPECT_EQ(vex_get_device_name(), "Shipped") << "lower version";
    write_file(downloaded, "{broken");
    EXPECT_EQ(vex_get_device_name(), "Shipped") << "unparsable";
    // The downloaded table is still broken here, so the shipped one is used; it parses but has no
    // entry for this model, and the name falls back to "Unknown".
    write_file(shipped, QJsonDocument(QJsonObject{{"version", 1}, {"deviceNames", QJsonObject{}}}).toJson());
    EXPECT_EQ(vex_get_device_name(), "Unknown") << "no entry";
    qunsetenv("VEX_BUNDLE_DIR");
}
