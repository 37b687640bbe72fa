#include "RIROutputSet.h"

RIROutputSet rirOutputSet;
RIROutputSet rirOutputSet_v;

void RIROutputSet::SetOutput(Slot slot, rir_output_t *output)
{
    std::lock_guard lock(mutex);
    outputs[slot] = output;
}

rir_output_t *RIROutputSet::Output(Slot slot)
{
    std::lock_guard lock(mutex);
    return outputs[slot];
}

rir_output_t *RIROutputSet::OutputRef(Slot slot)
{
    std::lock_guard lock(mutex);
    return outputs[slot] ? rir_output_get_ref(outputs[slot]) : nullptr;
}

bool RIROutputSet::ResetOutput(rir_output_t *output)
{
    if (!output)
        return false;
    std::lock_guard lock(mutex);
    bool held = false;
    for (rir_output_t *&slot : outputs) {
        if (slot == output) {
            slot = nullptr;
            held = true;
        }
    }
    if (held)
        rir_output_release(output);
    return held;
}

void RIROutputSet::CheckResetOutput(rir_output_t **slot, rir_output_t *output)
{
    if (!slot || !output || *slot != output)
        return;
    *slot = nullptr;
    rir_output_release(output);
}

void rir_output_release2(rir_output_t *output)
{
    if (!output)
        return;
    if (rirOutputSet.ResetOutput(output) || rirOutputSet_v.ResetOutput(output))
        return;
    // Never registered (a slot was taken over by another output): the
    // reference is still the caller's to give back.
    rir_output_release(output);
}
