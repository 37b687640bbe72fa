/*
 * Draws one scene tile and stops drawing it once its picture can no longer change. The Qt side
 * (setters, mouse, focus and window events) writes flags under a mutex and counts the changes,
 * while the draw callback copies those flags at the start of a frame and picks placeholder, cached
 * thumbnail or live scene from them. After drawing, the frame's inputs are compared with those of
 * the previous frame, and a repeat switches the display off. A counted change switches it on
 * again, and a per-tick check catches changes of the scene itself that no setter reports. The
 * badge and button pictures are shared by all tiles, loaded at the first frame that needs them and
 * freed with the last tile.
 */
#include "VEXSceneDisplay.h"

#include "docks-log.h"

#include <RIRApp.h>
#include <display-helpers.h>
#include "../platform/platform.h" // the program platform layer, not the core one of the same name

#include <rir/config-file.h>
#include <rir/rir-video.h>

#include <QMetaEnum>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cmath>
#include <vex-async.h>

namespace {

struct SharedTextures
{
    gs_texture_t *radius = nullptr;
    gs_texture_t *delNormal = nullptr;
    gs_texture_t *delHover = nullptr;
    gs_texture_t *delPressed = nullptr;
    gs_texture_t *delDisabled = nullptr;
    gs_texture_t *edit = nullptr;
    gs_texture_t *raze = nullptr;
    gs_texture_t *record = nullptr;
    gs_texture_t *normal = nullptr;
    gs_texture_t *defaultPicture = nullptr;
    bool loaded = false; // tried once: a missing picture is not looked for again every frame
};

// Created on the graphics thread at the first frame; destroyed by the last display inside the
// graphics context.
SharedTextures g_textures;
// A plain int is enough: it changes only in the constructor and destructor, which Qt requires to
// run on the GUI thread.
int sceneDisplayCount = 0;
// Atomic because the graphics thread changes it while replacing thumbnails and
// ThumbnailTextureCount() reads it without a lock.
std::atomic<int> g_thumbnailCount{0};

// Returns null when the path is not found; the drawing helpers below skip a null texture, so a
// missing picture leaves a gap and no error.
gs_texture_t *LoadPicture(const char *file)
{
    QString path;
    if (!GetDataFilePath(file, path))
        return nullptr;
    return gs_texture_create_from_file(path.toUtf8().constData());
}

void LoadSharedTextures()
{
    if (g_textures.loaded)
        return;
    g_textures.loaded = true;
    g_textures.radius = LoadPicture("images/img-radius.png");
    g_textures.delNormal = LoadPicture("images/ic-scene-delete-normal.png");
    g_textures.delHover = LoadPicture("images/ic-scene-delete-over.png");
    g_textures.delPressed = LoadPicture("images/ic-scene-delete-click.png");
    g_textures.delDisabled = LoadPicture("images/ic-scene-delete-disable.png");
    g_textures.edit = LoadPicture("images/ic-badge-edit.png");
    g_textures.raze = LoadPicture("images/ic-badge-live-on.png");
    g_textures.record = LoadPicture("images/ic-badge-rec-on.png");
    g_textures.normal = LoadPicture("images/ic-badge-live-off.png");
    g_textures.defaultPicture = LoadPicture("images/img-scene-default.png");
}

void DestroySharedTextures()
{
    // The loop goes over the addresses of the pointers so that each global can be set to null
    // after its texture is destroyed.
    for (gs_texture_t **tex : {&g_textures.radius, &g_textures.delNormal, &g_textures.delHover, &g_textures.delPressed,
                               &g_textures.delDisabled, &g_textures.edit, &g_textures.raze, &g_textures.record,
                               &g_textures.normal, &g_textures.defaultPicture}) {
        gs_texture_destroy(*tex);
        *tex = nullptr;
    }
    // With the flag reset, a tile created after the last one went away loads the pictures again.
    g_textures.loaded = false;
}

// The standard sRGB decoding for one channel in 0 to 1: a straight line near black, a power curve
// above. For example 0x11 is 17/255 = 0.067, above the limit, and becomes about 0.0056.
float SrgbToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Takes the colour as 0xRRGGBB, red in the high byte: 0xEFFC35 gives 239, 252 and 53, or about
// 0.94, 0.99 and 0.21. In any colour space but plain sRGB the channels are made linear first. Call
// it before the effect loop that draws with the colour.
void SetSolidColor(gs_effect_t *solid, uint32_t rgb)
{
    float r = float((rgb >> 16) & 0xFF) / 255.0f, g = float((rgb >> 8) & 0xFF) / 255.0f, b = float(rgb & 0xFF) / 255.0f;
    if (gs_get_color_space() != GS_CS_SRGB) {
        r = SrgbToLinear(r);
        g = SrgbToLinear(g);
        b = SrgbToLinear(b);
    }
    vec4 color;
    vec4_set(&color, r, g, b, 1.0f);
    gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &color);
}

// The solid background over the current viewport, in base units.
void DrawSceneBackground(bool hovered, uint32_t baseCX, uint32_t baseCY)
{
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    SetSolidColor(solid, hovered ? 0x000000 : 0x111111);
    while (gs_effect_loop(solid, "Solid"))
        gs_draw_sprite(nullptr, 0, baseCX, baseCY);
}

// Maps the units 0..right and 0..bottom onto the given pixel rectangle, so the caller draws in its
// own units and the projection does the scaling. It pushes projection and viewport, so each call
// needs one EndScenePass(), which pops them in reverse order.
void BeginScenePass(int x, int y, int cx, int cy, float right, float bottom)
{
    gs_projection_push();
    gs_viewport_push();
    gs_set_viewport(x, y, cx, cy);
    gs_ortho(0.0f, right, 0.0f, bottom, -100.0f, 100.0f);
}

void EndScenePass()
{
    gs_viewport_pop();
    gs_projection_pop();
}

void DrawTextureWith(gs_texture_t *texture, bool multiply)
{
    if (!texture)
        return;
    const bool srgbSpace = gs_get_color_space() == GS_CS_SRGB;
    const bool previous = gs_framebuffer_srgb_enabled();
    // In plain sRGB the earlier setting stays; in any other space the sRGB framebuffer conversion
    // is turned on, to match the sRGB texture read chosen below. The earlier setting is put back
    // at the end, as later drawing depends on it.
    gs_enable_framebuffer_srgb(!srgbSpace || previous);
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    const char *technique = "Draw";
    // In scRGB the value 1.0 means 80 nits, so SDR pictures are scaled up to the SDR white level:
    // a level of 240 gives a multiplier of 3.
    if (multiply && !srgbSpace && gs_get_color_space() == GS_CS_709_SCRGB) {
        technique = "DrawMultiply";
        gs_effect_set_float(gs_effect_get_param_by_name(effect, "multiplier"), rir_get_video_sdr_white_level() / 80.0f);
    }
    gs_eparam_t *image = gs_effect_get_param_by_name(effect, "image");
    if (srgbSpace)
        gs_effect_set_texture(image, texture);
    else
        gs_effect_set_texture_srgb(image, texture);
    gs_blend_state_push();
    // Ordinary alpha blending, so transparent parts of the picture let the scene below show
    // through.
    gs_blend_function(GS_BLEND_SRCALPHA, GS_BLEND_INVSRCALPHA);
    if (multiply) {
        while (gs_effect_loop(effect, technique))
            gs_draw_sprite(texture, 0, 0, 0);
    } else {
        // Without multiply the technique is still the plain "Draw", run by hand for its first
        // pass.
        gs_technique_t *tech = gs_effect_get_technique(effect, technique);
        gs_technique_begin(tech);
        gs_technique_begin_pass(tech, 0);
        gs_draw_sprite(texture, 0, 0, 0);
        gs_technique_end_pass(tech);
        gs_technique_end(tech);
    }
    gs_blend_state_pop();
    gs_enable_framebuffer_srgb(previous);
}

// A texture over a viewport, projected to its own size.
void DrawTextureIn(gs_texture_t *texture, int x, int y, int cx, int cy, bool multiply)
{
    // Null textures and empty rectangles end here, so callers can pass a picture that failed to
    // load or a state that has no picture.
    if (!texture || cx <= 0 || cy <= 0)
        return;
    BeginScenePass(x, y, cx, cy, float(gs_texture_get_width(texture)), float(gs_texture_get_height(texture)));
    DrawTextureWith(texture, multiply);
    EndScenePass();
}

// One edge of the border, grown inward by t (unit coordinates).
bool AnyItem(rir_scene_t *, rir_sceneitem_t *, void *param)
{
    *static_cast<bool *>(param) = true;
    // One item settles the question, so there is no need to look at further ones.
    return false;
}

void DrawLine(float x1, float y1, float x2, float y2, float t)
{
    // The inward direction comes from the side the edge lies on: an edge at 0 grows towards +, an
    // edge at 1 towards -. The top edge (0,0)-(1,0) gets sx = 0 and sy = 1, and its strip (0,0),
    // (0,t), (1,t), (1,0), (0,0) fills the band from y = 0 to y = t.
    const float sx = x1 == x2 ? (x1 < 0.5f ? 1.0f : -1.0f) : 0.0f;
    const float sy = y1 == y2 ? (y1 < 0.5f ? 1.0f : -1.0f) : 0.0f;
    gs_render_start(true);
    gs_vertex2f(x1, y1);
    gs_vertex2f(x1 + sx * t, y1 + sy * t);
    gs_vertex2f(x2 + sx * t, y2 + sy * t);
    gs_vertex2f(x2, y2);
    gs_vertex2f(x1, y1);
    gs_vertbuffer_t *strip = gs_render_save();
    gs_load_vertexbuffer(strip);
    gs_draw(GS_TRISTRIP, 0, 0);
    // The buffer is unbound before it is destroyed, so the graphics state keeps no pointer to it.
    gs_load_vertexbuffer(nullptr);
    gs_vertexbuffer_destroy(strip);
}

} // namespace

VEXSceneDisplay::VEXSceneDisplay(QWidget *parent) : RIRQTDisplay(parent, Qt::Window)
{
    ++sceneDisplayCount;
    method = ReadConfiguredMethod();
    setAcceptDrops(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // setWindowFlags() hides a widget, so show() has to follow it. The window handle is asked for
    // after that and may still be null, hence the test below.
    show();
    connect(this, &RIRQTDisplay::DisplayCreated, this, &VEXSceneDisplay::OnDisplayCreated);
    connect(this, &RIRQTDisplay::DisplayResized, this, &VEXSceneDisplay::Wake);
    if (QWindow *window = windowHandle()) {
        // A different screen can have a different pixel ratio; the overlay sizes are computed from
        // the stored ratio at every frame.
        connect(window, &QWindow::screenChanged, this, [this] {
            pixelRatio.store(float(devicePixelRatioF()));
            Wake();
        });
        connect(window, &QWindow::visibleChanged, this, &VEXSceneDisplay::Wake);
    }
    // Without tracking, Qt sends move events only while a button is held, and the delete button
    // would get no hover state.
    setMouseTracking(true);
    rir_add_tick_callback(Tick, this);
    tickAdded = true;
}

VEXSceneDisplay::~VEXSceneDisplay()
{
    // The tick callback goes first because Tick() reads the scene and the last frame, which are
    // torn down with this object.
    if (tickAdded)
        rir_remove_tick_callback(Tick, this);
    // This tile is still counted here, so a count of 1 means that it is the last one.
    if (sceneDisplayCount == 1) {
        rir_enter_graphics();
        DestroySharedTextures();
        rir_leave_graphics();
    }
    --sceneDisplayCount;
    // The draw callback has to be gone before the thumbnail is destroyed, since Render() draws
    // from that texture.
    RemoveRenderCallback();
    rir_enter_graphics();
    if (thumbnail) {
        gs_texture_destroy(thumbnail);
        thumbnail = nullptr;
        --g_thumbnailCount;
    }
    rir_leave_graphics();
    std::lock_guard lock(mutex);
    scene = nullptr;
}

VEXSceneDisplay::DisplayMethod VEXSceneDisplay::ReadConfiguredMethod()
{
    config_t *config = GetGlobalConfig();
    if (!config || !config_has_user_value(config, "BasicWindow", "SceneDisplayMethod")) {
        // Only a default is written, so the setting still counts as not chosen by the user at the
        // next read.
        if (config)
            config_set_default_string(config, "BasicWindow", "SceneDisplayMethod", "ThumbnailView");
        return ThumbnailView;
    }
    const char *text = config_get_string(config, "BasicWindow", "SceneDisplayMethod");
    const QString value = QString::fromUtf8(text ? text : "");
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    if (isNumber) {
        // An earlier form of the setting stored 0 for live and 1 for cached thumbnails.
        if (number == 0)
            return DynamicRealtimeView;
        if (number == 1)
            return ThumbnailView;
        return DisplayMethod(number);
    }
    // An unknown name gives -1 and "InvalidMethod" gives 3; both fall outside the range and end up
    // as ThumbnailView.
    const int parsed = QMetaEnum::fromType<DisplayMethod>().keyToValue(value.toUtf8().constData());
    return parsed >= ThumbnailView && parsed <= TextView ? DisplayMethod(parsed) : ThumbnailView;
}

int VEXSceneDisplay::ThumbnailTextureCount()
{
    return g_thumbnailCount.load();
}

void VEXSceneDisplay::SetRenderFlag(bool render)
{
    // The setters lock, write and call ChangedLocked(). They must not call Wake() here: it takes
    // the same non-recursive mutex and would deadlock.
    std::lock_guard lock(mutex);
    renderFlag = render;
    ChangedLocked();
}

bool VEXSceneDisplay::GetRenderState() const
{
    std::lock_guard lock(mutex);
    return renderFlag;
}

void VEXSceneDisplay::SetCurrentFlag(bool value)
{
    std::lock_guard lock(mutex);
    current = value;
    ChangedLocked();
}

bool VEXSceneDisplay::GetCurrentFlag() const
{
    std::lock_guard lock(mutex);
    return current;
}

void VEXSceneDisplay::SetDragingState(bool value)
{
    std::lock_guard lock(mutex);
    dragging = value;
    ChangedLocked();
}

bool VEXSceneDisplay::GetDragingState() const
{
    std::lock_guard lock(mutex);
    return dragging;
}

void VEXSceneDisplay::SetRefreshThumbnail(bool refresh)
{
    std::lock_guard lock(mutex);
    refreshThumbnail = refresh;
    ChangedLocked();
}

bool VEXSceneDisplay::GetRefreshThumbnail() const
{
    std::lock_guard lock(mutex);
    return refreshThumbnail;
}

bool VEXSceneDisplay::getForceRealtimeRendering() const
{
    std::lock_guard lock(mutex);
    return forceRealtime;
}

void VEXSceneDisplay::SetSceneDisplayMethod(DisplayMethod value)
{
    std::lock_guard lock(mutex);
    method = value;
    ChangedLocked();
}

bool VEXSceneDisplay::TestSceneDisplayMethod(DisplayMethod value) const
{
    std::lock_guard lock(mutex);
    return method == value;
}

VEXSceneDisplay::DisplayMethod VEXSceneDisplay::GetSceneDisplayMethod() const
{
    std::lock_guard lock(mutex);
    return method;
}

void VEXSceneDisplay::UpdateMouseState(MouseState state)
{
    std::lock_guard lock(mutex);
    // Mouse moves send the same state again and again. Without this test every move would count as
    // a change and keep the tile from becoming still.
    if (mouseState == state)
        return;
    mouseState = state;
    ChangedLocked();
}

MouseState VEXSceneDisplay::GetMouseState() const
{
    std::lock_guard lock(mutex);
    return mouseState;
}

void VEXSceneDisplay::SetBadgeType(BadgeType value)
{
    std::lock_guard lock(mutex);
    badge = value;
    ChangedLocked();
}

BadgeType VEXSceneDisplay::GetBadgeType() const
{
    std::lock_guard lock(mutex);
    return badge;
}

void VEXSceneDisplay::SetSceneData(rir_scene_t *value)
{
    RIRScene next(value);
    std::lock_guard lock(mutex);
    scene = next;
    ChangedLocked();
}

void VEXSceneDisplay::visibleSlot(bool visible)
{
    // A text tile keeps its display hidden, so requests to show or hide it are ignored.
    if (TestSceneDisplayMethod(TextView))
        return;
    setVisible(visible);
}

void VEXSceneDisplay::SetDpi(float ratio)
{
    // The ratio is stored before the change is counted, so a frame that sees the new count also
    // sees the new ratio.
    pixelRatio.store(ratio);
    Wake();
}

bool VEXSceneDisplay::IsStill() const
{
    std::lock_guard lock(mutex);
    return still;
}

void VEXSceneDisplay::ChangedLocked()
{
    // Counted even when the display is on: a frame may be in progress with older flags. If it
    // started at 7 and a setter makes it 8, CheckStill() sees the difference and leaves the
    // display running.
    ++changes;
    if (!still)
        return;
    still = false;
    // Clearing the request lets Tick() ask again the next time the tile is still.
    wakeAsked = false;
    rir_display_set_enabled(GetDisplayHandle(), true);
}

void VEXSceneDisplay::Wake()
{
    std::lock_guard lock(mutex);
    ChangedLocked();
}

VEXSceneDisplay::FrameInputs VEXSceneDisplay::BaseInputs(rir_source_t *source) const
{
    FrameInputs inputs;
    // Sizes start at 1 and are kept at 1 or more, so an empty scene of 0 by 0 cannot lead to a
    // division by zero when the picture is fitted. Render() and Tick() both get their values here,
    // which makes them comparable.
    inputs.baseCX = inputs.baseCY = 1;
    if (source) {
        inputs.baseCX = std::max(1u, rir_source_get_width(source));
        inputs.baseCY = std::max(1u, rir_source_get_height(source));
        // A filter of the scene may draw by itself: such a scene counts as one with items.
        inputs.items = rir_source_filter_count(source) > 0;
        if (!inputs.items)
            if (rir_scene_t *own = rir_scene_from_source(source))
                rir_scene_enum_items(own, AnyItem, &inputs.items);
    } else {
        rir_video_info ovi{};
        if (rir_get_video_info(&ovi)) {
            inputs.baseCX = std::max(1u, ovi.base_width);
            inputs.baseCY = std::max(1u, ovi.base_height);
        }
    }
    return inputs;
}

// Graphics thread, after a frame: two frames in a row that could only repeat themselves turn the
// display off, unless the Qt side changed a flag meanwhile.
void VEXSceneDisplay::CheckStill(const FrameInputs &inputs, bool repeatable)
{
    // The inputs hold the change count, so two equal frames also mean that no flag changed between
    // them. The last frame is replaced before the early return below, so the comparison is always
    // with the frame just before.
    const bool same = repeatable && lastRepeatable && inputs == lastFrame;
    lastFrame = inputs;
    lastRepeatable = repeatable;
    if (!same || !callbackDisplay)
        return;
    std::lock_guard lock(mutex);
    // The count is read again under the lock: a setter may have run after this frame took its
    // copy, and switching off then would hide that change.
    if (still || changes != inputs.changes)
        return;
    still = true;
    rir_display_set_enabled(callbackDisplay, false);
}

// Graphics thread, every frame: a still tile whose scene changed size or gained items draws again.
void VEXSceneDisplay::Tick(void *data, float)
{
    auto *self = static_cast<VEXSceneDisplay *>(data);
    RIRScene held;
    {
        std::lock_guard lock(self->mutex);
        // Leaves early for a tile that is drawing, as its next frame reads the new values anyway,
        // and for one whose wake-up is already on its way.
        if (!self->still || self->wakeAsked)
            return;
        held = self->scene;
    }
    const RIRSource source(held ? rir_scene_get_source(held) : nullptr);
    const FrameInputs now = self->BaseInputs(source);
    const FrameInputs &last = self->lastFrame;
    // Only what can change without a setter is compared. If the last frame saw 1920 by 1080 and
    // the scene is now 1280 by 720, the tile has to be drawn again.
    if (now.baseCX == last.baseCX && now.baseCY == last.baseCY && now.items == last.items)
        return;
    {
        // The lock was released while the scene was measured, so the state is checked once more.
        // Setting wakeAsked then gives one queued Wake() and not one per tick.
        std::lock_guard lock(self->mutex);
        if (!self->still || self->wakeAsked)
            return;
        self->wakeAsked = true;
    }
    vex_async_call(self, [self] { self->Wake(); });
}

void VEXSceneDisplay::UpdateRatioAndSquare()
{
    const double ratio = devicePixelRatioF();
    pixelRatio.store(float(ratio));
    rir_display_t *display = GetDisplayHandle();
    if (!display)
        return;
    // The fraction is cut off: a ratio of 1.5 gives 168 pixels, 1.1 gives 123. The display is
    // resized only when its size differs.
    const uint32_t side = uint32_t(SideForRatio(ratio));
    uint32_t cx = 0, cy = 0;
    rir_display_size(display, &cx, &cy);
    if (cx != side || cy != side)
        rir_display_resize(display, side, side);
    Wake();
}

void VEXSceneDisplay::CustomCreateDisplay()
{
    // A text tile shows no picture and so gets no display.
    if (TestSceneDisplayMethod(TextView))
        return;
    // Creation waits for the next turn of the event loop. Until then there is no handle, so the
    // call below only stores the pixel ratio; OnDisplayCreated() adds the draw callback once the
    // display exists.
    if (!GetDisplayHandle())
        QTimer::singleShot(0, this, [this] { CreateDisplay(true); });
    UpdateRatioAndSquare();
}

void VEXSceneDisplay::ResizeDisplay()
{
    UpdateRatioAndSquare();
}

void VEXSceneDisplay::AddRenderCallback()
{
    rir_display_t *display = GetDisplayHandle();
    // May be called repeatedly: it does nothing without a display or when the callback is already
    // on this one. A new display handle gets the callback again.
    if (!display || (callbackAdded && callbackDisplay == display))
        return;
    callbackDisplay = display;
    rir_display_add_draw_callback(display, RenderScene, this);
    rir_display_set_background_color(display, 0x222222);
    // The scene is copied out under the lock, and the calls on its source run without it. Wake()
    // below takes the mutex itself, so it must stay outside this block.
    RIRScene held;
    {
        std::lock_guard lock(mutex);
        held = scene;
    }
    if (held && rir_scene_get_source(held))
        rir_source_inc_showing(rir_scene_get_source(held));
    callbackAdded = true;
    Wake();
}

void VEXSceneDisplay::RemoveRenderCallback()
{
    if (!callbackAdded)
        return;
    if (rir_display_t *display = GetDisplayHandle())
        rir_display_remove_draw_callback(display, RenderScene, this);
    else
        DOCKS_LOG_WARN("Get scene display is nullptr when remove draw callback");
    RIRScene held;
    {
        std::lock_guard lock(mutex);
        held = scene;
    }
    if (held && rir_scene_get_source(held))
        rir_source_dec_showing(rir_scene_get_source(held));
    callbackAdded = false;
    // Without its callback the display draws its background, which is not still.
    Wake();
}

void VEXSceneDisplay::OnDisplayCreated()
{
    AddRenderCallback();
}

void VEXSceneDisplay::CaptureImageFinished(const QImage &image)
{
    emit CaptureImageFinishedSignal(image);
}

void VEXSceneDisplay::RenderScene(void *data, uint32_t cx, uint32_t cy)
{
    if (data)
        static_cast<VEXSceneDisplay *>(data)->Render(cx, cy);
}

// Makes the thumbnail fit the wanted size and returns true if it was replaced or could not be
// made, in which case the old picture is gone and has to be rendered again. A zero width or height
// leaves no texture and also returns true.
bool VEXSceneDisplay::CheckTextureChanged(uint32_t cx, uint32_t cy)
{
    if (thumbnail && gs_texture_get_width(thumbnail) == cx && gs_texture_get_height(thumbnail) == cy &&
        gs_texture_get_color_format(thumbnail) == GS_BGRA)
        return false;
    if (thumbnail) {
        gs_texture_destroy(thumbnail);
        --g_thumbnailCount;
    }
    thumbnail = cx && cy ? gs_texture_create(cx, cy, GS_BGRA, 1, nullptr, GS_RENDER_TARGET) : nullptr;
    if (thumbnail)
        ++g_thumbnailCount;
    return true;
}

void VEXSceneDisplay::RenderSceneTexture(rir_source_t *source, uint32_t cx, uint32_t cy, uint32_t baseCX,
                                         uint32_t baseCY)
{
    CheckTextureChanged(cx, cy);
    if (!thumbnail)
        return;
    // The target and its colour space are remembered because this runs in the middle of the
    // display's own frame, which must go on in the same target afterwards.
    gs_texture_t *previous = gs_get_render_target();
    const gs_color_space space = gs_get_color_space();
    gs_viewport_push();
    gs_projection_push();
    gs_set_render_target(thumbnail, nullptr);
    vec4 clear;
    // Cleared to transparent, so places the scene does not cover show the tile's background when
    // the thumbnail is blended over it.
    vec4_set(&clear, 0.0f, 0.0f, 0.0f, 0.0f);
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    gs_set_viewport(0, 0, int(cx), int(cy));
    gs_ortho(0.0f, float(baseCX), 0.0f, float(baseCY), -100.0f, 100.0f);
    rir_source_video_render(source);
    gs_set_render_target_with_color_space(previous, nullptr, space);
    gs_projection_pop();
    gs_viewport_pop();
}

void VEXSceneDisplay::Render(uint32_t cx, uint32_t cy)
{
    RIRScene held;
    bool render, refresh, realtime, drag;
    DisplayMethod shown;
    uint64_t seen;
    {
        // One lock gives a consistent set of flags together with the count that belongs to them;
        // the drawing then runs without the mutex, so the Qt side does not wait for a frame.
        std::lock_guard lock(mutex);
        held = scene;
        render = renderFlag;
        refresh = refreshThumbnail;
        realtime = forceRealtime;
        drag = dragging;
        shown = method;
        seen = changes;
    }
    RIRSource source(held ? rir_scene_get_source(held) : nullptr);
    FrameInputs inputs = BaseInputs(source);
    inputs.changes = seen;
    inputs.cx = cx;
    inputs.cy = cy;
    const uint32_t baseCX = inputs.baseCX, baseCY = inputs.baseCY;
    const RIRFittedArea fit = RIRFitBaseIntoWindow(baseCX, baseCY, cx, cy);
    // The scaled size is cut to whole pixels: 1792 by 896 at a scale of 0.0625 gives 112 by 56.
    const int areaCX = int(fit.scale * float(baseCX));
    const int areaCY = int(fit.scale * float(baseCY));
    // Emitted from the graphics thread at every drawn frame, so a directly connected slot would
    // run on that thread.
    emit SizeChangedSignal(fit.x, fit.y, areaCX, areaCY);

    const bool hover = hovered.load(std::memory_order_acquire);
    auto overlaysLinear = [&] {
        const bool previous = gs_get_linear_srgb();
        gs_set_linear_srgb(true);
        DrawOverlay(cx, cy);
        gs_set_linear_srgb(previous);
    };
    auto drawCached = [&] {
        if (!thumbnail)
            return;
        // The projection is in thumbnail pixels, so a thumbnail of the current area is drawn one
        // to one.
        BeginScenePass(fit.x, fit.y, areaCX, areaCY, float(areaCX), float(areaCY));
        gs_blend_state_push();
        gs_blend_function(GS_BLEND_SRCALPHA, GS_BLEND_INVSRCALPHA);
        gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), thumbnail);
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite_subregion(thumbnail, 0, 0, 0, uint32_t(areaCX), uint32_t(areaCY));
        gs_blend_state_pop();
        EndScenePass();
    };
    auto background = [&] {
        BeginScenePass(fit.x, fit.y, areaCX, areaCY, float(baseCX), float(baseCY));
        DrawSceneBackground(hover, baseCX, baseCY);
        EndScenePass();
    };

    // Whether the frame depends on nothing but the inputs above (the same inputs, the same picture).
    bool repeatable = !drag;
    if (!render) {
        background();
        // DrawOverlay() loads the pictures too, but the placeholder is drawn before it and would
        // be missing from the first frame.
        LoadSharedTextures();
        const float r = pixelRatio.load();
        // At ratio 1 the placeholder covers rows 24 to 88 of 112, which centres it vertically.
        DrawTextureIn(g_textures.defaultPicture, 0, int(24 * r), int(cx), int(64 * r), true);
        DrawOverlay(cx, cy);
    } else if (!realtime && !refresh && shown == ThumbnailView) {
        background();
        drawCached();
        DrawOverlay(cx, cy);
        // After a change of size the new thumbnail is rendered when this frame is already drawn,
        // so it appears at the next one. The frame is therefore marked as not repeatable, or the
        // display could stop before showing it.
        if (source && CheckTextureChanged(uint32_t(areaCX), uint32_t(areaCY))) {
            RenderSceneTexture(source, uint32_t(areaCX), uint32_t(areaCY), baseCX, baseCY);
            repeatable = false;
        }
    } else if (!source) {
        overlaysLinear();
    } else if (!realtime && shown == ThumbnailView) {
        // With no further changes the display stops two frames later: this frame renders the
        // thumbnail, the second draws the cache after a frame that was not repeatable, and the
        // third equals the second.
        repeatable = false;
        RenderSceneTexture(source, uint32_t(areaCX), uint32_t(areaCY), baseCX, baseCY);
        {
            std::lock_guard lock(mutex);
            refreshThumbnail = false;
        }
        background();
        drawCached();
        overlaysLinear();
    } else {
        background();
        BeginScenePass(fit.x, fit.y, areaCX, areaCY, float(baseCX), float(baseCY));
        rir_source_video_render(source);
        EndScenePass();
        overlaysLinear();
        // A live scene with nothing in it shows the same every frame.
        repeatable = repeatable && !inputs.items;
    }
    // Recorded after drawing, because the branches above may have replaced the texture.
    inputs.thumbnail = thumbnail;

    if (drag) {
        const QImage image = GetSceneDisplayImagePath(source);
        // A null image leaves the dragging flag set, so the next frame tries again; a picture
        // clears it, giving one capture per drag.
        if (!image.isNull()) {
            {
                std::lock_guard lock(mutex);
                dragging = false;
            }
            vex_async_call(this, [this, image] { CaptureImageFinished(image); });
        }
    }
    CheckStill(inputs, repeatable);
}

void VEXSceneDisplay::DrawOverlay(uint32_t cx, uint32_t cy)
{
    LoadSharedTextures();
    const float r = pixelRatio.load();
    bool isCurrent;
    MouseState state;
    BadgeType shownBadge;
    {
        std::lock_guard lock(mutex);
        isCurrent = current;
        state = mouseState;
        shownBadge = badge;
    }
    // The width test protects the division below.
    if (isCurrent && cx > 0) {
        gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
        SetSolidColor(solid, 0xEFFC35);
        gs_projection_push();
        gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
        gs_matrix_push();
        gs_matrix_identity();
        // The edges are given from 0 to 1 and stretched to the display by this matrix, so the
        // thickness has to be a fraction too. At ratio 1.5 and 168 pixels it is 3/168, which is 3
        // pixels on screen.
        gs_matrix_scale3f(float(cx), float(cy), 1.0f);
        const float t = std::ceil(2.0f * r) / float(cx);
        while (gs_effect_loop(solid, "Solid")) {
            DrawLine(0, 0, 1, 0, t);
            DrawLine(1, 0, 1, 1, t);
            DrawLine(1, 1, 0, 1, t);
            DrawLine(0, 1, 0, 0, t);
        }
        gs_matrix_pop();
        gs_projection_pop();
    }
    // Drawn after the border, so the mask also covers the border's corners; the button and badge
    // come later and stay on top of it.
    DrawTextureIn(g_textures.radius, 0, 0, int(cx), int(cy), true);

    gs_texture_t *button = nullptr;
    switch (state) {
    case MouseState::Enter:
        button = g_textures.delNormal;
        break;
    case MouseState::DeleteHover:
        button = g_textures.delHover;
        break;
    case MouseState::DeletePressed:
        button = g_textures.delPressed;
        break;
    case MouseState::Disabled:
        button = g_textures.delDisabled;
        break;
    case MouseState::Leave:
        break;
    }
    // These numbers must match deleteRect in resizeEvent(), which is in logical pixels. At 112
    // logical pixels that rectangle starts at 92; at ratio 1.5 the button starts at 168 - 24 - 6 =
    // 138, the same place.
    const int s = int(16 * r), m = int(4 * r);
    DrawTextureIn(button, int(cx) - s - m, m, s, s, false);

    gs_texture_t *badgeTexture = nullptr;
    switch (shownBadge) {
    case BadgeType::Edit:
        badgeTexture = g_textures.edit;
        break;
    case BadgeType::Raze:
        badgeTexture = g_textures.raze;
        break;
    case BadgeType::Record:
        badgeTexture = g_textures.record;
        break;
    case BadgeType::Rehearsal:
    case BadgeType::Program:
        badgeTexture = g_textures.normal;
        break;
    case BadgeType::None:
        break;
    }
    DrawTextureIn(badgeTexture, int(4 * r), int(4 * r), int(31 * r), int(16 * r), true);
}

// Renders the scene at its full base size, not the tile's, and returns the image itself. Without a
// source it takes the main output. It uses the graphics context of the running frame and returns a
// null image on any failure.
QImage VEXSceneDisplay::GetSceneDisplayImagePath(rir_source_t *source)
{
    uint32_t baseCX = 0, baseCY = 0;
    if (source) {
        baseCX = rir_source_get_base_width(source);
        baseCY = rir_source_get_base_height(source);
    } else {
        rir_video_info ovi{};
        if (rir_get_video_info(&ovi)) {
            baseCX = ovi.base_width;
            baseCY = ovi.base_height;
        }
    }
    if (!baseCX || !baseCY) {
        // Every following frame tries again; one line says why, not one a frame, which would
        // grow the log at the frame rate for as long as the scene stays empty.
        if (!sizeWarned)
            DOCKS_LOG_WARN("Cannot get scene source width or height");
        sizeWarned = true;
        return QImage();
    }
    sizeWarned = false;
    QImage image;
    gs_texrender_t *render = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    if (gs_texrender_begin_with_color_space(render, baseCX, baseCY, GS_CS_SRGB)) {
        vec4 clear;
        vec4_set(&clear, 0.0f, 0.0f, 0.0f, 0.0f);
        gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
        gs_ortho(0.0f, float(baseCX), 0.0f, float(baseCY), -100.0f, 100.0f);
        gs_blend_state_push();
        // Source pixels replace what is in the target, with no blending against the cleared
        // background.
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO);
        if (source) {
            rir_source_inc_showing(source);
            rir_source_video_render(source);
            rir_source_dec_showing(source);
        } else {
            rir_render_main_texture();
        }
        gs_blend_state_pop();
        gs_texrender_end(render);
        gs_stagesurf_t *stage = gs_stagesurface_create(baseCX, baseCY, GS_RGBA);
        gs_stage_texture(stage, gs_texrender_get_texture(render));
        uint8_t *data = nullptr;
        uint32_t linesize = 0;
        if (gs_stagesurface_map(stage, &data, &linesize)) {
            image = QImage(int(baseCX), int(baseCY), QImage::Format_RGBX8888);
            // The mapped surface may pad its rows, so they are copied one by one. A width of 1366
            // needs 5464 bytes in the image while the surface may use more; the smaller of the two
            // keeps the copy inside both buffers.
            const qsizetype row = std::min<qsizetype>(image.bytesPerLine(), linesize);
            for (uint32_t y = 0; y < baseCY; ++y)
                memcpy(image.scanLine(int(y)), data + size_t(y) * linesize, size_t(row));
            gs_stagesurface_unmap(stage);
        }
        gs_stagesurface_destroy(stage);
    }
    gs_texrender_destroy(render);
    return image.copy();
}

void VEXSceneDisplay::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    const QPoint at = event->position().toPoint();
    if (deleteRect.contains(at) && (event->buttons() & Qt::LeftButton))
        UpdateMouseState(MouseState::DeletePressed);
    else if (!deleteRect.contains(at))
        emit MouseLeftButtonClicked();
    RIRQTDisplay::mousePressEvent(event);
}

void VEXSceneDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && deleteRect.contains(event->position().toPoint())) {
        // The pointer is still over the button after the release, so the state goes back to hover
        // and not to Enter.
        UpdateMouseState(MouseState::DeleteHover);
        emit DeleteBtnClicked();
    }
    RIRQTDisplay::mouseReleaseEvent(event);
}

void VEXSceneDisplay::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (deleteRect.contains(at)) {
        QToolTip::showText(mapToGlobal(QPoint(at.x(), at.y() - 24)), QString::fromUtf8(Str("main.scenes.delete")),
                           this);
        UpdateMouseState(MouseState::DeleteHover);
    } else {
        QToolTip::hideText();
        UpdateMouseState(MouseState::Enter);
    }
    RIRQTDisplay::mouseMoveEvent(event);
}

void VEXSceneDisplay::focusOutEvent(QFocusEvent *event)
{
    hovered.store(false, std::memory_order_release);
    {
        std::lock_guard lock(mutex);
        mouseState = MouseState::Leave;
        // Live drawing does not touch the thumbnail, so one refresh is asked for when it ends;
        // otherwise the tile would fall back to the picture from before.
        refreshThumbnail = true;
        forceRealtime = false;
        ChangedLocked();
    }
    RIRQTDisplay::focusOutEvent(event);
}

void VEXSceneDisplay::enterEvent(QEnterEvent *event)
{
    rir_display_set_background_color(GetDisplayHandle(), 0x333333);
    // Stored before the change is counted. In the other order a frame could take the new count
    // with the old hover value, repeat itself and leave the display off with the wrong background.
    hovered.store(true, std::memory_order_release);
    {
        // The fields change under one lock, so a frame sees all of them or none, and they count as
        // one change.
        std::lock_guard lock(mutex);
        mouseState = MouseState::Enter;
        forceRealtime = true;
        ChangedLocked();
    }
    RIRQTDisplay::enterEvent(event);
}

void VEXSceneDisplay::leaveEvent(QEvent *event)
{
    rir_display_set_background_color(GetDisplayHandle(), 0x222222);
    hovered.store(false, std::memory_order_release);
    {
        std::lock_guard lock(mutex);
        mouseState = MouseState::Leave;
        refreshThumbnail = true;
        forceRealtime = false;
        ChangedLocked();
    }
    RIRQTDisplay::leaveEvent(event);
}

void VEXSceneDisplay::resizeEvent(QResizeEvent *)
{
    if (!GetDisplayHandle())
        CustomCreateDisplay();
    UpdateRatioAndSquare();
    // Follows the right edge of the widget, 4 logical pixels in from the top and right, so it has
    // to be computed again at every resize.
    deleteRect = QRectF(width() - 20, 4, 16, 16);
    Wake();
}

void VEXSceneDisplay::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        UpdateMouseState(MouseState::Disabled);
    RIRQTDisplay::changeEvent(event);
    Wake();
}

void VEXSceneDisplay::moveEvent(QMoveEvent *event)
{
    // A move may bring the display to a screen of another colour space.
    RIRQTDisplay::moveEvent(event);
    Wake();
}

void VEXSceneDisplay::showEvent(QShowEvent *event)
{
    RIRQTDisplay::showEvent(event);
    Wake();
}
