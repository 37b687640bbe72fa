#pragma once

// Shared set-up of the built-in module tests: the core started once per suite, the
// modules opened from the build's bundle, and sources drawn into a texrender and read back.

#include "rir/graphics.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-source.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include "vex-bundle-module.h"

namespace vex::core {
// The render loop's tick of every source; called directly so that tests step time exactly.
void tick_all_sources(float seconds);
} // namespace vex::core

namespace rirtest {

constexpr auto open_builtin_module = vex::test::openBundleModule;

class ModuleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-text", "rir-filters"})
            ASSERT_TRUE(open_builtin_module(name)) << name;
    }
    static void TearDownTestSuite() { rir_shutdown(); }
};

// Owns a source and releases it.
struct SourceRef
{
    rir_source_t *source = nullptr;
    SourceRef() = default;
    explicit SourceRef(rir_source_t *s) : source(s) {}
    SourceRef(const SourceRef &) = delete;
    SourceRef &operator=(const SourceRef &) = delete;
    ~SourceRef() { rir_source_release(source); }
    rir_source_t *get() const { return source; }
};

inline rir_source_t *create_private(const char *id, const char *json)
{
    rir_data_t *settings = rir_data_create_from_json(json);
    rir_source_t *source = rir_source_create_private(id, nullptr, settings);
    rir_data_release(settings);
    return source;
}

inline void update(rir_source_t *source, const char *json)
{
    rir_data_t *settings = rir_data_create_from_json(json);
    rir_source_update(source, settings);
    rir_data_release(settings);
}

// Draws with `draw` into a transparent cx x cy picture.
inline QImage drawn(uint32_t cx, uint32_t cy, const std::function<void()> &draw)
{
    QImage out;
    rir_enter_graphics();
    gs_texrender_t *tr = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    if (gs_texrender_begin(tr, cx, cy)) {
        vec4 clear;
        vec4_set(&clear, 0, 0, 0, 0);
        gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
        gs_matrix_push();
        gs_matrix_identity();
        draw();
        gs_matrix_pop();
        gs_texrender_end(tr);
        gs_stagesurf_t *stage = gs_stagesurface_create(cx, cy, GS_BGRA);
        gs_stage_texture(stage, gs_texrender_get_texture(tr));
        uint8_t *data = nullptr;
        uint32_t linesize = 0;
        if (gs_stagesurface_map(stage, &data, &linesize)) {
            out = QImage(data, int(cx), int(cy), int(linesize), QImage::Format_ARGB32_Premultiplied).copy();
            gs_stagesurface_unmap(stage);
        }
        gs_stagesurface_destroy(stage);
    }
    gs_texrender_destroy(tr);
    rir_leave_graphics();
    return out;
}

// Draws the source (with its filters) into a transparent cx x cy picture.
inline QImage render(rir_source_t *source, uint32_t cx, uint32_t cy)
{
    return drawn(cx, cy, [source] { rir_source_video_render(source); });
}

// Premultiplied channels of one pixel, as "r,g,b,a" for readable failures.
inline std::string px(const QImage &image, int x, int y)
{
    if (image.isNull() || !image.rect().contains(x, y))
        return "outside";
    const QRgb raw = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
    return std::to_string(qRed(raw)) + "," + std::to_string(qGreen(raw)) + "," + std::to_string(qBlue(raw)) + "," +
           std::to_string(qAlpha(raw));
}

// True when each premultiplied channel is within tolerance of the expected one.
inline bool near(const QImage &image, int x, int y, int r, int g, int b, int a, int tolerance = 2)
{
    if (image.isNull() || !image.rect().contains(x, y))
        return false;
    const QRgb raw = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
    return std::abs(qRed(raw) - r) <= tolerance && std::abs(qGreen(raw) - g) <= tolerance &&
           std::abs(qBlue(raw) - b) <= tolerance && std::abs(qAlpha(raw) - a) <= tolerance;
}

} // namespace rirtest
