#pragma once

// Service objects inside the core and the built-in service types.

#include "util/handle-refs.h"

#include "rir/rir-service.h"

#include <atomic>
#include <string>
#include <vector>

struct rir_service
{
    vex::core::RefCount refs;
    rir_service_info info{};
    std::string name;
    rir_data_t *settings = nullptr;
    void *data = nullptr;
    bool is_private = false;
};

namespace vex::service {

struct CatalogueEntry
{
    const char *name;
    const char *protocol;
    std::vector<std::pair<const char *, const char *>> servers; // name, url
    std::vector<const char *> video_codecs;
    std::vector<const char *> audio_codecs;
    int max_video_bitrate;
    int max_audio_bitrate;
    int keyint_sec;
    // Set for the services that offer multitrack video.
    const char *multitrack_video_name = nullptr;
    const char *multitrack_video_disclaimer = nullptr;
};

const std::vector<CatalogueEntry> &catalogue();
const CatalogueEntry *find_service(const char *name);
// The go-live configuration address set for a multitrack service; empty when none.
std::string multitrack_configuration_url(const CatalogueEntry &entry);

// "RTMP", "RTMPS", "SRT", "RIST", "HLS" or "WHIP" from the address.
const char *protocol_of_url(const char *url);
const char *output_type_of_protocol(const char *protocol);

void register_builtin_services();

} // namespace vex::service
