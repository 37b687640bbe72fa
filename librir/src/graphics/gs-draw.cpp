// Drawing: clears, sprites and vertex buffers through the current effect.
//
// Sprites take one of three paths: a plain blit when the texture lands 1:1 on
// whole pixels; a copy resampled with the item's scale filter at its exact
// place and blitted when the transform only scales (kept while a static
// picture does not change); otherwise the picture is first scaled along its
// own axes and then turned by a filtered QPainter draw (kept for static ones).
// Large draws run in row bands on the band threads.
#include "gs-internal.h"
#include "gs-item.h"
#include "gs-redraw.h"
#include "gs-resample.h"
#include "gs-yuv.h"

#include <QPainterPath>

#include <cmath>
#include <cstring>

namespace vex::gs {
namespace {

constexpr size_t kCachePerKind = 2;

enum CacheKind { kMultiplied = 1, kOpaque = 2, kMasked = 3, kScaledBase = 16, kTransformedBase = 32 };

bool near_integer(double v)
{
    return std::fabs(v - std::round(v)) < 1e-3;
}

// The pixels of the render target that the current state lets a draw touch.
bool draw_clip(QRect &clip)
{
    const State &s = state();
    if (!s.target || s.target->mapped)
        return false;
    clip = s.target->image.rect() & QRect(s.viewport.x, s.viewport.y, s.viewport.cx, s.viewport.cy);
    if (s.scissor)
        clip &= *s.scissor;
    if (s.damage)
        clip &= *s.damage;
    return !clip.isEmpty();
}

// keepsOpaque: the draw leaves every pixel of an opaque target opaque (opaque pixels of its own,
// or source-over, whose result is opaque over an opaque pixel).
void target_changed(bool keepsOpaque = false)
{
    gs_texture_t *target = state().target;
    target->opaque = target->format == GS_BGRX || (keepsOpaque && target->opaque);
    texture_changed(target);
}

// Runs fn with one painter per band of area (device pixels, within the target).
// fn gets the painter and the transform that maps device pixels into its band.
// replaced: the pixels the draw covers opaquely, where a pending fill need not be written.
// A copy of the path with data of its own. A path caches its painting form inside its shared
// data the first time it is painted, so bands on several threads must not paint one path.
QPainterPath band_copy(const QPainterPath &path)
{
    QPainterPath copy;
    copy.setFillRule(path.fillRule());
    copy.addPath(path);
    return copy;
}

// The clips of cropped items that a draw on the current target must keep to and does not keep by
// itself, as one device-space path; none when there is nothing to clip.
std::optional<QPainterPath> pending_clip_path()
{
    const State &s = state();
    std::optional<QPainterPath> path;
    for (size_t i = 0; i < s.clips.size(); ++i) {
        const SourceClip &c = s.clips[i];
        if (c.target != s.target || (i < 64 && (s.clipsHonoured & (uint64_t(1) << i))))
            continue;
        QPainterPath p;
        p.addPolygon(c.device.map(QPolygonF(c.rect)));
        p.closeSubpath();
        path = path ? path->intersected(p) : p;
    }
    return path;
}

void paint(const QRect &area, QPainter::CompositionMode mode, bool smooth,
           const std::function<void(QPainter &, const QTransform &)> &fn, std::optional<QRect> replaced = {})
{
    if (area.isEmpty())
        return;
    const std::optional<QPainterPath> clipPath = pending_clip_path();
    gs_texture_t *target = state().target;
    if (replaced && !clipPath)
        flush_pending_fill_around(target, *replaced & area);
    else
        flush_pending_fill(target);
    QImage &image = target->image;
    uchar *bits = writable_bits(target);
    const qsizetype bpl = image.bytesPerLine();
    const int width = image.width();
    const QImage::Format format = image.format();
    // Each band paints the whole target clipped to its rows, so that a pixel comes out the same
    // whichever band (or part of a frame drawn again) paints it.
    run_bands(area, qint64(area.width()) * area.height(), [&](const QRect &band) {
        QImage view(bits, width, image.height(), bpl, format);
        QPainter painter(&view);
        painter.setCompositionMode(mode);
        if (smooth)
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(band);
        if (clipPath)
            painter.setClipPath(band_copy(*clipPath), Qt::IntersectClip);
        fn(painter, QTransform());
    });
    target_changed(mode == QPainter::CompositionMode_SourceOver ||
                   (mode == QPainter::CompositionMode_Source && replaced && !clipPath));
}

bool replacing_mode(QPainter::CompositionMode mode)
{
    return mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Source;
}

// An opaque picture's `src` pixels copied 1:1 to `at` on the target (within `clip`), with a
// pending fill of the target written around them in the same pass over its rows. False, with
// nothing drawn, where a plain copy would not give the draw's pixels.
bool copy_opaque(const QImage &image, const QRect &src, const QPoint &at, const QRect &clip,
                 QPainter::CompositionMode mode)
{
    gs_texture_t *target = state().target;
    const QImage::Format format = target->image.format();
    if (image.format() != QImage::Format_RGB32 || !replacing_mode(mode) || pending_clip_path() ||
        (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32))
        return false;
    const QRect dest = QRect(at, src.size()) & clip;
    if (dest.isEmpty())
        return true;
    uint32_t fill = 0;
    const bool filling = target->pendingFill && fill_value(target, target->pendingColor, fill);
    if (target->pendingFill && !filling)
        return false;
    target->pendingFill = false;
    uchar *bits = writable_bits(target);
    const qsizetype bpl = target->image.bytesPerLine();
    const int width = target->image.width();
    const QRect rows = filling ? target->image.rect() : dest;
    const size_t bytes = size_t(dest.width()) * 4;
    const int fromX = src.left() + dest.left() - at.x(), fromY = src.top() - at.y();
    const bool streaming = streams_into(target);
    const auto fillRow = streaming ? stream_fill_pixels : fill_pixels;
    run_bands(rows, qint64(rows.width()) * rows.height(), [&](const QRect &band) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            auto *row = reinterpret_cast<uint32_t *>(bits + y * bpl);
            if (y < dest.top() || y > dest.bottom()) {
                fillRow(row, width, fill);
                continue;
            }
            if (filling)
                fillRow(row, dest.left(), fill);
            const uchar *from = image.constScanLine(fromY + y) + size_t(fromX) * 4;
            if (streaming)
                stream_copy_pixels(row + dest.left(), reinterpret_cast<const uint32_t *>(from), dest.width());
            else
                std::memcpy(row + dest.left(), from, bytes);
            if (filling)
                fillRow(row + dest.right() + 1, width - dest.right() - 1, fill);
        }
        if (streaming)
            end_streaming();
    });
    target_changed(true);
    return true;
}

const QImage &cached(gs_texture_t *tex, const CacheEntry &key, const std::function<QImage()> &make)
{
    std::vector<CacheEntry> &cache = tex->cache;
    size_t sameKind = 0;
    for (CacheEntry &entry : cache) {
        if (entry.kind != key.kind)
            continue;
        ++sameKind;
        if (entry.serial == key.serial && entry.auxSerial == key.auxSerial && entry.param == key.param &&
            entry.source == key.source && entry.size == key.size && entry.shape == key.shape &&
            entry.filter == key.filter)
            return entry.image;
    }
    // Made before the eviction: make() may read another entry of this cache.
    CacheEntry entry = key;
    entry.image = make();
    if (sameKind >= kCachePerKind) {
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->kind == key.kind) {
                cache.erase(it);
                break;
            }
        }
    }
    cache.push_back(std::move(entry));
    return cache.back().image;
}

gs_texture_t *param_texture(gs_effect *effect, const char *name)
{
    const gs_effect_param *param = find_param(effect, name);
    return param ? param->texture : nullptr;
}

float param_float(gs_effect *effect, const char *name, int index, float fallback)
{
    const gs_effect_param *param = find_param(effect, name);
    return param ? param->value[index] : fallback;
}

QColor solid_color(gs_effect *effect)
{
    auto channel = [&](int i) { return std::clamp(param_float(effect, "color", i, 1.0f), 0.0f, 1.0f); };
    return QColor::fromRgbF(channel(0), channel(1), channel(2), channel(3));
}

// The texture as the program sees it (multiplied, opaque or masked).
const QImage &program_source(Program program, gs_effect *effect, gs_texture_t *tex, int &kind, uint64_t &aux,
                             float &param)
{
    const QImage &base = drawable(tex);
    kind = 0;
    aux = 0;
    param = 0.0f;
    if (program == Program::DrawMultiply) {
        const float m = std::max(0.0f, param_float(effect, "multiplier", 0, 1.0f));
        if (std::fabs(m - 1.0f) < 1e-4f)
            return base;
        kind = kMultiplied;
        param = m;
        return cached(tex, CacheEntry{kind, tex->serial, 0, m, {}, {}, {}}, [&] {
            QImage out = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < out.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x) {
                    const int a = qAlpha(row[x]);
                    auto scale = [&](int c) { return std::min(a, int(std::lround(c * m))); };
                    row[x] = qRgba(scale(qRed(row[x])), scale(qGreen(row[x])), scale(qBlue(row[x])), a);
                }
            }
            return out;
        });
    }
    if (program == Program::Opaque) {
        if (base.format() == QImage::Format_RGB32)
            return base;
        kind = kOpaque;
        return cached(tex, CacheEntry{kind, tex->serial, 0, 0.0f, {}, {}, {}}, [&] {
            QImage out = base.copy();
            for (int y = 0; y < out.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x)
                    row[x] |= 0xFF000000u;
            }
            return out.convertToFormat(QImage::Format_RGB32);
        });
    }
    if (program == Program::Masked) {
        gs_texture_t *mask = param_texture(effect, "mask");
        if (!mask)
            return base;
        kind = kMasked;
        aux = mask->serial;
        return cached(tex, CacheEntry{kind, tex->serial, aux, 0.0f, {}, {}, {}}, [&] {
            QImage out = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&out);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(out.rect(), drawable(mask));
            return out;
        });
    }
    return base;
}

// Device pixels of a floating-point area, clipped in floating point first so
// that huge or broken coordinates never overflow an int.
QRect clipped_bounds(const QRectF &area, const QRect &clip, int margin)
{
    const QRectF bounded = area.adjusted(-margin, -margin, margin, margin) & QRectF(clip);
    return bounded.isValid() && !bounded.isEmpty() ? bounded.toAlignedRect() & clip : QRect();
}

QRect device_bounds(const QTransform &t, const QRectF &rect, const QRect &clip)
{
    return clipped_bounds(t.mapRect(rect), clip, 1);
}

// Whether a solid draw replaces every pixel of the target (and so starts its frame afresh).
bool fills_target(gs_effect *effect, float w, float h, const QRect &clip)
{
    const QTransform device = device_transform();
    const QPainter::CompositionMode mode = composition_mode(state().blend);
    return device.type() <= QTransform::TxScale && replacing_mode(mode) &&
           (solid_color(effect).alpha() == 255 || mode == QPainter::CompositionMode_Source) &&
           clip == state().target->image.rect() && device.mapRect(QRectF(0, 0, w, h)).contains(QRectF(clip));
}

void draw_solid_rect(gs_effect *effect, float w, float h, const QRect &clip)
{
    const QTransform device = device_transform();
    const QRectF rect(0, 0, w, h);
    const QColor color = solid_color(effect);
    const QPainter::CompositionMode mode = composition_mode(state().blend);
    // An opaque fill of the whole target starts a frame, or is kept as a pending fill: a later
    // opaque full-size draw (a background picture) then costs no extra pass.
    if (fills_target(effect, w, h, clip)) {
        if (!begin_frame(state().target, color))
            defer_fill(state().target, color);
        return;
    }
    paint(device_bounds(device, rect, clip), mode, false, [&](QPainter &p, const QTransform &band) {
        p.setTransform(device * band);
        p.fillRect(rect, color);
    });
}

void draw_repeat(gs_effect *effect, gs_texture_t *tex, float w, float h, const QRect &clip)
{
    const float sx = param_float(effect, "scale", 0, 1.0f);
    const float sy = param_float(effect, "scale", 1, 1.0f);
    if (sx == 0.0f || sy == 0.0f)
        return;
    const QImage &image = drawable(tex);
    const QTransform device = device_transform();
    const QRectF rect(0, 0, w, h);
    QBrush brush(image);
    brush.setTransform(QTransform::fromScale(w / (sx * image.width()), h / (sy * image.height())));
    paint(device_bounds(device, rect, clip), composition_mode(state().blend), true,
          [&](QPainter &p, const QTransform &band) {
              p.setTransform(device * band);
              p.fillRect(rect, brush);
          });
}

ScaleFilter current_filter()
{
    const std::vector<int> &filters = state().scaleFilters;
    const int f = filters.empty() ? 0 : filters.back();
    return f >= 0 && f <= int(ScaleFilter::Area) ? ScaleFilter(f) : ScaleFilter::Default;
}

float fraction(double v)
{
    return float(std::round((v - std::floor(v)) * 1024.0) / 1024.0);
}

// The placed picture resampled into a box-sized image: from the planes of a kept YUV picture where
// they cover the box, else from its BGRA.
QImage scaled_picture(const YuvPicture *yuv, const std::function<const QImage &()> &bgra, const QRect &src,
                      const AxisPlacement &ax, const AxisPlacement &ay, const QRect &box, ScaleFilter filter)
{
    if (yuv) {
        QImage out;
        if (resample_yuv_into(*yuv, src, ax, ay, box, filter, [&] {
                out = new_image(box.size(), QImage::Format_RGB32);
                return QImage(out.bits(), out.width(), out.height(), out.bytesPerLine(), out.format());
            }))
            return out;
    }
    return resample(bgra(), src, ax, ay, box, filter);
}

// Draws the src texels of tex onto the sprite's `local` rectangle of model space.
void draw_textured(Program program, gs_effect *effect, gs_texture_t *tex, uint32_t flip, const QRect &src,
                   const QRectF &local, const QRect &clip)
{
    int kind = 0;
    uint64_t aux = 0;
    float param = 0.0f;
    // A kept YUV picture drawn scaled is resampled from its planes; other draws read its BGRA.
    const YuvPicture *yuv = program == Program::Draw ? tex->yuv.get() : nullptr;
    // A shared copy: the cache below may move the entry it came from.
    std::optional<QImage> sourceImage;
    const auto source_image = [&]() -> const QImage & {
        if (!sourceImage)
            sourceImage = program_source(program, effect, tex, kind, aux, param);
        return *sourceImage;
    };
    // Any other picture is settled and read first, as every draw of it needs it.
    if (!yuv)
        source_image();

    // Source pixels to model space, flips included, then to the target.
    QTransform toLocal = QTransform::fromTranslate(-src.x(), -src.y());
    toLocal *= QTransform::fromScale(local.width() / src.width(), local.height() / src.height());
    if (flip & GS_FLIP_U)
        toLocal *= QTransform(-1, 0, 0, 1, local.width(), 0);
    if (flip & GS_FLIP_V)
        toLocal *= QTransform(1, 0, 0, -1, 0, local.height());
    toLocal *= QTransform::fromTranslate(local.x(), local.y());
    const QTransform t = toLocal * device_transform();
    const QPainter::CompositionMode mode = composition_mode(state().blend);
    const ScaleFilter filter = current_filter();

    // Pictures that change every frame gain nothing from a cached copy, unless drawn again unchanged.
    const bool changing = tex->flags & (GS_DYNAMIC | GS_RENDER_TARGET);

    if (t.type() <= QTransform::TxTranslate && near_integer(t.dx()) && near_integer(t.dy())) {
        const QImage &image = source_image();
        const bool opaque = image.format() == QImage::Format_RGB32 && replacing_mode(mode);
        const QPoint at(int(std::lround(t.dx())) + src.x(), int(std::lround(t.dy())) + src.y());
        const QRect rect(at, src.size());
        if (copy_opaque(image, src, at, clip, mode))
            return;
        paint(
            rect & clip, mode, false,
            [&](QPainter &p, const QTransform &band) {
                p.setTransform(band);
                p.drawImage(at, image, src);
            },
            opaque ? std::optional<QRect>(rect & clip) : std::nullopt);
        return;
    }
    const QRectF mapped = t.mapRect(QRectF(src));
    const bool inRange = std::fabs(mapped.left()) < 1e6 && std::fabs(mapped.top()) < 1e6 &&
                         std::fabs(mapped.right()) < 1e6 && std::fabs(mapped.bottom()) < 1e6;
    if (!inRange) {
        const QImage &image = source_image();
        paint(device_bounds(t, QRectF(src), clip), mode, true, [&](QPainter &p, const QTransform &band) {
            p.setTransform(t * band);
            p.drawImage(QRectF(src), image, QRectF(src));
        });
        return;
    }
    if (t.type() == QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
        // Scaled on the target's axes: resampled with the item's filter at its exact (sub-pixel)
        // place, then blended 1:1. Static pictures, and changing ones drawn again before they
        // change, keep the result while nothing changes; a changing opaque picture is resampled
        // straight into the target.
        const AxisPlacement ax{t.m11(), t.m11() * src.x() + t.dx()};
        const AxisPlacement ay{t.m22(), t.m22() * src.y() + t.dy()};
        const QRect whole = placed_box(src, ax, ay);
        if (whole.isEmpty() || whole.width() > 16384 || whole.height() > 16384)
            return;
        const bool fresh = changing && tex->drawnSerial != tex->serial;
        if (changing)
            tex->drawnSerial = tex->serial;
        const QRect box = fresh ? whole & clip : whole;
        if (box.isEmpty())
            return;
        QImage made;
        const QImage *scaled = &made;
        if (fresh) {
            gs_texture_t *target = state().target;
            const QImage::Format format = target->image.format();
            const bool direct = replacing_mode(mode) && !pending_clip_path() &&
                                (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32);
            const auto into_target = [&] {
                flush_pending_fill_around(target, box);
                uchar *bits = writable_bits(target);
                const qsizetype bpl = target->image.bytesPerLine();
                return QImage(bits + box.top() * bpl + qsizetype(box.left()) * 4, box.width(), box.height(), bpl,
                              format);
            };
            if (direct && yuv && resample_yuv_into(*yuv, src, ax, ay, box, filter, into_target)) {
                target_changed(true);
                return;
            }
            if (direct &&
                resample_opaque_into(source_image(), src, ax, ay, box, filter, into_target, streams_into(target))) {
                target_changed(true);
                return;
            }
            made = scaled_picture(yuv, source_image, src, ax, ay, box, filter);
        } else {
            // The key's kind is the program's (read above; a kept YUV picture's draws are plain ones, 0).
            CacheEntry key{kScaledBase + kind, tex->serial, aux, param, src, box.size(), {}};
            key.shape = {float(t.m11()), float(t.m22()), fraction(ax.offset), fraction(ay.offset), 0, 0};
            key.filter = int(filter);
            scaled = &cached(tex, key, [&] { return scaled_picture(yuv, source_image, src, ax, ay, box, filter); });
        }
        if (scaled->isNull())
            return;
        const bool scaledOpaque = scaled->format() == QImage::Format_RGB32 && replacing_mode(mode);
        const QImage picture = *scaled; // shared: the cache may move
        if (copy_opaque(picture, picture.rect(), box.topLeft(), clip, mode))
            return;
        paint(
            box & clip, mode, false,
            [&](QPainter &p, const QTransform &band) {
                p.setTransform(band);
                p.drawImage(box.topLeft(), picture);
            },
            scaledOpaque ? std::optional<QRect>(box & clip) : std::nullopt);
        return;
    }

    const QImage &image = source_image();
    // Turned, flipped or skewed. A picture made much smaller or larger is first scaled along its own
    // axes with the item's filter, so that what is left to do is a turn at about its own size.
    const double lx = std::hypot(t.m11(), t.m12());
    const double ly = std::hypot(t.m21(), t.m22());
    const bool prescale = std::fabs(lx - 1.0) > 1e-3 || std::fabs(ly - 1.0) > 1e-3;
    const QSize preSize(std::max(1, int(std::lround(src.width() * lx))),
                        std::max(1, int(std::lround(src.height() * ly))));
    if (prescale && (preSize.width() > 16384 || preSize.height() > 16384))
        return;
    auto prescaled = [&] {
        const AxisPlacement px{double(preSize.width()) / src.width(), 0.0};
        const AxisPlacement py{double(preSize.height()) / src.height(), 0.0};
        return resample(image, src, px, py, QRect(QPoint(0, 0), preSize), filter);
    };
    const QTransform drawn = prescale ? QTransform::fromScale(double(src.width()) / preSize.width(),
                                                              double(src.height()) / preSize.height()) *
                                            QTransform::fromTranslate(src.x(), src.y()) * t
                                      : t;
    const QRect drawnSrc = prescale ? QRect(QPoint(0, 0), preSize) : src;

    const QRect bounds = device_bounds(drawn, QRectF(drawnSrc), clip);
    if (!changing && mode == QPainter::CompositionMode_SourceOver && drawn.isInvertible() &&
        qint64(bounds.width()) * bounds.height() > 0) {
        // Rotated (or otherwise transformed) static picture: render it once into
        // its bounding box, keyed by the linear part and the pixel fraction of
        // the position, then blend that box 1:1 in every frame.
        const double ix = std::floor(drawn.dx());
        const double iy = std::floor(drawn.dy());
        const float fx = float(std::round((drawn.dx() - ix) * 64.0) / 64.0);
        const float fy = float(std::round((drawn.dy() - iy) * 64.0) / 64.0);
        const QTransform turn(drawn.m11(), drawn.m12(), drawn.m21(), drawn.m22(), fx, fy);
        const QRect box = turn.mapRect(QRectF(drawnSrc)).toAlignedRect();
        if (!box.isEmpty() && qint64(box.width()) * box.height() <= 4096ll * 4096ll) {
            CacheEntry key{kTransformedBase + kind, tex->serial, aux, param, src, box.size(), {}};
            key.shape = {float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), fx, fy};
            key.filter = int(filter);
            const QImage &made = cached(tex, key, [&] {
                const QImage picture = prescale ? prescaled() : image;
                QImage out = new_image(box.size(), QImage::Format_ARGB32_Premultiplied);
                if (out.isNull())
                    return out;
                out.fill(Qt::transparent);
                QPainter p(&out);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.setTransform(turn * QTransform::fromTranslate(-box.x(), -box.y()));
                p.drawImage(QRectF(drawnSrc), picture, QRectF(drawnSrc));
                return out;
            });
            const QImage picture = made;
            const QPoint at(int(ix) + box.x(), int(iy) + box.y());
            paint(QRect(at, box.size()) & clip, mode, false, [&](QPainter &p, const QTransform &band) {
                p.setTransform(band);
                p.drawImage(at, picture);
            });
            return;
        }
    }
    const QImage picture = prescale ? prescaled() : image;
    paint(bounds, mode, true, [&](QPainter &p, const QTransform &band) {
        p.setTransform(drawn * band);
        p.drawImage(QRectF(drawnSrc), picture, QRectF(drawnSrc));
    });
}

// Keeps a sprite inside the clips of cropped items by drawing only the texels that stay, where the
// clip falls on whole texels of an unturned sprite; marks those clips as kept. False when nothing
// of the sprite stays.
bool clip_sprite(QRect &src, QRectF &local)
{
    State &s = state();
    s.clipsHonoured = 0;
    const QTransform device = device_transform();
    for (size_t i = 0; i < s.clips.size() && i < 64; ++i) {
        const SourceClip &c = s.clips[i];
        if (c.target != s.target)
            continue;
        bool invertible = false;
        const QTransform toClip = device * c.device.inverted(&invertible);
        if (!invertible || toClip.type() > QTransform::TxScale || toClip.m11() <= 0 || toClip.m22() <= 0)
            continue;
        const QRectF kept = toClip.inverted().mapRect(c.rect) & local;
        if (kept.isEmpty() || kept.width() < 1e-6 || kept.height() < 1e-6)
            return false;
        const double fx = src.width() / local.width(), fy = src.height() / local.height();
        const double x0 = src.x() + (kept.left() - local.left()) * fx;
        const double x1 = src.x() + (kept.right() - local.left()) * fx;
        const double y0 = src.y() + (kept.top() - local.top()) * fy;
        const double y1 = src.y() + (kept.bottom() - local.top()) * fy;
        if (!near_integer(x0) || !near_integer(x1) || !near_integer(y0) || !near_integer(y1))
            continue;
        const QRect texels(QPoint(int(std::lround(x0)), int(std::lround(y0))),
                           QPoint(int(std::lround(x1)) - 1, int(std::lround(y1)) - 1));
        if (texels.isEmpty())
            return false;
        src = texels;
        local = kept;
        s.clipsHonoured |= uint64_t(1) << i;
    }
    return true;
}

// What a sprite draw draws: the effect and program it runs, the texture and texels it reads (none
// for a solid fill) and the size of its rectangle in model space. False when it draws nothing.
struct Sprite
{
    gs_effect *effect = nullptr;
    Program program = Program::Draw;
    gs_texture_t *tex = nullptr;
    QRect src;
    float w = 0, h = 0;
};

bool resolve_sprite(gs_texture_t *tex, const QRect *region, uint32_t width, uint32_t height, Sprite &out)
{
    const State &s = state();
    out.effect = s.effect ? s.effect : builtin_effect("Draw");
    out.program = out.effect->current ? out.effect->current->program : out.effect->techniques.front()->program;
    if (out.program == Program::Solid) {
        out.w = width ? float(width) : float(gs_texture_get_width(tex));
        out.h = height ? float(height) : float(gs_texture_get_height(tex));
        return out.w > 0 && out.h > 0;
    }
    if (!tex)
        tex = param_texture(out.effect, "image");
    if (!tex || tex->image.isNull() || tex == s.target)
        return false;
    out.tex = tex;
    out.src = tex->image.rect();
    if (region)
        out.src &= *region;
    if (out.src.isEmpty())
        return false;
    out.w = region ? float(out.src.width()) : (width ? float(width) : float(out.src.width()));
    out.h = region ? float(out.src.height()) : (height ? float(height) : float(out.src.height()));
    return true;
}

void draw_sprite(gs_texture_t *tex, uint32_t flip, const QRect *region, uint32_t width, uint32_t height)
{
    State &s = state();
    QRect clip;
    Sprite sprite;
    if (!draw_clip(clip) || !resolve_sprite(tex, region, width, height, sprite))
        return;
    gs_effect *effect = sprite.effect;
    const Program program = sprite.program;
    if (program == Program::Solid) {
        draw_solid_rect(effect, sprite.w, sprite.h, clip);
        return;
    }
    tex = sprite.tex;
    QRect src = sprite.src;
    const float w = sprite.w, h = sprite.h;
    if (program == Program::Repeat) {
        draw_repeat(effect, tex, w, h, clip);
        return;
    }
    QRectF local(0, 0, w, h);
    if (!flip && !s.clips.empty() && !clip_sprite(src, local)) {
        s.clipsHonoured = 0;
        return;
    }
    draw_textured(program, effect, tex, flip, src, local, clip);
    s.clipsHonoured = 0;
}

void add_triangle(QPainterPath &path, QPointF a, QPointF b, QPointF c)
{
    const double area = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    if (std::fabs(area) < 1e-9)
        return;
    // One orientation for all, so that overlapping triangles do not cancel.
    if (area < 0)
        std::swap(b, c);
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
}

// The affine map from texel to device space given by one triangle.
bool texel_to_device(const QPointF uv[3], const QPointF pos[3], QTransform &out)
{
    const double det =
        (uv[1].x() - uv[0].x()) * (uv[2].y() - uv[0].y()) - (uv[2].x() - uv[0].x()) * (uv[1].y() - uv[0].y());
    if (std::fabs(det) < 1e-12)
        return false;
    const QTransform fromUv(uv[1].x() - uv[0].x(), uv[1].y() - uv[0].y(), uv[2].x() - uv[0].x(), uv[2].y() - uv[0].y(),
                            uv[0].x(), uv[0].y());
    const QTransform toPos(pos[1].x() - pos[0].x(), pos[1].y() - pos[0].y(), pos[2].x() - pos[0].x(),
                           pos[2].y() - pos[0].y(), pos[0].x(), pos[0].y());
    bool invertible = false;
    const QTransform inverse = fromUv.inverted(&invertible);
    if (!invertible)
        return false;
    out = inverse * toPos;
    return true;
}

void draw_buffer(gs_vertex_buffer *vb, gs_draw_mode mode, uint32_t start, uint32_t count)
{
    State &s = state();
    QRect clip;
    if (!vb || !draw_clip(clip))
        return;
    const size_t total = vb->points.size();
    if (start >= total)
        return;
    const size_t end = count ? std::min<size_t>(total, size_t(start) + count) : total;
    const QTransform device = device_transform();
    std::vector<QPointF> pts;
    std::vector<QPointF> uvs;
    pts.reserve(end - start);
    for (size_t i = start; i < end; ++i) {
        pts.push_back(device.map(QPointF(vb->points[i].x, vb->points[i].y)));
        if (vb->uvs.size() == total)
            uvs.emplace_back(vb->uvs[i].x, vb->uvs[i].y);
    }
    // Broken coordinates (NaN, infinite, far outside any target) draw nothing.
    for (const QPointF &p : pts)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::fabs(p.x()) > 1e7 || std::fabs(p.y()) > 1e7)
            return;
    gs_effect *effect = s.effect ? s.effect : builtin_effect("Draw");
    const Program program = effect->current ? effect->current->program : effect->techniques.front()->program;
    const QPainter::CompositionMode compose = composition_mode(s.blend);

    if (mode == GS_LINESTRIP || mode == GS_LINES || mode == GS_POINTS) {
        if (program != Program::Solid || pts.empty())
            return;
        QRectF bounds(pts.front(), QSizeF(0, 0));
        for (const QPointF &p : pts)
            bounds |= QRectF(p, QSizeF(1, 1));
        const QColor color = solid_color(effect);
        paint(clipped_bounds(bounds, clip, 2), compose, false, [&](QPainter &p, const QTransform &band) {
            p.setTransform(band);
            p.setPen(QPen(color, 0));
            if (mode == GS_LINESTRIP)
                p.drawPolyline(pts.data(), int(pts.size()));
            else if (mode == GS_LINES)
                p.drawLines(pts.data(), int(pts.size() / 2));
            else
                p.drawPoints(pts.data(), int(pts.size()));
        });
        return;
    }

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    int firstTriangle = -1;
    auto add = [&](size_t a, size_t b, size_t c) {
        const int before = path.elementCount();
        add_triangle(path, pts[a], pts[b], pts[c]);
        if (firstTriangle < 0 && path.elementCount() != before)
            firstTriangle = int(a);
    };
    std::vector<size_t> firstCorners;
    if (mode == GS_TRISTRIP) {
        for (size_t i = 0; i + 2 < pts.size(); ++i) {
            add(i, i + 1, i + 2);
            if (firstCorners.empty() && firstTriangle >= 0)
                firstCorners = {i, i + 1, i + 2};
        }
    } else {
        for (size_t i = 0; i + 2 < pts.size(); i += 3) {
            add(i, i + 1, i + 2);
            if (firstCorners.empty() && firstTriangle >= 0)
                firstCorners = {i, i + 1, i + 2};
        }
    }
    if (path.isEmpty())
        return;
    const QRect area = clipped_bounds(path.boundingRect(), clip, 1);

    if (program == Program::Solid) {
        const QColor color = solid_color(effect);
        paint(area, compose, false, [&](QPainter &p, const QTransform &band) {
            p.setTransform(band);
            p.fillPath(band_copy(path), color);
        });
        return;
    }
    gs_texture_t *tex = param_texture(effect, "image");
    if (!tex || tex == s.target || uvs.empty() || firstCorners.empty())
        return;
    int kind = 0;
    uint64_t aux = 0;
    float param = 0.0f;
    const QImage image = program_source(program, effect, tex, kind, aux, param);
    QPointF uv[3];
    QPointF pos[3];
    for (int i = 0; i < 3; ++i) {
        uv[i] = QPointF(uvs[firstCorners[size_t(i)]].x() * image.width(),
                        uvs[firstCorners[size_t(i)]].y() * image.height());
        pos[i] = pts[firstCorners[size_t(i)]];
    }
    QTransform texelToDevice;
    if (!texel_to_device(uv, pos, texelToDevice))
        return;
    QBrush brush(image);
    brush.setTransform(texelToDevice);
    paint(area, compose, true, [&](QPainter &p, const QTransform &band) {
        p.setTransform(band);
        p.fillPath(band_copy(path), brush);
    });
}

// The sprite's texels onto the target's pixels (unflipped).
QTransform texels_to_device(const Sprite &sprite)
{
    QTransform t = QTransform::fromTranslate(-sprite.src.x(), -sprite.src.y());
    t *= QTransform::fromScale(sprite.w / sprite.src.width(), sprite.h / sprite.src.height());
    return t * device_transform();
}

// Whether the sprite takes a path whose pixels depend on where a clip cuts it: Qt's filtered turns
// step through the picture from the first pixel of each span they draw. Straight copies, the
// resampler's scaling and the kept turned pictures (drawn 1:1) give each pixel on its own.
bool clip_sensitive(const Sprite &sprite, uint32_t flip)
{
    const QTransform device = device_transform();
    if (sprite.program == Program::Solid)
        return device.type() > QTransform::TxScale;
    if (sprite.program == Program::Repeat)
        return true;
    const QTransform t = texels_to_device(sprite);
    const bool copied = t.type() <= QTransform::TxTranslate && near_integer(t.dx()) && near_integer(t.dy());
    const bool scaled = t.type() == QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
    if (!flip && (copied || scaled))
        return false;
    const bool changing = sprite.tex->flags & (GS_DYNAMIC | GS_RENDER_TARGET);
    return changing || composition_mode(state().blend) != QPainter::CompositionMode_SourceOver;
}

// The target pixels that the sprite replaces with opaque pixels of its own: an opaque picture,
// unflipped and uncut by the clips of cropped items, copied or scaled onto whole pixels. Empty
// when that is not sure.
QRect opaque_cover(const Sprite &sprite, uint32_t flip, const QRect &clip)
{
    const State &s = state();
    if (flip || !sprite.tex || (sprite.program != Program::Draw && sprite.program != Program::Opaque) ||
        !replacing_mode(composition_mode(s.blend)))
        return {};
    // A kept YUV picture is opaque: asked here, its BGRA is not made.
    if (sprite.program == Program::Draw && !sprite.tex->yuv && drawable(sprite.tex).format() != QImage::Format_RGB32)
        return {};
    for (const SourceClip &c : s.clips)
        if (c.target == s.target)
            return {};
    const QTransform t = texels_to_device(sprite);
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return {};
    const QRectF placed = t.mapRect(QRectF(sprite.src));
    for (const double edge : {placed.left(), placed.top(), placed.right(), placed.bottom()})
        if (std::fabs(edge) > 1e6 || !near_integer(edge))
            return {};
    return QRect(QPoint(int(std::lround(placed.left())), int(std::lround(placed.top()))),
                 QPoint(int(std::lround(placed.right())) - 1, int(std::lround(placed.bottom())) - 1)) &
           clip;
}

// A sprite drawn on a target whose frame is in progress is kept there. False when it is to be drawn
// now (no frame, or a fill of the whole target, which starts the next one).
bool keep_sprite(gs_texture_t *tex, uint32_t flip, const QRect *region, uint32_t width, uint32_t height)
{
    State &s = state();
    if (!frame_open(s.target))
        return false;
    QRect clip;
    Sprite sprite;
    if (!draw_clip(clip) || !resolve_sprite(tex, region, width, height, sprite))
        return true; // draws nothing
    if (sprite.program == Program::Solid && fills_target(sprite.effect, sprite.w, sprite.h, clip))
        return false;
    if (sprite.tex)
        settle(sprite.tex);
    DrawOp op;
    if (!capture_state(sprite.effect, op))
        return false;
    op.tex = tex;
    op.flip = flip;
    if (region)
        op.region = *region;
    op.width = width;
    op.height = height;
    op.drawn = sprite.tex;
    op.drawnSerial = sprite.tex ? sprite.tex->serial : 0;
    // A cropped item's draws keep inside its clips; filtering reaches a pixel past the edges.
    QRectF area = device_transform().mapRect(QRectF(0, 0, sprite.w, sprite.h));
    for (const SourceClip &c : s.clips)
        if (c.target == s.target)
            area &= c.device.mapRect(c.rect);
    op.bounds = clipped_bounds(area, clip, 2);
    op.clipSensitive = clip_sensitive(sprite, flip);
    op.cover = opaque_cover(sprite, flip, clip);
    if (!op.cover.isEmpty())
        op.bounds = op.cover; // on whole pixels, filtering reaches no pixel past them
    if (op.bounds.isEmpty())
        return true;
    keep_draw(std::move(op));
    return true;
}

bool keep_clear(const QRect &rect, const QColor &color)
{
    if (!frame_open(state().target))
        return false;
    DrawOp op;
    if (!capture_state(nullptr, op))
        return false;
    op.kind = DrawOp::Kind::Clear;
    op.rect = rect;
    op.color = color;
    op.bounds = rect;
    keep_draw(std::move(op));
    return true;
}

void clear_rect(const QRect &rect, const QColor &color)
{
    gs_texture_t *target = state().target;
    flush_pending_fill(target);
    fill_rect(target, rect, color);
    target_changed(color.alpha() == 255);
}

} // namespace

void draw_kept(const DrawOp &op)
{
    if (op.kind == DrawOp::Kind::Clear) {
        const QRect rect = state().damage ? op.rect & *state().damage : op.rect;
        if (!rect.isEmpty())
            clear_rect(rect, op.color);
        return;
    }
    draw_sprite(op.tex, op.flip, op.region ? &*op.region : nullptr, op.width, op.height);
}

void push_scale_filter(int filter)
{
    Lock lock(graphics_mutex());
    state().scaleFilters.push_back(filter);
}

void pop_scale_filter()
{
    Lock lock(graphics_mutex());
    if (!state().scaleFilters.empty())
        state().scaleFilters.pop_back();
}

void push_source_clip(const QRectF &rect)
{
    Lock lock(graphics_mutex());
    State &s = state();
    s.clips.push_back(SourceClip{rect, device_transform(), s.target});
}

void pop_source_clip()
{
    Lock lock(graphics_mutex());
    if (!state().clips.empty())
        state().clips.pop_back();
}

} // namespace vex::gs

using namespace vex::gs;

extern "C" {

void gs_clear(uint32_t clear_flags, const vec4 *color, float, uint8_t)
{
    if (!(clear_flags & GS_CLEAR_COLOR))
        return;
    Lock lock(graphics_mutex());
    State &s = state();
    if (!s.target || s.target->mapped)
        return;
    QImage &image = s.target->image;
    QRect rect = image.rect();
    if (s.scissor)
        rect &= *s.scissor;
    if (rect.isEmpty())
        return;
    const vec4 c = color ? *color : vec4{0, 0, 0, 0};
    const QColor straight = QColor::fromRgbF(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f),
                                             std::clamp(c.z, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f));
    if (rect == image.rect()) {
        if (!begin_frame(s.target, straight))
            defer_fill(s.target, straight);
        return;
    }
    if (!keep_clear(rect, straight))
        clear_rect(rect, straight);
}

void gs_draw_sprite(gs_texture_t *tex, uint32_t flip, uint32_t width, uint32_t height)
{
    Lock lock(graphics_mutex());
    if (!keep_sprite(tex, flip, nullptr, width, height))
        draw_sprite(tex, flip, nullptr, width, height);
}

void gs_draw_sprite_subregion(gs_texture_t *tex, uint32_t flip, uint32_t x, uint32_t y, uint32_t cx, uint32_t cy)
{
    if (cx == 0 || cy == 0 || x > 16384 || y > 16384 || cx > 16384 || cy > 16384)
        return;
    Lock lock(graphics_mutex());
    const QRect region{int(x), int(y), int(cx), int(cy)};
    if (!keep_sprite(tex, flip, &region, cx, cy))
        draw_sprite(tex, flip, &region, cx, cy);
}

void gs_render_start(bool)
{
    Lock lock(graphics_mutex());
    delete state().building;
    state().building = new gs_vertex_buffer;
}

void gs_vertex3f(float x, float y, float z)
{
    Lock lock(graphics_mutex());
    if (gs_vertex_buffer *vb = state().building) {
        vec3 v;
        vec3_set(&v, x, y, z);
        vb->points.push_back(v);
    }
}

void gs_vertex2f(float x, float y)
{
    gs_vertex3f(x, y, 0.0f);
}

void gs_texcoord(float x, float y, int unit)
{
    Lock lock(graphics_mutex());
    gs_vertex_buffer *vb = state().building;
    if (!vb || unit != 0)
        return;
    // The coordinate belongs to the next vertex; earlier ones without one get (0, 0).
    vb->uvs.resize(vb->points.size(), vec2{0, 0});
    vb->uvs.push_back(vec2{x, y});
}

gs_vertbuffer_t *gs_render_save(void)
{
    Lock lock(graphics_mutex());
    gs_vertex_buffer *vb = state().building;
    state().building = nullptr;
    if (!vb || vb->points.empty()) {
        delete vb;
        return nullptr;
    }
    if (!vb->uvs.empty())
        vb->uvs.resize(vb->points.size(), vec2{0, 0});
    return vb;
}

void gs_render_stop(gs_draw_mode mode)
{
    Lock lock(graphics_mutex());
    gs_vertex_buffer *vb = gs_render_save();
    if (!vb)
        return;
    gs_vertex_buffer *loaded = state().loaded;
    state().loaded = vb;
    gs_draw(mode, 0, 0);
    state().loaded = loaded;
    delete vb;
}

void gs_vertexbuffer_destroy(gs_vertbuffer_t *vertbuffer)
{
    if (!vertbuffer)
        return;
    Lock lock(graphics_mutex());
    if (state().loaded == vertbuffer)
        state().loaded = nullptr;
    delete vertbuffer;
}

size_t vex_gs_vertexbuffer_get_num_vertices(const gs_vertbuffer_t *vertbuffer)
{
    return vertbuffer ? vertbuffer->points.size() : 0;
}

void gs_load_vertexbuffer(gs_vertbuffer_t *vertbuffer)
{
    Lock lock(graphics_mutex());
    state().loaded = vertbuffer;
}

void gs_draw(gs_draw_mode draw_mode, uint32_t start_vert, uint32_t num_verts)
{
    Lock lock(graphics_mutex());
    // Buffers are drawn at once: the frame kept so far goes first.
    settle(state().target);
    draw_buffer(state().loaded, draw_mode, start_vert, num_verts);
}

} // extern "C"
