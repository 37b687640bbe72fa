#pragma once
// A native frame around a display (main thread): it takes the display into its own
// layout, paints its area in the background colour and the preview rectangle in the
// render colour, so that the edges around librir's picture match the picture.
#include <QColor>
#include <QRectF>
#include <QWidget>

#include <functional>

class RIRQTDisplay;

class VEXPreviewMaskWidget : public QWidget
{
    Q_OBJECT
public:
    // With a display, or with none given (null), a layout hosts the display; callers
    // that make their display later add it to that layout.
    VEXPreviewMaskWidget(RIRQTDisplay *display, QWidget *parent = nullptr);
    // A mask that only paints: no display and no layout.
    explicit VEXPreviewMaskWidget(QWidget *parent);

    // Called first on every paint, so that its owner can store a fresh preview rectangle.
    void setUpdatePreviewRectCallback(std::function<void()> &&callback);
    // The rectangle shows at the next repaint.
    void setPreviewRect(double x, double y, double width, double height);
    void setPreviewRect(const QRectF &rect);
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
    void init();

    RIRQTDisplay *m_display = nullptr;
    QRectF m_previewRect;
    QColor m_bgColor{QStringLiteral("#151515")};
    QColor m_renderColor{QStringLiteral("#000000")};
    std::function<void()> m_updatePreviewRect;
};
