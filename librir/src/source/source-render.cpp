// Sources: drawing, the filter chain, asynchronous frames and ticks.
#include "source/source-internal.h"

#include "core/video-internal.h"

#include "graphics/gs-qimage.h"
#include "graphics/gs-yuv.h"

#include "rir/base.h"
#include "rir/rir-display.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

using namespace vex::core;

namespace {

// The enabled filter applied just before `filter` (null: the source's own picture).
rir_source_t *filter_below(rir_source_t *parent, rir_source_t *filter)
{
    // The lock covers only the walk through the list; the drawing that follows runs without it.
    // The search steps back from `filter`, so for filters A, B, C with B disabled, C gets A and A
    // gets null. A filter not in the list starts from the end, which gives the last enabled one.
    std::lock_guard lock(parent->mutex);
    auto it = std::find(parent->filters.begin(), parent->filters.end(), filter);
    while (it != parent->filters.begin()) {
        --it;
        if ((*it)->enabled.load())
            return *it;
    }
    return nullptr;
}

// The enabled filter applied last, or null.
rir_source_t *outermost_filter(rir_source_t *source)
{
    // Walks from the back because the last filter in the list is the outermost: its output is what
    // the viewer sees, and it pulls in the ones before it.
    std::lock_guard lock(source->mutex);
    for (auto it = source->filters.rbegin(); it != source->filters.rend(); ++it)
        if ((*it)->enabled.load())
            return *it;
    return nullptr;
}

// Declared ahead because render_filter and render_below call each other on the way down the chain.
void render_filter(rir_source_t *filter);

// Draws what lies beneath a filter: the next filter down or the parent's own picture.
void render_below(rir_source_t *filter)
{
    // A filter with no parent is not attached to a source, so there is nothing beneath it to draw.
    rir_source_t *parent = filter->filter_parent;
    if (!parent)
        return;
    if (rir_source_t *below = filter_below(parent, filter))
        render_filter(below);
    else
        render_raw(parent);
}

// A filter's callback decides itself when the layer below is drawn, by calling
// rir_source_process_filter_begin or rir_source_skip_video_filter; both come back through
// render_below. With A and B enabled on a source, B draws A and A draws the raw picture. A filter
// without a callback or context is passed through.
void render_filter(rir_source_t *filter)
{
    if (filter->type->info.video_render && filter->context)
        filter->type->info.video_render(filter->context, nullptr);
    else
        render_below(filter);
}

uint32_t filter_width(rir_source_t *filter);
uint32_t filter_height(rir_source_t *filter);

// Sizes follow the same chain as drawing: the next enabled filter down answers first, and the
// parent's base size is used when none is left. A filter that crops or scales thus changes the
// size seen by the filters above it.
uint32_t below_width(rir_source_t *filter)
{
    rir_source_t *parent = filter->filter_parent;
    if (!parent)
        return 0;
    rir_source_t *below = filter_below(parent, filter);
    return below ? filter_width(below) : rir_source_get_base_width(parent);
}

uint32_t below_height(rir_source_t *filter)
{
    rir_source_t *parent = filter->filter_parent;
    if (!parent)
        return 0;
    rir_source_t *below = filter_below(parent, filter);
    return below ? filter_height(below) : rir_source_get_base_height(parent);
}

// A filter that reports no size of its own takes the size of what lies below it, so the question
// travels down until a filter or the parent answers.
uint32_t filter_width(rir_source_t *filter)
{
    if (filter->type->info.get_width && filter->context)
        return filter->type->info.get_width(filter->context);
    return below_width(filter);
}

uint32_t filter_height(rir_source_t *filter)
{
    if (filter->type->info.get_height && filter->context)
        return filter->type->info.get_height(filter->context);
    return below_height(filter);
}

void draw_texture(gs_texture_t *tex, uint32_t cx, uint32_t cy)
{
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    // The loop body runs once for each pass of the "Draw" technique, so the sprite is drawn inside
    // it and not after it.
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(tex, 0, cx, cy);
}

} // namespace

// The latest frame of an asynchronous source, premultiplied, and the one before it, which is
// written over once the texture no longer shares it.
struct vex::core::AsyncFrames
{
    // At most one of `frame` and `yuv` holds a picture: whichever is stored clears the other. Both
    // are touched only with the source's async_mutex held.
    QImage frame;
    QImage spare;
    // True when every pixel of the current picture has full alpha or its format carries none;
    // passed on with `frame` when the texture takes it.
    bool opaque = false;
    bool kept = false; // `frame` lies in the sender's memory (never written over)
    // In place of `frame`: a kept YUV frame, its BGRA made only where needed.
    std::shared_ptr<const vex::gs::YuvPicture> yuv;
};

namespace {

// Moves the newest stored frame into the texture, on the drawing side. Senders only store frames
// and set async_dirty, so several frames sent between two draws cost one upload, of the last one.
void upload_async(rir_source_t *source)
{
    std::lock_guard lock(source->async_mutex);
    if (!source->async_dirty)
        return;
    // Cleared under the same lock that the senders take to set it, so a frame stored after this
    // point marks the source dirty again and is not lost.
    source->async_dirty = false;
    AsyncFrames *frames = source->async_frames.get();
    if (!frames || (frames->frame.isNull() && !frames->yuv)) {
        // No frame: nothing is drawn, not the last picture either.
        gs_texture_destroy(source->async_texture);
        source->async_texture = nullptr;
        return;
    }
    // Created with the first frame and kept; later frames only swap the buffer it shares.
    if (!source->async_texture)
        source->async_texture =
            gs_texture_create(source->async_width, source->async_height, GS_BGRA, 1, nullptr, GS_DYNAMIC);
    // The texture takes the frame's buffer as it is: no copy.
    if (frames->yuv)
        vex::gs::texture_share_yuv(source->async_texture, frames->yuv);
    else
        vex::gs::texture_share_qimage(source->async_texture, frames->frame, frames->opaque);
}

// A new w x h frame is in place (the async mutex held): drawn from the next tick. True when it is
// the source's first.
bool frame_stored(rir_source_t *source, uint32_t w, uint32_t h)
{
    source->async_width = w;
    source->async_height = h;
    source->async_dirty = true;
    // async_first is read and cleared in one step under the mutex, so only one sender sees true
    // until a null frame sets it again. The caller sends the signal after unlocking.
    const bool first = source->async_first;
    source->async_first = false;
    return first;
}

inline uint8_t clamp8(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// BT.709 limited range (or full range) YUV to BGRA.
void yuv_to_bgra(int y, int u, int v, bool full, uint8_t *out)
{
    const float yf = full ? float(y) : (float(y) - 16.0f) * 255.0f / 219.0f;
    const float uf = (float(u) - 128.0f) * (full ? 1.0f : 255.0f / 224.0f);
    const float vf = (float(v) - 128.0f) * (full ? 1.0f : 255.0f / 224.0f);
    out[0] = clamp8(int(yf + 1.8556f * uf + 0.5f));
    out[1] = clamp8(int(yf - 0.1873f * uf - 0.4681f * vf + 0.5f));
    out[2] = clamp8(int(yf + 1.5748f * vf + 0.5f));
    out[3] = 255;
}

// Keep this list in step with the switch in convert_frame: a format accepted here but not handled
// there would leave the output buffer unwritten.
bool frame_format_supported(video_format format)
{
    switch (format) {
    case VIDEO_FORMAT_BGRA:
    case VIDEO_FORMAT_BGRX:
    case VIDEO_FORMAT_RGBA:
    case VIDEO_FORMAT_I420:
    case VIDEO_FORMAT_NV12:
        return true;
    default:
        return false;
    }
}

// One row of 32-bit pixels to premultiplied BGRA; false when a pixel is not opaque.
bool convert_rgb_row(const rir_source_frame *frame, const uint8_t *src, uint8_t *dst, uint32_t w)
{
    if (frame->format == VIDEO_FORMAT_BGRX) {
        // Opaque already: a copy with the unused byte set.
        std::memcpy(dst, src, size_t(w) * 4);
        auto *px = reinterpret_cast<uint32_t *>(dst);
        for (uint32_t x = 0; x < w; ++x)
            px[x] |= 0xFF000000u;
        return true;
    }
    const bool rgba = frame->format == VIDEO_FORMAT_RGBA;
    // Stays 255 only if every alpha in the row is 255, since a single cleared bit remains cleared
    // through the rest of the row.
    uint8_t all = 255;
    for (uint32_t x = 0; x < w; ++x) {
        const uint8_t *p = src + x * 4;
        // The colours are read into locals before anything is written, so `dst` may be the same
        // row as `src`; vex_source_output_video_kept relies on this.
        uint8_t b = p[0], g = p[1], r = p[2];
        if (rgba)
            std::swap(b, r);
        const uint8_t a = p[3];
        uint8_t *d = dst + x * 4;
        if (a == 255) {
            d[0] = b;
            d[1] = g;
            d[2] = r;
        } else {
            // Adding 127 before the division rounds to nearest. A value of 200 at alpha 128 gives
            // (25600 + 127) / 255 = 100; at alpha 0 the colours become 0.
            d[0] = uint8_t((b * a + 127) / 255);
            d[1] = uint8_t((g * a + 127) / 255);
            d[2] = uint8_t((r * a + 127) / 255);
        }
        d[3] = a;
        all &= a;
    }
    return all == 255;
}

// Converts a frame of a supported format to premultiplied BGRA in out (w * h pixels, rows of
// `stride` bytes); true when every pixel is opaque.
bool convert_frame(const rir_source_frame *frame, uint8_t *out, qsizetype stride)
{
    const uint32_t w = frame->width, h = frame->height;
    bool opaque = true;
    for (uint32_t row = 0; row < h; ++row) {
        // A flipped frame is read from the bottom up: with h = 4, output row 0 takes source row 3.
        // Chroma rows follow src_row, not row, so colour stays with its luma.
        const uint32_t src_row = frame->flip ? h - 1 - row : row;
        uint8_t *dst = out + qsizetype(row) * stride;
        switch (frame->format) {
        case VIDEO_FORMAT_BGRA:
        case VIDEO_FORMAT_BGRX:
        case VIDEO_FORMAT_RGBA:
            // The conversion is called for every row, even once `opaque` is false, because it also
            // writes the pixels.
            if (!convert_rgb_row(frame, frame->data[0] + size_t(src_row) * frame->linesize[0], dst, w))
                opaque = false;
            break;
        case VIDEO_FORMAT_I420:
        case VIDEO_FORMAT_NV12: {
            const uint8_t *ys = frame->data[0] + size_t(src_row) * frame->linesize[0];
            const bool nv12 = frame->format == VIDEO_FORMAT_NV12;
            const uint8_t *us = frame->data[1] + size_t(src_row / 2) * frame->linesize[1];
            const uint8_t *vs = nv12 ? nullptr : frame->data[2] + size_t(src_row / 2) * frame->linesize[2];
            for (uint32_t x = 0; x < w; ++x) {
                // Chroma is stored at half size both ways, so each 2 x 2 block of pixels shares
                // one pair. For x = 5, NV12 reads the interleaved bytes 4 and 5, while I420 reads
                // byte 2 of each plane.
                const int u = nv12 ? us[(x / 2) * 2] : us[x / 2];
                const int v = nv12 ? us[(x / 2) * 2 + 1] : vs[x / 2];
                yuv_to_bgra(ys[x], u, v, frame->full_range, dst + x * 4);
            }
            break;
        }
        default:
            break;
        }
    }
    return opaque;
}

} // namespace

namespace vex::core {

void render_raw(rir_source_t *source)
{
    if (!source->context)
        return;
    const rir_source_info &info = source->type->info;
    // Only inputs need the video flag to be drawn; sources of other types go on and are judged by
    // their callbacks.
    if (!(info.output_flags & RIR_SOURCE_VIDEO) && info.type == RIR_SOURCE_TYPE_INPUT)
        return;
    // Asynchronous sources are drawn from their stored frame, and their video_render is not called
    // even if they have one.
    if (info.output_flags & RIR_SOURCE_ASYNC) {
        upload_async(source);
        if (source->async_texture)
            draw_texture(source->async_texture, 0, 0);
        return;
    }
    if (!info.video_render)
        return;
    // A source that draws with its own effects gets null here; the others get the default effect.
    gs_effect_t *effect =
        (info.output_flags & RIR_SOURCE_CUSTOM_DRAW) ? nullptr : rir_get_base_effect(RIR_EFFECT_DEFAULT);
    info.video_render(source->context, effect);
}

uint32_t source_width(rir_source_t *source)
{
    // A filter answers for itself, without a look at its own enabled flag or at the filters above
    // it. Other sources answer through their outermost enabled filter, as they are drawn.
    if (source->type->info.type == RIR_SOURCE_TYPE_FILTER)
        return filter_width(source);
    if (rir_source_t *top = outermost_filter(source))
        return filter_width(top);
    return rir_source_get_base_width(source);
}

uint32_t source_height(rir_source_t *source)
{
    if (source->type->info.type == RIR_SOURCE_TYPE_FILTER)
        return filter_height(source);
    if (rir_source_t *top = outermost_filter(source))
        return filter_height(top);
    return rir_source_get_base_height(source);
}

namespace {
// Holds the step of the running tick for vex_get_video_tick_step_ns and reads 0 between ticks. It
// is shared by all threads, unlike g_tick_live.
std::atomic<uint64_t> g_tick_step_ns{0};
// Per thread: a media clock thread may ask while the render thread ticks.
thread_local bool g_tick_live = false;
} // namespace

void tick_all_sources(float seconds)
{
    // Negative seconds become a step of 0, as a negative number would turn into a huge unsigned
    // one. The step carries the float's precision: 1/60 s gives 16666668 ns, not 16666667. Callers
    // that know the exact step use tick_all_sources_exact.
    tick_all_sources_exact(seconds, uint64_t(std::llround(std::max(0.0, double(seconds)) * 1e9)), false);
}

void tick_all_sources_exact(float seconds, uint64_t step_ns, bool live)
{
    g_tick_step_ns.store(step_ns);
    g_tick_live = live;
    std::vector<rir_source_t *> list;
    rir_enum_all_sources(
        [](void *param, rir_source_t *s) {
            // The list is a snapshot with a reference on each source, so a tick callback may
            // create or release sources without upsetting the loop. A source made during the tick
            // waits for the next one.
            rir_source_addref(s);
            static_cast<std::vector<rir_source_t *> *>(param)->push_back(s);
            return true;
        },
        &list);
    for (rir_source_t *s : list) {
        if (s->context && s->type->info.video_tick)
            s->type->info.video_tick(s->context, seconds);
    }
    // Released only after every source has ticked. This may drop the last reference to a source
    // that was let go during the tick, so none of the pointers may be used afterwards.
    for (rir_source_t *s : list)
        rir_source_release(s);
    g_tick_step_ns.store(0);
    g_tick_live = false;
}

void free_source_graphics(rir_source_t *source)
{
    gs_texrender_destroy(source->filter_render);
    // Set to null so that rir_source_process_filter_begin creates a new target if the filter is
    // drawn again.
    source->filter_render = nullptr;
    gs_texture_destroy(source->async_texture);
    source->async_texture = nullptr;
}

} // namespace vex::core

extern "C" {

uint64_t vex_get_video_tick_step_ns(void)
{
    return g_tick_step_ns.load();
}

bool vex_video_tick_is_live(void)
{
    return g_tick_live;
}

// Entry point for drawing a source with its filters. A filter passed in is drawn from its own
// place in the chain downwards; another source starts at its outermost enabled filter, or with its
// raw picture if it has none.
void rir_source_video_render(rir_source_t *source)
{
    if (!source || source->destroying.load())
        return;
    rir_enter_graphics();
    if (source->type->info.type == RIR_SOURCE_TYPE_FILTER) {
        render_filter(source);
    } else if (rir_source_t *top = outermost_filter(source)) {
        render_filter(top);
    } else {
        render_raw(source);
    }
    rir_leave_graphics();
}

// For a filter that has nothing to change this time: draws the layer below straight to the current
// target, without the intermediate texture.
void rir_source_skip_video_filter(rir_source_t *filter)
{
    if (!filter || !filter->filter_parent)
        return;
    render_below(filter);
}

void rir_source_process_filter_begin(rir_source_t *filter, int, int)
{
    if (!filter || !filter->filter_parent)
        return;
    // Cleared before the early returns, so that when nothing could be drawn into the texture,
    // rir_source_process_filter_end draws nothing instead of the picture from an earlier frame.
    filter->filter_rendered = false;
    const uint32_t cx = below_width(filter);
    const uint32_t cy = below_height(filter);
    if (cx == 0 || cy == 0)
        return;
    if (!filter->filter_render)
        filter->filter_render = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    gs_texrender_reset(filter->filter_render);
    if (!gs_texrender_begin(filter->filter_render, cx, cy))
        return;
    vec4 clear;
    vec4_set(&clear, 0, 0, 0, 0);
    // Starts from transparent black, so whatever the layer below leaves uncovered stays
    // see-through.
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    // The layer below is drawn untransformed and with default blending; the caller's matrix and
    // blend state come back before the result is drawn in rir_source_process_filter_end. Without
    // this the caller's transform would apply twice.
    gs_matrix_push();
    gs_matrix_identity();
    gs_blend_state_push();
    gs_reset_blend_state();
    render_below(filter);
    gs_blend_state_pop();
    gs_matrix_pop();
    gs_texrender_end(filter->filter_render);
    filter->filter_rendered = true;
}

// Second half of the pair: draws the texture filled by rir_source_process_filter_begin with the
// filter's effect, which takes it as "image". Parameters of the effect must be set before this
// call.
void rir_source_process_filter_end(rir_source_t *filter, gs_effect_t *effect, uint32_t width, uint32_t height)
{
    if (!filter || !filter->filter_rendered || !effect)
        return;
    gs_texture_t *tex = gs_texrender_get_texture(filter->filter_render);
    if (!tex)
        return;
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(tex, 0, width, height);
}

// The frame after the source's enabled video filters of async frames (a delay may hold it
// back: null). The filters stay referenced in *held until the frame has been stored.
static const rir_source_frame *filter_frame(rir_source_t *source, const rir_source_frame *frame,
                                            std::vector<rir_source_t *> *held)
{
    {
        std::lock_guard lock(source->mutex);
        // The list runs from the filter nearest the source outwards, so each filter receives the
        // frame the one before it returned. The references taken here allow the callbacks to run
        // without the source's mutex.
        for (rir_source_t *f : source->filters) {
            if (f->type->info.filter_video && f->context && rir_source_enabled(f)) {
                rir_source_addref(f);
                held->push_back(f);
            }
        }
    }
    for (rir_source_t *f : *held) {
        frame = f->type->info.filter_video(f->context, const_cast<rir_source_frame *>(frame));
        // A null result ends the chain: later filters are not called for this frame.
        if (!frame)
            break;
    }
    return frame;
}

static void store_frame(rir_source_t *source, const struct rir_source_frame *frame);

static void signal_first_frame(rir_source_t *source)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    signal_handler_signal(rir_get_signal_handler(), "source_got_first_video_frame", &cd);
    calldata_free(&cd);
}

void rir_source_output_video(rir_source_t *source, const struct rir_source_frame *frame)
{
    if (!source)
        return;
    // A null frame goes past the filters straight to store_frame, where it clears the picture.
    if (!frame || rir_source_filter_count(source) == 0) {
        store_frame(source, frame);
        return;
    }
    std::vector<rir_source_t *> held;
    // When a filter holds the frame back, nothing is stored and the previous picture stays on
    // screen.
    if (const rir_source_frame *out = filter_frame(source, frame, &held))
        store_frame(source, out);
    // Only now, as the stored frame may have lain in a filter's own memory and has been copied by
    // this point.
    for (rir_source_t *f : held)
        rir_source_release(f);
}

static void store_frame(rir_source_t *source, const struct rir_source_frame *frame)
{
    bool first = false;
    {
        std::lock_guard lock(source->async_mutex);
        if (!frame || frame->width == 0 || frame->height == 0 || !frame->data[0]) {
            // No frame: the source shows nothing, and the next frame (of a new file) is a first one.
            source->async_width = source->async_height = 0;
            source->async_frames.reset();
            // Marks the source dirty although there is no frame: upload_async then destroys the
            // texture, so the old picture goes away.
            source->async_dirty = true;
            source->async_first = true;
            return;
        }
        // A refused frame leaves the previous one, its size and the first-frame flag as they were.
        if (!frame_format_supported(frame->format)) {
            blog(LOG_WARNING, "Source '%s' sent a video frame in format %d, which is not supported",
                 source->name.c_str(), int(frame->format));
            return;
        }
        // The frame before last is written over unless the texture still holds it.
        if (!source->async_frames)
            source->async_frames = std::make_shared<AsyncFrames>();
        AsyncFrames &frames = *source->async_frames;
        // New pixels go into `spare`, which is then swapped with `frame`, so two buffers take
        // turns. If the texture still shares the spare, isDetached() is false and a new buffer is
        // allocated rather than changing a picture in use.
        QImage &buffer = frames.spare;
        const QSize size(int(frame->width), int(frame->height));
        if (buffer.size() != size || !buffer.isDetached())
            buffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (buffer.isNull()) {
            blog(LOG_WARNING, "Source '%s' sent a video frame of %ux%u, which does not fit in memory",
                 source->name.c_str(), frame->width, frame->height);
            return;
        }
        frames.opaque = convert_frame(frame, buffer.bits(), buffer.bytesPerLine());
        std::swap(frames.frame, frames.spare);
        frames.yuv.reset();
        // After the swap a kept frame sits in `spare`. Left there, the next frame would be written
        // into memory that belongs to the sender.
        if (frames.kept) {
            // The sender's memory is given back once the texture lets go of it, not reused.
            frames.spare = QImage();
            frames.kept = false;
        }
        first = frame_stored(source, frame->width, frame->height);
    }
    if (first)
        signal_first_frame(source);
}

namespace {

// Carries the sender's release callback through QImage's cleanup hook. It is allocated on the heap
// because it must outlive the call that stores the frame, and it deletes itself once the callback
// has run.
struct KeptPixels
{
    void (*release)(void *param);
    void *param;

    static void free(void *info)
    {
        auto *kept = static_cast<KeptPixels *>(info);
        kept->release(kept->param);
        delete kept;
    }
};

bool keepable(const rir_source_frame *frame)
{
    // The conditions under which a QImage can wrap the rows directly: 32-bit pixels, top row
    // first, pointer and stride multiples of 4. A width of 1920 needs a stride of at least 7680;
    // 7684 passes, 7682 does not. The size limit is tested before width * 4, which therefore
    // cannot overflow.
    return (frame->format == VIDEO_FORMAT_BGRX || frame->format == VIDEO_FORMAT_BGRA) && frame->data[0] &&
           frame->width > 0 && frame->height > 0 && frame->width <= 16384 && frame->height <= 16384 && !frame->flip &&
           frame->linesize[0] >= frame->width * 4 && frame->linesize[0] % 4 == 0 &&
           reinterpret_cast<uintptr_t>(frame->data[0]) % 4 == 0;
}

} // namespace

void vex_source_video_late(rir_source_t *source)
{
    if (!source)
        return;
    const uint32_t count = source->late_frames.fetch_add(1) + 1;
    vex::core::count_late_source_frame();
    // The first one, then at each power of ten: a source that falls behind is named without a line a frame.
    uint32_t mark = 1;
    // The mark climbs to the first power of ten not below count: count 10 gives 10 and is logged,
    // count 11 gives 100 and is not. The UINT32_MAX / 10 limit stops at 1000000000, before the
    // multiplication would wrap.
    while (mark < count && mark <= UINT32_MAX / 10)
        mark *= 10;
    if (mark == count)
        blog(LOG_WARNING, "Source '%s' could not deliver a new picture in time, %u so far", source->name.c_str(),
             count);
}

uint32_t vex_source_get_late_frames(const rir_source_t *source)
{
    return source ? source->late_frames.load() : 0;
}

// Shows the sender's pixels without copying them. A non-null `release` runs exactly once on every
// path: at once after the fallback, which copies, or when the last image sharing the pixels is
// dropped. That may happen on another thread and much later, and the sender must leave the memory
// alone until then.
void vex_source_output_video_kept(rir_source_t *source, const struct rir_source_frame *frame,
                                  void (*release)(void *param), void *param)
{
    if (!source || !frame || !release || !keepable(frame) || rir_source_filter_count(source) != 0) {
        rir_source_output_video(source, frame);
        if (release)
            release(param);
        return;
    }
    const uint32_t w = frame->width, h = frame->height;
    auto *kept = new KeptPixels{release, param};
    QImage image(frame->data[0], int(w), int(h), qsizetype(frame->linesize[0]), QImage::Format_ARGB32_Premultiplied,
                 &KeptPixels::free, kept);
    if (image.isNull()) {
        // The image did not take over the pixels, so its cleanup will not run and the frame is
        // given back here.
        KeptPixels::free(kept);
        return;
    }
    // Opaque pixels are drawn as they lie; straight alpha becomes premultiplied where it lies.
    bool opaque = true;
    // Only BGRA is rewritten, in the sender's own memory. BGRX keeps whatever its fourth byte
    // holds and relies on `opaque` staying true.
    if (frame->format == VIDEO_FORMAT_BGRA) {
        for (uint32_t row = 0; row < h; ++row) {
            uint8_t *line = frame->data[0] + size_t(row) * frame->linesize[0];
            if (!convert_rgb_row(frame, line, line, w))
                opaque = false;
        }
    }
    bool first = false;
    {
        std::lock_guard lock(source->async_mutex);
        if (!source->async_frames)
            source->async_frames = std::make_shared<AsyncFrames>();
        AsyncFrames &frames = *source->async_frames;
        frames.frame = std::move(image);
        frames.opaque = opaque;
        // Tells store_frame not to reuse this buffer as its spare.
        frames.kept = true;
        frames.yuv.reset();
        first = frame_stored(source, w, h);
    }
    if (first)
        signal_first_frame(source);
}

// Stores a YUV frame as it is, to be converted when drawn. The planes and the filter tables are
// referenced, not copied, so they must stay valid until `release` is called.
void vex_source_output_video_yuv(rir_source_t *source, const struct vex_source_yuv_frame *frame,
                                 void (*release)(void *param), void *param)
{
    if (!source || !frame || !frame->to_bgra) {
        if (release)
            release(param);
        return;
    }
    auto picture = std::make_shared<vex::gs::YuvPicture>();
    // From here the picture gives the frame back when the last reader lets go of it.
    picture->release = [release, param] {
        if (release)
            release(param);
    };
    picture->width = int(std::min<uint32_t>(frame->width, 16384));
    picture->height = int(std::min<uint32_t>(frame->height, 16384));
    picture->y = frame->data[0];
    picture->u = frame->data[1];
    picture->v = frame->data[2];
    picture->yStride = qsizetype(frame->linesize[0]);
    picture->uStride = qsizetype(frame->linesize[1]);
    picture->vStride = qsizetype(frame->linesize[2]);
    picture->lumaOffset = frame->luma_offset;
    picture->lumaGain = frame->luma_gain;
    picture->vToR = frame->v_to_r;
    picture->uToG = frame->u_to_g;
    picture->vToG = frame->v_to_g;
    picture->uToB = frame->u_to_b;
    picture->hFirst = frame->h_first;
    picture->hWeight = frame->h_weight;
    picture->hTaps = int(std::min<uint32_t>(frame->h_taps, 64));
    picture->vFirst = frame->v_first;
    picture->vWeight = frame->v_weight;
    picture->vTaps = int(std::min<uint32_t>(frame->v_taps, 64));
    auto *to_bgra = frame->to_bgra;
    picture->toBgra = [to_bgra, param](uchar *bgra, qsizetype stride) {
        // The stride is checked before it is narrowed to 32 bits, so a negative or oversized one
        // fails instead of wrapping.
        return stride > 0 && stride <= qsizetype(UINT32_MAX) && to_bgra(param, bgra, uint32_t(stride));
    };
    // Shows whether the clamping above changed the size: a width of 20000 became 16384, so the
    // picture no longer matches the frame and must not be shown as such.
    const bool sizeKept = picture->width == int(frame->width) && picture->height == int(frame->height);
    if (!sizeKept || !picture->valid() || rir_source_filter_count(source) != 0) {
        // Filters read the frame's pixels: it goes their way as BGRA, converted now.
        std::vector<uint8_t> pixels;
        rir_source_frame converted{};
        const size_t stride = size_t(frame->width) * 4;
        if (frame->width > 0 && frame->height > 0 && frame->width <= 16384 && frame->height <= 16384) {
            pixels.resize(stride * frame->height);
            if (picture->toBgra(pixels.data(), qsizetype(stride))) {
                converted.data[0] = pixels.data();
                converted.linesize[0] = uint32_t(stride);
                converted.width = frame->width;
                converted.height = frame->height;
                // BGRX makes the later steps ignore the fourth byte, whatever to_bgra wrote there.
                // The pixels need to live only until the call below returns, since storing copies
                // them.
                converted.format = VIDEO_FORMAT_BGRX;
                converted.timestamp = frame->timestamp;
                rir_source_output_video(source, &converted);
                return;
            }
        }
        blog(LOG_WARNING, "Source '%s' sent a %ux%u YUV frame that could not be shown", source->name.c_str(),
             frame->width, frame->height);
        return;
    }
    bool first = false;
    {
        std::lock_guard lock(source->async_mutex);
        if (!source->async_frames)
            source->async_frames = std::make_shared<AsyncFrames>();
        AsyncFrames &frames = *source->async_frames;
        frames.yuv = std::move(picture);
        // Drops the previous BGRA picture, as only one form may be current. `kept` is cleared as
        // well, because the sender's memory now belongs to the picture and not to `frame`.
        frames.frame = QImage();
        frames.opaque = true;
        frames.kept = false;
        first = frame_stored(source, frame->width, frame->height);
    }
    // Sent after the lock is released, so handlers run without async_mutex held.
    if (first)
        signal_first_frame(source);
}

} // extern "C"
