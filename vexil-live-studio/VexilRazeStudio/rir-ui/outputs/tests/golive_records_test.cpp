// The go-live records in JSON: what a reply reads as (present and required
// keys, nulls, unknown enumeration values, numbers their fields hold) and what
// the records write (every key, nulls for unset values, names of the
// enumerations).
#include <goliveapi-records.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Converts go-live records between JSON and the GoRazeApi types in both directions. The first test
// parses each reply of a table, reads it as a Config and either expects a JSON exception or runs a
// check on the result. The second writes records with few fields set and looks for nulls,
// enumeration names and key order, then reads a full configuration and writes it back. The cases
// share no state.
struct ReadCase
{
    const char *name;
    const char *reply;
    bool fails;
    // Null for replies that must fail, since there is no Config to look at then.
    std::function<void(const GoRazeApi::Config &)> check;
};

TEST(GoLiveRecords, RepliesReadByTheirRules)
{
    const ReadCase cases[] = {
        {"empty object", "{}", false,
         [](const GoRazeApi::Config &c) {
             // No top-level key is required: missing lists read as empty, and a missing status or
             // vod list reads as unset.
             EXPECT_TRUE(c.meta.config_id.empty());
             EXPECT_FALSE(c.status);
             EXPECT_TRUE(c.ingest_endpoints.empty());
             EXPECT_TRUE(c.encoder_configurations.empty());
             EXPECT_TRUE(c.audio_configurations.raze.empty());
             EXPECT_FALSE(c.audio_configurations.vod);
         }},
        {"meta without config_id", R"({"meta": {"service": "s", "schema_version": "v"}})", true, nullptr},
        {"unknown status", R"({"status": {"result": "pending"}})", false,
         [](const GoRazeApi::Config &c) {
             // The status is dereferenced next, so it must be present. A failed ASSERT leaves only
             // this lambda, and the loop goes on to the next reply.
             ASSERT_TRUE(c.status);
             // A result text without a matching value is not an error; it reads as Unknown, so a
             // reply with a new result can still be used.
             EXPECT_EQ(c.status->result, GoRazeApi::StatusResult::Unknown);
             EXPECT_FALSE(c.status->html_en_us);
         }},
        {"null status", R"({"status": null})", false, [](const GoRazeApi::Config &c) { EXPECT_FALSE(c.status); }},
        {"warning with html", R"({"status": {"result": "warning", "html_en_us": "<b>x</b>"}})", false,
         [](const GoRazeApi::Config &c) {
             ASSERT_TRUE(c.status);
             EXPECT_EQ(c.status->result, GoRazeApi::StatusResult::Warning);
             EXPECT_EQ(c.status->html_en_us.value_or(""), "<b>x</b>");
         }},
        {"null frame rate, no settings", R"({"encoder_configurations": [{"type": "rir_x264", "framerate": null}]})",
         false,
         [](const GoRazeApi::Config &c) {
             ASSERT_EQ(c.encoder_configurations.size(), 1u);
             // A null frame rate reads as unset, while a frame rate object that lacks its
             // denominator is refused in the next case.
             EXPECT_FALSE(c.encoder_configurations[0].framerate);
             // Missing settings are accepted for a video encoder and leave a null JSON value. An
             // audio entry without settings is refused.
             EXPECT_TRUE(c.encoder_configurations[0].settings.is_null());
         }},
        {"frame rate without denominator", R"({"encoder_configurations": [{"framerate": {"numerator": 30}}]})", true,
         nullptr},
        {"full encoder entry",
         R"({"encoder_configurations": [{"type": "rir_x264", "width": 1280, "height": 720.0,
             "framerate": {"numerator": 30, "denominator": 1}, "gpu_scale_type": "RIR_SCALE_LANCZOS",
             "settings": {"bitrate": 2500}}, {"gpu_scale_type": "nearest"}]})",
         false,
         [](const GoRazeApi::Config &c) {
             ASSERT_EQ(c.encoder_configurations.size(), 2u);
             const GoRazeApi::VideoEncoderConfiguration &e = c.encoder_configurations[0];
             EXPECT_EQ(e.type, "rir_x264");
             EXPECT_EQ(e.width, 1280u);
             // The reply writes 720.0, so a number with a decimal point is accepted for an integer
             // field.
             EXPECT_EQ(e.height, 720u);
             ASSERT_TRUE(e.framerate);
             EXPECT_EQ(e.framerate->numerator, 30u);
             EXPECT_EQ(e.gpu_scale_type, RIR_SCALE_LANCZOS);
             EXPECT_EQ(e.settings.at("bitrate"), 2500);
             // A filter name that is not known, here "nearest", turns into RIR_SCALE_DISABLE
             // instead of failing the whole reply.
             EXPECT_EQ(c.encoder_configurations[1].gpu_scale_type, RIR_SCALE_DISABLE);
         }},
        {"text where a number stands", R"({"encoder_configurations": [{"width": "1280"}]})", true, nullptr},
        {"widest width", R"({"encoder_configurations": [{"width": 4294967295, "height": 4294967295.0}]})", false,
         [](const GoRazeApi::Config &c) {
             ASSERT_EQ(c.encoder_configurations.size(), 1u);
             // 4294967295 is 2^32 - 1, the largest value the field holds. The height gives the
             // same number as a float, and both must arrive exact. One more, 4294967296, is
             // refused in a case below rather than wrapping to 0.
             EXPECT_EQ(c.encoder_configurations[0].width, 4294967295u);
             EXPECT_EQ(c.encoder_configurations[0].height, 4294967295u);
         }},
        {"width a float beyond 32 bits", R"({"encoder_configurations": [{"width": 1e10}]})", true, nullptr},
        {"width one past 32 bits", R"({"encoder_configurations": [{"width": 4294967296}]})", true, nullptr},
        {"negative height", R"({"encoder_configurations": [{"height": -1}]})", true, nullptr},
        {"fractional sizes are cut to whole ones",
         R"({"encoder_configurations": [{"width": 1279.9, "height": 720.5, "framerate": {"numerator": 29.97,
             "denominator": 1.0}}]})",
         false,
         [](const GoRazeApi::Config &c) {
             ASSERT_EQ(c.encoder_configurations.size(), 1u);
             // Fractions are dropped, not rounded: 1279.9 becomes 1279 and 720.5 becomes 720.
             // Values that are negative or too large fail instead.
             EXPECT_EQ(c.encoder_configurations[0].width, 1279u);
             EXPECT_EQ(c.encoder_configurations[0].height, 720u);
             ASSERT_TRUE(c.encoder_configurations[0].framerate);
             // The same cut turns a numerator of 29.97 into 29, so a fractional rate has to be
             // sent as a whole numerator and denominator to keep its value.
             EXPECT_EQ(c.encoder_configurations[0].framerate->numerator, 29u);
         }},
        {"negative fractional height", R"({"encoder_configurations": [{"height": -1.5}]})", true, nullptr},
        {"frame rate beyond 32 bits",
         R"({"encoder_configurations": [{"framerate": {"numerator": 1e300, "denominator": 1}}]})", true, nullptr},
        {"negative channel count",
         R"({"audio_configurations": {"raze": [{"codec": "aac", "track_id": 0, "channels": -2, "settings": {}}]}})",
         true, nullptr},
        {"track beyond 32 bits",
         R"({"audio_configurations": {"raze": [{"codec": "aac", "track_id": 5e9, "channels": 2, "settings": {}}]}})",
         true, nullptr},
        {"audio entry without settings",
         R"({"audio_configurations": {"raze": [{"codec": "aac", "track_id": 0, "channels": 2}]}})", true, nullptr},
        {"audio live and vod",
         R"({"audio_configurations": {"raze": [{"codec": "aac", "track_id": 0, "channels": 2, "settings": {}}],
             "vod": [{"codec": "aac", "track_id": 1, "channels": 6, "settings": {"bitrate": 160}}]}})",
         false,
         [](const GoRazeApi::Config &c) {
             ASSERT_EQ(c.audio_configurations.raze.size(), 1u);
             // The vod list is optional, unlike the live list, so it is tested before it is
             // dereferenced.
             ASSERT_TRUE(c.audio_configurations.vod);
             ASSERT_EQ(c.audio_configurations.vod->size(), 1u);
             EXPECT_EQ((*c.audio_configurations.vod)[0].channels, 6u);
         }},
        {"endpoints", R"({"ingest_endpoints": [{"protocol": "RTMPS", "url_template": "rtmps://h/app/{stream_key}",
             "authentication": "k"}, {"protocol": "RTMP", "authentication": null}]})",
         false,
         [](const GoRazeApi::Config &c) {
             ASSERT_EQ(c.ingest_endpoints.size(), 2u);
             EXPECT_EQ(c.ingest_endpoints[0].authentication.value_or(""), "k");
             // The second endpoint has no url_template, which reads as an empty string. Its null
             // authentication reads as unset, not as an empty key.
             EXPECT_TRUE(c.ingest_endpoints[1].url_template.empty());
             EXPECT_FALSE(c.ingest_endpoints[1].authentication);
         }},
        {"endpoints not a list", R"({"ingest_endpoints": {"protocol": "RTMP"}})", true, nullptr},
        {"meta not an object", R"({"meta": [1, 2]})", true, nullptr},
        {"reply is a list", "[1, 2]", true, nullptr},
        {"reply is a text", R"("config")", true, nullptr},
        {"reply is null", "null", true, nullptr},
        {"status not an object", R"({"status": 5})", true, nullptr},
        {"encoder entry not an object", R"({"encoder_configurations": [3]})", true, nullptr},
        {"audio configurations not an object", R"({"audio_configurations": []})", true, nullptr},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing stays outside the try block, so a malformed reply in the table shows up as a
        // test error and cannot pass for an expected failure.
        const json raw = json::parse(c.reply);
        GoRazeApi::Config config;
        bool failed = false;
        // Only JSON exceptions count as a refused reply. Any other exception leaves the test body
        // and fails the test.
        try {
            config = raw.get<GoRazeApi::Config>();
        } catch (const json::exception &) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails);
        // After a failed read config still holds its defaults, so checking it would say nothing.
        // Calling an empty check would throw, hence the second condition.
        if (!failed && c.check)
            c.check(config);
    }
}

TEST(GoLiveRecords, RecordsWriteEveryKey)
{
    // Few fields are set on purpose; the optional ones left unset are what the checks below look
    // at.
    GoRazeApi::PostData post;
    post.service = "IVS";
    post.authentication = "key";
    post.client.supported_codecs = {"h264", "h265"};
    post.preferences.width = 1920;
    post.preferences.framerate = {60, 1};
    const json written = post;
    // at() throws when a key is missing, so these lines show that an unset value is written as
    // null and not left out.
    EXPECT_EQ(written.at("preferences").at("maximum_aggregate_bitrate"), nullptr);
    EXPECT_EQ(written.at("preferences").at("maximum_video_tracks"), nullptr);
    EXPECT_EQ(written.at("preferences").at("composition_gpu_index"), nullptr);
    // The JSON library turns a braced list into an object when every element is a pair that starts
    // with a string, as here. The list of codecs further down holds plain strings and becomes an
    // array.
    EXPECT_EQ(written.at("preferences").at("framerate"), json({{"numerator", 60}, {"denominator", 1}}));
    EXPECT_EQ(written.at("capabilities").at("gpu"), nullptr);
    EXPECT_EQ(written.at("capabilities").at("gaming_features"), nullptr);
    EXPECT_EQ(written.at("capabilities").at("cpu").at("speed"), nullptr);
    EXPECT_EQ(written.at("capabilities").at("system").at("armEmulation"), false);
    EXPECT_EQ(written.at("client").at("supported_codecs"), json({"h264", "h265"}));
    // Keys come out in byte order.
    EXPECT_EQ(written.dump().substr(0, 40), R"({"authentication":"key","capabilities":{)");

    GoRazeApi::GamingFeatures features;
    features.hags_enabled = true;
    const json gaming = features;
    // All six keys are written although a single one is set; the size would drop if unset features
    // were left out.
    EXPECT_EQ(gaming.size(), 6u);
    EXPECT_EQ(gaming.at("hags_enabled"), true);
    EXPECT_EQ(gaming.at("game_bar_enabled"), nullptr);

    const struct
    {
        GoRazeApi::StatusResult result;
        // Held as JSON, so that one column can hold both a text and null.
        json expected;
    } statuses[] = {{GoRazeApi::StatusResult::Unknown, nullptr},
                    {GoRazeApi::StatusResult::Success, "success"},
                    {GoRazeApi::StatusResult::Error, "error"},
                    {GoRazeApi::StatusResult(7), nullptr}};
    // Unknown and the unnamed value 7 both write null, so a reader cannot tell them apart. The
    // result key itself is always there.
    for (const auto &s : statuses) {
        GoRazeApi::Status status;
        status.result = s.result;
        const json j = status;
        EXPECT_EQ(j.at("result"), s.expected);
        EXPECT_EQ(j.at("html_en_us"), nullptr);
    }

    // 7 names no filter but lies in the enumeration's range (a value past it is undefined to hold).
    const struct
    {
        int value;
        const char *expected;
    } scales[] = {{5, "RIR_SCALE_AREA"}, {2, "RIR_SCALE_BICUBIC"}, {0, "RIR_SCALE_DISABLE"}, {7, "RIR_SCALE_DISABLE"}};
    // 0 and 7 both write RIR_SCALE_DISABLE: a value without a name takes the same text as no
    // scaling, which reads back as a valid filter.
    for (const auto &s : scales) {
        GoRazeApi::VideoEncoderConfiguration entry;
        entry.gpu_scale_type = rir_scale_type(s.value);
        const json j = entry;
        EXPECT_EQ(j.at("gpu_scale_type"), s.expected);
        EXPECT_EQ(j.at("framerate"), nullptr);
        // Settings that were never assigned are a null JSON value and are written as such.
        EXPECT_EQ(j.at("settings"), nullptr);
    }

    // A configuration read back from its own JSON is the same.
    const json reply = json::parse(R"({"meta": {"service": "IVS", "schema_version": "2024-06-04", "config_id": "c1"},
        "status": {"result": "success", "html_en_us": null},
        "ingest_endpoints": [{"protocol": "RTMP", "url_template": "rtmp://h/a/{stream_key}", "authentication": null}],
        "encoder_configurations": [{"type": "rir_x264", "width": 640, "height": 360,
            "framerate": {"numerator": 30, "denominator": 1}, "gpu_scale_type": "RIR_SCALE_BICUBIC",
            "settings": {"bitrate": 800}}],
        "audio_configurations": {"raze": [{"codec": "aac", "track_id": 0, "channels": 2, "settings": {}}],
            "vod": null}})");
    const GoRazeApi::Config config = reply.get<GoRazeApi::Config>();
    // Objects compare by content, not by the order of keys in the text. The reply must spell out
    // its nulls, such as vod, because the writer emits every key; a reply without them would read
    // the same but compare unequal.
    EXPECT_EQ(json(config), reply);
}

} // namespace
