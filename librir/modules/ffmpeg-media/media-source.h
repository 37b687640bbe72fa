#pragma once

namespace vex::modules {

// Registers "ffmpeg_source".
void register_media_source();

} // namespace vex::modules
