// What the product window tells the user around its start and its end: the
// collection the start could not import and the camera-effects on-boarding at
// the frame's first show, a tray notice for a graphics adapter that the
// policy's block list names, and at shut-down one log line and one analytics
// record per game capture with how it went, the side windows and drawings gone
// before the base window tears down.
#include "product-window-fixture.h"

#include <VEXBgmHost.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXGiphyStickerView.h>
#include <VEXOnBoardingDlg.h>
#include <VEXPlatformApi.h>
#include <VEXSceneCollectionView.h>
#include <VEXSceneCollections.h>
#include <VEXSyncServerManager.h>
#include <VEXVexilSticker.h>
#include <global-vars.h>
#include <vex-lens.h>
#include <vex-test-log-lines.h>

#include <vex-app-info.h>
#include <vex-mac-api.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cstring>

namespace {

using vex::test::writeFile;

// The window with its tray notices kept instead of shown (the test screen has no tray).
class NoticeWindow : public VEXBasic
{
public:
    using VEXBasic::VEXBasic;
    // Replaces the tray call completely: the base version is not called, so a test can read each
    // notice's text and icon afterwards, in the order they were raised.
    void SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon) override
    {
        notices.append({text, icon});
    }
    // Grows for as long as the window lives; a test that checks several cases in one window clears
    // it before each.
    QList<QPair<QString, QSystemTrayIcon::MessageIcon>> notices;
};

// Swaps in a NoticeWindow through createWindow() and keeps the frame hidden after set-up, so each
// test can look at the state before the first show and then call showFrame() itself. The suite
// set-up prepares the desktop entry and the settings before the base fixture starts.
class ProductStartNotices : public vex::test::ProductWindowFixture
{
protected:
    // A camera-effects application of a supported version is installed before
    // the run's first window decides on the on-boarding dialog.
    static void SetUpTestSuite()
    {
        lensFolder = new QTemporaryDir;
        // Must be set before any window looks for installed applications; it replaces the system's
        // data folders for this process with the temporary one.
        qputenv("XDG_DATA_DIRS", lensFolder->path().toUtf8());
        QDir().mkpath(lensFolder->filePath("applications"));
        QFile entry(
            lensFolder->filePath("applications/" + vex_libutil_api_mac::vex_lens_bundle_identifier() + ".desktop"));
        // A failed open returns from this function at once, so the base fixture's suite set-up
        // further down is not run either.
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=VexilLens\nExec=/bin/true\nX-Vexil-Version=2.0.1\n");
        // Closing flushes the entry to disk, so a later reader finds the complete text.
        entry.close();
        // Values kept from an earlier run would count as this run's own. The first test needs the
        // on-boarding not yet marked as displayed.
        QFile::remove(vex_product_settings_path());
        QFile::remove(QFileInfo(vex_product_settings_path()).absolutePath() + QStringLiteral("/kamvio.conf"));
        // Comes last because everything above has to be in place when the base fixture starts.
        ProductWindowFixture::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        // Logging ends while the base fixture's services still stand. This is also reached in a
        // filtered run in which no test called startLogging().
        vex_log_cleanup();
        vex_reset_log_handler();
        ProductWindowFixture::TearDownTestSuite();
        qunsetenv("XDG_DATA_DIRS");
        // Deleting the QTemporaryDir also removes its folder, with the desktop entry in it.
        delete lensFolder;
        lensFolder = nullptr;
    }

    // Set in the constructor because GoogleTest calls SetUp() only after construction, so the base
    // fixture already finds the value there.
    ProductStartNotices() { showOnOpen = false; }

    VEXBasic *createWindow(VEXMainView *mainView) override { return new NoticeWindow(mainView); }
    // The cast holds because createWindow() makes the window behind basic. It must not be used
    // once a test has deleted the frame and set basic to null.
    NoticeWindow *window() const { return static_cast<NoticeWindow *>(basic); }

    // Looks only for a visible dialog, so one that was closed but not yet destroyed gives null, as
    // does one that was never made.
    static VEXOnBoardingDlg *onBoardingDialog()
    {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *dialog = qobject_cast<VEXOnBoardingDlg *>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // Writes the list in the policy file's layout: for the single model "CPU renderer" the file
    // holds "blacklist": {"gpuModels": ["CPU renderer"]} beside the version.
    static void writeBlockList(const QStringList &models)
    {
        const QJsonObject file{{"version", 999},
                               {"blacklist", QJsonObject{{"gpuModels", QJsonArray::fromStringList(models)}}}};
        writeFile(VEXSyncServerManager::userPolicyFolder() + QStringLiteral("GpuModels.json"),
                  QJsonDocument(file).toJson());
    }

    // Raises "source_message" on the core's signal handler with the source, the type and a data
    // object. The executable and version are fixed, so events differ only in type, title and event
    // text.
    static void sendGameEvent(rir_source_t *source, int eventType, const char *title, const char *event)
    {
        rir_data_t *message = rir_data_create();
        rir_data_set_string(message, "game_exe", "game.bin");
        rir_data_set_string(message, "game_version", "1.2");
        rir_data_set_string(message, "game_title", title);
        rir_data_set_string(message, "game_event_type", event);
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_ptr(&cd, "source", source);
        calldata_set_int(&cd, "event_type", eventType);
        calldata_set_ptr(&cd, "message", message);
        signal_handler_signal(rir_get_signal_handler(), "source_message", &cd);
        calldata_free(&cd);
    }

    // The log lines reach the test's collector once logging runs (against the stand-in).
    static void startLogging()
    {
        // A function-local static runs the lambda once per process, so several tests may call this
        // in any order and logging is still initialised a single time.
        static const bool started = [] {
            vex::test::LogLines::install();
            return vex_log_init("p", "", "k", "", "2.0.2.271", "test", "start-notices");
        }();
        Q_UNUSED(started);
    }

    // Static because the suite functions are; it is valid from SetUpTestSuite() to
    // TearDownTestSuite() and null outside them.
    static QTemporaryDir *lensFolder;
};

QTemporaryDir *ProductStartNotices::lensFolder = nullptr;

// Relies on no earlier test in the run having shown the frame, since the on-boarding is offered
// once. Keep it first in the suite.
TEST_F(ProductStartNotices, TheFirstShowTellsWhatTheStartCouldNotAndOffersTheOnBoardingOnce)
{
    // The start was handed a collection file that does not exist.
    auto *collections = dynamic_cast<VEXSceneCollections *>(basic->SceneCollections());
    ASSERT_NE(collections, nullptr);
    const QString missing = folder.filePath("gone/collection.json");
    EXPECT_TRUE(collections->ImportSceneCollection(nullptr, missing, LaunchWithFile, false).isEmpty());
    // Lets queued events run, so a dialog that was merely posted would be visible to the next
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(onBoardingDialog(), nullptr) << "nothing before the frame shows";

    QString alert;
    int alerts = 0;
    // Installed before showFrame(), because the alert is modal and needs its answer arranged
    // before it starts to wait.
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [&](VEXAlertView *box) {
                // The text is copied before the click, since the box may be gone once it is
                // answered.
                alert = box->messageLabel()->text();
                vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_start_import_error"), 0);
                box->buttonBox()->button(QDialogButtonBox::Ok)->click();
            },
            &alerts);
    });
    ASSERT_NO_FATAL_FAILURE(showFrame());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts == 1; }, 10000)) << "the import error waits for the first show";
    EXPECT_TRUE(alert == QTStr("Scene.Collection.Import.NotFound") || alert == QTStr("Scene.Collection.Import.Error"))
        << qPrintable(alert);

    VEXOnBoardingDlg *dialog = nullptr;
    // The predicate also assigns dialog, so after the wait it points to the dialog that was found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = onBoardingDialog()) != nullptr; }, 10000));
    EXPECT_EQ(dialog->parentWidget(), basic) << "the dialog belongs to the main window";
    // Checked while the dialog is still open: the mark is stored on showing, not on closing.
    EXPECT_TRUE(vex_vexil_get_qsetting_value(QStringLiteral("isDisplayedOnBoard")).toBool());
    screenshot("first_show_onboarding");
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return onBoardingDialog() == nullptr; }, 5000));

    // Hiding and showing the frame again repeats neither.
    frame->hide();
    QCoreApplication::processEvents();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // An absence cannot be polled for, so a fixed wait gives a repeated alert or dialog the time
    // to appear.
    QTest::qWait(500);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(onBoardingDialog(), nullptr);
}

TEST_F(ProductStartNotices, AnAdapterOnTheBlockListGetsOneTrayNoticeWhileTheFrameShows)
{
    startLogging();
    vex::test::LogLines lines;
    const QString logText = QStringLiteral("Graphics card does not meet the minimum system requirements");
    // Emptied so that the name checked in the loop must have been filled in by
    // graphicsCardNotice().
    GlobalVars::videoAdapter.clear();

    writeBlockList({QStringLiteral("CPU renderer")});
    basic->graphicsCardNotice();
    EXPECT_TRUE(window()->notices.isEmpty()) << "nothing while the frame is hidden";

    ASSERT_NO_FATAL_FAILURE(showFrame());
    // Runs at most once. It closes the on-boarding dialog if this test is the first to show a
    // frame, as when it runs alone.
    for (QWidget *dialog = onBoardingDialog(); dialog; dialog = nullptr)
        dialog->close();
    struct Case
    {
        const char *name;
        QStringList models;
        bool notified;
    };
    // The adapter is "CPU renderer". The first case finds it as the second entry, so the whole
    // list counts; the second case shows that an entry merely beginning with the name is no match.
    const Case cases[] = {
        {"listed", {QStringLiteral("Other GPU"), QStringLiteral("CPU renderer")}, true},
        {"a longer name only", {QStringLiteral("CPU renderer 2")}, false},
        {"not listed", {QStringLiteral("Intel(R) HD Graphics")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Window and collector outlive a case; without clearing, the notice of "listed" would be
        // counted again in the next one.
        window()->notices.clear();
        lines.clear();
        writeBlockList(c.models);
        basic->graphicsCardNotice();
        EXPECT_EQ(GlobalVars::videoAdapter, QByteArray("CPU renderer")) << "the adapter of the configured index";
        // Fatal on a mismatch, because first() below must not be called on an empty list.
        ASSERT_EQ(window()->notices.size(), c.notified ? 1 : 0);
        if (c.notified) {
            EXPECT_EQ(window()->notices.first().first, QTStr("blacklist.graphicscard.lower.requirement"));
            EXPECT_EQ(window()->notices.first().second, QSystemTrayIcon::Warning);
            EXPECT_EQ(lines.count(logText), 1);
        } else {
            ASSERT_TRUE(lines.settle()); // a line of this notice would have arrived by now
            EXPECT_EQ(lines.countNow(logText), 0);
        }
    }
    // Removed so that later tests' windows do not read this list.
    QFile::remove(VEXSyncServerManager::userPolicyFolder() + QStringLiteral("GpuModels.json"));
}

TEST_F(ProductStartNotices, EachGameCaptureIsReportedOnceWhenTheWindowGoes)
{
    startLogging();
    // The lines of earlier tests have arrived: only this window's going is counted below.
    vex::test::LogLines::install();
    vex::test::LogLines::clear();
    // The core's source messages reach the window as in the program.
    basic->InitRIRCallbacks();
    ASSERT_NO_FATAL_FAILURE(showFrame());
    RIRSource back = vex_get_source_by_name("Back");
    ASSERT_TRUE(back);
    // "Space" was captured after a failure; "Moon" never was, its last event is the report.
    sendGameEvent(back, 25, "Space", "hook failed");
    sendGameEvent(back, 28, "Space", "captured");
    sendGameEvent(back, 25, "Moon", "hook failed");
    sendGameEvent(back, 25, "Moon", "window lost");

    // The analytics records go out through the general table, as the application start sets it up.
    InitializeGeneralAPIInterface();
    VEXPlatformApi::installGeneralTableHooks();
    QList<QVariantMap> sent;
    // The sender keeps a reference to the local list, so it is replaced with an empty one before
    // the test ends.
    VEXPlatformApi::instance()->setAnalogSender(AnalogType(4), [&sent](const QVariantMap &fields) { sent << fields; });
    vex::test::LogLines lines;
    basic->ClearSceneData();
    // Drops the test's own reference, which would otherwise keep the source alive past the
    // window's end.
    back = RIRSource();
    // Deleting the frame takes the main window with it; both pointers are then nulled so that
    // nothing uses them afterwards.
    delete frame;
    frame = nullptr;
    basic = nullptr;
    VEXPlatformApi::instance()->setAnalogSender(AnalogType(4), {});

    // Four events give two records: one per game title, not one per event.
    ASSERT_EQ(sent.size(), 2);
    // Keyed by title, so the order of the records does not matter. Space failed and then captured,
    // giving "game captured"; Moon failed twice, giving its last text, "window lost".
    QMap<QString, QString> results;
    for (const QVariantMap &record : sent) {
        EXPECT_EQ(record.value("sourceType").toString(), QStringLiteral("colorPanel")) << "the kind of the source";
        // value() gives an empty result for a missing key too, so the key's presence is checked
        // separately.
        EXPECT_TRUE(record.contains("item") && record.value("item").toString().isEmpty());
        const QVariantMap detail = record.value("detail").toMap();
        EXPECT_EQ(detail.value("gameExe").toString(), QStringLiteral("game.bin"));
        results.insert(detail.value("gameTitle").toString(), detail.value("captureResult").toString());
    }
    EXPECT_EQ(results.value("Space"), QStringLiteral("game captured"));
    EXPECT_EQ(results.value("Moon"), QStringLiteral("window lost"));
    EXPECT_EQ(lines.count(QStringLiteral("Shutdown Event of game capture"), 2), 2);
    const QStringList logged = lines.matching(QStringLiteral("Shutdown Event of game capture"));
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged.join('\n').contains(QStringLiteral("[game-capture : Back]")));
    EXPECT_TRUE(logged.join('\n').contains(QStringLiteral("event: window lost")));
}

TEST_F(ProductStartNotices, TheSideWindowsGoBeforeTheBaseWindowTearsDown)
{
    startLogging();
    // The lines of earlier tests have arrived: only this window's going is counted below.
    vex::test::LogLines::install();
    vex::test::LogLines::clear();
    ASSERT_NO_FATAL_FAILURE(showFrame());
    basic->bgmHost()->createBackgroundMusicView();
    auto *collections = dynamic_cast<VEXSceneCollections *>(basic->SceneCollections());
    ASSERT_NE(collections, nullptr);
    collections->ShowSceneCollectionView();
    basic->CreateGiphyStickerView();
    basic->CreateVexilStickerView();
    basic->OpenRegionCapture();
    basic->createOcb2bBrowserSettings();
    // A QPointer becomes null when its object is destroyed, so each view can be tested for life
    // after the window has gone.
    const QList<QPair<const char *, QPointer<QObject>>> views{
        {"music", basic->bgmHost()->dock()},         {"collections", collections->View()},
        {"GIF stickers", basic->giphyStickerView()}, {"reaction stickers", basic->vexilStickerView()},
        {"region capture", basic->regionCapture()},  {"business browser settings", basic->ocb2bBrowserSettings()}};
    // A view that was never created would look like one already destroyed and pass the later
    // checks, so all must exist here.
    for (const auto &[name, view] : views)
        ASSERT_TRUE(view) << name;

    QStringList aliveWhenTheBaseBegins;
    RIRBasic::SetShutdownStepObserver([&](const char *step) {
        // The observer is called with step names; only "enter", the start of the base window's
        // shutdown, is of interest.
        if (std::strcmp(step, "enter") != 0)
            return;
        for (const auto &[name, view] : views)
            if (view)
                aliveWhenTheBaseBegins << QString::fromLatin1(name);
    });
    vex::test::LogLines lines;
    basic->ClearSceneData();
    delete frame;
    frame = nullptr;
    basic = nullptr;
    // The observer is static and holds references to this test's locals, so it is cleared before
    // they go.
    RIRBasic::SetShutdownStepObserver({});

    // Comparing the joined names makes a failure message list the views that were left.
    EXPECT_EQ(aliveWhenTheBaseBegins.join(QStringLiteral(", ")).toStdString(), "")
        << "side windows still alive when the base window began to tear down";
    for (const auto &[name, view] : views)
        EXPECT_FALSE(view) << name;
    EXPECT_EQ(lines.count(QStringLiteral("~VEXBasic() middle handle"), 1), 1);
}

} // namespace
