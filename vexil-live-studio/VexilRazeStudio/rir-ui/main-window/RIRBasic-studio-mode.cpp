// Studio mode: the preview, where the next scene is edited and chosen, beside the
// program display, which shows what goes to the outputs. Switching the mode on and
// off, the program display's layout and its draw callback.
#include "RIRBasic.h"
#include "main-window-constants.h"

#include <display-helpers.h>
#include "ui_RIRBasic.h"

#include <RIRQTDisplay.h>
#include <VEXSceneListView.h>
#include <RIRApp.h>
#include <preview-state.h>
#include <vex-ui-css.h>

#include <liblog.h>
#include <vex-performance.h>

#include <rir/graphics.h>
#include <rir/rir-core.h>
#include <rir/rir-display.h>
#include <rir/rir-scene.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QBoxLayout>
#include <QWindow>

#include <atomic>
#include <cmath>

namespace {

RIRSource strongOf(const RIRWeakSource &weak)
{
    return weak ? RIRGetStrongRef(weak) : RIRSource();
}

// Occurrences of a negative program scale; the 1st, 10th, 110th, 210th ... are logged.
std::atomic<uint64_t> invalidProgramScales{0};

bool logInvalidScale()
{
    const uint64_t count = ++invalidProgramScales;
    return count == 1 || count % 100 == 10;
}

} // namespace

RIRSource RIRBasic::PreviewSceneSource() const
{
    return strongOf(previewSceneRef);
}

RIRSource RIRBasic::ProgramSceneSource() const
{
    return strongOf(programSceneRef);
}

RIRSource RIRBasic::LastProgramSceneSource() const
{
    return strongOf(lastProgramSceneRef);
}

RIRQTDisplay *RIRBasic::ProgramDisplay() const
{
    return programDisplay;
}

void RIRBasic::TogglePreviewProgramMode()
{
    SetPreviewProgramMode(!previewProgramMode);
}

void RIRBasic::EnablePreviewProgram()
{
    SetPreviewProgramMode(true);
}

void RIRBasic::DisablePreviewProgram()
{
    SetPreviewProgramMode(false);
}

bool RIRBasic::SetPreviewProgramMode(bool enabled)
{
    if (enabled == previewProgramMode)
        return true;
    if (enabled && vex_is_dual_output_on()) {
        mainViewStudioModeChecked(false);
        mainViewStudioModeTips(QTStr("DualOutput.StudioModeDisabled"));
        return false;
    }
    mainViewStudioModeTips(QString());

    if (enabled) {
        RIRSourceAutoRelease transition(rir_get_output_source(0));
        if (transition.Get() && rir_source_get_type(transition.Get()) == RIR_SOURCE_TYPE_TRANSITION)
            rir_transition_interrupt(transition.Get());
    }

    UpdateSudioModeState(enabled);
    emit PreviewProgramModeChanged(enabled);

    if (enabled) {
        if (!previewEnabled)
            EnablePreviewDisplay(true);
        CreateProgramDisplay();

        RIRSourceAutoRelease current(GetCurrentScene());
        rir_scene_t *scene = current.Get() ? rir_scene_from_source(current.Get()) : nullptr;
        RIRSceneAutoRelease duplicate;
        if (scene && sceneDuplicationMode)
            duplicate = RIRSceneAutoRelease(
                rir_scene_duplicate(scene, rir_source_get_name(current.Get()),
                                    editPropertiesMode ? RIR_SCENE_DUP_PRIVATE_COPY : RIR_SCENE_DUP_PRIVATE_REFS));
        rir_scene_t *shown = duplicate.Get() ? duplicate.Get() : scene;
        RIRSourceAutoRelease transition(rir_get_output_source(0));
        if (shown && transition.Get() && rir_source_get_type(transition.Get()) == RIR_SOURCE_TYPE_TRANSITION)
            rir_transition_set(transition.Get(), rir_scene_get_source(shown));

        if (current.Get()) {
            rir_source_inc_showing(current.Get());
            previewSceneRef = RIRGetWeakRef(current.Get());
            programSceneRef = RIRGetWeakRef(current.Get());
        }
        OnEvent(RIR_FRONTEND_EVENT_STUDIO_MODE_ENABLED);
        blog(LOG_INFO, "Switched to Preview/Program mode");
        blog(LOG_INFO, "------------------------------------------------");
    } else {
        RIRSource program = ProgramSceneSource();
        if (program) {
            SetCurrentScene(program, true);
        } else {
            RIRSourceAutoRelease current(GetCurrentScene());
            program = RIRSource(current.Get());
        }
        TransitionToScene(program, true);

        if (programMask)
            delete programMask.data();
        if (programDisplay)
            delete programDisplay.data();
        if (programLayout) {
            ui->perviewLayoutHrz->removeItem(programLayout);
            delete programLayout.data();
        }

        if (RIRSource preview = PreviewSceneSource())
            rir_source_dec_showing(preview);
        previewSceneRef = RIRWeakSource();
        programSceneRef = RIRWeakSource();
        lastProgramSceneRef = RIRWeakSource();
        fadeToBlack = RIRSource();

        if (!previewEnabled)
            EnablePreviewDisplay(false);
        OnEvent(RIR_FRONTEND_EVENT_STUDIO_MODE_DISABLED);
        blog(LOG_INFO, "Switched to regular Preview mode");
        blog(LOG_INFO, "------------------------------------------------");
    }

    ResetUI();
    UpdateTitleBar();
    if (config_t *global = GetGlobalConfig()) {
        config_set_bool(global, config::kSectionBasicWindow, config::kPreviewProgramMode, previewProgramMode);
        config_save_safe(global, "tmp", nullptr);
    }
    return true;
}

void RIRBasic::UpdateSudioModeState(bool enabled)
{
    mainViewStudioModeChecked(enabled);
    ui->actionStudioMode->setText(
        QTStr(enabled ? "Basic.MainMenu.View.StudioModeOff" : "Basic.MainMenu.View.StudioModeOn"));
    ui->actionStudioMode->setCheckable(true);
    ui->actionStudioMode->setChecked(enabled);
    previewProgramMode.exchange(enabled);
    vex::preview::SetStudioModeActive(enabled);
    if (VEXSceneListView *dock = SceneDock())
        dock->OnStudioModeStatus(enabled);
    UpdateStudioModeUI(enabled);
    ui->previewContainer->setProperty("studio_mode", enabled ? "on" : "off");
    vex_flush_style(ui->previewContainer);
}

void RIRBasic::UpdatePreviewProgramIndicators()
{
    config_t *global = GetGlobalConfig();
    const bool labels = !global ||
                        !config_has_user_value(global, config::kSectionBasicWindow, config::kStudioModeLabels) ||
                        config_get_bool(global, config::kSectionBasicWindow, config::kStudioModeLabels);
    studioTitleShowSceneNames(previewProgramMode && labels);
}

void RIRBasic::CreateProgramDisplay()
{
    auto *display = new RIRQTDisplay(ui->previewContainer);
    display->setObjectName(QStringLiteral("mainPreviewDisplay"));
    display->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    display->setMinimumSize(32, 32);
    programDisplay = display;

    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(display);
    ui->perviewLayoutHrz->addLayout(layout);
    programLayout = layout;

    programMask = createProgramMaskWidget();

    display->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(display, &QWidget::customContextMenuRequested, this, &RIRBasic::ProgramViewContextMenuRequested);
    connect(display, &RIRQTDisplay::DisplayResized, this, [this] { ResizeProgram(UINT32_MAX, UINT32_MAX); });
    if (QWindow *handle = display->windowHandle())
        connect(handle, &QWindow::screenChanged, this, [this] { ResizeProgram(UINT32_MAX, UINT32_MAX); });
    connect(
        display, &RIRQTDisplay::DisplayCreated, this,
        [this](RIRQTDisplay *created) {
            rir_display_add_draw_callback(created->GetDisplayHandle(), RIRBasic::RenderProgram, this);
            ResizeProgram(UINT32_MAX, UINT32_MAX);
        },
        Qt::DirectConnection);
    if (rir_display_t *existing = display->GetDisplayHandle()) {
        rir_display_add_draw_callback(existing, RIRBasic::RenderProgram, this);
        ResizeProgram(UINT32_MAX, UINT32_MAX);
    }
    display->show();
}

void RIRBasic::ResizeProgram(uint32_t cx, uint32_t cy)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ResizeProgram", __FILE__, __LINE__,
                                              "");
    if (!programDisplay)
        return;
    if (cx == UINT32_MAX && cy == UINT32_MAX) {
        rir_video_info ovi{};
        if (!rir_get_video_info(&ovi))
            return;
        cx = ovi.base_width;
        cy = ovi.base_height;
    }
    if (!cx || !cy)
        return;

    const qreal ratio = programDisplay->devicePixelRatioF();
    const QSize area = RIRDisplayLayoutArea(
        QSize(int(std::lround(programDisplay->width() * ratio)), int(std::lround(programDisplay->height() * ratio))),
        "program");
    const RIRFittedArea placement = RIRFitBaseIntoWindow(cx, cy, area.width(), area.height());
    const float scale = placement.scale;
    const int x = placement.x;
    const int y = placement.y;
    programScale = scale;

    if (scale < 0.0f && logInvalidScale()) {
        char stack[2048] = {};
        vex_get_func_stacks(stack, sizeof(stack), 10);
        blog(LOG_WARNING, "Program invalid parameter previewScale: %f, w: %d, h: %d, ratio: %f\ncallstack:\n%s",
             double(scale), programDisplay->width(), programDisplay->height(), double(ratio), stack);
    }

    programX = x + 10;
    programY = y + 10;
    if (programMask) {
        const float windowRatio = dpi > 0.0f ? dpi : 1.0f;
        setProgramMaskRect(programMask,
                           QRect(int(float(programX) / windowRatio), int(float(programY) / windowRatio),
                                 int(float(programCX) / windowRatio), int(float(programCY) / windowRatio)));
    }
}

void RIRBasic::RenderProgram(void *data, uint32_t, uint32_t)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "RenderProgram", __FILE__, __LINE__,
                                              "");
    auto *window = static_cast<RIRBasic *>(data);
    rir_video_info ovi{};
    if (!rir_get_video_info(&ovi))
        return;
    const float scale = window->programScale;
    window->programCX = int(float(ovi.base_width) * scale);
    window->programCY = int(float(ovi.base_height) * scale);

    gs_viewport_push();
    gs_projection_push();
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    gs_set_viewport(window->programX, window->programY, window->programCX, window->programCY);
    rir_render_main_texture_src_color_only();
    gs_load_vertexbuffer(nullptr);
    gs_projection_pop();
    gs_viewport_pop();
}
