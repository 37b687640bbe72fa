#pragma once

// Timing averages of each running output, in nanoseconds: the stages a packet passes from a rendered frame
// to the wire. The encoders and writers record into it; vex_statistics_get_dump reads it.

#include <cstdint>

namespace vex::output {

enum class Stage {
    Encode,     // one encode call of the video encoder
    EncodeEnd,  // a video frame's wait in the encoder queue plus its encode
    Interleave, // a packet's hand-over into the output (callbacks, interleaving, its queue)
    Send,       // one packet written to the muxer or the connection
};

struct StageAverages
{
    int64_t encode = 0;
    int64_t encode_end = 0;
    int64_t interleave = 0;
    int64_t send = 0;
};

// A moving average per output and stage.
void stats_record(const void *output, Stage stage, int64_t ns);
// Drops what was recorded for an output (when it starts again or goes).
void stats_reset(const void *output);
StageAverages stats_averages(const void *output);

} // namespace vex::output
