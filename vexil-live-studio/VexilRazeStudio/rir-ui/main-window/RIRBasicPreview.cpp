#include "RIRBasicPreview.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int maxScalingLevel = 32;
constexpr float zoomStep = 0.0649826f;
} // namespace

RIRBasicPreview::RIRBasicPreview(QWidget *parent) : RIRQTDisplay(parent) {}

void RIRBasicPreview::Init()
{
    QWidget *window = this->window();
    auto *x = window->findChild<QScrollBar *>(QStringLiteral("previewXScrollBar"));
    auto *y = window->findChild<QScrollBar *>(QStringLiteral("previewYScrollBar"));
    if (x)
        connect(x, &QScrollBar::valueChanged, this, [this](int value) { SetScrollingOffset(float(value), scrollY); });
    if (y)
        connect(y, &QScrollBar::valueChanged, this, [this](int value) { SetScrollingOffset(scrollX, float(value)); });
}

void RIRBasicPreview::SetScalingLevel(int level)
{
    scalingLevel = std::clamp(level, -maxScalingLevel, maxScalingLevel);
    SetScalingAmount(std::exp(zoomStep * float(scalingLevel)));
}

void RIRBasicPreview::SetScalingAmount(float amount)
{
    if (amount == scalingAmount)
        return;
    scalingAmount = amount;
    emit scalingChanged(amount);
}

void RIRBasicPreview::SetScrollingOffset(float x, float y)
{
    scrollX = x;
    scrollY = y;
}
