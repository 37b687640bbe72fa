/*
 * Supplies the shared geometry and settings helpers of the preview, and the preview's own layout
 * state: zoom, pan offset, scroll bars and the list of hovered items. Each instance serves one
 * canvas, and verticalCanvas decides which layout values, scroll bars and base size it reads from
 * the main window. Pan travels both ways: a moved bar writes scrollOffset and emits
 * DisplayResized, while ClampScrollingOffsets limits the offset and writes it back to the bars,
 * with a flag per axis to break the loop. The hover list is filled by a callback from the source
 * list and guarded by itemsMutex, because the drawing thread uses it too.
 */
#include "RIRBasicPreview.h"
#include "main-window-constants.h"
#include "RIRBasicPreview-internal.h"

#include "RIRBasic.h"
#include "preview-main-window.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <preview-hover.h>
#include <source-list-host.h>
#include <vex-frontend-lookup.h>

#include <rir/rir-graphics-lock.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vex::preview_edit {

vec3 Vec3(float x, float y, float z)
{
    vec3 v;
    vec3_set(&v, x, y, z);
    return v;
}

vec3 Transform(const vec3 &p, const matrix4 &m)
{
    vec3 out;
    vec3_transform(&out, &p, &m);
    return out;
}

// With y pointing down, a positive angle turns clockwise on screen: (10, 0) by pi/2 gives (0, 10).
vec2 RotateVec(vec2 v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return vec2{v.x * c - v.y * s, v.x * s + v.y * c};
}

// Reports 0 x 0 for an item without a source.
void GetItemSourceSize(rir_sceneitem_t *item, uint32_t &width, uint32_t &height)
{
    rir_source_t *source = rir_sceneitem_get_source(item);
    const char *id = source ? rir_source_get_id(source) : nullptr;
    // A nested scene has a size per canvas, so on a vertical item its vertical size counts. The id
    // is tested for null first, as a string_view must not be built from a null pointer.
    if (id && std::string_view(id) == "scene" && vex_is_vertical_sceneitem(item)) {
        width = vex_source_get_vertical_width(source);
        height = vex_source_get_vertical_height(source);
        return;
    }
    width = source ? rir_source_get_width(source) : 0;
    height = source ? rir_source_get_height(source) : 0;
}

// Size of the item on its parent, before rotation. A bounding box, when set, is the answer by
// itself, and crop and scale are then ignored. Otherwise it is the cropped source size times the
// scale, so a negative scale gives a negative size. A source 1920 wide, cropped by 100 and 20 and
// scaled by 0.5, comes out 900 wide.
vec2 GetItemSize(rir_sceneitem_t *item)
{
    if (rir_sceneitem_get_bounds_type(item) != RIR_BOUNDS_NONE) {
        vec2 bounds;
        rir_sceneitem_get_bounds(item, &bounds);
        return bounds;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    GetItemSourceSize(item, width, height);
    rir_sceneitem_crop crop;
    rir_sceneitem_get_crop(item, &crop);
    // The subtraction is unsigned, so a crop as large as the source or larger must stop at 0: 100
    // minus 120 would otherwise wrap to a huge width.
    const auto cropped = [](uint32_t size, int a, int b) {
        const uint32_t cut = uint32_t(a) + uint32_t(b);
        return size > cut ? size - cut : 0u;
    };
    vec2 scale;
    rir_sceneitem_get_scale(item, &scale);
    return vec2{float(cropped(width, crop.left, crop.right)) * scale.x,
                float(cropped(height, crop.top, crop.bottom)) * scale.y};
}

bool ItemHasVideo(rir_sceneitem_t *item)
{
    rir_source_t *source = rir_sceneitem_get_source(item);
    return source && (rir_source_get_output_flags(source) & RIR_SOURCE_VIDEO);
}

bool ItemOnCanvas(rir_sceneitem_t *item, bool verticalCanvas)
{
    // The call's result is reduced to a bool first, so that any non-zero value matches a true
    // verticalCanvas.
    return (vex_is_vertical_sceneitem(item) != 0) == verticalCanvas;
}

// Matrix that takes the unit square to the item's box on the canvas. The box of a group's child is
// relative to the group, so the group's draw transform is applied after it; pass a null group for
// a top-level item.
matrix4 ItemBox(rir_sceneitem_t *item, rir_sceneitem_t *group)
{
    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    if (group) {
        matrix4 draw;
        rir_sceneitem_get_draw_transform(group, &draw);
        matrix4_mul(&box, &box, &draw);
    }
    return box;
}

// Hit test that also works for rotated and flipped items: the point is taken back into the unit
// square of the box, where inside means 0 to 1 on both axes, edges included.
bool PointInBox(const matrix4 &box, const vec2 &pos)
{
    matrix4 inverse;
    matrix4_inv(&inverse, &box);
    const vec3 p = Vec3(pos.x, pos.y);
    const vec3 t = Transform(p, inverse);
    // A flattened box, such as that of an item scaled to zero width, has no usable inverse.
    // Mapping the point forth again exposes this: if it misses the start by more than 0.01, the
    // hit is refused.
    const vec3 back = Transform(t, box);
    if (std::fabs(p.x - back.x) > 0.01f || std::fabs(p.y - back.y) > 0.01f)
        return false;
    return t.x >= 0.0f && t.x <= 1.0f && t.y >= 0.0f && t.y <= 1.0f;
}

SnapSettings ReadSnapSettings()
{
    // Without a global config the defaults of SnapSettings stay in force.
    SnapSettings settings;
    if (config_t *global = GetGlobalConfig()) {
        settings.enabled = config_get_bool(global, config::kSectionBasicWindow, config::kSnappingEnabled);
        settings.screen = config_get_bool(global, config::kSectionBasicWindow, config::kScreenSnapping);
        settings.center = config_get_bool(global, config::kSectionBasicWindow, config::kCenterSnapping);
        settings.source = config_get_bool(global, config::kSectionBasicWindow, config::kSourceSnapping);
        settings.distance = config_get_double(global, config::kSectionBasicWindow, config::kSnapDistance);
    }
    return settings;
}

void NotifyTextMotionBoxSize(uint32_t cx, uint32_t cy, bool vertical)
{
    if (vertical)
        return;
    char json[200];
    // The vertical case has already returned, so the flag is always written as false. A 1920 x
    // 1080 canvas gives {"width":1920,"height":1080, "vertical":false}.
    snprintf(json, sizeof(json), "{\"width\":%d,\"height\":%d, \"vertical\":%s}", int(cx), int(cy), "false");
    std::vector<RIRSource> sources;
    vex_get_all_source(sources, "vexil_text_motion_source", nullptr, nullptr);
    for (const RIRSource &source : sources)
        vex_source_update_extern_params_json(source, json, 3);
}

vec2 GetRIRScreenSize(bool vertical)
{
    // Zeroed up front, so no field is left indeterminate if the query fails.
    rir_video_info ovi{};
    const bool ok = vertical ? vex_get_vertical_video_info(&ovi) : rir_get_video_info(&ovi);
    if (!ok)
        return vec2{0.0f, 0.0f};
    return vec2{float(ovi.base_width), float(ovi.base_height)};
}

} // namespace vex::preview_edit

namespace {
// Zoom is exponential in the level, so each step changes the picture by the same ratio. The ends
// are about 8 times and one eighth: 1.0671405 to the power of 32 is roughly 8.
constexpr int maxScalingLevel = 32;
constexpr float zoomFactor = 1.0671405f;
} // namespace

RIRBasicPreview::RIRBasicPreview(QWidget *parent, Qt::WindowFlags flags) : RIRQTDisplay(parent, flags)
{
    // Moves must arrive with no button held as well, since hovering depends on them.
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    // Pen moves between strokes arrive too, so that the pen's cursor follows the pen.
    setAttribute(Qt::WA_TabletTracking);
}

RIRBasicPreview::~RIRBasicPreview()
{
    // The receiver set in SetMainWindow captures this, so it has to go before the object does.
    vex::preview::ClearListHoverReceiver(this);
    if (overflowTexture || rectVertices || circleVertices) {
        // Graphics objects may only be destroyed inside the graphics context, which is entered
        // just when there is something to free.
        rir_enter_graphics();
        gs_texture_destroy(overflowTexture);
        gs_vertexbuffer_destroy(rectVertices);
        gs_vertexbuffer_destroy(circleVertices);
        rir_leave_graphics();
    }
}

RIRBasicPreview *RIRBasicPreview::Get()
{
    RIRBasic *main = RIRBasic::Get();
    return main ? main->Ui()->preview : nullptr;
}

// The window given to SetMainWindow wins, then the nearest RIRBasic among the parents, then the
// global one. The result can still be null, so callers check it.
RIRBasic *RIRBasicPreview::MainWindow() const
{
    if (owner)
        return owner;
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto *main = qobject_cast<RIRBasic *>(widget))
            return main;
    return RIRBasic::Get();
}

// The returned scene is only borrowed from the source in holder: the caller must keep holder alive
// as long as it uses the pointer. With no main window, holder is left as it was passed in.
rir_scene_t *RIRBasicPreview::CurrentScene(RIRSource &holder) const
{
    if (RIRBasic *main = MainWindow())
        holder = RIRSourceAutoRelease(main->GetCurrentScene());
    return rir_scene_from_source(holder);
}

// Each canvas has its own layout values: the vertical preview reads those
// of the vertical display.
float RIRBasicPreview::PreviewScale() const
{
    RIRBasic *main = MainWindow();
    if (!main)
        return 1.0f;
    return verticalCanvas ? main->VerticalPreviewScale() : main->PreviewScale();
}

QPoint RIRBasicPreview::PreviewOriginPx() const
{
    RIRBasic *main = MainWindow();
    if (!main)
        return QPoint();
    return verticalCanvas ? main->VerticalPreviewOrigin() : main->PreviewOrigin();
}

// Without a main window the size is Qt's invalid QSize, -1 x -1, not 0 x 0.
QSize RIRBasicPreview::PreviewPixelSize() const
{
    RIRBasic *main = MainWindow();
    if (!main)
        return QSize();
    return verticalCanvas ? main->VerticalPreviewSize() : main->PreviewSize();
}

float RIRBasicPreview::PixelRatio() const
{
    RIRBasic *main = MainWindow();
    return main ? main->GetDevicePixelRatio() : float(devicePixelRatioF());
}

void RIRBasicPreview::Init()
{
    // Unique connections let Init run again without a bar move being handled twice. Without a main
    // window nothing is connected.
    if (RIRBasic *main = MainWindow()) {
        connect(main, &RIRBasic::PreviewXScrollBarMoved, this, &RIRBasicPreview::XScrollBarMoved, Qt::UniqueConnection);
        connect(main, &RIRBasic::PreviewYScrollBarMoved, this, &RIRBasicPreview::YScrollBarMoved, Qt::UniqueConnection);
    }
}

void RIRBasicPreview::SetMainWindow(RIRBasic *main)
{
    owner = main;
    // A hovered row marks its item here, and its twin on the vertical preview. With dual
    // output on, group rows mark nothing; with it off a group row frames the group.
    vex::preview::SetListHoverReceiver(this, [this](rir_sceneitem_t *item) {
        // Stays empty for no row, for a group row under dual output, and for the vertical preview
        // while dual output is off; an empty result clears the list below.
        RIRSceneItem marked;
        const bool dualOutput = vex_is_dual_output_on();
        if (item && !(dualOutput && rir_sceneitem_is_group(item))) {
            if (!verticalCanvas)
                marked = RIRSceneItem(item);
            else if (dualOutput)
                marked =
                    vex_is_vertical_sceneitem(item) == 1 ? RIRSceneItem(item) : vex::sourcelist::VerticalTwin(item);
            // A twin that a reference scene shows is not framed.
            if (verticalCanvas && marked && marked.Get() != item)
                if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap(); map && map->isMappedVerticalSceneItem(marked))
                    marked = RIRSceneItem();
        }
        // Taken only after the twin lookup, so the drawing thread is held up just for the swap.
        std::lock_guard lock(itemsMutex);
        hoveredItems.clear();
        if (marked)
            hoveredItems.push_back(marked);
    });
}

void RIRBasicPreview::XScrollBarMoved(int value)
{
    // A bar's value is the negated offset: 120 on the bar means a pan of -120. While the flag is
    // set UpdateXScrollBar does nothing, so a layout pass run by the signal cannot move the bar
    // the user is dragging.
    xScrollUpdating = true;
    scrollOffset.x = float(-value);
    emit DisplayResized();
    xScrollUpdating = false;
}

void RIRBasicPreview::YScrollBarMoved(int value)
{
    yScrollUpdating = true;
    scrollOffset.y = float(-value);
    emit DisplayResized();
    yScrollUpdating = false;
}

void RIRBasicPreview::SetScalingLevel(int level)
{
    level = std::clamp(level, -maxScalingLevel, maxScalingLevel);
    const float factor = powf(zoomFactor, float(level));
    scalingLevel = level;
    // The pan grows with the zoom, so the view keeps its place: going from 1 to 2 turns an offset
    // of 100 into 200. This needs the old scalingAmount, so it must come before the assignment
    // below.
    scrollOffset.x *= factor / scalingAmount;
    scrollOffset.y *= factor / scalingAmount;
    if (scalingAmount != factor) {
        scalingAmount = factor;
        emit scalingChanged(factor);
    }
}

// Leaves scalingLevel untouched. The amount must not be zero, because the next zoom change divides
// by it.
void RIRBasicPreview::SetScalingAmount(float amount)
{
    scrollOffset.x *= amount / scalingAmount;
    scrollOffset.y *= amount / scalingAmount;
    if (amount == scalingAmount)
        return;
    scalingAmount = amount;
    emit scalingChanged(amount);
}

// The level is clamped, but the amount is taken as given and not derived from it, so the two need
// not correspond.
void RIRBasicPreview::SetScalingLevelAndAmount(int level, float amount)
{
    scalingLevel = std::clamp(level, -maxScalingLevel, maxScalingLevel);
    SetScalingAmount(amount);
}

void RIRBasicPreview::SetScrollingOffset(float x, float y)
{
    scrollOffset = vec2{x, y};
}

std::vector<RIRSceneItem> RIRBasicPreview::HoveredItems()
{
    // Returns a copy made under the lock, so the caller can walk it while the list changes.
    std::lock_guard lock(itemsMutex);
    return hoveredItems;
}

void RIRBasicPreview::ClampScrollingOffsets()
{
    const vec2 base = vex::preview_edit::GetRIRScreenSize(verticalCanvas);
    const QSize target = PixelSize(size(), devicePixelRatioF());
    const float tw = float(target.width());
    const float th = float(target.height());
    // Works out as half of the zoomed canvas or half of the widget, whichever is larger, in device
    // pixels. A 1920 canvas at zoom 2 in a widget of 1000 gives (3840 - 1000) / 2 + 500 = 1920; at
    // zoom 0.25 it gives 0 + 500 = 500.
    const vec2 limit{std::max((base.x * scalingAmount - tw) * 0.5f, 0.0f) + tw * 0.5f,
                     std::max((base.y * scalingAmount - th) * 0.5f, 0.0f) + th * 0.5f};
    scrollOffset.x = std::clamp(scrollOffset.x, -limit.x, limit.x);
    scrollOffset.y = std::clamp(scrollOffset.y, -limit.y, limit.y);
    UpdateXScrollBar(limit.x);
    UpdateYScrollBar(limit.y);
}

namespace {

void UpdateScrollBar(QScrollBar *bar, float limit, int page, float offset)
{
    if (!bar || !bar->isVisible())
        return;
    bar->setRange(int(-limit), int(limit));
    bar->setPageStep(page);
    // Keeps setValue from emitting valueChanged, so that a position set by the layout is not taken
    // for a move by the user.
    const QSignalBlocker block(bar);
    bar->setValue(int(-offset));
}

// The form's bar for the main preview, the vertical display's own for the vertical canvas.
QScrollBar *scrollBarOf(RIRBasic *main, bool verticalCanvas, Qt::Orientation orientation)
{
    if (!main)
        return nullptr;
    if (verticalCanvas)
        return main->VerticalPreviewScrollBar(orientation);
    return orientation == Qt::Horizontal ? main->Ui()->previewXScrollBar : main->Ui()->previewYScrollBar;
}

} // namespace

// Expects the limit from ClampScrollingOffsets. Below a zoom of 1 the page step grows, as the
// widget then shows more canvas: 1000 pixels at 0.5 give a page of 2000. Above 1 it stays at the
// widget's width.
void RIRBasicPreview::UpdateXScrollBar(float cx)
{
    if (xScrollUpdating)
        return;
    const int tw = PixelSize(size(), devicePixelRatioF()).width();
    UpdateScrollBar(scrollBarOf(MainWindow(), verticalCanvas, Qt::Horizontal), cx,
                    int(float(tw) / std::min(scalingAmount, 1.0f)), scrollOffset.x);
}

void RIRBasicPreview::UpdateYScrollBar(float cy)
{
    if (yScrollUpdating)
        return;
    const int th = PixelSize(size(), devicePixelRatioF()).height();
    UpdateScrollBar(scrollBarOf(MainWindow(), verticalCanvas, Qt::Vertical), cy,
                    int(float(th) / std::min(scalingAmount, 1.0f)), scrollOffset.y);
}

namespace preview_window {

RIRBasic *Program()
{
    return RIRBasic::Get();
}

// This accessor and those after it dereference main unchecked, so a null from Program must be
// caught before calling them.
float GetDevicePixelRatio(RIRBasic *main)
{
    return main->GetDevicePixelRatio();
}

QColor GetSelectionColor(RIRBasic *main)
{
    return main->GetSelectionColor();
}

QColor GetCropColor(RIRBasic *main)
{
    return main->GetCropColor();
}

QColor GetHoverColor(RIRBasic *main)
{
    return main->GetHoverColor();
}

QColor GetAlignLineColor(RIRBasic *main)
{
    return main->GetAlignLineColor();
}

gs_vertex_buffer *BoxVertices(RIRBasic *main)
{
    return main->BoxVertices();
}

void resetSourcesDockPressedEvent(RIRBasic *main)
{
    main->resetSourcesDockPressedEvent();
}

RIRSource GetCurrentSceneSource(RIRBasic *main)
{
    return main->GetCurrentSceneSource();
}

// Hands out the main window's own stack by reference, so it must not be kept beyond that window's
// life.
undo_stack &UndoStack(RIRBasic *main)
{
    return main->UndoStack();
}

} // namespace preview_window
