// The error-code transform window when the resource manager holds the policy
// library (from the stand-in's "library" category): an empty output converts
// into the library's error-code table, which the error-code handler reloads at
// once; the same file named another way is written but not reloaded.
#include <VEXErrorCodeTransformTool.h>
#include <test-tools-constants.h>

#include <RIRApp.h>
#include <VEXErrorHandler.h>
#include <VEXSyncServerManager.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-policy-library-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>
#include <vex-studio-screenshot.h>
#include <vex-test-wait.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// Writes a table whose one code is the spreadsheet's text, with a version above the
// built-in copy's (the handler takes a downloaded table only when it is newer).
constexpr char kScript[] = R"(import argparse, json
parser = argparse.ArgumentParser()
parser.add_argument("-o")
parser.add_argument("-i")
parser.add_argument("--fromui", action="store_true")
args = parser.parse_args()
code = open(args.i).read().strip()
with open(args.o, "w") as out:
    json.dump({"version": 4000000000 + int(code), code: {"title": "converted"}}, out)
print("converted " + code, flush=True)
)";

class ErrorCodeReload : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        services = new vex::test::ProductStandIn;
        ASSERT_TRUE(services->start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services->deploymentFile().toUtf8());
        vex_deployment_reload();
        vex::http::Initializer::startup();
        VEXSyncServerManager *sync = VEXSyncServerManager::instance();
        ASSERT_TRUE(vex::test::offerPolicyFiles(*services, {{"errorCode.json", QByteArray("{}")}}, 3));
        vex::rsm::startup();
        // The spy exists before the download starts, so an early signal is not missed.
        QSignalSpy done(sync, &VEXSyncServerManager::libraryUpdateDone);
        vex::rsm::downloadAll({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 1; }, 30000));
    }
    static void TearDownTestSuite()
    {
        vex::rsm::cleanup();
        vex::http::Initializer::cleanup();
        delete services;
        services = nullptr;
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    void SetUp() override
    {
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        previousBundle = qgetenv("VEX_BUNDLE_DIR");
        // Set before the data path is asked for, so that a path derived from it lies in the
        // temporary folder.
        qputenv("VEX_BUNDLE_DIR", folder.filePath("bundle").toUtf8());
        const QString data = vex::rsm::getDataPath(QString());
        ASSERT_TRUE(QDir().mkpath(data));
        QFile script(data + QStringLiteral("/") + vex::testtools::kErrorCodeScript);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The file is flushed and closed when script leaves scope at the end of SetUp, before a
        // conversion can run it.
        script.write(kScript);
    }
    void TearDown() override
    {
        qputenv("VEX_BUNDLE_DIR", previousBundle);
        // The frontend must let go of the configuration before it is closed, or it would keep a
        // dangling pointer.
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // Runs one conversion through the window's own fields and start button; false means that it
    // did not finish within 20 seconds. The input is plain text despite its extension, as the
    // script just reads the code from it.
    bool run(const QString &code, const QString &output)
    {
        const QString input = folder.filePath("codes.xlsx");
        QFile file(input);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(code.toUtf8());
        // Closed before the start, so the converter finds the whole code on disk.
        file.close();
        tool->findChild<QPlainTextEdit *>("plainTextEdit")->setPlainText(input);
        tool->findChild<QPlainTextEdit *>("plainTextEdit_2")->setPlainText(output);
        QSignalSpy finished(tool.data(), &VEXErrorCodeTransformTool::transformFinished);
        QTest::mouseClick(tool->findChild<QPushButton *>("pushButton_start"), Qt::LeftButton);
        // wait() notices only signals that come after it is called, so one sent during the click
        // has to be counted first.
        return finished.count() > 0 || finished.wait(20000);
    }
    QString log() const { return tool->findChild<QTextEdit *>("textEdit")->toPlainText(); }

    static vex::test::ProductStandIn *services;
    QTemporaryDir folder;
    config_t *global = nullptr;
    QByteArray previousBundle;
    // The window is shared for the whole run and not deleted by the fixture; the guarded pointer
    // turns null if it is destroyed.
    QPointer<VEXErrorCodeTransformTool> tool;
};

vex::test::ProductStandIn *ErrorCodeReload::services = nullptr;

TEST_F(ErrorCodeReload, AnEmptyOutputWritesTheLibrarysTableAndReloadsIt)
{
    tool = VEXErrorCodeTransformTool::instance();
    ASSERT_TRUE(tool);
    const QString library = tool->defaultOutputPath();
    ASSERT_FALSE(library.isEmpty()) << "the resource manager knows the policy library";
    EXPECT_TRUE(library.endsWith("Library_Policy_PC/errorCode.json")) << library.toStdString();
    EXPECT_EQ(tool->findChild<QPlainTextEdit *>("plainTextEdit_2")->toPlainText(), library)
        << "nothing stored yet: the library's table";
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));

    ASSERT_TRUE(run("9001", QString()));
    // One joined string checks that the script's output, the exit code, the result and the reload
    // follow each other directly and in this order.
    EXPECT_TRUE(log().contains("\nconverted 9001\nexitCode: 0\ndone: succeed\nError Code Json Re-Load succeed!"))
        << log().toStdString();
    EXPECT_TRUE(VEXErrorHandler::instance()->getRootObj().contains("9001")) << "the handler uses the new table";
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_error_code_reloaded"));

    // The same file by another name is converted, but not taken for the library's.
    QTest::mouseClick(tool->findChild<QPushButton *>("pushButton_clear"), Qt::LeftButton);
    // The "/./" leaves the file the same but makes the path text differ from the library's.
    const QString roundabout = QFileInfo(library).absolutePath() + QStringLiteral("/./errorCode.json");
    ASSERT_TRUE(run("9002", roundabout));
    EXPECT_TRUE(log().contains("done: succeed")) << log().toStdString();
    // The log was cleared before this run; otherwise the first run's reload line would still be
    // found here.
    EXPECT_FALSE(log().contains("Re-Load"));
    // The second table's version is 4000009002, above the first one's 4000009001, so it would not
    // be refused as too old: the missing code shows that no reload took place.
    EXPECT_FALSE(VEXErrorHandler::instance()->getRootObj().contains("9002"));
    // The path is stored as it was typed, not in a shortened form.
    const char *stored = config_get_string(global, vex::testtools::kErrorCodeSection, vex::testtools::kOutputFileKey);
    EXPECT_EQ(QString::fromUtf8(stored ? stored : ""), roundabout);
}

} // namespace
