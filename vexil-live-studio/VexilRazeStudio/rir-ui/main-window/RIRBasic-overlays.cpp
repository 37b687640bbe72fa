// The main window's side of the preview's editing: the overlay colours, the
// backdrop, the lock, the scroll bars' signals and the source list's pressed
// state (main thread unless noted).
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "ui_RIRBasic.h"

#include "RIRBasicPreview.h"

#include <rir/rir-vertical.h>

#include <RIRApp.h>
#include <SourceTree.h>

#include <rir/rir-display.h>
#include <rir/rir-video.h>

#include <QScrollBar>

#include <cmath>

namespace {

// Turns menu actions, scroll bar moves and colour settings into state on the preview widgets. The
// colour getters share one lookup that takes a user's colour only while the accessibility override
// is on, and otherwise a built-in fallback. The scale actions all go through ApplyPreviewScaling
// with the preview that PreviewForAction picks, which may be the vertical one or none.
// DrawBackdrop is the exception: it issues graphics calls and needs the unit square made by
// InitPrimitives.
QColor OverlayColor(const char *key, const QColor &fallback)
{
    config_t *global = GetGlobalConfig();
    if (!global || !config_get_bool(global, config::kSectionAccessibility, config::kOverrideColors))
        return fallback;
    const uint32_t value = uint32_t(config_get_int(global, "Accessibility", key));
    // The stored number keeps red in the lowest byte, then green, blue and alpha. For example
    // 0xFF208040 gives red 64, green 128, blue 32 and alpha 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int((value >> 24) & 0xFF));
}

} // namespace

QColor RIRBasic::GetSelectionColor() const
{
    // The key says red while the fallback is a yellow-green. The key is the name of the saved
    // setting, so changing it would lose the colour a user has chosen.
    return OverlayColor("SelectRed", QColor::fromRgbF(0.937f, 0.988f, 0.208f, 1.0f));
}

QColor RIRBasic::GetCropColor() const
{
    return OverlayColor("SelectGreen", QColor::fromRgb(0, 255, 0, 255));
}

QColor RIRBasic::GetHoverColor() const
{
    return OverlayColor("SelectBlue", QColor::fromRgb(0, 127, 255, 255));
}

QColor RIRBasic::GetAlignLineColor() const
{
    return OverlayColor("SelectPurple", QColor::fromRgb(255, 0, 238, 255));
}

// Fills a cx by cy rectangle with opaque black, in the units of the projection in force.
// RenderMain calls it with the canvas size after setting a canvas-sized projection.
void RIRBasic::DrawBackdrop(float cx, float cy)
{
    if (!box)
        return;
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    gs_eparam_t *color = gs_effect_get_param_by_name(solid, "color");
    gs_technique_t *tech = gs_effect_get_technique(solid, "Solid");
    vec4 black;
    vec4_set(&black, 0.0f, 0.0f, 0.0f, 1.0f);
    gs_effect_set_vec4(color, &black);
    gs_technique_begin(tech);
    gs_technique_begin_pass(tech, 0);
    // The scale stretches the unit square to the wanted size. The push and pop keep it from
    // reaching what is drawn next.
    gs_matrix_push();
    gs_matrix_identity();
    gs_matrix_scale3f(cx, cy, 1.0f);
    gs_load_vertexbuffer(box);
    gs_draw(GS_TRISTRIP, 0, 0);
    gs_matrix_pop();
    gs_technique_end_pass(tech);
    gs_technique_end(tech);
    // Unbinds the square so that later drawing does not pick it up.
    gs_load_vertexbuffer(nullptr);
}

void RIRBasic::resetSourcesDockPressedEvent()
{
    ui->sources->resetMousePressed();
}

void RIRBasic::on_actionLockPreview_triggered()
{
    RIRBasicPreview *preview = PreviewForAction();
    if (!preview)
        return;
    preview->editLocked = !preview->editLocked;
    // Unlocking closes a shown drawing pen.
    UpdateDrawPenVisible(preview->editLocked);
    // userLocked follows each toggle made through this action, so it holds the user's own choice
    // next to the current editLocked.
    preview->userLocked = preview->editLocked;
    ui->actionLockPreview->setChecked(preview->editLocked);
}

void RIRBasic::on_previewXScrollBar_valueChanged(int value)
{
    emit PreviewXScrollBarMoved(value);
}

void RIRBasic::on_previewYScrollBar_valueChanged(int value)
{
    emit PreviewYScrollBarMoved(value);
}

void RIRBasic::on_actionMainUndo_triggered()
{
    undo_s.undo();
}

void RIRBasic::on_actionMainRedo_triggered()
{
    undo_s.redo();
}

// Mode 0 fits the canvas to the window, 1 shows it at level 0, and any other value shows it at the
// output size. A null preview is ignored.
void RIRBasic::ApplyPreviewScaling(RIRBasicPreview *preview, int mode)
{
    if (!preview)
        return;
    // Emits fixedScalingChanged only on a real change, so choosing the same mode twice does not
    // signal twice.
    const auto fix = [preview](bool fixed) {
        if (preview->IsFixedScaling() == fixed)
            return;
        preview->SetFixedScaling(fixed);
        emit preview->fixedScalingChanged(fixed);
    };
    if (mode == 0) {
        fix(false);
        preview->ResetScrollingOffset();
    } else if (mode == 1) {
        fix(true);
        preview->SetScalingLevel(0);
    } else {
        rir_video_info ovi{};
        const bool read = preview->verticalCanvas ? vex_get_vertical_video_info(&ovi) : rir_get_video_info(&ovi);
        // Leaves before anything is changed: a zero base width would be a division by zero below.
        if (!read || !ovi.base_width)
            return;
        fix(true);
        const float amount = float(ovi.output_width) / float(ovi.base_width);
        const float steps = logf(amount) / 0.0649826f;
        // Rounds to the nearest level, halves away from zero, by mirroring negative values around
        // floor. A 1920 wide canvas with a 1280 wide output gives amount 0.667 and about -6.24
        // steps, so level -6. The exact amount is passed along with it, so rounding the level does
        // not change the size shown.
        const int level = int(steps < 0.0f ? -std::floor(-steps + 0.5f) : std::floor(steps + 0.5f));
        preview->SetScalingLevelAndAmount(level, amount);
    }
    emit preview->DisplayResized();
}

void RIRBasic::on_actionScaleWindow_triggered()
{
    ApplyPreviewScaling(PreviewForAction(), 0);
}

void RIRBasic::on_actionScaleCanvas_triggered()
{
    ApplyPreviewScaling(PreviewForAction(), 1);
}

void RIRBasic::on_actionScaleOutput_triggered()
{
    ApplyPreviewScaling(PreviewForAction(), 2);
}

void RIRBasic::on_scalingMenu_aboutToShow()
{
    RIRBasicPreview *preview = PreviewForAction();
    if (!preview)
        return;
    rir_video_info ovi{};
    if (!(preview->verticalCanvas ? vex_get_vertical_video_info(&ovi) : rir_get_video_info(&ovi)))
        return;
    ui->actionScaleCanvas->setText(QTStr("Basic.MainMenu.Edit.Scale.Canvas")
                                       .arg(QString::number(ovi.base_width), QString::number(ovi.base_height)));
    ui->actionScaleOutput->setText(QTStr("Basic.MainMenu.Edit.Scale.Output")
                                       .arg(QString::number(ovi.output_width), QString::number(ovi.output_height)));
    // With equal sizes the output entry would repeat the canvas entry, so it is hidden.
    ui->actionScaleOutput->setVisible(ovi.output_width != ovi.base_width || ovi.output_height != ovi.base_height);
    UpdatePreviewScalingMenu(preview == verticalDisplay);
}

// Acts only in fit-to-window mode, where there is nothing to scroll. An empty range also moves the
// bar's value back to 0, which emits valueChanged if it stood elsewhere.
void RIRBasic::UpdatePreviewScrollbars()
{
    if (ui->preview->IsFixedScaling())
        return;
    ui->previewXScrollBar->setRange(0, 0);
    ui->previewYScrollBar->setRange(0, 0);
}
