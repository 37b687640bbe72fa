#pragma once
// Log modules of the audio mixer.
#include <liblog.h>
#define MIXER_ORDER_MODULE "VEXMixerOrderHelper"
