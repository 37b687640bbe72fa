// QImage hand-over for engine code.
#include "gs-qimage.h"

#include "gs-internal.h"
#include "gs-redraw.h"
#include "gs-yuv.h"

namespace vex::gs {

gs_texture_t *texture_from_qimage(const QImage &image, uint32_t flags)
{
    Lock lock(graphics_mutex());
    return texture_from_image(image, flags);
}

// The image's size is taken over, but its pixels are converted to the texture's own format. A null
// image, a mapped texture or a format without a QImage counterpart returns false before anything
// is touched.
bool texture_set_qimage(gs_texture_t *tex, const QImage &image)
{
    if (!tex || image.isNull() || tex->mapped)
        return false;
    const QImage::Format format = qimage_format(tex->format);
    if (format == QImage::Format_Invalid)
        return false;
    Lock lock(graphics_mutex());
    discard_pending_fill(tex);
    writable_bits(tex);
    // Half-transparent red, with red 255 and alpha 128, is premultiplied to red 128 and then
    // stored as 0xFF800000.
    if (format == QImage::Format_RGB32) {
        // Raw premultiplied colour with the alpha dropped, as an upload of BGRX bytes gives.
        QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < pixels.height(); ++y) {
            // scanLine detaches the pixels, so the caller's image stays as it was even when the
            // conversion above returned it shared.
            auto *row = reinterpret_cast<QRgb *>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                row[x] |= 0xFF000000u;
        }
        // Only relabels the buffer, which works because both formats are 32 bits wide and the loop
        // has already set the alpha byte to 0xFF.
        pixels.reinterpretAsFormat(QImage::Format_RGB32);
        tex->image = std::move(pixels);
    } else {
        tex->image = image.convertToFormat(format);
    }
    tex->opaque = tex->format == GS_BGRX || !image.hasAlphaChannel() || image_is_opaque(tex->image);
    tex->cache.clear();
    texture_changed(tex);
    return true;
}

// Anything but a premultiplied image for an unmapped BGRA texture goes through texture_set_qimage,
// which ignores the opaque argument and finds the opacity itself.
bool texture_share_qimage(gs_texture_t *tex, const QImage &image, bool opaque)
{
    if (!tex || tex->mapped || tex->format != GS_BGRA || image.format() != QImage::Format_ARGB32_Premultiplied)
        return texture_set_qimage(tex, image);
    Lock lock(graphics_mutex());
    discard_pending_fill(tex);
    // Kept draws that read this texture must run while it still holds the old pixels; after the
    // assignment below they would show the new picture.
    readers_first(tex);
    tex->yuv.reset();
    tex->yuvPending = false;
    tex->drawView = QImage();
    tex->drawViewSerial = 0;
    tex->image = image;
    tex->opaque = opaque;
    tex->cache.clear();
    texture_changed(tex);
    return true;
}

bool texture_share_yuv(gs_texture_t *tex, std::shared_ptr<const YuvPicture> picture)
{
    if (!tex || tex->mapped || tex->format != GS_BGRA || !picture || !picture->valid())
        return false;
    Lock lock(graphics_mutex());
    discard_pending_fill(tex);
    readers_first(tex);
    tex->drawView = QImage();
    tex->drawViewSerial = 0;
    const QSize size(picture->width, picture->height);
    // A buffer of the right size and format is used again, so pictures of a constant size need no
    // new one each time.
    if (tex->image.size() != size || tex->image.format() != QImage::Format_ARGB32_Premultiplied) {
        // Pages of a new buffer are taken only once its BGRA is made.
        QImage image = new_image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return false;
        tex->image = std::move(image);
    }
    tex->yuv = std::move(picture);
    // Until the BGRA is made, tex->image holds no pixels of this picture; this flag records that.
    tex->yuvPending = true;
    tex->opaque = true;
    tex->cache.clear();
    texture_changed(tex);
    return true;
}

QImage texture_to_qimage(gs_texture_t *tex)
{
    if (!tex)
        return QImage();
    Lock lock(graphics_mutex());
    const QImage &view = drawable(tex);
    // An opaque texture's view is RGB32 over the texture's own buffer: hand out a real copy.
    if (view.format() == QImage::Format_RGB32 && tex->image.format() == QImage::Format_ARGB32_Premultiplied)
        return tex->image;
    return view.format() == QImage::Format_ARGB32_Premultiplied
               ? view
               : view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

uint64_t texture_serial(gs_texture_t *tex)
{
    if (!tex)
        return 0;
    Lock lock(graphics_mutex());
    // Kept draws change the serial only when they are drawn, so it is read after them.
    settle(tex);
    return tex->serial;
}

bool texture_last_change(gs_texture_t *tex, TextureChange &change)
{
    change = TextureChange();
    if (!tex)
        return false;
    Lock lock(graphics_mutex());
    settle(tex);
    // The record holds only while the serial is still the one it ended at. If places were noted
    // for a change from 7 to 8 and an upload then moved the serial to 9, they no longer describe
    // the last change.
    if (!tex->changedFrom || tex->changedTo != tex->serial)
        return false;
    change.from = tex->changedFrom;
    change.places = tex->changedPlaces;
    return true;
}

} // namespace vex::gs
