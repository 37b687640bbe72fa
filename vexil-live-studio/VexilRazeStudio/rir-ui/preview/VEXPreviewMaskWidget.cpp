/*
 * Paints a background and a preview rectangle around an optional display, and keeps that display's
 * size current while it is hidden. Setters store the colours and rectangle, and paintEvent reads
 * them after giving the callback a chance to refresh the rectangle.
 */
#include "VEXPreviewMaskWidget.h"

#include "RIRQTDisplay.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

VEXPreviewMaskWidget::VEXPreviewMaskWidget(RIRQTDisplay *display, QWidget *parent) : QWidget(parent), m_display(display)
{
    init();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_display)
        layout->addWidget(m_display);
}

VEXPreviewMaskWidget::VEXPreviewMaskWidget(QWidget *parent) : QWidget(parent)
{
    init();
}

void VEXPreviewMaskWidget::init()
{
    setAttribute(Qt::WA_NativeWindow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void VEXPreviewMaskWidget::setUpdatePreviewRectCallback(std::function<void()> &&callback)
{
    m_updatePreviewRect = std::move(callback);
}

void VEXPreviewMaskWidget::setPreviewRect(double x, double y, double width, double height)
{
    // No update() here: the callback may call this from within paintEvent, where a repaint request
    // would lead to endless repainting.
    m_previewRect = QRectF(x, y, width, height);
}

void VEXPreviewMaskWidget::setPreviewRect(const QRectF &rect)
{
    m_previewRect = rect;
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
    // Runs before the painter opens, so the rectangle it stores is used in this same paint.
    if (m_updatePreviewRect)
        m_updatePreviewRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), m_bgColor);
    if (!m_previewRect.isEmpty())
        painter.fillRect(m_previewRect, m_renderColor);
}

void VEXPreviewMaskWidget::resizeEvent(QResizeEvent *event)
{
    // A layout skips hidden widgets and Qt holds back their resize events, so both the widget and
    // its librir display are resized by hand.
    if (m_display && !m_display->isVisible()) {
        m_display->resize(event->size());
        m_display->ResizeDisplay();
    }
    QWidget::resizeEvent(event);
}
