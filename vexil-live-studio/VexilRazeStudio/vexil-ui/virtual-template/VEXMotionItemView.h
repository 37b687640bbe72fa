/*
 * Declares a label that paints one MotionData as a picture and can pass from one grid to the next.
 * The item, the selected and icon states and both pictures live on the tile, and finished pictures
 * arrive through processThumbnailFinished. A tile is taken with alloc and given back with dealloc;
 * the alloc that takes a receiver builds on the plain one and rewires the tile's two signals.
 */
#pragma once
// One tile of a virtual-background grid: the thumbnail (normal or selected),
// the motion badge and, for the user's own files, a close button on hover.
// Tiles come from a process-wide pool filled in batches (main thread).
#include "VEXMotionFileManager.h"

#include <QLabel>
#include <QPixmap>

class QPushButton;

class VEXMotionItemView : public QLabel, public VEXResourcesThumbnailProcessFinished
{
    Q_OBJECT
    Q_PROPERTY(QSize imageSize READ imageSize WRITE setImageSize)
public:
    explicit VEXMotionItemView(QWidget *parent = nullptr);
    ~VEXMotionItemView() override;

    const MotionData &motionData() const { return data; }
    void setMotionData(const MotionData &motion, bool forProperties);
    static double getDpi() { return 4.0; }
    QSize imageSize() const { return givenSize; }
    void setImageSize(const QSize &next);
    void setSelected(bool on);
    bool selected() const { return isSelected; }
    void setIconHidden(bool hidden);
    // A new tile has iconVisible false, so this returns true until the icon is switched on.
    bool iconHidden() const { return !iconVisible; }
    void setCloseButtonHidden(bool hidden);
    void setCloseButtonHiddenByCursorPosition(const QPoint &globalPos);
    QPushButton *closeButton() const { return close; }
    bool hasThumbnail() const { return !normalPixmap.isNull(); }
    bool isInUse() const { return inUse; }

    void processThumbnailFinished(QThread *thread, const QString &itemId, const QImage &normal,
                                  const QImage &selected) override;

    static VEXMotionItemView *alloc(const MotionData &data, bool forProperties);
    // A tile whose clicks and deletions reach the receiver's handlers until it returns to the pool.
    template <typename Receiver>
    static VEXMotionItemView *alloc(const MotionData &data, bool forProperties, Receiver *receiver,
                                    void (Receiver::*clicked)(const VEXMotionItemView *),
                                    void (Receiver::*deleted)(const MotionData &))
    {
        VEXMotionItemView *view = alloc(data, forProperties);
        // A reused tile may still hold the connections of its last receiver, and a click would
        // then reach the old one as well. On a connection that was never made, disconnect does
        // nothing and returns false.
        disconnect(view->clickedConnection);
        disconnect(view->deleteConnection);
        // The handles are kept so that exactly these two connections can be cut later. Qt also
        // drops them when the receiver or the tile is destroyed.
        view->clickedConnection = connect(view, &VEXMotionItemView::clicked, receiver, clicked);
        view->deleteConnection = connect(view, &VEXMotionItemView::deleteFileButtonClicked, receiver, deleted);
        return view;
    }
    static void dealloc(VEXMotionItemView *view);
    static void addBatchCache(int count, bool onlyShortfall);
    static void cleaupCache();
    static int freeCount();

signals:
    void clicked(VEXMotionItemView *view);
    void deleteFileButtonClicked(const MotionData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void requestThumbnail(const QSize &forSize);
    void takeResult(const QString &itemId, const QImage &normal, const QImage &selected);

    QPushButton *close = nullptr;
    MotionData data;
    bool inUse = false;
    bool forProperties = false;
    bool isSelected = false;
    bool iconVisible = false;
    QPixmap normalPixmap;
    QPixmap selectedPixmap;
    QMetaObject::Connection clickedConnection;
    QMetaObject::Connection deleteConnection;
    QSize givenSize{1, 1};
};
