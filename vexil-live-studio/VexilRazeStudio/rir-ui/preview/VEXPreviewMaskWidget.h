#pragma once
// A native frame around a display (main thread): it takes the display into its own
// layout, paints its area in the background colour and the preview rectangle in the
// render colour, so that the edges around librir's picture match the picture.
#include <QColor>
#include <QRectF>
#include <QWidget>

class RIRQTDisplay;

class VEXPreviewMaskWidget : public QWidget
{
    Q_OBJECT
public:
    VEXPreviewMaskWidget(RIRQTDisplay *display, QWidget *parent = nullptr);

    void setPreviewRect(double x, double y, double width, double height);
    QRectF previewRect() const { return m_previewRect; }
    void setBgColor(const QColor &color);
    void setRenderColor(const QColor &color);
    QColor bgColor() const { return m_bgColor; }
    QColor renderColor() const { return m_renderColor; }
    RIRQTDisplay *display() const { return m_display; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    RIRQTDisplay *m_display;
    QRectF m_previewRect;
    QColor m_bgColor{QStringLiteral("#151515")};
    QColor m_renderColor{QStringLiteral("#000000")};
};
