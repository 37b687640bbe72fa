// JSON forms of the go-live records. Every key is always written (an unset
// optional value as null); reading follows each record's present/required rules.
#include "goliveapi-records.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

template <typename T> void from_json_any(const json &j, T &out);

// Records read only from objects: anything else fails with the library's type error
// (contains() alone would answer false and leave the record empty).
const json &record_object(const json &j)
{
    (void)j.get_ref<const json::object_t &>();
    return j;
}

// A number that T holds, written as an integer or a float (a fraction is cut towards zero); one
// outside T fails with the library's type error, as a text where a number stands does (a cast
// would wrap it, or be undefined for a float beyond T).
template <typename T> T whole_number(const json &j)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    using limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const uint64_t value = j.get<uint64_t>();
        if (value <= uint64_t(limits::max()))
            return T(value);
    } else if (j.is_number_integer()) {
        const int64_t value = j.get<int64_t>();
        if (value >= int64_t(limits::min()) && (value < 0 || uint64_t(value) <= uint64_t(limits::max())))
            return T(value);
    } else if (j.is_number_float()) {
        // Powers of two are exact: T holds [min, 2^digits).
        const double value = std::trunc(j.get<double>());
        const double end = std::ldexp(1.0, limits::digits);
        if (value >= double(limits::min()) && value < end)
            return T(value);
    } else {
        return j.get<T>(); // not a number: the library's own error
    }
    throw json::type_error::create(302, "number out of range for its field", &j);
}

template <typename T> json optional_value(const std::optional<T> &value)
{
    return value ? json(*value) : json(nullptr);
}

// Reads key when present; null reads as unset.
template <typename T> void read_optional(const json &j, const char *key, std::optional<T> &out)
{
    if (!record_object(j).contains(key))
        return;
    const json &value = j.at(key);
    if (value.is_null()) {
        out.reset();
        return;
    }
    T read{};
    from_json_any(value, read);
    out = std::move(read);
}

} // namespace

void to_json(json &j, const media_frames_per_second &fps)
{
    j = json{{"numerator", fps.numerator}, {"denominator", fps.denominator}};
}

void from_json(const json &j, media_frames_per_second &fps)
{
    fps.numerator = whole_number<uint32_t>(j.at("numerator"));
    fps.denominator = whole_number<uint32_t>(j.at("denominator"));
}

namespace {

const std::vector<std::pair<rir_scale_type, const char *>> &scale_names()
{
    static const std::vector<std::pair<rir_scale_type, const char *>> names = {
        {RIR_SCALE_DISABLE, "RIR_SCALE_DISABLE"}, {RIR_SCALE_POINT, "RIR_SCALE_POINT"},
        {RIR_SCALE_BICUBIC, "RIR_SCALE_BICUBIC"}, {RIR_SCALE_BILINEAR, "RIR_SCALE_BILINEAR"},
        {RIR_SCALE_LANCZOS, "RIR_SCALE_LANCZOS"}, {RIR_SCALE_AREA, "RIR_SCALE_AREA"},
    };
    return names;
}

const std::vector<std::pair<GoRazeApi::StatusResult, json>> &status_names()
{
    static const std::vector<std::pair<GoRazeApi::StatusResult, json>> names = {
        {GoRazeApi::StatusResult::Unknown, nullptr},
        {GoRazeApi::StatusResult::Success, "success"},
        {GoRazeApi::StatusResult::Warning, "warning"},
        {GoRazeApi::StatusResult::Error, "error"},
    };
    return names;
}

} // namespace

void to_json(json &j, const rir_scale_type &type)
{
    for (const auto &[value, name] : scale_names())
        if (value == type) {
            j = name;
            return;
        }
    j = scale_names().front().second;
}

void from_json(const json &j, rir_scale_type &type)
{
    for (const auto &[value, name] : scale_names())
        if (j == name) {
            type = value;
            return;
        }
    type = scale_names().front().first;
}

namespace {

// One entry point for the optional reader, whatever namespace the record's reader lives in.
template <typename T> void from_json_any(const json &j, T &out)
{
    using ::from_json;
    using GoRazeApi::from_json;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
        out = whole_number<T>(j);
    else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>)
        out = j.get<T>();
    else if constexpr (std::is_same_v<T, std::vector<GoRazeApi::AudioEncoderConfiguration>>) {
        out.clear();
        for (const json &element : j.get_ref<const json::array_t &>()) {
            GoRazeApi::AudioEncoderConfiguration entry;
            from_json(element, entry);
            out.push_back(std::move(entry));
        }
    } else
        from_json(j, out);
}

template <typename T> void read_list(const json &j, const char *key, std::vector<T> &out)
{
    if (!record_object(j).contains(key))
        return;
    out.clear();
    for (const json &element : j.at(key).get_ref<const json::array_t &>()) {
        T entry;
        from_json_any(element, entry);
        out.push_back(std::move(entry));
    }
}

template <typename T> void read_present(const json &j, const char *key, T &out)
{
    if (record_object(j).contains(key))
        from_json_any(j.at(key), out);
}

} // namespace

namespace GoRazeApi {

void to_json(json &j, const Client &r)
{
    j = json{{"name", r.name}, {"version", r.version}, {"supported_codecs", r.supported_codecs}};
}

void to_json(json &j, const Cpu &r)
{
    j = json{{"physical_cores", r.physical_cores},
             {"logical_cores", r.logical_cores},
             {"speed", optional_value(r.speed)},
             {"name", optional_value(r.name)}};
}

void to_json(json &j, const Memory &r)
{
    j = json{{"total", r.total}, {"free", r.free}};
}

void to_json(json &j, const GamingFeatures &r)
{
    j = json{{"game_bar_enabled", optional_value(r.game_bar_enabled)},
             {"game_dvr_allowed", optional_value(r.game_dvr_allowed)},
             {"game_dvr_enabled", optional_value(r.game_dvr_enabled)},
             {"game_dvr_bg_recording", optional_value(r.game_dvr_bg_recording)},
             {"game_mode_enabled", optional_value(r.game_mode_enabled)},
             {"hags_enabled", optional_value(r.hags_enabled)}};
}

void to_json(json &j, const System &r)
{
    j = json{{"version", r.version},   {"name", r.name}, {"build", r.build}, {"release", r.release},
             {"revision", r.revision}, {"bits", r.bits}, {"arm", r.arm},     {"armEmulation", r.armEmulation}};
}

void to_json(json &j, const Gpu &r)
{
    j = json{{"model", r.model},
             {"vendor_id", r.vendor_id},
             {"device_id", r.device_id},
             {"dedicated_video_memory", r.dedicated_video_memory},
             {"shared_system_memory", r.shared_system_memory},
             {"driver_version", optional_value(r.driver_version)}};
}

void to_json(json &j, const Capabilities &r)
{
    json gpus = nullptr;
    if (r.gpu) {
        gpus = json::array();
        for (const Gpu &gpu : *r.gpu)
            gpus.push_back(gpu);
    }
    j = json{{"cpu", r.cpu},
             {"memory", r.memory},
             {"gaming_features", optional_value(r.gaming_features)},
             {"system", r.system},
             {"gpu", gpus}};
}

void to_json(json &j, const Preferences &r)
{
    j = json{{"maximum_aggregate_bitrate", optional_value(r.maximum_aggregate_bitrate)},
             {"maximum_video_tracks", optional_value(r.maximum_video_tracks)},
             {"vod_track_audio", r.vod_track_audio},
             {"width", r.width},
             {"height", r.height},
             {"framerate", r.framerate},
             {"canvas_width", r.canvas_width},
             {"canvas_height", r.canvas_height},
             {"composition_gpu_index", optional_value(r.composition_gpu_index)}};
}

void to_json(json &j, const PostData &r)
{
    j = json{{"service", r.service}, {"schema_version", r.schema_version}, {"authentication", r.authentication},
             {"client", r.client},   {"capabilities", r.capabilities},     {"preferences", r.preferences}};
}

void to_json(json &j, const Meta &r)
{
    j = json{{"service", r.service}, {"schema_version", r.schema_version}, {"config_id", r.config_id}};
}

void to_json(json &j, const StatusResult &r)
{
    for (const auto &[value, name] : status_names())
        if (value == r) {
            j = name;
            return;
        }
    j = nullptr;
}

void to_json(json &j, const Status &r)
{
    j = json{{"result", r.result}, {"html_en_us", optional_value(r.html_en_us)}};
}

void to_json(json &j, const IngestEndpoint &r)
{
    j = json{{"protocol", r.protocol},
             {"url_template", r.url_template},
             {"authentication", optional_value(r.authentication)}};
}

void to_json(json &j, const VideoEncoderConfiguration &r)
{
    j = json{{"type", r.type},
             {"width", r.width},
             {"height", r.height},
             {"framerate", optional_value(r.framerate)},
             {"gpu_scale_type", optional_value(r.gpu_scale_type)},
             {"settings", r.settings}};
}

void to_json(json &j, const AudioEncoderConfiguration &r)
{
    j = json{{"codec", r.codec}, {"track_id", r.track_id}, {"channels", r.channels}, {"settings", r.settings}};
}

void to_json(json &j, const AudioConfigurations &r)
{
    json vod = nullptr;
    if (r.vod) {
        vod = json::array();
        for (const AudioEncoderConfiguration &entry : *r.vod)
            vod.push_back(entry);
    }
    j = json{{"raze", r.raze}, {"vod", vod}};
}

void to_json(json &j, const Config &r)
{
    j = json{{"meta", r.meta},
             {"status", optional_value(r.status)},
             {"ingest_endpoints", r.ingest_endpoints},
             {"encoder_configurations", r.encoder_configurations},
             {"audio_configurations", r.audio_configurations}};
}

void from_json(const json &j, Meta &r)
{
    r.service = j.at("service").get<std::string>();
    r.schema_version = j.at("schema_version").get<std::string>();
    r.config_id = j.at("config_id").get<std::string>();
}

void from_json(const json &j, StatusResult &r)
{
    for (const auto &[value, name] : status_names())
        if (j == name) {
            r = value;
            return;
        }
    r = status_names().front().first;
}

void from_json(const json &j, Status &r)
{
    if (record_object(j).contains("result"))
        from_json(j.at("result"), r.result);
    read_optional(j, "html_en_us", r.html_en_us);
}

void from_json(const json &j, IngestEndpoint &r)
{
    read_present(j, "protocol", r.protocol);
    read_present(j, "url_template", r.url_template);
    read_optional(j, "authentication", r.authentication);
}

void from_json(const json &j, VideoEncoderConfiguration &r)
{
    read_present(j, "type", r.type);
    read_present(j, "width", r.width);
    read_present(j, "height", r.height);
    read_optional(j, "framerate", r.framerate);
    read_optional(j, "gpu_scale_type", r.gpu_scale_type);
    if (j.contains("settings"))
        r.settings = j.at("settings");
}

void from_json(const json &j, AudioEncoderConfiguration &r)
{
    r.codec = j.at("codec").get<std::string>();
    r.track_id = whole_number<uint32_t>(j.at("track_id"));
    r.channels = whole_number<uint32_t>(j.at("channels"));
    r.settings = j.at("settings");
}

void from_json(const json &j, AudioConfigurations &r)
{
    read_list(j, "raze", r.raze);
    read_optional(j, "vod", r.vod);
}

void from_json(const json &j, Config &r)
{
    read_present(j, "meta", r.meta);
    read_optional(j, "status", r.status);
    read_list(j, "ingest_endpoints", r.ingest_endpoints);
    read_list(j, "encoder_configurations", r.encoder_configurations);
    read_present(j, "audio_configurations", r.audio_configurations);
}

} // namespace GoRazeApi
