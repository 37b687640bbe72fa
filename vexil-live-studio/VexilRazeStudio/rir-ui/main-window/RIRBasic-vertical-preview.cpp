// The vertical preview of dual output: its display, the draw callback that
// renders the vertical canvas into it, its layout, and the marks that tell
// preview menus and actions which preview they act on.
#include "RIRBasic.h"
#include "RIRBasicPreview.h"
#include "ui_RIRBasic.h"

#include <liblog.h>

#include <rir/graphics.h>
#include <rir/rir-display.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace {
constexpr float kVerticalPreviewMargin = 10.0f;
const char *const kVerticalPreviewProperty = "isVerticalPreview";
} // namespace

RIRBasicPreview *RIRBasic::CreateVerticalDisplay()
{
    if (verticalDisplay)
        return verticalDisplay;
    verticalDisplay = new RIRBasicPreview(ui->previewContainer);
    verticalDisplay->setObjectName(QStringLiteral("verticalPreview"));
    verticalDisplay->setProperty(kVerticalPreviewProperty, true);
    verticalDisplay->setMinimumSize(60, 60);
    verticalDisplay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(
        verticalDisplay, &RIRQTDisplay::DisplayCreated, verticalDisplay,
        [this](RIRQTDisplay *display) {
            rir_display_add_draw_callback(display->GetDisplayHandle(), RIRBasic::RenderVerticalDisplay, this);
            ResizeVerticalPreview();
        },
        Qt::DirectConnection);
    connect(verticalDisplay, &RIRQTDisplay::DisplayResized, this, [this] { ResizeVerticalPreview(); });
    connect(this, &RIRBasic::VerticalCanvasResized, this, [this] { ResizeVerticalPreview(); });
    return verticalDisplay;
}

void RIRBasic::ResizeVerticalPreview()
{
    if (!verticalDisplay)
        return;
    rir_video_info ovi{};
    if (!vex_get_vertical_video_info(&ovi) || !ovi.base_width || !ovi.base_height)
        return;
    const QSize target = RIRQTDisplay::PixelSize(verticalDisplay->size(), verticalDisplay->devicePixelRatioF());
    const int width = std::max(target.width(), 21) - 20;
    const int height = std::max(target.height(), 21) - 20;
    float scale = 1.0f;
    int originX = 0;
    int originY = 0;
    if (verticalDisplay->IsFixedScaling()) {
        scale = verticalDisplay->GetScalingAmount();
        originX = int(verticalDisplay->GetScrollX() + (width - float(ovi.base_width) * scale) * 0.5f);
        originY = int(verticalDisplay->GetScrollY() + (height - float(ovi.base_height) * scale) * 0.5f);
    } else {
        const double aspect = double(ovi.base_width) / double(ovi.base_height);
        int drawnWidth = width;
        int drawnHeight = int(width / aspect);
        scale = float(width) / float(ovi.base_width);
        if (double(width) / double(height) > aspect) {
            scale = float(height) / float(ovi.base_height);
            drawnWidth = int(height * aspect);
            drawnHeight = height;
        }
        originX = width / 2 - drawnWidth / 2;
        originY = height / 2 - drawnHeight / 2;
    }
    verticalDisplay->SetScalingAmount(scale);
    verticalPreviewScale = scale;
    verticalPreviewX = int(float(originX) + kVerticalPreviewMargin);
    verticalPreviewY = int(float(originY) + kVerticalPreviewMargin);
}

void RIRBasic::RenderVerticalDisplay(void *param, uint32_t, uint32_t)
{
    auto *window = static_cast<RIRBasic *>(param);
    rir_video_info ovi{};
    if (!vex_get_vertical_video_info(&ovi) || !window->verticalDisplay)
        return;
    const float scale = window->verticalPreviewScale;
    const int cx = int(scale * float(ovi.base_width));
    const int cy = int(scale * float(ovi.base_height));
    if (cx <= 0 || cy <= 0)
        return;
    const int x = window->verticalPreviewX;
    const int y = window->verticalPreviewY;
    uint32_t displayWidth = 0;
    uint32_t displayHeight = 0;
    rir_display_size(window->verticalDisplay->GetDisplayHandle(), &displayWidth, &displayHeight);

    gs_viewport_push();
    gs_projection_push();
    gs_ortho(float(-x), float(int(displayWidth) - x), float(-y), float(int(displayHeight) - y), -100.0f, 100.0f);
    gs_reset_viewport();
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    gs_set_viewport(x, y, cx, cy);
    vex_render_vertical_main_texture_src_color_only();
    gs_load_vertexbuffer(nullptr);
    gs_projection_pop();
    gs_viewport_pop();
}

void RIRBasic::ToggleVerticalPreview(bool show)
{
    showVerticalDisplay(show);
}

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

void RIRBasic::setDynamicPropertyForMenuAndAction(QMenu *menu, bool vertical)
{
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu()) {
            sub->setProperty(kVerticalPreviewProperty, vertical);
            setDynamicPropertyForMenuAndAction(sub, vertical);
        } else {
            action->setProperty(kVerticalPreviewProperty, vertical);
        }
    }
}
