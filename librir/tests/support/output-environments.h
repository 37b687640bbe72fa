#pragma once

// Core starts shared by output test programs: one per program, as a GoogleTest environment.

#include "audio-test-support.h"
#include "modules-test-support.h"
#include "output-test-support.h"

#include <rir/rir-audio.h>

namespace output_test {

// The core with a 48 kHz stereo mixer, the pattern video type and the tone audio type.
class AudioOutputEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
        ASSERT_TRUE(rir_reset_audio2(&ai));
        engine_test::register_pattern_type();
        audio_test::register_audio_type();
    }
    void TearDown() override { rir_shutdown(); }
};

// The core with the virtual camera module loaded.
class VirtualCamEnvironment : public engine_test::CoreEnvironment
{
public:
    void SetUp() override
    {
        engine_test::CoreEnvironment::SetUp();
        ASSERT_TRUE(rirtest::open_builtin_module("rir-virtualcam"));
    }
};

} // namespace output_test
