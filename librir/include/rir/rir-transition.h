/* Transitions and the output channels of the main canvas. */
#pragma once

#include "rir-defs.h"

/* Declares the C interface that puts sources on numbered output channels and drives transitions,
   which are handled as ordinary rir_source_t objects. A transition can be given a source directly
   or started towards a destination with a mode and a length in milliseconds. Its time is read back
   as a float, and a running one can be ended early. */
RIR_C_BEGIN

#define MAX_CHANNELS 64

enum rir_transition_target {
    /* The numbers are part of the exported interface: callers built against this header pass them
       as plain integers, so renumbering breaks those callers until they are rebuilt. */
    RIR_TRANSITION_SOURCE_A = 0,
    RIR_TRANSITION_SOURCE_B = 1,
};

enum rir_transition_mode {
    RIR_TRANSITION_MODE_AUTO = 0,
    RIR_TRANSITION_MODE_MANUAL = 1,
};

enum rir_transition_scale_type {
    RIR_TRANSITION_SCALE_MAX_ONLY = 0,
    RIR_TRANSITION_SCALE_ASPECT = 1,
    RIR_TRANSITION_SCALE_STRETCH = 2,
};

/* Channel 0 is the transition, 1 to 6 the global audio devices. */
EXPORT void rir_set_output_source(uint32_t channel, rir_source_t *source);
EXPORT rir_source_t *rir_get_output_source(uint32_t channel);

EXPORT rir_source_t *rir_transition_get_source(rir_source_t *transition, enum rir_transition_target target);
EXPORT void rir_transition_clear(rir_source_t *transition);
EXPORT rir_source_t *rir_transition_get_active_source(rir_source_t *transition);
/* The length is unsigned, so a negative value wraps: -1 arrives as 4294967295 ms, about 49.7 days. */
EXPORT bool rir_transition_start(rir_source_t *transition, enum rir_transition_mode mode, uint32_t duration_ms,
                                 rir_source_t *dest);
EXPORT void rir_transition_set(rir_source_t *transition, rir_source_t *source);
EXPORT void rir_transition_set_manual_time(rir_source_t *transition, float t);
EXPORT void rir_transition_set_manual_torque(rir_source_t *transition, float torque, float clamp);
EXPORT void rir_transition_set_scale_type(rir_source_t *transition, enum rir_transition_scale_type type);
EXPORT void rir_transition_set_alignment(rir_source_t *transition, uint32_t alignment);
EXPORT void rir_transition_set_size(rir_source_t *transition, uint32_t cx, uint32_t cy);
EXPORT void rir_transition_enable_fixed(rir_source_t *transition, bool enable, uint32_t duration_ms);
EXPORT bool rir_transition_fixed(rir_source_t *transition);
EXPORT float rir_transition_get_time(rir_source_t *transition);
EXPORT void rir_transition_force_stop(rir_source_t *transition);
/* Ends a running transition at once at its target; false when none was running. */
EXPORT bool rir_transition_interrupt(rir_source_t *transition);
/* Begin and end take the same pair in the same order, destination first. */
EXPORT void rir_transition_swap_begin(rir_source_t *tr_dest, rir_source_t *tr_source);
EXPORT void rir_transition_swap_end(rir_source_t *tr_dest, rir_source_t *tr_source);

RIR_C_END
