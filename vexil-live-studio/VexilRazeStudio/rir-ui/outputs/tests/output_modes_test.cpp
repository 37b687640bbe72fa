// The two output modes map the profile's settings to encoder and output
// settings: a table of profiles, each with what the handler must give the
// core's encoders and outputs. The handlers run against the real core (no
// stream is started here; the main window's test streams to an ingest).
#include <VEXOutputHandler.h>
#include <advanced-output.h>
#include <audio-encoders.h>
#include <multitrack-video-output.h>
#include <output-analytics.h>
#include <simple-output.h>
#include <stream-service-host.h>

#include <RIRApp.h>

#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <vex-golive-stand-in.h>
#include <vex-media-servers.h>
#include <vex-modal-answer.h>
#include <vex-rtmp-receiver.h>

#include <rir/rir.hpp>

#include <rir-frontend-api.h>
#include <vex-frontend-api.h>

#include <QPushButton>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The main window's side of the merged stream events: what arrived, in order.
class EventLog : public QObject
{
    Q_OBJECT
public:
    QStringList events;

public slots:
    void StreamDelayStarting(int h, int v) { events << QStringLiteral("delay-starting %1 %2").arg(h).arg(v); }
    void StreamDelayStopping(int h, int v) { events << QStringLiteral("delay-stopping %1 %2").arg(h).arg(v); }
    void StreamingStart() { events << QStringLiteral("start"); }
    void StreamStopping() { events << QStringLiteral("stopping"); }
    void StreamingStop(int code, QString error, int vcode, QString verror)
    {
        events << QStringLiteral("stop %1 '%2' %3 '%4'").arg(code).arg(error).arg(vcode).arg(verror);
    }
};

// The platform manager's side of the outputs: whether it streams to Twitch over WHIP and the
// channels a failed canvas takes with it.
struct TestStreamServiceHost : IStreamServiceHost
{
    TestStreamServiceHost() { vex_set_stream_service_host(this); }
    ~TestStreamServiceHost() override { vex_set_stream_service_host(nullptr); }

    int razeStatus() override { return 0; }
    QList<VEXStreamChannel> activeChannels() override { return {}; }
    QMap<QString, QStringList> streamServicePolicy() override { return {}; }
    QString twitchWhipServer() override { return {}; }
    bool isTwitchWhip() override { return whip; }
    bool allowsMultiTrack() override { return true; }
    QList<QPair<QString, QString>> twitchServers() override { return {}; }
    QVariant channelValue(const QString &, const QString &, const QVariant &fallback) override { return fallback; }
    void setChannelValue(const QString &, const QString &, const QVariant &) override {}
    void updateChannel(const QString &) override {}
    void setServiceName(const QString &) override {}
    QString serviceName() override { return {}; }
    QString dropFailedSide(bool vertical) override { return vertical ? verticalNames : QString(); }

    bool whip = false;
    QString verticalNames;
};

template <typename R> R neutralAnswer()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// Every frontend call answered neutrally.
struct NeutralFrontend : vex_frontend_callbacks
{
#define OUTPUT_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutralAnswer<result>();                                                                                \
    }
    RIR_FRONTEND_CALLBACK_LIST(OUTPUT_TEST_RIR_SLOT)
#undef OUTPUT_TEST_RIR_SLOT
#define OUTPUT_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                     \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutralAnswer<result>();                                                                                \
    }
    VEX_FRONTEND_CALLBACK_LIST(OUTPUT_TEST_VEX_SLOT)
#undef OUTPUT_TEST_VEX_SLOT
};

// The frontend while it lives: the toasts shown.
struct ToastRecorder : NeutralFrontend
{
    ToastRecorder() { vex_frontend_set_callbacks_internal(this); }
    ~ToastRecorder() override { vex_frontend_set_callbacks_internal(nullptr); }
    void vex_toast_message(vex_toast_info_type, const QString &message, int) override { toasts << message; }
    void vex_toast_message(vex_toast_info_type, const QString &message, const QString &, const QString &, int) override
    {
        toasts << message;
    }

    QStringList toasts;
};

// The host of a handler: a profile of its own and an RTMP service.
class TestHost : public IOutputHost
{
public:
    TestHost()
    {
        EXPECT_EQ(config_open(&profile, dir.filePath("basic.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_default_string(profile, "Output", "Mode", "Simple");
        config_set_default_string(profile, "SimpleOutput", "StreamEncoder", "x264");
        config_set_default_string(profile, "SimpleOutput", "RecEncoder", "x264");
        config_set_default_string(profile, "SimpleOutput", "StreamAudioEncoder", "aac");
        config_set_default_string(profile, "SimpleOutput", "RecAudioEncoder", "aac");
        config_set_default_uint(profile, "SimpleOutput", "VBitrate", 2500);
        config_set_default_uint(profile, "SimpleOutput", "ABitrate", 160);
        config_set_default_string(profile, "SimpleOutput", "Preset", "veryfast");
        config_set_default_string(profile, "SimpleOutput", "NVENCPreset2", "p5");
        config_set_default_string(profile, "SimpleOutput", "RecQuality", "Stream");
        config_set_default_string(profile, "SimpleOutput", "RecFormat2", "fragmented_mov");
        config_set_default_string(profile, "SimpleOutput", "FilePath", dir.path().toUtf8().constData());
        config_set_default_uint(profile, "SimpleOutput", "RecTracks", 1);
        config_set_default_string(profile, "SimpleOutput", "RecRBPrefix", "Replay");
        config_set_default_int(profile, "SimpleOutput", "RecRBTime", 20);
        config_set_default_int(profile, "SimpleOutput", "RecRBSize", 512);
        config_set_default_string(profile, "AdvOut", "Encoder", "rir_x264");
        config_set_default_string(profile, "AdvOut", "AudioEncoder", "ffmpeg_aac");
        config_set_default_string(profile, "AdvOut", "RecEncoder", "none");
        config_set_default_string(profile, "AdvOut", "RecAudioEncoder", "ffmpeg_aac");
        config_set_default_string(profile, "AdvOut", "RecType", "Standard");
        config_set_default_string(profile, "AdvOut", "RecFormat2", "fragmented_mov");
        config_set_default_string(profile, "AdvOut", "RecFilePath", dir.path().toUtf8().constData());
        config_set_default_uint(profile, "AdvOut", "RecTracks", 1);
        config_set_default_uint(profile, "AdvOut", "FLVTrack", 1);
        config_set_default_uint(profile, "AdvOut", "TrackIndex", 1);
        config_set_default_uint(profile, "AdvOut", "TrackIndexV", 1);
        config_set_default_uint(profile, "AdvOut", "VodTrackIndex", 2);
        config_set_default_bool(profile, "AdvOut", "ApplyServiceSettings", true);
        config_set_default_uint(profile, "AdvOut", "StreamMultiTrackAudioMixes", 1);
        config_set_default_bool(profile, "AdvOut", "FFOutputToFile", true);
        for (int i = 1; i <= 6; ++i)
            config_set_default_uint(profile, "AdvOut", ("Track" + std::to_string(i) + "Bitrate").c_str(), 160);
        config_set_default_string(profile, "Output", "FilenameFormatting", "%CCYY-%MM-%DD %hh-%mm-%ss");
        config_set_default_uint(profile, "Video", "OutputCX", 1280);
        config_set_default_uint(profile, "Video", "OutputCY", 720);
        setService("rtmp_custom", "rtmp://127.0.0.1:1935/live", "key");
    }
    ~TestHost() override
    {
        if (service)
            rir_service_release(service);
        config_close(profile);
    }

    void setService(const char *type, const char *server, const char *key, const char *name = nullptr)
    {
        if (service)
            rir_service_release(service);
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "server", server);
        rir_data_set_string(settings, "key", key);
        if (name)
            rir_data_set_string(settings, "service", name);
        service = rir_service_create(type, "test_service", settings, nullptr);
        rir_data_release(settings);
    }
    void writeProfileFile(const char *name, const QByteArray &text)
    {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QObject *OutputEventReceiver() override { return &receiver; }
    QWidget *OutputAlertParent() override { return nullptr; }
    config_t *OutputProfileConfig() override { return profile; }
    rir_service_t *GetService() override { return service; }
    const VCamConfig &VirtualCamConfig() const override { return vcam; }
    bool VirtualCamAvailable() const override { return false; }
    rir_source_t *OutputCurrentSceneSource() override { return nullptr; }
    int OutputProfilePath(char *path, size_t size, const char *file) const override
    {
        return snprintf(path, size, "%s/%s", dir.path().toUtf8().constData(), file);
    }
    void changeOutputCount(int) override {}
    void ActivateOutput(rir_output_t *) override {}
    void DeactivateOutput(rir_output_t *) override {}
    bool IsOutputActivated(rir_output_t *) override { return false; }
    void OutputStreamConfig() override { ++streamConfigs; }
    bool OutputPlatformsAllowMultitrack() override { return platformsAllowMultitrack; }
    bool OutputShoppingLiveChosen() override { return shoppingLiveChosen; }

    void StreamDelayStarting(int h, int v) override { receiver.StreamDelayStarting(h, v); }
    void StreamDelayStopping(int h, int v) override { receiver.StreamDelayStopping(h, v); }
    void StreamingStart() override { receiver.StreamingStart(); }
    void StreamStopping() override { receiver.StreamStopping(); }
    void StreamingStop(int code, QString error, int vcode, QString verror) override
    {
        receiver.StreamingStop(code, error, vcode, verror);
    }
    void RecordingStart() override {}
    void RecordStopping() override {}
    void RecordingStop(int, QString) override {}
    void RecordingFileChanged(QString) override {}
    void ReplayBufferStart() override {}
    void ReplayBufferSaved() override {}
    void ReplayBufferStopping() override {}
    void ReplayBufferStop(int) override {}
    void OnVirtualCamStart() override {}
    void OnVirtualCamStop(int) override {}

    QTemporaryDir dir;
    config_t *profile = nullptr;
    rir_service_t *service = nullptr;
    VCamConfig vcam;
    EventLog receiver;
    int streamConfigs = 0;
    bool platformsAllowMultitrack = true;
    bool shoppingLiveChosen = false;
};

class OutputModes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_video_info ovi{};
        ovi.graphics_module = "cpu";
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = 320;
        ovi.base_height = ovi.output_height = 180;
        ovi.output_format = VIDEO_FORMAT_NV12;
        ovi.colorspace = VIDEO_CS_709;
        ovi.range = VIDEO_RANGE_PARTIAL;
        ovi.scale_type = RIR_SCALE_BICUBIC;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
        rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
        ASSERT_TRUE(rir_reset_audio2(&ai));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    template <typename Handler> std::unique_ptr<Handler> make(bool vertical = false)
    {
        return std::make_unique<Handler>(&host, &owner, vertical ? 1 : 0);
    }

    TestHost host;
    VEXOutputHandler owner;
};

long long settingInt(rir_encoder_t *encoder, const char *key)
{
    RIRDataAutoRelease settings = rir_encoder_get_settings(encoder);
    return rir_data_get_int(settings, key);
}

std::string settingText(rir_encoder_t *encoder, const char *key)
{
    RIRDataAutoRelease settings = rir_encoder_get_settings(encoder);
    const char *value = rir_data_get_string(settings, key);
    return value ? value : "";
}

std::string outputText(rir_output_t *output, const char *key)
{
    RIRDataAutoRelease settings = rir_output_get_settings(output);
    const char *value = rir_data_get_string(settings, key);
    return value ? value : "";
}

TEST(OutputNames, SuffixFollowsTheCanvas)
{
    EXPECT_EQ(make_output_name(nullptr, 1), "");
    EXPECT_EQ(make_output_name("simple_stream", 0), "simple_stream");
    EXPECT_EQ(make_output_name("simple_stream", 1), "simple_stream_1");
    EXPECT_EQ(make_output_name("adv_stream", 1), "adv_stream_1");
}

TEST(StreamLog, ServerAddressWithoutSecrets)
{
    const std::pair<const char *, const char *> cases[] = {
        {"rtmp://127.0.0.1:1935/live", "rtmp://127.0.0.1:1935"},
        {"rtmp://user:secret@ingest.example:1935/app/streamkey?token=abc", "rtmp://ingest.example:1935"},
        {"rtmps://live.example/app", "rtmps://live.example"},
        {"srt://127.0.0.1:9000?passphrase=hidden&streamid=key", "srt://127.0.0.1:9000"},
        {"not a url with key", "<hidden>"},
        {"", "<hidden>"},
        {nullptr, "<hidden>"},
    };
    for (const auto &[url, shown] : cases)
        EXPECT_EQ(vex_loggable_server(url), shown) << (url ? url : "(null)");
}

TEST(StopCodes, NamesAndDecimalTexts)
{
    const std::pair<int, const char *> cases[] = {
        {-1, "Bad Path"},    {-2, "Connect Failed"}, {-3, "Invalid Stream"}, {-4, "Error"}, {-5, "Disconnected"},
        {-6, "Unsupported"}, {-7, "No Space"},       {-8, "Encoder Error"},  {-9, "-9"},    {0, "0"},
        {12, "12"}};
    for (const auto &[code, name] : cases)
        EXPECT_STREQ(StopCodeString(code), name) << code;
    EXPECT_EQ(StopCodeString(-9), StopCodeString(-9)); // one text per code, kept
}

TEST(CodecRecord, HardwareFlag)
{
    struct Case
    {
        const char *codec;
        const char *id;
        bool hw;
    } cases[] = {{"aac", "ffmpeg_aac", false}, {"AAC", "CoreAudio_AAC", false}, {"h264", "rir_x264", false},
                 {"H264", "RIR_X264", false},  {"h264", "ffmpeg_nvenc", true},  {"hevc", "rir_x264", true}};
    for (const Case &c : cases)
        EXPECT_EQ(CodecAnalogRecord(c.codec, c.id).value(QStringLiteral("hw")).toBool(), c.hw) << c.codec << c.id;
}

TEST_F(OutputModes, SimpleStreamEncoderSettings)
{
    struct Case
    {
        const char *name;
        std::function<void(config_t *)> profile;
        long long bitrate;
        const char *preset;
        const char *x264opts;
    } cases[] = {
        {"defaults", [](config_t *) {}, 2500, "veryfast", ""},
        {"bitrate and preset",
         [](config_t *c) {
             config_set_uint(c, "SimpleOutput", "VBitrate", 6000);
             config_set_string(c, "SimpleOutput", "Preset", "faster");
         },
         6000, "faster", ""},
        {"advanced x264 options",
         [](config_t *c) {
             config_set_bool(c, "SimpleOutput", "UseAdvanced", true);
             config_set_string(c, "SimpleOutput", "x264Settings", "keyint=60");
         },
         2500, "veryfast", "keyint=60"},
        {"x264 options without UseAdvanced",
         [](config_t *c) { config_set_string(c, "SimpleOutput", "x264Settings", "keyint=60"); }, 2500, "veryfast", ""},
    };
    for (const Case &c : cases) {
        TestHost local;
        c.profile(local.profile);
        SimpleOutput handler(&local, &owner, 0);
        handler.SetupOutputs();
        EXPECT_STREQ(rir_encoder_get_id(handler.videoStreaming), "rir_x264") << c.name;
        EXPECT_EQ(settingInt(handler.videoStreaming, "bitrate"), c.bitrate) << c.name;
        EXPECT_EQ(settingText(handler.videoStreaming, "rate_control"), "CBR") << c.name;
        EXPECT_EQ(settingText(handler.videoStreaming, "preset"), c.preset) << c.name;
        EXPECT_EQ(settingText(handler.videoStreaming, "x264opts"), c.x264opts) << c.name;
        EXPECT_EQ(settingInt(handler.audioStreaming, "bitrate"), FindClosestAvailableSimpleAACBitrate(160)) << c.name;
        EXPECT_STREQ(rir_encoder_get_name(handler.audioStreaming), "simple_aac") << c.name;
        EXPECT_STREQ(rir_encoder_get_name(handler.audioArchive), "simple_archive_audio") << c.name;
        // "Stream" quality shares the stream's encoders.
        EXPECT_EQ(handler.videoRecording.Get(), handler.videoStreaming.Get()) << c.name;
    }
}

TEST_F(OutputModes, SimpleRecordingQualityTable)
{
    struct Case
    {
        const char *quality;
        const char *encoder;
        unsigned cx, cy;
        long long crf;
        const char *preset;
    } cases[] = {
        {"HQ", "x264_lowcpu", 1920, 1080, 14, "ultrafast"}, {"HQ", "x264_lowcpu", 1280, 720, 12, "ultrafast"},
        {"HQ", "x264", 1920, 1080, 16, "veryfast"},         {"Small", "x264", 1280, 720, 21, "veryfast"},
        {"Small", "x264", 1920, 1080, 23, "veryfast"},
    };
    for (const Case &c : cases) {
        TestHost local;
        config_set_string(local.profile, "SimpleOutput", "RecQuality", c.quality);
        config_set_string(local.profile, "SimpleOutput", "RecEncoder", c.encoder);
        config_set_uint(local.profile, "Video", "OutputCX", c.cx);
        config_set_uint(local.profile, "Video", "OutputCY", c.cy);
        SimpleOutput handler(&local, &owner, 0);
        ASSERT_TRUE(handler.usingRecordingPreset);
        ASSERT_NE(handler.videoRecording.Get(), handler.videoStreaming.Get());
        handler.UpdateRecording();
        const std::string label = std::string(c.quality) + "/" + c.encoder + "/" + std::to_string(c.cx);
        EXPECT_EQ(settingInt(handler.videoRecording, "crf"), c.crf) << label;
        EXPECT_EQ(settingText(handler.videoRecording, "rate_control"), "CRF") << label;
        EXPECT_EQ(settingText(handler.videoRecording, "preset"), c.preset) << label;
        EXPECT_EQ(settingText(handler.videoRecording, "profile"), "high") << label;
        EXPECT_EQ(rir_output_get_video_encoder(handler.fileOutput), handler.videoRecording.Get()) << label;
    }
}

TEST_F(OutputModes, SimpleRecordingTracks)
{
    struct Case
    {
        const char *format;
        int tracks;
        std::vector<int> expected; // track encoder per audio index; -1 the single recording encoder
    } cases[] = {
        {"flv", 6, {-1}},
        {"mp4", 5, {0, 2}},
        {"mkv", 1, {0}},
        {"mov", 63, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        TestHost local;
        config_set_string(local.profile, "SimpleOutput", "RecQuality", "Small");
        config_set_string(local.profile, "SimpleOutput", "RecFormat2", c.format);
        config_set_int(local.profile, "SimpleOutput", "RecTracks", c.tracks);
        SimpleOutput handler(&local, &owner, 0);
        handler.UpdateRecording();
        for (size_t idx = 0; idx < MAX_AUDIO_MIXES; ++idx) {
            rir_encoder_t *got = rir_output_get_audio_encoder(handler.fileOutput, idx);
            rir_encoder_t *want = nullptr;
            if (idx < c.expected.size())
                want = c.expected[idx] < 0 ? handler.audioRecording.Get() : handler.audioTrack[c.expected[idx]].Get();
            EXPECT_EQ(got, want) << c.format << " tracks " << c.tracks << " index " << idx;
        }
    }
}

TEST_F(OutputModes, SimpleLosslessAndMuxerSettings)
{
    {
        TestHost local;
        config_set_string(local.profile, "SimpleOutput", "RecQuality", "Lossless");
        SimpleOutput handler(&local, &owner, 0);
        EXPECT_TRUE(handler.ffmpegOutput);
        EXPECT_STREQ(rir_output_get_id(handler.fileOutput), "ffmpeg_output");
        EXPECT_EQ(outputText(handler.fileOutput, "format_name"), "avi");
        EXPECT_EQ(outputText(handler.fileOutput, "video_encoder"), "utvideo");
        EXPECT_EQ(outputText(handler.fileOutput, "audio_encoder"), "pcm_s16le");
        EXPECT_EQ(handler.replayBuffer.Get(), nullptr);
    }
    struct Case
    {
        const char *format;
        const char *custom; // null: no value at all
        const char *expected;
    } cases[] = {
        {"fragmented_mov", "movflags=faststart", "movflags=faststart"},
        {"fragmented_mp4", "", "movflags=frag_keyframe+empty_moov+delay_moov "},
        {"fragmented_mp4", nullptr, "movflags=frag_keyframe+empty_moov+delay_moov"},
        {"fragmented_mov", "brand=qt", "movflags=frag_keyframe+empty_moov+delay_moov brand=qt"},
        {"mkv", "cluster_size_limit=1", "cluster_size_limit=1"},
    };
    for (const Case &c : cases) {
        TestHost local;
        config_set_string(local.profile, "SimpleOutput", "RecFormat2", c.format);
        if (c.custom)
            config_set_string(local.profile, "SimpleOutput", "MuxerCustom", c.custom);
        SimpleOutput handler(&local, &owner, 0);
        handler.ConfigureRecording(false);
        EXPECT_EQ(outputText(handler.fileOutput, "muxer_settings"), c.expected)
            << c.format << " " << (c.custom ? c.custom : "(none)");
        EXPECT_TRUE(QString::fromStdString(outputText(handler.fileOutput, "path")).startsWith(local.dir.path()));
    }
}

TEST_F(OutputModes, SimpleReplayBufferAndVerticalHandler)
{
    config_set_bool(host.profile, "SimpleOutput", "RecRB", true);
    config_set_int(host.profile, "SimpleOutput", "RecRBTime", 7);
    config_set_string(host.profile, "SimpleOutput", "RecQuality", "Small");
    {
        auto handler = make<SimpleOutput>();
        ASSERT_NE(handler->replayBuffer.Get(), nullptr);
        EXPECT_EQ(rirOutputSet.Output(RIROutputSet::ReplayBuffer), handler->replayBuffer.Get());
        handler->ConfigureRecording(true);
        RIRDataAutoRelease settings = rir_output_get_settings(handler->replayBuffer);
        EXPECT_EQ(rir_data_get_int(settings, "max_time_sec"), 7);
        EXPECT_EQ(rir_data_get_int(settings, "max_size_mb"), 512);
        EXPECT_STREQ(rir_data_get_string(settings, "directory"), host.dir.path().toUtf8().constData());
    }
    EXPECT_EQ(rirOutputSet.Output(RIROutputSet::ReplayBuffer), nullptr);

    auto vertical = make<SimpleOutput>(true);
    EXPECT_EQ(vertical->replayBuffer.Get(), nullptr);
    EXPECT_EQ(rirOutputSet_v.Output(RIROutputSet::Recording), vertical->fileOutput.Get());
    EXPECT_FALSE(vertical->StartRecording());
    EXPECT_FALSE(vertical->StartReplayBuffer());
    EXPECT_FALSE(vertical->RecordingActive());
}

TEST_F(OutputModes, StreamSetUpKeepsItsOutputAndTheVodTrack)
{
    auto handler = make<SimpleOutput>();
    bool ready = false;
    auto future = handler->SetupStreaming(host.service, [&](bool ok) { ready = ok; });
    ASSERT_TRUE(ready);
    EXPECT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    rir_output_t *first = handler->streamOutput;
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(rir_output_get_id(first), "rtmp_output");
    EXPECT_STREQ(rir_output_get_name(first), "simple_stream");
    EXPECT_EQ(rir_output_get_video_encoder(first), handler->videoStreaming.Get());
    EXPECT_EQ(rir_output_get_audio_encoder(first, 0), handler->audioStreaming.Get());
    handler->SetupStreaming(host.service, [&](bool ok) { ready = ok; });
    EXPECT_EQ(handler->streamOutput.Get(), first);
    EXPECT_EQ(rirOutputSet.Output(RIROutputSet::Streaming), first);

    // The VOD track: a custom server needs the global switch, Twitch needs UseAdvanced.
    config_t *global = nullptr;
    ASSERT_EQ(config_open(&global, host.dir.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
              CONFIG_SUCCESS);
    SetGlobalConfig(global);
    config_set_bool(host.profile, "SimpleOutput", "VodTrackEnabled", true);
    EXPECT_FALSE(handler->IsVodTrackEnabled(host.service));
    config_set_bool(global, "General", "EnableCustomServerVodTrack", true);
    EXPECT_TRUE(handler->IsVodTrackEnabled(host.service));
    handler->SetupVodTrack(host.service);
    // The second audio track needs an output type that carries several tracks.
    if (rir_output_get_flags(first) & RIR_OUTPUT_MULTI_TRACK) {
        EXPECT_EQ(rir_output_get_audio_encoder(first, 1), handler->audioArchive.Get());
    }
    config_set_bool(host.profile, "SimpleOutput", "VodTrackEnabled", false);
    handler->SetupVodTrack(host.service);
    EXPECT_EQ(rir_output_get_audio_encoder(first, 1), nullptr);

    host.setService("rtmp_common", "auto", "key", "Twitch");
    config_set_bool(host.profile, "SimpleOutput", "VodTrackEnabled", true);
    EXPECT_FALSE(handler->IsVodTrackEnabled(host.service));
    config_set_bool(host.profile, "SimpleOutput", "UseAdvanced", true);
    EXPECT_TRUE(handler->IsVodTrackEnabled(host.service));
    SetGlobalConfig(nullptr);
    config_close(global);
}

TEST_F(OutputModes, EachStreamSetUpLetsTheAccountConfigureTheServiceFirst)
{
    auto simple = make<SimpleOutput>();
    auto advanced = make<AdvancedOutput>();
    for (BasicOutputHandler *handler :
         {static_cast<BasicOutputHandler *>(simple.get()), static_cast<BasicOutputHandler *>(advanced.get())}) {
        const int before = host.streamConfigs;
        bool ready = false;
        handler->SetupStreaming(host.service, [&](bool ok) { ready = ok; });
        EXPECT_TRUE(ready);
        EXPECT_EQ(host.streamConfigs, before + 1);
    }
}

TEST_F(OutputModes, AStreamToTwitchOverWhipGetsNoBFrames)
{
    const struct
    {
        const char *service;
        bool dual;
        bool zeroed;
        // With a platform manager, its answer decides, whatever the service is called.
        std::optional<bool> managerWhip;
    } cases[] = {
        {"WHIP", false, true, {}},     {"WHIP", true, false, {}},     {"Twitch", false, false, {}},
        {"Twitch", false, true, true}, {"WHIP", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.service) + (c.dual ? " dual" : "") +
                     (c.managerWhip ? (*c.managerWhip ? " manager whip" : " manager rtmp") : ""));
        TestHost local;
        local.setService("rtmp_custom", "rtmp://127.0.0.1:1935/live", "key", c.service);
        vex_set_dual_output_on(c.dual);
        std::optional<TestStreamServiceHost> manager;
        if (c.managerWhip) {
            manager.emplace();
            manager->whip = *c.managerWhip;
        }
        for (bool advanced : {false, true}) {
            SimpleOutput simple(&local, &owner, 0);
            AdvancedOutput advancedOutput(&local, &owner, 0);
            BasicOutputHandler *handler = advanced ? static_cast<BasicOutputHandler *>(&advancedOutput) : &simple;
            if (!c.managerWhip) {
                EXPECT_EQ(handler->IsTwitchWHIP(), c.zeroed);
            }
            handler->SetupStreaming(local.service, [](bool) {});
            rir_encoder_t *encoder = advanced ? advancedOutput.videoStreaming.Get() : simple.videoStreaming.Get();
            RIRDataAutoRelease settings = rir_encoder_get_settings(encoder);
            EXPECT_EQ(rir_data_has_user_value(settings, "bf") && rir_data_get_int(settings, "bf") == 0, c.zeroed)
                << (advanced ? "advanced" : "simple");
        }
        vex_set_dual_output_on(false);
    }
}

TEST_F(OutputModes, AdvancedStreamAndTrackSettings)
{
    host.writeProfileFile("streamEncoder.json", R"({"bitrate": 4200, "rate_control": "CBR", "keyint_sec": 2})");
    config_set_string(host.profile, "AdvOut", "Track1Name", "Voice");
    config_set_uint(host.profile, "AdvOut", "Track1Bitrate", 100);
    config_set_uint(host.profile, "AdvOut", "Track3Bitrate", 20000);
    auto handler = make<AdvancedOutput>();
    EXPECT_TRUE(handler->useStreamEncoder);
    EXPECT_TRUE(handler->usesBitrate);
    EXPECT_EQ(handler->videoRecording.Get(), nullptr);
    handler->Update();
    handler->SetupOutputs();
    EXPECT_EQ(settingInt(handler->videoStreaming, "bitrate"), 4200);
    EXPECT_EQ(settingInt(handler->videoStreaming, "keyint_sec"), 2);
    EXPECT_STREQ(rir_encoder_get_name(handler->recordTrack[0]), "Voice");
    EXPECT_STREQ(rir_encoder_get_name(handler->streamTrack[0]), "Voice");
    EXPECT_STREQ(rir_encoder_get_name(handler->recordTrack[1]), "Track2");
    EXPECT_EQ(settingInt(handler->recordTrack[0], "bitrate"), FindClosestAvailableAudioBitrate("ffmpeg_aac", 100));
    EXPECT_EQ(settingInt(handler->recordTrack[2], "bitrate"), FindClosestAvailableAudioBitrate("ffmpeg_aac", 20000));
    EXPECT_EQ(settingInt(handler->streamAudioEnc, "bitrate"), FindClosestAvailableAudioBitrate("ffmpeg_aac", 100));
    // The stream-encoder recording takes the stream's video encoder and track 1.
    EXPECT_EQ(rir_output_get_video_encoder(handler->fileOutput), handler->videoStreaming.Get());
    EXPECT_EQ(rir_output_get_audio_encoder(handler->fileOutput, 0), handler->recordTrack[0].Get());
}

// The profile's rescale filter is a number from a file: only the scale types' own numbers rescale.
TEST_F(OutputModes, AdvancedRescaleFiltersOutsideTheScaleTypesLeaveTheOutputUnscaled)
{
    struct Case
    {
        long long filter;
        uint32_t width;
    } cases[] = {
        {0, 320}, {1, 160}, {3, 160}, {5, 160}, {6, 320}, {99, 320}, {-1, 320}, {(1LL << 32) + 3, 320},
    };
    for (const Case &c : cases) {
        TestHost local;
        config_set_string(local.profile, "AdvOut", "RecEncoder", "rir_x264");
        config_set_int(local.profile, "AdvOut", "RescaleFilter", c.filter);
        config_set_string(local.profile, "AdvOut", "RescaleRes", "160x90");
        config_set_int(local.profile, "AdvOut", "RecRescaleFilter", c.filter);
        config_set_string(local.profile, "AdvOut", "RecRescaleRes", "160x90");
        AdvancedOutput handler(&local, &owner, 0);
        ASSERT_NE(handler.videoRecording.Get(), nullptr);
        handler.SetupOutputs();
        EXPECT_EQ(rir_encoder_get_width(handler.videoStreaming), c.width) << "filter " << c.filter;
        EXPECT_EQ(rir_encoder_get_width(handler.videoRecording), c.width) << "filter " << c.filter;
    }
}

TEST_F(OutputModes, AdvancedRecordingTracksTable)
{
    struct Case
    {
        const char *format;
        int recTracks;
        int flvTrack;
        int trackIndex;
        std::vector<int> expected;
    } cases[] = {
        {"flv", 1, 0, 3, {2}}, // FLVTrack 0 falls back to TrackIndex
        {"flv", 1, 2, 1, {1}},
        {"mp4", 0, 1, 3, {0, 1}}, // RecTracks 0: TrackIndex read as a mask
        {"mkv", 5, 1, 1, {0, 2}},
    };
    for (const Case &c : cases) {
        TestHost local;
        config_set_string(local.profile, "AdvOut", "RecFormat2", c.format);
        config_set_int(local.profile, "AdvOut", "RecTracks", c.recTracks);
        config_set_int(local.profile, "AdvOut", "FLVTrack", c.flvTrack);
        config_set_int(local.profile, "AdvOut", "TrackIndex", c.trackIndex);
        AdvancedOutput handler(&local, &owner, 0);
        handler.SetupOutputs();
        for (size_t idx = 0; idx < MAX_AUDIO_MIXES; ++idx) {
            rir_encoder_t *want = idx < c.expected.size() ? handler.recordTrack[c.expected[idx]].Get() : nullptr;
            EXPECT_EQ(rir_output_get_audio_encoder(handler.fileOutput, idx), want)
                << c.format << " RecTracks " << c.recTracks << " FLVTrack " << c.flvTrack << " index " << idx;
        }
    }
}

// The simple mode cleans the file-name format first; the advanced mode hands it over as written.
TEST_F(OutputModes, RecordingFileNameFollowsTheFormatOfEachMode)
{
    struct Case
    {
        bool advanced;
        const char *name;
    } cases[] = {
        {false, "take_one"},
        {true, "take:one"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.advanced ? "advanced" : "simple");
        TestHost local;
        config_set_string(local.profile, "Output", "FilenameFormatting", "take:one");
        std::unique_ptr<BasicOutputHandler> handler;
        if (c.advanced)
            handler = std::make_unique<AdvancedOutput>(&local, &owner, 0);
        else
            handler = std::make_unique<SimpleOutput>(&local, &owner, 0);
        ASSERT_TRUE(handler->StartRecording());
        EXPECT_EQ(QFileInfo(QString::fromStdString(handler->lastRecordingPath)).fileName(),
                  QString::fromUtf8(c.name) + QStringLiteral(".mov"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return handler->RecordingActive(); }, 20000));
        handler->StopRecording(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->RecordingActive(); }, 20000));
    }
}

TEST_F(OutputModes, AdvancedFFmpegOutputAndVodTrack)
{
    {
        TestHost local;
        config_set_string(local.profile, "AdvOut", "RecType", "FFmpeg");
        config_set_bool(local.profile, "AdvOut", "FFOutputToFile", false);
        config_set_string(local.profile, "AdvOut", "FFURL", "udp://127.0.0.1:9/x");
        config_set_string(local.profile, "AdvOut", "FFFormat", "mpegts");
        config_set_bool(local.profile, "AdvOut", "FFRescale", true);
        config_set_string(local.profile, "AdvOut", "FFRescaleRes", "640x360");
        AdvancedOutput handler(&local, &owner, 0);
        EXPECT_TRUE(handler.ffmpegOutput);
        EXPECT_FALSE(handler.ffmpegRecording);
        EXPECT_STREQ(rir_output_get_id(handler.fileOutput), "ffmpeg_output");
        handler.SetupOutputs();
        RIRDataAutoRelease settings = rir_output_get_settings(handler.fileOutput);
        EXPECT_STREQ(rir_data_get_string(settings, "url"), "udp://127.0.0.1:9/x");
        EXPECT_STREQ(rir_data_get_string(settings, "format_name"), "mpegts");
        EXPECT_EQ(rir_data_get_int(settings, "scale_width"), 640);
        EXPECT_EQ(rir_data_get_int(settings, "scale_height"), 360);
    }
    struct Case
    {
        int vodIndex;
        int trackIndex;
        bool expected;
    } cases[] = {{2, 1, true}, {1, 1, false}, {3, 2, true}};
    host.setService("rtmp_common", "auto", "key", "Twitch");
    config_set_bool(host.profile, "AdvOut", "VodTrackEnabled", true);
    auto handler = make<AdvancedOutput>();
    for (const Case &c : cases) {
        config_set_int(host.profile, "AdvOut", "VodTrackIndex", c.vodIndex);
        config_set_int(host.profile, "AdvOut", "TrackIndex", c.trackIndex);
        const auto mixer = handler->VodTrackMixerIdx(host.service);
        EXPECT_EQ(mixer.has_value(), c.expected) << c.vodIndex << "/" << c.trackIndex;
        if (mixer) {
            EXPECT_EQ(*mixer, size_t(c.vodIndex - 1));
        }
    }
}

TEST_F(OutputModes, HandlersNeverRewriteTheProfile)
{
    config_set_bool(host.profile, "Stream1", "EnableMultitrackVideo", true);
    config_set_string(host.profile, "Output", "Mode", "Advanced");
    ASSERT_EQ(config_save(host.profile), CONFIG_SUCCESS);
    QFile file(host.dir.filePath("basic.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        auto simple = make<SimpleOutput>();
        auto advanced = make<AdvancedOutput>();
        auto vertical = make<SimpleOutput>(true);
        simple->SetupOutputs();
        advanced->SetupOutputs();
        simple->UpdateRecording();
    }
    EXPECT_TRUE(config_get_bool(host.profile, "Stream1", "EnableMultitrackVideo"));
    ASSERT_EQ(config_save(host.profile), CONFIG_SUCCESS);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

RIRServiceAutoRelease multitrackService(const QString &configUrl, const QString &server);

TEST_F(OutputModes, ChosenPlatformsOtherThanTwitchAloneSwitchMultitrackVideoOff)
{
    struct Case
    {
        bool platformsAllow;
        bool vertical;
        bool dual;
        bool multitrackOutput;
        bool keyAfter;
    } cases[] = {
        {true, false, false, true, true},
        {false, false, false, false, false},
        {true, true, false, false, true},
        // The vertical handler's construction switches the key off too.
        {false, true, false, false, false},
        // With dual output on the horizontal handler still makes it.
        {true, false, true, true, true},
        {true, true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.platformsAllow) + " vertical " + std::to_string(c.vertical) + " dual " +
                     std::to_string(c.dual));
        config_set_bool(host.profile, "Stream1", "EnableMultitrackVideo", true);
        host.platformsAllowMultitrack = c.platformsAllow;
        vex_set_dual_output_on(c.dual);
        {
            auto handler = make<SimpleOutput>(c.vertical);
            EXPECT_EQ(bool(handler->multitrackVideo), c.multitrackOutput);
        }
        vex_set_dual_output_on(false);
        EXPECT_EQ(config_get_bool(host.profile, "Stream1", "EnableMultitrackVideo"), c.keyAfter);
    }
    // Without a choice in the profile the service's configuration address decides at construction:
    // offered and allowed, the horizontal handler makes the multitrack output there; offered and ruled
    // out by the platforms, the profile switches it off.
    struct ServiceCase
    {
        bool configUrl;
        bool platformsAllow;
        bool written;
        bool multitrackOutput;
    } serviceCases[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, true, false, true},
        {true, false, true, false},
    };
    for (const ServiceCase &c : serviceCases) {
        SCOPED_TRACE("config url " + std::to_string(c.configUrl) + " allowed " + std::to_string(c.platformsAllow));
        config_remove_value(host.profile, "Stream1", "EnableMultitrackVideo");
        RIRServiceAutoRelease service =
            multitrackService(QStringLiteral("http://127.0.0.1:9/config"), QStringLiteral("auto"));
        rir_service_t *plain = host.service;
        if (c.configUrl)
            host.service = service.Get();
        host.platformsAllowMultitrack = c.platformsAllow;
        {
            auto handler = make<AdvancedOutput>();
            EXPECT_EQ(bool(handler->multitrackVideo), c.multitrackOutput);
            EXPECT_FALSE(make<AdvancedOutput>(true)->multitrackVideo) << "never on the vertical handler";
        }
        EXPECT_EQ(config_has_user_value(host.profile, "Stream1", "EnableMultitrackVideo"), c.written);
        EXPECT_FALSE(config_get_bool(host.profile, "Stream1", "EnableMultitrackVideo"));
        host.service = plain;
    }
    config_remove_value(host.profile, "Stream1", "EnableMultitrackVideo");
    host.platformsAllowMultitrack = true;
}

TEST_F(OutputModes, TheStreamOutputIsToldWhetherTheShoppingLivePlatformIsChosen)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    host.setService("rtmp_custom", ingest.server_url().toUtf8().constData(), "shopping");
    for (const bool advanced : {false, true}) {
        for (const bool shopping : {true, false}) {
            SCOPED_TRACE(std::string(advanced ? "advanced" : "simple") + (shopping ? " shopping" : ""));
            host.shoppingLiveChosen = shopping;
            std::unique_ptr<BasicOutputHandler> handler;
            if (advanced)
                handler = make<AdvancedOutput>();
            else
                handler = make<SimpleOutput>();
            std::optional<bool> ready;
            handler->SetupStreaming(host.service, [&](bool ok) { ready = ok; });
            ASSERT_TRUE(ready.value_or(false));
            ASSERT_TRUE(handler->StartStreaming(host.service));
            EXPECT_EQ(rir_output_get_orbin_vudizara(handler->streamOutput), shopping);
            handler->StopStreaming(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->StreamingActive(); }, 20000));
        }
    }
    host.shoppingLiveChosen = false;
}

TEST_F(OutputModes, WrapperMergesTheStreamEventsOfBothCanvases)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    host.setService("rtmp_custom", ingest.server_url().toUtf8().constData(), "merged");
    struct Case
    {
        bool dual;
        QStringList expected;
    } cases[] = {
        {false, {QStringLiteral("start"), QStringLiteral("stopping"), QStringLiteral("stop 0 '' 0 ''")}},
        // The vertical side cannot start (it has no stream output): the broadcast
        // goes on with the horizontal one and ends with its outcome only.
        {true, {QStringLiteral("start"), QStringLiteral("stopping"), QStringLiteral("stop 0 '' 0 ''")}},
    };
    for (const Case &c : cases) {
        vex_set_dual_output_on(c.dual);
        owner.reset(false, &host);
        ASSERT_TRUE(bool(owner));
        host.receiver.events.clear();
        std::optional<bool> ready;
        owner.SetupStreaming(host.service, [&](bool ok) { ready = ok; }, nullptr, {});
        ASSERT_TRUE(ready.value_or(false));
        EXPECT_TRUE(owner.StartStreaming(host.service, c.dual ? host.service : nullptr));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.receiver.events.contains(QStringLiteral("start")); }, 20000))
            << host.receiver.events.join('|').toStdString();
        EXPECT_TRUE(owner.streamingActive(VEXOutputHandler::Horizontal));
        EXPECT_FALSE(owner.streamingActive(VEXOutputHandler::Vertical));
        EXPECT_TRUE(streaming_active);
        owner.StopStreaming(false, VEXOutputHandler::Both);
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.receiver.events.size() >= 3; }, 20000))
            << host.receiver.events.join('|').toStdString();
        QTest::qWait(0);
        EXPECT_EQ(host.receiver.events, c.expected) << "dual " << c.dual;
        EXPECT_FALSE(streaming_active);
        EXPECT_FALSE(owner.Active());
    }
    vex_set_dual_output_on(false);
    owner.reset(&host);
}

// A canvas that cannot start while the other goes live: the toast names the canvas's channels and
// says why; without channels to name the text starts with the separator alone.
TEST_F(OutputModes, ACanvasThatFailsToStartIsToastedWithItsChannels)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    host.setService("rtmp_custom", ingest.server_url().toUtf8().constData(), "failed-side");
    const QString reason = OutputStr("Output.StartFailedGeneric.Mac");
    for (const QString &names : {QStringLiteral("Tall"), QString()}) {
        SCOPED_TRACE(names.toStdString());
        TestStreamServiceHost manager;
        manager.verticalNames = names;
        ToastRecorder frontend;
        vex_set_dual_output_on(true);
        owner.reset(false, &host);
        host.receiver.events.clear();
        std::optional<bool> ready;
        owner.SetupStreaming(host.service, [&](bool ok) { ready = ok; }, nullptr, {});
        ASSERT_TRUE(ready.value_or(false));
        EXPECT_TRUE(owner.StartStreaming(host.service, host.service));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.receiver.events.contains(QStringLiteral("start")); }, 20000));
        EXPECT_EQ(frontend.toasts, QStringList{names + QStringLiteral(": ") + reason});
        owner.StopStreaming(false, VEXOutputHandler::Both);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.Active(); }, 20000));
        vex_set_dual_output_on(false);
        owner.reset(&host);
    }
}

TEST_F(OutputModes, DualWrapperWithoutVerticalHandlerReportsIt)
{
    vex_set_dual_output_on(false);
    owner.reset(false, &host);
    EXPECT_TRUE(bool(owner));
    EXPECT_EQ(owner.verticalHandler(), nullptr);
    // Dual output switched on after the last reset: the wrapper is not valid,
    // and a vertical set-up reports failure instead of touching a missing handler.
    vex_set_dual_output_on(true);
    EXPECT_FALSE(bool(owner));
    EXPECT_TRUE(owner == nullptr);
    std::optional<bool> vertical;
    owner.SetupStreaming(nullptr, {}, host.service, [&](bool ok) { vertical = ok; });
    ASSERT_TRUE(vertical.has_value());
    EXPECT_FALSE(*vertical);
    EXPECT_FALSE(owner.streamingActive(VEXOutputHandler::Vertical));
    EXPECT_FALSE(owner.StartStreaming(nullptr, host.service));
    vex_set_dual_output_on(false);
    owner.reset(&host);
}

// Starts the go-live configuration stand-in and the RTMP ingest the multitrack streams go to.
void startMultitrackServers(vex::test::GoLiveStandIn &configService, vex::test::RtmpReceiver &receiver)
{
    QString error;
    ASSERT_TRUE(configService.start(&error)) << error.toStdString();
    ASSERT_TRUE(receiver.start(&error)) << error.toStdString();
}

// A Twitch service whose go-live configuration comes from the stand-in service.
RIRServiceAutoRelease multitrackService(const QString &configUrl, const QString &server)
{
    RIRDataAutoRelease settings = rir_data_create();
    rir_data_set_string(settings, "service", "Twitch");
    rir_data_set_string(settings, "server", server.toUtf8().constData());
    rir_data_set_string(settings, "key", "live_handler_key");
    rir_data_set_string(settings, "multitrack_video_configuration_url", configUrl.toUtf8().constData());
    return RIRServiceAutoRelease(rir_service_create("rtmp_custom", "multitrack handler service", settings, nullptr));
}

TEST_F(OutputModes, MultitrackStreamGoesThroughTheHandler)
{
    vex::test::GoLiveStandIn configService;
    vex::test::RtmpReceiver receiver;
    ASSERT_NO_FATAL_FAILURE(startMultitrackServers(configService, receiver));
    configService.answer_tracks({{320, 180, 600}, {160, 90, 200}}, receiver.url() + QStringLiteral("/{stream_key}"));
    config_set_bool(host.profile, "Stream1", "EnableMultitrackVideo", true);
    RIRServiceAutoRelease service = multitrackService(configService.url(), QStringLiteral("auto"));

    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "simple");
        std::unique_ptr<BasicOutputHandler> handler;
        if (advanced)
            handler = make<AdvancedOutput>();
        else
            handler = make<SimpleOutput>();
        ASSERT_TRUE(handler->multitrackVideo);
        std::optional<bool> ready;
        auto future = handler->SetupStreaming(service, [&](bool ok) { ready = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.has_value(); }, 20000));
        ASSERT_TRUE(*ready);
        EXPECT_TRUE(handler->multitrackVideoActive);
        EXPECT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        rir_output_t *output = handler->CurrentStreamOutput();
        ASSERT_NE(output, nullptr);
        EXPECT_NE(output, handler->streamOutput.Get());
        EXPECT_STREQ(rir_output_get_name(output), "rtmp multitrack video");

        ASSERT_TRUE(handler->StartStreaming(service));
        // The receiver forgets the previous stream's tracks when this one publishes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.publishing(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto tracks = receiver.video_tracks();
                return tracks.size() == 2 && tracks.at(1).keyframe_times().size() >= 2;
            },
            30000));
        EXPECT_TRUE(handler->StreamingActive());
        EXPECT_TRUE(receiver.stream_name().startsWith(QStringLiteral("live_handler_key")));
        handler->StopStreaming();
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.finished() && !handler->StreamingActive(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->multitrackVideoActive; }, 10000));
    }
}

// What a multitrack start does, in order: its stream copy's start (a core log line) and the codec records.
std::mutex startOrderLock;
QStringList startOrder;

void recordCopyStart(int, const char *format, va_list args, void *)
{
    char line[4096];
    vsnprintf(line, sizeof(line), format, args);
    if (QString::fromUtf8(line).startsWith(QStringLiteral("MultitrackVideoOutput: starting recording"))) {
        std::lock_guard lock(startOrderLock);
        startOrder << QStringLiteral("copy");
    }
}

TEST_F(OutputModes, EachModeStartsTheMultitrackStreamCopyInItsOrderWithTheCodecRecords)
{
    vex::test::GoLiveStandIn configService;
    vex::test::RtmpReceiver receiver;
    ASSERT_NO_FATAL_FAILURE(startMultitrackServers(configService, receiver));
    configService.answer_tracks({{320, 180, 600}}, receiver.url() + QStringLiteral("/{stream_key}"));
    config_set_bool(host.profile, "Stream1", "EnableMultitrackVideo", true);
    config_set_bool(host.profile, "Stream1", "MultitrackVideoStreamDumpEnabled", true);
    RIRServiceAutoRelease service = multitrackService(configService.url(), QStringLiteral("auto"));

    log_handler_t previousHandler = nullptr;
    void *previousParam = nullptr;
    base_get_log_handler(&previousHandler, &previousParam);
    base_set_log_handler(recordCopyStart, nullptr);
    vex_set_codec_analog_sender([](const QVariantMap &) {
        std::lock_guard lock(startOrderLock);
        startOrder << QStringLiteral("codec");
    });

    const struct
    {
        const char *name;
        bool advanced;
        const char *order;
    } cases[] = {
        // The simple mode sends the records first, the advanced one starts the copy first.
        {"simple", false, "codec codec copy"},
        {"advanced", true, "copy codec codec"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BasicOutputHandler> handler;
        if (c.advanced)
            handler = make<AdvancedOutput>();
        else
            handler = make<SimpleOutput>();
        std::optional<bool> ready;
        handler->SetupStreaming(service, [&](bool ok) { ready = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.has_value(); }, 20000));
        ASSERT_TRUE(*ready);
        ASSERT_TRUE(handler->multitrackVideoActive);
        {
            std::lock_guard lock(startOrderLock);
            startOrder.clear();
        }
        ASSERT_TRUE(handler->StartStreaming(service));
        {
            std::lock_guard lock(startOrderLock);
            EXPECT_EQ(startOrder.join(QLatin1Char(' ')).toStdString(), c.order);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.publishing(); }, 20000));
        handler->StopStreaming();
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.finished() && !handler->StreamingActive(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->multitrackVideoActive; }, 10000));
        // The copy's outputs are let go on this thread once they ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->multitrackVideo->CurrentStreamOutput(); }, 10000));
    }

    vex_set_codec_analog_sender({});
    base_set_log_handler(previousHandler, previousParam);
}

TEST_F(OutputModes, TheStoredMultitrackOverrideIsReadAsTheSettingsWroteIt)
{
    vex::test::GoLiveStandIn configService;
    vex::test::RtmpReceiver receiver;
    ASSERT_NO_FATAL_FAILURE(startMultitrackServers(configService, receiver));
    // The override asks for one video track, the service's own answer for two.
    configService.answer_tracks({{320, 180, 600}}, receiver.url() + QStringLiteral("/{stream_key}"));
    const QByteArray overrideText = configService.configuration();
    configService.answer_tracks({{320, 180, 600}, {160, 90, 200}}, receiver.url() + QStringLiteral("/{stream_key}"));
    // The settings store a multi-line text as {"text": ...}.
    RIRDataAutoRelease wrapper = rir_data_create();
    rir_data_set_string(wrapper, "text", overrideText.constData());
    config_set_bool(host.profile, "Stream1", "EnableMultitrackVideo", true);
    config_set_bool(host.profile, "Stream1", "MultitrackVideoConfigOverrideEnabled", true);
    config_set_string(host.profile, "Stream1", "MultitrackVideoConfigOverride", rir_data_get_json(wrapper));
    RIRServiceAutoRelease service = multitrackService(configService.url(), QStringLiteral("auto"));

    auto handler = make<SimpleOutput>();
    int dialogs = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        ++dialogs;
        vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *box) { box->done(0); });
    });
    std::optional<bool> ready;
    handler->SetupStreaming(service, [&](bool ok) { ready = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.has_value(); }, 20000));
    VEXAlertView::setRunHook({});
    EXPECT_EQ(dialogs, 0) << "the override is valid once read as the settings wrote it";
    ASSERT_TRUE(*ready);
    ASSERT_TRUE(handler->StartStreaming(service));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.publishing(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto tracks = receiver.video_tracks();
            return !tracks.empty() && tracks.begin()->second.keyframe_times().size() >= 2;
        },
        30000));
    EXPECT_EQ(receiver.video_tracks().size(), 1u) << "the override's tracks go out";
    handler->StopStreaming(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.finished() && !handler->StreamingActive(); }, 20000));
}

TEST_F(OutputModes, FailedMultitrackSetUpAsksAndFallsBack)
{
    vex::test::GoLiveStandIn configService;
    QString error;
    ASSERT_TRUE(configService.start(&error)) << error.toStdString();
    config_set_bool(host.profile, "Stream1", "EnableMultitrackVideo", true);
    RIRServiceAutoRelease service = multitrackService(configService.url(), QStringLiteral("auto"));
    const struct
    {
        const char *name;
        std::function<void()> answer;
        QDialogButtonBox::StandardButton button;
        bool ready;
        bool singleTrack;
    } cases[] = {
        {"request failed, single-track chosen", [&] { configService.answer(vex::test::Reply::text("down", 503)); },
         QDialogButtonBox::Yes, true, true},
        {"request failed, given up", [&] { configService.answer(vex::test::Reply::text("down", 503)); },
         QDialogButtonBox::No, false, false},
        {"error status", [&] { configService.answer_status("error", "Not allowed"); }, QDialogButtonBox::Ok, false,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.answer();
        auto handler = make<SimpleOutput>();
        int dialogs = 0;
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            ++dialogs;
            vex::test::answerNextModal<VEXAlertView>(
                [&](VEXAlertView *box) { box->buttonBox()->button(c.button)->click(); });
        });
        std::optional<bool> ready;
        handler->SetupStreaming(service, [&](bool ok) { ready = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.has_value(); }, 20000));
        VEXAlertView::setRunHook({});
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(*ready, c.ready);
        EXPECT_FALSE(handler->multitrackVideoActive);
        if (c.singleTrack) {
            ASSERT_NE(handler->streamOutput.Get(), nullptr);
            EXPECT_EQ(handler->CurrentStreamOutput(), handler->streamOutput.Get());
        }
    }
}

} // namespace

#include "output_modes_test.moc"
