#pragma once

// The pattern source type of the engine tests (also built into a test module for rir-render).

#include <rir/rir.h>
#include <rir/rir-graphics-lock.h>

#include <QColor>
#include <QImage>

namespace engine_test {

// "engine_test_pattern": width x height (settings "width", "height", default 40 x 20) in four
// quadrants, red (top left), green (top right), blue (bottom left) and white (bottom right).
// Setting "color" (0xAARRGGBB, straight alpha) fills the whole picture with one colour instead.
// Setting "switch_after" (seconds, 0 = never) turns the picture into the solid "color2" once the
// source has ticked that long.
struct Pattern
{
    uint32_t cx = 40;
    uint32_t cy = 20;
    uint32_t color = 0;
    uint32_t color2 = 0;
    double switch_after = 0.0;
    double elapsed = 0.0;
    bool dirty = true;
    gs_texture_t *tex = nullptr;
};

inline QImage pattern_image(const Pattern &p)
{
    QImage image(int(p.cx), int(p.cy), QImage::Format_ARGB32_Premultiplied);
    const bool switched = p.switch_after > 0.0 && p.elapsed >= p.switch_after;
    if (p.color || switched) {
        image.fill(QColor::fromRgba(switched ? p.color2 : p.color));
        return image;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool right = x >= image.width() / 2, bottom = y >= image.height() / 2;
            QRgb c = !right && !bottom  ? qRgb(255, 0, 0)
                     : right && !bottom ? qRgb(0, 255, 0)
                     : !right           ? qRgb(0, 0, 255)
                                        : qRgb(255, 255, 255);
            image.setPixel(x, y, c);
        }
    return image;
}

inline void pattern_update(void *data, rir_data_t *settings)
{
    auto *p = static_cast<Pattern *>(data);
    p->cx = uint32_t(rir_data_get_int(settings, "width"));
    p->cy = uint32_t(rir_data_get_int(settings, "height"));
    p->color = uint32_t(rir_data_get_int(settings, "color"));
    p->color2 = uint32_t(rir_data_get_int(settings, "color2"));
    p->switch_after = rir_data_get_double(settings, "switch_after");
    p->dirty = true;
}

inline void register_pattern_type()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static rir_source_info info{};
    info.id = "engine_test_pattern";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Pattern"; };
    info.get_defaults = [](rir_data_t *settings) {
        rir_data_set_default_int(settings, "width", 40);
        rir_data_set_default_int(settings, "height", 20);
    };
    info.create = [](rir_data_t *settings, rir_source_t *) -> void * {
        auto *p = new Pattern;
        pattern_update(p, settings);
        return p;
    };
    info.destroy = [](void *data) {
        auto *p = static_cast<Pattern *>(data);
        rir_enter_graphics();
        gs_texture_destroy(p->tex);
        rir_leave_graphics();
        delete p;
    };
    info.update = pattern_update;
    info.video_tick = [](void *data, float seconds) {
        auto *p = static_cast<Pattern *>(data);
        const bool before = p->switch_after > 0.0 && p->elapsed >= p->switch_after;
        p->elapsed += seconds;
        if (before != (p->switch_after > 0.0 && p->elapsed >= p->switch_after))
            p->dirty = true;
    };
    info.get_width = [](void *data) { return static_cast<Pattern *>(data)->cx; };
    info.get_height = [](void *data) { return static_cast<Pattern *>(data)->cy; };
    info.video_render = [](void *data, gs_effect_t *effect) {
        auto *p = static_cast<Pattern *>(data);
        if (p->dirty) {
            gs_texture_destroy(p->tex);
            QImage image = pattern_image(*p);
            const uint8_t *planes[] = {image.constBits()};
            p->tex = gs_texture_create(p->cx, p->cy, GS_BGRA, 1, planes, 0);
            p->dirty = false;
        }
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), p->tex);
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite(p->tex, 0, 0, 0);
    };
    rir_register_source(&info);
}

} // namespace engine_test
