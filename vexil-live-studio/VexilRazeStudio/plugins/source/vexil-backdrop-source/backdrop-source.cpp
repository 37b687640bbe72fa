// "vexil_background_template_source": a virtual background, a still image or a motion item
// (a looping video with a still of its own), drawn from one of two private children into a
// texture of that child's size. One mutex guards the mode, the paths, the wanted activations
// and the children, since the children's signals read them on their own threads; no core call
// that may signal back or wait for a child is made while it is held.
#include "backdrop-source-constants.h"
#include "backdrop-source-log.h"

#include "rir/calldata.h"
#include "rir/graphics.h"
#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties-vex.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/signal.h"
#include "vex-frontend-paths.h"
#include "vex-source-plugin.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string>

namespace vex::backdrop {

namespace {

struct BackgroundTemplate
{
    rir_source_t *source = nullptr;

    std::mutex mutex;
    int mode = kNothing;
    std::string file, image, thumbnail; // absolute; empty for none
    bool isMotion = false;
    bool motionEnabled = true;
    bool imageWanted = false; // the activations the mode wants (mutex)
    bool videoWanted = false;
    // Applies the wanted activations. The child's activate may wait for the child's own lock,
    // which the child holds while it signals (first frame, state) into this source: the
    // activations are therefore taken with `mutex` released, under this lock of their own,
    // which no signal handler takes.
    std::mutex activeMutex;
    bool imageActive = false; // activeMutex
    bool videoActive = false;
    rir_source_t *imageChild = nullptr;
    rir_source_t *videoChild = nullptr;
    std::string clickedId;

    gs_texrender_t *texture = nullptr; // graphics thread only
    std::atomic_bool clearPending{false};
    std::atomic_bool firstFrame{false};
    std::atomic_bool showingVideo{false};
    std::atomic_bool errorNotified{false};

    std::mutex sizeMutex;
    uint32_t width = 0, height = 0;

    bool imageShown() const { return mode == kImageItem || (mode == kMotionItem && !motionEnabled); }
    bool videoShown() const { return mode == kMotionItem && motionEnabled; }
};

std::string absolutePath(const char *value)
{
    if (!value || !*value)
        return {};
    return vex_get_absolute_config_path(QString::fromUtf8(value)).toStdString();
}

bool isFileExists(const std::string &path)
{
    return !path.empty() && QFileInfo::exists(QString::fromStdString(path));
}

// What each child is to show; nothing at all while the thumbnail is missing (lock held).
std::string imageFileOf(const BackgroundTemplate &s)
{
    if (!isFileExists(s.thumbnail))
        return {};
    return s.mode == kMotionItem ? s.image : s.mode == kImageItem ? s.file : std::string();
}

std::string videoFileOf(const BackgroundTemplate &s)
{
    if (!isFileExists(s.thumbnail) || !s.videoShown())
        return {};
    return s.file;
}

void readSettings(BackgroundTemplate &s, rir_data_t *settings)
{
    const long long type = rir_data_get_int(settings, "item_type");
    s.mode = type == 1 ? kMotionItem : type == 2 ? kImageItem : kNothing;
    s.isMotion = type == 1;
    s.motionEnabled = rir_data_get_bool(settings, "motion_enabled");
    s.file = absolutePath(rir_data_get_string(settings, "file_path"));
    s.image = absolutePath(rir_data_get_string(settings, "image_file_path"));
    s.thumbnail = absolutePath(rir_data_get_string(settings, "thumbnail_file_path"));
}

// Takes or drops this source's activation of a child (activeMutex held, mutex not held).
void holdActive(rir_source_t *child, bool &held, bool wanted)
{
    if (!child || held == wanted)
        return;
    if (wanted)
        rir_source_inc_active(child);
    else
        rir_source_dec_active(child);
    held = wanted;
}

// Brings the children's activations to what the mode wants (mutex not held). Mends a
// start-up deadlock: the activations were taken under `mutex`, while the video child's
// first-frame signal, sent under the child's lock, waited for `mutex`. The render thread
// does not wait: a tick that finds the lock taken leaves the change to the next tick.
void applyActive(BackgroundTemplate *s, bool wait = true)
{
    std::unique_lock active(s->activeMutex, std::defer_lock);
    if (wait)
        active.lock();
    else if (!active.try_lock())
        return;
    rir_source_t *image = nullptr, *video = nullptr;
    bool wantImage = false, wantVideo = false;
    {
        std::lock_guard lock(s->mutex);
        image = s->imageChild;
        video = s->videoChild;
        wantImage = s->imageWanted;
        wantVideo = s->videoWanted;
    }
    // Drop before take, so a switch never has both children active at once for long.
    if (!wantImage)
        holdActive(image, s->imageActive, false);
    if (!wantVideo)
        holdActive(video, s->videoActive, false);
    holdActive(image, s->imageActive, wantImage);
    holdActive(video, s->videoActive, wantVideo);
}

void sendFiles(rir_source_t *child, const char *fileKey, const std::string &file, const std::string &thumbnail,
               bool force)
{
    if (!child)
        return;
    rir_data_t *settings = rir_source_get_settings(child);
    const bool same = !force && file == rir_data_get_string(settings, fileKey) &&
                      thumbnail == rir_data_get_string(settings, "thumbnail_file");
    if (!same) {
        rir_data_set_string(settings, fileKey, file.c_str());
        rir_data_set_string(settings, "thumbnail_file", thumbnail.c_str());
        rir_source_update(child, settings);
    }
    rir_data_release(settings);
}

void clearTexture(gs_texrender_t *texture)
{
    if (!texture)
        return;
    rir_enter_graphics();
    gs_texture_t *tex = gs_texrender_get_texture(texture);
    const uint32_t cx = tex ? std::max<uint32_t>(gs_texture_get_width(tex), 1) : 1;
    const uint32_t cy = tex ? std::max<uint32_t>(gs_texture_get_height(tex), 1) : 1;
    gs_texrender_reset(texture);
    if (gs_texrender_begin(texture, cx, cy)) {
        vec4 clear;
        vec4_set(&clear, 0, 0, 0, 0);
        gs_clear(GS_CLEAR_COLOR, &clear, 1.0f, 0);
        gs_texrender_end(texture);
    }
    rir_leave_graphics();
}

// Renders the child into the texture at the child's own size; that size becomes the source's.
void renderChild(BackgroundTemplate &s, rir_source_t *child)
{
    const uint32_t cx = child ? rir_source_get_width(child) : 0;
    const uint32_t cy = child ? rir_source_get_height(child) : 0;
    if (!cx || !cy) {
        clearTexture(s.texture);
        return;
    }
    rir_enter_graphics();
    if (!s.texture)
        s.texture = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    {
        std::lock_guard lock(s.sizeMutex);
        s.width = cx;
        s.height = cy;
    }
    gs_texrender_reset(s.texture);
    if (gs_texrender_begin(s.texture, cx, cy)) {
        vec4 clear;
        vec4_set(&clear, 0, 0, 0, 0);
        gs_clear(GS_CLEAR_COLOR, &clear, 1.0f, 0);
        gs_matrix_push();
        gs_matrix_identity();
        gs_set_viewport(0, 0, int(cx), int(cy));
        gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
        if (!rir_source_removed(child))
            rir_source_video_render(child);
        gs_matrix_pop();
        gs_texrender_end(s.texture);
    }
    rir_leave_graphics();
}

const char *backdropGetName(void *)
{
    return rir_module_text("VirtualBackground.SourceName");
}

void onCreateFinished(void *data, calldata_t *cd);
void onFirstFrame(void *data, calldata_t *cd);
void onMediaState(void *data, calldata_t *cd);
void checkVideoError(BackgroundTemplate *s, rir_source_t *from);

void backdropDestroy(void *data);

void *backdropCreate(rir_data_t *settings, rir_source_t *source)
{
    auto *s = new (std::nothrow) BackgroundTemplate;
    if (!s) {
        BACKDROP_ERROR("virtual background create failed, because out of memory.");
        return nullptr;
    }
    s->source = source;
    signal_handler_connect(rir_get_signal_handler(), "source_create_finished", onCreateFinished, s);
    signal_handler_connect(rir_get_signal_handler(), "source_got_first_video_frame", onFirstFrame, s);
    std::lock_guard lock(s->mutex);
    readSettings(*s, settings);
    return s;
}

void backdropDestroy(void *data)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    signal_handler_disconnect(rir_get_signal_handler(), "source_create_finished", onCreateFinished, s);
    signal_handler_disconnect(rir_get_signal_handler(), "source_got_first_video_frame", onFirstFrame, s);
    {
        std::lock_guard lock(s->mutex);
        s->imageWanted = s->videoWanted = false;
    }
    applyActive(s);
    rir_source_t *image = nullptr, *video = nullptr;
    {
        std::lock_guard lock(s->mutex);
        image = s->imageChild;
        video = s->videoChild;
        s->imageChild = s->videoChild = nullptr;
    }
    if (video)
        signal_handler_disconnect(rir_source_get_signal_handler(video), "media_state_changed", onMediaState, s);
    rir_source_release(image);
    rir_source_release(video);
    rir_enter_graphics();
    gs_texrender_destroy(s->texture);
    rir_leave_graphics();
    delete s;
}

// The children come once the main program reports that this source is complete.
void onCreateFinished(void *data, calldata_t *cd)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    if (calldata_ptr(cd, "source_address") != s->source)
        return;
    std::string imageFile, videoFile;
    bool needImage = false, needVideo = false;
    {
        std::lock_guard lock(s->mutex);
        needImage = !s->imageChild;
        needVideo = !s->videoChild;
        imageFile = imageFileOf(*s);
        videoFile = videoFileOf(*s);
    }
    rir_source_t *image = nullptr, *video = nullptr;
    if (needImage) {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "file", imageFile.c_str());
        image = rir_source_create_private("image_source", kImageChildName, settings);
        rir_data_release(settings);
    }
    if (needVideo) {
        rir_data_t *settings = rir_data_create();
        rir_data_set_bool(settings, "is_local_file", true);
        rir_data_set_bool(settings, "bgm_source", false);
        rir_data_set_bool(settings, "looping", true);
        rir_data_set_bool(settings, "hw_decode", false);
        rir_data_set_bool(settings, "virtual_background_source", true);
        rir_data_set_string(settings, "local_file", videoFile.c_str());
        rir_data_set_bool(settings, "restart_on_activate", false);
        video = rir_source_create_private("ffmpeg_source", kVideoChildName, settings);
        rir_data_release(settings);
        if (video)
            signal_handler_connect(rir_source_get_signal_handler(video), "media_state_changed", onMediaState, s);
    }
    std::unique_lock lock(s->mutex);
    if (image)
        s->imageChild = image;
    if (video)
        s->videoChild = video;
    // The activation the current mode wants: an activate that came before the children
    // existed found nothing to hold, and the image would otherwise stay without one.
    s->imageWanted = s->imageShown() || (s->videoShown() && !s->firstFrame);
    s->videoWanted = s->videoShown() && s->firstFrame;
    lock.unlock();
    applyActive(s);
    // The child opens its file as it is created, so an error may have come before the
    // connection.
    if (video)
        checkVideoError(s, video);
}

void onFirstFrame(void *data, calldata_t *cd)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    std::lock_guard lock(s->mutex);
    if (s->videoChild && calldata_ptr(cd, "source") == s->videoChild)
        s->firstFrame = true;
}

// A motion item's video that failed is reported once until the settings change: the check
// after the child's creation and the child's own signal may both see the same failure.
void checkVideoError(BackgroundTemplate *s, rir_source_t *from)
{
    rir_source_t *video = nullptr;
    {
        std::lock_guard lock(s->mutex);
        if (!s->videoChild || from != s->videoChild)
            return;
        if (!isFileExists(s->thumbnail) || !s->videoShown() || s->file.empty())
            return;
        video = s->videoChild;
    }
    const rir_media_state state = rir_source_media_get_state(video);
    if (state != RIR_MEDIA_STATE_ERROR || s->errorNotified.exchange(true))
        return;
    BACKDROP_INFO("background template video state error: %d", int(state));
    vex_source_send_notify(s->source, kNotifyVideoError, 0);
}

void onMediaState(void *data, calldata_t *cd)
{
    checkVideoError(static_cast<BackgroundTemplate *>(data), static_cast<rir_source_t *>(calldata_ptr(cd, "source")));
}

void backdropDefaults(rir_data_t *settings)
{
    rir_data_set_default_bool(settings, "force_auto_restore", false);
    rir_data_set_default_string(settings, "item_id", "");
    rir_data_set_default_int(settings, "item_type", 0);
    rir_data_set_default_bool(settings, "motion_enabled", true);
    rir_data_set_default_string(settings, "file_path", "");
    rir_data_set_default_string(settings, "image_file_path", "");
    rir_data_set_default_string(settings, "thumbnail_file_path", "");
}

rir_properties_t *backdropProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    vex_properties_virtual_background_add_resource(props, "item_id", "");
    return props;
}

void backdropUpdate(void *data, rir_data_t *settings)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    const bool force = rir_data_get_bool(settings, "force_auto_restore");
    if (force)
        rir_data_set_bool(settings, "force_auto_restore", false);
    std::string imageFile, videoFile, thumbnail;
    rir_source_t *image = nullptr, *video = nullptr;
    {
        std::lock_guard lock(s->mutex);
        if (!force) {
            // A stored path that is absent never counts as equal.
            auto same = [](const std::string &stored, const char *value) {
                return !stored.empty() && value && stored == value;
            };
            if (same(s->file, rir_data_get_string(settings, "file_path")) &&
                same(s->image, rir_data_get_string(settings, "image_file_path")) &&
                same(s->thumbnail, rir_data_get_string(settings, "thumbnail_file_path")) &&
                s->motionEnabled == rir_data_get_bool(settings, "motion_enabled"))
                return;
        }
        readSettings(*s, settings);
        s->errorNotified = false;
        s->firstFrame = false;
        s->showingVideo = false;
        imageFile = imageFileOf(*s);
        videoFile = videoFileOf(*s);
        thumbnail = s->thumbnail;
        image = s->imageChild;
        video = s->videoChild;
        if (image)
            rir_source_addref(image);
        if (video)
            rir_source_addref(video);
    }
    sendFiles(image, "file", imageFile, thumbnail, force);
    sendFiles(video, "local_file", videoFile, thumbnail, force);
    rir_source_release(image);
    rir_source_release(video);

    {
        std::lock_guard lock(s->mutex);
        if (s->mode == kNothing) {
            s->imageWanted = s->videoWanted = false;
            s->clearPending = true;
        } else {
            s->imageWanted = true;
            s->videoWanted = false;
        }
    }
    applyActive(s);
}

void backdropActivate(void *data)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    {
        std::lock_guard lock(s->mutex);
        if (s->imageShown())
            s->imageWanted = true;
        else if (s->videoShown())
            s->videoWanted = true;
    }
    applyActive(s);
}

void backdropDeactivate(void *data)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    {
        std::lock_guard lock(s->mutex);
        if (s->imageShown())
            s->imageWanted = false;
        else if (s->videoShown())
            s->videoWanted = false;
    }
    applyActive(s);
}

void backdropTick(void *data, float)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    rir_source_t *child = nullptr;
    {
        std::lock_guard lock(s->mutex);
        if (s->mode == kNothing) {
            child = nullptr;
        } else if (s->videoShown()) {
            const bool first = s->firstFrame;
            s->imageWanted = !first;
            s->videoWanted = first;
            child = s->showingVideo ? s->videoChild : s->imageChild;
            s->showingVideo = first;
        } else {
            child = s->imageChild;
        }
    }
    applyActive(s, false);
    // Set by a settings change to nothing; the clearing command leaves the last picture drawn.
    if (s->clearPending.exchange(false)) {
        clearTexture(s->texture);
        return;
    }
    if (child)
        renderChild(*s, child);
}

void backdropRender(void *data, gs_effect_t *effect)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    gs_texture_t *tex = s->texture ? gs_texrender_get_texture(s->texture) : nullptr;
    if (!tex)
        return;
    const bool previous = gs_framebuffer_srgb_enabled();
    const bool linear = gs_get_color_space() != GS_CS_SRGB;
    gs_enable_framebuffer_srgb(linear);
    gs_blend_state_push();
    gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
    gs_eparam_t *image = gs_effect_get_param_by_name(effect, "image");
    if (linear)
        gs_effect_set_texture_srgb(image, tex);
    else
        gs_effect_set_texture(image, tex);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(tex, 0, gs_texture_get_width(tex), gs_texture_get_height(tex));
    gs_blend_state_pop();
    gs_enable_framebuffer_srgb(previous);
}

uint32_t backdropWidth(void *data)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    std::lock_guard lock(s->sizeMutex);
    return s->width;
}

uint32_t backdropHeight(void *data)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    std::lock_guard lock(s->sizeMutex);
    return s->height;
}

// The video child, when the media controls reach it (a motion item with its video on).
rir_source_t *controlledVideo(BackgroundTemplate *s)
{
    std::lock_guard lock(s->mutex);
    if (!s->videoShown() || !s->videoChild)
        return nullptr;
    rir_source_addref(s->videoChild);
    return s->videoChild;
}

template <typename F> void withVideo(void *data, F &&work)
{
    if (rir_source_t *video = controlledVideo(static_cast<BackgroundTemplate *>(data))) {
        work(video);
        rir_source_release(video);
    }
}

void backdropPlayPause(void *data, bool pause)
{
    withVideo(data, [pause](rir_source_t *v) { rir_source_media_play_pause(v, pause); });
}

void backdropRestart(void *data)
{
    withVideo(data, [](rir_source_t *v) { rir_source_media_restart(v); });
}

void backdropStop(void *data)
{
    withVideo(data, [](rir_source_t *v) { rir_source_media_stop(v); });
}

int64_t backdropDuration(void *data)
{
    int64_t out = -1;
    withVideo(data, [&](rir_source_t *v) { out = rir_source_media_get_duration(v); });
    return out;
}

int64_t backdropTime(void *data)
{
    int64_t out = 0;
    withVideo(data, [&](rir_source_t *v) { out = rir_source_media_get_time(v); });
    return out;
}

void backdropSetTime(void *data, int64_t ms)
{
    withVideo(data, [ms](rir_source_t *v) { rir_source_media_set_time(v, ms); });
}

rir_media_state backdropState(void *data)
{
    rir_media_state out = RIR_MEDIA_STATE_NONE;
    withVideo(data, [&](rir_source_t *v) { out = rir_source_media_get_state(v); });
    return out;
}

void backdropSetPrivateData(void *data, rir_data_t *params)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    const std::string method = vex::plugins::methodOf(params);
    if (method == "clear_image_texture") {
        rir_source_t *image = nullptr;
        {
            std::lock_guard lock(s->mutex);
            if (!s->imageShown() || !s->imageChild)
                return;
            image = s->imageChild;
            rir_source_addref(image);
            s->mode = kNothing;
            s->imageWanted = false;
        }
        applyActive(s);
        sendFiles(image, "file", "", "", true);
        rir_source_release(image);
        // The texture keeps its last picture, drawn until the settings change.
    } else if (method == "set_current_clicked_id") {
        std::lock_guard lock(s->mutex);
        s->clickedId = rir_data_get_string(params, "itemId");
    }
}

void backdropGetPrivateData(void *data, rir_data_t *params)
{
    auto *s = static_cast<BackgroundTemplate *>(data);
    if (vex::plugins::methodOf(params) == "get_current_clicked_id") {
        std::lock_guard lock(s->mutex);
        rir_data_set_string(params, "itemId", s->clickedId.c_str());
    }
}

} // namespace

void register_background_template_source()
{
    rir_source_info info{};
    info.id = kSourceId;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_SRGB;
    info.icon_type = static_cast<rir_icon_type>(VEX_ICON_TYPE_VIRTUAL_BACKGROUND);
    info.get_name = backdropGetName;
    info.create = backdropCreate;
    info.destroy = backdropDestroy;
    info.get_width = backdropWidth;
    info.get_height = backdropHeight;
    info.get_defaults = backdropDefaults;
    info.get_properties = backdropProperties;
    info.update = backdropUpdate;
    info.activate = backdropActivate;
    info.deactivate = backdropDeactivate;
    info.video_tick = backdropTick;
    info.video_render = backdropRender;
    info.media_play_pause = backdropPlayPause;
    info.media_restart = backdropRestart;
    info.media_stop = backdropStop;
    info.media_get_duration = backdropDuration;
    info.media_get_time = backdropTime;
    info.media_set_time = backdropSetTime;
    info.media_get_state = backdropState;

    vex_source_info ext{};
    ext.set_private_data = backdropSetPrivateData;
    ext.get_private_data = backdropGetPrivateData;
    vex::plugins::registerSource(info, &ext);
}

} // namespace vex::backdrop
