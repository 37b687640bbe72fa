// Textures, stage surfaces and texture render targets.
#include "gs-internal.h"
#include "gs-redraw.h"
#include "gs-yuv.h"

#include "rir/base.h"

#include <QImageReader>

#include <emmintrin.h>

#include <cstring>

#include <sys/mman.h>

namespace vex::gs {

// Format_Invalid marks a format that cannot be stored, and the create functions return null on it.
// BGRA matches ARGB32 because a little-endian 0xAARRGGBB lies in memory as B, G, R, A.
QImage::Format qimage_format(gs_color_format format)
{
    switch (format) {
    case GS_BGRA:
        return QImage::Format_ARGB32_Premultiplied;
    case GS_BGRX:
        return QImage::Format_RGB32;
    case GS_RGBA:
        return QImage::Format_RGBA8888_Premultiplied;
    case GS_A8:
        return QImage::Format_Alpha8;
    case GS_R8:
        return QImage::Format_Grayscale8;
    default:
        return QImage::Format_Invalid;
    }
}

namespace {

// Whether every pixel of a row of 32-bit pixels has its top byte (alpha) at 255. Two pixels per
// word and four words per step, as this runs over whole video frames.
bool row_opaque(const uchar *row, int width)
{
    constexpr uint64_t kAlpha = 0xFF000000FF000000ull;
    // The words are ANDed together, so one cleared alpha bit anywhere stays cleared to the end. A
    // width of 11 gives 5 pairs: four in the first loop, one in the second, then the last pixel
    // alone.
    uint64_t a = kAlpha, b = kAlpha, c = kAlpha, d = kAlpha;
    const int pairs = width / 2;
    int i = 0;
    for (; i + 4 <= pairs; i += 4) {
        uint64_t w[4];
        std::memcpy(w, row + size_t(i) * 8, sizeof(w));
        a &= w[0];
        b &= w[1];
        c &= w[2];
        d &= w[3];
    }
    for (; i < pairs; ++i) {
        uint64_t w;
        std::memcpy(&w, row + size_t(i) * 8, sizeof(w));
        a &= w;
    }
    if (width % 2) {
        uint32_t last;
        std::memcpy(&last, row + size_t(width - 1) * 4, sizeof(last));
        // The single pixel fills the low half; the high half is set to ones so that it cannot
        // clear the alpha bits already gathered there.
        a &= uint64_t(last) | 0xFFFFFFFF00000000ull;
    }
    return ((a & b & c & d) & kAlpha) == kAlpha;
}

} // namespace

bool image_is_opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    // False here means "not known to be opaque": other formats with alpha are not scanned and
    // simply get blended.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < image.height(); ++y)
        if (!row_opaque(image.constScanLine(y), image.width()))
            return false;
    return true;
}

// A new serial makes the cached drawView stale, so drawable builds it again. Call it after the
// pixels or the opaque flag have changed.
void texture_changed(gs_texture_t *tex)
{
    tex->serial = next_serial();
}

// Prepares the texture for writing but gives no new serial; callers such as gs_texture_set_image
// follow their writes with texture_changed.
uchar *writable_bits(gs_texture_t *tex)
{
    settle(tex);
    readers_first(tex);
    if (tex->yuv) {
        // Written from here on: its pixels are the BGRA alone.
        make_yuv_pixels(tex);
        tex->yuv.reset();
    }
    // The view must go before bits() is called. It may share the image's buffer, and bits() would
    // then detach and copy the whole picture, or it may point into that buffer without owning it.
    tex->drawView = QImage();
    tex->drawViewSerial = 0;
    return tex->image.bits();
}

void fill_pixels(uint32_t *row, int count, uint32_t value)
{
    int i = 0;
    // The aligned stores below fault on an address that is not a multiple of 16, so single pixels
    // come first: an address ending in 4 takes three of them.
    for (; i < count && (reinterpret_cast<uintptr_t>(row + i) & 15); ++i)
        row[i] = value;
    const __m128i v = _mm_set1_epi32(int(value));
    for (; i + 16 <= count; i += 16) {
        _mm_store_si128(reinterpret_cast<__m128i *>(row + i), v);
        _mm_store_si128(reinterpret_cast<__m128i *>(row + i + 4), v);
        _mm_store_si128(reinterpret_cast<__m128i *>(row + i + 8), v);
        _mm_store_si128(reinterpret_cast<__m128i *>(row + i + 12), v);
    }
    for (; i + 4 <= count; i += 4)
        _mm_store_si128(reinterpret_cast<__m128i *>(row + i), v);
    for (; i < count; ++i)
        row[i] = value;
}

// The streaming stores bypass the caches and are weakly ordered, so the writing thread has to call
// end_streaming before others rely on the pixels.
void stream_fill_pixels(uint32_t *row, int count, uint32_t value)
{
    int i = 0;
    for (; i < count && (reinterpret_cast<uintptr_t>(row + i) & 15); ++i)
        row[i] = value;
    const __m128i v = _mm_set1_epi32(int(value));
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i *>(row + i), v);
    for (; i < count; ++i)
        row[i] = value;
}

void stream_copy_pixels(uint32_t *row, const uint32_t *from, int count)
{
    int i = 0;
    for (; i < count && (reinterpret_cast<uintptr_t>(row + i) & 15); ++i)
        row[i] = from[i];
    for (; i + 16 <= count; i += 16) {
        // Only the target is aligned, so the source needs unaligned loads. All 64 bytes are loaded
        // first so that the four streaming stores follow each other and fill one cache line.
        const auto *s = reinterpret_cast<const __m128i *>(from + i);
        auto *d = reinterpret_cast<__m128i *>(row + i);
        const __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        const __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_stream_si128(d, a);
        _mm_stream_si128(d + 1, b);
        _mm_stream_si128(d + 2, c);
        _mm_stream_si128(d + 3, e);
    }
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i *>(row + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i)));
    for (; i < count; ++i)
        row[i] = from[i];
}

void end_streaming()
{
    // The fence orders only the calling thread's streaming stores before its later ones, so it
    // belongs on the thread that wrote the pixels.
    _mm_sfence();
}

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kHugePage = size_t(2) << 20;

struct Mapping
{
    void *base;
    size_t length;
};

// Qt calls this when the last QImage sharing the buffer is gone. It releases both the pages and
// the Mapping record that described them.
void unmap_image(void *info)
{
    auto *m = static_cast<Mapping *>(info);
    munmap(m->base, m->length);
    delete m;
}

} // namespace

// The pixels of a small image are uninitialised, so callers must fill or overwrite them. A null
// image is the answer to an empty size or a failed mapping.
QImage new_image(int w, int h, QImage::Format format)
{
    if (w <= 0 || h <= 0)
        return QImage();
    // Rows are rounded up to whole 32-bit words: 10 pixels of 8 bits are 80 bits, which takes 3
    // words or 12 bytes.
    const qsizetype bpl = ((qsizetype(w) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
    const size_t bytes = size_t(bpl) * size_t(h);
    if (bytes < kHugePage)
        return QImage(w, h, format);
    // Mapped with room to start on a 2 MB boundary; the unused ends go back at once.
    const size_t length = (bytes + kPage - 1) & ~(kPage - 1);
    // A 1920x1080 picture of 4 bytes per pixel needs 8294400 bytes, exactly 2025 pages. The extra
    // 2 MB guarantees a boundary somewhere inside the mapping.
    void *mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return QImage();
    auto *start = static_cast<uchar *>(mapped);
    auto *aligned = reinterpret_cast<uchar *>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
    if (aligned > start)
        munmap(start, size_t(aligned - start));
    // Head and tail together make up the extra 2 MB: if the mapping starts 1 MB past a boundary, 1
    // MB goes at each end. Both are whole pages, as munmap needs.
    const size_t tail = size_t(start + length + kHugePage - (aligned + length));
    if (tail > 0)
        munmap(aligned + length, tail);
    // This is only a hint, so its result is ignored; the memory works with ordinary pages too.
    madvise(aligned, length, MADV_HUGEPAGE);
    // From here the QImage and its copies own the mapping through unmap_image, which needs the
    // aligned start and the trimmed length.
    return QImage(aligned, w, h, bpl, format, unmap_image, new Mapping{aligned, length});
}

// Gives the colour as one stored pixel: red at alpha 128 becomes 0x80800000 in a premultiplied
// image. On false, value is untouched and the caller has to paint another way.
bool fill_value(const gs_texture_t *tex, const QColor &color, uint32_t &value)
{
    const QImage::Format format = tex->image.format();
    if (format == QImage::Format_RGB32)
        value = color.rgb() | 0xFF000000u;
    else if (format == QImage::Format_ARGB32_Premultiplied)
        value = qPremultiply(color.rgba());
    else
        return false;
    return true;
}

void fill_rect(gs_texture_t *tex, const QRect &rect, const QColor &color)
{
    QImage &image = tex->image;
    // Clipping also turns empty rectangles into no-ops, which flush_pending_fill_around relies on
    // for strips of zero width or height.
    const QRect area = rect & image.rect();
    if (area.isEmpty())
        return;
    // The pointer is taken once, before the bands start, so that no band calls bits() and risks a
    // detach while others write.
    uchar *bits = writable_bits(tex);
    uint32_t value = 0;
    if (fill_value(tex, color, value)) {
        const qsizetype bpl = image.bytesPerLine();
        // The size of the whole image decides, not the filled area, so a small rectangle in a
        // large target streams too.
        const bool streaming = streams(image.sizeInBytes());
        const auto fillRow = streaming ? stream_fill_pixels : fill_pixels;
        run_bands(area, qint64(area.width()) * area.height(), [&](const QRect &band) {
            for (int y = band.top(); y <= band.bottom(); ++y)
                fillRow(reinterpret_cast<uint32_t *>(bits + y * bpl) + band.left(), band.width(), value);
            // Each band fences its own stores, since a fence on another thread would not cover
            // them.
            if (streaming)
                end_streaming();
        });
    } else {
        QPainter painter(&image);
        // Source mode stores a translucent colour as it is instead of blending it over the old
        // pixels.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, color);
    }
}

void flush_pending_fill(gs_texture_t *tex)
{
    settle(tex);
    make_yuv_pixels(tex);
    if (!tex || !tex->pendingFill)
        return;
    // No new serial is needed after the fill: defer_fill already took one when it recorded the
    // colour.
    tex->pendingFill = false;
    fill_rect(tex, tex->image.rect(), tex->pendingColor);
}

// Paints the pending colour everywhere except in `covered`, whose pixels keep their old contents.
// The caller must overwrite all of that rectangle.
void flush_pending_fill_around(gs_texture_t *tex, const QRect &covered)
{
    settle(tex);
    make_yuv_pixels(tex);
    if (!tex || !tex->pendingFill)
        return;
    const QRect all = tex->image.rect();
    const QRect inner = covered & all;
    if (inner.isEmpty()) {
        flush_pending_fill(tex);
        return;
    }
    tex->pendingFill = false;
    // The strips above and below the covered rectangle, then beside it.
    fill_rect(tex, QRect(all.left(), all.top(), all.width(), inner.top() - all.top()), tex->pendingColor);
    // QRect's bottom and right are the last pixels inside. For a 100x100 image with 50x30 covered
    // at (20, 10), the strips are 100x10 above, 100x60 from y 40, 20x30 on the left and 30x30 from
    // x 70.
    fill_rect(tex, QRect(all.left(), inner.bottom() + 1, all.width(), all.bottom() - inner.bottom()),
              tex->pendingColor);
    fill_rect(tex, QRect(all.left(), inner.top(), inner.left() - all.left(), inner.height()), tex->pendingColor);
    fill_rect(tex, QRect(inner.right() + 1, inner.top(), all.right() - inner.right(), inner.height()),
              tex->pendingColor);
}

// For callers about to replace the whole picture, such as gs_copy_texture: the colour is forgotten
// without being painted.
void discard_pending_fill(gs_texture_t *tex)
{
    settle(tex);
    if (tex)
        tex->pendingFill = false;
}

void defer_fill(gs_texture_t *tex, const QColor &color)
{
    settle(tex);
    readers_first(tex);
    tex->yuv.reset();
    tex->yuvPending = false;
    // Only the colour is recorded, so several clears in a row cost at most one fill. Code that
    // reads the pixels has to call flush_pending_fill first.
    tex->pendingFill = true;
    tex->pendingColor = color;
    tex->opaque = color.alpha() == 255 || tex->format == GS_BGRX;
    texture_changed(tex);
}

// Does the postponed conversion of a video picture to BGRA, once. The yuv picture stays attached
// until writable_bits or defer_fill drops it.
void make_yuv_pixels(gs_texture_t *tex)
{
    if (!tex || !tex->yuvPending || !tex->yuv)
        return;
    tex->yuvPending = false;
    const YuvPicture &picture = *tex->yuv;
    QImage &image = tex->image;
    // A buffer that is shared, or of the wrong size or format, is replaced rather than written
    // through bits(), which would copy pixels that are about to be overwritten.
    if (image.size() != QSize(picture.width, picture.height) || !image.isDetached() ||
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = new_image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    // The conversion leaves the serial as it is, so drawable would go on returning an old view if
    // it were not dropped here.
    tex->drawView = QImage();
    tex->drawViewSerial = 0;
    if (image.isNull())
        return;
    if (!picture.toBgra(image.bits(), image.bytesPerLine())) {
        blog(LOG_WARNING, "A %dx%d video frame could not be converted for drawing", picture.width, picture.height);
        // A failed conversion shows as opaque black instead of whatever the buffer held.
        image.fill(0xFF000000u);
    }
}

const QImage &drawable(gs_texture_t *tex)
{
    // This comes before the serial check because it may write the pixels and drop the view without
    // changing the serial.
    flush_pending_fill(tex);
    if (tex->drawViewSerial == tex->serial && !tex->drawView.isNull())
        return tex->drawView;
    const QImage &image = tex->image;
    // The RGB32 view borrows the image's buffer without owning it, so it is valid only while that
    // buffer stays. That is why writable_bits and make_yuv_pixels discard it.
    if (image.format() == QImage::Format_ARGB32_Premultiplied && tex->opaque) {
        // Same pixels, drawn as opaque: source-over becomes a plain copy.
        tex->drawView =
            QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32);
    } else if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32) {
        tex->drawView = image;
    } else if (image.format() == QImage::Format_Alpha8) {
        // Coverage textures draw as white with that alpha.
        tex->drawView = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            const uchar *src = image.constScanLine(y);
            uint32_t *dst = reinterpret_cast<uint32_t *>(tex->drawView.scanLine(y));
            // Multiplying by 0x01010101 repeats the byte in all four channels: coverage 0x80
            // becomes 0x80808080, premultiplied white at about half alpha.
            for (int x = 0; x < image.width(); ++x)
                dst[x] = uint32_t(src[x]) * 0x01010101u;
        }
    } else {
        // Remaining formats are converted into a separate copy, which is reused until the serial
        // changes.
        tex->drawView = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    tex->drawViewSerial = tex->serial;
    return tex->drawView;
}

gs_texture_t *texture_from_image(const QImage &image, uint32_t flags)
{
    if (image.isNull())
        return nullptr;
    auto *tex = new gs_texture;
    tex->format = GS_BGRA;
    tex->flags = flags;
    tex->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A format without alpha says so; only pictures with alpha are scanned.
    tex->opaque = !image.hasAlphaChannel() || image_is_opaque(tex->image);
    texture_changed(tex);
    return tex;
}

} // namespace vex::gs

using namespace vex::gs;

namespace {

// Copies the rows in; true when the image has alpha and every pixel copied has alpha 255
// (found while the rows are in the cache, so an opaque picture later draws as a copy).
bool copy_rows(QImage &dst, const uint8_t *data, uint32_t linesize, bool invert)
{
    // The shorter of the two strides is copied. A short source row leaves the end of the line as
    // it was, and a long one cannot run past it.
    const qsizetype rowBytes = std::min<qsizetype>(dst.bytesPerLine(), qsizetype(linesize));
    const int width = dst.width(), height = dst.height();
    // Opacity is judged only when the source fills the full width; otherwise old pixels at the
    // line's end would be counted.
    const bool checkAlpha = dst.format() == QImage::Format_ARGB32_Premultiplied && rowBytes >= qsizetype(width) * 4;
    uchar *bits = dst.bits();
    const qsizetype bpl = dst.bytesPerLine();
    bool opaque = checkAlpha;
    for (int y = 0; y < height; ++y) {
        // With invert and a height of 4, target row 0 reads source row 3, so the picture is
        // flipped while it is copied.
        const int srcRow = invert ? height - 1 - y : y;
        uchar *line = bits + y * bpl;
        std::memcpy(line, data + qsizetype(srcRow) * linesize, size_t(rowBytes));
        if (opaque)
            opaque = row_opaque(line, width);
    }
    return opaque;
}

} // namespace

extern "C" {

gs_texture_t *gs_texture_create(uint32_t width, uint32_t height, gs_color_format format, uint32_t, const uint8_t **data,
                                uint32_t flags)
{
    const QImage::Format qformat = qimage_format(format);
    if (qformat == QImage::Format_Invalid || width == 0 || height == 0 || width > 16384 || height > 16384)
        return nullptr;
    // Allocation and copying happen before the lock is taken, as nothing else can know this image
    // yet.
    QImage image = new_image(int(width), int(height), qformat);
    if (image.isNull())
        return nullptr;
    bool opaque = false;
    if (data && data[0]) {
        // Initial data is taken as tightly packed: 100 BGRA pixels are 400 bytes per row. Only the
        // first entry of data is read.
        const uint32_t linesize = width * uint32_t(image.depth() / 8);
        opaque = copy_rows(image, data[0], linesize, false);
    } else {
        image.fill(0);
    }
    Lock lock(graphics_mutex());
    auto *tex = new gs_texture;
    tex->image = std::move(image);
    tex->format = format;
    tex->flags = flags;
    // copy_rows reports opacity for premultiplied BGRA alone, so other formats go through
    // image_is_opaque. Without initial data the pixels are zero, and only BGRX counts as opaque.
    tex->opaque = format == GS_BGRX || opaque ||
                  (data && data[0] && qformat != QImage::Format_ARGB32_Premultiplied && image_is_opaque(tex->image));
    texture_changed(tex);
    return tex;
}

gs_texture_t *gs_texture_create_from_file(const char *file)
{
    if (!file || !*file)
        return nullptr;
    QImageReader reader(QString::fromUtf8(file));
    // Applies the orientation stored in the file, so width and height may come out swapped.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    Lock lock(graphics_mutex());
    // With flags of 0 the texture is not GS_DYNAMIC, so gs_texture_map refuses it.
    return texture_from_image(image, 0);
}

void gs_texture_destroy(gs_texture_t *tex)
{
    if (!tex)
        return;
    Lock lock(graphics_mutex());
    forget_frames(tex);
    forget_texture(tex);
    State &s = state();
    // Without this the global state would keep a dangling target after the delete.
    if (s.target == tex)
        s.target = nullptr;
    delete tex;
}

uint32_t gs_texture_get_width(const gs_texture_t *tex)
{
    return tex ? uint32_t(tex->image.width()) : 0;
}

uint32_t gs_texture_get_height(const gs_texture_t *tex)
{
    return tex ? uint32_t(tex->image.height()) : 0;
}

gs_color_format gs_texture_get_color_format(const gs_texture_t *tex)
{
    return tex ? tex->format : GS_UNKNOWN;
}

bool gs_texture_map(gs_texture_t *tex, uint8_t **ptr, uint32_t *linesize)
{
    if (!tex || !ptr || !linesize || !(tex->flags & GS_DYNAMIC) || tex->mapped)
        return false;
    Lock lock(graphics_mutex());
    // The deferred colour has to be painted before the pointer is handed out, or a later flush
    // would wipe what the caller wrote.
    flush_pending_fill(tex);
    tex->mapped = true;
    *ptr = writable_bits(tex);
    *linesize = uint32_t(tex->image.bytesPerLine());
    return true;
}

void gs_texture_unmap(gs_texture_t *tex)
{
    if (!tex || !tex->mapped)
        return;
    Lock lock(graphics_mutex());
    tex->mapped = false;
    // The written pixels are not scanned, so after a map a texture with alpha counts as not opaque
    // and is blended.
    tex->opaque = tex->format == GS_BGRX;
    texture_changed(tex);
}

void gs_texture_set_image(gs_texture_t *tex, const uint8_t *data, uint32_t linesize, bool invert)
{
    if (!tex || !data || linesize == 0)
        return;
    Lock lock(graphics_mutex());
    // Rows shorter than the image leave old pixels behind, so a pending clear has to be in them
    // first.
    flush_pending_fill(tex);
    writable_bits(tex);
    const bool opaque = copy_rows(tex->image, data, linesize, invert);
    tex->opaque = tex->format == GS_BGRX || opaque;
    texture_changed(tex);
}

void gs_copy_texture(gs_texture_t *dst, gs_texture_t *src)
{
    if (!dst || !src || dst == src || dst->image.size() != src->image.size())
        return;
    Lock lock(graphics_mutex());
    flush_pending_fill(src);
    discard_pending_fill(dst);
    // Called for its effects, not the pointer: it detaches any yuv picture and drops the cached
    // view before the image is replaced.
    writable_bits(dst);
    // copy() gives dst a buffer of its own, and a conversion keeps dst in the format it was
    // created with.
    dst->image = src->image.format() == dst->image.format() ? src->image.copy()
                                                            : src->image.convertToFormat(dst->image.format());
    dst->opaque = src->opaque || dst->format == GS_BGRX;
    texture_changed(dst);
}

gs_stagesurf_t *gs_stagesurface_create(uint32_t width, uint32_t height, gs_color_format format)
{
    const QImage::Format qformat = qimage_format(format);
    if (qformat == QImage::Format_Invalid || width == 0 || height == 0 || width > 16384 || height > 16384)
        return nullptr;
    auto *stage = new gs_stage_surface;
    stage->image = new_image(int(width), int(height), qformat);
    if (stage->image.isNull()) {
        delete stage;
        return nullptr;
    }
    // The surface starts cleared, but gs_stagesurface_map refuses it until gs_stage_texture has
    // set staged.
    stage->image.fill(0);
    stage->format = format;
    return stage;
}

void gs_stagesurface_destroy(gs_stagesurf_t *stagesurf)
{
    delete stagesurf;
}

uint32_t gs_stagesurface_get_width(const gs_stagesurf_t *stagesurf)
{
    return stagesurf ? uint32_t(stagesurf->image.width()) : 0;
}

uint32_t gs_stagesurface_get_height(const gs_stagesurf_t *stagesurf)
{
    return stagesurf ? uint32_t(stagesurf->image.height()) : 0;
}

void gs_stage_texture(gs_stagesurf_t *dst, gs_texture_t *src)
{
    if (!dst || !src || dst->image.size() != src->image.size())
        return;
    Lock lock(graphics_mutex());
    flush_pending_fill(src);
    // Raw pixels, as a GPU copy gives them: premultiplied, in the surface's byte order.
    if (src->image.format() != dst->image.format()) {
        dst->image = src->image.convertToFormat(dst->image.format());
    } else if (dst->image.isDetached() && dst->image.bytesPerLine() == src->image.bytesPerLine()) {
        // Into the surface's own buffer: no allocation per frame.
        std::memcpy(dst->image.bits(), src->image.constBits(), size_t(src->image.sizeInBytes()));
    } else {
        // Used when the surface's buffer is shared or the strides differ, since the single memcpy
        // above needs equal strides.
        dst->image = src->image.copy();
    }
    dst->staged = true;
}

bool gs_stagesurface_map(gs_stagesurf_t *stagesurf, uint8_t **data, uint32_t *linesize)
{
    if (!stagesurf || !data || !linesize || !stagesurf->staged)
        return false;
    *data = stagesurf->image.bits();
    *linesize = uint32_t(stagesurf->image.bytesPerLine());
    return true;
}

void gs_stagesurface_unmap(gs_stagesurf_t *) {}

// No texture exists yet: the first begin creates it, as only then is the size known.
gs_texrender_t *gs_texrender_create(gs_color_format format, gs_zstencil_format)
{
    if (qimage_format(format) == QImage::Format_Invalid)
        return nullptr;
    auto *tr = new gs_texrender;
    tr->format = format;
    return tr;
}

void gs_texrender_destroy(gs_texrender_t *texrender)
{
    if (!texrender)
        return;
    Lock lock(graphics_mutex());
    // Ending an open pass first restores the earlier target, viewport and projection, so the state
    // does not keep using the texture destroyed next.
    if (texrender->rendering)
        gs_texrender_end(texrender);
    gs_texture_destroy(texrender->texture);
    delete texrender;
}

bool gs_texrender_begin_with_color_space(gs_texrender_t *texrender, uint32_t cx, uint32_t cy, gs_color_space space)
{
    if (!texrender || texrender->rendering || cx == 0 || cy == 0)
        return false;
    Lock lock(graphics_mutex());
    gs_texture_t *tex = texrender->texture;
    // The texture is kept while the size stays the same, and it is not cleared: the last pass's
    // pixels remain until something overwrites them.
    if (!tex || gs_texture_get_width(tex) != cx || gs_texture_get_height(tex) != cy) {
        gs_texture_destroy(tex);
        texrender->texture = gs_texture_create(cx, cy, texrender->format, 1, nullptr, GS_RENDER_TARGET);
        // Failing here leaves the global state untouched, because saving and pushing start only
        // below.
        if (!texrender->texture)
            return false;
    }
    State &s = state();
    texrender->savedTarget = s.target;
    texrender->savedSpace = s.space;
    gs_viewport_push();
    gs_projection_push();
    gs_set_render_target_with_color_space(texrender->texture, nullptr, space);
    gs_set_viewport(0, 0, int(cx), int(cy));
    // One unit becomes one pixel, with y pointing down. The matrix stack and the blend state are
    // not saved, so the caller must balance those.
    gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
    texrender->rendering = true;
    return true;
}

bool gs_texrender_begin(gs_texrender_t *texrender, uint32_t cx, uint32_t cy)
{
    return gs_texrender_begin_with_color_space(texrender, cx, cy, GS_CS_SRGB);
}

void gs_texrender_end(gs_texrender_t *texrender)
{
    if (!texrender || !texrender->rendering)
        return;
    Lock lock(graphics_mutex());
    // The target is saved per object, but viewport and projection come off global stacks, so
    // nested passes must end in the reverse order of their begins.
    gs_set_render_target_with_color_space(texrender->savedTarget, nullptr, texrender->savedSpace);
    gs_viewport_pop();
    gs_projection_pop();
    texrender->rendering = false;
}

void gs_texrender_reset(gs_texrender_t *) {}

// The texture still belongs to the texrender. A begin with another size destroys it, so do not
// keep the pointer beyond that; before the first begin it is null.
gs_texture_t *gs_texrender_get_texture(const gs_texrender_t *texrender)
{
    return texrender ? texrender->texture : nullptr;
}

} // extern "C"
