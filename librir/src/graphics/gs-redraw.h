#pragma once

// Frames kept and drawn again only where they changed.
//
// A render target's frame starts with a fill or clear of the whole target. From there its draws are
// kept (with the state they were made in) instead of drawn, until something reads or changes the
// target or a picture a kept draw reads. Then the frame is compared with the last one drawn there:
// where every draw is the same, with the same pixels in what it reads, the target already holds the
// frame; only the places of the draws that differ are filled and drawn again, clipped to them.

#include "gs-internal.h"

#include <optional>
#include <vector>

namespace vex::gs {

struct ParamCopy
{
    gs_effect_param *param = nullptr;
    float value[16] = {};
    gs_texture_t *texture = nullptr;
    uint64_t serial = 0;
};

// One kept draw: what it draws and the state that decides its pixels.
struct DrawOp
{
    enum class Kind { Sprite, Clear };
    Kind kind = Kind::Sprite;
    gs_texture_t *tex = nullptr; // as passed (null: the effect's "image")
    uint32_t flip = 0;
    std::optional<QRect> region;
    uint32_t width = 0, height = 0;
    QRect rect; // a clear's pixels
    QColor color;

    gs_texture_t *target = nullptr;
    gs_color_space space = GS_CS_SRGB;
    matrix4 matrix{};
    gs_rect viewport{0, 0, 0, 0};
    Ortho projection;
    BlendState blend;
    std::optional<QRect> scissor;
    gs_effect *effect = nullptr;    // as set (null: the base "Draw")
    gs_effect *drawnWith = nullptr; // the effect the draw runs
    gs_effect_technique *technique = nullptr;
    std::vector<ParamCopy> params;
    bool linearSrgb = false, framebufferSrgb = false;
    std::vector<int> scaleFilters;
    std::vector<SourceClip> clips;
    gs_texture_t *drawn = nullptr; // the texture it reads, with its pixels' serial
    uint64_t drawnSerial = 0;

    QRect bounds; // the target pixels it may touch
    // The target pixels it replaces with opaque pixels of its own, whatever lay there (empty when
    // that is not sure): what was drawn before it is not seen there.
    QRect cover;
    // Drawn through a filtered turn whose pixels depend on where the clip cuts it: drawn again,
    // it is drawn whole (its bounds join the changed places it meets).
    bool clipSensitive = false;
};

bool same_draw(const DrawOp &a, const DrawOp &b);

// Whether draws on the target are kept now (it has a frame in progress).
bool frame_open(gs_texture_t *target);
// A whole-target fill or clear: starts the target's frame (drawing the one in progress first).
// False where frames are not kept (then the caller fills as usual).
bool begin_frame(gs_texture_t *target, const QColor &color);
// The current state as a kept draw that runs `effect`; the textures among its parameters are
// brought up to date first. False when that drew the current target's frame.
bool capture_state(gs_effect *effect, DrawOp &op);
void keep_draw(DrawOp &&op);
// Draws the texture's frame in progress, before its pixels are read or changed by other means.
void settle(gs_texture_t *tex);
// Draws the frames that read tex, before tex changes.
void readers_first(gs_texture_t *tex);
// tex is being destroyed.
void forget_frames(gs_texture_t *tex);
void flush_all();
void set_redraw_enabled(bool enabled);

// Draws a kept draw now (gs-draw.cpp).
void draw_kept(const DrawOp &op);

} // namespace vex::gs
