// The image dialogs under Xvfb, driven as a user would: the crop frame's fit,
// zoom and drag; the thumbnail picker's file flow with its checks, its JPEG
// squeezed under a bound and its unique files; the camera snapshot with a test
// camera that delivers frames, one that never does and none at all.
#include "snapshot-window.h"

#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRStudioAPI.h>
#include <SliderIgnoreScroll.h>
#include <VEXAlertView.h>
#include <VEXComboBox.h>
#include <VEXCropImage.h>
#include <VEXSelectImageButton.h>
#include <VEXTakeCameraSnapshot.h>
#include <VEXTakeCameraSnapshotTakeTimerMask.h>

#include <liblog.h>
#include <vex-core-video.h>
#include <vex-frontend-api.h>
#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>
#include <vex-test-camera-frames.h>

#include <rir/config-file.h>
#include <rir/platform.h>
#include <rir/rir-properties.h>
#include <rir/rir-source.h>
#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vex-test-log-lines.h>

using vex::test::answerNextModal;
using vex::test::saveScreenshot;

namespace {

// The first line holding the text, waiting for the log thread to hand it over.
QString logLine(const QString &text)
{
    // A timeout isn't reported: after ten seconds without a match the result is an empty string,
    // so callers check for that. value(0) gives an empty string for an empty list, so no index
    // check is needed.
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            found = vex::test::LogLines::matching(text).value(0);
            return !found.isEmpty();
        },
        10000);
    return found;
}

// --- the test camera: "test:live" sends frames, "test:silent" never does.
std::atomic<bool> g_listCameras{true};
// Unplugged: the live camera is no longer listed.
std::atomic<bool> g_liveUnplugged{false};
// A borrowed pointer, set when a "test:live" source is created and cleared when that source is
// destroyed. The unplug test needs it to announce a changed camera list on the very source the
// dialog has open.
std::atomic<rir_source_t *> g_liveSource{nullptr};

// State of one camera source, made in cameraCreate and deleted in cameraDestroy. The source
// pointer is borrowed. The sending thread works on these fields, so the struct must outlive it.
struct TestCamera
{
    rir_source_t *source = nullptr;
    // Atomic because the destroying thread writes it while the sending thread is running.
    std::atomic<bool> stop{false};
    // Stays empty for any device other than "test:live", which is why cameraDestroy asks
    // joinable() before joining.
    std::thread thread;
};

// The returned pointer is the data that cameraDestroy gets back later.
void *cameraCreate(rir_data_t *settings, rir_source_t *source)
{
    auto *camera = new TestCamera;
    camera->source = source;
    // The device is read here and nowhere else, so a source keeps the camera it was created with;
    // another camera means another source.
    if (strcmp(rir_data_get_string(settings, "device"), "test:live") == 0) {
        g_liveSource = source;
        camera->thread = std::thread([camera] { vex::test::sendCameraFrames(camera->source, camera->stop); });
    }
    return camera;
}

// Ends the sender before freeing what it uses: raise the flag, withdraw the global pointer, join,
// delete. Deleting first would leave the thread on freed memory, and destroying a joinable
// std::thread terminates the program.
void cameraDestroy(void *data)
{
    auto *camera = static_cast<TestCamera *>(data);
    camera->stop = true;
    // The global is cleared only if it still names this source. When a newer live source was
    // created before this one goes, the exchange fails and the newer pointer stays. A failed
    // exchange overwrites its first argument, hence the local copy.
    rir_source_t *expected = camera->source;
    g_liveSource.compare_exchange_strong(expected, nullptr);
    if (camera->thread.joinable())
        camera->thread.join();
    delete camera;
}

// Builds the device list anew on each call from the two flags, so a test changes the cameras by
// setting a flag and having the properties read again. The silent camera comes first, and the
// tests rely on that: it is the one opened for an unknown id.
rir_properties_t *cameraProperties(void *)
{
    rir_properties_t *properties = rir_properties_create();
    rir_property_t *list =
        rir_properties_add_list(properties, "device", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    // With the flag off the "device" property still exists but has no entries, which is the case
    // of a machine without a camera.
    if (g_listCameras) {
        rir_property_list_add_string(list, "Silent camera", "test:silent");
        if (!g_liveUnplugged)
            rir_property_list_add_string(list, "Test camera", "test:live");
    }
    return properties;
}

void registerTestCamera()
{
    // Zeroed first, so that each callback not set below is null.
    rir_source_info info{};
    info.id = "av_capture_input";
    info.type = RIR_SOURCE_TYPE_INPUT;
    // Asynchronous video: the source hands over frames from its own thread and needs no render
    // callback.
    info.output_flags = RIR_SOURCE_ASYNC_VIDEO;
    info.get_name = [](void *) { return "Test camera"; };
    info.create = cameraCreate;
    info.destroy = cameraDestroy;
    info.get_properties = cameraProperties;
    rir_register_source(&info);
}

// Writes a test picture and returns its path, also when saving failed; the failure is then
// recorded by the EXPECT, as ASSERT can't be used in a function that returns a value. The suffix
// of the name picks the format.
QString saveImage(const QString &dir, const QString &name, int width, int height, bool noise = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 200));
    if (noise) {
        // The fixed seed gives the same pixels on each run. Random pixels hardly compress, so a
        // large noisy picture makes a JPEG big enough to force a lower quality, which a plain fill
        // would not.
        QRandomGenerator random(7);
        for (int y = 0; y < height; ++y) {
            // Written through the scan line because a 3840 x 2160 picture has about 8.3 million
            // pixels, too many for setPixelColor. RGB32 wants the top byte at 0xFF.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
    }
    const QString path = dir + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path));
    return path;
}

// Joins the texts of all labels in the alert, so a test can look for its message without knowing
// which label holds it.
QString alertText(QWidget *alert)
{
    QStringList texts;
    for (const QLabel *label : alert->findChildren<QLabel *>())
        texts.append(label->text());
    return texts.join(QLatin1Char('\n'));
}

class KitImages : public vex::test::StudioSettingsTest
{
protected:
    // The core and the log start once for the program and end after its last test.
    class Core : public ::testing::Environment
    {
    public:
        void TearDown() override
        {
            // The core stops before the log does, so lines it writes while shutting down still
            // have a log to go to.
            rir_shutdown();
            vex_log_cleanup();
            vex_reset_log_handler();
        }
    };
    static void SetUpTestSuite()
    {
        // KitSnapshot inherits this function and googletest calls it for each suite, so the flag
        // keeps the core from being started a second time.
        static bool started = false;
        if (started)
            return;
        // Set before the checks below: a start that failed is not tried again by the next suite.
        started = true;
        vex::test::LogLines::install();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "kit-images");
        // A failed ASSERT leaves the function here, so the environment that shuts the core down is
        // added only after a successful start.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(320, 180), RIR_VIDEO_SUCCESS);
        registerTestCamera();
        ::testing::AddGlobalTestEnvironment(new Core);
    }
    void SetUp() override
    {
        StudioSettingsTest::SetUp();
        // QDir::tempPath() follows TMPDIR, so the cropped pictures land in the test's own folder.
        // The failed-save test depends on this to put an obstacle in their way.
        qputenv("TMPDIR", folder.filePath("tmp").toUtf8());
        QDir().mkpath(folder.filePath("tmp"));
        // The flags are globals of the process; resetting them here keeps a test that emptied the
        // list from affecting the next.
        g_listCameras = true;
        g_liveUnplugged = false;
    }
    void TearDown() override
    {
        qunsetenv("TMPDIR");
        StudioSettingsTest::TearDown();
    }

    // Chooses the file in the next file dialog.
    static void chooseFile(const QString &path)
    {
        // Only arms the answer, so it has to be called before the click that opens the dialog;
        // that click doesn't return until the dialog has closed. The path is captured by value
        // because the lambda runs after chooseFile has returned.
        answerNextModal<QFileDialog>([path](QFileDialog *dialog) {
            // The whole path typed into the name field, as a user may; the
            // dialog's folder listing may still be loading.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(path);
            // QFileDialog makes done() protected, so it is called through QDialog, where it is
            // public. It is virtual, so the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
    }
};

TEST_F(KitImages, FitRuleCoversTheFrame)
{
    struct Case
    {
        QSize area;
        QSize image;
        QRect frame;
        QRect expected;
    };
    // Given as position and size, while the expected rectangles are given as corners. QRect
    // corners are inclusive: x from 5 to 444 is 440 wide, y from 60 to 304 is 245 high.
    const QRect frame(5, 60, 440, 245);
    // The larger of the two scale factors wins and the surplus is split evenly. 2000 x 500 fits by
    // height: 245 / 500 gives 980 x 245, and 5 + (440 - 980) / 2 = -265 is the left edge. 200 x
    // 100 shows that small pictures are scaled up, to 490 x 245. An empty area, an empty image and
    // a frame with its corners reversed each give the null rectangle.
    const Case cases[] = {
        {{450, 365}, {1920, 1080}, frame, QRect(QPoint(5, 58), QPoint(444, 305))}, // height nearest(247.5) = 248
        {{450, 365}, {1000, 2000}, frame, QRect(QPoint(5, -257), QPoint(444, 622))},
        {{450, 365}, {2000, 500}, frame, QRect(QPoint(-265, 60), QPoint(714, 304))},
        {{450, 365}, {200, 100}, frame, QRect(QPoint(-20, 60), QPoint(469, 304))},
        {{0, 365}, {200, 100}, frame, QRect(QPoint(0, 0), QPoint(-1, -1))},
        {{450, 365}, {0, 100}, frame, QRect(QPoint(0, 0), QPoint(-1, -1))},
        {{450, 365}, {200, 100}, QRect(QPoint(10, 10), QPoint(5, 20)), QRect(QPoint(0, 0), QPoint(-1, -1))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VEXCropImage::calcImageRect(c.area, c.image, c.frame), c.expected) << c.image.width();
}

TEST_F(KitImages, CropDialogZoomsDragsAndCuts)
{
    QPixmap large(1920, 1080);
    large.fill(Qt::darkCyan);
    VEXCropImage dialog(large, QSize(440, 245));
    dialog.setButtons(VEXCropImage::CropButtonOk | VEXCropImage::CropButtonCancel);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *slider = dialog.findChild<SliderIgnoreScroll *>(QStringLiteral("slider"));
    auto *image = dialog.findChild<QLabel *>(QStringLiteral("imageLabel"));
    auto *middle = dialog.findChild<QFrame *>(QStringLiteral("middle"));
    // The slider counts thousandths of the source size: 440 / 1920 = 0.229 is the scale at which
    // the picture just covers the frame. The wait is needed because the minimum isn't yet relied
    // on right after the window is exposed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->minimum() == 229; }, 3000));
    EXPECT_EQ(slider->maximum(), 3000);
    EXPECT_EQ(image->width(), 440);
    EXPECT_EQ(image->height(), 248);
    // Back was not among the buttons asked for, so it has to be hidden.
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("backButton"))->isVisible());
    saveScreenshot(&dialog, QStringLiteral("kit_crop_dialog"));
    // The zoom buttons show their grey pictures, a minus and a plus, on the whole screen.
    QTest::qWait(150);
    // Grabs the screen, not the widget, so the check covers what really reaches the display.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    saveScreenshot(screen, QStringLiteral("kit_crop_dialog_screen"));
    // Cuts a button out of the grab by its global position. This needs the screen's origin at 0,0
    // and a pixel ratio of 1.
    const auto onScreen = [&screen](const QWidget *button) {
        return screen.copy(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    };
    // Counts pixels whose three channels each lie within 12 of 0xba, that is from 174 to 198,
    // which leaves room for smoothed edges.
    const auto greyPixels = [](const QImage &picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (qAbs(pixel.red() - 0xba) <= 12 && qAbs(pixel.green() - 0xba) <= 12 &&
                    qAbs(pixel.blue() - 0xba) <= 12)
                    ++count;
            }
        return count;
    };
    const QImage minus = onScreen(dialog.findChild<QPushButton *>(QStringLiteral("smallButton")));
    const QImage plus = onScreen(dialog.findChild<QPushButton *>(QStringLiteral("largeButton")));
    EXPECT_GE(greyPixels(minus), 20);
    EXPECT_GE(greyPixels(plus), 20);
    EXPECT_GT(greyPixels(plus), greyPixels(minus)) << "the plus has its upright stroke";

    // "+" and "-" jump to the ends; the point under the frame's centre stays.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("largeButton")), Qt::LeftButton);
    EXPECT_EQ(slider->value(), 3000);
    // The rule of the dialog at any zoom or position: the picture covers the whole frame, so a cut
    // never holds empty pixels.
    EXPECT_TRUE(image->geometry().contains(middle->geometry()));
    // 3000 thousandths of 1920.
    EXPECT_EQ(image->width(), 5760);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("smallButton")), Qt::LeftButton);
    EXPECT_EQ(slider->value(), 229);

    // A drag that would uncover the frame is ignored; one inside the range moves.
    slider->setValue(1000);
    const QPoint start = image->pos();
    // Kept in global coordinates, since the label moves under the pointer and a local point would
    // shift with it.
    const QPoint grip = image->mapToGlobal(image->mapFrom(middle->parentWidget(), middle->geometry().center()));
    // Sends the event straight to the label and returns once it is handled, so the position can be
    // checked on the next line. The local point is worked out again for each event because the
    // label may have moved. A release reports no button as still held.
    const auto send = [image](QEvent::Type type, const QPoint &global) {
        QMouseEvent event(type, QPointF(image->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &event);
    };
    send(QEvent::MouseButtonPress, grip);
    // Far enough right to bring the picture's left edge 50 past zero. With start.x() at -740, for
    // example, the move is 790.
    send(QEvent::MouseMove, grip + QPoint(start.x() < 0 ? -start.x() + 50 : 800, 0));
    // Such a move is dropped as a whole; the picture is not pushed up to the limit instead.
    EXPECT_EQ(image->pos(), start) << "the left edge would enter the frame";
    const QPoint afterIgnored = grip + QPoint(start.x() < 0 ? -start.x() + 50 : 800, 0);
    // The dropped move still counts as the new reference point. Going back 40 therefore shifts the
    // picture 40 left of its start; measured from the grip it would again be a move to the right
    // and be refused.
    send(QEvent::MouseMove, afterIgnored - QPoint(40, 0));
    EXPECT_EQ(image->pos(), start - QPoint(40, 0)) << "the drag goes on from where the pointer is";
    send(QEvent::MouseButtonRelease, afterIgnored - QPoint(40, 0));
    EXPECT_TRUE(image->geometry().contains(middle->geometry()));

    // OK at the smallest zoom cuts the source at its own resolution with the frame's shape.
    slider->setValue(slider->minimum());
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), VEXCropImage::CropButtonOk);
    const QPixmap cut = dialog.croppedPixmap();
    // At the smallest zoom the full source width is in the frame, so the cut is about 1920 x 1069
    // (1920 * 245 / 440), not the 440 x 245 seen on screen. The tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(cut.width(), 1920, 2);
    EXPECT_NEAR(static_cast<double>(cut.width()) / cut.height(), 440.0 / 245.0, 0.01);
}

TEST_F(KitImages, ASmallPictureIsScaledUpAndClosingGivesNothing)
{
    QPixmap small(200, 100);
    small.fill(Qt::magenta);
    // Armed before cropImage, which blocks until its dialog has been closed.
    answerNextModal<VEXCropImage>([](VEXCropImage *dialog) {
        auto *slider = dialog->findChild<SliderIgnoreScroll *>(QStringLiteral("slider"));
        // 200 x 100 needs max(440 / 200, 245 / 100) = 2.45 to cover the frame, so the minimum is
        // near 2450 once the picture has been fitted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return slider->minimum() > 1000; }, 3000));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    QPixmap out;
    EXPECT_EQ(VEXCropImage::cropImage(out, small, QSize(440, 245), VEXCropImage::CropButtonOk, nullptr),
              VEXCropImage::CropButtonOk);
    // Here the result is enlarged to the frame's size, unlike a large source, which is cut at its
    // own resolution. One side may fall short of the frame through rounding, but neither may
    // exceed it.
    EXPECT_TRUE(out.width() == 440 || out.height() == 245) << out.width() << "x" << out.height();
    EXPECT_LE(out.width(), 440);
    EXPECT_LE(out.height(), 245);

    // An odd size as a marker: if it is still 3 x 3 afterwards, the output was not written.
    QPixmap untouched(3, 3);
    answerNextModal<VEXCropImage>([](VEXCropImage *dialog) { dialog->close(); });
    EXPECT_EQ(VEXCropImage::cropImage(untouched, small, QSize(440, 245), VEXCropImage::CropButtonOk, nullptr), 0);
    EXPECT_EQ(untouched.size(), QSize(3, 3));

    // A photo that cannot be read gives nothing to cut: OK does nothing, Back still goes back.
    bool okEnabled = true;
    // The flag starts as true, so the check further down also fails if this handler doesn't run.
    answerNextModal<VEXCropImage>([&](VEXCropImage *dialog) {
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
        okEnabled = ok->isEnabled();
        QTest::mouseClick(ok, Qt::LeftButton);
        QTest::qWait(100);
        // Had OK closed the dialog, Back would not be clicked and the returned value would give it
        // away.
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
    });
    EXPECT_EQ(VEXCropImage::cropImage(untouched, folder.filePath("missing.png"), QSize(440, 245),
                                      VEXCropImage::CropButtonOk | VEXCropImage::CropButtonBack, nullptr),
              VEXCropImage::CropButtonBack);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(untouched.size(), QSize(3, 3));
}

// A shown window with a picker of 440 x 245, the crop frame's size. The window is the picker's
// parent and deletes it, so the pointer must not be deleted by a test.
class PickerWindow
{
public:
    PickerWindow()
    {
        window.resize(500, 320);
        picker = new VEXSelectImageButton(&window);
        picker->setGeometry(20, 20, 440, 245);
        window.show();
    }
    QWidget window;
    VEXSelectImageButton *picker = nullptr;
};

TEST_F(KitImages, PickingALargePictureCropsItIntoAJpegUnderTheBound)
{
    PickerWindow view;
    VEXSelectImageButton *picker = view.picker;
    picker->maxFileSizeKB = 2048;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.window));
    // 3840 x 2160 is still accepted; a width of 3841 is refused in the test of refused files.
    const QString big = saveImage(folder.path(), QStringLiteral("big.png"), 3840, 2160, true);
    QSignalSpy selected(picker, &VEXSelectImageButton::imageSelected);

    // The answers are armed in the order the dialogs will open, first the file dialog, then the
    // crop. The click on the select button then runs the whole flow and returns at its end, so the
    // signal can be counted right after it.
    chooseFile(big);
    int sliderMinimum = -1;
    answerNextModal<VEXCropImage>([&](VEXCropImage *dialog) {
        auto *slider = dialog->findChild<SliderIgnoreScroll *>(QStringLiteral("slider"));
        // An EXPECT, so that OK is clicked even after a timeout and the dialog doesn't stay open.
        // The long limit is for loading a picture of this size.
        EXPECT_TRUE(QTest::qWaitFor([&] { return slider->minimum() > 10; }, 15000));
        sliderMinimum = slider->minimum();
        saveScreenshot(dialog, QStringLiteral("kit_picker_crop"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    QTest::mouseMove(picker, picker->rect().center());
    // Called directly, so that showing the buttons doesn't depend on the window system delivering
    // an enter event.
    picker->mouseEnter();
    auto *select = picker->findChild<QPushButton *>(QStringLiteral("selectButton"));
    ASSERT_TRUE(select->isVisible());
    // Without a Clear button the select button is the lowest one; the property turns false when
    // Clear is shown below it.
    EXPECT_TRUE(select->property("isBottom").toBool());
    EXPECT_FALSE(picker->findChild<QPushButton *>(QStringLiteral("deleteButton"))->isVisible());
    QTest::mouseClick(select, Qt::LeftButton);

    ASSERT_EQ(selected.size(), 1);
    const QString path = selected.first().first().toString();
    // 114.58 thousandths, with the fraction dropped.
    EXPECT_EQ(sliderMinimum, 114); // 440 / 3840
    EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg")));
    EXPECT_LE(QFileInfo(path).size(), 2048 * 1024);
    EXPECT_EQ(picker->getImagePath(), path);
    // The quality that was settled on appears in this log line, and nothing in the picker's result
    // tells it.
    const QString quality = logLine(QStringLiteral("select image use scale size:"));
    EXPECT_FALSE(quality.isEmpty());
    EXPECT_FALSE(quality.contains(QStringLiteral(": 100."))) << "the noise needed a lower quality";
    // The folder of the picked file is remembered in the global settings.
    EXPECT_EQ(QString::fromUtf8(config_get_string(global, "SelectImageButton", "ImageDir")), folder.path());
    saveScreenshot(&view.window, QStringLiteral("kit_picker_chosen"));
}

TEST_F(KitImages, RefusedFilesKeepTheOldPicture)
{
    PickerWindow view;
    VEXSelectImageButton *picker = view.picker;
    const QString old = saveImage(folder.path(), QStringLiteral("old.png"), 880, 490);
    picker->setImagePath(old);
    // The name ends in .png but the content is text, so the refusal must come from reading the
    // file, not from its suffix.
    QFile notImage(folder.filePath("notes.png"));
    ASSERT_TRUE(notImage.open(QIODevice::WriteOnly));
    notImage.write("plain text, not a picture");
    notImage.close();

    struct Case
    {
        QString file;
        const char *message;
    };
    // Each size misses its limit by one pixel: 439 against a minimum width of 440, even though the
    // height is ample, and 3841 against a maximum of 3840.
    const Case cases[] = {
        {saveImage(folder.path(), QStringLiteral("narrow.png"), 439, 1000), "SelectImage.Alert.Message.PhotoTooSmall"},
        {folder.filePath("notes.png"), "SelectImage.Alert.Message.ErrorPhoto"},
        {saveImage(folder.path(), QStringLiteral("huge.png"), 3841, 2160), "SelectImage.Alert.Message.PhotoTooLarge"},
    };
    QSignalSpy selected(picker, &VEXSelectImageButton::imageSelected);
    for (const Case &c : cases) {
        chooseFile(c.file);
        QString shown;
        answerNextModal<VEXAlertView>([&](VEXAlertView *alert) {
            shown = alertText(alert);
            alert->close();
        });
        picker->mouseEnter();
        QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("selectButton")), Qt::LeftButton);
        // The alert is matched by its message key, as that is the text shown in this test setup.
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.message))) << c.message << ": " << shown.toStdString();
        EXPECT_EQ(picker->getImagePath(), old);
    }
    // None of the refusals may announce a picture.
    EXPECT_TRUE(selected.isEmpty());

    // With its check turned off a file reaches the crop dialog: the narrow one
    // with the minimum size ignored, the huge one with the large-image check off.
    const struct
    {
        QString file;
        bool ignoreMinimumSize;
        bool checkLargeImage;
    } reaching[] = {{cases[0].file, true, true}, {cases[2].file, false, false}};
    for (const auto &c : reaching) {
        // Both switches are set on each pass, so the second file isn't helped by what the first
        // one left behind.
        picker->ignoreMinimumSize = c.ignoreMinimumSize;
        picker->checkLargeImage = c.checkLargeImage;
        chooseFile(c.file);
        bool cropped = false;
        answerNextModal<VEXCropImage>([&](VEXCropImage *dialog) {
            cropped = true;
            // Cancelling the crop leaves the previous picture in place, which the path check after
            // the click confirms.
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        });
        picker->mouseEnter();
        QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("selectButton")), Qt::LeftButton);
        EXPECT_TRUE(cropped) << c.file.toStdString();
        EXPECT_EQ(picker->getImagePath(), old);
    }
}

TEST_F(KitImages, ACropIsNamedByItsSecondAndAFailedSaveIsReported)
{
    VEXSelectImageButton picker;
    QPixmap first(440, 245);
    first.fill(Qt::red);
    QString firstPath;
    // The file is named after the second in which it is saved, and the clock may tick during the
    // call. Each second from before to after is accepted: with 1000 and 1001 either name passes.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(picker.dealCropedImage(first, firstPath));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QStringList named;
    for (qint64 second = before; second <= after; ++second)
        named << QDir::tempPath() + QStringLiteral("/cropedImages/cropedImage-%1.jpg").arg(second);
    EXPECT_TRUE(named.contains(firstPath)) << firstPath.toStdString();
    // JPEG is lossy, so the red is tested against a threshold, not for 255.
    EXPECT_EQ(QImage(firstPath).pixelColor(10, 10).red() > 200, true) << "the file holds the crop";

    // The folder cannot be made: no path, and the flow tells the user.
    QDir(folder.filePath("tmp")).removeRecursively();
    // A plain file now stands where the temporary folder was, so no folder can be created beneath
    // it. Unlike removed permissions, this stops a privileged user as well.
    QFile blocker(folder.filePath("tmp"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A marker text, to show that a failed save clears the path and doesn't just leave it alone.
    QString failedPath = QStringLiteral("unchanged");
    EXPECT_FALSE(picker.dealCropedImage(first, failedPath));
    EXPECT_TRUE(failedPath.isEmpty());
    // Tried again with a size bound, so the save that has to keep under a limit is checked for the
    // same failure.
    picker.maxFileSizeKB = 100;
    EXPECT_FALSE(picker.dealCropedImage(first, failedPath));

    PickerWindow view;
    const QString old = saveImage(folder.path(), QStringLiteral("old.png"), 880, 490);
    view.picker->setImagePath(old);
    // The source pictures go into the folder itself, not the blocked tmp below it, so only the
    // crop fails to be saved.
    chooseFile(saveImage(folder.path(), QStringLiteral("fine.png"), 880, 490));
    answerNextModal<VEXCropImage>([](VEXCropImage *dialog) {
        // Gives the dialog time to load the picture; OK is disabled while there is nothing to cut.
        QTest::qWait(200);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    QString shown;
    answerNextModal<VEXAlertView>([&](VEXAlertView *alert) {
        shown = alertText(alert);
        alert->close();
    });
    QSignalSpy selected(view.picker, &VEXSelectImageButton::imageSelected);
    view.picker->mouseEnter();
    QTest::mouseClick(view.picker->findChild<QPushButton *>(QStringLiteral("selectButton")), Qt::LeftButton);
    EXPECT_TRUE(shown.contains(QStringLiteral("SelectImage.Alert.Message.SaveFailed"))) << shown.toStdString();
    EXPECT_TRUE(selected.isEmpty());
    // The failed save must not replace the picture chosen earlier.
    EXPECT_EQ(view.picker->getImagePath(), old);
}

TEST_F(KitImages, CheckerRefusalHoverAndRendering)
{
    PickerWindow view;
    VEXSelectImageButton *picker = view.picker;
    // The checker's second value is the text shown to the user on refusal. It is asked after the
    // crop, so the crop dialog has to be answered first.
    picker->setImageChecker([](const QPixmap &, const QString &) {
        return std::pair<bool, QString>{false, "too dull"};
    });
    chooseFile(saveImage(folder.path(), QStringLiteral("dull.png"), 880, 490));
    answerNextModal<VEXCropImage>([](VEXCropImage *dialog) {
        QTest::qWait(200);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    QString shown;
    answerNextModal<VEXAlertView>([&](VEXAlertView *alert) {
        shown = alertText(alert);
        alert->close();
    });
    picker->mouseEnter();
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("selectButton")), Qt::LeftButton);
    EXPECT_TRUE(shown.contains(QStringLiteral("too dull")));
    EXPECT_TRUE(picker->getImagePath().isEmpty());

    // A missing file shows the camera icon, keeps the path and offers Clear.
    picker->showClearButton = true;
    picker->mouseLeave();
    picker->setImagePath(folder.filePath("gone.jpg"));
    EXPECT_EQ(picker->getImagePath(), folder.filePath("gone.jpg"));
    auto *face = picker->findChild<QLabel *>(QStringLiteral("imageLabel"));
    EXPECT_TRUE(face->findChild<QLabel *>(QStringLiteral("icon"))->isVisibleTo(picker)) << "the camera icon";
    picker->mouseEnter();
    EXPECT_TRUE(picker->findChild<QPushButton *>(QStringLiteral("deleteButton"))->isVisible());
    // With Clear shown as well, the select button is no longer the lowest one.
    EXPECT_FALSE(picker->findChild<QPushButton *>(QStringLiteral("selectButton"))->property("isBottom").toBool());
    QSignalSpy cleared(picker, &VEXSelectImageButton::deleteButtonClicked);
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("deleteButton")), Qt::LeftButton);
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_TRUE(picker->getImagePath().isEmpty());

    // "ignoreHover": no buttons, half opacity.
    picker->mouseLeave();
    // A dynamic property, set before the enter so that the hover handling finds it; it is taken
    // back afterwards.
    picker->setProperty("ignoreHover", true);
    picker->mouseEnter();
    EXPECT_FALSE(picker->findChild<QWidget *>(QStringLiteral("maskBgWidget"))->isVisible());
    picker->setProperty("ignoreHover", false);

    // Cover fit: 1000 x 500 into 440 x 245 is scaled to 490 x 245 and cut at x = 25.
    QImage source(1000, 500, QImage::Format_RGB32);
    source.fill(Qt::blue);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 60; ++x)
            source.setPixelColor(x, y, Qt::red);
    picker->setPixmap(QPixmap::fromImage(source), QSize(440, 245));
    const QImage shownImage = picker->findChild<QLabel *>(QStringLiteral("imageLabel"))->pixmap().toImage();
    EXPECT_EQ(shownImage.size(), QSize(440, 245));
    // 60 columns become 29.4 at height 245, of which the cut at x = 25 keeps about 4.
    EXPECT_GT(shownImage.pixelColor(1, 120).red(), 150) << "the red band's end survives the cut";
    // Column 8 lies beyond the four or so red ones, with enough distance for the blur of scaling.
    EXPECT_LT(shownImage.pixelColor(8, 120).red(), 100) << "but only its last pixels";
    saveScreenshot(&view.window, QStringLiteral("kit_picker_rendered"));
}

// The snapshot dialog saves through the main window's screenshot job, into
// the recording folder of its profile.
class KitSnapshot : public KitImages
{
protected:
    void SetUp() override
    {
        KitImages::SetUp();
        // Needs the folder, so it comes after the base set-up.
        vex::test::openSnapshotMainWindow(main, folder);
    }
    void TearDown() override
    {
        vex::test::closeSnapshotMainWindow(main);
        // Objects given to deleteLater() wait for an event loop, and none runs between tests.
        // Sending their events now destroys them while the fixture's settings and folder still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KitImages::TearDown();
    }

    // Runs a snapshot dialog; once ready holds, step answers it. The wait
    // polls from timers: a nested wait here would hold the dialog's own wait
    // for the camera's first frame below it.
    using Step = std::function<void(VEXTakeCameraSnapshot *)>;
    // Returns the saved path, or an empty string when the dialog was cancelled. getSnapshot
    // blocks, so a step may safely capture the test's locals by reference. cameraId is also an
    // output: the dialog writes the camera it opened into it.
    QString snapshot(QString &cameraId, std::function<bool(VEXTakeCameraSnapshot *)> ready, Step step)
    {
        answerNextModal<VEXTakeCameraSnapshot>([ready, step](VEXTakeCameraSnapshot *dialog) {
            // A child of the dialog, so the polling ends with it at the latest.
            auto *poll = new QTimer(dialog);
            // Shared, because the timer's lambda runs long after this handler has returned.
            auto started = std::make_shared<QElapsedTimer>();
            started->start();
            QObject::connect(poll, &QTimer::timeout, dialog, [=] {
                const bool timedOut = started->elapsed() > 15000;
                if (!timedOut && !ready(dialog))
                    return;
                // Stopped before the step runs: steps wait in nested event loops, where a running
                // timer would fire again and start the step a second time.
                poll->stop();
                EXPECT_FALSE(timedOut) << "the dialog never got ready";
                if (!timedOut)
                    step(dialog);
                // A step that stopped at a failed check leaves no dialog open.
                auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"));
                // Skipped if the step has already closed the dialog, and also while Cancel is
                // disabled, as it is during a countdown; the dialog then ends by itself.
                if (dialog->isVisible() && cancel->isEnabled())
                    dialog->reject();
            });
            poll->start(50);
        });
        VEXTakeCameraSnapshot dialog(cameraId, nullptr);
        return dialog.getSnapshot();
    }
    // Has the signature of a ready condition, so tests pass it directly to snapshot().
    static bool okEnabled(VEXTakeCameraSnapshot *dialog)
    {
        return dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->isEnabled();
    }
    static QString maskText(VEXTakeCameraSnapshot *dialog)
    {
        return dialog->findChild<QLabel *>(QStringLiteral("cameraUninitMaskText"))->text();
    }

    std::unique_ptr<RIRBasic> main;
};

TEST_F(KitSnapshot, CountsDownAndSavesTheSelectedCamera)
{
    QString cameraId = QStringLiteral("test:live");
    QList<int> digits;
    bool cancelDisabled = false;
    const QString path = snapshot(cameraId, okEnabled, [&](VEXTakeCameraSnapshot *dialog) {
        auto *list = dialog->findChild<VEXComboBox *>(QStringLiteral("cameraList"));
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentData().toString(), QStringLiteral("test:live")) << "the stored camera is chosen";
        QTest::qWait(300);
        saveScreenshot(dialog, QStringLiteral("kit_snapshot_ready"));
        // Found by its type, as the countdown is the one such widget looked for in the dialog.
        auto *countdown = dialog->findChild<VEXTakeCameraSnapshotTakeTimerMask *>();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        cancelDisabled = !dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isEnabled();
        QElapsedTimer clock;
        clock.start();
        // Samples the countdown every 50 ms and notes a digit only when it changes, so 3, 3, 3, 2,
        // 2, 1 becomes 3, 2, 1. The loop ends at -1, when no digit is shown, when the dialog
        // closes, or after 3.5 seconds.
        while (clock.elapsed() < 3500 && countdown->currentDigit() != -1 && dialog->isVisible()) {
            const int digit = countdown->currentDigit();
            if (digits.isEmpty() || digits.last() != digit)
                digits.append(digit);
            QTest::qWait(50);
        }
    });
    EXPECT_EQ(digits, (QList<int>{3, 2, 1}));
    EXPECT_TRUE(cancelDisabled);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QStringLiteral(".png")));
    // The size of the camera's frame, not of the 320 x 180 canvas: the photo is taken from the
    // source itself.
    EXPECT_EQ(QImage(path).size(), QSize(64, 48));
    EXPECT_EQ(cameraId, QStringLiteral("test:live"));
}

TEST_F(KitSnapshot, SilentOrMissingCamerasLeaveOkDisabled)
{
    QString cameraId = QStringLiteral("test:silent");
    QString shownMask;
    bool ok = true;
    // OK never becomes enabled for a camera without frames, so readiness here means that the
    // dialog has given up waiting and shows its error.
    const auto deviceError = [](VEXTakeCameraSnapshot *dialog) {
        return maskText(dialog) == QStringLiteral("TakeCameraSnapshot.DeviceError");
    };
    // The step doesn't close the dialog; snapshot() cancels it afterwards, hence the empty path.
    EXPECT_TRUE(snapshot(cameraId, deviceError, [&](VEXTakeCameraSnapshot *dialog) {
                    shownMask = maskText(dialog);
                    ok = okEnabled(dialog);
                    saveScreenshot(dialog, QStringLiteral("kit_snapshot_device_error"));
                }).isEmpty());
    EXPECT_EQ(shownMask, QStringLiteral("TakeCameraSnapshot.DeviceError"));
    EXPECT_FALSE(ok);

    // An id naming no listed camera opens the first and is written back.
    cameraId = QStringLiteral("unplugged");
    snapshot(cameraId, deviceError, [](VEXTakeCameraSnapshot *) {});
    // The id is written back although this dialog was cancelled.
    EXPECT_EQ(cameraId, QStringLiteral("test:silent"));

    // Read when the next dialog lists its cameras, so it has to be set before that dialog is
    // built.
    g_listCameras = false;
    cameraId.clear();
    snapshot(
        cameraId,
        [](VEXTakeCameraSnapshot *dialog) { return !dialog->findChild<QWidget *>(QStringLiteral("loadingBG")); },
        [&](VEXTakeCameraSnapshot *dialog) {
            auto *list = dialog->findChild<VEXComboBox *>(QStringLiteral("cameraList"));
            shownMask = maskText(dialog);
            ok = okEnabled(dialog);
            EXPECT_FALSE(list->isEnabled());
            EXPECT_EQ(list->currentText(), QStringLiteral("TakeCameraSnapshot.NoDevice"));
            saveScreenshot(dialog, QStringLiteral("kit_snapshot_no_device"));
        });
    EXPECT_EQ(shownMask, QStringLiteral("TakeCameraSnapshot.NoDevice"));
    EXPECT_FALSE(ok);
}

TEST_F(KitSnapshot, UnpluggingTheOpenCameraDisablesItsEntry)
{
    QString cameraId = QStringLiteral("test:live");
    // Both flags start with the value opposite to the expected one, so a step that stops early
    // fails the test.
    bool liveSelectable = true;
    bool silentSelectable = false;
    snapshot(cameraId, okEnabled, [&](VEXTakeCameraSnapshot *dialog) {
        auto *list = dialog->findChild<VEXComboBox *>(QStringLiteral("cameraList"));
        auto *model = qobject_cast<QStandardItemModel *>(list->model());
        ASSERT_NE(model, nullptr);
        // Looks the row up by id on each call. The unplugged camera is expected to keep its row
        // and lose just the enabled flag; a removed row would leave no item to ask.
        const auto selectable = [&](const char *id) {
            return model->item(list->findData(QString::fromLatin1(id)))->flags().testFlag(Qt::ItemIsEnabled);
        };
        ASSERT_NE(g_liveSource.load(), nullptr);
        // Set before the update is announced, because the announcement makes listeners read the
        // list again and cameraProperties looks at this flag.
        g_liveUnplugged = true;
        rir_source_update_properties(g_liveSource);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !selectable("test:live"); }, 3000));
        liveSelectable = selectable("test:live");
        silentSelectable = selectable("test:silent");
        saveScreenshot(dialog, QStringLiteral("kit_snapshot_unplugged"));
    });
    EXPECT_FALSE(liveSelectable) << "the unplugged camera's entry is greyed";
    EXPECT_TRUE(silentSelectable) << "the other entries stay as they are";
}

TEST_F(KitSnapshot, AFailedCaptureShowsNothingAndOkStaysDisabledUntilCancel)
{
    // The recording folder is gone: the job writes nothing.
    config_set_string(main->Config, "SimpleOutput", "FilePath", folder.filePath("missing").toUtf8().constData());
    QString cameraId = QStringLiteral("test:live");
    int alerts = 0;
    bool ended = false;
    bool okAfter = true;
    bool cancelAfter = false;
    const QString path = snapshot(cameraId, okEnabled, [&](VEXTakeCameraSnapshot *dialog) {
        // Armed for an alert that should not come. If one does, it is counted and closed, and the
        // test fails without hanging on an open dialog.
        answerNextModal<VEXAlertView>([&](VEXAlertView *alert) {
            ++alerts;
            alert->close();
        });
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        // The dialog shows no sign of the failure, so the log line is the way to know that the
        // capture is over. The limit also has to cover the three-second countdown.
        ended = QTest::qWaitFor(
            [] {
                return !vex::test::LogLines::matching(QStringLiteral("the camera snapshot could not be saved"))
                            .isEmpty();
            },
            10000);
        // Leaves time for a late alert to appear and for the buttons to settle before they are
        // read.
        QTest::qWait(300);
        okAfter = okEnabled(dialog);
        cancelAfter = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isEnabled();
        saveScreenshot(dialog, QStringLiteral("kit_snapshot_failed_capture"));
    });
    EXPECT_TRUE(ended) << "the capture ended without a file";
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(alerts, 0) << "a failed capture reports nothing";
    EXPECT_FALSE(okAfter) << "OK waits for another camera or a cancel";
    EXPECT_TRUE(cancelAfter);
}

TEST_F(KitSnapshot, BackInTheCropReopensTheSameCameraAndOkTakesThePhoto)
{
    PickerWindow view;
    QSignalSpy selected(view.picker, &VEXSelectImageButton::imageSelected);
    QList<QString> openedWith;
    int crops = 0;
    // Each snapshot dialog: note the camera it opened, take the photo.
    std::function<void()> answerSnapshot = [&] {
        answerNextModal<VEXTakeCameraSnapshot>([&](VEXTakeCameraSnapshot *dialog) {
            auto *poll = new QTimer(dialog);
            // dialog and poll are copied because they are locals of a handler that has returned by
            // the time the timer fires. The rest are locals of the test and live until the flow
            // ends.
            QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, poll] {
                if (!okEnabled(dialog))
                    return;
                poll->stop();
                openedWith.append(
                    dialog->findChild<VEXComboBox *>(QStringLiteral("cameraList"))->currentData().toString());
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            });
            poll->start(50);
        });
    };
    // A std::function, since the lambda arms itself again through its own name. The first crop
    // goes back to the camera and the second accepts, so the chain ends after two.
    std::function<void()> answerCrop = [&] {
        answerNextModal<VEXCropImage>([&](VEXCropImage *dialog) {
            ++crops;
            QTest::qWait(200);
            if (crops == 1) {
                // Back to the camera: the next dialog must open the same one.
                answerSnapshot();
                answerCrop();
                // Clicked last: the answers for the reopened camera and for the second crop must
                // be armed before Back lets the flow go on.
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
            } else {
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            }
        });
    };
    // The second camera of the list, chosen before the first photo.
    answerNextModal<VEXTakeCameraSnapshot>([&](VEXTakeCameraSnapshot *dialog) {
        // Each tick moves one stage further: wait for a filled list, switch to the live camera,
        // wait for OK, take the photo.
        auto *poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, poll] {
            auto *list = dialog->findChild<VEXComboBox *>(QStringLiteral("cameraList"));
            if (list->count() < 2 || !list->isEnabled())
                return;
            if (list->currentData().toString() != QStringLiteral("test:live")) {
                // The silent camera is first in the list and thus the default. The switch needs
                // time to open the new camera, so the handler returns and looks again on the next
                // tick.
                list->setCurrentIndex(list->findData(QStringLiteral("test:live")));
                return;
            }
            if (!okEnabled(dialog))
                return;
            poll->stop();
            openedWith.append(list->currentData().toString());
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        poll->start(50);
    });
    answerCrop();
    // The photo is 64 x 48, far below the picker's minimum of 440 x 245, and would otherwise be
    // refused before the crop.
    view.picker->ignoreMinimumSize = true;
    view.picker->mouseEnter();
    // Runs the whole chain before it returns: camera, crop, Back, camera, crop, OK.
    QTest::mouseClick(view.picker->findChild<QPushButton *>(QStringLiteral("takeButton")), Qt::LeftButton);
    EXPECT_EQ(crops, 2);
    EXPECT_EQ(openedWith, (QList<QString>{QStringLiteral("test:live"), QStringLiteral("test:live")}));
    // Two photos were taken but one crop was accepted, so one picture is announced. It is the JPEG
    // of the crop, not the PNG of the snapshot.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_TRUE(selected.first().first().toString().endsWith(QStringLiteral(".jpg")));
}

} // namespace
