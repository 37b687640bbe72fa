#pragma once
// The zoom controls under a preview (main thread): a label with the zoom in percent, and a
// combo box of the fixed zoom modes (fit to the window, the canvas size, the output size)
// that shows the current scaled size as its placeholder when none of them applies.
#include <VEXComboBox.h>

#include <QLabel>

class RIRPreviewScalingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit RIRPreviewScalingLabel(QWidget *parent = nullptr) : QLabel(parent) {}

public slots:
    void PreviewScaleChanged(float scale);

private:
    float previewScale = 0.0f;
};

class RIRPreviewScalingComboBox : public VEXComboBox
{
    Q_OBJECT
public:
    explicit RIRPreviewScalingComboBox(QWidget *parent = nullptr) : VEXComboBox(parent) {}

    void UpdateAllText();
    void SetScaleOutputEnabled(bool enabled);
    void UpdateCanvasText();
    void UpdateOutputText();
    void UpdateScaledText();
    void UpdateSelection();
    bool ScaleOutputShown() const { return scaleOutputEnabled; }

public slots:
    void PreviewFixedScalingChanged(bool fixed);
    void CanvasResized(uint32_t cx, uint32_t cy);
    void OutputResized(uint32_t cx, uint32_t cy);
    void PreviewScaleChanged(float scale);

private:
    uint32_t canvasWidth = 0;
    uint32_t canvasHeight = 0;
    uint32_t outputWidth = 0;
    uint32_t outputHeight = 0;
    float previewScale = 0.0f;
    bool fixedScaling = false;
    bool scaleOutputEnabled = false;
};
