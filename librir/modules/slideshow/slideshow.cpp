// "slideshow": the images of "files" (files or folders of images), each shown for
// "slide_time" ms and changed through the "transition" ("cut", "fade", "swipe", "slide") of
// "transition_speed" ms; "loop", "randomize", "hide" when done, "slide_mode" automatic or
// manual (next and previous only), "playback_behavior" on activation, "use_custom_size".
#include "slideshow.h"

#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/proc.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

// Plays a list of pictures as one source by keeping an image source for each file and handing them
// one at a time to a private transition. slideshow_update builds the slides and the transition,
// slideshow_tick counts time and calls advance, and the media and visibility callbacks change the
// same state. What is seen goes through show_slide, and slideshow_render only draws the
// transition. The state is guarded by one recursive mutex, but slides are created and replaced
// ones released outside it. Helpers such as show_slide, advance and restart expect their caller to
// hold it.
constexpr uint32_t kDefaultSlideMs = 8000;
constexpr uint32_t kDefaultSpeedMs = 700;
// Applied only when a folder is expanded; files listed one by one are taken whatever their
// extension.
const QStringList kImageFilters = {"*.bmp", "*.tga", "*.png", "*.jpeg", "*.jpg", "*.gif", "*.webp"};

// Owns one reference to each slide and one to the transition; self is not owned. slides can be
// shorter than files, since a source that could not be created is left out, so current indexes
// slides and not files.
struct SlideShow
{
    rir_source_t *self = nullptr;
    // Recursive, so a call back into the show on a thread that already holds the lock does not
    // block itself.
    std::recursive_mutex mutex;
    std::vector<rir_source_t *> slides;
    std::vector<std::string> files;
    rir_source_t *transition = nullptr;
    std::string transition_id;
    uint32_t slide_ms = kDefaultSlideMs;
    uint32_t speed_ms = kDefaultSpeedMs;
    bool loop = true, randomize = false, hide = false, manual = false;
    std::string behavior = "always_play";
    uint32_t cx = 0, cy = 0;                 // shown size
    uint32_t natural_cx = 0, natural_cy = 0; // the largest picture's
    size_t current = 0;
    // Time since show_slide last ran. It starts with the transition, so the transition's duration
    // counts as part of the slide's time.
    float elapsed_ms = 0.0f;
    // paused holds the timer, stopped hides the show until a restart, and ended means the last
    // slide was passed without looping.
    bool paused = false, stopped = false, ended = false;
    std::mt19937 rng{std::random_device{}()};
};

std::string transition_type_id(const std::string &name)
{
    // Known names get the suffix, so "swipe" gives "swipe_transition"; any other text, including
    // an empty one, falls back to the fade.
    if (name == "cut" || name == "swipe" || name == "slide")
        return name + "_transition";
    return "fade_transition";
}

// Files of the list in order; a folder gives its images in name order.
std::vector<std::string> collect_files(rir_data_t *settings)
{
    std::vector<std::string> files;
    rir_data_array_t *array = rir_data_get_array(settings, "files");
    const size_t count = rir_data_array_count(array);
    for (size_t i = 0; i < count; ++i) {
        rir_data_t *item = rir_data_array_item(array, i);
        // Copied into a QString before the item is released, because the text belongs to the item.
        const QString value = QString::fromUtf8(rir_data_get_string(item, "value"));
        rir_data_release(item);
        if (value.isEmpty())
            continue;
        const QFileInfo info(value);
        // Folders are expanded one level deep and only when settings are applied. Pictures added
        // later show up at the next update, which then sees a different list.
        if (info.isDir()) {
            const QDir dir(value);
            for (const QString &name : dir.entryList(kImageFilters, QDir::Files, QDir::Name))
                files.push_back(dir.filePath(name).toStdString());
        } else {
            files.push_back(value.toStdString());
        }
    }
    rir_data_array_release(array);
    return files;
}

// "WxH" gives that size; anything else (an aspect ratio or "Automatic") the largest image's.
void parse_custom_size(const std::string &text, uint32_t *cx, uint32_t *cy)
{
    // The caller presets cx and cy, and they are left alone unless both numbers are valid:
    // "1280x720" replaces them, while "16:9" has no 'x' and changes nothing.
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return;
    const long w = std::strtol(text.c_str(), nullptr, 10);
    const long h = std::strtol(text.c_str() + x + 1, nullptr, 10);
    if (w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        *cx = uint32_t(w);
        *cy = uint32_t(h);
    }
}

// Shows slide i (null: nothing) through the transition. The caller holds the lock.
void show_slide(SlideShow *s, rir_source_t *slide, bool animate)
{
    // Without a transition there is nothing to show a slide through, and the timer is left as it
    // is.
    if (!s->transition)
        return;
    if (animate)
        rir_transition_start(s->transition, RIR_TRANSITION_MODE_AUTO, s->speed_ms, slide);
    else
        rir_transition_set(s->transition, slide);
    s->elapsed_ms = 0.0f;
}

void release_slides(std::vector<rir_source_t *> &slides)
{
    for (rir_source_t *slide : slides)
        rir_source_release(slide);
    // Emptied so that the released pointers cannot be used or released a second time.
    slides.clear();
}

// Image sources decode their file under the graphics context, which the render thread holds
// while it ticks the show: they are made and released without the show's lock.
std::vector<rir_source_t *> make_slides(const std::vector<std::string> &files)
{
    std::vector<rir_source_t *> slides;
    for (const std::string &file : files) {
        rir_data_t *image = rir_data_create();
        rir_data_set_string(image, "file", file.c_str());
        // The new image source has no "unload" setting, so it decodes its file while being
        // created. That is why slideshow_update can ask for its width and height straight away.
        rir_source_t *slide = rir_source_create_private("image_source", nullptr, image);
        rir_data_release(image);
        // A failed creation is skipped, which keeps null out of the slide list.
        if (slide)
            slides.push_back(slide);
    }
    return slides;
}

void slideshow_update(void *data, rir_data_t *settings)
{
    auto *s = static_cast<SlideShow *>(data);
    const std::vector<std::string> files = collect_files(settings);
    const std::string tr_id = transition_type_id(rir_data_get_string(settings, "transition"));
    bool files_changed, transition_changed;
    {
        // The first locked step only compares. The costly creation follows without the lock, and a
        // second locked step puts the results in place.
        std::lock_guard lock(s->mutex);
        files_changed = files != s->files;
        transition_changed = tr_id != s->transition_id || !s->transition;
    }
    std::vector<rir_source_t *> slides;
    if (files_changed)
        slides = make_slides(files);
    rir_source_t *transition =
        transition_changed ? rir_source_create_private(tr_id.c_str(), nullptr, nullptr) : nullptr;
    uint32_t cx = 0, cy = 0;
    // Finds the largest width and the largest height separately: 800x600 and 600x900 together give
    // 800x900.
    for (rir_source_t *slide : slides) {
        cx = std::max(cx, rir_source_get_width(slide));
        cy = std::max(cy, rir_source_get_height(slide));
    }

    std::vector<rir_source_t *> old_slides;
    rir_source_t *old_transition = nullptr;
    {
        std::lock_guard lock(s->mutex);
        // Clamped in 64 bits before the cast, so negative or huge settings cannot wrap. The lower
        // bound of 50 ms keeps slides from changing on every tick.
        s->slide_ms = uint32_t(std::clamp<long long>(rir_data_get_int(settings, "slide_time"), 50, 3600000));
        s->speed_ms = uint32_t(std::clamp<long long>(rir_data_get_int(settings, "transition_speed"), 0, 3600000));
        s->loop = rir_data_get_bool(settings, "loop");
        s->randomize = rir_data_get_bool(settings, "randomize");
        s->hide = rir_data_get_bool(settings, "hide");
        s->manual = std::string(rir_data_get_string(settings, "slide_mode")) == "mode_manual";
        s->behavior = rir_data_get_string(settings, "playback_behavior");
        // With an unchanged list the show keeps its slides and its position, so altering the
        // speed, for example, does not jump back to the first picture.
        if (files_changed) {
            // The old slides are only moved aside here; they are released at the end, once the
            // lock is gone.
            old_slides.swap(s->slides);
            s->slides = std::move(slides);
            s->files = files;
            s->current = 0;
            s->ended = false;
            s->natural_cx = cx;
            s->natural_cy = cy;
        }
        // Starts again from the pictures' own size each time, so removing a custom size restores
        // it.
        s->cx = s->natural_cx;
        s->cy = s->natural_cy;
        parse_custom_size(rir_data_get_string(settings, "use_custom_size"), &s->cx, &s->cy);
        if (transition_changed) {
            old_transition = s->transition;
            s->transition = transition;
            s->transition_id = tr_id;
            // A new transition shows what the old one showed, without its state.
            if (s->transition && rir_source_active(s->self))
                rir_source_inc_active(s->transition);
            // Being active and showing are separate counts, so a source that is visible but not
            // active passes on only this one.
            if (s->transition && rir_source_showing(s->self))
                rir_source_inc_showing(s->transition);
        }
        if (s->transition) {
            // A show without pictures has size 0, so the transition is given at least 1 by 1.
            rir_transition_set_size(s->transition, std::max(s->cx, 1u), std::max(s->cy, 1u));
            rir_transition_set_scale_type(s->transition, RIR_TRANSITION_SCALE_ASPECT);
            if (s->current >= s->slides.size())
                s->current = 0;
            // An update must not bring back a picture that was taken away by stopping, or by
            // reaching the end with "hide" set.
            const bool hidden = s->stopped || (s->ended && s->hide);
            // Set without animation, because this runs on every update and not as a change of
            // slide. It also restarts the slide's time.
            show_slide(s, hidden || s->slides.empty() ? nullptr : s->slides[s->current], false);
        }
    }
    // Emptied before release and outside the lock, as letting go of its slides can destroy
    // sources.
    if (old_transition) {
        rir_transition_clear(old_transition);
        rir_source_release(old_transition);
    }
    release_slides(old_slides);
}

void *slideshow_create(rir_data_t *settings, rir_source_t *source)
{
    auto *s = new SlideShow;
    // Set before the first update, which asks self whether it is active and showing.
    s->self = source;
    slideshow_update(s, settings);
    // The media controls' slide counter asks for these two.
    proc_handler_t *procs = rir_source_get_proc_handler(source);
    proc_handler_add(
        procs, "void current_index(out int current_index)",
        [](void *data, calldata_t *cd) {
            auto *show = static_cast<SlideShow *>(data);
            std::lock_guard lock(show->mutex);
            // Counted from 0, so the first slide reports 0.
            calldata_set_int(cd, "current_index", static_cast<long long>(show->current));
        },
        s);
    proc_handler_add(
        procs, "void total_files(out int total_files)",
        [](void *data, calldata_t *cd) {
            auto *show = static_cast<SlideShow *>(data);
            std::lock_guard lock(show->mutex);
            // Counts the slides that were created, not the entries in the settings.
            calldata_set_int(cd, "total_files", static_cast<long long>(show->slides.size()));
        },
        s);
    return s;
}

void slideshow_destroy(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    // The transition is emptied and released first, so it no longer refers to the slides when
    // those are released.
    if (s->transition) {
        rir_transition_clear(s->transition);
        rir_source_release(s->transition);
    }
    release_slides(s->slides);
    delete s;
}

void slideshow_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "transition", "fade");
    rir_data_set_default_int(settings, "slide_time", kDefaultSlideMs);
    rir_data_set_default_int(settings, "transition_speed", kDefaultSpeedMs);
    rir_data_set_default_string(settings, "playback_behavior", "always_play");
    rir_data_set_default_string(settings, "slide_mode", "mode_auto");
    // Contains no 'x', so parse_custom_size leaves the size of the largest picture.
    rir_data_set_default_string(settings, "use_custom_size", "Automatic");
    rir_data_set_default_bool(settings, "loop", true);
    rir_data_set_default_bool(settings, "randomize", false);
    rir_data_set_default_bool(settings, "hide", false);
}

rir_properties_t *slideshow_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *behavior = rir_properties_add_list(props, "playback_behavior", "Visibility Behavior",
                                                       RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(behavior, "Always play even when not visible", "always_play");
    rir_property_list_add_string(behavior, "Stop when not visible, restart when visible", "stop_restart");
    rir_property_list_add_string(behavior, "Pause when not visible, unpause when visible", "pause_unpause");
    rir_property_t *mode = rir_properties_add_list(props, "slide_mode", rir_module_text("SlideShow.SlideMode"),
                                                   RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(mode, rir_module_text("SlideShow.SlideMode.Auto"), "mode_auto");
    rir_property_list_add_string(mode, rir_module_text("SlideShow.SlideMode.Manual"), "mode_manual");
    rir_property_t *tr = rir_properties_add_list(props, "transition", rir_module_text("SlideShow.Transition"),
                                                 RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(tr, rir_module_text("Transition.Cut"), "cut");
    rir_property_list_add_string(tr, rir_module_text("Transition.Fade"), "fade");
    rir_property_list_add_string(tr, rir_module_text("Transition.Swipe"), "swipe");
    rir_property_list_add_string(tr, rir_module_text("Transition.Slide"), "slide");
    rir_properties_add_int(props, "slide_time", rir_module_text("SlideShow.SlideTime"), 50, 3600000, 50);
    rir_properties_add_int(props, "transition_speed", rir_module_text("SlideShow.TransitionSpeed"), 0, 3600000, 50);
    rir_properties_add_bool(props, "loop", rir_module_text("SlideShow.Loop"));
    rir_properties_add_bool(props, "hide", rir_module_text("SlideShow.Hide"));
    rir_properties_add_bool(props, "randomize", rir_module_text("SlideShow.Randomize"));
    // Editable, so a size such as "1280x720" can be typed in addition to the offered entries.
    rir_property_t *size = rir_properties_add_list(props, "use_custom_size", rir_module_text("SlideShow.CustomSize"),
                                                   RIR_COMBO_TYPE_EDITABLE, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(size, rir_module_text("SlideShow.CustomSize.Auto"), "Automatic");
    for (const char *option : {"16:9", "16:10", "4:3", "1:1"})
        rir_property_list_add_string(size, option, option);
    rir_properties_add_editable_list(props, "files", rir_module_text("SlideShow.Files"), RIR_EDITABLE_LIST_TYPE_FILES,
                                     "Image files (*.bmp *.tga *.png *.jpeg *.jpg *.gif *.webp)", nullptr);
    return props;
}

// Moves by step slides (1 next, -1 previous); at an end without loop the show ends.
void advance(SlideShow *s, int step)
{
    const size_t n = s->slides.size();
    if (n == 0)
        return;
    size_t next = s->current;
    if (s->randomize && n > 1 && step > 0) {
        // Draws from one fewer than the slide count and skips over the current one, so a slide
        // does not follow itself. With 5 slides and current 2, a draw of 0 or 1 stays, while 2
        // becomes 3 and 3 becomes 4. This path has no end, so "loop" plays no part in it.
        std::uniform_int_distribution<size_t> pick(0, n - 2);
        next = pick(s->rng);
        if (next >= s->current)
            ++next;
    } else if (step > 0) {
        // With 3 slides, index 2 is the last: looping goes to 0, otherwise the show ends here and
        // current stays at 2.
        if (s->current + 1 >= n) {
            if (!s->loop) {
                s->ended = true;
                // Without "hide" the last picture stays on screen after the end.
                if (s->hide)
                    show_slide(s, nullptr, true);
                rir_source_media_ended(s->self);
                return;
            }
            next = 0;
        } else {
            next = s->current + 1;
        }
    } else {
        // Going back from the first slide wraps to the last only when looping; with 4 slides that
        // is index 3. Otherwise it stays at 0.
        next = s->current == 0 ? (s->loop ? n - 1 : 0) : s->current - 1;
    }
    // Moving to a slide cancels a previous end, so the timer in slideshow_tick can run again.
    s->ended = false;
    // Reached when going back at the first slide without looping. A single slide is let through
    // and shown again, which brings it back after it was hidden at the end.
    if (next == s->current && n > 1)
        return;
    s->current = next;
    show_slide(s, s->slides[next], true);
}

void slideshow_tick(void *data, float seconds)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    // With fewer than two slides the timer does not run, so a single picture stays up and does not
    // end by itself.
    if (s->manual || s->paused || s->stopped || s->ended || s->slides.size() < 2)
        return;
    s->elapsed_ms += seconds * 1000.0f;
    // advance resets the time through show_slide. With the defaults of 8000 and 700 ms, a slide is
    // fully visible for about 7300 ms after its transition.
    if (s->elapsed_ms >= float(s->slide_ms))
        advance(s, 1);
}

void slideshow_render(void *data, gs_effect_t *)
{
    auto *s = static_cast<SlideShow *>(data);
    rir_source_t *tr = nullptr;
    {
        std::lock_guard lock(s->mutex);
        // The extra reference keeps the transition alive while it is drawn, even if an update
        // replaces it meanwhile, so the lock need not be held during rendering.
        tr = rir_source_get_ref(s->transition);
    }
    if (tr)
        rir_source_video_render(tr);
    rir_source_release(tr);
}

uint32_t slideshow_width(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    return s->cx;
}

uint32_t slideshow_height(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    return s->cy;
}

void slideshow_enum(void *data, rir_source_enum_proc_t cb, void *param)
{
    auto *s = static_cast<SlideShow *>(data);
    rir_source_t *tr = nullptr;
    {
        std::lock_guard lock(s->mutex);
        tr = rir_source_get_ref(s->transition);
    }
    // Only the transition is reported as a child. The callback runs without the lock, on a
    // reference of its own.
    if (tr)
        cb(s->self, tr, param);
    rir_source_release(tr);
}

void restart(SlideShow *s)
{
    // Clears each state that holds the timer back, apart from manual mode, and shows the first
    // slide without a transition. The caller holds the lock.
    s->stopped = false;
    s->paused = false;
    s->ended = false;
    s->current = 0;
    show_slide(s, s->slides.empty() ? nullptr : s->slides[0], false);
}

void slideshow_activate(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    // With "always_play" neither this nor slideshow_deactivate changes anything, and the timer
    // runs on while out of view.
    if (s->behavior == "stop_restart")
        restart(s);
    else if (s->behavior == "pause_unpause")
        s->paused = false;
}

void slideshow_deactivate(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    // Only the flag is set; the picture stays in the transition until slideshow_activate restarts
    // the show.
    if (s->behavior == "stop_restart")
        s->stopped = true;
    else if (s->behavior == "pause_unpause")
        s->paused = true;
}

void media_play_pause(void *data, bool pause)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    // Playing after a stop begins at the first slide, as media_stop took the picture away.
    if (s->stopped && !pause) {
        restart(s);
        return;
    }
    s->paused = pause;
}

void media_restart(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    restart(s);
}

void media_stop(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    s->stopped = true;
    // Set back along with the picture, so the slide counter reports the first slide while stopped.
    s->current = 0;
    show_slide(s, nullptr, false);
}

void media_next(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    // A stopped show ignores stepping, but a paused or manual one can still be moved, since those
    // flags hold back only the timer.
    if (!s->stopped)
        advance(s, 1);
}

void media_previous(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    if (!s->stopped)
        advance(s, -1);
}

enum rir_media_state media_state(void *data)
{
    auto *s = static_cast<SlideShow *>(data);
    std::lock_guard lock(s->mutex);
    // The order matters because the flags can be set together: a stopped show reports stopped even
    // if it is also paused, and an ended one reports ended.
    if (s->stopped)
        return RIR_MEDIA_STATE_STOPPED;
    if (s->ended)
        return RIR_MEDIA_STATE_ENDED;
    return s->paused ? RIR_MEDIA_STATE_PAUSED : RIR_MEDIA_STATE_PLAYING;
}

} // namespace

namespace vex::modules {

void register_slideshow()
{
    rir_source_info info{};
    info.id = "slideshow";
    info.type = RIR_SOURCE_TYPE_INPUT;
    // Composite because it draws another source, its transition; controllable because the media
    // callbacks below are provided.
    info.output_flags =
        RIR_SOURCE_VIDEO | RIR_SOURCE_CUSTOM_DRAW | RIR_SOURCE_COMPOSITE | RIR_SOURCE_CONTROLLABLE_MEDIA;
    info.get_name = [](void *) { return rir_module_text("SlideShow"); };
    info.create = slideshow_create;
    info.destroy = slideshow_destroy;
    info.update = slideshow_update;
    info.get_defaults = slideshow_defaults;
    info.get_properties = slideshow_properties;
    info.get_width = slideshow_width;
    info.get_height = slideshow_height;
    info.video_tick = slideshow_tick;
    info.video_render = slideshow_render;
    // The same function serves both lists, so the transition counts as a child whether or not the
    // show is active.
    info.enum_active_sources = slideshow_enum;
    info.enum_all_sources = slideshow_enum;
    info.activate = slideshow_activate;
    info.deactivate = slideshow_deactivate;
    info.media_play_pause = media_play_pause;
    info.media_restart = media_restart;
    info.media_stop = media_stop;
    info.media_next = media_next;
    info.media_previous = media_previous;
    info.media_get_state = media_state;
    info.icon_type = RIR_ICON_TYPE_SLIDESHOW;
    rir_register_source(&info);
}

} // namespace vex::modules
