// The context bar's widgets driven as a user would: a toolbar's edits become one undo entry
// named after the source (typing bursts merge), the combo toolbars write one setting, the
// device toolbar switches its device on and off (and only resyncs when out of step), and
// the media controls play, pause, seek, stop and restart a real media file, the source's
// state and picture following.
#include "source-list-test-support.h"

#include <AbsoluteSlider.h>
#include <ClickableLabel.h>
#include <MediaControls.h>
#include <SourceToolbar.h>

#include <rir/calldata.h>
#include <rir/proc.h>
#include <rir/rir-data.h>
#include <rir/rir-properties.h>
#include <rir/rir-source-info.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <vector>

namespace {

// A capture-like source with one list property "device_id", for the combo toolbars.
void RegisterListSource()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    rir_source_info info{};
    info.id = "test_list_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "List source"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_width = [](void *) { return 16u; };
    info.get_height = [](void *) { return 16u; };
    info.get_properties = [](void *) {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *list =
            rir_properties_add_list(props, "device_id", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(list, "First camera", "cam-1");
        rir_property_list_add_string(list, "Second camera", "cam-2");
        rir_property_list_add_string(list, "Second again", "cam-2");
        return props;
    };
    rir_register_source(&info);
}

// A capture device that switches on and off through its "activate" procedure, as a camera
// of the device-capture kind does: the procedure stores the new state in the device's
// settings. Every call is noted.
std::vector<bool> g_activateCalls;

void RegisterDeviceSource()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    rir_source_info info{};
    info.id = "test_device_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Device source"; };
    info.create = [](rir_data_t *, rir_source_t *source) -> void * {
        proc_handler_add(
            rir_source_get_proc_handler(source), "void activate(bool active)",
            [](void *data, calldata_t *cd) {
                const bool active = calldata_bool(cd, "active");
                g_activateCalls.push_back(active);
                RIRDataAutoRelease settings(rir_source_get_settings(static_cast<rir_source_t *>(data)));
                rir_data_set_bool(settings.Get(), "active", active);
            },
            source);
        return new int(0);
    };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_width = [](void *) { return 16u; };
    info.get_height = [](void *) { return 16u; };
    rir_register_source(&info);
}

// A combo toolbar of the test source's "device_id" list, as the capture kinds set it up.
class DeviceListToolbar : public ComboSelectToolbar
{
public:
    using ComboSelectToolbar::ComboSelectToolbar;
    void Init() override
    {
        prop_name = "device_id";
        ComboSelectToolbar::Init();
    }
};

class ContextBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(previewtest::StartCore());
        RegisterListSource();
        window = std::make_unique<SourceListMainWindow>();
        scene = RIRSceneAutoRelease(rir_scene_create("Toolbar scene"));
        window->current = scene;
    }
    void TearDown() override
    {
        window.reset();
        rir_source_remove(rir_scene_get_source(scene));
        scene = RIRScene();
    }

    std::unique_ptr<SourceListMainWindow> window;
    RIRScene scene;
};

TEST_F(ContextBar, ComboToolbarWritesOneSettingWithOneUndoEntry)
{
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_string(settings.Get(), "device_id", "cam-2");
    rir_data_set_int(settings.Get(), "kept", 7);
    RIRSourceAutoRelease source(rir_source_create("test_list_source", "Desk camera", settings.Get(), nullptr));
    DeviceListToolbar toolbar(nullptr, RIRSource(source.Get()));
    toolbar.Init();
    QComboBox *combo = toolbar.Form()->device;
    // Two items with the value: the later one is selected; filling writes nothing.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(window->undo.undo_entries().empty());

    // Choosing an item writes that one setting and records one entry named after the source.
    combo->setCurrentIndex(0);
    RIRDataAutoRelease chosen(rir_source_get_settings(source.Get()));
    EXPECT_STREQ(rir_data_get_string(chosen.Get(), "device_id"), "cam-1");
    EXPECT_EQ(rir_data_get_int(chosen.Get(), "kept"), 7);
    ASSERT_EQ(window->undo.undo_entries().size(), 1u);
    EXPECT_EQ(window->undo.undo_entries().front().name.toStdString(), "Undo.Properties");
    // Writing the value the source already has records nothing.
    combo->setCurrentIndex(1);
    combo->setCurrentIndex(2);
    EXPECT_EQ(window->undo.undo_entries().size(), 2u);
    window->undo.undo();
    window->undo.undo();
    RIRDataAutoRelease undone(rir_source_get_settings(source.Get()));
    EXPECT_STREQ(rir_data_get_string(undone.Get(), "device_id"), "cam-2");

    // Without the capture module a kind keeps the form's label, an empty combo and no button.
    AudioCaptureToolbar audio(nullptr, RIRSource(source.Get()));
    audio.Init();
    EXPECT_EQ(audio.Form()->deviceLabel->text(), QStringLiteral("Device"));
    EXPECT_EQ(audio.Form()->activateButton, nullptr);
    EXPECT_EQ(audio.Form()->device->count(), 0);

    // A current value missing from the list shows a disabled placeholder and writes nothing.
    rir_data_set_string(settings.Get(), "device_id", "gone");
    rir_source_update(source.Get(), settings.Get());
    QComboBox other;
    UpdateSourceComboToolbarProperties(&other, RIRSource(source.Get()), toolbar.Properties(), "device_id", false);
    EXPECT_EQ(other.currentIndex(), 0);
    EXPECT_EQ(other.itemText(0).toStdString(), "Basic.Settings.Audio.UnknownAudioDevice");
    EXPECT_EQ(other.count(), 4);
    RIRDataAutoRelease after(rir_source_get_settings(source.Get()));
    EXPECT_STREQ(rir_data_get_string(after.Get(), "device_id"), "gone");
    rir_source_remove(source.Get());
}

TEST_F(ContextBar, TextToolbarTypingIsOneUndoEntryThatRestoresTheText)
{
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_string(settings.Get(), "text", "Live");
    RIRSourceAutoRelease source(rir_source_create("color_source", "Lower third", settings.Get(), nullptr));
    TextSourceToolbar toolbar(nullptr, RIRSource(source.Get()));
    toolbar.show();
    EXPECT_EQ(toolbar.TextField()->text(), QStringLiteral("Live"));
    EXPECT_TRUE(toolbar.TextField()->isVisible());
    EXPECT_TRUE(window->undo.undo_entries().empty());
    QTest::keyClicks(toolbar.TextField(), QStringLiteral("abc"));
    RIRDataAutoRelease typed(rir_source_get_settings(source.Get()));
    EXPECT_STREQ(rir_data_get_string(typed.Get(), "text"), "Liveabc");
    ASSERT_EQ(window->undo.undo_entries().size(), 1u);
    EXPECT_EQ(window->undo.undo_entries().front().name.toStdString(), "Undo.Properties");
    window->sceneSwitches.clear();
    window->undo.undo();
    RIRDataAutoRelease undone(rir_source_get_settings(source.Get()));
    EXPECT_STREQ(rir_data_get_string(undone.Get(), "text"), "Live");
    EXPECT_EQ(window->sceneSwitches, QStringList{QStringLiteral("Toolbar scene")});

    // Two lines: no text field, the empty space fills the row.
    rir_data_set_string(settings.Get(), "text", "two\nlines");
    rir_source_update(source.Get(), settings.Get());
    TextSourceToolbar multi(nullptr, RIRSource(source.Get()));
    multi.show();
    EXPECT_FALSE(multi.TextField()->isVisible());
    EXPECT_TRUE(multi.EmptySpace()->isVisible());

    // A removed source: the toolbar's slots do nothing.
    rir_source_remove(source.Get());
    source = RIRSourceAutoRelease(nullptr);
    const size_t entries = window->undo.undo_entries().size();
    multi.TextField()->setText(QStringLiteral("after removal"));
    multi.on_text_textChanged();
    EXPECT_EQ(window->undo.undo_entries().size(), entries);
}

TEST_F(ContextBar, ColorValuesAndSwatch)
{
    EXPECT_EQ(ColorToSetting(QColor(0, 255, 0, 128)), 0x8000FF00u);
    EXPECT_EQ(ColorFromSetting(0xFF0000FF), QColor(255, 0, 0, 255));
    RIRSourceAutoRelease red(previewtest::CreateColor("Red wall", 0xFF0000FF, 8, 8, true));
    ColorSourceToolbar toolbar(nullptr, RIRSource(red.Get()));
    EXPECT_EQ(toolbar.Swatch()->text(), QStringLiteral("#ff0000"));
}

TEST_F(ContextBar, DeviceToolbarSwitchesTheDeviceAndOnlyResyncsWhenOutOfStep)
{
    RegisterDeviceSource();
    g_activateCalls.clear();
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_bool(settings.Get(), "active", true);
    RIRSourceAutoRelease camera(rir_source_create("test_device_source", "Desk camera", settings.Get(), nullptr));
    DeviceCaptureToolbar toolbar(nullptr, RIRSource(camera.Get()));
    toolbar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
    QPushButton *button = toolbar.Form()->activateButton;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(toolbar.Form()->deviceLabel, nullptr);
    EXPECT_EQ(toolbar.Form()->device, nullptr);
    // Without the device module the button keeps the form's text until the first click.
    EXPECT_EQ(button->text(), QStringLiteral("Activate"));
    auto active = [&] {
        RIRDataAutoRelease now(rir_source_get_settings(camera.Get()));
        return rir_data_get_bool(now.Get(), "active");
    };

    // In step with the device: each click switches it, off and then on again. Without the
    // module's texts the button is never left blank: it says what the next click does.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(g_activateCalls, std::vector<bool>{false});
    EXPECT_FALSE(active());
    EXPECT_EQ(button->text(), QStringLiteral("Activate"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(g_activateCalls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(active());
    EXPECT_EQ(button->text(), QStringLiteral("Deactivate"));
    button->repaint();
    QCoreApplication::processEvents();
    previewtest::SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                "device-toolbar-without-module-texts");

    // Switched off elsewhere: the next click only brings the button back in step.
    RIRDataAutoRelease elsewhere(rir_source_get_settings(camera.Get()));
    rir_data_set_bool(elsewhere.Get(), "active", false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(g_activateCalls.size(), 2u);
    EXPECT_FALSE(active());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(g_activateCalls, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(active());
    // Switching a device is no settings edit: no undo entry.
    EXPECT_TRUE(window->undo.undo_entries().empty());

    // A removed device: the click does nothing.
    rir_source_remove(camera.Get());
    camera = RIRSourceAutoRelease(nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(g_activateCalls.size(), 3u);
}

class MediaControlsTest : public ContextBar
{
protected:
    void SetUp() override
    {
        ContextBar::SetUp();
        ASSERT_TRUE(rir_get_module("rir-ffmpeg-media") || previewtest::OpenBuiltinModule("rir-ffmpeg-media"));
        ASSERT_TRUE(folder.isValid());
        clip = folder.filePath(QStringLiteral("red-then-blue.mp4"));
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel",
                                                "error",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "color=c=red:s=64x36:r=30:d=5",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "color=c=blue:s=64x36:r=30:d=5",
                                                "-filter_complex",
                                                "[0:v][1:v]concat=n=2:v=1[v]",
                                                "-map",
                                                "[v]",
                                                "-pix_fmt",
                                                "yuv444p",
                                                "-c:v",
                                                "libx264",
                                                "-qp",
                                                "0",
                                                "-y",
                                                clip});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAll().toStdString();
    }

    QTemporaryDir folder;
    QString clip;
};

TEST_F(MediaControlsTest, PlayPauseSeekStopAndRestartAMediaFile)
{
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_bool(settings.Get(), "is_local_file", true);
    rir_data_set_string(settings.Get(), "local_file", clip.toUtf8().constData());
    RIRSourceAutoRelease media(rir_source_create("ffmpeg_source", "Clip", settings.Get(), nullptr));
    ASSERT_NE(media.Get(), nullptr);
    rir_scene_add(scene, media.Get());

    SourceDisplay picture(media.Get());
    picture.show();
    MediaControls controls;
    controls.resize(600, 30);
    controls.show();
    controls.SetSource(RIRSource(media.Get()));
    Ui_MediaControls *ui = controls.Form();
    auto theme = [&] { return ui->playPauseButton->property("themeID").toString(); };
    auto state = [&] { return rir_source_media_get_state(media.Get()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme() == QLatin1String("pauseIcon"); }, 10000));
    EXPECT_FALSE(ui->previousButton->isVisible());
    EXPECT_TRUE(controls.MediaTimerRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.Handle(); }, 5000));
    const QPoint centre(80, 45);
    ASSERT_TRUE(previewtest::WaitForPixel(picture.Handle(), centre, qRgb(255, 0, 0), 10000, 40));

    // Pause: librir pauses, the button turns to play, the clock stops.
    QTest::mouseClick(ui->playPauseButton, Qt::LeftButton);
    EXPECT_EQ(state(), RIR_MEDIA_STATE_PAUSED);
    EXPECT_EQ(theme(), QStringLiteral("playIcon"));
    EXPECT_FALSE(controls.MediaTimerRunning());

    // Seek on the bar at three quarters while paused: the blue half shows and it stays paused.
    const QPoint at(int(ui->slider->width() * 0.75), ui->slider->height() / 2);
    QTest::mousePress(ui->slider, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(ui->slider, Qt::LeftButton, Qt::NoModifier, at);
    const int64_t seekedTo = rir_source_media_get_time(media.Get());
    EXPECT_NEAR(double(seekedTo), 7500.0, 600.0);
    EXPECT_EQ(state(), RIR_MEDIA_STATE_PAUSED);
    ASSERT_TRUE(previewtest::WaitForPixel(picture.Handle(), centre, qRgb(0, 0, 255), 10000, 40));
    EXPECT_TRUE(ui->timerLabel->text().startsWith(QLatin1String("00:00:0"))) << ui->timerLabel->text().toStdString();
    EXPECT_TRUE(ui->durationLabel->text().startsWith(QLatin1String("-00:00:0")));
    previewtest::SaveScreenshot(controls.grab().toImage(), "media-controls-paused");

    // The duration label switches between remaining and total time; the choice is kept.
    QTest::mouseClick(ui->durationLabel, Qt::LeftButton);
    EXPECT_FALSE(controls.CountdownShown());
    EXPECT_EQ(ui->durationLabel->text(), QStringLiteral("00:00:10"));
    QTest::mouseClick(ui->durationLabel, Qt::LeftButton);
    EXPECT_TRUE(controls.CountdownShown());

    // Keys with the controls focused: the arrows move five seconds back and on, Space plays and pauses.
    controls.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controls));
    controls.setFocus(Qt::OtherFocusReason);
    const int64_t before = rir_source_media_get_time(media.Get());
    QTest::keyClick(&controls, Qt::Key_Left);
    EXPECT_NEAR(double(rir_source_media_get_time(media.Get())), double(before - 5000), 600.0);
    QTest::keyClick(&controls, Qt::Key_Right);
    EXPECT_NEAR(double(rir_source_media_get_time(media.Get())), double(before), 600.0);
    QTest::keyClick(&controls, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme() == QLatin1String("pauseIcon"); }, 5000));
    EXPECT_EQ(state(), RIR_MEDIA_STATE_PLAYING);
    QTest::keyClick(&controls, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme() == QLatin1String("playIcon"); }, 5000));
    EXPECT_EQ(state(), RIR_MEDIA_STATE_PAUSED);

    // Stop: the restart look; the play button then restarts from the red start.
    QTest::mouseClick(ui->stopButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme() == QLatin1String("restartIcon"); }));
    EXPECT_EQ(ui->timerLabel->text(), QStringLiteral("--:--:--"));
    EXPECT_FALSE(ui->slider->isEnabled());
    QTest::mouseClick(ui->playPauseButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme() == QLatin1String("pauseIcon"); }, 5000));
    EXPECT_EQ(state(), RIR_MEDIA_STATE_PLAYING);
    EXPECT_LT(rir_source_media_get_time(media.Get()), 4000);
    ASSERT_TRUE(previewtest::WaitForPixel(picture.Handle(), centre, qRgb(255, 0, 0), 10000, 40));

    // Clearing the source hides and disables the controls.
    controls.SetSource(RIRSource());
    EXPECT_FALSE(controls.isVisible());
    EXPECT_FALSE(controls.isEnabled());
    rir_source_remove(media.Get());
}

// A slide show's controls count its pictures: the shown one (from 1) and how many there are.
TEST_F(ContextBar, ASlideShowsControlsCountItsPictures)
{
    ASSERT_TRUE(rir_get_module("rir-slideshow") || previewtest::OpenBuiltinModule("rir-slideshow"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int i = 0; i < 3; ++i) {
        QImage image(16, 9, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("slide%1.png").arg(i))));
    }
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_string(settings.Get(), "slide_mode", "mode_manual");
    RIRDataArrayAutoRelease files(rir_data_array_create());
    RIRDataAutoRelease entry(rir_data_create());
    rir_data_set_string(entry.Get(), "value", folder.path().toUtf8().constData());
    rir_data_array_push_back(files.Get(), entry.Get());
    rir_data_set_array(settings.Get(), "files", files.Get());
    RIRSourceAutoRelease show(rir_source_create("slideshow", "Holiday", settings.Get(), nullptr));
    ASSERT_NE(show.Get(), nullptr);
    rir_scene_add(scene, show.Get());

    MediaControls controls;
    controls.resize(600, 30);
    controls.show();
    controls.SetSource(RIRSource(show.Get()));
    Ui_MediaControls *ui = controls.Form();
    auto counter = [&] { return ui->timerLabel->text() + QLatin1Char('/') + ui->durationLabel->text(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter() == QLatin1String("1/3"); }, 5000)) << counter().toStdString();
    EXPECT_TRUE(ui->nextButton->isVisible());

    QTest::mouseClick(ui->nextButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter() == QLatin1String("2/3"); }, 5000)) << counter().toStdString();
    previewtest::SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                "media-controls-slide-counter");
    QTest::mouseClick(ui->previousButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter() == QLatin1String("1/3"); }, 5000)) << counter().toStdString();
    controls.SetSource(RIRSource());
    rir_source_remove(show.Get());
}

TEST(MediaClock, SecondsAreShownWithUnwrappedHours)
{
    EXPECT_EQ(MediaControls::FormatSeconds(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(MediaControls::FormatSeconds(45), QStringLiteral("00:00:45"));
    EXPECT_EQ(MediaControls::FormatSeconds(25 * 3600 + 61), QStringLiteral("25:01:01"));
}

} // namespace
