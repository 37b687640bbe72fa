#pragma once

// Pictures in and out of the graphics layer for its tests.

#include "rir/graphics.h"

#include <QImage>

#include <cstring>
#include <vector>

// A texture of the picture's pixels (premultiplied; RGBA byte order for GS_RGBA).
inline gs_texture_t *textureOf(const QImage &image, gs_color_format format = GS_BGRA, uint32_t flags = 0)
{
    const QImage img = image.convertToFormat(format == GS_RGBA ? QImage::Format_RGBA8888_Premultiplied
                                                               : QImage::Format_ARGB32_Premultiplied);
    std::vector<uint8_t> bytes(size_t(img.width()) * size_t(img.height()) * 4);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(bytes.data() + size_t(y) * size_t(img.width()) * 4, img.constScanLine(y), size_t(img.width()) * 4);
    const uint8_t *planes[] = {bytes.data()};
    return gs_texture_create(uint32_t(img.width()), uint32_t(img.height()), format, 1, planes, flags);
}

// The texture's pixels as a stage surface gives them (premultiplied BGRA).
inline QImage pixelsOf(gs_texture_t *tex)
{
    const uint32_t w = gs_texture_get_width(tex);
    const uint32_t h = gs_texture_get_height(tex);
    gs_stagesurf_t *stage = gs_stagesurface_create(w, h, GS_BGRA);
    gs_stage_texture(stage, tex);
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    QImage out;
    if (gs_stagesurface_map(stage, &data, &linesize)) {
        out = QImage(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(out.scanLine(int(y)), data + size_t(y) * linesize, size_t(w) * 4);
        gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
    return out;
}

inline void setSolidColor(uint32_t argb)
{
    gs_effect_t *solid = vex_gs_get_base_effect("Solid");
    gs_effect_set_color(gs_effect_get_param_by_name(solid, "color"), argb);
}
