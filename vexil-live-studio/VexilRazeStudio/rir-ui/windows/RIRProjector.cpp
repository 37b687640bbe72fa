#include "RIRProjector.h"

#include <RIRApp.h>
#include <Multiview.h>
#include <preview-state.h>
#include <scene-dock-main.h>

#include <rir/graphics.h>
#include <rir/rir-display.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

// The open projectors, for the multiview updates.
QList<QPointer<RIRProjector>> &openProjectors()
{
    static QList<QPointer<RIRProjector>> list;
    return list;
}

bool globalBool(const char *name)
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, "BasicWindow", name);
}

} // namespace

RIRProjector::RIRProjector(QWidget *parent, rir_source_t *source, int monitorIndex, ProjectorType kind)
    : RIRQTDisplay(parent), weakSource(source ? RIRGetWeakRef(source) : RIRWeakSource()), monitor(monitorIndex),
      type(kind)
{
    setObjectName(QStringLiteral("projector"));
    setMinimumSize(10, 10);
    if (type == ProjectorType::Multiview) {
        multiview = std::make_unique<Multiview>();
        UpdateMultiview();
    }
    connect(this, &RIRQTDisplay::DisplayCreated, this, [this](RIRQTDisplay *display) {
        rir_display_add_draw_callback(display->GetDisplayHandle(), RIRProjector::RenderProjector, this);
    });
    if (rir_display_t *existing = GetDisplayHandle())
        rir_display_add_draw_callback(existing, RIRProjector::RenderProjector, this);
    openProjectors().append(this);
    SetHideCursor();
}

RIRProjector::~RIRProjector()
{
    if (rir_display_t *display = GetDisplayHandle())
        rir_display_remove_draw_callback(display, RIRProjector::RenderProjector, this);
    openProjectors().removeAll(this);
    openProjectors().removeAll(nullptr);
    // A draw that already began ends before the multiview goes.
    rir_enter_graphics();
    multiview.reset();
    rir_leave_graphics();
}

RIRSource RIRProjector::GetSource() const
{
    return weakSource ? RIRGetStrongRef(weakSource) : RIRSource();
}

void RIRProjector::SetIsAlwaysOnTop(bool onTop, bool overridden)
{
    alwaysOnTop = onTop;
    alwaysOnTopOverridden = overridden;
}

void RIRProjector::SetHideCursor()
{
    if (monitor == -1)
        return;
    if (globalBool("HideProjectorCursor") && type != ProjectorType::Multiview)
        setCursor(Qt::BlankCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void RIRProjector::setParentDialogTitleBarButtons(QWidget *dialog, bool)
{
    if (dialog)
        dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowTitleHint);
}

void RIRProjector::UpdateMultiview()
{
    if (!multiview)
        return;
    config_t *global = GetGlobalConfig();
    const auto layout = MultiviewLayout(global ? config_get_int(global, "BasicWindow", "MultiviewLayout") : 0);
    const bool labels = !global || !config_has_user_value(global, "BasicWindow", "MultiviewDrawNames") ||
                        config_get_bool(global, "BasicWindow", "MultiviewDrawNames");
    const bool safeAreas = global && config_get_bool(global, "BasicWindow", "MultiviewDrawAreas");
    rir_enter_graphics();
    multiview->Update(layout, labels, safeAreas);
    rir_leave_graphics();
}

void RIRProjector::UpdateMultiviewProjectors()
{
    for (const QPointer<RIRProjector> &projector : openProjectors())
        if (projector && projector->type == ProjectorType::Multiview)
            projector->UpdateMultiview();
}

void RIRProjector::RenderProjector(void *data, uint32_t cx, uint32_t cy)
{
    auto *projector = static_cast<RIRProjector *>(data);
    if (projector->type == ProjectorType::Multiview) {
        if (projector->multiview)
            projector->multiview->Render(cx, cy);
        return;
    }

    RIRSource source = projector->GetSource();
    const bool vertical = projector->isVertical;
    uint32_t width = 0;
    uint32_t height = 0;
    if (projector->type == ProjectorType::Source) {
        if (!source)
            return;
        width = vertical ? vex_source_get_vertical_width(source) : rir_source_get_width(source);
        height = vertical ? vex_source_get_vertical_height(source) : rir_source_get_height(source);
    } else {
        rir_video_info ovi{};
        if (!(vertical ? vex_get_vertical_video_info(&ovi) : rir_get_video_info(&ovi)))
            return;
        width = ovi.base_width;
        height = ovi.base_height;
    }
    if (!width || !height || !cx || !cy)
        return;

    // Fitted into the display with the aspect kept, centred.
    const double aspect = double(width) / double(height);
    int drawnWidth = int(cx);
    int drawnHeight = int(cy);
    if (double(cx) / double(cy) > aspect)
        drawnWidth = int(double(cy) * aspect);
    else
        drawnHeight = int(double(cx) / aspect);
    const int x = (int(cx) - drawnWidth) / 2;
    const int y = (int(cy) - drawnHeight) / 2;

    gs_viewport_push();
    gs_projection_push();
    gs_ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    gs_set_viewport(x, y, drawnWidth, drawnHeight);
    switch (projector->type) {
    case ProjectorType::Source:
    case ProjectorType::Scene:
    case ProjectorType::ChatSize:
        if (source) {
            if (vertical)
                vex_source_video_render_vertical(source);
            else
                rir_source_video_render(source);
        }
        break;
    case ProjectorType::Preview:
        if (vex::preview::StudioModeActive()) {
            if (RIRSource scene = vex::preview::CurrentSceneSource())
                rir_source_video_render(scene);
        } else if (vertical) {
            vex_render_vertical_main_texture();
        } else {
            rir_render_main_texture();
        }
        break;
    case ProjectorType::StudioProgram:
        rir_render_main_texture();
        break;
    case ProjectorType::Multiview:
        break;
    }
    gs_load_vertexbuffer(nullptr);
    gs_projection_pop();
    gs_viewport_pop();
}
