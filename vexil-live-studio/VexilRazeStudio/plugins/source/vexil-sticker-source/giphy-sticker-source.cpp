// "vexil_sticker_source": one downloaded animated sticker. The catalogue keys are kept
// beside the file but only "file" and "unload" are used. Unlike the image source the
// animation runs whether or not the sticker shows, and it is never rewound on hide.
#include "sticker-sources.h"

#include "liblog.h"

#include "rir/base.h"
#include "rir/graphics.h"
#include "rir/rir-data.h"
#include "rir/platform.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-source.h"
#include "rir/rir-source-info.h"
#include "rir/rir-video.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Seconds of accumulated tick time between two looks at the file's modification time, so the disk
// is not queried on every frame.
constexpr float kFileCheckSeconds = 1.0f;

// State behind the void pointer that the callbacks receive. giphy_create allocates it and
// giphy_destroy deletes it.
struct GiphySticker
{
    rir_source_t *source = nullptr;

    // Guarded by mutex; taken after the graphics context, never before it.
    std::mutex mutex;
    std::string file, id, type, title, rating, preview_url, original_url;
    int preview_width = 0, preview_height = 0, original_width = 0, original_height = 0;
    // Inverse of the "unload" setting. When true the image stays loaded while hidden; when false
    // giphy_show loads it and giphy_hide frees it.
    bool persistent = true;
    bool showing = false;
    // Cleared by the first invalid-sticker warning and not set again, so a broken file does not
    // log on every rendered frame.
    bool report_invalid = true;
    // Modification time of the file behind the current image, in whole seconds since the epoch; -1
    // means it did not exist or nothing has been loaded yet.
    qint64 file_timestamp = -1;
    float update_time_elapsed = 0.0f;
    gs_image_file2_t image{};
    // Set by the tick when the animation moves to another frame and cleared by the render, which
    // does the texture upload.
    bool frame_changed = false;
    // The animation clock: the canvas time of this source's ticks (the sum of their exact steps),
    // the frame time of the previous tick, and whether the clock has started.
    uint64_t frame_time = 0;
    uint64_t last_time = 0;
    bool active = false;
};

// The fixed module name of the sticker's log lines.
constexpr const char *kModule = "GIPHY_Sticker";

// A missing file gives -1, which equals the stamp stored by a load that found no file. The tick
// therefore does not retry while the file stays missing, but reloads once it appears and the
// values differ.
qint64 modified_seconds(const std::string &file)
{
    const QFileInfo info(QString::fromStdString(file));
    return info.exists() ? info.lastModified().toSecsSinceEpoch() : -1;
}

// Only the name after the last slash is ever logged.
std::string file_name_only(const std::string &path)
{
    // For "/tmp/cat.gif" the last slash is at index 4, so substr(5) gives "cat.gif".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Must be called without the mutex held: it enters graphics first and then locks, and std::mutex
// is not recursive. The image is moved out and zeroed under the lock, so other callbacks see "not
// loaded" while the old copy is released.
void free_image(GiphySticker *s)
{
    gs_image_file2_t old;
    rir_enter_graphics();
    {
        std::lock_guard lock(s->mutex);
        old = s->image;
        std::memset(&s->image, 0, sizeof(s->image));
    }
    gs_image_file2_free(&old);
    rir_leave_graphics();
}

// Decodes the file without a lock held, then swaps the result in.
void load_image(GiphySticker *s)
{
    std::string file;
    {
        std::lock_guard lock(s->mutex);
        file = s->file;
    }
    free_image(s);
    if (file.empty())
        return;
    VEX_LOG_KR_DEBUG(kModule, "loading texture '%s'", file_name_only(file).c_str());
    // Taken before decoding, so a file rewritten during the decode differs from the stored stamp
    // and is loaded again at a later check.
    const qint64 stamp = modified_seconds(file);
    gs_image_file2_t fresh;
    gs_image_file2_init(&fresh, file.c_str());
    gs_image_file2_t old;
    rir_enter_graphics();
    {
        std::lock_guard lock(s->mutex);
        // Usually empty after free_image above, but the lock was released during the decode and
        // another load may have stored an image meanwhile; it is taken out here so that it gets
        // freed.
        old = s->image;
        // A plain struct copy that hands the decoded data to the sticker. From here fresh must not
        // be freed; only its loaded flag is read below.
        s->image = fresh;
        s->file_timestamp = stamp;
        s->update_time_elapsed = 0.0f;
        // The texture is created on the stored copy, inside the graphics context, so that its
        // handle ends up in s->image.
        if (s->image.image.loaded)
            gs_image_file2_init_texture(&s->image);
    }
    gs_image_file2_free(&old);
    rir_leave_graphics();
    if (!fresh.image.loaded)
        VEX_LOG_KR_WARN(kModule, "failed to load texture '%s'", "");
}

const char *giphy_get_name(void *)
{
    return rir_module_text("VEXILStickerSource");
}

// Also serves as the initial load from giphy_create. A load decodes again even when only a title
// or size changed, which restarts the animation.
void giphy_update(void *data, rir_data_t *settings)
{
    auto *s = static_cast<GiphySticker *>(data);
    bool load = false;
    {
        std::lock_guard lock(s->mutex);
        s->file = rir_data_get_string(settings, "file");
        s->id = rir_data_get_string(settings, "id");
        s->type = rir_data_get_string(settings, "type");
        s->title = rir_data_get_string(settings, "title");
        s->rating = rir_data_get_string(settings, "rating");
        s->preview_url = rir_data_get_string(settings, "preview_url");
        s->original_url = rir_data_get_string(settings, "original_url");
        s->preview_width = int(rir_data_get_int(settings, "preview_width"));
        s->preview_height = int(rir_data_get_int(settings, "preview_height"));
        s->original_width = int(rir_data_get_int(settings, "original_width"));
        s->original_height = int(rir_data_get_int(settings, "original_height"));
        s->persistent = !rir_data_get_bool(settings, "unload");
        // With "unload" set, a hidden sticker is not loaded here; giphy_show does it later. The
        // choice is made under the lock and acted on after its release, because both helpers lock
        // again.
        load = s->persistent || s->showing;
    }
    if (load)
        load_image(s);
    else
        free_image(s);
}

void *giphy_create(rir_data_t *settings, rir_source_t *source)
{
    auto *s = new GiphySticker;
    s->source = source;
    giphy_update(s, settings);
    return s;
}

void giphy_destroy(void *data)
{
    auto *s = static_cast<GiphySticker *>(data);
    // Freeing the image also releases its texture, which needs the graphics context.
    rir_enter_graphics();
    gs_image_file2_free(&s->image);
    rir_leave_graphics();
    delete s;
}

uint32_t giphy_get_width(void *data)
{
    auto *s = static_cast<GiphySticker *>(data);
    std::lock_guard lock(s->mutex);
    return s->image.image.loaded ? s->image.image.cx : 0;
}

uint32_t giphy_get_height(void *data)
{
    auto *s = static_cast<GiphySticker *>(data);
    std::lock_guard lock(s->mutex);
    return s->image.image.loaded ? s->image.image.cy : 0;
}

void giphy_defaults(rir_data_t *settings)
{
    rir_data_set_default_bool(settings, "unload", false);
}

void giphy_show(void *data)
{
    auto *s = static_cast<GiphySticker *>(data);
    bool load = false;
    {
        std::lock_guard lock(s->mutex);
        s->showing = true;
        // A persistent sticker was already loaded by giphy_update, so showing it costs no decode.
        load = !s->persistent;
    }
    if (load)
        load_image(s);
}

void giphy_hide(void *data)
{
    auto *s = static_cast<GiphySticker *>(data);
    bool unload = false;
    {
        std::lock_guard lock(s->mutex);
        s->showing = false;
        unload = !s->persistent;
    }
    if (unload)
        free_image(s);
}

void giphy_tick(void *data, float seconds)
{
    auto *s = static_cast<GiphySticker *>(data);
    bool reload = false;
    {
        std::lock_guard lock(s->mutex);
        s->update_time_elapsed += seconds;
        if (s->update_time_elapsed >= kFileCheckSeconds) {
            s->update_time_elapsed = 0.0f;
            // Any difference counts, including an older time or a file that has vanished, not just
            // a newer one.
            reload = modified_seconds(s->file) != s->file_timestamp;
        }
    }
    // Runs after the lock is dropped, since load_image enters graphics before taking the mutex.
    if (reload)
        load_image(s);

    const uint64_t step = vex_get_video_tick_step_ns();
    std::lock_guard lock(s->mutex);
    // The exact step is preferred; a step of 0 falls back to the float seconds. Negative seconds
    // are clamped because converting a negative double to unsigned is undefined.
    s->frame_time += step ? step : uint64_t(std::max(0.0, double(seconds)) * 1e9);
    const bool animated = s->image.image.is_animated_gif;
    // The first tick only starts the clock.
    if (!s->active) {
        // Makes the first difference zero. With steps of 20,000,000 ns, tick one leaves both times
        // at 20,000,000 and advances nothing; tick two reaches 40,000,000 and advances the
        // animation by 20,000,000.
        if (animated)
            s->last_time = s->frame_time;
        s->active = true;
    }
    if (s->last_time != 0 && animated && s->frame_time > s->last_time &&
        gs_image_file2_tick(&s->image, s->frame_time - s->last_time))
        s->frame_changed = true;
    // Updated for still or absent images too, so an animation loaded later starts with a single
    // step rather than all the time since creation.
    s->last_time = s->frame_time;
}

void giphy_render(void *data, gs_effect_t *effect)
{
    auto *s = static_cast<GiphySticker *>(data);
    std::lock_guard lock(s->mutex);
    gs_texture_t *tex = s->image.image.texture;
    // The loaded flag only tells that decoding worked; the texture can still be null, so both are
    // checked.
    if (!s->image.image.loaded || !tex) {
        if (!s->file.empty() && s->report_invalid) {
            s->report_invalid = false;
            VEX_LOG_KR_WARN(kModule, "giphy sticker source is invalid for: %s",
                            QFileInfo::exists(QString::fromStdString(s->file)) ? "unknown" : "not found");
        }
        return;
    }
    // The new frame's pixels are uploaded here rather than in the tick, which does not enter the
    // graphics context for it.
    if (s->frame_changed)
        gs_image_file2_update_texture(&s->image);
    s->frame_changed = false;
    // A caller that passes no effect gets the default one, whose "image" parameter and "Draw"
    // technique are used below.
    if (!effect)
        effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(tex, 0, s->image.image.cx, s->image.image.cy);
}

} // namespace

// The decoded image's memory use in bytes (0 while nothing is loaded).
extern "C" MODULE_EXPORT uint64_t image_source_get_memory_usage(void *data)
{
    auto *s = static_cast<GiphySticker *>(data);
    if (!s)
        return 0;
    // The lock keeps the read from overlapping an image swap in load_image or free_image.
    std::lock_guard lock(s->mutex);
    return s->image.mem_usage;
}

namespace vex::modules {

void register_giphy_sticker_source()
{
    rir_source_info info;
    // Zeroed first so that callbacks not assigned below are null rather than stack garbage.
    std::memset(&info, 0, sizeof(info));
    info.id = "vexil_sticker_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.icon_type = static_cast<rir_icon_type>(VEX_ICON_TYPE_GIPHY_STICKER);
    info.get_name = giphy_get_name;
    info.create = giphy_create;
    info.destroy = giphy_destroy;
    info.update = giphy_update;
    info.get_width = giphy_get_width;
    info.get_height = giphy_get_height;
    info.get_defaults = giphy_defaults;
    info.show = giphy_show;
    info.hide = giphy_hide;
    info.video_tick = giphy_tick;
    info.video_render = giphy_render;
    rir_register_source(&info);
}

} // namespace vex::modules
