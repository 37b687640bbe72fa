// Sources: media control of controllable media sources, and the files a source misses.
#include "source/source-internal.h"

#include "rir/base.h"

using namespace vex::core;

namespace {

// Forwards media commands to a source type's callbacks and reports them through the source's
// signals. MEDIA_CALL decides whether a command applies: if so, the callback runs first and,
// except for seeking, a signal follows; if not, neither happens. media_signal passes no global
// name, so these signals are meant for the source's own listeners.
void media_signal(rir_source_t *source, const char *signal)
{
    source_signal(source, signal);
}

} // namespace

extern "C" {

rir_missing_files_t *rir_source_get_missing_files(const rir_source_t *source)
{
    // Gives a newly created list instead of null when the type has nothing to ask.
    if (!source || !source->context || !source->type->info.missing_files)
        return rir_missing_files_create();
    return source->type->info.missing_files(source->context);
}

void rir_source_replace_missing_file(rir_missing_file_cb cb, rir_source_t *source, const char *new_path, void *data)
{
    // Only cb and source are tested, so the callback must cope with a null context.
    if (cb && source)
        cb(source->context, new_path, data);
}

// `member` is pasted in as a callback name and tested as a pointer, so the call after it must use
// the same name. `source` is evaluated several times: pass a plain variable.
#define MEDIA_CALL(source, member)                                                                                     \
    (source && source->context && (source->type->info.output_flags & RIR_SOURCE_CONTROLLABLE_MEDIA) &&                 \
     source->type->info.member)

void rir_source_media_play_pause(rir_source_t *source, bool pause)
{
    if (!MEDIA_CALL(source, media_play_pause))
        return;
    source->type->info.media_play_pause(source->context, pause);
    media_signal(source, pause ? "media_pause" : "media_play");
}

void rir_source_media_restart(rir_source_t *source)
{
    if (!MEDIA_CALL(source, media_restart))
        return;
    source->type->info.media_restart(source->context);
    media_signal(source, "media_restart");
}

void rir_source_media_stop(rir_source_t *source)
{
    if (!MEDIA_CALL(source, media_stop))
        return;
    source->type->info.media_stop(source->context);
    media_signal(source, "media_stopped");
}

void rir_source_media_next(rir_source_t *source)
{
    if (!MEDIA_CALL(source, media_next))
        return;
    source->type->info.media_next(source->context);
    media_signal(source, "media_next");
}

void rir_source_media_previous(rir_source_t *source)
{
    if (!MEDIA_CALL(source, media_previous))
        return;
    source->type->info.media_previous(source->context);
    media_signal(source, "media_previous");
}

int64_t rir_source_media_get_duration(rir_source_t *source)
{
    return MEDIA_CALL(source, media_get_duration) ? source->type->info.media_get_duration(source->context) : 0;
}

int64_t rir_source_media_get_time(rir_source_t *source)
{
    return MEDIA_CALL(source, media_get_time) ? source->type->info.media_get_time(source->context) : 0;
}

void rir_source_media_set_time(rir_source_t *source, int64_t ms)
{
    // Seeking sends no signal.
    if (MEDIA_CALL(source, media_set_time))
        source->type->info.media_set_time(source->context, ms);
}

enum rir_media_state rir_source_media_get_state(rir_source_t *source)
{
    return MEDIA_CALL(source, media_get_state) ? source->type->info.media_get_state(source->context)
                                               : RIR_MEDIA_STATE_NONE;
}

void rir_source_media_started(rir_source_t *source)
{
    // Started and ended only send a signal; neither the media flag nor a callback is needed.
    if (source)
        media_signal(source, "media_started");
}

void rir_source_media_ended(rir_source_t *source)
{
    if (source)
        media_signal(source, "media_ended");
}

} // extern "C"
