#include "VEXPreviewMaskWidget.h"

#include "RIRQTDisplay.h"

#include <QPainter>
#include <QVBoxLayout>

VEXPreviewMaskWidget::VEXPreviewMaskWidget(RIRQTDisplay *display, QWidget *parent) : QWidget(parent), m_display(display)
{
    setAttribute(Qt::WA_NativeWindow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_display)
        layout->addWidget(m_display);
}

void VEXPreviewMaskWidget::setPreviewRect(double x, double y, double width, double height)
{
    m_previewRect = QRectF(x, y, width, height);
    update();
}

void VEXPreviewMaskWidget::setBgColor(const QColor &color)
{
    m_bgColor = color;
    update();
}

void VEXPreviewMaskWidget::setRenderColor(const QColor &color)
{
    m_renderColor = color;
    update();
}

void VEXPreviewMaskWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_bgColor);
    if (!m_previewRect.isEmpty())
        painter.fillRect(m_previewRect, m_renderColor);
}

void VEXPreviewMaskWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_display && layout() && layout()->indexOf(m_display) >= 0)
        m_display->resize(size());
}
