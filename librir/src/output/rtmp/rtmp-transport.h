#pragma once

// Our own RTMP publishing connection under the FLV muxer: libavformat writes the FLV byte stream into
// the context returned here, and the connection sends its tags as RTMP messages.

#include "output/mux/mux-writer.h"

#include <QString>

#include <cstdint>
#include <string>

struct AVIOContext;

namespace vex::output::rtmp {

// True for the URLs this transport takes (rtmp:// and rtmps://).
bool handles(const std::string &url);

// Connects (bind address and address families from `net`), publishes the stream named by the URL's last
// path element and returns a write-only context for the FLV bytes. Null with `error` and `code` (a
// RIR_OUTPUT_* stop code) when it could not connect or publish.
AVIOContext *open_publish(const std::string &url, const NetworkOptions &net, QString *error, int *code);

// Ends the stream and frees the context; `*context` becomes null.
void close_publish(AVIOContext **context);

// Bytes of a context from open_publish that the kernel still holds unsent or unacknowledged (a
// measure of congestion); -1 when unknown. Call it from the thread that writes.
int64_t send_queue_bytes(AVIOContext *context);

// Trusts the CA certificates in the PEM file `path` besides the system store, for rtmps connections
// opened after the call; empty: the system store only. Only tests call it, for their throw-away CA.
void set_extra_ca_file(const std::string &path);

} // namespace vex::output::rtmp
