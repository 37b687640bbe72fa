// The main window's preview: its layout in the preview widget, the draw
// callback that renders the canvas into the preview display, the vertex
// buffers it draws with, and switching the display on and off.
#include "RIRBasic.h"

#include <display-helpers.h>
#include "ui_RIRBasic.h"

#include "RIRBasicPreview.h"
#include "RIRBasicPreview-internal.h"

#include <VEXPreviewMaskWidget.h>
#include <preview-state.h>

#include <liblog.h>
#include <vex-performance.h>

#include <rir/graphics.h>
#include <rir/profiler.h>
#include <rir/rir-display.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Places the canvas in the preview widget and draws it there each frame. ResizePreview works out
// scale and origin and leaves them in previewScale, previewX and previewY, with this margin added
// to the origin; RenderMain reads them on the next draw. RenderMain in turn leaves the size it
// drew in previewCX and previewCY, which the next ResizePreview hands to the mask. InitPrimitives
// makes the shared vertex buffers that the drawing uses, and DestroyPrimitives frees them. Further
// down are the on/off switch and the check marks of the scaling menu.
constexpr float kPreviewMargin = 10.0f;

// Must run inside the graphics context. The caller owns the returned buffer. Points are joined in
// the order given, so a closed shape has to repeat its first point.
gs_vertbuffer_t *lineStrip(std::initializer_list<std::pair<float, float>> points)
{
    gs_render_start(true);
    for (const auto &point : points)
        gs_vertex2f(point.first, point.second);
    return gs_render_save();
}

// Coordinates are fractions of the canvas, so one set serves any size. The third outline spans
// 0.675 of the width and 0.9 of the height: on 1920 by 1080 that is 1296 by 972, a 4:3 frame. The
// last three are short marks at the middle of the left, top and right edges.
void initSafeAreas(gs_vertbuffer_t *(&areas)[6])
{
    areas[0] = lineStrip({{0.035f, 0.035f}, {0.035f, 0.965f}, {0.965f, 0.965f}, {0.965f, 0.035f}, {0.035f, 0.035f}});
    areas[1] = lineStrip({{0.05f, 0.05f}, {0.05f, 0.95f}, {0.95f, 0.95f}, {0.95f, 0.05f}, {0.05f, 0.05f}});
    areas[2] = lineStrip({{0.1625f, 0.05f}, {0.8375f, 0.05f}, {0.8375f, 0.95f}, {0.1625f, 0.95f}, {0.1625f, 0.05f}});
    areas[3] = lineStrip({{0.0f, 0.5f}, {0.1f, 0.5f}});
    areas[4] = lineStrip({{0.5f, 0.0f}, {0.5f, 0.1f}});
    areas[5] = lineStrip({{1.0f, 0.5f}, {0.9f, 0.5f}});
}

void renderSafeAreas(gs_vertbuffer_t *vb, int cx, int cy)
{
    vex::preview_draw::DrawSafeArea(vb, cx, cy);
}

// True for one value in a hundred, which keeps a fault repeated on every frame from flooding the
// log. Each thread has its own generator, so no lock is needed.
bool sampledOncePerHundred()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 99)(generator) == 1;
}

} // namespace

void RIRBasic::ResizePreview(uint32_t cx, uint32_t cy)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ResizePreview", __FILE__, __LINE__,
                                              "");
    // On failure the former placement stays in force.
    if (!RIRResolveResizeBase(cx, cy, rir_get_video_info))
        return;

    // The layout is done in device pixels, the unit RenderMain draws in, not in Qt's logical ones.
    const QSize area =
        RIRDisplayLayoutArea(RIRQTDisplay::PixelSize(ui->preview->size(), ui->preview->devicePixelRatioF()), "preview");
    RIRFittedArea placement;
    if (ui->preview->IsFixedScaling()) {
        // Clamping comes before the offsets are read, so a scroll position that no longer fits the
        // new size is not used for the placement.
        ui->preview->ClampScrollingOffsets();
        placement = RIRPlaceScaledBase(cx, cy, area, ui->preview->GetScalingAmount(), ui->preview->GetScrollX(),
                                       ui->preview->GetScrollY());
    } else {
        placement = RIRFitBaseIntoWindow(cx, cy, area.width(), area.height());
    }
    const float scale = placement.scale;
    const int originX = placement.x;
    const int originY = placement.y;
    // Writes the fitted scale back to the widget as well, so GetScalingAmount is right in fit mode
    // too.
    ui->preview->SetScalingAmount(scale);
    previewScale = scale;
    previewX = int(float(originX) + kPreviewMargin);
    previewY = int(float(originY) + kPreviewMargin);
    // The canvas's place in the widget, for modules that know the window by name only.
    ui->preview->setProperty("canvasRect", QRect(previewX, previewY, int(scale * float(cx)), int(scale * float(cy))));
    // The mask around the preview paints the canvas's place in its own pixels, with the size the last frame drew.
    if (auto *mask = qobject_cast<VEXPreviewMaskWidget *>(ui->preview->parentWidget())) {
        const float current = GetDevicePixelRatio();
        // Qt geometry is in logical pixels: with a ratio of 2, a previewX of 100 becomes 50. A
        // ratio of zero or less counts as 1, which avoids dividing by zero.
        const float ratio = current > 0.0f ? current : 1.0f;
        mask->setPreviewRect(double(float(previewX) / ratio), double(float(previewY) / ratio),
                             double(float(previewCX) / ratio), double(float(previewCY) / ratio));
    }
    vex::preview_edit::NotifyTextMotionBoxSize(cx, cy, false);
}

// Draw callback with the window as param. Both early returns come before the pushes, so the
// viewport and projection stacks stay balanced.
void RIRBasic::RenderMain(void *param, uint32_t, uint32_t)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "RenderMain", __FILE__, __LINE__, "");
    auto *window = static_cast<RIRBasic *>(param);
    rir_video_info ovi{};
    if (!rir_get_video_info(&ovi))
        return;
    const float scale = window->previewScale;
    const int cx = int(scale * float(ovi.base_width));
    const int cy = int(scale * float(ovi.base_height));
    if (cx < 0 || cy < 0) {
        if (sampledOncePerHundred())
            blog(LOG_WARNING, "opengl window preview size error. cx: %d, cy: %d, scale: %f, base_w:%d, base_h:%d", cx,
                 cy, double(scale), int(ovi.base_width), int(ovi.base_height));
        return;
    }
    window->previewCX = cx;
    window->previewCY = cy;

    const int x = window->previewX;
    const int y = window->previewY;
    gs_viewport_push();
    gs_projection_push();
    uint32_t displayWidth = 0;
    uint32_t displayHeight = 0;
    rir_display_size(window->ui->preview->GetDisplayHandle(), &displayWidth, &displayHeight);
    // Puts the origin at the canvas's top left corner, in display pixels. With x at 22 and a
    // display 1000 wide, the visible range runs from -22 to 978, so the area around the canvas can
    // be drawn on too.
    gs_ortho(float(-x), float(int(displayWidth) - x), float(-y), float(int(displayHeight) - y), -100.0f, 100.0f);
    gs_reset_viewport();
    RIRBasicPreview *preview = window->ui->preview;
    preview->DrawOverflow();

    // Switches to canvas units squeezed into the canvas's rectangle, so sources draw at their own
    // size and the viewport does the scaling.
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    gs_set_viewport(x, y, cx, cy);
    if (window->PreviewProgramMode()) {
        // The scene is drawn directly here, so black goes underneath for the parts no source
        // covers.
        window->DrawBackdrop(float(ovi.base_width), float(ovi.base_height));
        RIRSource scene = vex::preview::CurrentSceneSource();
        if (scene)
            rir_source_video_render(scene);
    } else {
        rir_render_main_texture_src_color_only();
    }
    gs_load_vertexbuffer(nullptr);

    // Returns to display pixels for the guides and editing handles. They come after the canvas so
    // that they lie on top of it.
    gs_ortho(float(-x), float(int(displayWidth) - x), float(-y), float(int(displayHeight) - y), -100.0f, 100.0f);
    gs_reset_viewport();
    if (window->showSafeAreas)
        for (gs_vertbuffer_t *area : window->safeAreas)
            renderSafeAreas(area, cx, cy);
    preview->DrawSceneEditing();
    if (window->drawSpacingHelpers)
        preview->DrawSpacingHelpers();
    preview->DrawAlignLines();

    gs_projection_pop();
    gs_viewport_pop();
}

void RIRBasic::InitPrimitives()
{
    ProfileScope("RIRBasic::InitPrimitives");
    rir_enter_graphics();
    gs_render_start(true);
    // The corner order suits a triangle strip, which is how DrawBackdrop draws this buffer. Going
    // round the edge instead would not fill the square.
    gs_vertex2f(0.0f, 0.0f);
    gs_vertex2f(0.0f, 1.0f);
    gs_vertex2f(1.0f, 0.0f);
    gs_vertex2f(1.0f, 1.0f);
    box = gs_render_save();
    boxLeft = lineStrip({{0.0f, 0.0f}, {0.0f, 1.0f}});
    boxTop = lineStrip({{0.0f, 0.0f}, {1.0f, 0.0f}});
    boxRight = lineStrip({{1.0f, 0.0f}, {1.0f, 1.0f}});
    boxBottom = lineStrip({{0.0f, 1.0f}, {1.0f, 1.0f}});
    gs_render_start(true);
    // Steps of 18 degrees give 21 points; the last, at 360, falls on the first and closes the
    // circle.
    for (int i = 0; i <= 360; i += 18) {
        const float angle = float(i) * 0.017453292f;
        gs_vertex2f(std::cos(angle), std::sin(angle));
    }
    circle = gs_render_save();
    initSafeAreas(safeAreas);
    // The vertical set is made only if dual output is on at this moment.
    if (vex_is_dual_output_on())
        initSafeAreas(verticalSafeAreas);
    rir_leave_graphics();
}

void RIRBasic::DestroyPrimitives()
{
    // box stands for the whole set: while it is null nothing is freed, so a second call does
    // nothing.
    if (!box)
        return;
    rir_enter_graphics();
    for (gs_vertbuffer_t **vb : {&box, &boxLeft, &boxTop, &boxRight, &boxBottom, &circle}) {
        gs_vertexbuffer_destroy(*vb);
        *vb = nullptr;
    }
    for (gs_vertbuffer_t *(&set)[6] : {std::ref(safeAreas), std::ref(verticalSafeAreas)})
        for (gs_vertbuffer_t *&vb : set) {
            gs_vertexbuffer_destroy(vb);
            vb = nullptr;
        }
    rir_leave_graphics();
}

void RIRBasic::EnablePreviewDisplay(bool enable)
{
    rir_display_set_enabled(ui->preview->GetDisplayHandle(), enable);
    if (enable) {
        ui->previewDisabledWidget->hide();
        ui->previewContainer->show();
    } else {
        ui->previewContainer->hide();
        ui->previewDisabledWidget->show();
    }
}

// Does nothing in preview/program mode, so previewEnabled keeps the choice made outside it.
// DisablePreview follows the same rule.
void RIRBasic::EnablePreview()
{
    if (PreviewProgramMode())
        return;
    previewEnabled = true;
    EnablePreviewDisplay(true);
}

void RIRBasic::DisablePreview()
{
    if (PreviewProgramMode())
        return;
    previewEnabled = false;
    EnablePreviewDisplay(false);
}

// ---- Zoom of the vertical preview and the scaling check marks.

void RIRBasic::SetVerticalPreviewZoomWidgets(QWidget *xContainer, QScrollBar *xScrollBar, QScrollBar *yScrollBar,
                                             QComboBox *scalingMode, QLayout *layout)
{
    verticalPreviewXContainer = xContainer;
    verticalPreviewXScrollBar = xScrollBar;
    verticalPreviewYScrollBar = yScrollBar;
    verticalPreviewScalingMode = scalingMode;
    verticalPreviewLayout = layout;
    // Runs last because the widgets must be stored before their enabled state can be updated.
    UpdatePreviewZoomEnabled();
}

// Nearest zoom level for showing the canvas at output width, kept within -32 to 32. From 1920 to
// 1280 the steps come to about -6.24, so the level is -6. A zero width gives 0, which avoids a
// division by zero and the logarithm of zero.
int RIRBasic::OutputZoomLevel(uint32_t baseWidth, uint32_t outputWidth)
{
    if (!baseWidth || !outputWidth)
        return 0;
    const float steps = logf(float(outputWidth) / float(baseWidth)) / 0.0649826f;
    const int level = int(std::lround(steps));
    return std::clamp(level, -32, 32);
}

void RIRBasic::UpdatePreviewScalingMenu(bool vertical)
{
    // Falls back to the main preview when there is no vertical display, so preview is not null and
    // the comparison below is false in that case.
    RIRBasicPreview *preview = vertical && verticalDisplay ? verticalDisplay : ui->preview;
    const bool verticalCanvas = preview == verticalDisplay;
    if (!preview->IsFixedScaling()) {
        ui->actionScaleWindow->setChecked(true);
        ui->actionScaleCanvas->setChecked(false);
        ui->actionScaleOutput->setChecked(false);
        return;
    }
    rir_video_info ovi{};
    if (!(verticalCanvas ? vex_get_vertical_video_info(&ovi) : rir_get_video_info(&ovi)))
        return;
    ui->actionScaleWindow->setChecked(false);
    ui->actionScaleCanvas->setChecked(preview->GetScalingAmount() == 1.0f);
    // Compares levels rather than amounts, using the same rounding that ApplyPreviewScaling uses
    // to set the level. With equal canvas and output sizes both this and the canvas entry can be
    // checked.
    ui->actionScaleOutput->setChecked(preview->GetScalingLevel() == OutputZoomLevel(ovi.base_width, ovi.output_width));
}

void RIRBasic::showHorizontalDisplay(bool show)
{
    ui->preview->setVisible(show);
}
