#pragma once
// The virtual-background picker: tabs for the recent items, each downloaded
// product group and the user's own files, a motion-off check box and one page
// of thumbnails per tab, with an error toast. The properties window of the
// background-template source embeds it (main thread).
#include "MotionData.h"
#include "VEXVirtualBackgroundResourceList.h"

#include <QMap>
#include <QPointer>

#include <functional>

class QButtonGroup;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;
class QPushButton;
class VEXCheckBox;
class VEXImageListView;
class VEXMotionErrorLayer;
class VEXMyMotionListView;
class VEXRecentListView;
class VEXVexilListView;

// Where a picker lives: a stand-alone view, or a source's properties window.
enum class VEXMotionViewType : int { Dialog = 0, Properties = 1 };

class VEXMotionImageListView : public VEXVirtualBackgroundResourceList
{
    Q_OBJECT
public:
    VEXMotionImageListView(QWidget *parent = nullptr, VEXMotionViewType type = VEXMotionViewType::Dialog,
                           const std::function<void(QWidget *)> &init = {});
    ~VEXMotionImageListView() override;

    VEXMotionViewType viewType() const { return type; }
    void clickItemWithSendSignal(const MotionData &data, bool force);
    bool RetryDownload();
    void onRetryDownloadClicked();
    void setSelectedItem(const QString &itemId);
    void switchToSelectItem(const QString &itemId);
    void deleteItemWithSendSignal(const MotionData &data, bool isVbUsed, bool isSourceUsed, bool fromRecentTab);
    void clearSelectedItem();
    void setItemSelectedEnabled(bool enabled);
    void setCheckBoxEnabled(bool enabled);
    void setCheckState(bool checked);
    void setFilterButtonVisible(bool visible);
    void showApplyErrorToast();
    void adjustErrTipSize(QSize size);
    bool isRecentTab(const VEXImageListView *grid) const;
    VEXImageListView *getImageListView(int index) const;
    bool imageItemViewExisted(const QString &itemId) const;
    void clearImage() const;

    void onRetryDownloadCallback(const MotionData &data, bool);
    void onCheckedRemoved(const MotionData &md, bool isVbUsed, bool isSourceUsed);

    int currentTabIndex() const { return currentIndex; }
    int pageCount() const;
    const MotionData &currentItem() const { return currentData; }
    bool retryPending() const { return retryRequested; }
    VEXCheckBox *motionOffCheckBox() const { return checkBox; }
    QButtonGroup *tabButtons() const { return buttonGroup; }
    VEXRecentListView *recentPage() const { return recentView; }
    VEXMyMotionListView *myPage() const { return myView; }
    VEXVexilListView *groupPage(int index) const { return groupListViews.value(index); }
    VEXMotionErrorLayer *errorToast() const { return errorLayer; }

signals:
    void clickCategoryIndex(int index);
    void setSelectedItemFailed(const QString &itemId);

public slots:
    void clickItemWithSendSignal(int groupIndex, int itemIndex);
    void deleteAllResources();
    void buttonGroupSlot(int buttonId);
    void onAllDownloadFinished(bool ok);
    // A background-template source reported a failure: the choice is withdrawn.
    void onBackgroundTemplateSourceError();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void initCategory(VEXMotionViewType viewType);
    void initScrollArea();
    void initCategoryIndex();
    void initCheckBox();
    void showTab(int index);
    void placeToast(const QSize &size);

    QButtonGroup *buttonGroup = nullptr;
    int currentIndex = 0;
    VEXMotionViewType type = VEXMotionViewType::Dialog;
    VEXMotionErrorLayer *errorLayer = nullptr;
    bool itemSelectedEnabled = true;
    bool retryRequested = false;
    MotionData currentData;
    QMap<int, VEXVexilListView *> groupListViews;

    QScrollArea *topScrollArea = nullptr;
    QHBoxLayout *header = nullptr;
    QPushButton *recentButton = nullptr;
    QPushButton *myButton = nullptr;
    VEXCheckBox *checkBox = nullptr;
    QStackedWidget *stack = nullptr;
    VEXRecentListView *recentView = nullptr;
    VEXMyMotionListView *myView = nullptr;
};

// The first top-level properties dialog (property "topLevelFlag" is "propertyWindow"); null without one.
QWidget *getTopLevelWidget();

// The picker the frontend call hands out: the caller owns it.
QWidget *vex_make_virtual_background_resource_widget(QWidget *parent, const std::function<void(QWidget *)> &init,
                                                     bool forProperties, const QString &itemId, bool checked,
                                                     bool checkEnabled);
