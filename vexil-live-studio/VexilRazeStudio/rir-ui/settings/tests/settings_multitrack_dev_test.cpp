// The multitrack video group of the Output page in a developer start, for a
// Twitch service whose go-live configuration the deployment file points at a
// loopback stand-in: the group shows with the catalogue's texts, locks the
// rows the service's configuration overrides, and what OK stored reaches the
// stand-in and the loopback receiver at the next stream start.
#include "settings-window-fixture.h"

#include <VEXCheckBox.h>
#include <config-text.h>
#include <multitrack-hosts.h>
#include <multitrack-video-output.h>
#include <vex-deployment.h>
#include <vex-golive-stand-in.h>
#include <vex-rtmp-receiver.h>

#include <rir/rir-data.h>
#include <rir/rir-service-catalogue.h>
#include <rir/rir-service.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using vex::test::SettingsWindowFixture;

// Starts the program again with the developer switch where it is missing, then drives the
// multitrack rows by mouse and checks widgets, profile and network traffic. SetUp brings up both
// loopback servers and applies the deployment before the base fixture runs; TearDown takes the
// base fixture down first and the servers last. The first test follows the row locks through
// simple mode, advanced mode and a running recording. The second carries an override from the
// dialog through the profile into a stream, then makes the service fail.
constexpr char kDeveloperSwitch[] = "--enable-multitrack-video-dev";

// This program is a developer start: started without the switch, it starts
// itself again with it (also when run alone or asked for its tests).
[[maybe_unused]] const bool kDeveloperStart = [] {
    // Linux lists the arguments here with a NUL byte after each, so reading up to '\0' yields one
    // argument per pass, the program name first.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(cmdline, argument, '\0');) {
        // Finding the switch ends the check; this is also what keeps the restarted process from
        // starting itself over and over.
        if (argument == kDeveloperSwitch)
            return true;
        arguments.push_back(argument);
    }
    // The switch goes last, so the given arguments keep their places: "prog --gtest_filter=X"
    // becomes "prog --gtest_filter=X --enable-multitrack-video-dev".
    arguments.emplace_back(kDeveloperSwitch);
    // The pointers are taken only after the last append. A growing vector moves its strings, and
    // the text of short ones with them, which would leave earlier pointers dangling.
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    // execv finds the end of the list by its null pointer.
    argv.push_back(nullptr);
    // On success execv replaces the process and does not return, so the line below is reached only
    // when it fails. The /proc path names the running binary whatever the current directory is.
    execv("/proc/self/exe", argv.data());
    return false; // the first test reports that the switch is missing
}();

class MultitrackDeveloperStart : public SettingsWindowFixture
{
protected:
    QByteArray profileExtra() const override
    {
        // The locks tested below depend on these values: RecQuality=Small gives the simple
        // recording its own quality, RecEncoder=none lets the advanced recording share the
        // stream's video encoder, and TrackIndex=2 with RecTracks=1 keeps track 2 out of the
        // recording.
        return "[Output]\nMode=Simple\n[SimpleOutput]\nFilePath=" + recordings.path().toUtf8() +
               "\nRecFormat2=mkv\nRecQuality=Small\nRecEncoder=x264\n"
               "[AdvOut]\nRecEncoder=none\nRecAudioEncoder=ffmpeg_aac\nTrackIndex=2\nRecTracks=1\n";
    }

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(configService.start(&error)) << error.toStdString();
        ASSERT_TRUE(receiver.start(&error)) << error.toStdString();
        // The deployment file names the stand-in as Twitch's go-live configuration.
        const QString deployment = recordings.filePath(QStringLiteral("deployment.json"));
        QFile file(deployment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject{{"hosts", QJsonObject{{"twitchGoLiveConfig", configService.url()}}}}).toJson());
        // Closing flushes the text to disk before the reload below.
        file.close();
        // The order counts: the variable names the file, the reload follows it, the hosts are
        // applied from the reloaded deployment, and only then does the base fixture set itself up.
        qputenv("VEXIL_DEPLOYMENT_FILE", QFile::encodeName(deployment));
        vex_deployment_reload();
        vex_apply_multitrack_configuration_hosts();
        SettingsWindowFixture::SetUp();
    }

    void TearDown() override
    {
        // The base fixture goes down while both servers still run. The catalogue address and the
        // environment variable belong to the whole process, so they are reset here, or the next
        // test would inherit the address of a stopped server.
        SettingsWindowFixture::TearDown();
        rir_service_catalogue_set_multitrack_configuration_url("Twitch", nullptr);
        // Unset before the reload, so that the reload no longer finds the temporary file's name.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        receiver.stop();
        configService.stop();
    }

    // The main window streams to Twitch with the automatic server.
    void openTwitchWindow()
    {
        openWindow();
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "service", "Twitch");
        rir_data_set_string(settings, "server", "auto");
        rir_data_set_string(settings, "key", "dev_key");
        rir_service_t *service = rir_service_create("rtmp_common", "default_service", settings, nullptr);
        // Each reference created here is released here: the settings once the service is built,
        // the service once the window has been given it. This release stands before the ASSERT, so
        // a failed creation does not leak the settings.
        rir_data_release(settings);
        ASSERT_NE(service, nullptr);
        window->SetService(service);
        rir_service_release(service);
        // Comes after SetService, so that the outputs are reset with the Twitch service in place.
        window->ResetOutputs();
    }

    void openOutputPage()
    {
        openDialog();
        showPage(RIRBasicSettings::OutputPage);
    }

    void click(const char *name)
    {
        auto *box = child<VEXCheckBox>(name);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on with the
        // failure recorded.
        ASSERT_NE(box, nullptr) << name;
        // Clicks near the left edge at half height, for example at (6, 10) in a box 20 pixels
        // high. The middle of a wide row can lie beyond the box and its text, where a check box
        // ignores the click.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCoreApplication::processEvents();
    }

    bool enabled(const char *name) const
    {
        auto *widget = child<QWidget>(name);
        // A missing widget is reported here and then reads as disabled, so a check with
        // EXPECT_FALSE cannot hide a wrong name. ASSERT would not compile in a method that returns
        // a value.
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    }

    void chooseData(const char *name, const char *data)
    {
        auto *combo = child<QComboBox>(name);
        ASSERT_NE(combo, nullptr) << name;
        // Searches the item data, not the shown text, so the choice does not depend on the
        // language; findData gives -1 when nothing matches.
        const int index = combo->findData(QString::fromLatin1(data));
        ASSERT_GE(index, 0) << name << " " << data;
        combo->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }

    void showOutputTab(int index)
    {
        // As the tests use them, tab 0 holds the stream encoder, tab 1 the recording and tab 2 the
        // audio tracks.
        child<QTabWidget>("advOutTabs")->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }

    static QByteArray readProfile()
    {
        // Reads the file itself, not the configuration in memory; a file that cannot be opened
        // gives an empty array.
        QFile file(profilePath("basic.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Holds the recordings and the deployment file, and removes both when the fixture is
    // destroyed.
    QTemporaryDir recordings;
    vex::test::GoLiveStandIn configService;
    vex::test::RtmpReceiver receiver;
};

TEST_F(MultitrackDeveloperStart, TheGroupShowsForTwitchAndLocksWhatTheServiceConfigures)
{
    // Confirms that the restart worked; the rest of the test needs developer mode.
    ASSERT_TRUE(MultitrackVideoDeveloperModeEnabled()) << "started with " << kDeveloperSwitch;
    openTwitchWindow();
    openOutputPage();
    auto *group = child<QGroupBox>("multitrackVideoGroupBox");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->isVisibleTo(dialog));
    EXPECT_EQ(child<VEXCheckBox>("enableMultitrackVideo")->text(),
              QTStr("Basic.Settings.Stream.EnableMultitrackVideo").arg(QStringLiteral("Twitch Enhanced Broadcasting")));
    EXPECT_TRUE(child<QLabel>("multitrackVideoInfo")->text().startsWith(QStringLiteral("Enhanced Broadcasting")))
        << "the catalogue's disclaimer";
    EXPECT_TRUE(enabled("simpleOutputVBitrate")) << "off: nothing locked";
    EXPECT_FALSE(enabled("multitrackVideoMaximumAggregateBitrateAuto"));

    click("enableMultitrackVideo");
    EXPECT_TRUE(enabled("multitrackVideoMaximumAggregateBitrateAuto"));
    EXPECT_FALSE(enabled("multitrackVideoMaximumAggregateBitrate")) << "automatic";
    // The automatic box starts ticked, so this click clears it and frees the number field.
    click("multitrackVideoMaximumAggregateBitrateAuto");
    EXPECT_TRUE(enabled("multitrackVideoMaximumAggregateBitrate"));
    EXPECT_TRUE(enabled("multitrackVideoConfigOverrideEnable"));
    EXPECT_FALSE(enabled("multitrackVideoConfigOverride"));
    click("multitrackVideoConfigOverrideEnable");
    EXPECT_TRUE(enabled("multitrackVideoConfigOverride"));

    // Simple mode: a recording of its own quality locks the stream's rows;
    // one that reuses the stream encoder locks nothing.
    struct SimpleCase
    {
        const char *quality;
        bool locked;
    };
    // The first case is the quality the profile already holds, so it checks the locks as the click
    // on the switch left them. The second changes the quality and expects the same five rows to be
    // freed.
    for (const SimpleCase &row : {SimpleCase{"Small", true}, SimpleCase{"Stream", false}}) {
        chooseData("simpleOutRecQuality", row.quality);
        for (const char *name : {"simpleOutputVBitrate", "simpleOutputABitrate", "simpleOutPreset",
                                 "simpleOutStrEncoder", "simpleOutStrAEncoder"})
            EXPECT_EQ(enabled(name), !row.locked) << row.quality << " " << name;
    }
    screenshot("output_multitrack_simple");

    // Advanced mode: the recording reuses the stream's video encoder, not its
    // audio encoder; track 2 feeds the stream only.
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(group->isVisibleTo(dialog)) << "the group moves with the mode";
    // With RecEncoder=none the recording still needs this encoder, so its row stays open. The
    // audio row is locked, because the recording names ffmpeg_aac for itself.
    EXPECT_TRUE(enabled("advOutEncoder"));
    EXPECT_FALSE(enabled("advOutAEncoder"));
    showOutputTab(2);
    EXPECT_FALSE(enabled("advOutTrack2Bitrate"));
    EXPECT_TRUE(enabled("advOutTrack1Bitrate"));
    showOutputTab(1);
    // An encoder of its own ends the sharing, and with it the reason to keep the stream's encoder
    // row open.
    chooseData("advOutRecEncoder", "rir_x264");
    showOutputTab(0);
    EXPECT_FALSE(enabled("advOutEncoder")) << "a recording encoder of its own";
    screenshot("output_multitrack_advanced");

    // Off again: every lock goes.
    click("enableMultitrackVideo");
    for (const char *name : {"advOutEncoder", "advOutAEncoder", "advOutTrack2Bitrate"})
        EXPECT_TRUE(enabled(name)) << name;
    // Closed as the main window closes it: the dialog's output lock goes with it.
    delete dialog;
    QCoreApplication::processEvents();

    // While an output runs, the switch and every field of the group are off.
    config_set_bool(profile(), "Stream1", "EnableMultitrackVideo", true);
    window->StartRecording();
    // The page is opened only once the recording is reported active, so the dialog is built while
    // an output runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Active(); }, 20000));
    openOutputPage();
    for (const char *name :
         {"enableMultitrackVideo", "multitrackVideoMaximumAggregateBitrateAuto", "multitrackVideoMaximumVideoTracks",
          "multitrackVideoStreamDumpEnable", "multitrackVideoConfigOverrideEnable", "multitrackVideoConfigOverride"})
        EXPECT_FALSE(enabled(name)) << name;
    screenshot("output_multitrack_active");
    delete dialog;
    window->StopRecording();
    // Waits for the recording to end, so that the teardown does not meet a running output.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Active(); }, 30000));
}

TEST_F(MultitrackDeveloperStart, TheNextStreamPostsTheSettingsAndSendsTheOverridesTracks)
{
    // The override asks for one video track, the service's own answer for two.
    configService.answer_tracks({{320, 180, 600}}, receiver.url() + QStringLiteral("/{stream_key}"));
    // The one-track answer is set only to take its text as the override; the next line replaces
    // it. One track at the receiver then means the override was used, two that the service's
    // answer was.
    const QString overrideText = QString::fromUtf8(configService.configuration());
    configService.answer_tracks({{320, 180, 600}, {160, 90, 200}}, receiver.url() + QStringLiteral("/{stream_key}"));
    openTwitchWindow();
    openOutputPage();
    click("enableMultitrackVideo");
    click("multitrackVideoMaximumAggregateBitrateAuto");
    child<QSpinBox>("multitrackVideoMaximumAggregateBitrate")->setValue(5000);
    click("multitrackVideoMaximumVideoTracksAuto");
    child<QSpinBox>("multitrackVideoMaximumVideoTracks")->setValue(2);
    click("multitrackVideoConfigOverrideEnable");
    auto *text = child<QPlainTextEdit>("multitrackVideoConfigOverride");
    text->setFocus();
    text->setPlainText(overrideText);
    screenshot("output_multitrack_override");
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Accepts both ends of an OK: the dialog already destroyed, or only hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000));
    delete dialog;
    QCoreApplication::processEvents();
    EXPECT_TRUE(config_get_bool(profile(), "Stream1", "EnableMultitrackVideo"));
    // The profile holds an encoded form, so it is decoded before it is compared with the typed
    // text.
    EXPECT_EQ(DeserializeConfigText(config_get_string(profile(), "Stream1", "MultitrackVideoConfigOverride")),
              overrideText.toStdString());

    window->StartStreaming();
    ASSERT_TRUE(configService.server().waitForRequests(1, 20000));
    const QJsonObject post = QJsonDocument::fromJson(configService.requests().first().body).object();
    const QJsonObject preferences = post.value(QStringLiteral("preferences")).toObject();
    // Both limits are posted even though an override is set.
    EXPECT_EQ(preferences.value(QStringLiteral("maximum_aggregate_bitrate")).toInt(), 5000);
    EXPECT_EQ(preferences.value(QStringLiteral("maximum_video_tracks")).toInt(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.publishing(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Two key frames on the first track show that video really flows, and give a second
            // track time to appear before the count below.
            const auto tracks = receiver.video_tracks();
            return !tracks.empty() && tracks.begin()->second.keyframe_times().size() >= 2;
        },
        30000));
    EXPECT_EQ(receiver.video_tracks().size(), 1u) << "the override's tracks go out";
    EXPECT_TRUE(receiver.stream_name().startsWith(QStringLiteral("dev_key")));
    window->StopStreaming();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsStreamingActive(); }, 30000));

    // The service fails: asked whether to stream without multitrack, No
    // starts nothing and the settings stay as they were.
    const QByteArray stored = readProfile();
    configService.answer(vex::test::Reply::text("down", 500));
    // The answer is set up before the start that raises the question.
    answerAlerts({QDialogButtonBox::No});
    window->StartStreaming();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 20000));
    // That nothing starts cannot be waited for, so a second is allowed for an unwanted stream to
    // show up.
    QTest::qWait(1000);
    EXPECT_FALSE(window->IsStreamingActive());
    EXPECT_EQ(readProfile(), stored);
    EXPECT_TRUE(config_get_bool(profile(), "Stream1", "EnableMultitrackVideo"));
}

} // namespace
