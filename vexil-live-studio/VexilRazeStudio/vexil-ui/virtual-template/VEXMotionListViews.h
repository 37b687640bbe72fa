#pragma once
// The pages of the virtual-background tab view: one product group with its
// loading and retry, the user's own files with the file chooser, and the
// recent list. Each shows its grid or its empty page, never both (main thread).
#include "MotionData.h"

#include <QFrame>
#include <QList>
#include <QRectF>
#include <QScrollArea>

#include <initializer_list>

class QLabel;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QTimer;
class QVBoxLayout;
class VEXImageListView;
class VEXMotionImageListView;

// Common parts of a page: the grid "listFrame", the empty page "emptyWidget"
// and the filter row "previewBtnWidget".
class VEXMotionListPage : public QFrame
{
    Q_OBJECT
public:
    explicit VEXMotionListPage(QWidget *parent);
    bool setSelectedItem(const QString &itemId);
    virtual void setItemSelectedEnabled(bool enabled);
    void clearSelectedItem();
    VEXImageListView *getImageListView() const { return grid; }
    QWidget *emptyPage() const { return emptyWidget; }
    const QList<MotionData> &shownList() const { return motionList; }
    VEXMotionImageListView *getListView() const;
    void setRemoveRetainSizeWhenHidden(QWidget *widget) const;

protected:
    // Builds the empty page's column (the caller fills it) and the grid.
    QVBoxLayout *buildForm(const char *outerName, const char *emptyLayoutName);
    void showGrid(bool on);
    QWidget *makeFilterRow(const char *layoutName, int top, int bottom);
    // Takes the spacers out of the empty page for good.
    void takeSpacers(std::initializer_list<QSpacerItem **> spacers);

    QScrollArea *emptyWidget = nullptr;
    VEXImageListView *grid = nullptr;
    QWidget *previewBtnWidget = nullptr;
    QPushButton *previewBtn = nullptr;
    QVBoxLayout *emptyColumn = nullptr;
    QList<MotionData> motionList;
    // A filter row below the empty page rather than in it: shown, when wanted, only while
    // the grid (which has its own) is hidden.
    bool filterRowBelowEmptyPage = false;
    bool filterRowWanted = true;
};

class VEXVexilListView : public VEXMotionListPage
{
    Q_OBJECT
public:
    VEXVexilListView(const QString &groupId, QWidget *parent);
    QString groupId() const { return group; }
    void setForProperties(bool on) { forProperties = on; }
    bool isForProperties() const { return forProperties; }
    void initListView();
    void initItemListView();
    void initLoadingView();
    void itemListStarted() { showLoading(); }
    void itemListFinished();
    void showLoading();
    void hideLoading();
    QRect getLoadingBGRect() const;
    void retryDownloadList();
    void updateItem(const MotionData &data);
    void setFilterButtonVisible(bool visible);
    QWidget *loadingOverlay() const { return loadingBackground; }
    QPushButton *retryButton() const { return retry; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString group;
    QString retryGroupId;
    bool forProperties = false;
    QWidget *retryWidget = nullptr;
    QPushButton *retry = nullptr;
    QWidget *loadingBackground = nullptr;
    QTimer *loadingTimer = nullptr;
    int loadingStatus = 0;
};

class VEXMyMotionListView : public VEXMotionListPage
{
    Q_OBJECT
public:
    explicit VEXMyMotionListView(QWidget *parent);
    void setItemSelectedEnabled(bool enabled) override;
    void updateMotionList(const QList<MotionData> &list);
    void chooseLocalFileDialog();
    void addResourceFinished(const QObject *sourceUi, const MotionData &md, bool isLast);
    void addResourcesFinished(const QObject *sourceUi, int error);
    void deleteResourceFinished(const QObject *sourceUi, const QString &itemId, bool isVbUsed, bool isSourceUsed);
    void deleteItem(const QString &itemId);
    void deleteItemEx(const QString &itemId);
    void deleteAll();
    void setFilterButtonVisible(bool visible);
    QPushButton *addButton() const { return add; }

private:
    QPushButton *add = nullptr;
    QSpacerItem *spacer15 = nullptr;
    QSpacerItem *spacer12 = nullptr;
    QSpacerItem *spacer30 = nullptr;
    QSpacerItem *spacer34 = nullptr;
    QSpacerItem *spacer40 = nullptr;
    QList<MotionData> reportedRemoved;
    bool itemSelectedEnabled = true;
};

class VEXRecentListView : public VEXMotionListPage
{
    Q_OBJECT
public:
    explicit VEXRecentListView(QWidget *parent);
    void updateMotionList(const QList<MotionData> &list);
    void deleteResourceFinished(const QObject *sourceUi, const QString &itemId, bool isVbUsed, bool isSourceUsed);
    void deleteItem(const QString &itemId);
    void setFilterButtonVisible(bool visible);

private:
    QSpacerItem *spacer30 = nullptr;
    QSpacerItem *spacer8 = nullptr;
    QSpacerItem *spacer35 = nullptr;
    QList<MotionData> reportedRemoved;
};

// The part of an image (fractions of its size) that stays visible when it is
// scaled to cover the view and centred; the scale in scale.
QRectF calcImageViewport(double &scale, const QRectF &imageRect, const QRectF &viewRect);
