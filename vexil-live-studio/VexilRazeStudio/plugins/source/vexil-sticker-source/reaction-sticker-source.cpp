// "vexil_sticker_reaction": one of the product's reaction stickers. The sticker panel
// writes a landscape and a portrait video and still picture into the private settings;
// the pair matching the main canvas plays through a private media child (looping or
// not), and with looping off the still picture shows through a private image child.
//
// Every step runs inside the graphics context (tick and render already do), which keeps
// updates from the main thread and from the render thread's first tick apart.
#include "sticker-sources.h"

#include "rir/base.h"
#include "rir/graphics.h"
#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-media-info.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/rir-video.h"

#include <cstring>
#include <string>

namespace {

// One instance belongs to each source. The source pointer is only borrowed, while the two children
// and the texture are owned and given up in reaction_destroy.
struct ReactionSticker
{
    rir_source_t *source = nullptr;
    rir_source_t *image = nullptr;
    rir_source_t *video = nullptr;
    gs_texrender_t *texture = nullptr;
    // The current pair is the one chosen for the canvas shape; the previous pair is what was
    // current before the latest update, kept to detect a change of file.
    std::string previousVideo, previousImage, currentVideo, currentImage;
    std::string landscapeVideo, landscapeImage, portraitVideo, portraitImage;
    // Size of the probed video. Zero means no readable video is known: the tick then draws
    // nothing, and the next update probes again even if the path is the same.
    uint32_t width = 0;
    uint32_t height = 0;
    int64_t duration = 0;
    bool loop = true;
    // Orientation last acted on. The tick compares it with the canvas to notice a flip.
    bool landscape = true;
    bool firstTick = true;
};

// A square canvas counts as landscape: 1080x1080 gives true, 1080x1920 gives false. Without video
// information the answer is landscape too.
bool canvas_is_landscape()
{
    rir_video_info ovi{};
    if (!rir_get_video_info(&ovi))
        return true;
    return ovi.base_width >= ovi.base_height;
}

// Returns a copy, so the result stays valid after the settings object is released. A null value
// becomes an empty string, because a std::string must not be built from null.
std::string private_string(rir_data_t *settings, const char *key)
{
    const char *value = rir_data_get_string(settings, key);
    return value ? value : "";
}

// The two active calls balance, so the child's active count ends where it began.
void restart_video(rir_source_t *video)
{
    rir_source_dec_active(video);
    rir_source_media_restart(video);
    rir_source_inc_active(video);
}

// Reads the loop flag from the settings and the paths from the private settings, picks the pair
// for the canvas, probes the video for its size, then brings both children in line. The old loop
// flag and old paths decide at the end whether the video pauses, restarts or simply plays on.
void sticker_source_update(ReactionSticker *s, rir_data_t *settings)
{
    rir_enter_graphics();
    const bool oldLoop = s->loop;
    s->loop = rir_data_get_bool(settings, "loop");

    rir_data_t *priv = rir_source_get_private_settings(s->source);
    s->landscapeVideo = private_string(priv, "landscapeVideo");
    s->landscapeImage = private_string(priv, "landscapeImage");
    s->portraitVideo = private_string(priv, "portraitVideo");
    s->portraitImage = private_string(priv, "portraitImage");
    rir_data_release(priv);

    s->landscape = canvas_is_landscape();
    // Must come before the current paths are overwritten, or the comparisons below would never see
    // a change.
    s->previousImage = s->currentImage;
    s->previousVideo = s->currentVideo;
    s->currentVideo = s->landscape ? s->landscapeVideo : s->portraitVideo;
    s->currentImage = s->landscape ? s->landscapeImage : s->portraitImage;

    bool mediaChanged = false;
    // Probing is skipped only for an unchanged path with a known size. With the same path at
    // 320x240 nothing is opened; with the same path at 0x0, after a failed probe, it is tried
    // again, so a file that appears later is picked up by the next update.
    if (!(s->currentVideo == s->previousVideo && s->width && s->height)) {
        media_info_t info{};
        if (mi_open(&info, s->currentVideo.c_str(), MI_OPEN_TAGS_AND_PICTURES)) {
            s->width = uint32_t(mi_get_int(&info, "width"));
            s->height = uint32_t(mi_get_int(&info, "height"));
            s->duration = mi_get_int(&info, "duration");
            mi_free(&info);
            mediaChanged = true;
        } else {
            // Clearing the old size makes the source report 0x0 and stops the tick from drawing.
            s->width = s->height = 0;
            s->duration = 0;
        }
    }

    if (!s->currentImage.empty()) {
        // The image child is made only once a picture path is known. Until then the video is drawn
        // even with looping off.
        if (!s->image) {
            rir_data_t *image = rir_data_create();
            rir_data_set_string(image, "file", s->currentImage.c_str());
            rir_data_set_bool(image, "unload", false);
            s->image = rir_source_create_private("image_source", nullptr, image);
            rir_data_release(image);
        } else if (s->currentImage != s->previousImage) {
            rir_data_t *image = rir_source_get_settings(s->image);
            rir_data_set_string(image, "file", s->currentImage.c_str());
            rir_data_set_bool(image, "unload", false);
            rir_source_update(s->image, image);
            rir_data_release(image);
        }
    }

    // The first update creates the video child, even with an empty path. It already gets the
    // current loop flag and path here, so the pause and restart logic below is left out by the
    // early return, which has to leave the graphics context itself.
    if (!s->video) {
        rir_data_t *video = rir_data_create();
        rir_data_set_bool(video, "looping", s->loop);
        rir_data_set_string(video, "local_file", s->currentVideo.c_str());
        rir_data_set_bool(video, "restart_on_activate", false);
        rir_data_set_bool(video, "close_when_inactive", true);
        s->video = rir_source_create_private("ffmpeg_source", "ffmpeg_sticker", video);
        rir_data_release(video);
        if (s->video)
            rir_source_inc_active(s->video);
        rir_leave_graphics();
        return;
    }

    rir_data_t *video = rir_source_get_settings(s->video);
    // Compared before the new path is written into the same settings object; afterwards the two
    // would be equal every time.
    const bool fileChanged = private_string(video, "local_file") != s->currentVideo;
    rir_data_set_bool(video, "looping", s->loop);
    rir_data_set_string(video, "local_file", s->currentVideo.c_str());
    rir_source_update(s->video, video);
    rir_data_release(video);

    // Turning looping off pauses the video, since the picture takes its place. Turning it on
    // restarts the video if there is one to play. With the flag unchanged, only a new file or a
    // fresh successful probe restarts it, so saving the same settings again does not interrupt
    // playback.
    if (oldLoop && !s->loop && !s->currentVideo.empty())
        rir_source_media_play_pause(s->video, true);
    else if (!oldLoop && s->loop) {
        if (mediaChanged || fileChanged || !s->currentVideo.empty())
            restart_video(s->video);
    } else if (mediaChanged || fileChanged) {
        restart_video(s->video);
    }
    rir_leave_graphics();
}

const char *reaction_get_name(void *)
{
    return rir_module_text("VEXILStickerReaction");
}

// Only the source pointer is stored; the children wait for the first update.
void *reaction_create(rir_data_t *, rir_source_t *source)
{
    auto *s = new ReactionSticker;
    s->source = source;
    return s;
}

void reaction_destroy(void *data)
{
    auto *s = static_cast<ReactionSticker *>(data);
    rir_enter_graphics();
    gs_texrender_destroy(s->texture);
    rir_leave_graphics();
    rir_source_release(s->image);
    rir_source_release(s->video);
    delete s;
}

void reaction_defaults(rir_data_t *settings)
{
    rir_data_set_default_bool(settings, "noLabelHeader", true);
    rir_data_set_default_bool(settings, "loop", true);
}

// A query by type rather than by instance arrives with null data and gets no properties.
rir_properties_t *reaction_properties(void *data)
{
    if (!data)
        return nullptr;
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_bool(props, "loop", rir_module_text("StickerReactionLoop"));
    return props;
}

void reaction_update(void *data, rir_data_t *settings)
{
    sticker_source_update(static_cast<ReactionSticker *>(data), settings);
}

void reaction_activate(void *data)
{
    auto *s = static_cast<ReactionSticker *>(data);
    rir_enter_graphics();
    if (s->video)
        rir_source_inc_active(s->video);
    rir_leave_graphics();
}

void reaction_deactivate(void *data)
{
    auto *s = static_cast<ReactionSticker *>(data);
    rir_enter_graphics();
    if (s->video)
        rir_source_dec_active(s->video);
    rir_leave_graphics();
}

uint32_t reaction_get_width(void *data)
{
    return static_cast<ReactionSticker *>(data)->width;
}

uint32_t reaction_get_height(void *data)
{
    return static_cast<ReactionSticker *>(data)->height;
}

// Sends the source its own unchanged settings, so that the usual update path reads the private
// settings and the canvas shape again.
void reapply_settings(ReactionSticker *s)
{
    rir_data_t *settings = rir_source_get_settings(s->source);
    rir_source_update(s->source, settings);
    rir_data_release(settings);
}

// Brings the files in line with the canvas shape first, then draws the chosen child into the
// texture that reaction_render shows.
void draw_into_texture(ReactionSticker *s)
{
    const bool landscape = canvas_is_landscape();
    if (s->firstTick) {
        s->firstTick = false;
        s->landscape = landscape;
        reapply_settings(s);
    } else if (s->video && landscape != s->landscape) {
        // Stored before the update is requested, so a flip from 1920x1080 to 1080x1920 asks for
        // one update, not one per tick.
        s->landscape = landscape;
        reapply_settings(s);
    }
    if (!s->video || !s->width || !s->height)
        return;

    if (!s->texture)
        s->texture = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    if (!s->texture)
        return;
    gs_texrender_reset(s->texture);
    if (!gs_texrender_begin(s->texture, s->width, s->height))
        return;
    // All four components are zero, so whatever the child does not cover stays transparent.
    vec4 clear{};
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    gs_enable_depth_test(false);
    gs_set_cull_mode(GS_NEITHER);
    // One drawing unit equals one pixel of the texture, with the child's origin at 0,0.
    gs_ortho(0.0f, float(s->width), 0.0f, float(s->height), -100.0f, 100.0f);
    // With looping on the video is drawn. With looping off it is the picture, or the video if no
    // image child exists.
    rir_source_t *child = (!s->image || s->loop) ? s->video : s->image;
    if (!rir_source_removed(child))
        rir_source_video_render(child);
    gs_texrender_end(s->texture);
}

void reaction_tick(void *data, float)
{
    auto *s = static_cast<ReactionSticker *>(data);
    rir_enter_graphics();
    draw_into_texture(s);
    rir_leave_graphics();
}

// Only copies the texture made by the last tick, so nothing appears before the first one has been
// drawn. The caller's effect is used when given, the default effect otherwise.
void reaction_render(void *data, gs_effect_t *effect)
{
    auto *s = static_cast<ReactionSticker *>(data);
    gs_texture_t *tex = s->texture ? gs_texrender_get_texture(s->texture) : nullptr;
    if (!tex)
        return;
    if (!effect)
        effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(tex, 0, s->width, s->height);
}

// Extension entry 1: the panel wrote the private settings; update runs at once with the source's own
// settings (the command object's keys are not read).
void sticker_private_update(void *data, rir_data_t *)
{
    auto *s = static_cast<ReactionSticker *>(data);
    rir_data_t *settings = rir_source_get_settings(s->source);
    // Calls the update directly, unlike reapply_settings, so the host's own settings update is not
    // involved and no "update" signal is announced.
    sticker_source_update(s, settings);
    rir_data_release(settings);
}

} // namespace

namespace vex::modules {

void register_reaction_sticker_source()
{
    rir_source_info info;
    // Callbacks that are not assigned below stay null.
    std::memset(&info, 0, sizeof(info));
    info.id = "vexil_sticker_reaction";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.icon_type = static_cast<rir_icon_type>(VEX_ICON_TYPE_STICKER);
    info.get_name = reaction_get_name;
    info.create = reaction_create;
    info.destroy = reaction_destroy;
    info.get_width = reaction_get_width;
    info.get_height = reaction_get_height;
    info.get_defaults = reaction_defaults;
    info.get_properties = reaction_properties;
    info.update = reaction_update;
    info.activate = reaction_activate;
    info.deactivate = reaction_deactivate;
    info.video_tick = reaction_tick;
    info.video_render = reaction_render;
    vex_source_info ext{};
    ext.set_private_data = sticker_private_update;
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);
}

} // namespace vex::modules
