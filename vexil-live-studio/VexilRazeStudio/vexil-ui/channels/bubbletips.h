#pragma once
// A speech-bubble tip anchored to a point of its parent (main thread): it follows the parent
// when the parent or an ancestor moves or resizes, and closes (deleting itself) after its
// time-out, on its close button, on a link, on a left click on a followed dock title, or when
// a dock around the parent is floated or docked.
#include <QBasicTimer>
#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <memory>

class Ui_bubbletips;
class VEXDockTitle;

namespace BubbleTips {
// Accepted and passed on; no kind looks different.
enum TipsType { Normal = 0, AudioTrack = 1 };
} // namespace BubbleTips

class bubbletips : public QFrame
{
    Q_OBJECT
public:
    bubbletips(QWidget *parent, const QString &text, int arrowX, int durationMs, BubbleTips::TipsType type);
    ~bubbletips() override;

    // Anchors at pos of the parent, then shows and starts the time-out (queued).
    void moveTo(const QPoint &pos);
    void addListenDockTitleWidget(VEXDockTitle *title);
    // Puts the lower-left corner on globalPos; (0, 0) leaves the bubble where it is.
    void doMove(const QPoint &globalPos);
    void updateSize();
    void generateArrow();
    void initEventFilter();
    void uninitEventFilter();
    void on_bubbleCloseButton_clicked();

signals:
    void clickTextLink(const QString &link);

public slots:
    void onLinkActivated(const QString &link);
    void onTopLevelChanged(bool topLevel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void followDock(QObject *object);

    std::unique_ptr<Ui_bubbletips> ui;
    QPixmap arrowPixmap;
    QPointer<QWidget> anchorParent;
    int durationMs = -1;
    int arrowX = 0;
    QBasicTimer closeTimer;
    QPoint anchorPos;
    QSet<QObject *> watchedObjects;
    QPointer<VEXDockTitle> dockTitle;
};

// Creates and anchors a bubble on parent; nullptr (nothing created) when parent is null or
// not on screen. Hold the result through a guarded pointer: the bubble deletes itself.
bubbletips *vex_show_bubble_tips(QWidget *parent, const QPoint &pos, const QString &text, int arrowX, int durationMs,
                                 BubbleTips::TipsType type);
