#pragma once

// The parts of an rtmp:// or rtmps:// publishing address.

#include <QString>

#include <cstdint>
#include <string>

namespace vex::output::rtmp {

struct RtmpUrl
{
    bool tls = false;
    std::string host; // without the brackets of an IPv6 literal
    uint16_t port = 0;
    std::string app;    // the path up to the stream name
    std::string stream; // the last path element with its query: the stream key
    std::string tc_url; // scheme, host, port and app, as the server is told
};

// False with a reason (which never repeats the stream key) when `url` is not a publishing address.
bool parse_rtmp_url(const std::string &url, RtmpUrl *out, QString *error);

} // namespace vex::output::rtmp
