#pragma once

// A normal stop of an output whose encoders also feed other outputs: those encoders keep running, so
// the output stays on them until the frames captured before the stop have come out (and the audio up
// to the end of those frames), then leaves.

#include "output/output-internal.h"

#include <memory>

namespace vex::output {

struct SharedDrain;

// Starts the wait of a normal stop on the encoders shared with other outputs; null when there are none
// (or the stop comes from a delivering thread, which must not wait for itself).
std::shared_ptr<SharedDrain> begin_shared_drain(rir_output_t *output);
// Waits until every shared encoder has handed over its frames from before the stop (at most 2 s).
void drain_shared_encoders(rir_output_t *output, const std::shared_ptr<SharedDrain> &drain);
void end_shared_drain(const std::shared_ptr<SharedDrain> &drain);
// The drain of `output` while its stop waits on shared encoders, else null.
std::shared_ptr<SharedDrain> find_drain(rir_output_t *output);
// A packet of a shared encoder during the drain: delivered, held or left out.
void drain_packet(SharedDrain &d, encoder_packet *packet);

} // namespace vex::output
