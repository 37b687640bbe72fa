#pragma once
// The mixer tests' private PulseAudio server with one null sink.
#include <vex-sound-server.h>

namespace mixertest {

using vex::test::SoundServer;

} // namespace mixertest
