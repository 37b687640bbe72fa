// The product window's live overlays from the policy path: the policy library
// comes from the stand-in's resource catalogue, the cloud business service's
// watermark and outro from its configuration, and a real stream to the local
// nginx ingest carries the watermark where and when the downloaded policy says
// and ends with the outro (silent audio) before it stops.
#include "product-window-fixture.h"

#include <VEXChannelDataAPI.h>
#include <VEXInitApiFlow.h>
#include "product-channels.h"

#include <memory>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXOutro.h>
#include <VEXOutroZuzerez.h>
#include <VEXPlatformOCB2B.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXSyncServerManager.h>
#include <VEXWatermark.h>

#include <vex-live-checks.h>
#include <vex-media-servers.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>
#include <vex_channel_const.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>

#include <rir/rir-audio.h>

#include <QBuffer>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace vex::test;

namespace {

constexpr char kService[] = "svc42";
// The expected grey of the programme picture wherever neither the watermark nor the outro covers
// it.
const QColor kBack(0x40, 0x40, 0x40);

// Encodes a one-colour picture in memory, with no temporary file. RGB32 carries no alpha, so the
// picture is opaque and a pixel it covers in the stream has its colour and not a blend with the
// scene.
QByteArray png(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a watermark policy that defines two schedules and lets the "vexil" entry choose one by
// name. With "periodic", nothing shows for the first 1000 ms, then the mark comes and goes with a
// 300 ms slide; these short times let a stream of a few seconds hold several changes. The padding
// of 20 is what the pixel positions in the tests are worked out from.
QJsonObject watermarkPolicy(int version, const QString &schema, const QString &alignH, const QString &alignV)
{
    return QJsonObject{
        {"version", version},
        {"schemas", QJsonObject{{"periodic", QJsonObject{{"startUpMs", 1000},
                                                         {"intervalMs", 1000},
                                                         {"periodicMs", 1000},
                                                         {"transition", "slide"},
                                                         {"animationMs", 300}}},
                                {"none", QJsonObject{}}}},
        {"policy", QJsonObject{{"vexil", QJsonObject{{"schema", schema},
                                                     {"resource", QJsonObject{{"paddingH", 20},
                                                                              {"paddingV", 20},
                                                                              {"alignmentH", alignH},
                                                                              {"alignmentV", alignV}}}}}}}};
}

// Sets up a logged-in business channel, an audible scene and a local ingest for each test. A test
// first calls syncPolicy, then streamTo, and then starts the broadcast, because the start needs
// the downloaded files and the runner that supplies the address. Recordings are read after the
// stream has stopped.
class ProductLivePolicy : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        // A failed ASSERT returns from this function at once, so the resource manager is not
        // started when the media module, which SetUp's tone source comes from, cannot be opened.
        ASSERT_TRUE(openBundleModule("rir-ffmpeg-media"));
        vex::rsm::startup();
        vex_set_config_path(GetAppConfigPath);
    }

    // Builds the state of one test. If an ASSERT in here fails, GoogleTest skips the test body but
    // still runs TearDown, which therefore has to cope with a setup that stopped half way.
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        ownService = std::make_unique<vex::test::OwnLiveServiceForLives>(services);
        QString error;
        // The server has to run before streamTo, which copies its address into the runner.
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        config_set_bool(global, "General", "Watermark", true);
        tone = folder.filePath("tone.wav");
        QString log;
        // Writes 60 seconds of a 440 Hz stereo tone. The source below loops the file, so a slow
        // test does not run into silence that could pass for the outro's mute.
        ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                            {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60",
                             "-ac", "2", "-y", tone},
                            &log))
            << log.toStdString();
        // The tone joins the fixture's scene, so the meter has something to hear.
        rir_data_t *settings = rir_data_create();
        rir_data_set_bool(settings, "is_local_file", true);
        rir_data_set_string(settings, "local_file", tone.toUtf8().constData());
        rir_data_set_bool(settings, "looping", true);
        rir_source_t *source = rir_source_create("ffmpeg_source", "Tone", settings, nullptr);
        rir_data_release(settings);
        ASSERT_NE(source, nullptr);
        // Both references held here, to the looked-up scene and to the new source, are released
        // after the add; from then on the tone lives through its place in the scene.
        rir_source_t *main = rir_get_source_by_name("Main");
        rir_scene_add(rir_scene_from_source(main), source);
        rir_source_release(main);
        rir_source_release(source);

        // The red 1000 x 500 picture is the outro's and the green 400 x 240 one the watermark's.
        // Two plain colours let a single pixel tell them from each other, from the grey programme
        // and from the outro's black background.
        services.offerBusinessService(QString::fromLatin1(kService), QStringLiteral("Thanks for watching"),
                                      png({1000, 500}, QColor(255, 0, 0)), png({400, 240}, QColor(0, 255, 0)));
        VEXLoginUserInfo::getInstance()->setToken(QStringLiteral("session-token"));
        VEXLoginUserInfo::getInstance()->setOCPServiceId(QString::fromLatin1(kService));
        vex::test::removeAllChannels();
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        // The channel enters the store unselected, with user status 0; the change to 1 further
        // down is what brings it into the broadcast.
        store->setChannelData(QStringLiteral("b2b-channel"),
                              {{channel_data::g_channelUUID, QStringLiteral("b2b-channel")},
                               {channel_data::g_channelName, QStringLiteral("ORBIN Cloud B2B")},
                               {channel_data::g_data_type, 1},
                               {channel_data::g_fixPlatformName, QStringLiteral("ORBIN Cloud B2B")},
                               {channel_data::g_channelStatus, 7},
                               {channel_data::g_channelUserStatus, 0},
                               {channel_data::g_displayOrder, 0}});
        // The user selects it: the platform manager takes it into the broadcast.
        store->setChannelUserStatus(QStringLiteral("b2b-channel"), 1, true, true);
        // The platform manager takes up the channel with a delay. Without this wait, streamTo
        // could find no active platform and fail its check for exactly one.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return vex::test::managerHasActiveChannel(QStringLiteral("b2b-channel")); }, 10000));
    }

    void TearDown() override
    {
        // The audio output holds a pointer to the meter, a member of this object, so it must be
        // disconnected before the object goes. Doing it here also covers a test that left early
        // through a failed ASSERT.
        audio_output_disconnect(rir_get_audio(), 0, Meter::onAudio, &meter);
        vex::test::removeAllChannels();
        VEXLoginUserInfo::getInstance()->setToken({});
        VEXLoginUserInfo::getInstance()->setOCPServiceId({});
        ProductWindowFixture::TearDown();
        // The ingest stops after the base fixture's teardown, so a stream still running at that
        // point keeps its server until the end.
        ingest.stop();
    }

    // The archive of the policy library with these files, as the server publishes it.
    QByteArray policyArchive(const QMap<QString, QJsonObject> &files)
    {
        // Packs the given files, keyed by file name, and returns the zip's bytes, or an empty
        // array if the zip cannot be opened. The checks in here are EXPECT because an ASSERT can
        // only stand in a function that returns void.
        const QString root = folder.filePath(QStringLiteral("archive/Library_Policy_PC"));
        // Clears the directory first, so the archive holds the files of this call and none from an
        // earlier one.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        for (auto it = files.begin(); it != files.end(); ++it)
            EXPECT_TRUE(vex_write_json(QDir(root).filePath(it.key()), *it));
        const QString zipPath = folder.filePath(QStringLiteral("Library_Policy_PC.zip"));
        QFile::remove(zipPath);
        QString error;
        EXPECT_TRUE(vex::rsm::zip(root, zipPath, &error)) << error.toStdString();
        QFile zip(zipPath);
        return zip.open(QIODevice::ReadOnly) ? zip.readAll() : QByteArray();
    }

    // The published policy library: a scheduled watermark at the left bottom and
    // a 2.5 s outro, both newer than the built-in copies. The resource manager
    // reads its catalogue once a run, so the program fetches it once, as it does
    // at its start; the business service's pictures are fetched for every test.
    void syncPolicy()
    {
        // Static, because GoogleTest makes a new fixture object for each test and a member would
        // forget the download. It is set after the wait has succeeded, so after a failed attempt
        // the next test tries again.
        static bool synced = false;
        if (!synced) {
            services.offerPolicyLibrary(
                policyArchive(
                    {{QStringLiteral("Policy_Watermark_Config.json"), watermarkPolicy(3, "periodic", "left", "bottom")},
                     {QStringLiteral("Policy_Outro_Config.json"),
                      QJsonObject{{"version", 2}, {"vexil", QJsonObject{{"timeoutMs", 2500}}}}}}),
                3);
            // The spy counts signals from its creation on, so it has to exist before the download
            // starts or a quick answer would be missed.
            QSignalSpy done(VEXSyncServerManager::instance(), &VEXSyncServerManager::libraryUpdateDone);
            vex::rsm::downloadAll({});
            ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 1; }, 30000));
            synced = true;
        }
        const QString watermark = VEXLoginDataHandler::instance()->getOCB2BServiceWatermark();
        // Removing the old file makes the wait below meaningful: a copy left by an earlier test
        // would have a size above 0 at once, before this test's fetch had delivered anything.
        QFile::remove(watermark);
        VEXInitApiFlow::instance().startInitApisFlow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(watermark).size() > 0; }, 20000));
        // The outro's path is asked for again at each poll, so the wait also holds if the path
        // becomes known during the fetch.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return QFileInfo(VEXLoginDataHandler::instance()->getOCB2BServiceOutro()).size() > 0; }, 20000));
    }

    // The business platform's live-information dialog and its service have tests
    // of their own: here the user confirms a live whose address is the ingest.
    void streamTo(const QString &key)
    {
        // Puts a runner in place of the dialog, so going live needs no user input. The key also
        // names the recording: streamTo("mark") is read back with ingest.recording("mark"), so
        // each test uses a key of its own.
        const std::list<VEXPlatformBase *> platforms = VEXPlatformApi::instance()->getActivePlatforms();
        ASSERT_EQ(platforms.size(), 1u);
        ASSERT_NE(dynamic_cast<VEXPlatformOCB2B *>(platforms.front()), nullptr);
        // The runner is static and outlives the test that set it, so it captures copies of the
        // address and key and nothing of the fixture. Its result 1 equals QDialog::Accepted. Each
        // test replaces it before going live.
        VEXPlatformOCB2B::setRazeInfoRunner([server = ingest.server_url(), key](VEXPlatformOCB2B *platform) {
            VEXOCB2BLiveinfoData live(platform->getChannelUUID());
            live.streamUrl = server;
            live.streamKey = key;
            platform->setSelectData(live);
            return 1;
        });
    }

    // The channels area's go-live button: the channel store starts or stops
    // the broadcast of its selected channels.
    void clickStream() { VEXChannelDataAPI::getInstance()->switchStreaming(); }

    // Gives 0 while there is no stream output. Tests take a starting value once the stream runs
    // and wait for a difference, such as started + 150, so the frames sent before that moment do
    // not count.
    int streamedFrames()
    {
        rir_output_t *output = basic->OutputHandler()->CurrentStreamOutput();
        return output ? rir_output_get_total_frames(output) : 0;
    }

    std::unique_ptr<vex::test::OwnLiveServiceForLives> ownService;
    RtmpIngest ingest;
    QString tone;
    Meter meter;
};

} // namespace

// Streams with the downloaded schedule, stops without an outro, and then checks the recording
// pixel by pixel: first where the mark is, then when it is there.
TEST_F(ProductLivePolicy, TheDownloadedPolicyPlacesAndTimesTheWatermarkInTheStreamedPicture)
{
    syncPolicy();
    EXPECT_EQ(VEXSyncServerManager::instance()->getWaterMarkConfigObject().value("version").toInt(), 3)
        << "the downloaded copy, newer than the built-in one, is used";
    streamTo(QStringLiteral("mark"));
    clickStream();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->currentWatermark() != nullptr; }, 30000));
    // The cast to a reference throws if the window's watermark is of another type, so a wrong type
    // fails the test here. The wait above has already ruled out null.
    EXPECT_EQ(dynamic_cast<VEXWatermark &>(*basic->currentWatermark()).getConfig()->imagePath,
              VEXLoginDataHandler::instance()->getOCB2BServiceWatermark().toStdString());
    EXPECT_EQ(dynamic_cast<VEXWatermark &>(*basic->currentWatermark()).getConfig()->intervalMs, 1000u)
        << "the schedule of the downloaded policy";
    const int started = streamedFrames();
    // Counted from the moment the watermark object exists, so the recording is long enough for the
    // start-up delay and several shown and hidden spells.
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamedFrames() >= started + 150; }, 60000));
    // The outro needs the live flag of the broadcast's platform: drop it for a plain stop.
    for (VEXPlatformBase *platform : VEXPlatformApi::instance()->getActivePlatforms())
        platform->setRazeActive(false);
    clickStream();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_EQ(basic->currentWatermark(), nullptr);

    const QList<QImage> frames = framesOf(ingest.recording(QStringLiteral("mark")), folder.filePath("mark"), 10);
    // Besides proving a recording of useful length, this keeps the fixed index 3 used at the end
    // within the list.
    ASSERT_GT(frames.size(), 30);
    // 80 x 48 at the left bottom of the 320 x 240 canvas, 20 pixels in: (20, 172).
    const QPoint inside(60, 196);
    // The centre of the same box mirrored to the right edge: 320 - 20 - 80 / 2 = 260.
    const QPoint builtinPlace(260, 196); // right and bottom, where the built-in policy puts it
    int marked = 0;
    int changes = 0;
    bool last = false;
    for (int i = 0; i < frames.size(); ++i) {
        const QImage &frame = frames.at(i);
        ASSERT_EQ(frame.size(), QSize(320, 240));
        // Both colours are solid and the mark slides, so this pixel is expected to be either green
        // or grey; a blend would fail the check for grey below.
        const bool shows = nearColour(frame.pixel(inside), QColor(0, 255, 0));
        marked += shows ? 1 : 0;
        if (!shows) {
            // The box covers x 20 to 99 and y 172 to 219. The point (60, 230) therefore lies under
            // it and (110, 196) to its right, and both must stay grey while the mark is shown.
            EXPECT_TRUE(nearColour(frame.pixel(inside), kBack)) << "frame " << i;
        } else {
            EXPECT_TRUE(nearColour(frame.pixel(60, 230), kBack)) << "in the bottom padding, frame " << i;
            EXPECT_TRUE(nearColour(frame.pixel(110, 196), kBack)) << "right of the box, frame " << i;
        }
        EXPECT_TRUE(nearColour(frame.pixel(builtinPlace), kBack)) << "not at the built-in place, frame " << i;
        EXPECT_TRUE(nearColour(frame.pixel(160, 120), kBack)) << "the programme elsewhere, frame " << i;
        // The first frame has no predecessor and is not counted. Hidden, shown, hidden, shown
        // gives the 3 changes asked for below; a mark that appeared once and stayed would give 1.
        if (i > 0 && shows != last)
            ++changes;
        last = shows;
    }
    EXPECT_GT(marked, 10);
    EXPECT_GE(changes, 3) << "shown and hidden in turn";
    EXPECT_FALSE(nearColour(frames.at(3).pixel(inside), QColor(0, 255, 0))) << "not in the start-up delay";
}

// Leaves the platform's live flag set, so the stop goes through the outro. The test looks at the
// outro while it runs, then at the last frames and the last second of sound in the recording.
TEST_F(ProductLivePolicy, TheBusinessOutroPlaysAtAUserStopWithSilentAudioThenTheStreamStops)
{
    syncPolicy();
    streamTo(QStringLiteral("outro"));
    ASSERT_TRUE(audio_output_connect(rir_get_audio(), 0, Meter::onAudio, &meter));
    clickStream();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().StreamingActive(); }, 30000));
    const int started = streamedFrames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamedFrames() >= started + 60; }, 60000));
    // Proves that the meter hears the tone; without it, the later reading of 0 could come from a
    // scene that was silent all along.
    EXPECT_GT(meter.measure(20), 0.05f) << "the tone is on air before the stop";

    clickStream();
    // The stop reaches the main window through the store's stop steps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->currentOutro() != nullptr; }, 10000));
    // Holding a share keeps the outro alive after the window lets go of it, so IsRunning can still
    // be asked once the stream has ended. The plain pointer taken from it below depends on this
    // too.
    std::shared_ptr<VEXOutro> outro = basic->currentOutro();
    ASSERT_TRUE(outro);
    ASSERT_TRUE(outro->IsRunning());
    EXPECT_EQ(outro->channel(), 21u);
    EXPECT_TRUE(basic->OutputHandler().StreamingActive()) << "the real stop waits for the outro";
    const auto *impl = static_cast<const VEXOutroZuzerez *>(outro.get());
    EXPECT_EQ(impl->description().value("timeoutMs").toInt(), 2500) << "the duration of the downloaded outro policy";
    EXPECT_EQ(impl->description().value("file").toString(), VEXLoginDataHandler::instance()->getOCB2BServiceOutro());
    EXPECT_EQ(impl->description().value("text").toString(), QStringLiteral("Thanks for watching"));
    // The position is copied while the outro's scene item exists; the pixel check needs it after
    // the stream has stopped.
    vec2 imagePos{};
    rir_sceneitem_get_pos(impl->mainSet().imageItem, &imagePos);

    QTest::qWait(200); // let the mixes under way before the mute reach the outputs
    EXPECT_EQ(meter.measure(30), 0.0f) << "every output's audio is silent during the outro";
    // The waiting and measuring above must fit into the outro's 2500 ms. If they took longer, the
    // silence might have been read after its end, and this check would show it.
    ASSERT_TRUE(outro->IsRunning()) << "measured inside the outro";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_FALSE(outro->IsRunning());
    EXPECT_FALSE(vex_get_all_mute());
    audio_output_disconnect(rir_get_audio(), 0, Meter::onAudio, &meter);

    const QList<QImage> frames = framesOf(ingest.recording(QStringLiteral("outro")), folder.filePath("outro"), 10);
    ASSERT_GT(frames.size(), 30);
    // Three frames from the end, so with 50 frames index 47, which falls in the 2.5 s that the
    // outro lasts.
    const QImage &end = frames.at(frames.size() - 3);
    // Half the canvas width across and 20 pixels below the picture's top edge, hence inside the
    // red picture.
    EXPECT_TRUE(nearColour(end.pixel(160, int(imagePos.y) + 20), QColor(255, 0, 0)))
        << "the service's outro picture in the middle";
    EXPECT_TRUE(nearColour(end.pixel(5, 5), QColor(0, 0, 0))) << "the black background";
    EXPECT_TRUE(nearColour(frames.at(5).pixel(5, 5), kBack)) << "the programme before the stop";
    QString log;
    // Reads the last 1.2 seconds of the recording, less than the outro's 2.5, so the tone from
    // before the stop stays out of the measurement. The filter reports at info level, which is why
    // the log level is not "error" here, and the null output writes no file.
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {"-v", "info", "-sseof", "-1.2", "-i", ingest.recording(QStringLiteral("outro")), "-vn", "-af",
                         "volumedetect", "-f", "null", "-"},
                        &log));
    const QRegularExpressionMatch loudest =
        QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+|-inf) dB")).match(log);
    ASSERT_TRUE(loudest.hasMatch()) << log.toStdString();
    // Total silence is reported as -inf and matched as text. Otherwise the peak must be under -60
    // dB: -91.0 passes, -20.5 does not.
    EXPECT_TRUE(loudest.captured(1) == QStringLiteral("-inf") || loudest.captured(1).toDouble() < -60.0)
        << log.toStdString();
}

// Goes the same way as the tests above, but through real clicks on the button, and counts the
// store's signals to show that each click passes through the channel store.
TEST_F(ProductLivePolicy, TheControlsStreamButtonGoesLiveThroughTheChannelStoreWithWatermarkAndOutro)
{
    syncPolicy();
    streamTo(QStringLiteral("button"));
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QSignalSpy starts(store, &VEXChannelDataAPI::toStartBroadcast);
    QSignalSpy stops(store, &VEXChannelDataAPI::toStopBroadcast);
    basic->ControlsDock()->show();
    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    // A simulated click needs a window that is on screen, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->window()));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_EQ(starts.count(), 1) << "the click asks the channel store to go live";
    // The store's state may follow the output's with a delay, so it is polled and not read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->isLiving(); }, 10000));
    const std::list<VEXPlatformBase *> platforms = VEXPlatformApi::instance()->getActivePlatforms();
    ASSERT_EQ(platforms.size(), 1u) << "the store's start prepared the selected channel's platform";
    EXPECT_EQ(platforms.front()->getChannelUUID(), QStringLiteral("b2b-channel"));
    // The flag that the first test clears to avoid the outro. Here it stays set, which is why the
    // second click leads to one.
    EXPECT_TRUE(platforms.front()->isRazeActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->currentWatermark() != nullptr; }, 30000));
    EXPECT_EQ(dynamic_cast<VEXWatermark &>(*basic->currentWatermark()).getConfig()->imagePath,
              VEXLoginDataHandler::instance()->getOCB2BServiceWatermark().toStdString());
    const int started = streamedFrames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamedFrames() >= started + 120; }, 60000));
    screenshot("controls_stream_button_live");

    QTest::mouseClick(button, Qt::LeftButton);
    // Checked without waiting, so the store has to emit the stop signal during the click itself.
    // The ASSERT also guards the read of the first signal's argument on the next line.
    ASSERT_EQ(stops.count(), 1) << "the second click asks the store to stop";
    EXPECT_EQ(stops.first().first().toInt(), 2) << "both canvases";
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->currentOutro() != nullptr; }, 10000));
    std::shared_ptr<VEXOutro> outro = basic->currentOutro();
    ASSERT_TRUE(outro) << "a user stop of the broadcast plays the platform's outro";
    EXPECT_TRUE(outro->IsRunning());
    // The watermark is gone while the outro is still on, so the two do not overlap in the picture.
    EXPECT_EQ(basic->currentWatermark(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_FALSE(outro->IsRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store->isLiving(); }, 10000));

    const QList<QImage> frames = framesOf(ingest.recording(QStringLiteral("button")), folder.filePath("button"), 10);
    ASSERT_GT(frames.size(), 30);
    int marked = 0;
    // (60, 196) is the centre of the watermark's box at the left bottom, as worked out in the
    // first test.
    for (const QImage &frame : frames)
        marked += nearColour(frame.pixel(60, 196), QColor(0, 255, 0)) ? 1 : 0;
    EXPECT_GT(marked, 3) << "the policy's watermark is in the streamed picture";
    const QImage &end = frames.at(frames.size() - 3);
    EXPECT_TRUE(nearColour(end.pixel(5, 5), QColor(0, 0, 0))) << "the stream ends on the outro's black background";
}
