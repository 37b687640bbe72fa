#include "goliveapi-postdata.h"

#include <rir/rir-core.h>
#include <rir/rir-encoder.h>
#include <rir/rir-video.h>

#include <QString>

#include <algorithm>

void system_info(GoRazeApi::Capabilities &capabilities)
{
    (void)capabilities;
}

namespace {

// The request's name of a codec, or empty for codecs it does not list.
std::string request_codec_name(const char *codec)
{
    const QString name = QString::fromUtf8(codec).toLower();
    if (name == QLatin1String("h264"))
        return "h264";
    if (name == QLatin1String("hevc"))
        return "h265";
    if (name == QLatin1String("av1"))
        return "av1";
    return {};
}

} // namespace

GoRazeApi::PostData constructGoRazePost(QString streamKey, const std::optional<uint64_t> &maximum_aggregate_bitrate,
                                        const std::optional<uint32_t> &maximum_video_tracks, bool vod_track_enabled)
{
    GoRazeApi::PostData post_data{};
    post_data.service = "IVS";
    post_data.schema_version = "2024-06-04";
    post_data.authentication = streamKey.toStdString();

    system_info(post_data.capabilities);

    GoRazeApi::Client &client = post_data.client;
    client.name = "rir-studio";
    client.version = rir_get_version_string();
    const char *type = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &type); ++i) {
        const char *codec = rir_get_encoder_codec(type);
        if (!codec)
            continue;
        const std::string name = request_codec_name(codec);
        if (!name.empty() && std::find(client.supported_codecs.begin(), client.supported_codecs.end(), name) ==
                                 client.supported_codecs.end())
            client.supported_codecs.push_back(name);
    }

    GoRazeApi::Preferences &preferences = post_data.preferences;
    preferences.vod_track_audio = vod_track_enabled;
    rir_video_info ovi{};
    if (rir_get_video_info(&ovi)) {
        preferences.width = ovi.output_width;
        preferences.height = ovi.output_height;
        preferences.framerate.numerator = ovi.fps_num;
        preferences.framerate.denominator = ovi.fps_den;
        preferences.canvas_width = ovi.base_width;
        preferences.canvas_height = ovi.base_height;
        preferences.composition_gpu_index = ovi.adapter;
    }
    if (maximum_aggregate_bitrate)
        preferences.maximum_aggregate_bitrate = *maximum_aggregate_bitrate;
    if (maximum_video_tracks)
        preferences.maximum_video_tracks = *maximum_video_tracks;
    return post_data;
}
