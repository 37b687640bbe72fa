// Sources: the deinterlacing mode and field order.
#include "source/source-internal.h"

#include "rir/base.h"

using namespace vex::core;

extern "C" {

// Reads and writes a source's deinterlacing mode and field order, held as ints in atomics of the
// source, so no mutex is needed; a null source reads as disabled with the top order, and writes to
// it are dropped.
enum rir_deinterlace_mode rir_source_get_deinterlace_mode(const rir_source_t *source)
{
    return source ? rir_deinterlace_mode(source->deinterlace_mode.load()) : RIR_DEINTERLACE_MODE_DISABLE;
}

void rir_source_set_deinterlace_mode(rir_source_t *source, enum rir_deinterlace_mode mode)
{
    // Stores the new mode without sending a signal.
    if (source)
        source->deinterlace_mode.store(int(mode));
}

enum rir_deinterlace_field_order rir_source_get_deinterlace_field_order(const rir_source_t *source)
{
    return source ? rir_deinterlace_field_order(source->deinterlace_order.load()) : RIR_DEINTERLACE_FIELD_ORDER_TOP;
}

void rir_source_set_deinterlace_field_order(rir_source_t *source, enum rir_deinterlace_field_order order)
{
    if (source)
        source->deinterlace_order.store(int(order));
}

} // extern "C"
