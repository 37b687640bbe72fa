// The go-live configuration request against a stand-in configuration service
// on loopback: the body posted and what the log shows of it, the answers that
// fail (HTTP errors, HTML pages, a service too slow to answer, error and
// warning statuses) and the warning question that lets the user go on.
#include <goliveapi-censoredjson.h>
#include <goliveapi-network.h>
#include <goliveapi-postdata.h>
#include <output-host.h>

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <vex-modal-answer.h>
#include <vex-stand-in-server.h>

#include <rir/base.h>
#include <rir/rir.h>
#include <rir/rir.hpp>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdarg>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Guards log_text, since a log handler runs on whatever thread logs; the warning test below makes
// its request from a worker thread.
std::mutex log_mutex;
std::string log_text;

// Formats outside the lock into a fixed buffer, then appends under it. vsnprintf cuts a message
// after 8191 characters, so text beyond that never reaches the searches in the tests.
void capture_log(int, const char *format, va_list args, void *)
{
    char line[8192];
    vsnprintf(line, sizeof(line), format, args);
    std::lock_guard lock(log_mutex);
    log_text += line;
    log_text += '\n';
}

// Hands over the collected text and leaves the log empty, so the next call returns just what was
// logged in between.
std::string take_log()
{
    std::lock_guard lock(log_mutex);
    return std::exchange(log_text, {});
}

// A complete, usable answer. Tests recognise it by the config_id "cfg-1", and its "service-key" is
// a second text that must stay out of the log.
const char *kConfigReply = R"({
    "meta": {"service": "IVS", "schema_version": "2024-06-04", "config_id": "cfg-1"},
    "status": {"result": "success"},
    "ingest_endpoints": [{"protocol": "RTMP", "url_template": "rtmp://127.0.0.1/app/{stream_key}",
                          "authentication": "service-key"}],
    "encoder_configurations": [{"type": "rir_x264", "width": 640, "height": 360, "settings": {"bitrate": 800}}],
    "audio_configurations": {"raze": [{"codec": "aac", "track_id": 0, "channels": 2, "settings": {}}]}})";

// The core and its video start once for the whole suite, while the server and the log capture are
// set up anew for each test.
class GoLiveRequest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_video_info ovi{};
        ovi.graphics_module = "cpu";
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        // Base and output sizes differ so that the request's canvas_width (1280) can be told from
        // its width (640).
        ovi.base_width = 1280;
        ovi.base_height = 720;
        ovi.output_width = 640;
        ovi.output_height = 360;
        ovi.output_format = VIDEO_FORMAT_NV12;
        ovi.colorspace = VIDEO_CS_709;
        ovi.range = VIDEO_RANGE_PARTIAL;
        ovi.scale_type = RIR_SCALE_BICUBIC;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The handler in place is kept before it is replaced, so that TearDown can put it back.
        base_get_log_handler(&previous_handler, &previous_param);
        base_set_log_handler(capture_log, nullptr);
        // Drops whatever an earlier test left, so that a search sees this test's lines only.
        take_log();
    }
    void TearDown() override
    {
        base_set_log_handler(previous_handler, previous_param);
        // The hook is set through a static function and outlives the test, while the lambdas given
        // to it refer to the test's local variables. It has to be cleared before the next test.
        VEXAlertView::setRunHook({});
        server.stop();
    }

    QString url() const { return server.url(QStringLiteral("/golive")).toString(); }

    // The download's result, or the error it threw.
    struct Outcome
    {
        // After download() one of the two is set: the configuration when the call returns, the
        // error when it throws.
        std::optional<GoRazeApi::Config> config;
        std::optional<MultitrackVideoError> error;
    };
    // Turns a thrown MultitrackVideoError into a value, so that a test can check both ways out. An
    // exception of another type is not caught here.
    Outcome download(const QString &address, QWidget *parent = nullptr)
    {
        Outcome outcome;
        try {
            // The key given here is the text the first test looks for in the posted body and must
            // not find in the log.
            outcome.config = DownloadGoRazeConfig(parent, address, constructGoRazePost("live_secret", {}, {}, false),
                                                  QStringLiteral("Enhanced Broadcasting"));
        } catch (const MultitrackVideoError &e) {
            outcome.error = e;
        }
        return outcome;
    }

    vex::test::StandInServer server;
    log_handler_t previous_handler = nullptr;
    void *previous_param = nullptr;
};

// Looks at one exchange from both sides: the server must receive the real key, while the log may
// show the same JSON only with the key masked.
TEST_F(GoLiveRequest, PostsTheRequestWithTheKeyAndLogsItCensored)
{
    server.route("POST", "/golive", vex::test::Reply::json(kConfigReply));
    const Outcome outcome = download(url());
    ASSERT_TRUE(outcome.config) << (outcome.error ? outcome.error->error.toStdString() : "");
    EXPECT_EQ(outcome.config->meta.config_id, "cfg-1");
    ASSERT_EQ(outcome.config->encoder_configurations.size(), 1u);

    // Checked before lastRequest() is used, and exactly one also means that the download did not
    // repeat its post.
    ASSERT_EQ(server.requestCount(), 1);
    const vex::test::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // at() throws on a missing member, so a field that is absent fails the test instead of being
    // compared as something else.
    const json body = json::parse(request.body.toStdString());
    EXPECT_EQ(body.at("authentication"), "live_secret");
    EXPECT_EQ(body.at("service"), "IVS");
    EXPECT_EQ(body.at("schema_version"), "2024-06-04");
    EXPECT_EQ(body.at("client").at("name"), "rir-studio");
    EXPECT_EQ(body.at("client").at("version"), rir_get_version_string());
    // x264 gives h264; the audio encoders give nothing.
    EXPECT_EQ(body.at("client").at("supported_codecs"), json({"h264"}));
    // These values follow from the suite's video settings: 640x360 is the output size, 1280 the
    // base width, and 30/1 the frame rate.
    const json &prefs = body.at("preferences");
    EXPECT_EQ(prefs.at("width"), 640);
    EXPECT_EQ(prefs.at("height"), 360);
    EXPECT_EQ(prefs.at("canvas_width"), 1280);
    EXPECT_EQ(prefs.at("framerate"), json({{"numerator", 30}, {"denominator", 1}}));
    // The member has to be there with a JSON null; leaving it out would make at() throw.
    EXPECT_EQ(prefs.at("maximum_video_tracks"), nullptr);
    EXPECT_EQ(prefs.at("vod_track_audio"), false);
    EXPECT_EQ(body.at("capabilities").at("cpu").at("physical_cores"), 0);

    // The third check gives the first two their worth: it shows that the JSON was logged at all,
    // so the missing keys were masked and not just never written.
    const std::string log = take_log();
    EXPECT_EQ(log.find("live_secret"), std::string::npos) << log;
    EXPECT_EQ(log.find("service-key"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("authentication":"CENSORED")"), std::string::npos) << log;
}

// Each row sets the server's reply, downloads, and compares the error's type and text. In these
// rows Critical goes with an "error" status; a failed request, an unusable answer or a warning
// without encoders is a Warning.
TEST_F(GoLiveRequest, FailingAnswersGiveTheirErrors)
{
    using Type = MultitrackVideoError::Type;
    // The second placeholder is filled with nothing, so this ends where the reason for the failure
    // would follow. Rows that use it compare the start of the text only.
    const QString requestFailedPrefix = OutputStr("FailedToStartStream.ConfigRequestFailed").arg(url(), QString());
    const struct
    {
        const char *name;
        vex::test::Reply reply;
        Type type;
        QString text; // the whole text, or its start when startsWith
        bool startsWith;
    } cases[] = {
        {"server error", vex::test::Reply::text("broken", 500), Type::Warning, requestFailedPrefix, true},
        {"html page", vex::test::Reply::text("<html><body>Login</body></html>"), Type::Warning,
         OutputStr("FailedToStartStream.FallbackToDefault").arg(QStringLiteral("Enhanced Broadcasting")), false},
        {"not a configuration", vex::test::Reply::json(R"({"meta": {"service": "IVS"}})"), Type::Warning,
         OutputStr("FailedToStartStream.FallbackToDefault").arg(QStringLiteral("Enhanced Broadcasting")), false},
        {"json but not an object", vex::test::Reply::json("[]"), Type::Warning,
         OutputStr("FailedToStartStream.FallbackToDefault").arg(QStringLiteral("Enhanced Broadcasting")), false},
        {"error status", vex::test::Reply::json(R"({"status": {"result": "error", "html_en_us": "Key revoked"}})"),
         Type::Critical, QStringLiteral("Key revoked"), false},
        {"error status without text", vex::test::Reply::json(R"({"status": {"result": "error"}})"), Type::Critical,
         OutputStr("FailedToStartStream.StatusMissingHTML"), false},
        {"warning without encoders", vex::test::Reply::json(R"({"status": {"result": "warning"}})"), Type::Warning,
         OutputStr("FailedToStartStream.StatusMissingHTML"), false},
        {"too slow", vex::test::Reply::json(kConfigReply).delayed(7000), Type::Warning, requestFailedPrefix, true},
    };
    // Counts the dialogs. None of these answers may ask the user anything, not even the "warning"
    // status, which here comes without encoders to go on with.
    int questions = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *) { ++questions; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", "/golive", c.reply);
        // In the last row a valid configuration is held back for 7000 ms and must still count as a
        // failed request, so the download has to give up before that.
        const Outcome outcome = download(url());
        // A failed ASSERT leaves the test and skips the remaining rows, whereas the EXPECT checks
        // below let them run.
        ASSERT_FALSE(outcome.config);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->type, c.type);
        if (c.startsWith)
            EXPECT_TRUE(outcome.error->error.startsWith(c.text)) << outcome.error->error.toStdString();
        else
            EXPECT_EQ(outcome.error->error, c.text);
    }
    EXPECT_EQ(questions, 0);

    // Without an address the error is Critical, while a server that fails to answer properly gives
    // a Warning.
    const Outcome missing = download(QString());
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->type, Type::Critical);
    EXPECT_EQ(missing.error->error, OutputStr("FailedToStartStream.MissingConfigURL"));
}

// Crosses both answers with both calling threads. Wherever the download runs, the question must
// appear on the main thread, and the answer must decide between a configuration and a Cancel
// error.
TEST_F(GoLiveRequest, WarningsAskTheUserOnTheParentsThread)
{
    QWidget parent;
    // Only the status is changed. The encoder configurations stay, so there is something to go on
    // with when the user says yes.
    const json warned = [] {
        json j = json::parse(kConfigReply);
        j["status"] = {{"result", "warning"}, {"html_en_us", "Bitrate reduced"}};
        return j;
    }();
    server.route("POST", "/golive", vex::test::Reply::json(QByteArray::fromStdString(warned.dump())));
    const struct
    {
        QDialogButtonBox::StandardButton answer;
        bool fromWorker;
        bool goesOn;
    } cases[] = {
        {QDialogButtonBox::Yes, false, true},
        {QDialogButtonBox::No, false, false},
        {QDialogButtonBox::Yes, true, true},
        {QDialogButtonBox::No, true, false},
    };
    for (const auto &c : cases) {
        // Adding 1 for the worker gives each row its own number: Yes is 16384 or 16385, No is
        // 65536 or 65537.
        SCOPED_TRACE(int(c.answer) + (c.fromWorker ? 1 : 0));
        QString shown;
        bool onMainThread = false;
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            // Noted inside the hook, because it runs on the thread that is about to show the
            // dialog.
            onMainThread = QThread::currentThread() == qApp->thread();
            vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
                shown = box->messageLabel()->text();
                box->buttonBox()->button(c.answer)->click();
            });
        });
        Outcome outcome;
        if (c.fromWorker) {
            bool done = false;
            std::thread worker([&] {
                outcome = download(url(), &parent);
                done = true;
            });
            // Waiting this way keeps the main thread's events running. The worker's question is
            // shown on this thread, so a bare join() here would leave both threads waiting for
            // each other.
            ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
            worker.join();
        } else {
            outcome = download(url(), &parent);
        }
        // The flag starts as false and only the hook sets it, so this also fails when no question
        // was asked.
        EXPECT_TRUE(onMainThread);
        EXPECT_TRUE(shown.contains(QStringLiteral("Bitrate reduced"))) << shown.toStdString();
        if (c.goesOn) {
            ASSERT_TRUE(outcome.config);
            EXPECT_EQ(outcome.config->meta.config_id, "cfg-1");
        } else {
            ASSERT_TRUE(outcome.error);
            // Refusing is reported as its own error type with an empty text, unlike the failures
            // in the table above.
            EXPECT_EQ(outcome.error->type, MultitrackVideoError::Type::Cancel);
            EXPECT_TRUE(outcome.error->error.isEmpty());
        }
    }
}

// The address is read from the service's settings and logged. A service without that setting gives
// an empty address, which download() above answers with the MissingConfigURL error.
TEST_F(GoLiveRequest, ConfigurationAddressComesFromTheService)
{
    RIRDataAutoRelease settings = rir_data_create();
    rir_data_set_string(settings, "server", "rtmp://127.0.0.1/app");
    rir_data_set_string(settings, "multitrack_video_configuration_url", url().toUtf8().constData());
    RIRServiceAutoRelease service = rir_service_create("rtmp_custom", "golive test", settings, nullptr);
    ASSERT_TRUE(service);
    EXPECT_EQ(MultitrackVideoAutoConfigURL(service), url());
    EXPECT_NE(take_log().find("Go live URL: " + url().toStdString()), std::string::npos);
    RIRServiceAutoRelease plain = rir_service_create("rtmp_custom", "plain", nullptr, nullptr);
    EXPECT_TRUE(MultitrackVideoAutoConfigURL(plain).isEmpty());
}

// Covers both overloads, for json and for rir_data_t, and checks that each masks a copy and leaves
// the caller's data as it was.
TEST(GoLiveCensoring, EveryAuthenticationTextIsMasked)
{
    // Puts the key at the top, inside a list and in an object within a list, and also uses the
    // word "authentication" as a plain value.
    const json value = json::parse(R"({"authentication": "top", "list": [{"authentication": ""},
        {"inner": {"authentication": "deep"}}, {"authentication": 5}], "other": "authentication"})");
    const json censored = json::parse(censoredJson(value, false).toStdString());
    EXPECT_EQ(censored.at("authentication"), "CENSORED");
    EXPECT_EQ(censored.at("list")[0].at("authentication"), "CENSORED");
    EXPECT_EQ(censored.at("list")[1].at("inner").at("authentication"), "CENSORED");
    // Only strings are masked, so a number under the same key keeps its value.
    EXPECT_EQ(censored.at("list")[2].at("authentication"), 5);
    EXPECT_EQ(censored.at("other"), "authentication");
    EXPECT_EQ(value.at("authentication"), "top"); // the caller's value stays
    // With true as the second argument the text is indented by four spaces, one member to a line.
    EXPECT_TRUE(censoredJson(value, true).contains(QStringLiteral("\n    \"authentication\"")));

    RIRDataAutoRelease data = rir_data_create_from_json(
        R"({"authentication": "top", "items": [{"authentication": "a"}], "child": {"authentication": "b"}})");
    const json fromData = json::parse(censoredJson(data.Get(), false).toStdString());
    EXPECT_EQ(fromData.at("authentication"), "CENSORED");
    EXPECT_EQ(fromData.at("items")[0].at("authentication"), "CENSORED");
    EXPECT_EQ(fromData.at("child").at("authentication"), "CENSORED");
    EXPECT_STREQ(rir_data_get_string(data, "authentication"), "top");
    // The cast names the rir_data_t overload, for which null gives an empty text and not a JSON
    // null.
    EXPECT_TRUE(censoredJson(static_cast<rir_data_t *>(nullptr), false).isEmpty());
}

} // namespace
