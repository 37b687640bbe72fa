#pragma once
// The go-live configuration exchange as plain records: the request the studio
// posts (client, machine, preferences) and the reply it reads (ingest
// endpoints, one configuration per video and audio encoder), each convertible
// to JSON and the reply records also from JSON.
#include <rir/rir-data.h>
#include <rir/rir-video.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using json = nlohmann::json;

void to_json(json &j, const media_frames_per_second &fps);
void from_json(const json &j, media_frames_per_second &fps);
void to_json(json &j, const rir_scale_type &type);
void from_json(const json &j, rir_scale_type &type);

namespace GoRazeApi {

struct Client
{
    std::string name;
    std::string version;
    std::vector<std::string> supported_codecs;
};

struct Cpu
{
    int32_t physical_cores = 0;
    int32_t logical_cores = 0;
    std::optional<uint32_t> speed;
    std::optional<std::string> name;
};

struct Memory
{
    uint64_t total = 0;
    uint64_t free = 0;
};

struct GamingFeatures
{
    std::optional<bool> game_bar_enabled;
    std::optional<bool> game_dvr_allowed;
    std::optional<bool> game_dvr_enabled;
    std::optional<bool> game_dvr_bg_recording;
    std::optional<bool> game_mode_enabled;
    std::optional<bool> hags_enabled;
};

struct System
{
    std::string version;
    std::string name;
    int32_t build = 0;
    std::string release;
    int32_t revision = 0;
    int32_t bits = 0;
    bool arm = false;
    bool armEmulation = false;
};

struct Gpu
{
    std::string model;
    uint32_t vendor_id = 0;
    uint32_t device_id = 0;
    uint64_t dedicated_video_memory = 0;
    uint64_t shared_system_memory = 0;
    std::optional<std::string> driver_version;
};

struct Capabilities
{
    Cpu cpu;
    Memory memory;
    std::optional<GamingFeatures> gaming_features;
    System system;
    std::optional<std::vector<Gpu>> gpu;
};

struct Preferences
{
    std::optional<uint64_t> maximum_aggregate_bitrate;
    std::optional<uint32_t> maximum_video_tracks;
    bool vod_track_audio = false;
    uint32_t width = 0;
    uint32_t height = 0;
    media_frames_per_second framerate{};
    uint32_t canvas_width = 0;
    uint32_t canvas_height = 0;
    std::optional<uint32_t> composition_gpu_index;
};

struct PostData
{
    std::string service;
    std::string schema_version;
    std::string authentication;
    Client client;
    Capabilities capabilities;
    Preferences preferences;
};

struct Meta
{
    std::string service;
    std::string schema_version;
    std::string config_id;
};

enum struct StatusResult : int32_t {
    Unknown = 0,
    Success = 1,
    Warning = 2,
    Error = 3,
};

struct Status
{
    StatusResult result = StatusResult::Unknown;
    std::optional<std::string> html_en_us;
};

struct IngestEndpoint
{
    std::string protocol;
    std::string url_template;
    std::optional<std::string> authentication;
};

struct VideoEncoderConfiguration
{
    std::string type;
    uint32_t width = 0;
    uint32_t height = 0;
    std::optional<media_frames_per_second> framerate;
    std::optional<rir_scale_type> gpu_scale_type;
    json settings;
};

struct AudioEncoderConfiguration
{
    std::string codec;
    uint32_t track_id = 0;
    uint32_t channels = 0;
    json settings;
};

struct AudioConfigurations
{
    std::vector<AudioEncoderConfiguration> raze;
    std::optional<std::vector<AudioEncoderConfiguration>> vod;
};

struct Config
{
    Meta meta;
    std::optional<Status> status;
    std::vector<IngestEndpoint> ingest_endpoints;
    std::vector<VideoEncoderConfiguration> encoder_configurations;
    AudioConfigurations audio_configurations;
};

void to_json(json &j, const Client &r);
void to_json(json &j, const Cpu &r);
void to_json(json &j, const Memory &r);
void to_json(json &j, const GamingFeatures &r);
void to_json(json &j, const System &r);
void to_json(json &j, const Gpu &r);
void to_json(json &j, const Capabilities &r);
void to_json(json &j, const Preferences &r);
void to_json(json &j, const PostData &r);
void to_json(json &j, const Meta &r);
void to_json(json &j, const StatusResult &r);
void to_json(json &j, const Status &r);
void to_json(json &j, const IngestEndpoint &r);
void to_json(json &j, const VideoEncoderConfiguration &r);
void to_json(json &j, const AudioEncoderConfiguration &r);
void to_json(json &j, const AudioConfigurations &r);
void to_json(json &j, const Config &r);

void from_json(const json &j, Meta &r);
void from_json(const json &j, StatusResult &r);
void from_json(const json &j, Status &r);
void from_json(const json &j, IngestEndpoint &r);
void from_json(const json &j, VideoEncoderConfiguration &r);
void from_json(const json &j, AudioEncoderConfiguration &r);
void from_json(const json &j, AudioConfigurations &r);
void from_json(const json &j, Config &r);

} // namespace GoRazeApi
