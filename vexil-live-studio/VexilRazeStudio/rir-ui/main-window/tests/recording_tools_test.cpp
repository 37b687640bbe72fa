// The recording tools as the main window opens them: the virtual camera's choice of a
// scene with its restart, the automatic remux after a recording, the missing-files window
// after a collection loads, the remux window of the File menu and the permissions entry.
#include <RIRBasic.h>
#include <RIRBasicStatusBar.h>
#include <RIRBasicVCamConfig.h>
#include <RIRMissingFiles.h>
#include <RIRPermissions.h>
#include <RIRRemux.h>
#include <recording-tools.h>
#include <ui_RIRBasic.h>
#include <ui_RIRBasicVCamConfig.h>
#include <ui_RIRMissingFiles.h>
#include <ui_RIRPermissions.h>

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>
#include <global-vars.h>
#include <main-window-text.h>

#include <vex-media-servers.h>
#include <vex-modal-answer.h>
#include <vex-test-files.h>
#include <vex-test-recordings.h>
#include <vex-test-x11.h>
#include <vex-x-test-pointer.h>

#include "vex-bundle-module.h"

#include <rir/rir.h>
#include <rir/text-lookup.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using vex::test::userPath;
using vex::test::writeFile;

// Canvas, output and both color sources use this size, so a scene fills the picture with one
// color. One I420 frame is 320 * 240 * 3 / 2 = 115200 bytes. Both sides must stay even, or the
// chroma planes would not be an exact quarter of the luma plane.
constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 240;

// The fixture creates this subclass in place of RIRBasic, so a window in these tests reports
// itself ready whatever the base class would answer.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// SetUp writes a default collection and profile but opens no window. A test that needs other
// contents calls writeCollection or writeProfile first and openWindow afterwards, because the
// window reads both files while it opens.
class RecordingTools : public ::testing::Test
{
protected:
    // Runs once for the whole suite: the core stays up between tests, while window and
    // configuration are made anew for each test.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-virtualcam"})
            ASSERT_TRUE(vex::test::openBundleModule(name)) << name;
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // The global configuration lies in the test's temporary folder, so values stored by an
        // earlier test are not found here.
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        // These two values must agree with the fixture: "Fixture" is the name inside the JSON, and
        // "fixture" is the file name without its extension, as used for collectionPath below.
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        recordings = folder.filePath("recordings");
        QDir().mkpath(recordings);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        // Written again before each test, so whatever an earlier test left at these paths, such as
        // AutoRemux=true or a source with a lost image, is replaced.
        writeCollection(QString());
        writeProfile(false);
    }

    void TearDown() override
    {
        // The pointer is null when a test ended before openWindow or already reset the window
        // itself. The scene data is cleared while the window still exists, and the window is gone
        // before the global configuration is closed.
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        // This flag is static and outlives the fixture. It is reset here and not in the tests that
        // set it, because TearDown also runs after a failed ASSERT has left the test body early.
        GlobalVars::opt_disable_missing_files_check = false;
        vex::test::closeGlobalConfig(global);
    }

    // Scenes "A" (red) and "B" (blue), and the extra sources given as JSON objects.
    void writeCollection(const QString &extraSources)
    {
        // The color number holds red in its lowest byte: 4278190335 is 0xFF0000FF, opaque red, and
        // 4294901760 is 0xFFFF0000, opaque blue. Both exceed the range of int, hence the u suffix
        // where they are passed.
        const QString color = QStringLiteral(R"({"id": "color_source", "versioned_id": "color_source_v3",
            "name": "%1", "settings": {"color": %2, "width": %3, "height": %4}})");
        const QString scene = QStringLiteral(R"({"id": "scene", "versioned_id": "scene", "name": "%1",
            "settings": {"id_counter": 1, "items": [{"name": "%2", "id": 1, "visible": true}]}})");
        QStringList sources{scene.arg("A", "Red"), scene.arg("B", "Blue"),
                            color.arg("Red").arg(4278190335u).arg(kCanvasCX).arg(kCanvasCY),
                            color.arg("Blue").arg(4294901760u).arg(kCanvasCX).arg(kCanvasCY)};
        // The text is inserted as it stands, so it may hold several objects already separated by
        // commas. An empty string must not be added: the join would leave a trailing comma and the
        // JSON would be invalid.
        if (!extraSources.isEmpty())
            sources << extraSources;
        writeFile(collectionPath, QStringLiteral(R"({"current_scene": "A", "current_program_scene": "A",
            "name": "Fixture", "scene_order": [{"name": "A"}, {"name": "B"}], "version": 2,
            "transition_duration": 300, "current_transition": "", "sources": [%1]})")
                                      .arg(sources.join(QLatin1Char(',')))
                                      .toUtf8());
    }

    void writeProfile(bool autoRemux)
    {
        // The first two arg calls replace both occurrences of %1 and of %2. The last call fills %3
        // and %4 together in one pass, so a percent sign in the folder's path is not taken for a
        // placeholder. FPSInt=30 is what the frame counts in the tests rest on.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "FPSType=1\nFPSInt=30\nColorFormat=NV12\nAutoRemux=%4\n[Output]\nMode=Simple\n"
                                 "[SimpleOutput]\nFilePath=%3\nRecFormat2=mkv\nRecQuality=Stream\nVBitrate=600\n"
                                 "RecEncoder=x264\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .arg(recordings, autoRemux ? QStringLiteral("true") : QStringLiteral("false"))
                      .toUtf8());
    }

    // Brings the window up in a fixed order: configuration first, then audio and video, which take
    // their settings from it, then the collection, and at last the outputs. It returns with the
    // window exposed, so that clicks and screen pictures in the tests meet a window that is really
    // shown.
    void openWindow()
    {
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitVirtualCamAvailability();
        window->InitPrimitives();
        window->Load(collectionPath.toUtf8().constData());
        // Ends the holding back of saves for the first load. A later test asserts that
        // SaveBlockCount() is 0 after openWindow, which depends on this call.
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        window->ResetOutputs();
        // The tests use the output handler without checking it again, so an empty one has to be
        // caught here.
        ASSERT_TRUE(bool(window->OutputHandler()));
        window->resize(1000, 900);
        window->move(0, 0);
        window->show();
        window->ControlsDock()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Searches the controls dock by object name. A missing button is recorded as a failure and
    // null is returned, so the caller has to check before using it.
    QPushButton *control(const char *name)
    {
        auto *button = window->ControlsDock()->findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    // The mouse event is delivered before this returns. When the button opens a modal dialog, the
    // call therefore lasts until that dialog is closed, and the code that answers the dialog must
    // be registered beforehand.
    void click(const char *name)
    {
        QPushButton *button = control(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Renders the widget by itself, without what covers or surrounds it on the screen. The result
    // of save is not checked, so a picture that cannot be written does not fail a test.
    void screenshot(QWidget *widget, const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
    }

    // Deleted with its contents when the fixture is destroyed. As it is declared before the
    // window, it would outlive the window even without TearDown.
    QTemporaryDir folder;
    QString recordings;
    QString collectionPath;
    config_t *global = nullptr;
    std::unique_ptr<ProductWindow> window;
};

// The mean of the U plane of the last whole I420 frame in the file (blue is high, red low).
int lastFrameU(const QString &path)
{
    const QByteArray data = vex::test::readFile(path);
    // With the 320x240 canvas a frame has 115200 bytes: 76800 of Y, then 19200 of U and 19200 of
    // V.
    const qsizetype frame = kCanvasCX * kCanvasCY * 3 / 2;
    if (data.size() < frame)
        return -1;
    // The integer division drops a frame that is still being written at the end of the file. For
    // 300000 bytes it gives 2 whole frames, so the start is (2 - 1) * 115200 + 76800 = 192000, the
    // U plane of the second frame.
    const qsizetype start = (data.size() / frame - 1) * frame + kCanvasCX * kCanvasCY;
    const qsizetype plane = kCanvasCX * kCanvasCY / 4;
    qint64 sum = 0;
    // The cast is needed because char may be signed: a U value of 240 would otherwise count as
    // -16.
    for (qsizetype i = 0; i < plane; ++i)
        sum += quint8(data[start + i]);
    return int(sum / plane);
}

TEST_F(RecordingTools, ChoosingASceneForTheRunningCameraRestartsItWithThatScene)
{
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_TRUE(window->VirtualCamAvailable());
    const QString frames = folder.filePath("vcam.yuv");
    rir_data_t *settings = rir_data_create();
    // The output gets its file path before the camera is started, so the raw frames can be read
    // back from the file and checked by color.
    rir_data_set_string(settings, "path", frames.toUtf8().constData());
    rir_output_update(outputs->virtualCam, settings);
    rir_data_release(settings);
    click("virtualCamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.VirtualCamActive(); }, 20000));
    const qint64 frameSize = kCanvasCX * kCanvasCY * 3 / 2;
    // Ten whole frames are 1152000 bytes. Waiting for them also keeps lastFrameU from returning
    // -1, which would pass the check for red below without any picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(frames).size() >= frameSize * 10; }, 30000));
    // Pure blue has a U of about 240 and pure red about 90 to 102, depending on the color matrix.
    // The limits 128 here and 200 further down keep the two apart in either case.
    EXPECT_LT(lastFrameU(frames), 128) << "the program shows scene A (red)";

    bool warned = false;
    // Registered before the click, because the dialog runs inside the click and nothing after it
    // executes until the dialog has been answered.
    vex::test::answerNextModal<RIRBasicVCamConfig>([&](RIRBasicVCamConfig *dialog) {
        Ui_RIRBasicVCamConfig *form = dialog->Form();
        // The type is set before the scene is looked up, so that "B" is searched in the list as it
        // stands for scenes.
        form->outputType->setCurrentIndex(form->outputType->findData(int(SceneOutput)));
        form->outputSelection->setCurrentIndex(form->outputSelection->findText(QStringLiteral("B")));
        // Has to be read while the dialog is open: a label in a closed dialog is not visible,
        // whatever its state was.
        warned = form->warningLabel->isVisible();
        screenshot(dialog, "vcam-config-main-window");
        QTest::mouseClick(form->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    click("virtualCamConfigButton");
    EXPECT_TRUE(warned) << "a change away from the program restarts the camera";
    EXPECT_EQ(window->VirtualCamConfig().type, int(SceneOutput));
    EXPECT_EQ(window->VirtualCamConfig().scene, "B");

    // Stopped, then started again a moment later with scene B (blue).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.VirtualCamActive(); }, 20000));
    // The stop is awaited before the new start. Waiting for an active camera alone would already
    // be satisfied by the first run, which still shows scene A.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.VirtualCamActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(frames).size() >= frameSize * 10; }, 30000));
    // Polled rather than read once, since the file grows while the test reads it and the last
    // frame may still be an older one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastFrameU(frames) > 200; }, 10000)) << lastFrameU(frames);

    // Writes the choice into the collection file. The file made by SetUp has no "virtual-camera"
    // entry, so the Load at the end of this test finds scene B because of this save.
    window->SaveProjectNow();
    const QJsonObject saved = vex::test::readJson(collectionPath).value("virtual-camera").toObject();
    // Compared with the plain number and not with the enum: the number is what stands in saved
    // files, so a renumbered enum would be noticed here.
    EXPECT_EQ(saved.value("type2").toInt(), 1);
    EXPECT_EQ(saved.value("scene").toString(), QStringLiteral("B"));
    click("virtualCamButton");
    // The camera has to be fully stopped before the scene data it takes its picture from is
    // cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.VirtualCamActive(); }, 20000));

    // While a switch clears the collection the camera shows the program; the load brings back its scene.
    window->ClearSceneData();
    EXPECT_EQ(window->VirtualCamConfig().type, 3);
    window->Load(collectionPath.toUtf8().constData());
    EXPECT_EQ(window->VirtualCamConfig().type, int(SceneOutput));
    EXPECT_EQ(window->VirtualCamConfig().scene, "B");
}

TEST_F(RecordingTools, ARecordingIsRemuxedAutomaticallyAndAnExistingMp4IsKept)
{
    // Must come before openWindow, which reads the profile in InitBasicConfig. SetUp has left
    // automatic remuxing off.
    writeProfile(true);
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    // At 30 frames per second, 45 frames are 1.5 seconds, so the recording holds real video before
    // it is stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_output_get_total_frames(outputs->fileOutput) >= 45; }, 30000));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));

    // A QPointer becomes null by itself when the window is deleted. The wait further down uses
    // this to see that the window closes and goes away without the user.
    QPointer<RIRRemux> automatic;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The remux window of the File menu has the same class, so the search goes by
            // IsAutoRemux() and not by the type alone.
            for (RIRRemux *remux : window->findChildren<RIRRemux *>())
                if (remux->IsAutoRemux())
                    automatic = remux;
            return automatic != nullptr;
        },
        10000));
    EXPECT_TRUE(automatic->isVisible()) << "a small window shows the progress";
    screenshot(automatic, "remux-auto-main-window");
    const QString recorded = QString::fromStdString(outputs->lastRecordingPath);
    // Swaps the extension after the last dot, so a recording "take.mkv" is expected as "take.mp4"
    // in the same folder.
    const QString remuxed = recorded.left(recorded.lastIndexOf('.')) + QStringLiteral(".mp4");
    RIRBasicStatusBar *status = window->Ui()->statusbar;
    const QString expected = QTStr("Basic.StatusBar.AutoRemuxedTo").replace(QStringLiteral("%1"), remuxed);
    // The message names the finished file, so its arrival marks the end of the job. Probing the
    // mp4 earlier could meet a file that is still being written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->MessageText() == expected; }, 60000))
        << status->MessageText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return automatic.isNull(); }, 8000)) << "closed 3 s after the job";
    const vex::test::ProbeResult before = vex::test::probe_media(recorded, true);
    const vex::test::ProbeResult after = vex::test::probe_media(remuxed, true);
    EXPECT_TRUE(after.format.contains(QStringLiteral("mp4")));
    // A remux repacks the encoded frames without encoding them again, so the number of frames must
    // not change.
    EXPECT_EQ(after.video_frames, before.video_frames);

    // An mp4 of the target's name stays as it was: the copy takes a free name beside it.
    QString error;
    const QString earlier = folder.filePath("recordings/earlier.mkv");
    ASSERT_TRUE(vex::test::make_recording(earlier, 1.0, &error)) << error.toStdString();
    // The content is plain text and no video, so any write to this file by the remux would show in
    // the comparison below.
    writeFile(folder.filePath("recordings/earlier.mp4"), "a file the user keeps");
    // The message of the first remux has to go, or the wait for a message that is not empty would
    // end at once.
    status->clearMessage();
    window->AutoRemux(earlier, true);
    const QString free = folder.filePath("recordings/earlier (2).mp4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->MessageText().isEmpty(); }, 60000));
    EXPECT_EQ(vex::test::readFile(folder.filePath("recordings/earlier.mp4")), QByteArray("a file the user keeps"));
    // One second at 30 frames per second gives the 30 frames expected here.
    EXPECT_EQ(vex::test::probe_media(free, true).video_frames, 30);
}

// Which mode's recording format names the remuxed file: only an exact "Simple" mode is the simple
// one, and an advanced FFmpeg recording is never remuxed.
TEST_F(RecordingTools, TheAutomaticRemuxReadsTheFormatOfTheProfilesMode)
{
    // The profile written below has a different format in each section: mkv under SimpleOutput and
    // fragmented_mp4 under AdvOut. The target's name thus tells which section was read: mkv leads
    // to "take.mp4", the fragmented format to "take.remuxed.mkv". The lower-case "advanced" shows
    // that a mode other than the exact "Simple" uses AdvOut.
    struct Case
    {
        const char *mode;
        const char *recType;
        const char *target; // empty: no remux
    } cases[] = {
        {"Simple", "Standard", "take.mp4"},
        {"advanced", "Standard", "take.remuxed.mkv"},
        {"Advanced", "ffmpeg", ""},
    };
    QString error;
    const QString input = folder.filePath("recordings/take.mkv");
    // One input serves all cases. The two targets have different names, so neither case finds its
    // target taken by the other.
    ASSERT_TRUE(vex::test::make_recording(input, 1.0, &error)) << error.toStdString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode + std::string(" ") + c.recType);
        // %1 and %2 are filled by the first two calls. The last call then puts the folder, the
        // mode and the recording type into %3, %4 and %5 in one pass.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral(
                      "[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                      "FPSType=1\nFPSInt=30\nColorFormat=NV12\nAutoRemux=true\n[Output]\nMode=%4\n"
                      "[SimpleOutput]\nFilePath=%3\nRecFormat2=mkv\n[AdvOut]\nRecFilePath=%3\n"
                      "RecFormat2=fragmented_mp4\nRecType=%5\nFFOutputToFile=true\nFFFilePath=%3\nEncoder=rir_x264\n"
                      "RecEncoder=none\nAudioEncoder=ffmpeg_aac\nRecAudioEncoder=ffmpeg_aac\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .arg(recordings, QString::fromUtf8(c.mode), QString::fromUtf8(c.recType))
                      .toUtf8());
        // The profile is read while the window opens, so each case needs a window of its own,
        // opened after the file was written.
        openWindow();
        RIRBasicStatusBar *status = window->Ui()->statusbar;
        status->clearMessage();
        window->AutoRemux(input, true);
        RIRRemux *automatic = nullptr;
        // Searched right after the call without waiting: AutoRemux has to create its window before
        // it returns. That also lets the case without a remux be judged at once.
        for (RIRRemux *remux : window->findChildren<RIRRemux *>())
            if (remux->IsAutoRemux())
                automatic = remux;
        if (!*c.target) {
            EXPECT_EQ(automatic, nullptr);
        } else {
            ASSERT_NE(automatic, nullptr);
            const QString target = folder.filePath(QStringLiteral("recordings/") + QString::fromUtf8(c.target));
            const QString expected = QTStr("Basic.StatusBar.AutoRemuxedTo").replace(QStringLiteral("%1"), target);
            EXPECT_TRUE(QTest::qWaitFor([&] { return status->MessageText() == expected; }, 60000))
                << status->MessageText().toStdString();
            EXPECT_EQ(vex::test::probe_media(target, true).video_frames, 30);
        }
        // Same order as in TearDown, done here so that the old window is gone before the next
        // profile is written. After the last case TearDown finds a null pointer and skips this
        // step.
        window->ClearSceneData();
        window.reset();
    }
}

TEST_F(RecordingTools, ACollectionWithMovedImagesOpensTheMissingFilesWindowAndTheNewPlaceFixesTheSources)
{
    const QString image = QStringLiteral(R"({"id": "image_source", "versioned_id": "image_source", "name": "%1",
        "settings": {"file": "%2"}})");
    // Nothing creates the folder "old", so both paths are missing at the load. The two objects go
    // in as one string with a comma between them.
    writeCollection(image.arg("Logo", folder.filePath("old/logo.png")) + "," +
                    image.arg("Frame", folder.filePath("old/frame.png")));
    QDir().mkpath(folder.filePath("moved"));
    // The width of 24 differs from the sizes used elsewhere in the collection and is the mark by
    // which the reloaded sources are recognized at the end.
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(folder.filePath("moved/logo.png")));
    ASSERT_TRUE(picture.save(folder.filePath("moved/frame.png")));

    // The window runs modally once the load has ended; the user works in it.
    bool answered = false;
    vex::test::answerNextModal<RIRMissingFiles>([&](RIRMissingFiles *missing) {
        answered = true;
        EXPECT_EQ(window->MissingFilesWindow().data(), missing) << "the main window keeps the open window";
        EXPECT_TRUE(missing->isModal());
        ASSERT_EQ(missing->Model()->rowCount(), 2);
        // Each row shows the picture of its source's kind beside the source's name.
        const QImage imageKind = QIcon(QStringLiteral(":/resource/images/add-source-view/icon-source-image-normal.svg"))
                                     .pixmap(QSize(16, 16))
                                     .toImage();
        // Two null images compare equal, so without this check a missing icon resource could make
        // the row comparison pass.
        ASSERT_FALSE(imageKind.isNull());
        for (int row = 0; row < 2; ++row) {
            const QIcon shown = missing->Model()
                                    ->data(missing->Model()->index(row, MissingFilesColumn::Source), Qt::DecorationRole)
                                    .value<QIcon>();
            EXPECT_EQ(shown.pixmap(QSize(16, 16)).toImage(), imageKind) << "row " << row;
        }
        // Takes the whole screen, unlike screenshot(), and so also shows how the window lies over
        // the main window.
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/missing-files-main-window-screen.png"));
        screenshot(missing, "missing-files-main-window");

        int questions = 0;
        // Answers the question that follows the first new path with Yes. The click is delayed so
        // that it comes when the box is running, and the box is the timer's context, so the click
        // is dropped if the box has already been deleted.
        VEXAlertView::setRunHook([&](VEXAlertView *box) {
            ++questions;
            QTimer::singleShot(50, box, [box] { box->buttonBox()->button(QDialogButtonBox::Yes)->click(); });
        });
        QTableView *table = missing->Form()->tableView;
        // The order of the rows is not assumed; the row of "Logo" is looked up by its source's
        // name.
        const int logoRow = missing->Model()->files[0].source == QStringLiteral("Logo") ? 0 : 1;
        table->setCurrentIndex(missing->Model()->index(logoRow, MissingFilesColumn::NewFile));
        QLineEdit *line = nullptr;
        // Making the cell current brings up an editor that may appear a little later, so it is
        // searched again on each poll until it is visible.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            line = table->viewport()->findChild<QLineEdit *>(QStringLiteral("text"));
            return line && line->isVisible();
        }));
        QTest::keyClicks(line, folder.filePath("moved/logo.png"));
        QTest::keyClick(line, Qt::Key_Return);
        // The view commits an edit ended by Enter from its event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return missing->Model()->found() == 2; }, 10000));
        // The hook refers to the local counter, so it must be removed before this callback
        // returns.
        VEXAlertView::setRunHook({});
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(missing->Model()->found(), 2);
        QTest::mouseClick(missing->Form()->doneButton, Qt::LeftButton);
    });
    openWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000)) << "the missing-files window did not run";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->MissingFilesWindow().isNull(); }, 5000));

    for (const char *name : {"Logo", "Frame"}) {
        // The lookup hands over a reference, which the wrapper releases at the end of each round.
        RIRSourceAutoRelease source(rir_get_source_by_name(name));
        ASSERT_NE(source.Get(), nullptr) << name;
        // The width becomes 24 when the picture at the new place has been loaded, so this proves
        // more than a changed path in the settings.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(source.Get()) == 24; }, 5000)) << name;
    }

    // Started with the check turned off, the same collection opens no window.
    window->ClearSceneData();
    window.reset();
    // Written once the old window is gone, so that a save by that window cannot replace it. It
    // puts the lost path back, without which there would be nothing to report even with the check
    // on.
    writeCollection(image.arg("Logo", folder.filePath("old/logo.png")));
    GlobalVars::opt_disable_missing_files_check = true;
    openWindow();
    // The window would open after the load has ended, so its absence means something only after
    // the event loop has run for a while.
    QTest::qWait(200);
    EXPECT_EQ(window->findChild<RIRMissingFiles *>(), nullptr);
}

TEST_F(RecordingTools, TheFileMenuOpensTheMissingFilesWindowOverTheShownWindow)
{
    writeCollection(QStringLiteral(R"({"id": "image_source", "versioned_id": "image_source", "name": "Logo",
        "settings": {"file": "%1"}})")
                        .arg(folder.filePath("old/logo.png")));
    // No window at the load: the user asks for it from the File menu once the main window shows.
    GlobalVars::opt_disable_missing_files_check = true;
    openWindow();
    QTest::qWait(200);
    ASSERT_EQ(window->findChild<RIRMissingFiles *>(), nullptr);

    bool answered = false;
    // Becomes null when the window is deleted, so the last check shows that Cancel removes the
    // window and does not merely hide it.
    QPointer<RIRMissingFiles> open;
    vex::test::answerNextModal<RIRMissingFiles>([&](RIRMissingFiles *missing) {
        answered = true;
        open = missing;
        EXPECT_TRUE(missing->isModal());
        EXPECT_EQ(missing->Model()->rowCount(), 1);
        // The window settles (activation, the first row made current) before the user acts.
        QTest::qWait(300);
        QTest::mouseClick(missing->Form()->cancelButton, Qt::LeftButton);
    });
    window->Ui()->actionShowMissingFiles->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000)) << "the missing-files window did not run";
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, 5000));
}

// Nothing missing: a load, also a later switch back to the collection, opens nothing; asked
// from the File menu the user is told that no file is missing.
TEST_F(RecordingTools, AskedWithNothingMissingTheFileMenuSaysSoWhileALoadStaysQuiet)
{
    QStringList titles;
    QStringList texts;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        // The box is captured by value because the hook's parameter no longer exists when the
        // timer fires, while the two lists belong to the test and are captured by reference.
        QTimer::singleShot(200, box, [&titles, &texts, box] {
            titles << box->windowTitle();
            texts << box->messageLabel()->text();
            QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral(VEX_SCREENSHOT_DIR "/missing-files-none-missing-screen.png"));
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
    });
    // The hook refers to lists on this test's stack. The guard removes it on every way out,
    // including a failed ASSERT.
    const auto restoreHook = qScopeGuard([] { VEXAlertView::setRunHook({}); });

    openWindow();
    ASSERT_EQ(window->SaveBlockCount(), 0);
    window->ClearSceneData();
    window->Load(collectionPath.toUtf8().constData());
    // Longer than the 200 ms after which the hook notes a title, so a box raised by the load would
    // be in the list by now.
    QTest::qWait(300);
    EXPECT_TRUE(titles.isEmpty()) << "a load told: " << titles.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(window->findChild<RIRMissingFiles *>(), nullptr);

    window->Ui()->actionShowMissingFiles->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !titles.isEmpty(); }, 10000)) << "the File menu's check told nothing";
    // Comparing whole lists also shows that exactly one box appeared, not just that one had the
    // right words.
    EXPECT_EQ(titles, QStringList{QTStr("MissingFiles.NoMissing.Title")});
    EXPECT_EQ(texts, QStringList{QTStr("MissingFiles.NoMissing.Text")});
    EXPECT_EQ(window->findChild<RIRMissingFiles *>(), nullptr);

    // Both texts have English words in the locale file.
    lookup_t *english = text_lookup_create(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini");
    ASSERT_NE(english, nullptr);
    // Reads the locale file directly instead of through QTStr, and requires a text that is present
    // and not empty.
    for (const char *key : {"MissingFiles.NoMissing.Title", "MissingFiles.NoMissing.Text"}) {
        const char *found = nullptr;
        EXPECT_TRUE(text_lookup_getstr(english, key, &found) && found && *found) << key;
    }
    text_lookup_destroy(english);
}

TEST_F(RecordingTools, TheFileMenuOpensOneRemuxWindowAndThePermissionsEntryRemembersItsOk)
{
    openWindow();
    Ui_RIRBasic *ui = window->Ui();
    ui->actionRemux->trigger();
    // The remux window is not modal, so trigger() returns while it is open and the test goes on
    // beside it.
    RIRRemux *remux = vex_remux_window(window.get());
    ASSERT_NE(remux, nullptr);
    EXPECT_TRUE(remux->isVisible());
    EXPECT_FALSE(remux->IsAutoRemux());
    remux->close();
    ui->actionRemux->trigger();
    EXPECT_EQ(vex_remux_window(window.get()), remux) << "the same window comes back";
    EXPECT_TRUE(remux->isVisible());
    // The main window keeps it: closing its dialogs closes it too.
    window->CloseDialogs();
    EXPECT_FALSE(remux->isVisible());
    ui->actionRemux->trigger();
    // The pointer is still the same after close() and after CloseDialogs(), so both hide the
    // window and neither deletes it.
    EXPECT_EQ(vex_remux_window(window.get()), remux);
    screenshot(remux, "remux-window-reopened");
    remux->close();

    // No missing file: the File menu's entry opens no missing-files window, only the notice that
    // nothing is missing.
    QStringList told;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        // Noted in the hook itself and not in the timer, so a box counts even before it is
        // answered.
        told << box->messageLabel()->text();
        QTimer::singleShot(50, box, [box] { box->buttonBox()->button(QDialogButtonBox::Ok)->click(); });
    });
    ui->actionShowMissingFiles->trigger();
    QTest::qWait(300);
    VEXAlertView::setRunHook({});
    EXPECT_EQ(told, QStringList{QTStr("MissingFiles.NoMissing.Text")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window->findChild<RIRMissingFiles *>(), nullptr);

    // Filled in by the callback while trigger() runs the modal window, so the count is complete
    // when trigger() returns. Visibility must be read there, as hidden windows have no visible
    // buttons.
    int rows = 0;
    vex::test::answerNextModal<RIRPermissions>([&](RIRPermissions *dialog) {
        Ui_RIRPermissions *form = dialog->Form();
        for (QPushButton *button : {form->capturePermissionButton, form->videoPermissionButton,
                                    form->audioPermissionButton, form->accessibilityPermissionButton})
            rows += button->isVisible() ? 1 : 0;
        screenshot(dialog, "permissions-main-window");
        QTest::mouseClick(form->continueButton, Qt::LeftButton);
    });
    ui->actionShowMacPermissions->trigger();
    EXPECT_EQ(rows, 4);
    // The global configuration started new in SetUp, so the 1 was stored during this test.
    EXPECT_EQ(config_get_int(global, "General", "MacOSPermissionsDialogLastShown"), 1);
}

// A camera node that cannot be opened (here a node left pointing at a removed device) is not access
// granted; a microphone node that opens is.
TEST_F(RecordingTools, ThePermissionsWindowGrantsOnlyTheDevicesTheUserMayOpen)
{
    QTemporaryDir devices;
    QDir().mkpath(devices.filePath("snd"));
    // The link's name is in the folder but its target does not exist, so opening it fails even for
    // root, whom mere permission bits would not stop.
    ASSERT_TRUE(QFile::link(devices.filePath("gone/video9"), devices.filePath("video0")));
    {
        // An ordinary file is enough here, as it can be opened by the user who made it. The block
        // closes it before the window looks at it.
        QFile node(devices.filePath("snd/pcmC0D0c"));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    }
    // Kept for later and removed, so that a sound server named in the environment plays no part in
    // the audio status.
    const QByteArray pulse = qgetenv("PULSE_SERVER");
    qunsetenv("PULSE_SERVER");
    SetPermissionDeviceFolder(devices.path());
    openWindow();
    // Both stay at -1 if the window never runs.
    int video = -1, audio = -1;
    vex::test::answerNextModal<RIRPermissions>([&](RIRPermissions *dialog) {
        Ui_RIRPermissions *form = dialog->Form();
        video = form->videoPermissionButton->property("status").toInt();
        audio = form->audioPermissionButton->property("status").toInt();
        QTest::qWait(200);
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/permissions-unopenable-camera.png"));
        QTest::mouseClick(form->continueButton, Qt::LeftButton);
    });
    window->Ui()->actionShowMacPermissions->trigger();
    // The device folder and the variable apply to the whole process, so they are put back before
    // the results are checked. PULSE_SERVER is set again just if it had a value, so an unset
    // variable does not turn into an empty one.
    SetPermissionDeviceFolder(QStringLiteral("/dev"));
    if (!pulse.isEmpty())
        qputenv("PULSE_SERVER", pulse);
    EXPECT_EQ(video, int(kPermissionDenied));
    EXPECT_EQ(audio, int(kPermissionAuthorized));
}

// A real X Escape, as a user presses it with the pointer left where it was (over the main window; no
// window manager moves the focus), closes the remux window of the File menu and the permissions window.
TEST_F(RecordingTools, ARealEscapeClosesTheRemuxAndPermissionsWindowsAtOnce)
{
    vex::test::XTestPointer x;
    ASSERT_TRUE(x.ready()) << "the X server's test extension";
    openWindow();
    // Where the File menu was.
    x.moveTo(window->Ui()->menubar->mapToGlobal(QPoint(20, 10)));
    Ui_RIRBasic *ui = window->Ui();
    ui->actionRemux->trigger();
    RIRRemux *remux = vex_remux_window(window.get());
    ASSERT_NE(remux, nullptr);
    // A real key goes through the X server to the window that has the focus, so the window must be
    // on the screen and settled before Escape is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(remux));
    QTest::qWait(200);
    // The path editor of the queue's first row has the focus.
    x.key(0xff1b);
    EXPECT_FALSE(remux->isVisible()) << "Escape leaves the remux window open";
    // Has no effect after a working Escape; otherwise it clears the window away before the second
    // half.
    remux->close();

    // Starts as true, so the test also fails when the permissions window never appears.
    bool open = true;
    vex::test::answerNextModal<RIRPermissions>([&](RIRPermissions *dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(200);
        x.key(0xff1b);
        QTest::qWait(200);
        open = dialog->isVisible();
        // If Escape did not close the window, the click ends its modal loop, so the test reports a
        // failure and does not hang.
        if (open)
            QTest::mouseClick(dialog->Form()->continueButton, Qt::LeftButton);
    });
    ui->actionShowMacPermissions->trigger();
    EXPECT_FALSE(open) << "Escape leaves the permissions window open";
}

} // namespace
