// A process that crashes on purpose while the logger watches it: the logger
// analyses the report its crash capture left and uploads it to the crash
// collector; a plug-in on the crashed stack three times in a row is listed in
// "third_party_crash.json", which the module loader's check then answers.
#include <gtest/gtest.h>

#include "crash-test-support.h"
#include "logger-shm-sender.h"

#include <vex-crashscan.h>
#include <vex-log-record.h>
#include <vex-shm.h>
#include <vex-stand-in-server.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using vex::test::sendRecords;
using vex::test::ShmPtr;

// The child's own name: its frames make the stack text, the same in every run.
constexpr const char *kName = "libcrashscan_child";

// The child crashes a second after its start, inside the plug-in; the logger
// watches it from the start, told its name as the logging library tells it.
struct WatchedCrash
{
    QProcess child;
    QProcess logger;
    QTemporaryDir dir;
    QString uuid = QStringLiteral("c0ffee");
    QString pid;

    void run(const QString &plugin, const QString &session)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", "handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigfpe=0:"
                                           "handle_sigill=0:allow_user_segv_handler=1:detect_leaks=0");
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(CRASHSCAN_CHILD), {"wait-segv", kName, "self", plugin});
        ASSERT_TRUE(child.waitForStarted(30000));
        pid = QString::number(child.processId());
        const QString spill = dir.filePath("spill.dat");
        ShmPtr sender(vex_shm_create(QStringLiteral("VexilLoggerShm_%1_%2").arg(pid, uuid), 1048576, true, spill));
        ASSERT_TRUE(sender);
        ASSERT_EQ(sendRecords(sender.get(),
                              {vex::log::encode_add_field(false, "processName", kName),
                               vex::log::encode_add_field(false, "vexilSession", session.toUtf8().constData())}),
                  2);
        logger.start(QStringLiteral(VEX_LOGGER_PROGRAM),
                     {"crash-project", "", "krProject", "", "2.0.2", "logger", pid, uuid, session, spill});
        ASSERT_TRUE(logger.waitForStarted(10000));
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        ASSERT_TRUE(logger.waitForFinished(60000));
        EXPECT_EQ(logger.exitCode(), 0);
    }
    QByteArray output() { return logger.readAllStandardOutput(); }
};

QJsonArray pluginCrashes()
{
    QFile file(vex_get_app_data_dir(QString::fromLatin1(vex::THIRD_PARTY_CRASH_FILE)));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
}

} // namespace

TEST(LoggerCrashUpload, TheWatchedProcesssCrashIsUploadedAndAPluginCrashingThreeTimesIsListed)
{
    crashtest::reset_user_folders();
    vex::test::StandInServer collector;
    ASSERT_TRUE(collector.start());
    collector.route("POST", "/_store", vex::test::Reply::text("Success"));
    crashtest::use_upload_host(collector.baseUrl());
    std::string plugin = crashtest::install_plugin("1.0").toStdString();

    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        WatchedCrash crash;
        ASSERT_NO_FATAL_FAILURE(crash.run(QString::fromStdString(plugin), QStringLiteral("session-%1").arg(run)));
        const QByteArray out = crash.output();
        // The same stack in a third session is a repeat and stays home.
        EXPECT_TRUE(out.contains(run < 2 ? "crash report uploaded" : "crash report not uploaded")) << out.constData();
        EXPECT_EQ(collector.requestCount(), run < 2 ? run + 1 : 2) << out.constData();
        vex::ProcessInfo info;
        info.process_name = kName;
        info.vexil_pid = crash.pid.toStdString();
        EXPECT_TRUE(crashtest::report_files(info).isEmpty()) << "the report is gone once it was handled";
        EXPECT_EQ(pluginCrashes().size(), run < 2 ? 0 : 1);
    }

    const vex::test::RecordedRequest upload = collector.requests().first();
    EXPECT_EQ(upload.header("Content-Type"), "application/x-www-form-urlencoded");
    const QJsonObject record = QJsonDocument::fromJson(upload.body).object();
    EXPECT_EQ(record["CrashType"].toString(), "GeneralCrash");
    EXPECT_EQ(record["DumpType"].toString(), "Crash");
    EXPECT_EQ(record["abnormalProcess"].toString(), kName);
    EXPECT_EQ(record["projectName"].toString(), "crash-project");
    EXPECT_EQ(record["vexilSession"].toString(), "session-0");
    EXPECT_TRUE(record["DumpLocation"].toString().contains(crashtest::plugin_file_name()))
        << record["DumpLocation"].toString().toStdString();
    EXPECT_TRUE(record.contains("MainGeneralCrash"));
    EXPECT_FALSE(QByteArray::fromBase64(record["DmpData"].toString().toLatin1()).isEmpty());

    // The plug-in is listed unconfirmed: the module loader skips it at the next
    // start and tells the user once.
    ASSERT_EQ(pluginCrashes().size(), 1);
    EXPECT_FALSE(pluginCrashes().first().toObject()["confirmed"].toBool(true));
    const std::optional<vex::ThirdPartyPlugin> listed = vex::check_third_party_crash(plugin);
    ASSERT_TRUE(listed.has_value());
    EXPECT_FALSE(listed->confirmed);
    EXPECT_EQ(listed->version, "1.0");
}

// The block dump the process names is uploaded as a UI block and then removed.
TEST(LoggerCrashUpload, ABlockDumpTheProcessNamesIsUploadedAsAUiBlock)
{
    crashtest::reset_user_folders();
    vex::test::StandInServer collector;
    ASSERT_TRUE(collector.start());
    collector.route("POST", "/_store", vex::test::Reply::text("Success"));
    crashtest::use_upload_host(collector.baseUrl());
    const QString plugin = crashtest::install_plugin("1.0");

    // The child writes a block dump of its blocked main thread and ends.
    QProcess child;
    child.start(QStringLiteral(CRASHSCAN_CHILD), {"block", kName, "self", plugin});
    ASSERT_TRUE(child.waitForStarted(30000));
    const QString pid = QString::number(child.processId());
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString dump = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(QFile::exists(dump)) << dump.toStdString();

    QTemporaryDir dir;
    const QString uuid = QStringLiteral("b10c");
    const QString spill = dir.filePath("spill.dat");
    ShmPtr sender(vex_shm_create(QStringLiteral("VexilLoggerShm_%1_%2").arg(pid, uuid), 1048576, true, spill));
    ASSERT_TRUE(sender);
    ASSERT_EQ(sendRecords(sender.get(), {vex::log::encode_add_field(false, "processName", kName),
                                         vex::log::encode_add_field(false, "blockTimeoutS", "5"),
                                         vex::log::encode_add_field(false, "blockDumpPath", dump.toUtf8())}),
              3);
    QProcess logger;
    logger.start(QStringLiteral(VEX_LOGGER_PROGRAM),
                 {"crash-project", "", "krProject", "", "2.0.2", "logger", pid, uuid, "block-session", spill});
    ASSERT_TRUE(logger.waitForFinished(60000));
    const QByteArray out = logger.readAllStandardOutput();
    EXPECT_TRUE(out.contains("block dump uploaded")) << out.constData();
    ASSERT_GE(collector.requestCount(), 1) << out.constData();
    const QJsonObject record = QJsonDocument::fromJson(collector.requests().first().body).object();
    EXPECT_EQ(record["DumpType"].toString(), "UIBlock");
    EXPECT_EQ(record["CrashType"].toString(), "UI block");
    EXPECT_TRUE(record["UIBlockExit"].toString().startsWith("Blocked duration is 5 seconds")) << out.constData();
    EXPECT_FALSE(QFile::exists(dump)) << "the dump is gone once uploaded";
}
