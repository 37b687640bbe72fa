/*
 * Switches the main window between a single preview and a preview/program pair, and draws the
 * program side. Set() drives a switch: UpdateState() publishes the flag, then the display, the
 * transition on output 0 and the scene references follow, and the config is written near the end.
 * Preview, program and last program scene are held weakly, so a scene that is gone reads as empty;
 * the preview scene also carries a showing count that must be balanced. Resize() stores scale and
 * position in atomics, which Render() reads on the graphics thread.
 */
#include "RIRBasicStudioMode.h"
#include "RIRBasic.h"
#include "main-window-constants.h"

#include <display-helpers.h>
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRQTDisplay.h>
#include <VEXSceneListView.h>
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
    // The increment and the read are one atomic step, so two threads never get the same count.
    // Counts 1, 10 and 110 return true; 2 to 9 and 11 to 109 return false.
    const uint64_t count = ++invalidProgramScales;
    return count == 1 || count % 100 == 10;
}

} // namespace

RIRBasicStudioMode::RIRBasicStudioMode(RIRBasic &window) : window(window) {}

RIRBasicStudioMode::~RIRBasicStudioMode()
{
    // The display may outlive this inside the window's widgets: it draws and reports nothing here any more.
    if (display) {
        // The callback is registered under the pair of function and this, so both must be the same
        // here as in CreateDisplay() for the removal to find it.
        if (rir_display_t *handle = display->GetDisplayHandle())
            rir_display_remove_draw_callback(handle, &RIRBasicStudioMode::Render, this);
        // The lambdas of CreateDisplay() capture this but have the window as their context, so
        // they would outlive this object. Cutting display to window ends them; the QWindow below
        // sends screenChanged itself and needs its own disconnect.
        QObject::disconnect(display.data(), nullptr, &window, nullptr);
        if (QWindow *handle = display->windowHandle())
            QObject::disconnect(handle, nullptr, &window, nullptr);
    }
}

RIRSource RIRBasicStudioMode::PreviewScene() const
{
    return strongOf(previewScene);
}

RIRSource RIRBasicStudioMode::ProgramScene() const
{
    return strongOf(programScene);
}

RIRSource RIRBasicStudioMode::LastProgramScene() const
{
    return strongOf(lastProgramScene);
}

// Moves the showing count from the old preview scene to the new one. An empty source just clears
// the preview, and the same scene again changes nothing, so its count stays at one from here.
void RIRBasicStudioMode::ShowInPreview(RIRSource source)
{
    RIRSource previous = PreviewScene();
    if (previous.Get() == source.Get())
        return;
    // Counted up before the old scene is counted down, so there is no moment with neither of them
    // showing. A previous scene that no longer exists gives an empty reference and needs no
    // decrement.
    if (source)
        rir_source_inc_showing(source);
    if (previous)
        rir_source_dec_showing(previous);
    previewScene = source ? RIRGetWeakRef(source) : RIRWeakSource();
}

void RIRBasicStudioMode::ProgramSwitched(RIRSource source)
{
    // The order matters: the old program must be saved before it is overwritten. No showing count
    // is touched, unlike in ShowInPreview().
    lastProgramScene = programScene;
    programScene = source ? RIRGetWeakRef(source) : RIRWeakSource();
}

// Leaves lastProgramScene as it is, so afterwards program and last program name the same scene and
// a second call changes nothing.
RIRSource RIRBasicStudioMode::ProgramBack()
{
    RIRSource previous = LastProgramScene();
    if (previous)
        programScene = lastProgramScene;
    return previous;
}

RIRQTDisplay *RIRBasicStudioMode::Display() const
{
    return display;
}

// Asking for the state already held returns true without events or a config write. A refusal
// because of dual output also leaves the flag and the stored setting alone; it just unchecks the
// control and shows the tip.
bool RIRBasicStudioMode::Set(bool enabled)
{
    if (enabled == active)
        return true;
    if (enabled && vex_is_dual_output_on()) {
        window.mainViewStudioModeChecked(false);
        window.mainViewStudioModeTips(QTStr("DualOutput.StudioModeDisabled"));
        return false;
    }
    // Clears the tip an earlier refusal may have left.
    window.mainViewStudioModeTips(QString());

    if (enabled) {
        // A transition still running is cut off before the mode changes. Output 0 may hold a
        // source of another type, hence the type check.
        RIRSourceAutoRelease transition(rir_get_output_source(0));
        if (transition.Get() && rir_source_get_type(transition.Get()) == RIR_SOURCE_TYPE_TRANSITION)
            rir_transition_interrupt(transition.Get());
    }

    // Comes before the signal, so listeners of PreviewProgramModeChanged already see the new value
    // of Active().
    UpdateState(enabled);
    emit window.PreviewProgramModeChanged(enabled);

    if (enabled) {
        // Studio mode needs the preview display even when the preview is turned off; the branch
        // for leaving the mode undoes this.
        if (!window.PreviewEnabled())
            window.EnablePreviewDisplay(true);
        CreateDisplay();

        RIRSourceAutoRelease current(window.GetCurrentScene());
        rir_scene_t *scene = current.Get() ? rir_scene_from_source(current.Get()) : nullptr;
        // Stays empty when duplication is off, when there is no scene or when duplicating fails;
        // the original scene is then put on the transition instead.
        RIRSceneAutoRelease duplicate;
        if (scene && sceneDuplication)
            duplicate = RIRSceneAutoRelease(
                rir_scene_duplicate(scene, rir_source_get_name(current.Get()),
                                    editProperties ? RIR_SCENE_DUP_PRIVATE_COPY : RIR_SCENE_DUP_PRIVATE_REFS));
        rir_scene_t *shown = duplicate.Get() ? duplicate.Get() : scene;
        RIRSourceAutoRelease transition(rir_get_output_source(0));
        if (shown && transition.Get() && rir_source_get_type(transition.Get()) == RIR_SOURCE_TYPE_TRANSITION)
            rir_transition_set(transition.Get(), rir_scene_get_source(shown));

        if (current.Get()) {
            // Preview and program both start on the current scene, and it is the original that is
            // remembered, not the duplicate handed to the transition. This increment is paired
            // with the decrement in ShowInPreview() or on leaving the mode.
            rir_source_inc_showing(current.Get());
            previewScene = RIRGetWeakRef(current.Get());
            programScene = RIRGetWeakRef(current.Get());
        }
        window.OnEvent(RIR_FRONTEND_EVENT_STUDIO_MODE_ENABLED);
        blog(LOG_INFO, "Switched to Preview/Program mode");
        blog(LOG_INFO, "------------------------------------------------");
    } else {
        // The program scene becomes the single visible scene, since that is what the outputs show.
        // If it is gone, the window's current scene is used.
        RIRSource program = ProgramScene();
        if (program) {
            window.SetCurrentScene(program, true);
        } else {
            RIRSourceAutoRelease current(window.GetCurrentScene());
            program = RIRSource(current.Get());
        }
        window.TransitionToScene(program, true);

        destroyDisplay();

        // Must run before previewScene is reset, as the reference is the way to the scene whose
        // count has to be given back.
        if (RIRSource preview = PreviewScene())
            rir_source_dec_showing(preview);
        previewScene = RIRWeakSource();
        programScene = RIRWeakSource();
        lastProgramScene = RIRWeakSource();
        fadeToBlack = RIRSource();

        // PreviewEnabled() still being false means the display was on for studio mode's sake, so
        // it goes off again.
        if (!window.PreviewEnabled())
            window.EnablePreviewDisplay(false);
        window.OnEvent(RIR_FRONTEND_EVENT_STUDIO_MODE_DISABLED);
        blog(LOG_INFO, "Switched to regular Preview mode");
        blog(LOG_INFO, "------------------------------------------------");
    }

    window.ResetUI();
    window.UpdateTitleBar();
    // Stores the flag just set by UpdateState(). Without a global config the switch still
    // succeeds, but is not remembered.
    if (config_t *global = GetGlobalConfig()) {
        config_set_bool(global, config::kSectionBasicWindow, config::kPreviewProgramMode, active);
        config_save_safe(global, "tmp", nullptr);
    }
    return true;
}

void RIRBasicStudioMode::UpdateState(bool enabled)
{
    Ui_RIRBasic *ui = window.ui.get();
    window.mainViewStudioModeChecked(enabled);
    ui->actionStudioMode->setText(
        QTStr(enabled ? "Basic.MainMenu.View.StudioModeOff" : "Basic.MainMenu.View.StudioModeOn"));
    // QAction ignores setChecked() while it is not checkable, so this line has to come first.
    ui->actionStudioMode->setCheckable(true);
    ui->actionStudioMode->setChecked(enabled);
    active.exchange(enabled);
    vex::preview::SetStudioModeActive(enabled);
    if (VEXSceneListView *dock = window.SceneDock())
        dock->OnStudioModeStatus(enabled);
    window.UpdateStudioModeUI(enabled);
    ui->previewContainer->setProperty("studio_mode", enabled ? "on" : "off");
    // Qt does not restyle a widget when a dynamic property changes; without this the rules that
    // select on studio_mode would keep the old look.
    vex_flush_style(ui->previewContainer);
}

void RIRBasicStudioMode::UpdateIndicators()
{
    config_t *global = GetGlobalConfig();
    // Labels are on by default: no config, or no value set by the user, counts as true, and just
    // an explicit false turns them off. They also need the mode to be active.
    const bool labels = !global ||
                        !config_has_user_value(global, config::kSectionBasicWindow, config::kStudioModeLabels) ||
                        config_get_bool(global, config::kSectionBasicWindow, config::kStudioModeLabels);
    window.studioTitleShowSceneNames(active && labels);
}

void RIRBasicStudioMode::CreateDisplay()
{
    // Builds the program display in its own column of the preview area, then hooks up drawing and
    // layout. The three QPointer members turn null by themselves if Qt destroys the objects first.
    Ui_RIRBasic *ui = window.ui.get();
    auto *created = new RIRQTDisplay(ui->previewContainer);
    created->setObjectName(QStringLiteral("mainPreviewDisplay"));
    created->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    display = created;

    auto *column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(created);
    ui->perviewLayoutHrz->addLayout(column);
    layout = column;

    mask = window.createProgramMaskWidget();

    created->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(created, &QWidget::customContextMenuRequested, &window,
                     &RIRBasic::ProgramViewContextMenuRequested);
    // UINT32_MAX twice asks Resize() for the current canvas size, so a resize or a move to another
    // screen recomputes the layout without knowing it.
    QObject::connect(created, &RIRQTDisplay::DisplayResized, &window, [this] { Resize(UINT32_MAX, UINT32_MAX); });
    if (QWindow *handle = created->windowHandle())
        QObject::connect(handle, &QWindow::screenChanged, &window, [this] { Resize(UINT32_MAX, UINT32_MAX); });
    // The native display may come into being after this method returns, so the draw callback is
    // added from the signal. The direct connection runs it at the moment of the signal, while the
    // handle is there.
    QObject::connect(
        created, &RIRQTDisplay::DisplayCreated, &window,
        [this](RIRQTDisplay *shown) {
            rir_display_add_draw_callback(shown->GetDisplayHandle(), &RIRBasicStudioMode::Render, this);
            Resize(UINT32_MAX, UINT32_MAX);
        },
        Qt::DirectConnection);
    // Covers a display that already has its handle at this point and whose creation signal would
    // have been missed.
    if (rir_display_t *existing = created->GetDisplayHandle()) {
        rir_display_add_draw_callback(existing, &RIRBasicStudioMode::Render, this);
        Resize(UINT32_MAX, UINT32_MAX);
    }
    created->show();
}

void RIRBasicStudioMode::destroyDisplay()
{
    if (mask)
        delete mask.data();
    if (display)
        delete display.data();
    if (layout) {
        // removeItem() merely detaches the column and leaves ownership with the caller, hence the
        // delete that follows.
        window.ui->perviewLayoutHrz->removeItem(layout);
        delete layout.data();
    }
}

void RIRBasicStudioMode::Resize(uint32_t cx, uint32_t cy)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ResizeProgram", __FILE__, __LINE__,
                                              "");
    if (!display)
        return;
    // Without a usable canvas size the previous layout stays in force.
    if (!RIRResolveResizeBase(cx, cy, rir_get_video_info))
        return;

    // Widget sizes are logical while the viewport is in device pixels: a width of 801 at ratio 1.5
    // gives 1201.5, rounded to 1202.
    const qreal ratio = display->devicePixelRatioF();
    const QSize area = RIRDisplayLayoutArea(
        QSize(int(std::lround(display->width() * ratio)), int(std::lround(display->height() * ratio))), "program");
    const RIRFittedArea placement = RIRFitBaseIntoWindow(cx, cy, area.width(), area.height());
    const float scale = placement.scale;
    programScale = scale;

    if (scale < 0.0f && logInvalidScale()) {
        char stack[2048] = {};
        vex_get_func_stacks(stack, sizeof(stack), 10);
        blog(LOG_WARNING, "Program invalid parameter previewScale: %f, w: %d, h: %d, ratio: %f\ncallstack:\n%s",
             double(scale), display->width(), display->height(), double(ratio), stack);
    }

    // Shifts the fitted picture by 10 device pixels on both axes; a placement at 0, 4 is drawn
    // from 10, 14.
    programX = placement.x + 10;
    programY = placement.y + 10;
    if (mask) {
        // The mask is a widget, so device pixels go back to logical ones: a programX of 30 at
        // ratio 1.5 becomes 20. A ratio of zero or less is replaced by 1 to keep the division
        // valid.
        const float windowDpi = window.GetDevicePixelRatio();
        const float windowRatio = windowDpi > 0.0f ? windowDpi : 1.0f;
        window.setProgramMaskRect(mask,
                                  QRect(int(float(programX) / windowRatio), int(float(programY) / windowRatio),
                                        int(float(programCX) / windowRatio), int(float(programCY) / windowRatio)));
    }
}

void RIRBasicStudioMode::Render(void *data, uint32_t, uint32_t)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "RenderProgram", __FILE__, __LINE__,
                                              "");
    auto *mode = static_cast<RIRBasicStudioMode *>(data);
    rir_video_info ovi{};
    if (!rir_get_video_info(&ovi))
        return;
    // Read once, so width and height use the same scale even if Resize() stores a new one
    // meanwhile. A 1920x1080 canvas at 0.5 gives 960x540. Rect() reports these values, so its size
    // is zero until the first draw.
    const float scale = mode->programScale;
    mode->programCX = int(float(ovi.base_width) * scale);
    mode->programCY = int(float(ovi.base_height) * scale);

    gs_viewport_push();
    gs_projection_push();
    // The projection is in canvas units and the viewport in display pixels; together they do the
    // scaling. Both are pushed before and popped after, in reverse order, so the caller's state is
    // restored.
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    gs_set_viewport(mode->programX, mode->programY, mode->programCX, mode->programCY);
    rir_render_main_texture_src_color_only();
    gs_load_vertexbuffer(nullptr);
    gs_projection_pop();
    gs_viewport_pop();
}
