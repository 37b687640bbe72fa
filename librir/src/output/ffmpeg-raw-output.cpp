// "ffmpeg_output": raw video and audio encoded and muxed by libavcodec/libavformat inside the output.
#include "output/output-internal.h"

namespace vex::output {

void register_ffmpeg_raw_output() {}

} // namespace vex::output
