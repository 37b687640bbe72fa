// Displays: pictures the core renders at their own size on the graphics thread and hands to a
// presenter, which shows them in a window on the main thread.
#include "core/display-internal.h"
#include "util/callback-list.h"
#include "graphics/gs-internal.h"
#include "graphics/gs-qimage.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-display-frame.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kMaxSize = 16384;
// The longest a display waits for a frame while the render loop runs late.
constexpr uint64_t kMaxPreviewGapNs = 200000000;

} // namespace

// Fields without an atomic type are guarded by the graphics lock.
struct rir_display
{
    std::atomic<uint32_t> cx{0};
    std::atomic<uint32_t> cy{0};
    std::atomic<uint32_t> background{0}; // red in the lowest byte
    std::atomic<bool> enabled{true};
    gs_color_space space = GS_CS_SRGB;
    vex::core::CallbackList<rir_display_draw_cb> callbacks;
    // Two targets in turn: the presenter may still hold the frame drawn before.
    gs_texture_t *targets[2] = {nullptr, nullptr};
    int next = 0;
    vex_display_present_cb ready = nullptr;
    void *ready_param = nullptr;
    std::shared_ptr<vex::core::DisplayFrame> frame = std::make_shared<vex::core::DisplayFrame>();
    std::atomic<uint64_t> rendered{0};
    std::atomic<uint64_t> render_ns{0}; // total
    // The target last found to hold the frame on show, at its serial and the frame's.
    gs_texture_t *same_target = nullptr;
    uint64_t same_serial = 0;
    uint64_t same_frame = 0;
};

namespace vex::core {
namespace {

// Guarded by the graphics lock.
std::vector<rir_display *> &displays()
{
    static auto *list = new std::vector<rir_display *>;
    return *list;
}

gs_texture_t *target_for(rir_display *display, uint32_t cx, uint32_t cy)
{
    gs_texture_t *&tex = display->targets[display->next];
    if (!tex || gs_texture_get_width(tex) != cx || gs_texture_get_height(tex) != cy) {
        gs_texture_destroy(tex);
        tex = gs_texture_create(cx, cy, GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
    }
    // A window's frames are drawn where its server reads them (a target whose image was copied
    // on a write gets such memory again).
    if (tex && display->ready == window_present_ready && window_wants_shared_target(tex->image)) {
        const QImage shared = window_shared_target(int(cx), int(cy));
        if (!shared.isNull())
            gs::texture_share_qimage(tex, shared, false);
    }
    return tex;
}

bool same_pixels(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size() || a.format() != b.format() || a.bytesPerLine() != b.bytesPerLine())
        return false;
    // One buffer (a target drawn again without a change shares it with the frame on show): a write
    // to either would have given it a copy of its own.
    return a.constBits() == b.constBits() || std::memcmp(a.constBits(), b.constBits(), size_t(a.sizeInBytes())) == 0;
}

void render_display(rir_display *display)
{
    const uint32_t cx = display->cx.load(), cy = display->cy.load();
    if (cx == 0 || cy == 0)
        return;
    const uint64_t start = os_gettime_ns();
    gs_texture_t *tex = target_for(display, cx, cy);
    if (!tex)
        return;

    gs_texture_t *prev = gs_get_render_target();
    const gs_color_space prev_space = gs_get_color_space();
    const bool prev_linear = gs_get_linear_srgb();
    gs_viewport_push();
    gs_projection_push();
    gs_set_render_target_with_color_space(tex, nullptr, display->space);
    gs_set_scissor_rect(nullptr);
    gs_reset_viewport();
    gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
    // A window shows no transparency: the background is always opaque.
    vec4 background;
    vec4_from_rgba(&background, display->background.load() | 0xFF000000u);
    gs_clear(GS_CLEAR_COLOR, &background, 1.0f, 0);
    gs_matrix_push();
    gs_matrix_identity();
    gs_blend_state_push();
    gs_reset_blend_state();

    // A callback may add or remove callbacks; a removed one is not called any more.
    for (const auto &callback : display->callbacks.snapshot()) {
        if (display->callbacks.contains(callback))
            callback.fn(callback.param, cx, cy);
    }

    gs_blend_state_pop();
    gs_matrix_pop();
    gs_set_scissor_rect(nullptr);
    gs_set_linear_srgb(prev_linear);
    gs_set_render_target_with_color_space(prev, nullptr, prev_space);
    gs_projection_pop();
    gs_viewport_pop();

    // A window keeps what was put into it (an exposed part is put again), so the same picture
    // once more is not handed over: it counts as shown once the window has the one before. The
    // target is then drawn into again next time.
    const bool to_window = display->ready == window_present_ready;
    bool unchanged = false;
    {
        QImage image = gs::texture_to_qimage(tex);
        const uint64_t serial = gs::texture_serial(tex);
        DisplayFrame &frame = *display->frame;
        std::lock_guard lock(frame.mutex);
        // A target not drawn on since it was found to hold the frame on show still does.
        const bool known = display->same_target == tex && display->same_serial == serial &&
                           display->same_frame == frame.serial && !frame.image.isNull();
        unchanged = to_window && (known || same_pixels(frame.image, image));
        if (!unchanged) {
            frame.image = std::move(image);
            ++frame.serial;
        } else if (frame.taken == frame.serial) {
            frame.presented.fetch_add(1);
            frame.unchanged.fetch_add(1);
        }
        display->same_target = tex;
        display->same_serial = serial;
        display->same_frame = frame.serial;
    }
    display->rendered.fetch_add(1);
    display->render_ns.fetch_add(os_gettime_ns() - start);
    if (unchanged)
        return;
    display->next ^= 1;
    if (display->ready)
        display->ready(display->ready_param, display);
}

} // namespace

void render_displays(uint64_t deadline_ns)
{
    // A frame that the displays would carry past the deadline leaves them out, yet they still get
    // a frame every kMaxPreviewGapNs: a busy machine slows the previews down instead of stopping
    // them, and their drawing does not make the outputs' frames late. Graphics lock held.
    static uint64_t last_drawn_ns = 0;
    static uint64_t cost_ns = 0; // of drawing them all, a moving average
    const uint64_t now = os_gettime_ns();
    if (deadline_ns && now + cost_ns > deadline_ns && now - last_drawn_ns < kMaxPreviewGapNs)
        return;
    // A callback may create or destroy displays (the list is copied).
    const std::vector<rir_display *> list = displays();
    for (rir_display *display : list) {
        if (display->enabled.load() && std::find(displays().begin(), displays().end(), display) != displays().end())
            render_display(display);
    }
    const uint64_t took = os_gettime_ns() - now;
    cost_ns = list.empty() ? 0 : (cost_ns * 3 + took) / 4;
    last_drawn_ns = now;
}

size_t close_open_displays()
{
    rir_enter_graphics();
    const std::vector<rir_display *> open = std::exchange(displays(), {});
    for (rir_display *display : open) {
        display->callbacks.clear();
        for (gs_texture_t *&tex : display->targets) {
            gs_texture_destroy(tex);
            tex = nullptr;
        }
    }
    rir_leave_graphics();
    for (rir_display *display : open) {
        std::lock_guard lock(display->frame->mutex);
        display->frame->closed = true;
        display->frame->image = QImage();
    }
    return open.size();
}

std::shared_ptr<DisplayFrame> frame_of(rir_display_t *display)
{
    return display->frame;
}

void count_present(DisplayFrame &frame, uint64_t serial, uint64_t ns)
{
    // Under frame.mutex.
    if (serial == frame.taken)
        return;
    frame.taken = serial;
    frame.presented.fetch_add(1);
    frame.present_ns.fetch_add(ns);
}

} // namespace vex::core

using namespace vex::core;

extern "C" {

rir_display_t *rir_display_create(const struct gs_init_data *graphics_data, uint32_t background_color)
{
    if (!graphics_data)
        return nullptr;
    if (graphics_data->cx > kMaxSize || graphics_data->cy > kMaxSize) {
        blog(LOG_WARNING, "A display of %ux%u is larger than the core draws", graphics_data->cx, graphics_data->cy);
        return nullptr;
    }
    auto *display = new rir_display;
    display->cx.store(graphics_data->cx);
    display->cy.store(graphics_data->cy);
    display->background.store(background_color);
    display->frame->window = graphics_data->window.id;
    rir_enter_graphics();
    if (display->frame->window && window_presenter_available()) {
        display->ready = window_present_ready;
        display->ready_param = nullptr;
    }
    displays().push_back(display);
    rir_leave_graphics();
    return display;
}

void rir_display_destroy(rir_display_t *display)
{
    if (!display)
        return;
    rir_enter_graphics();
    std::erase(displays(), display);
    for (gs_texture_t *&tex : display->targets) {
        gs_texture_destroy(tex);
        tex = nullptr;
    }
    rir_leave_graphics();
    {
        std::lock_guard lock(display->frame->mutex);
        display->frame->closed = true;
        display->frame->image = QImage();
    }
    window_presenter_release(*display->frame);
    delete display;
}

void rir_display_resize(rir_display_t *display, uint32_t cx, uint32_t cy)
{
    if (!display)
        return;
    if (cx > kMaxSize || cy > kMaxSize) {
        blog(LOG_WARNING, "A display cannot be resized to %ux%u", cx, cy);
        return;
    }
    // Both sizes change under the graphics lock, so that a frame never sees half of a resize.
    rir_enter_graphics();
    display->cx.store(cx);
    display->cy.store(cy);
    rir_leave_graphics();
}

void rir_display_update_color_space(rir_display_t *display)
{
    if (!display)
        return;
    // The X11 screens this core presents on are all sRGB.
    rir_enter_graphics();
    display->space = GS_CS_SRGB;
    rir_leave_graphics();
}

void rir_display_add_draw_callback(rir_display_t *display, rir_display_draw_cb draw, void *param)
{
    if (!display || !draw)
        return;
    rir_enter_graphics();
    display->callbacks.add(draw, param);
    rir_leave_graphics();
}

void rir_display_remove_draw_callback(rir_display_t *display, rir_display_draw_cb draw, void *param)
{
    if (!display)
        return;
    // Under the graphics lock: once this returns, the callback is not running and never runs again.
    rir_enter_graphics();
    display->callbacks.remove(draw, param);
    rir_leave_graphics();
}

void rir_display_set_enabled(rir_display_t *display, bool enable)
{
    if (display)
        display->enabled.store(enable);
}

bool rir_display_enabled(rir_display_t *display)
{
    return display && display->enabled.load();
}

void rir_display_set_background_color(rir_display_t *display, uint32_t color)
{
    if (display)
        display->background.store(color);
}

void rir_display_size(rir_display_t *display, uint32_t *width, uint32_t *height)
{
    if (width)
        *width = display ? display->cx.load() : 0;
    if (height)
        *height = display ? display->cy.load() : 0;
}

void vex_display_set_presenter(rir_display_t *display, vex_display_present_cb ready, void *param)
{
    if (!display)
        return;
    rir_enter_graphics();
    display->ready = ready;
    display->ready_param = param;
    rir_leave_graphics();
}

bool vex_display_present_to_window(rir_display_t *display)
{
    if (!display || !display->frame->window || !window_presenter_available())
        return false;
    vex_display_set_presenter(display, window_present_ready, nullptr);
    return true;
}

bool vex_display_get_stats(rir_display_t *display, struct vex_display_stats *stats)
{
    if (!display || !stats)
        return false;
    const uint64_t rendered = display->rendered.load();
    const uint64_t presented = display->frame->presented.load();
    stats->rendered = rendered;
    stats->presented = presented;
    stats->render_ns_average = rendered ? display->render_ns.load() / rendered : 0;
    const uint64_t unchanged = display->frame->unchanged.load();
    stats->present_ns_average = presented > unchanged ? display->frame->present_ns.load() / (presented - unchanged) : 0;
    stats->unchanged = unchanged;
    return true;
}

} // extern "C"

QImage vex_display_get_frame(rir_display_t *display)
{
    if (!display)
        return QImage();
    DisplayFrame &frame = *display->frame;
    std::lock_guard lock(frame.mutex);
    if (!frame.image.isNull())
        count_present(frame, frame.serial, 0);
    return frame.image;
}
