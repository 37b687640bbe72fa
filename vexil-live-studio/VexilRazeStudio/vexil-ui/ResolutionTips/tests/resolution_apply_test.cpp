// Reading resolution texts and writing them to the profile of a real main
// window: the video keys, the core's output size, the encoder's bitrate and
// key-frame interval, and the output state that blocks a change.
#include <ResolutionGuidePage.h>

#include <settings-window-fixture.h>

#include <rir/rir-audio.h>
#include <rir/rir-data.h>
#include <rir/rir-encoder.h>
#include <rir/rir-output.h>
#include <rir/rir-video.h>

#include <QFile>

using vex::test::SettingsWindowFixture;

TEST(ResolutionText, DigitsGiveWidthHeightAndFrameRate)
{
    struct Case
    {
        const char *text;
        int width, height, fps;
    };
    const Case cases[] = {
        {"1920x1080 /30FPS", 1920, 1080, 30}, {"1920x1080 / 29.97FPS", 1920, 1080, 29},
        {"(1280x720/30FPS)", 1280, 720, 30},  {"no digits", 0, 0, 0},
        {"720x1280", 720, 1280, 0},           {"99999999999x1080 /30FPS", 0, 1080, 30},
    };
    for (const Case &c : cases) {
        const ResolutionGuidePage::Resolution r =
            ResolutionGuidePage::parserStringOfResolution(QString::fromLatin1(c.text));
        EXPECT_EQ(r.width, c.width) << c.text;
        EXPECT_EQ(r.height, c.height) << c.text;
        EXPECT_EQ(r.fps, c.fps) << c.text;
        EXPECT_EQ(r.bitrate, 0) << c.text;
        EXPECT_EQ(r.keyFrameInterval, -1) << c.text;
    }
}

TEST(ResolutionText, PlatformsWithoutAnEntryGetTheFallback)
{
    EXPECT_EQ(ResolutionGuidePage::getPreferResolutionStringOfPlatform(QStringLiteral("No Such Platform")),
              "(1280x720/30FPS)");
    const ResolutionGuidePage::Resolution r =
        ResolutionGuidePage::getPreferResolutionOfPlatform(QStringLiteral("No Such Platform"));
    EXPECT_EQ(r.width, 1280);
    EXPECT_EQ(r.height, 720);
    EXPECT_EQ(r.fps, 30);
    EXPECT_EQ(ResolutionGuidePage::getCurrentOutputState(), 0) << "no main window: nothing runs";
}

class ResolutionApply : public SettingsWindowFixture
{
protected:
    void SetUp() override
    {
        SettingsWindowFixture::SetUp();
        ResolutionGuidePage::setMainWindowSource([this]() -> RIRBasic * { return window; });
    }
    void TearDown() override
    {
        ResolutionGuidePage::setMainWindowSource({});
        SettingsWindowFixture::TearDown();
    }
    uint64_t video(const char *key) const { return config_get_uint(profile(), "Video", key); }
    QByteArray encoderFile() const
    {
        QFile file(profilePath("streamEncoder.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    long long encoder(const char *key) const
    {
        rir_data_t *data = rir_data_create_from_json_file(profilePath("streamEncoder.json").toUtf8().constData());
        const long long value = data ? rir_data_get_int(data, key) : -100;
        rir_data_release(data);
        return value;
    }
    bool encoderHas(const char *key) const
    {
        rir_data_t *data = rir_data_create_from_json_file(profilePath("streamEncoder.json").toUtf8().constData());
        const bool has = data && rir_data_has_user_value(data, key);
        rir_data_release(data);
        return has;
    }
};

TEST_F(ResolutionApply, WritesVideoKeysAndTheCoreTakesTheSize)
{
    openWindow();
    ASSERT_EQ(ResolutionGuidePage::getCurrentOutputState(), 0);
    ASSERT_TRUE(ResolutionGuidePage::setResolution(
        ResolutionGuidePage::parserStringOfResolution(QStringLiteral("1920x1080 /30FPS")), true, false));
    EXPECT_EQ(video("OutputCX"), 1920u);
    EXPECT_EQ(video("OutputCY"), 1080u);
    EXPECT_EQ(video("BaseCX"), 1920u);
    EXPECT_EQ(video("BaseCY"), 1080u);
    EXPECT_EQ(video("FPSType"), 1u);
    EXPECT_EQ(video("FPSInt"), 30u);
    rir_video_info info{};
    ASSERT_TRUE(rir_get_video_info(&info));
    EXPECT_EQ(info.output_width, 1920u);
    EXPECT_EQ(info.output_height, 1080u);
    EXPECT_FALSE(encoderHas("bitrate")) << "no bitrate in the text: the encoder is left alone";

    // Saved through the safe save: a fresh read of the file has the keys.
    config_t *saved = nullptr;
    ASSERT_EQ(config_open(&saved, profilePath("basic.ini").toUtf8().constData(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    EXPECT_EQ(config_get_uint(saved, "Video", "OutputCX"), 1920u);
    config_close(saved);

    // Missing numbers are written as 1280 x 720 at 30.
    ASSERT_TRUE(ResolutionGuidePage::setResolution(0, 0, 0, false, false));
    EXPECT_EQ(video("OutputCX"), 1280u);
    EXPECT_EQ(video("OutputCY"), 720u);
    EXPECT_EQ(video("FPSInt"), 30u);
    EXPECT_EQ(video("BaseCX"), 1920u) << "base size only when asked";
}

TEST_F(ResolutionApply, VerticalWritesOnlyTheVerticalSize)
{
    openWindow();
    ASSERT_TRUE(ResolutionGuidePage::setResolution(720, 1280, 60, true, true));
    EXPECT_EQ(video("OutputCXV"), 720u);
    EXPECT_EQ(video("OutputCYV"), 1280u);
    EXPECT_EQ(video("BaseCXV"), 720u);
    EXPECT_EQ(video("BaseCYV"), 1280u);
    EXPECT_EQ(video("OutputCX"), 320u);
    EXPECT_EQ(video("BaseCX"), 320u);
    EXPECT_EQ(video("FPSInt"), 60u) << "the frame rate is shared";
}

TEST_F(ResolutionApply, BitrateAndKeyFrameIntervalGoToTheEncoder)
{
    openWindow();
    ResolutionGuidePage::Resolution preset =
        ResolutionGuidePage::parserStringOfResolution(QStringLiteral("1280x720 / 60FPS"));
    preset.bitrate = 4500;
    preset.keyFrameInterval = 2;
    ASSERT_TRUE(ResolutionGuidePage::setResolution(preset, true, false));
    EXPECT_EQ(config_get_uint(profile(), "SimpleOutput", "VBitrate"), 4500u);
    EXPECT_EQ(encoder("bitrate"), 4500);
    EXPECT_EQ(encoder("keyint_sec"), 2);

    ASSERT_TRUE(ResolutionGuidePage::setVideoBitrateAndKeyFrameInterval(3000, -1));
    EXPECT_EQ(encoder("bitrate"), 3000);
    EXPECT_EQ(encoder("keyint_sec"), 2) << "-1 leaves the interval";
    ASSERT_TRUE(ResolutionGuidePage::setVideoBitrateAndKeyFrameInterval(3000, 0));
    EXPECT_EQ(encoder("keyint_sec"), 0) << "0 is written";

    // The shopping-live platform also sets its bitrate, not the interval.
    ASSERT_TRUE(ResolutionGuidePage::setUsingPlatformPreferResolution(QStringLiteral("orbin vudizara raze")));
    EXPECT_EQ(encoder("bitrate"), 2500);
    EXPECT_EQ(encoder("keyint_sec"), 0);
}

TEST_F(ResolutionApply, NothingBlocksWithoutOutputsAndTheTipStaysHidden)
{
    openWindow();
    QWidget host;
    host.resize(700, 400);
    ResolutionGuidePage::CannotTipObject tip =
        ResolutionGuidePage::createCannotTipForWidget(&host, QSize(660, 0), QPoint(30, -90));
    ASSERT_TRUE(tip.created);
    ASSERT_FALSE(tip.label.isNull());
    EXPECT_EQ(tip.label->objectName(), "CannotTip");
    tip.updateUI(true);
    EXPECT_TRUE(tip.canChange);
    EXPECT_TRUE(tip.text.isEmpty());
    EXPECT_TRUE(tip.label->isHidden());
    EXPECT_EQ(tip.label->width(), 660);
    EXPECT_EQ(tip.label->y(), 400 - tip.label->height() - 90);
}

TEST_F(ResolutionApply, ARunningOutputBlocksTheChangeAndIsNamed)
{
    openWindow();
    const QString file = profilePath("blocking.mkv");
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_output_t *output = rir_output_create("ffmpeg_muxer", "plug-in recording", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(output, nullptr);
    rir_data_t *videoSettings = rir_data_create();
    rir_data_set_string(videoSettings, "preset", "ultrafast");
    rir_data_set_int(videoSettings, "bitrate", 600);
    rir_encoder_t *videoEncoder = rir_video_encoder_create("rir_x264", "blocking video", videoSettings, nullptr);
    rir_data_release(videoSettings);
    rir_encoder_t *audioEncoder = rir_audio_encoder_create("ffmpeg_aac", "blocking audio", nullptr, 0, nullptr);
    ASSERT_NE(videoEncoder, nullptr);
    ASSERT_NE(audioEncoder, nullptr);
    rir_encoder_set_video(videoEncoder, rir_get_video());
    rir_encoder_set_audio(audioEncoder, rir_get_audio());
    rir_output_set_video_encoder(output, videoEncoder);
    rir_output_set_audio_encoder(output, audioEncoder, 0);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(QTest::qWaitFor([] { return vex_get_active_output_count() > 0; }, 10000));

    EXPECT_EQ(ResolutionGuidePage::getCurrentOutputState(), ResolutionGuidePage::OtherOutputState);
    const QByteArray before = [] {
        QFile ini(profilePath("basic.ini"));
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }();
    const uint64_t bitrateBefore = config_get_uint(profile(), "SimpleOutput", "VBitrate");
    EXPECT_FALSE(ResolutionGuidePage::setResolution(1920, 1080, 60, true, false));
    EXPECT_FALSE(ResolutionGuidePage::setVideoBitrateAndKeyFrameInterval(4500, 2));
    EXPECT_EQ(video("OutputCX"), 320u) << "nothing written";
    EXPECT_EQ(config_get_uint(profile(), "SimpleOutput", "VBitrate"), bitrateBefore);
    EXPECT_TRUE(encoderFile().isEmpty());
    QFile ini(profilePath("basic.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);

    QWidget host;
    host.resize(700, 400);
    ResolutionGuidePage::CannotTipObject tip =
        ResolutionGuidePage::createCannotTipForWidget(&host, QSize(660, 0), QPoint(30, -90));
    tip.updateUI(true);
    EXPECT_FALSE(tip.canChange);
    // The text names the output where the locale is loaded.
    EXPECT_TRUE(tip.text == "Resolution.OtherPluginOutputActived" || tip.text.contains("plug-in recording"))
        << tip.text.toStdString();
    EXPECT_FALSE(tip.label->isHidden());
    EXPECT_EQ(tip.label->text(), tip.text);

    rir_output_stop(output);
    EXPECT_TRUE(QTest::qWaitFor([] { return vex_get_active_output_count() == 0; }, 10000));
    rir_output_release(output);
    rir_encoder_release(videoEncoder);
    rir_encoder_release(audioEncoder);
    EXPECT_EQ(ResolutionGuidePage::getCurrentOutputState(), 0);
}
