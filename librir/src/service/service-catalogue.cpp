// Our own catalogue of streaming services: servers, protocol, codecs and limits.
#include "service/service-internal.h"

#include "rir/rir-service-catalogue.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace vex::service {

const std::vector<CatalogueEntry> &catalogue()
{
    static const std::vector<CatalogueEntry> entries = {
        {"Twitch",
         "RTMP",
         {{"Automatic", "rtmp://live.twitch.tv/app"},
          {"US West", "rtmp://sea.contribute.live-video.net/app"},
          {"Europe", "rtmp://fra.contribute.live-video.net/app"}},
         {"h264"},
         {"aac"},
         6000,
         320,
         2,
         "Twitch Enhanced Broadcasting",
         "Enhanced Broadcasting sends several video renditions; your channel's viewers pick the one that suits them."},
        {"Amazon IVS",
         "RTMPS",
         {{"Global (RTMPS)", "rtmps://global.contribute.live-video.net:443/app"},
          {"Global (RTMP)", "rtmp://global.contribute.live-video.net/app"}},
         {"h264"},
         {"aac"},
         8500,
         320,
         2,
         "Amazon IVS Multitrack Video",
         "Multitrack video sends several video renditions to the channel."},
        {"YouTube - RTMPS",
         "RTMPS",
         {{"Primary YouTube ingest server", "rtmps://a.rtmps.youtube.com:443/live2"},
          {"Backup YouTube ingest server", "rtmps://b.rtmps.youtube.com:443/live2?backup=1"}},
         {"h264", "hevc", "av1"},
         {"aac"},
         51000,
         160,
         2},
        {"YouTube - RTMP",
         "RTMP",
         {{"Primary YouTube ingest server", "rtmp://a.rtmp.youtube.com/live2"},
          {"Backup YouTube ingest server", "rtmp://b.rtmp.youtube.com/live2?backup=1"}},
         {"h264"},
         {"aac"},
         51000,
         160,
         2},
        {"YouTube - HLS",
         "HLS",
         {{"Primary YouTube ingest server",
           "https://a.upload.youtube.com/http_upload_hls?cid={stream_key}&copy=0&file=out.m3u8"},
          {"Backup YouTube ingest server",
           "https://b.upload.youtube.com/http_upload_hls?cid={stream_key}&copy=1&file=out.m3u8"}},
         {"h264", "hevc", "av1"},
         {"aac"},
         51000,
         160,
         2},
        {"Facebook Live",
         "RTMPS",
         {{"Default", "rtmps://rtmp-api.facebook.com:443/rtmp/"}},
         {"h264"},
         {"aac"},
         9000,
         128,
         2},
        {"Facebook Raze",
         "RTMPS",
         {{"Default", "rtmps://live-api-s.facebook.com:443/rtmp/"}},
         {"h264"},
         {"aac"},
         9000,
         128,
         2},
    };
    return entries;
}

const CatalogueEntry *find_service(const char *name)
{
    if (!name)
        return nullptr;
    for (const CatalogueEntry &entry : catalogue())
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

namespace {

std::mutex &urls_mutex()
{
    static std::mutex mutex;
    return mutex;
}

// Service name to go-live configuration address; the addresses are deployment settings.
std::map<std::string, std::string> &configuration_urls()
{
    static std::map<std::string, std::string> urls;
    return urls;
}

} // namespace

std::string multitrack_configuration_url(const CatalogueEntry &entry)
{
    std::lock_guard lock(urls_mutex());
    const auto found = configuration_urls().find(entry.name);
    return found == configuration_urls().end() ? std::string() : found->second;
}

const char *protocol_of_url(const char *url)
{
    if (!url)
        return "RTMP";
    auto starts = [url](const char *prefix) { return std::strncmp(url, prefix, std::strlen(prefix)) == 0; };
    if (starts("rtmps://"))
        return "RTMPS";
    if (starts("srt://"))
        return "SRT";
    if (starts("rist://"))
        return "RIST";
    if (starts("http://") || starts("https://"))
        return "HLS";
    return "RTMP";
}

const char *output_type_of_protocol(const char *protocol)
{
    if (!protocol)
        return "rtmp_output";
    if (std::strcmp(protocol, "SRT") == 0 || std::strcmp(protocol, "RIST") == 0)
        return "ffmpeg_mpegts_muxer";
    if (std::strcmp(protocol, "HLS") == 0)
        return "ffmpeg_hls_muxer";
    if (std::strcmp(protocol, "WHIP") == 0)
        return "whip_output";
    return "rtmp_output";
}

} // namespace vex::service

bool rir_service_catalogue_set_multitrack_configuration_url(const char *service, const char *url)
{
    const vex::service::CatalogueEntry *entry = vex::service::find_service(service);
    if (!entry || !entry->multitrack_video_name)
        return false;
    std::lock_guard lock(vex::service::urls_mutex());
    if (url && *url)
        vex::service::configuration_urls()[entry->name] = url;
    else
        vex::service::configuration_urls().erase(entry->name);
    return true;
}
