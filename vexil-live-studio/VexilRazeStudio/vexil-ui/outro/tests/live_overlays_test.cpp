// The main window's live overlays on a real stream to a local nginx RTMP
// ingest: the watermark from the policy is in the streamed picture at its
// place (permanently or on its schedule), and a user stop plays the outro
// (its picture in the stream, every output's audio silent) before the stream
// really stops.
#include <RIRBasic.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <VEXErrorHandler.h>
#include <VEXOutroZuzerez.h>
#include <VEXWatermark.h>

#include <vex-live-checks.h>
#include <vex-media-servers.h>
#include <vex-test-files.h>

#include <rir/rir-audio.h>
#include <rir/rir-core.h>
#include <rir/rir-module.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "vex-test-x11.h"

namespace {

using vex::test::framesOf;
using vex::test::Meter;
using vex::test::nearColour;
using vex::test::runTool;
using vex::test::writeFile;

constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 240;
// The same grey as the collection's Back source, whose colour 4282400832 is 0xFF404040; a pixel of
// this colour shows the programme without any overlay.
const QColor kBack(0x40, 0x40, 0x40);

// Loads a plugin in two steps, opening its binary and then initialising it, and reports false if
// either fails. The name appears twice in the path, as the bundle's folder and as the file in it.
bool openBundleModule(const char *name)
{
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
    rir_module_t *module = nullptr;
    if (rir_open_module(&module, (contents + "/MacOS/" + name + ".so").c_str(), (contents + "/Resources").c_str()) !=
        MODULE_SUCCESS)
        return false;
    return rir_init_module(module);
}

QString userPath(const char *relative)
{
    char path[1024];
    // A result of zero or less means that no path was written, so the buffer must not be read.
    if (GetAppConfigPath(path, sizeof(path), relative) <= 0)
        return {};
    return QString::fromUtf8(path);
}

// The caller owns the returned service and has to release it. The key also names the recording
// that the tests later fetch from the ingest.
rir_service_t *customService(const QString &server, const QString &key)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "server", server.toUtf8().constData());
    rir_data_set_string(settings, "key", key.toUtf8().constData());
    rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
    rir_data_release(settings);
    return service;
}

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// The librir runtime and its modules are shared by the whole suite, while the ingest,
// configuration, media files and window are new for each test.
class LiveOverlays : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Comes before the modules, which can only be opened in a running core.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-ffmpeg-media"})
            ASSERT_TRUE(openBundleModule(name)) << name;
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QString error;
        // A failed assertion here skips the test body but not TearDown, which therefore has to
        // cope with a window that was never made.
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        // These names have to agree with the files written below: the profile folder "Untitled"
        // and the collection "fixture".
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        config_set_bool(global, "General", "Watermark", true);
        SetGlobalConfig(global);

        // Sixty seconds of a 440 Hz stereo tone. The collection loops it, so sound is on air
        // however long a test takes.
        tone = folder.filePath("tone.wav");
        QString log;
        ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                            {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60",
                             "-ac", "2", "-y", tone},
                            &log))
            << log.toStdString();

        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        // Base and output size are equal, so a pixel of the stream has the same coordinates as on
        // the canvas. At 30 frames per second the frame counts in the tests turn into time: 150
        // frames are 5 seconds.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "FPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n"
                                 "[SimpleOutput]\nVBitrate=1500\nABitrate=128\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .toUtf8());

        greenMark = folder.filePath("mark.png");
        // Has the 5 to 3 ratio of the 80 x 48 box in which the watermark test expects it.
        QImage mark(400, 240, QImage::Format_RGB32);
        mark.fill(QColor(0, 255, 0));
        ASSERT_TRUE(mark.save(greenMark));
        redPicture = folder.filePath("outro.png");
        // Twice as wide as high, so the outro gives it a 160 x 80 box.
        QImage picture(1000, 500, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 0));
        ASSERT_TRUE(picture.save(redPicture));
    }

    void TearDown() override
    {
        // Null when the test has closed the window itself. The meter is disconnected first, since
        // it must not be called once the window and its audio are going down.
        if (window) {
            audio_output_disconnect(rir_get_audio(), 0, Meter::onAudio, &meter);
            window->ClearSceneData();
            window.reset();
        }
        // Taken away from the program before it is closed, so nobody is left with a closed
        // configuration.
        SetGlobalConfig(nullptr);
        config_close(global);
        ingest.stop();
    }

    // Written before each window: a closing window saves the collection it cleared.
    void writeCollection()
    {
        // Both %1 take the first argument, so the Back source is 640 x 640 and covers the whole
        // canvas. %2 is the path of the tone.
        writeFile(collectionPath, QStringLiteral(R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 3,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true},
               {"name": "Tone", "id": 2, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": %1, "height": %1}},
    {"id": "ffmpeg_source", "versioned_id": "ffmpeg_source", "name": "Tone", "mixers": 255, "volume": 1.0,
     "settings": {"is_local_file": true, "local_file": "%2", "looping": true}}]})")
                                      .arg(kCanvasCX * 2)
                                      .arg(tone)
                                      .toUtf8());
    }

    // Brings the window up to the point where the stream button works. Being a helper, it leaves
    // only itself when an assertion fails; the test that called it goes on.
    void openWindow(const QString &key)
    {
        writeCollection();
        window = std::make_unique<ProductWindow>();
        // The product's makers, as its main window installs them.
        window->setOutroFactory(vex_create_outro);
        window->setWatermarkFactory(vex_create_watermark);
        // The configuration comes first because the canvas size and frame rate are in the profile.
        // The service is set before the outputs are made anew.
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        rir_service_t *service = customService(ingest.server_url(), key);
        window->SetService(service);
        // Gives back the reference that customService handed over.
        rir_service_release(service);
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        window->resize(1000, 800);
        window->show();
        window->ControlsDock()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void click(const char *name)
    {
        // Uses the real button of the dock, so the whole way from the click to the stream is
        // tested and not just the function behind it.
        auto *button = window->ControlsDock()->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    int streamedFrames()
    {
        // Without an output the count is 0, so the function can be polled before the stream has
        // started.
        rir_output_t *output = window->OutputHandler()->CurrentStreamOutput();
        return output ? rir_output_get_total_frames(output) : 0;
    }

    void watermarkPolicy(const QJsonObject &policy)
    {
        // The policy and the picture's path are copied into the lambda, which is called after this
        // function has returned. It has to be installed before the stream starts.
        window->setWatermarkPolicySource([policy, path = greenMark](QJsonObject &out, QString &image) {
            out = policy;
            image = path;
            return true;
        });
    }

    QTemporaryDir folder;
    QString collectionPath;
    QString tone;
    QString greenMark;
    QString redPicture;
    config_t *global = nullptr;
    vex::test::RtmpIngest ingest;
    std::unique_ptr<ProductWindow> window;
    Meter meter;
};

// Builds the nested policy: the schema's name and the place of the mark, right and bottom with 20
// pixels of padding. The schedule is added only when one is given, so the permanent case has no
// "schemas" entry at all.
QJsonObject markPolicy(const QString &schema, const QJsonObject &periodic = {})
{
    QJsonObject root{
        {QStringLiteral("policy"),
         QJsonObject{{QStringLiteral("vexil"), QJsonObject{{QStringLiteral("schema"), schema},
                                                           {QStringLiteral("resource"),
                                                            QJsonObject{{QStringLiteral("paddingH"), 20},
                                                                        {QStringLiteral("paddingV"), 20},
                                                                        {QStringLiteral("alignmentH"), "right"},
                                                                        {QStringLiteral("alignmentV"), "bottom"}}}}}}}};
    if (!periodic.isEmpty())
        root.insert(QStringLiteral("schemas"), QJsonObject{{QStringLiteral("periodic"), periodic}});
    return root;
}

} // namespace

TEST_F(LiveOverlays, TheWatermarkIsInTheStreamedPictureWhereAndWhenThePolicySays)
{
    struct Case
    {
        const char *key;
        QJsonObject policy;
        bool scheduled;
    };
    // The first mark stays up for the whole stream. The second waits 1000 ms after the start and
    // then comes and goes with phases of 1000 ms.
    const Case cases[] = {
        {"permanent", markPolicy(QStringLiteral("none")), false},
        {"scheduled",
         markPolicy(QStringLiteral("periodic"), QJsonObject{{QStringLiteral("transition"), "swipe"},
                                                            {QStringLiteral("animationMs"), 300},
                                                            {QStringLiteral("startUpMs"), 1000},
                                                            {QStringLiteral("intervalMs"), 1000},
                                                            {QStringLiteral("periodicMs"), 1000}}),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        openWindow(QString::fromLatin1(c.key));
        watermarkPolicy(c.policy);
        click("streamButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->currentWatermark() != nullptr; }, 30000));
        auto *mark = dynamic_cast<VEXWatermark *>(window->currentWatermark());
        ASSERT_NE(mark, nullptr);
        // The watermark has channel 20 and the outro 21, so the two do not push each other out.
        EXPECT_EQ(mark->getConfig()->outputChannel, 20u);
        EXPECT_EQ(mark->getConfig()->intervalMs, c.scheduled ? 1000u : 0u);
        const int started = streamedFrames();
        // 150 frames are about 5 seconds, enough for the start-up delay and several changes of the
        // scheduled mark.
        ASSERT_TRUE(QTest::qWaitFor([&] { return streamedFrames() >= started + 150; }, 60000));

        click("streamButton"); // no outro configured: a plain stop, once the store's stop states run
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->currentWatermark() == nullptr; }, 30000))
            << "the stop takes the watermark off";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->OutputHandler().StreamingActive(); }, 30000));
        // The lookup hands out a reference, so its result is released even though null is
        // expected.
        rir_source_t *channel = rir_get_output_source(20);
        EXPECT_EQ(channel, nullptr);
        rir_source_release(channel);
        // The window is closed before the recording is read, and before the next case opens one
        // with another key.
        window->ClearSceneData();
        window.reset();

        const QList<QImage> frames =
            framesOf(ingest.recording(QString::fromLatin1(c.key)), folder.filePath(QLatin1String(c.key)), 10);
        ASSERT_GT(frames.size(), 30);
        // 80 x 48 at (220, 172) on the 320 x 240 canvas: right and bottom, 20 pixels in.
        int marked = 0;
        // Counts the frames with and without the mark and the changes between them; the limits
        // below turn these into permanent or scheduled.
        int unmarked = 0;
        int changes = 0;
        bool last = false;
        for (int i = 0; i < frames.size(); ++i) {
            const QImage &frame = frames.at(i);
            ASSERT_EQ(frame.size(), QSize(kCanvasCX, kCanvasCY));
            // The box reaches from x 220 to 299 and y 172 to 219, so (260, 196) is its middle. The
            // other points lie 10 pixels left of it, 12 above it and 10 below it, where the
            // programme has to show.
            const bool shows = nearColour(frame.pixel(260, 196), QColor(0, 255, 0));
            if (shows) {
                ++marked;
                EXPECT_TRUE(nearColour(frame.pixel(210, 196), kBack)) << "left of the box, frame " << i;
                EXPECT_TRUE(nearColour(frame.pixel(260, 160), kBack)) << "above the box, frame " << i;
                EXPECT_TRUE(nearColour(frame.pixel(260, 230), kBack)) << "in the bottom padding, frame " << i;
            } else {
                ++unmarked;
                EXPECT_TRUE(nearColour(frame.pixel(260, 196), kBack)) << "frame " << i;
            }
            EXPECT_TRUE(nearColour(frame.pixel(100, 100), kBack)) << "the programme elsewhere, frame " << i;
            // The first frame has no predecessor and cannot be a change.
            if (i > 0 && shows != last)
                ++changes;
            last = shows;
        }
        // The first frames precede the stream's start; the stop takes it off before the last ones.
        EXPECT_GT(marked, 10);
        if (c.scheduled) {
            EXPECT_GT(unmarked, 15) << "hidden during the start-up delay and the intervals";
            EXPECT_GE(changes, 3) << "shown and hidden in turn";
            EXPECT_FALSE(nearColour(frames.at(3).pixel(260, 196), QColor(0, 255, 0)))
                << "not during the start-up delay";
        } else {
            // A permanent mark may appear once and vanish once, which makes two changes at most.
            EXPECT_LE(changes, 2) << "on air from the start to the stop";
        }
    }
}

// Also once the outputs must stop (the program closing), a user stop plays the outro first; the real
// stop that follows it is a forced one.
TEST_F(LiveOverlays, AUserStopWhileTheOutputsMustStopStillPlaysTheOutro)
{
    openWindow(QStringLiteral("outro-closing"));
    window->setOutroInfoSource([picture = redPicture] {
        return QJsonObject{{QStringLiteral("file"), picture},
                           {QStringLiteral("text"), QStringLiteral("Thanks for watching")},
                           {QStringLiteral("timeoutMs"), 1500}};
    });
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->OutputHandler().StreamingActive(); }, 30000));
    window->outputsMustStop = true;
    // Takes the flag back even when an assertion ends the test early, before TearDown closes the
    // window. The window may be gone by then, hence the check.
    const auto restore = qScopeGuard([this] {
        if (window)
            window->outputsMustStop = false;
    });
    // Called directly and not through the button, so the outro is there as soon as the call
    // returns and needs no waiting.
    window->StopStreaming(true);
    ASSERT_NE(window->currentOutro(), nullptr);
    EXPECT_TRUE(window->currentOutro()->IsRunning());
    EXPECT_TRUE(window->OutputHandler().StreamingActive()) << "the real stop waits for the outro";
    // The outro runs 1500 ms; the stream becomes inactive only after that, well within the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->OutputHandler().StreamingActive(); }, 30000));
    // Waits until no output is active, so TearDown does not close the window under a running one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ActiveOutputCount() == 0; }, 10000));
}

TEST_F(LiveOverlays, AUserStopPlaysTheOutroWithSilentAudioThenStops)
{
    openWindow(QStringLiteral("outro"));
    // Listens to the first audio mix. This needs the audio that openWindow has set up.
    ASSERT_TRUE(audio_output_connect(rir_get_audio(), 0, Meter::onAudio, &meter));
    window->setOutroInfoSource([picture = redPicture] {
        return QJsonObject{{QStringLiteral("file"), picture},
                           {QStringLiteral("text"), QStringLiteral("Thanks for watching")},
                           {QStringLiteral("timeoutMs"), 3000}};
    });
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->OutputHandler().StreamingActive(); }, 30000));
    const int started = streamedFrames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamedFrames() >= started + 60; }, 60000));
    // Without this proof that the tone is audible, the silence measured later would mean nothing.
    EXPECT_GT(meter.measure(20), 0.05f) << "the tone is on air before the stop";

    click("streamButton");
    // The stop reaches the window through the store's stop states.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->currentOutro() != nullptr; }, 30000));
    // Holds a reference of its own, so the outro can still be asked after the window has let go of
    // it.
    std::shared_ptr<VEXOutro> outro = window->currentOutro();
    ASSERT_TRUE(outro);
    ASSERT_TRUE(outro->IsRunning());
    EXPECT_EQ(outro->channel(), 21u);
    EXPECT_TRUE(window->OutputHandler().StreamingActive()) << "the real stop waits for the outro";
    EXPECT_TRUE(vex_get_all_mute());
    // Where the image is: centred above the text on the 320 x 240 canvas.
    const auto *impl = static_cast<const VEXOutroZuzerez *>(outro.get());
    // The cast fits because openWindow installed vex_create_outro, which makes exactly this class.
    // The position is read while the outro runs, since its end drops the scene items.
    vec2 imagePos{};
    rir_sceneitem_get_pos(impl->mainSet().imageItem, &imagePos);

    QTest::qWait(200); // let the mixes under way before the mute reach the outputs
    const int before = streamedFrames();
    EXPECT_EQ(meter.measure(40), 0.0f) << "every output's audio is silent during the outro";
    // If the outro had already ended, the measurement would say nothing about it; its 3000 ms
    // leave room for the wait and the measuring.
    ASSERT_TRUE(outro->IsRunning()) << "measured inside the outro";
    // The picture goes on being streamed while the audio is silent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamedFrames() >= before + 20; }, 20000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->OutputHandler().StreamingActive(); }, 30000));
    // The end of the outro undoes its changes: the mute is lifted and channel 21 is empty again.
    EXPECT_FALSE(outro->IsRunning());
    EXPECT_FALSE(vex_get_all_mute());
    rir_source_t *channel = rir_get_output_source(21);
    EXPECT_EQ(channel, nullptr);
    rir_source_release(channel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ActiveOutputCount() == 0; }, 10000));
    // Disconnected before the window is closed; TearDown then finds no window and does not do it
    // again.
    audio_output_disconnect(rir_get_audio(), 0, Meter::onAudio, &meter);
    window->ClearSceneData();
    window.reset();

    // The stream's last pictures are the outro's: black with the red image.
    const QList<QImage> frames = framesOf(ingest.recording(QStringLiteral("outro")), folder.filePath("outro"), 10);
    ASSERT_GT(frames.size(), 30);
    // Takes a frame slightly before the end, clear of the very last ones.
    const QImage &end = frames.at(frames.size() - 3);
    // The image's box is 80 high, so 40 below its top is its middle, and x 160 is the middle of
    // the canvas. The corner at (10, 10) lies outside the image and shows the background.
    EXPECT_TRUE(nearColour(end.pixel(160, int(imagePos.y) + 40), QColor(255, 0, 0))) << "the image in the middle";
    EXPECT_TRUE(nearColour(end.pixel(10, 10), QColor(0, 0, 0))) << "the black background";
    EXPECT_TRUE(nearColour(frames.at(5).pixel(10, 10), kBack)) << "the programme before the stop";

    // The stream's audio: the tone, then silence at the end.
    QString log;
    // Reads only the last 1.5 seconds, which fall within the 3 seconds of the outro. The volume
    // filter prints its result at the info level, so a quieter log setting would hide it.
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {"-v", "info", "-sseof", "-1.5", "-i", ingest.recording(QStringLiteral("outro")), "-vn", "-af",
                         "volumedetect", "-f", "null", "-"},
                        &log));
    const QRegularExpressionMatch loudest =
        QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+|-inf) dB")).match(log);
    ASSERT_TRUE(loudest.hasMatch()) << log.toStdString();
    // Complete silence may be reported as -inf. The audio was encoded with loss, so a tiny
    // remainder below -60 dB counts as silence too.
    EXPECT_TRUE(loudest.captured(1) == QStringLiteral("-inf") || loudest.captured(1).toDouble() < -60.0)
        << log.toStdString();
}
