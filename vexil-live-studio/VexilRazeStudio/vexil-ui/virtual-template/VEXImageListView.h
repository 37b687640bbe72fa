/*
 * Declares the grid together with two small widgets, the add tile and a toast. The grid holds its
 * content twice, as records and as tiles in the same order, and updateItems is the way to change
 * both together. The selection lives beside them as an id, so it may name an item that currently
 * has no tile.
 */
#pragma once
// The scrolling grid of background thumbnails of one tab: selection by id,
// the add-file tile, the delete-all and filter rows; clicks and deletions go
// to the nearest ancestor tab view (main thread).
#include "MotionData.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QPushButton>

class QScrollArea;
class QTimer;
class QLabel;
class VEXMotionFlowLayout;
class VEXMotionImageListView;
class VEXMotionItemView;

// The add tile of the my-files tab; its icon follows the pointer.
class VEXMotionAddButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXMotionAddButton(QWidget *parent = nullptr);
    QLabel *label() const { return addLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addLabel = nullptr;
};

// A frameless toast that hides itself after its duration or on its close button.
class VEXMotionErrorLayer : public QFrame
{
    Q_OBJECT
public:
    // The duration is in milliseconds and is applied at each showView, not on construction; the
    // toast stays hidden until then.
    VEXMotionErrorLayer(QWidget *parent, int durationMs);
    void showView();
    void hiddenView();
    void setToastText(const QString &text);
    void setToastTextAlignment(Qt::Alignment alignment);
    void setToastWordWrap(bool on);
    QString toastText() const;
    QTimer *timer() const { return hideTimer; }

private:
    QLabel *title = nullptr;
    QTimer *hideTimer = nullptr;
    int duration = 0;
};

// Needs a VEXMotionImageListView among its ancestors to pass on clicks and deletions; without one
// it still shows tiles and marks a selection set from code. The two spacings are Qt properties, so
// a style sheet can set them.
class VEXImageListView : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int flowLayoutHSpacing READ flowLayoutHSpacing WRITE setFlowLayoutHSpacing)
    Q_PROPERTY(int flowLayoutVSpacing READ flowLayoutVSpacing WRITE setFlowLayoutVSpacing)
public:
    explicit VEXImageListView(QWidget *parent = nullptr);
    ~VEXImageListView() override;

    int flowLayoutHSpacing() const { return hSpacing; }
    void setFlowLayoutHSpacing(int spacing);
    int flowLayoutVSpacing() const { return vSpacing; }
    void setFlowLayoutVSpacing(int spacing);
    void insertAddFileItem();
    // Null until insertAddFileItem has been called.
    VEXMotionAddButton *addFileItem() const { return addButton; }
    // Counts the item tiles only, not the add tile.
    int getShowViewListCount() const { return int(itemViews.size()); }
    // The tiles belong to the grid and may be re-targeted or released by the next update, so
    // callers should keep ids rather than these pointers.
    const QList<VEXMotionItemView *> &shownItems() const { return itemViews; }
    const QList<MotionData> &dataList() const { return records; }
    bool setSelectedItem(const QString &itemId);
    QString selectedItemId() const { return selectedId; }
    VEXMotionItemView *findItem(const QString &itemId) const;
    void itemViewSelectedStateChanged(const VEXMotionItemView *view);
    void setItemSelectedEnabled(bool enabled);
    void clearSelectedItem();
    VEXMotionImageListView *getListView() const;
    // With quiet set, the tab view is not told that the selected item has gone.
    void deleteItem(const QString &itemId, bool quiet);
    void updateItems(const QList<MotionData> &list);
    void updateItem(const MotionData &data);
    void deleteAll();
    void setFilterButtonVisible(bool visible);
    void setDeleteAllButtonVisible(bool visible);
    int getVerticalScrollBarPosition() const;
    // Only remembers the position; scrollToSelectedItemIndex applies it.
    void setVerticalScrollBarPosition(int position) { scrollPosition = position; }
    void scrollToSelectedItemIndex() const;
    void scrollToItem(const QString &itemId);
    bool isForProperites() const;
    void triggerSelectedSignal();
    // When on, each resize of the content refreshes the tiles' close buttons; off by default.
    void setAutoUpdateCloseButtons(bool on) { autoUpdateCloseButtons = on; }
    void updateCloseButtons();
    void showBottomMargin() const;

signals:
    void addFileButtonClicked();

public slots:
    void movieViewClicked(const VEXMotionItemView *movieView);
    void filterButtonClicked();
    void deleteAllButtonClicked();
    void deleteFileButtonClicked(const MotionData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The one way a tile leaves the grid: out of the flow, then back to the pool. The caller takes
    // it out of itemViews.
    void releaseItem(VEXMotionItemView *view);

    QScrollArea *scrollArea = nullptr;
    QWidget *content = nullptr;
    VEXMotionFlowLayout *flow = nullptr;
    QWidget *filterRow = nullptr;
    QWidget *deleteAllRow = nullptr;
    // Turns null by itself if the button is destroyed with the content.
    QPointer<VEXMotionAddButton> addButton;
    int hSpacing = 0;
    int vSpacing = 0;
    // Empty when nothing is selected.
    QString selectedId;
    bool itemSelectedEnabled = true;
    int scrollPosition = 0;
    QList<MotionData> records;
    // Tile i shows records[i] once updateItems is done; code that changes one list must keep the
    // other in step.
    QList<VEXMotionItemView *> itemViews;
    bool autoUpdateCloseButtons = false;
};

// The properties window of the main window, or null (alerts' parent).
QWidget *vex_virtual_background_alert_parent();
