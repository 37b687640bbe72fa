/*
 * Turns scale and size changes of a preview into zoom text and a combo box selection. The slots
 * store the new scale, mode or size first, and the Update methods then rebuild texts and selection
 * from those fields. Entries are addressed by fixed index: 0 for a scale that is not fixed, 1 for
 * the canvas size and 2 for the output size, which exists only while scaleOutputEnabled is set.
 */
#include "RIRPreviewScaling.h"

#include <rir-app-text.h>

#include <cmath>

namespace {

QString Text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

QString General(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

void RIRPreviewScalingLabel::PreviewScaleChanged(float scale)
{
    previewScale = scale;
    // The product in the scale's own precision: widened to double first, a scale of 0.29 would
    // come out as 28.99999... and show "28%".
    setText(General(double(std::floor(scale * 100.0f))) + QLatin1Char('%'));
}

void RIRPreviewScalingComboBox::PreviewFixedScalingChanged(bool fixed)
{
    if (fixedScaling == fixed)
        return;
    fixedScaling = fixed;
    UpdateSelection();
}

void RIRPreviewScalingComboBox::CanvasResized(uint32_t cx, uint32_t cy)
{
    canvasWidth = cx;
    canvasHeight = cy;
    UpdateCanvasText();
}

void RIRPreviewScalingComboBox::OutputResized(uint32_t cx, uint32_t cy)
{
    outputWidth = cx;
    outputHeight = cy;
    // The entry must exist before UpdateOutputText fills in its size, as it is added with the raw
    // text. On a 1920x1080 canvas an output of 1280x720 adds it and one of 1920x1080 removes it.
    SetScaleOutputEnabled(cx != canvasWidth || cy != canvasHeight);
    UpdateOutputText();
}

void RIRPreviewScalingComboBox::SetScaleOutputEnabled(bool enabled)
{
    if (scaleOutputEnabled == enabled)
        return;
    scaleOutputEnabled = enabled;
    if (enabled)
        addItem(Text("Basic.MainMenu.Edit.Scale.Output"));
    else
        removeItem(2);
}

void RIRPreviewScalingComboBox::UpdateCanvasText()
{
    setItemText(1, Text("Basic.MainMenu.Edit.Scale.Canvas").arg(canvasWidth).arg(canvasHeight));
}

void RIRPreviewScalingComboBox::UpdateOutputText()
{
    if (scaleOutputEnabled)
        setItemText(2, Text("Basic.MainMenu.Edit.Scale.Output").arg(outputWidth).arg(outputHeight));
}

void RIRPreviewScalingComboBox::UpdateScaledText()
{
    // A scale of 0.333 on a 1920x1080 canvas gives 639.36 by 359.64, shown as 639 and 359.
    setPlaceholderText(Text("Basic.MainMenu.Edit.Scale.Manual")
                           .arg(General(std::floor(double(previewScale * float(canvasWidth)))),
                                General(std::floor(double(previewScale * float(canvasHeight))))));
}

void RIRPreviewScalingComboBox::UpdateAllText()
{
    UpdateCanvasText();
    UpdateOutputText();
    UpdateScaledText();
}

void RIRPreviewScalingComboBox::PreviewScaleChanged(float scale)
{
    previewScale = scale;
    if (fixedScaling) {
        UpdateSelection();
        UpdateCanvasText();
        UpdateOutputText();
    }
    UpdateScaledText();
}

void RIRPreviewScalingComboBox::UpdateSelection()
{
    // Listeners must not take this change for a choice by the user. The earlier blocking state is
    // put back at the end.
    const bool blocked = blockSignals(true);
    int index = -1;
    if (!fixedScaling)
        index = 0;
    else if (previewScale == 1.0f)
        index = 1;
    else if (scaleOutputEnabled && canvasWidth && previewScale == float(outputWidth) / float(canvasWidth))
        index = 2;
    setCurrentIndex(index);
    blockSignals(blocked);
}
