#pragma once
// The widget inside each of the mixer dock's scroll areas that holds the
// volume strips in mixer order: strips are reordered by dragging, the drop
// place is shown, the area scrolls near its edges, and mixerReorderd tells
// the main window to store the new order. The last pressed strip is marked.
#include <QBasicTimer>
#include <QLine>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QMimeData;
class QScrollArea;
class RIRDock;
#include <VolControl.h>

class VEXMixerContent : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kMimeType = "application/x-dnditemdata";

    explicit VEXMixerContent(Qt::Orientation orientation, QWidget *parent = nullptr);

    void AddWidget(QWidget *widget);
    void AddListenDockWidget(RIRDock *dock);
    void SetLinePos(int x1, int y1, int x2, int y2);
    void DisplayItemBorder(VolControl *strip, const char *border);
    void ClearItemBorder();

    Qt::Orientation orientation() const { return orient; }
    QBoxLayout *boxLayout() const { return layout; }
    QLine dropLine() const { return line; }
    bool isDragging() const { return dragging; }
    int targetIndex() const { return target; }
    int scrollStep() const { return step; }
    bool autoScrolling() const { return scrollTimer.isActive(); }
    VolControl *pressedStrip() const { return pressed; }
    // The strip itself (not a child of it) at a point of this widget.
    VolControl *stripAt(const QPoint &point) const;
    // A drag payload naming a layout index.
    static QByteArray payloadFor(int index);

signals:
    void mixerReorderd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void OnDragMoveEvent(QDragMoveEvent *event);
    void AutoScroll(QDragMoveEvent *event);
    void stopDragging();
    static int payloadIndex(const QMimeData *mime);

    Qt::Orientation orient;
    QBoxLayout *layout = nullptr;
    QLine line;
    bool dragging = false;
    int step = 0;
    int target = 0;
    QBasicTimer scrollTimer;
    QPointer<QScrollArea> scrollArea;
    QPoint pressPos;
    QPointer<VolControl> pressed;
    QPointer<VolControl> bordered;
    QPointer<RIRDock> listenedDock;
};

class HMixerContent : public VEXMixerContent
{
    Q_OBJECT
public:
    explicit HMixerContent(QWidget *parent = nullptr) : VEXMixerContent(Qt::Horizontal, parent) {}
};

class VMixerContent : public VEXMixerContent
{
    Q_OBJECT
public:
    explicit VMixerContent(QWidget *parent = nullptr) : VEXMixerContent(Qt::Vertical, parent) {}
};
