#pragma once

// Registration of filters that change the picture's pixels on the CPU. A filter kind F has:
//   struct Params;                                   copied for each frame
//   static Params read(rir_data_t *settings);        on update (any thread but the render one)
//   static bool neutral(const Params &);             true: the picture passes untouched
//   static void apply(const Params &, uint8_t *bgra, uint32_t cx, uint32_t cy);
//   static void defaults(rir_data_t *);  static rir_properties_t *properties();
// Pixels are premultiplied BGRA rows without padding.

#include "filter-common.h"

#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace vex::modules {

template <class F> struct CpuFilter
{
    rir_source_t *self = nullptr;
    std::mutex mutex;
    typename F::Params params;
    CpuPass pass; // graphics context only
};

template <class F> void register_cpu_filter(const char *id, const char *name_key)
{
    using Filter = CpuFilter<F>;
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_FILTER;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_SRGB;
    info.type_data = const_cast<char *>(name_key);
    info.get_name = [](void *type_data) { return rir_module_text(static_cast<const char *>(type_data)); };
    info.create = [](rir_data_t *settings, rir_source_t *source) -> void * {
        auto *f = new Filter;
        f->self = source;
        f->params = F::read(settings);
        return f;
    };
    info.destroy = [](void *data) {
        auto *f = static_cast<Filter *>(data);
        rir_enter_graphics();
        f->pass.release();
        rir_leave_graphics();
        delete f;
    };
    info.update = [](void *data, rir_data_t *settings) {
        auto *f = static_cast<Filter *>(data);
        typename F::Params p = F::read(settings);
        std::lock_guard lock(f->mutex);
        f->params = std::move(p);
    };
    info.get_defaults = F::defaults;
    info.get_properties = [](void *) { return F::properties(); };
    info.video_render = [](void *data, gs_effect_t *) {
        auto *f = static_cast<Filter *>(data);
        typename F::Params p;
        {
            std::lock_guard lock(f->mutex);
            p = f->params;
        }
        if (F::neutral(p)) {
            rir_source_skip_video_filter(f->self);
            return;
        }
        if (!f->pass.read_input(f->self))
            return;
        F::apply(p, f->pass.pixels.data(), f->pass.cx, f->pass.cy);
        f->pass.draw_output();
    };
    rir_register_source(&info);
}

// Helpers of the pixel code.
inline double byte_to_unit(int v)
{
    return double(v) / 255.0;
}

inline uint8_t unit_to_byte(double v)
{
    return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

// Colour settings are 0xAABBGGRR.
inline double color_channel(uint32_t abgr, int index)
{
    return double((abgr >> (8 * index)) & 0xFF) / 255.0;
}

} // namespace vex::modules
