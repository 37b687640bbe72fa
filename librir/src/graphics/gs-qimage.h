#pragma once

// QImage hand-over for engine code (sources, displays, rir-render): textures
// made from, filled from and read back as QImage without going through bytes.
// Callers hold the graphics context.

#include "rir/graphics.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

namespace vex::gs {

// A BGRA texture holding the image (converted to ARGB32_Premultiplied); null for a null image.
gs_texture_t *texture_from_qimage(const QImage &image, uint32_t flags = 0);
// Replaces the texture's pixels and size with the image (the texture keeps its colour format).
bool texture_set_qimage(gs_texture_t *tex, const QImage &image);
// Makes a BGRA texture show an ARGB32_Premultiplied image without copying it: the two share the
// pixels until either is written. `opaque`: every pixel has alpha 255, so draws may copy.
bool texture_share_qimage(gs_texture_t *tex, const QImage &image, bool opaque);
struct YuvPicture;
// Makes a BGRA texture show a kept YUV picture (gs-yuv.h): draws that scale it read the YUV, and its
// BGRA is made only when something needs the whole picture. False for a picture that is not valid.
bool texture_share_yuv(gs_texture_t *tex, std::shared_ptr<const YuvPicture> picture);
// The texture's pixels as ARGB32_Premultiplied (shared, not copied, when possible).
QImage texture_to_qimage(gs_texture_t *tex);
// Changes whenever the texture's pixels change (its draws kept so far count once drawn).
uint64_t texture_serial(gs_texture_t *tex);
// The texture's last change, when its frame was drawn again only where it changed: the pixels of
// serial `from` became its current ones in `places` alone.
struct TextureChange
{
    uint64_t from = 0;
    std::vector<QRect> places;
};
// False when the last change is not known that way (drawn whole, or changed by other means).
bool texture_last_change(gs_texture_t *tex, TextureChange &change);

} // namespace vex::gs
