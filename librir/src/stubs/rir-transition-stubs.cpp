// Neutral answers for the rir-transition interface until its engine is in place.
#include "rir-transition.h"

#include <cstring>

// Accepts the calls that drive a transition or an output channel without remembering anything:
// lookups give nullptr, queries give false or 0, and the other bodies are empty. A source set on a
// channel or a transition gains no reference and can't be read back.
void rir_set_output_source(uint32_t channel, rir_source_t *source) {}

rir_source_t *rir_get_output_source(uint32_t channel)
{
    return nullptr;
}

rir_source_t *rir_transition_get_source(rir_source_t *transition, enum rir_transition_target target)
{
    return nullptr;
}

void rir_transition_clear(rir_source_t *transition) {}

rir_source_t *rir_transition_get_active_source(rir_source_t *transition)
{
    return nullptr;
}

// False tells the caller that nothing started; dest is not referenced, so the caller's own count
// is unchanged.
bool rir_transition_start(rir_source_t *transition, enum rir_transition_mode mode, uint32_t duration_ms,
                          rir_source_t *dest)
{
    return {};
}

void rir_transition_set(rir_source_t *transition, rir_source_t *source) {}

void rir_transition_set_manual_time(rir_source_t *transition, float t) {}

void rir_transition_set_manual_torque(rir_source_t *transition, float torque, float clamp) {}

void rir_transition_set_scale_type(rir_source_t *transition, enum rir_transition_scale_type type) {}

void rir_transition_set_alignment(rir_source_t *transition, uint32_t alignment) {}

void rir_transition_set_size(rir_source_t *transition, uint32_t cx, uint32_t cy) {}

void rir_transition_enable_fixed(rir_source_t *transition, bool enable, uint32_t duration_ms) {}

bool rir_transition_fixed(rir_source_t *transition)
{
    return {};
}

float rir_transition_get_time(rir_source_t *transition)
{
    return {};
}

void rir_transition_force_stop(rir_source_t *transition) {}

void rir_transition_interrupt(rir_source_t *transition) {}

// Neither call of the pair locks or copies anything, so a begin without its end leaves nothing
// held.
void rir_transition_swap_begin(rir_source_t *tr_dest, rir_source_t *tr_source) {}

void rir_transition_swap_end(rir_source_t *tr_dest, rir_source_t *tr_source) {}
