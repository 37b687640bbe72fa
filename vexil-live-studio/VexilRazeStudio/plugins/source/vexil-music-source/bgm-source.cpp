// The source type "vexil_bgm_source": its stock callbacks and its registration.
#include "bgm-source.h"
#include "music-source-constants.h"
#include "vex-source-plugin.h"

#include "rir/rir-module.h"
#include "rir/rir-properties.h"

namespace vex::music {
namespace {

// Every callback that comes through here needs a live instance, because null would be turned into
// a reference; get_properties tests its pointer before calling.
BgmSource &state(void *data)
{
    return *static_cast<BgmSource *>(data);
}

void *create(rir_data_t *settings, rir_source_t *source)
{
    auto *s = new BgmSource;
    s->source = source;
    rir_source_set_monitoring_type(source, RIR_MONITORING_TYPE_MONITOR_ONLY);
    // The media child is made by update, not here, so s->media can be null until an update has
    // run. The callbacks below that use the child directly test for that.
    rir_source_update(source, settings);
    return s;
}

void destroy(void *data)
{
    BgmSource *s = static_cast<BgmSource *>(data);
    panelDestroy(*s);
    if (s->media) {
        // Disconnected first: the stop must not signal back into a source being freed.
        disconnectMedia(*s);
        stopSong(*s);
        // Gives back the reference taken when update made the child. It comes after stopSong,
        // which works on a state whose media pointer must still be valid.
        rir_source_release(s->media);
    }
    delete s;
}

void update(void *data, rir_data_t *settings)
{
    BgmSource &s = state(data);
    // A mutex of its own, because making the child calls into librir, which must not happen under
    // the state mutex. A second first update waits here, then finds s.media set and makes nothing.
    std::unique_lock creating(s.media_create_mutex);
    if (!s.media) {
        rir_data_t *media_settings = rir_data_create();
        rir_data_set_bool(media_settings, "bgm_source", true);
        rir_data_set_bool(media_settings, "looping", false);
        rir_source_t *media = rir_source_create_private("ffmpeg_source", kMediaChildName, media_settings);
        rir_data_release(media_settings);
        // When the child cannot be made, s.media stays null and the next update tries again.
        if (media) {
            // Published once connected: a request handed to it earlier would open the song while
            // the activation here waits for the child's lock, and its start signal waits for ours.
            connectMedia(s, media);
            s.media = media;
        }
    }
    // Released before the state mutex is taken, so this function does not hold both at once.
    creating.unlock();
    {
        std::lock_guard lock(s.mutex);
        s.is_show = rir_data_get_bool(settings, "is_show");
        s.scene_enable = rir_data_get_bool(settings, "scene enable");
    }
    // Updates come from any thread; the panel and its children are made on the video thread
    // only, where two updates at once cannot each make a child.
    s.panel_stale = true;
}

void activate(void *data)
{
    BgmSource &s = state(data);
    // Leaving here keeps paused_by_deactivate as it was; the flag is used up only when a paused
    // child is found.
    if (!s.media || rir_source_media_get_state(s.media) != RIR_MEDIA_STATE_PAUSED)
        return;
    bool resume;
    {
        std::lock_guard lock(s.mutex);
        // Read and cleared in one locked step, so one deactivation gives at most one resume. A
        // pause made through media_play_pause does not set the flag, and such a song stays paused.
        resume = s.paused_by_deactivate;
        s.paused_by_deactivate = false;
    }
    // Called with the lock released, since the child signals back into this source.
    if (resume)
        rir_source_media_play_pause(s.media, false);
}

void deactivate(void *data)
{
    BgmSource &s = state(data);
    if (!s.media || rir_source_media_get_state(s.media) != RIR_MEDIA_STATE_PLAYING)
        return;
    {
        std::lock_guard lock(s.mutex);
        // With "scene enable" off the song plays on while the source is inactive.
        if (!s.scene_enable)
            return;
        // Set before the pause is sent, so an activation that sees the child paused also finds the
        // flag.
        s.paused_by_deactivate = true;
    }
    rir_source_media_play_pause(s.media, true);
}

} // namespace

void registerBgmSource()
{
    rir_source_info info{};
    info.id = kSourceId;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_AUDIO | RIR_SOURCE_CUSTOM_DRAW | RIR_SOURCE_CONTROLLABLE_MEDIA;
    info.icon_type = static_cast<rir_icon_type>(VEX_ICON_TYPE_BGM);
    info.get_name = [](void *) { return rir_module_text("VexilBGMPlugins"); };
    info.create = create;
    info.destroy = destroy;
    info.get_width = [](void *) { return uint32_t(kPanelWidth); };
    info.get_height = [](void *) { return uint32_t(kPanelHeight); };
    info.get_defaults = registerDefaults;
    info.get_properties = [](void *data) -> rir_properties_t * {
        return data ? buildProperties(state(data)) : rir_properties_create();
    };
    info.update = update;
    info.activate = activate;
    info.deactivate = deactivate;
    info.video_tick = [](void *data, float) {
        // The queue goes first, so the panel is drawn from the state after a waiting song was
        // handed over.
        handOverQueue(state(data));
        panelTick(state(data));
    };
    info.video_render = [](void *data, gs_effect_t *) { panelRender(state(data)); };
    info.media_play_pause = [](void *data, bool pause) {
        if (rir_source_t *media = state(data).media)
            rir_source_media_play_pause(media, pause);
    };
    info.media_restart = [](void *data) { restartSong(state(data)); };
    info.media_stop = [](void *data) { stopSong(state(data)); };
    info.media_next = [](void *data) { nextSong(state(data)); };
    info.media_previous = [](void *data) { previousSong(state(data)); };
    info.media_get_duration = [](void *data) -> int64_t {
        rir_source_t *media = state(data).media;
        return media ? rir_source_media_get_duration(media) : 0;
    };
    info.media_get_time = [](void *data) -> int64_t {
        rir_source_t *media = state(data).media;
        return media ? rir_source_media_get_time(media) : 0;
    };
    info.media_set_time = [](void *data, int64_t ms) {
        if (rir_source_t *media = state(data).media)
            rir_source_media_set_time(media, ms);
    };
    // Asked of sourceState, which takes the state mutex, whereas duration and time are read
    // straight from the child.
    info.media_get_state = [](void *data) { return sourceState(state(data)); };

    vex_source_info ext{};
    ext.set_private_data = setPrivateData;
    ext.get_private_data = getPrivateData;
    vex::plugins::registerSource(info, &ext);
}

} // namespace vex::music
