#pragma once
// The current outputs of one canvas, for the frontend API's output queries
// (any thread, under the recursive lock). The set holds the one reference an
// output handler created; it releases it when the output is reset here.
#include <rir/rir.h>

#include <mutex>

struct RIROutputSet
{
    enum Slot { Recording = 0, Streaming, ReplayBuffer, VirtualCam, SlotCount };

    // Writes the output into its slot (no reference taken).
    void SetOutput(Slot slot, rir_output_t *output);
    rir_output_t *Output(Slot slot);
    // A new reference to the slot's output, or null.
    rir_output_t *OutputRef(Slot slot);
    // Releases and empties every slot holding the output; true when one did.
    bool ResetOutput(rir_output_t *output);
    // The one-slot step for a caller that holds the mutex: releases the
    // output and empties the slot when the slot holds it.
    static void CheckResetOutput(rir_output_t **slot, rir_output_t *output);

    std::recursive_mutex mutex;
    rir_output_t *outputs[SlotCount] = {};
};

extern RIROutputSet rirOutputSet;   // horizontal canvas
extern RIROutputSet rirOutputSet_v; // vertical canvas

// Releases an output through the set that registered it (exactly once).
void rir_output_release2(rir_output_t *output);

// An output field of a handler: it holds the creation reference and gives it
// back through rir_output_release2.
class OutputRef
{
public:
    OutputRef() = default;
    OutputRef(const OutputRef &) = delete;
    OutputRef &operator=(const OutputRef &) = delete;
    ~OutputRef() { Reset(); }

    // Takes over a newly created output (its creation reference).
    void Adopt(rir_output_t *output)
    {
        if (output == value)
            return;
        Reset();
        value = output;
    }
    void Reset()
    {
        if (rir_output_t *old = value) {
            value = nullptr;
            rir_output_release2(old);
        }
    }
    rir_output_t *Get() const { return value; }
    operator rir_output_t *() const { return value; }

private:
    rir_output_t *value = nullptr;
};

// An encoder field: holds one reference of its own.
class EncoderRef
{
public:
    EncoderRef() = default;
    EncoderRef(const EncoderRef &) = delete;
    EncoderRef &operator=(const EncoderRef &) = delete;
    ~EncoderRef() { Reset(); }

    // Takes a reference of its own to an existing encoder.
    void Share(rir_encoder_t *encoder)
    {
        rir_encoder_t *added = encoder ? rir_encoder_get_ref(encoder) : nullptr;
        Reset();
        value = added;
    }
    // Takes over a newly created encoder (assigned, then its creation reference released).
    void Adopt(rir_encoder_t *encoder)
    {
        Share(encoder);
        if (encoder)
            rir_encoder_release(encoder);
    }
    void Reset()
    {
        if (rir_encoder_t *old = value) {
            value = nullptr;
            rir_encoder_release(old);
        }
    }
    rir_encoder_t *Get() const { return value; }
    operator rir_encoder_t *() const { return value; }

private:
    rir_encoder_t *value = nullptr;
};
