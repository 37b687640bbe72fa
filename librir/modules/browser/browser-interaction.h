#pragma once

// The interaction window of a browser source: shows the source's latest frame and hands the
// user's mouse, wheel and keys to the source. GUI thread only.

#include "browser-source-host.h"

#include <QSize>
#include <QTimer>
#include <QWidget>

namespace rirbrowser {

// Size and font of interaction windows, shared by every browser source (the program sets them
// through the type's private data).
struct InteractionSettings
{
    QSize size{800, 600};
    QString font;
};
InteractionSettings &interaction_settings();

class InteractionWindow : public QWidget
{
    Q_OBJECT

public:
    InteractionWindow(const QString &sourceName, std::shared_ptr<FrameSlot> slot);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The frame's place in the window and the source point under a window point.
    QRect frameRect() const;
    bool toSource(const QPointF &point, int &x, int &y) const;
    void sendClick(QMouseEvent *event, bool up, int clicks);
    void sendKey(QKeyEvent *event, bool up);

    std::shared_ptr<FrameSlot> m_slot;
    QTimer m_repaint;
    QImage m_frame;
};

} // namespace rirbrowser
