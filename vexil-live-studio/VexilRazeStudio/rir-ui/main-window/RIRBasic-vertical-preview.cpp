// The vertical preview of dual output: its display, the draw callback that
// renders the vertical canvas into it, its layout, and the marks that tell
// preview menus and actions which preview they act on.
#include "RIRBasic.h"

#include <display-helpers.h>
#include "RIRBasicPreview.h"
#include "RIRBasicPreview-internal.h"
#include "ui_RIRBasic.h"

#include <VEXPreviewMaskWidget.h>

#include <liblog.h>

#include <rir/graphics.h>
#include <rir/rir-display.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <QWindow>

#include <random>

namespace {

// True for about one frame in a hundred: a wrong size is logged, not every frame.
bool sampledOncePerHundred()
{
    // One generator for each thread, so drawing threads can use it without a lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // One value out of the 100 from 0 to 99 passes.
    return std::uniform_int_distribution<int>(0, 99)(generator) == 1;
}
// Added to the picture's left and top offsets, in the display's device pixels.
constexpr float kVerticalPreviewMargin = 10.0f;
// The property that marks menus, actions and combo boxes as belonging to the vertical preview. A
// missing property reads as false, which means the main preview.
const char *const kVerticalPreviewProperty = "isVerticalPreview";
} // namespace

// Creates the vertical display at the first call and returns the same one afterwards, so the
// shortcuts and signals are connected only once. Drawing starts later, when the display reports
// that it has been created.
RIRBasicPreview *RIRBasic::CreateVerticalDisplay()
{
    if (verticalDisplay)
        return verticalDisplay;
    verticalDisplay = new RIRBasicPreview(ui->previewContainer);
    verticalDisplay->setObjectName(QStringLiteral("verticalDisplay"));
    verticalDisplay->setProperty(kVerticalPreviewProperty, true);
    // It shows and edits the vertical canvas, with its own layout values.
    verticalDisplay->verticalCanvas = true;
    verticalDisplay->SetMainWindow(this);
    verticalDisplay->setFocusPolicy(Qt::ClickFocus);
    AddNudgeShortcuts(verticalDisplay);
    createVerticalPreviewMaskWidget();
    verticalDisplay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalDisplay->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(verticalDisplay, &QWidget::customContextMenuRequested, this,
            &RIRBasic::VerticalDisplayContextMenuRequested);
    connect(
        verticalDisplay, &RIRQTDisplay::DisplayCreated, verticalDisplay,
        [this](RIRQTDisplay *display) {
            // The callback needs the display handle, so it is added from this signal and not
            // during construction. The layout follows at once, so that scale and offsets are
            // worked out for the new display.
            rir_display_add_draw_callback(display->GetDisplayHandle(), RIRBasic::RenderVerticalDisplay, this);
            ResizeVerticalDisplay(UINT32_MAX, UINT32_MAX);
        },
        Qt::DirectConnection);
    // Out of fixed scaling the picture fits the display, so nothing is left to scroll.
    const auto displayChanged = [this] {
        if (verticalDisplay && !verticalDisplay->IsFixedScaling() && verticalPreviewXScrollBar &&
            verticalPreviewYScrollBar) {
            verticalPreviewXScrollBar->setRange(0, 0);
            verticalPreviewYScrollBar->setRange(0, 0);
        }
        ResizeVerticalDisplay(UINT32_MAX, UINT32_MAX);
    };
    connect(verticalDisplay, &RIRQTDisplay::DisplayResized, this, displayChanged);
    // The native window may not exist yet, in which case only size changes trigger a new layout. A
    // change of screen matters because the pixel ratio can differ between screens.
    if (QWindow *handle = verticalDisplay->windowHandle())
        connect(handle, &QWindow::screenChanged, this, displayChanged);
    return verticalDisplay;
}

// Either bar may be null and is then left unconnected. The display is checked at each move, since
// the bars can exist before it does.
void RIRBasic::SetVerticalPreviewScrollBars(QScrollBar *xScrollBar, QScrollBar *yScrollBar)
{
    verticalPreviewXScrollBar = xScrollBar;
    verticalPreviewYScrollBar = yScrollBar;
    // A moved bar scrolls the vertical display the way the form's bars scroll the main preview.
    if (xScrollBar)
        connect(xScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
            if (verticalDisplay)
                verticalDisplay->XScrollBarMoved(value);
        });
    if (yScrollBar)
        connect(yScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
            if (verticalDisplay)
                verticalDisplay->YScrollBarMoved(value);
        });
}

QScrollBar *RIRBasic::VerticalPreviewScrollBar(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? verticalPreviewXScrollBar.data() : verticalPreviewYScrollBar.data();
}

// Works out where the vertical canvas sits in its display and stores the scale and offsets that
// RenderVerticalDisplay uses. It does nothing without a display or a usable canvas size.
void RIRBasic::ResizeVerticalDisplay(uint32_t cx, uint32_t cy)
{
    if (!verticalDisplay)
        return;
    if (!RIRResolveResizeBase(cx, cy, vex_get_vertical_video_info))
        return;
    // The widget's size is turned into device pixels first, because drawing takes place in those
    // and not in Qt's logical units.
    const QSize area = RIRDisplayLayoutArea(
        RIRQTDisplay::PixelSize(verticalDisplay->size(), verticalDisplay->devicePixelRatioF()), "preview");
    RIRFittedArea placement;
    if (verticalDisplay->IsFixedScaling()) {
        // Clamped before the offsets are read below, so that the picture isn't placed with a
        // scroll position that is out of range.
        verticalDisplay->ClampScrollingOffsets();
        placement = RIRPlaceScaledBase(cx, cy, area, verticalDisplay->GetScalingAmount(), verticalDisplay->GetScrollX(),
                                       verticalDisplay->GetScrollY());
    } else {
        placement = RIRFitBaseIntoWindow(cx, cy, area.width(), area.height());
    }
    const float scale = placement.scale;
    // Written back so that the display's own scaling amount agrees with the fitted scale when
    // fixed scaling is off.
    verticalDisplay->SetScalingAmount(scale);
    verticalPreviewScale = scale;
    verticalPreviewX = int(float(placement.x) + kVerticalPreviewMargin);
    verticalPreviewY = int(float(placement.y) + kVerticalPreviewMargin);
    // The mask paints the canvas's rectangle in the picture's colour, in its own pixels.
    if (auto *mask = qobject_cast<VEXPreviewMaskWidget *>(verticalDisplay->parentWidget())) {
        const double ratio = devicePixelRatioF();
        // Qt places the mask in logical pixels, so each value is divided by the ratio. With scale
        // 0.5, a 1080 wide canvas and ratio 1.5, the width is 540 / 1.5 = 360. The size is cut to
        // whole pixels first, as the drawing does, so that both cover the same area.
        mask->setPreviewRect(verticalPreviewX / ratio, verticalPreviewY / ratio, double(int(scale * float(cx))) / ratio,
                             double(int(scale * float(cy))) / ratio);
    }
    vex::preview_edit::NotifyTextMotionBoxSize(cx, cy, true);
}

// Draws one frame of the vertical preview: the overflow, then the canvas, then the editing
// overlays. It relies on the values ResizeVerticalDisplay stored. The early returns all come
// before the first push, so the graphics state stays balanced.
void RIRBasic::RenderVerticalDisplay(void *param, uint32_t, uint32_t)
{
    auto *window = static_cast<RIRBasic *>(param);
    rir_video_info ovi{};
    if (!vex_is_dual_output_on() || !window->verticalDisplay || !window->verticalView ||
        !vex_get_vertical_video_info(&ovi))
        return;
    const float scale = window->verticalPreviewScale;
    const int cx = int(scale * float(ovi.base_width));
    const int cy = int(scale * float(ovi.base_height));
    if (cx < 0 || cy < 0) {
        if (sampledOncePerHundred())
            blog(LOG_WARNING, "opengl window preview size error. cx: %d, cy: %d, scale: %f, base_w:%d, base_h:%d", cx,
                 cy, double(scale), int(ovi.base_width), int(ovi.base_height));
        return;
    }
    // A canvas scaled below one pixel has nothing to show, and this is not worth a warning.
    if (cx == 0 || cy == 0)
        return;
    window->verticalPreviewCX = cx;
    window->verticalPreviewCY = cy;
    const int x = window->verticalPreviewX;
    const int y = window->verticalPreviewY;
    uint32_t displayWidth = 0;
    uint32_t displayHeight = 0;
    RIRBasicPreview *preview = window->verticalDisplay;
    rir_display_size(preview->GetDisplayHandle(), &displayWidth, &displayHeight);

    gs_viewport_push();
    gs_projection_push();
    // Puts the origin at the picture's top left corner. With x at 30 and a display 600 pixels
    // wide, the horizontal range runs from -30 to 570.
    gs_ortho(float(-x), float(int(displayWidth) - x), float(-y), float(int(displayHeight) - y), -100.0f, 100.0f);
    gs_reset_viewport();
    // Drawn before the canvas, so that the picture covers whatever overlaps it.
    preview->DrawOverflow();

    // Now in canvas units. The viewport does the scaling, so a 1080 by 1920 canvas at scale 0.5
    // fills 540 by 960 pixels.
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    gs_set_viewport(x, y, cx, cy);
    vex_render_vertical_main_texture_src_color_only();
    gs_load_vertexbuffer(nullptr);

    // The editing overlays, in the display's device pixels as for the horizontal preview.
    gs_ortho(float(-x), float(int(displayWidth) - x), float(-y), float(int(displayHeight) - y), -100.0f, 100.0f);
    gs_reset_viewport();
    if (window->showSafeAreas)
        for (gs_vertbuffer_t *area : window->verticalSafeAreas)
            vex::preview_draw::DrawSafeArea(area, cx, cy);
    // The overlays come after the picture so that they stay visible on top of it.
    preview->DrawSceneEditing();
    if (window->drawSpacingHelpers)
        preview->DrawSpacingHelpers();
    preview->DrawAlignLines();
    // These undo the two pushes above in reverse order.
    gs_projection_pop();
    gs_viewport_pop();
}

void RIRBasic::ToggleVerticalPreview(bool show)
{
    showVerticalDisplay(show);
}

// Tells from the sender which preview a menu, action or combo box acts for. It works only inside a
// slot called by a signal: a direct call has no sender and gives false, which stands for the main
// preview.
bool RIRBasic::getIsVerticalPreviewFromAction()
{
    QObject *from = sender();
    if (auto *action = qobject_cast<QAction *>(from))
        return action->property(kVerticalPreviewProperty).toBool();
    if (auto *menu = qobject_cast<QMenu *>(from))
        return menu->property(kVerticalPreviewProperty).toBool();
    if (auto *combo = qobject_cast<QComboBox *>(from))
        return combo->property(kVerticalPreviewProperty).toBool();
    return false;
}

// The vertical display is chosen only while dual output is on, so a mark left on a menu from
// earlier falls back to the main preview.
RIRBasicPreview *RIRBasic::PreviewForAction()
{
    if (vex_is_dual_output_on() && getIsVerticalPreviewFromAction())
        return verticalDisplay;
    return ui->preview;
}

// Marks a whole menu tree for one of the previews, so that getIsVerticalPreviewFromAction can read
// the mark later. It covers just the entries present at the time, so it has to run after the menu
// is filled.
void RIRBasic::setDynamicPropertyForMenuAndAction(QMenu *menu, bool vertical)
{
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu()) {
            // The submenu itself is marked as well as its entries, because a menu can also be the
            // sender.
            sub->setProperty(kVerticalPreviewProperty, vertical);
            setDynamicPropertyForMenuAndAction(sub, vertical);
        } else {
            action->setProperty(kVerticalPreviewProperty, vertical);
        }
    }
}
