#pragma once
// The body of the go-live configuration request: who asks, on what machine,
// for which stream key and with which preferences.
#include "goliveapi-records.h"

#include <QString>

#include <cstdint>
#include <optional>

GoRazeApi::PostData constructGoRazePost(QString streamKey, const std::optional<uint64_t> &maximum_aggregate_bitrate,
                                        const std::optional<uint32_t> &maximum_video_tracks, bool vod_track_enabled);

// The machine's description; this platform sends the defaults.
void system_info(GoRazeApi::Capabilities &capabilities);
