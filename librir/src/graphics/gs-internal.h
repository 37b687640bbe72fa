#pragma once

// Private structures of the CPU graphics layer.

#include "rir/graphics.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vex::gs {

std::recursive_mutex &graphics_mutex();

// Every public call takes the (recursive) graphics lock itself as well.
using Lock = std::lock_guard<std::recursive_mutex>;

QImage::Format qimage_format(gs_color_format format);
uint64_t next_serial();

struct CacheEntry
{
    int kind = 0;
    uint64_t serial = 0;
    uint64_t auxSerial = 0;
    float param = 0.0f;
    QRect source;
    QSize size;
    QImage image;
    std::array<float, 6> shape{}; // linear part and pixel fraction of a transformed copy
    int filter = 0;               // the scale filter it was made with
};

enum class Program { Draw, DrawMultiply, Solid, Repeat, Opaque, Premultiplied, Masked };

struct Redraw;
struct YuvPicture;

} // namespace vex::gs

struct gs_texture
{
    QImage image; // native layout of the colour format
    gs_color_format format = GS_BGRA;
    uint32_t flags = 0;
    uint64_t serial = 0; // changes whenever the pixels change
    bool opaque = false; // every pixel has alpha 255
    bool mapped = false;
    bool pendingFill = false; // a whole-texture fill not yet written
    QColor pendingColor;
    QImage drawView; // ARGB32_Premultiplied or RGB32 view for drawing
    uint64_t drawViewSerial = 0;
    uint64_t drawnSerial = 0; // of the pixels last drawn scaled (a changing texture drawn again unchanged)
    std::vector<vex::gs::CacheEntry> cache;
    vex::gs::Redraw *redraw = nullptr; // of a render target: its frame in progress and the last one drawn
    // The places a frame drawn again only where it changed took the pixels through, from serial
    // changedFrom to changedTo (0: not known). Any other change moves the serial past changedTo.
    uint64_t changedFrom = 0, changedTo = 0;
    std::vector<QRect> changedPlaces;
    // A texture showing a kept YUV picture: `image` is its BGRA once made (yuvPending until then).
    std::shared_ptr<const vex::gs::YuvPicture> yuv;
    bool yuvPending = false;
};

struct gs_stage_surface
{
    QImage image;
    gs_color_format format = GS_BGRA;
    bool staged = false;
};

struct gs_texrender
{
    gs_color_format format = GS_BGRA;
    gs_texture_t *texture = nullptr;
    bool rendering = false;
    gs_texture_t *savedTarget = nullptr;
    gs_color_space savedSpace = GS_CS_SRGB;
};

struct gs_vertex_buffer
{
    std::vector<vec3> points;
    std::vector<vec2> uvs; // empty or one per point
};

struct gs_effect_param
{
    std::string name;
    gs_shader_param_type type = GS_SHADER_PARAM_UNKNOWN;
    float value[16] = {};
    float defaults[4] = {};
    gs_texture_t *texture = nullptr;
};

struct gs_effect_technique
{
    std::string name;
    gs_effect *effect = nullptr;
    vex::gs::Program program = vex::gs::Program::Draw;
    gs_effect *previous = nullptr; // the effect that was current when this began
};

struct gs_effect
{
    std::string name;
    std::vector<gs_effect_param *> params;
    std::vector<gs_effect_technique *> techniques;
    gs_effect_technique *current = nullptr;
    gs_effect_technique *looping = nullptr;
};

namespace vex::gs {

struct Ortho
{
    float left = 0, right = 1, top = 0, bottom = 1;
};

struct BlendState
{
    bool enabled = true;
    gs_blend_type srcColor = GS_BLEND_ONE;
    gs_blend_type destColor = GS_BLEND_INVSRCALPHA;
};

// A cropped item's kept rectangle, in the model space it was set in (mapped to the target by
// `device`), for draws on `target`.
struct SourceClip
{
    QRectF rect;
    QTransform device;
    gs_texture_t *target = nullptr;
};

struct State
{
    gs_texture_t *target = nullptr;
    gs_color_space space = GS_CS_SRGB;
    std::vector<matrix4> matrices;
    gs_rect viewport{0, 0, 0, 0};
    std::vector<gs_rect> viewportStack;
    Ortho projection;
    std::vector<Ortho> projectionStack;
    BlendState blend;
    std::vector<BlendState> blendStack;
    std::optional<QRect> scissor;
    gs_effect *effect = nullptr;
    gs_vertex_buffer *loaded = nullptr;
    gs_vertex_buffer *building = nullptr;
    bool linearSrgb = false;
    bool framebufferSrgb = false;
    std::vector<int> scaleFilters; // of the items being drawn, innermost last
    std::vector<SourceClip> clips;
    uint64_t clipsHonoured = 0;  // clips the draw in progress keeps by drawing less (bit per clip)
    std::optional<QRect> damage; // a frame's draws are being drawn again inside it only
    bool replaying = false;      // a kept frame is being drawn: draws go to their targets at once
};

State &state();

// The texture's pixels as ARGB32_Premultiplied (or RGB32 when opaque).
const QImage &drawable(gs_texture_t *tex);
void texture_changed(gs_texture_t *tex);
// Makes the BGRA of a texture's kept YUV picture where it is not made yet (before its pixels are read).
void make_yuv_pixels(gs_texture_t *tex);
// The pixels for writing: drops the drawing view so that nothing is copied.
uchar *writable_bits(gs_texture_t *tex);
// Writes a deferred fill; discard_pending_fill drops it when all pixels get replaced.
void flush_pending_fill(gs_texture_t *tex);
void discard_pending_fill(gs_texture_t *tex);
// Writes a deferred fill only outside `covered`, which the caller is about to cover opaquely.
void flush_pending_fill_around(gs_texture_t *tex, const QRect &covered);
void defer_fill(gs_texture_t *tex, const QColor &color);
void fill_rect(gs_texture_t *tex, const QRect &rect, const QColor &color);
// A row of 32-bit pixels set to value; the colour as a pixel of the texture's format (false for
// formats other than RGB32 and ARGB32_Premultiplied).
void fill_pixels(uint32_t *row, int count, uint32_t value);
bool fill_value(const gs_texture_t *tex, const QColor &color, uint32_t &value);
// Pixels that replace those of a target larger than the caches are written with streaming stores
// (a plain store reads each cache line in first); the thread that streamed calls end_streaming
// before its rows are handed on.
constexpr qint64 kStreamingBytes = qint64(4) << 20;
inline bool streams(qint64 bytes)
{
    return bytes >= kStreamingBytes;
}
// Whether draws into the target stream their stores: not while a small changed part of a frame is
// drawn again, whose few rows the next draws read back from the cache.
inline bool streams_into(const gs_texture_t *target)
{
    const std::optional<QRect> &damage = state().damage;
    return streams(target->image.sizeInBytes()) && (!damage || streams(qint64(damage->width()) * damage->height() * 4));
}
void stream_fill_pixels(uint32_t *row, int count, uint32_t value);
void stream_copy_pixels(uint32_t *row, const uint32_t *from, int count);
void end_streaming();
// An image of w x h pixels; one of 2 MB or more starts on a 2 MB boundary and asks for 2 MB pages
// (fewer page-table misses on every pass over it). Null when out of memory.
QImage new_image(int w, int h, QImage::Format format);
inline QImage new_image(const QSize &size, QImage::Format format)
{
    return new_image(size.width(), size.height(), format);
}
bool image_is_opaque(const QImage &image);
gs_texture_t *texture_from_image(const QImage &image, uint32_t flags);

// Removes a destroyed texture from the effect parameters.
void forget_texture(gs_texture_t *tex);
// The effect's program parameters, by role.
gs_effect_param *find_param(gs_effect *effect, const char *name);
gs_effect *builtin_effect(const char *name);

QPainter::CompositionMode composition_mode(const BlendState &blend);
QTransform model_transform();
QTransform device_transform();
QTransform to_qtransform(const matrix4 &m);

// Runs fn over row bands of rect in parallel (fn(band) gets the sub-rect).
void run_bands(const QRect &rect, qint64 work, const std::function<void(const QRect &)> &fn);
int band_threads();
// Whether the calling thread's draws may go to the band threads (they may unless it says not).
void set_thread_bands(bool allowed);
// How many draws went to the band threads since the start.
uint64_t banded_runs();
// Gives the calling thread (the render thread) and the band threads real-time scheduling where the
// process may, else a higher share; VEX_RENDER_REALTIME=0 asks for the higher share only.
void raise_render_threads();

} // namespace vex::gs
