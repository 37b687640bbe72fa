// Sources: mouse, key and focus events for interactive sources.
#include "source/source-internal.h"

#include "rir/base.h"

using namespace vex::core;

extern "C" {

// Passes input events straight to a source type's callbacks on the calling thread, without
// queueing or locking. An event goes through only when the source has a context, its type sets
// RIR_SOURCE_INTERACTION and the matching callback exists; otherwise it is dropped silently, with
// no result for the caller.
void rir_source_send_mouse_click(rir_source_t *source, const struct rir_mouse_event *event, int32_t type, bool mouse_up,
                                 uint32_t click_count)
{
    if (source && event && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.mouse_click)
        source->type->info.mouse_click(source->context, event, type, mouse_up, click_count);
}

void rir_source_send_mouse_move(rir_source_t *source, const struct rir_mouse_event *event, bool mouse_leave)
{
    // The flag is tested as well as the callback, so a type that fills in mouse_move without
    // declaring interaction gets nothing.
    if (source && event && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.mouse_move)
        source->type->info.mouse_move(source->context, event, mouse_leave);
}

void rir_source_send_mouse_wheel(rir_source_t *source, const struct rir_mouse_event *event, int x_delta, int y_delta)
{
    if (source && event && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.mouse_wheel)
        source->type->info.mouse_wheel(source->context, event, x_delta, y_delta);
}

void rir_source_send_focus(rir_source_t *source, bool focus)
{
    // Focus carries no event struct, so only the source and its context are tested for null.
    if (source && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.focus)
        source->type->info.focus(source->context, focus);
}

void rir_source_send_key_click(rir_source_t *source, const struct rir_key_event *event, bool key_up)
{
    if (source && event && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.key_click)
        source->type->info.key_click(source->context, event, key_up);
}

} // extern "C"
