/*
 * Builds and runs three list pages on a common base: a grid of motion items and an empty page with
 * a hint, switched by showGrid. Each page keeps its own motionList next to the grid, and a change
 * has to go into both. Items come from the CategoryVirtualTemplate and VEXMotionFileManager
 * singletons, whose signals report finished downloads, additions and deletions to the pages. A
 * page's constructor calls buildForm first, because the rest of the setup uses the widgets it
 * creates. calcImageViewport stands apart and is plain arithmetic.
 */
#include "VEXMotionListViews.h"

#include "CategoryVirtualTemplate.h"
#include "VEXImageListView.h"
#include "VEXMotionFileManager.h"
#include "VEXMotionImageListView.h"

#include <VEXAlertView.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The column owns the spacer; the returned pointer is for callers that later pass it to
// takeSpacers.
QSpacerItem *fixedSpacer(QVBoxLayout *column, int height)
{
    auto *spacer = new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(spacer);
    return spacer;
}

void expandingSpacer(QVBoxLayout *column)
{
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

QLabel *tipRow(QVBoxLayout *column, const char *layoutName, const QString &text)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(layoutName);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 12, 0);
    auto *tip = new QLabel(text);
    tip->setObjectName("tipLabel");
    tip->setAlignment(Qt::AlignCenter);
    tip->setWordWrap(true);
    row->addWidget(tip);
    column->addLayout(row);
    return tip;
}

} // namespace

VEXMotionListPage::VEXMotionListPage(QWidget *parent) : QFrame(parent)
{
    setWindowTitle(tr("Frame"));
}

// Call once per page and before makeFilterRow, which connects to the grid made here. The returned
// column is also kept in emptyColumn, where takeSpacers looks for its spacers.
QVBoxLayout *VEXMotionListPage::buildForm(const char *outerName, const char *emptyLayoutName)
{
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(outerName);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    emptyWidget = new QScrollArea(this);
    emptyWidget->setObjectName("emptyWidget");
    emptyWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The empty page is a centred hint that the window around it scrolls: a pixel over its height showed a
    // scroll bar with nothing to scroll.
    emptyWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    emptyWidget->setWidgetResizable(true);
    emptyWidget->setFrameShape(QFrame::NoFrame);
    auto *top = new QWidget;
    top->setObjectName("topWidget");
    emptyColumn = new QVBoxLayout(top);
    emptyColumn->setObjectName(emptyLayoutName);
    emptyColumn->setSpacing(0);
    emptyWidget->setWidget(top);
    outer->addWidget(emptyWidget);
    grid = new VEXImageListView(this);
    grid->setObjectName("listFrame");
    outer->addWidget(grid);
    return emptyColumn;
}

// The row has no parent yet; the caller adds it to a layout, which takes it over.
QWidget *VEXMotionListPage::makeFilterRow(const char *layoutName, int top, int bottom)
{
    previewBtnWidget = new QWidget;
    previewBtnWidget->setObjectName("previewBtnWidget");
    auto *row = new QHBoxLayout(previewBtnWidget);
    row->setObjectName(layoutName);
    row->setSpacing(0);
    row->setContentsMargins(0, top, 0, bottom);
    previewBtn = new QPushButton(tr("Filters"), previewBtnWidget);
    previewBtn->setObjectName("previewBtn");
    row->addWidget(previewBtn);
    row->addStretch(1);
    connect(previewBtn, &QPushButton::clicked, grid, &VEXImageListView::filterButtonClicked);
    return previewBtnWidget;
}

// Sets both parts from one flag, so exactly one is chosen. A filter row inside the empty page
// follows that page by itself; the last step serves a row placed below it.
void VEXMotionListPage::showGrid(bool on)
{
    grid->setVisible(on);
    emptyWidget->setVisible(!on);
    if (filterRowBelowEmptyPage && previewBtnWidget)
        previewBtnWidget->setVisible(filterRowWanted && !on);
}

// Takes the addresses of the member pointers so that they can be cleared: a repeated call then
// stops at the null check instead of using a deleted spacer.
void VEXMotionListPage::takeSpacers(std::initializer_list<QSpacerItem **> spacers)
{
    for (QSpacerItem **spacer : spacers) {
        if (!*spacer)
            continue;
        const int index = emptyColumn->indexOf(*spacer);
        // takeAt only detaches the item and hands it over, so it has to be deleted here.
        if (index >= 0)
            delete emptyColumn->takeAt(index);
        *spacer = nullptr;
    }
}

bool VEXMotionListPage::setSelectedItem(const QString &itemId)
{
    return grid->setSelectedItem(itemId);
}

void VEXMotionListPage::setItemSelectedEnabled(bool enabled)
{
    grid->setItemSelectedEnabled(enabled);
}

void VEXMotionListPage::clearSelectedItem()
{
    grid->clearSelectedItem();
}

// Climbs from the direct parent to the nearest VEXMotionImageListView. Returns null when there is
// none, so callers test the result.
VEXMotionImageListView *VEXMotionListPage::getListView() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<VEXMotionImageListView *>(w))
            return tabs;
    return nullptr;
}

// A hidden widget that retains its size would leave a gap beside the visible part. sizePolicy
// returns a copy, so the change counts only after setSizePolicy.
void VEXMotionListPage::setRemoveRetainSizeWhenHidden(QWidget *widget) const
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    widget->setSizePolicy(policy);
}

// --- one product group

VEXVexilListView::VEXVexilListView(const QString &groupId, QWidget *parent) : VEXMotionListPage(parent), group(groupId)
{
    // The empty page holds the retry part and, below it, the filter row.
    QVBoxLayout *page = buildForm("verticalLayout_2", "verticalLayout_top");
    page->setContentsMargins(0, 0, 0, 0);
    retryWidget = new QWidget;
    retryWidget->setObjectName("retryWidget");
    retryWidget->setMinimumHeight(100);
    auto *column = new QVBoxLayout(retryWidget);
    column->setObjectName("verticalLayout_3");
    column->setSpacing(0);
    page->addWidget(retryWidget);
    fixedSpacer(column, 30);
    expandingSpacer(column);
    tipRow(column, "horizontalLayout_3", tr("virtual.vexil.no.data.tip"));
    fixedSpacer(column, 15);
    auto *retryRow = new QHBoxLayout;
    retryRow->setObjectName("horizontalLayout");
    retryRow->addStretch(1);
    retry = new QPushButton(tr("Retry"));
    retry->setObjectName("retryButton");
    retryRow->addWidget(retry);
    retryRow->addStretch(1);
    column->addLayout(retryRow);
    expandingSpacer(column);
    fixedSpacer(column, 65);
    fixedSpacer(column, 15);
    page->addWidget(makeFilterRow("horizontalLayout_2", 15, 30));
    grid->setFrameShape(QFrame::NoFrame);
    grid->setFrameShadow(QFrame::Plain);
    grid->setLineWidth(0);
    grid->setAutoFillBackground(false);
    setRemoveRetainSizeWhenHidden(emptyWidget);
    setRemoveRetainSizeWhenHidden(grid);
    // The loading overlay lies outside the layouts, so eventFilter has to resize it along with
    // retryWidget.
    retryWidget->installEventFilter(this);
    emptyWidget->hide();
    // Comes last, because it fills the grid, may put the overlay on retryWidget and decides which
    // part is shown.
    initListView();
}

// The constructor calls this once; a second call would connect the handlers again and run them
// twice per signal. The items are loaded before initLoadingView, which decides by the grid's
// count.
void VEXVexilListView::initListView()
{
    connect(retry, &QPushButton::clicked, this, &VEXVexilListView::retryDownloadList);
    connect(CategoryVirtualTemplate::instance(), &CategoryVirtualTemplate::resourceDownloadFinished, this,
            [this](const MotionData &data, bool update) {
                if (update)
                    updateItem(data);
                else
                    initItemListView();
            });
    initItemListView();
    initLoadingView();
}

// Reads the group's current items again. When copyListForVexil returns false, the list, the grid
// and the visible part stay as they are.
void VEXVexilListView::initItemListView()
{
    const QList<MotionData> groupItems = CategoryVirtualTemplate::instance()->getGroupList(group);
    QList<MotionData> newList;
    if (!VEXMotionFileManager::instance()->copyListForVexil(newList, motionList, groupItems))
        return;
    if (!newList.isEmpty()) {
        // hideLoading picks the visible part from the old motionList, which may still be empty, so
        // showGrid(true) has to follow it. An empty new list leaves the overlay in place.
        if (loadingBackground)
            hideLoading();
        showGrid(true);
    } else {
        showGrid(false);
    }
    motionList = newList;
    grid->updateItems(motionList);
    grid->triggerSelectedSignal();
}

// Connects first so that a later finish is heard. A request already finished goes straight to
// itemListFinished, a pending one with an empty grid shows the overlay, and a pending one with
// items on show changes nothing.
void VEXVexilListView::initLoadingView()
{
    connect(CategoryVirtualTemplate::instance(), &CategoryVirtualTemplate::groupListFinishedSignal, this,
            &VEXVexilListView::itemListFinished);
    if (CategoryVirtualTemplate::instance()->groupDownloadRequestFinished(group))
        itemListFinished();
    else if (grid->getShowViewListCount() == 0)
        showLoading();
}

// Ends the loading state whether or not items came. hideLoading goes by motionList, but the
// showGrid after it has the last word and goes by the grid's count.
void VEXVexilListView::itemListFinished()
{
    const bool empty = grid->getShowViewListCount() == 0;
    if (loadingBackground)
        hideLoading();
    showGrid(!empty);
    // The pages of all groups hear the same signal, so only the one whose Retry was pressed warns.
    // Clearing the id first limits one press to one warning.
    if (empty && retryGroupId == group) {
        retryGroupId.clear();
        VEXAlertView::warning(vex_virtual_background_alert_parent(), tr("Alert.Title"), tr("login.check.note.network"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    }
}

// Does nothing while an overlay exists, so two never stack. The overlay is a child of retryWidget
// in the empty page, hence the showGrid(false) to make it visible.
void VEXVexilListView::showLoading()
{
    if (loadingBackground)
        return;
    loadingBackground = new QWidget(retryWidget);
    loadingBackground->setObjectName("loadingBG");
    loadingBackground->setGeometry(getLoadingBGRect());
    loadingBackground->show();
    showGrid(false);
    auto *row = new QHBoxLayout(loadingBackground);
    auto *button = new QPushButton(loadingBackground);
    button->setObjectName("loadingBtn");
    row->addWidget(button);
    button->show();
    loadingTimer = new QTimer(loadingBackground);
    connect(loadingTimer, &QTimer::timeout, button, [this, button] {
        // Counts 1 to 8 and wraps: 0 gives 1, 7 gives 8, and 8 gives 0 + 1 = 1. At 100 ms a step,
        // one round takes 0.8 seconds.
        loadingStatus = loadingStatus % 8 + 1;
        vex_flush_style(button, "status", loadingStatus);
    });
    loadingTimer->start(100);
}

QRect VEXVexilListView::getLoadingBGRect() const
{
    // Leaves 10 pixels free at the right: a retryWidget of 300 by 200 gives 290 by 200.
    return QRect(0, 0, retryWidget->width() - 10, retryWidget->height());
}

void VEXVexilListView::hideLoading()
{
    if (!loadingBackground)
        return;
    showGrid(!motionList.isEmpty());
    loadingTimer->stop();
    // The button and the timer are children of the overlay and go with it. Both pointers are then
    // cleared, because a non-null loadingBackground is what the other methods take as loading.
    delete loadingBackground;
    loadingBackground = nullptr;
    loadingTimer = nullptr;
}

bool VEXVexilListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == retryWidget && event->type() == QEvent::Resize && loadingBackground)
        loadingBackground->setGeometry(getLoadingBGRect());
    return VEXMotionListPage::eventFilter(watched, event);
}

// The group id and the overlay are set before download is called, so a finish signal sent during
// that call finds both in place.
void VEXVexilListView::retryDownloadList()
{
    emptyWidget->hide();
    grid->setVisible(true);
    retryGroupId = group;
    showLoading();
    CategoryVirtualTemplate::instance()->download();
}

// Replaces the first entry with the same itemId. Without a match motionList is unchanged, but the
// grid is told all the same.
void VEXVexilListView::updateItem(const MotionData &data)
{
    for (MotionData &d : motionList) {
        if (d.itemId == data.itemId) {
            d = data;
            break;
        }
    }
    grid->updateItem(data);
}

void VEXVexilListView::setFilterButtonVisible(bool visible)
{
    grid->setFilterButtonVisible(visible);
    filterRowWanted = visible;
    // The row sits in the empty page: it shows whenever that page does.
    previewBtnWidget->setVisible(visible);
}

// --- the user's own files

VEXMyMotionListView::VEXMyMotionListView(QWidget *parent) : VEXMotionListPage(parent)
{
    QVBoxLayout *column = buildForm("verticalLayout_2", "verticalLayout");
    spacer30 = fixedSpacer(column, 30);
    expandingSpacer(column);
    add = new QPushButton;
    add->setObjectName("addButton");
    column->addWidget(add, 0, Qt::AlignHCenter);
    spacer15 = fixedSpacer(column, 15);
    spacer12 = fixedSpacer(column, 12);
    tipRow(column, "horizontalLayout_2", tr("virtual.mylist.no.data.tip"));
    expandingSpacer(column);
    spacer34 = fixedSpacer(column, 34);
    spacer40 = fixedSpacer(column, 40);
    column->addWidget(makeFilterRow("horizontalLayout", 30, 30));
    grid->setFrameShape(QFrame::StyledPanel);
    grid->setFrameShadow(QFrame::Raised);
    setRemoveRetainSizeWhenHidden(grid);
    grid->insertAddFileItem();
    grid->setDeleteAllButtonVisible(true);
    grid->hide();
    connect(add, &QPushButton::clicked, this, &VEXMyMotionListView::chooseLocalFileDialog);
    connect(grid, &VEXImageListView::addFileButtonClicked, this, &VEXMyMotionListView::chooseLocalFileDialog);
    VEXMotionFileManager *files = VEXMotionFileManager::instance();
    // Queued, so the two add handlers run later from the event loop. deleteResourceFinished below
    // uses the default connection and runs inside the emit when that happens on this thread.
    connect(files, &VEXMotionFileManager::addResourceFinished, this, &VEXMyMotionListView::addResourceFinished,
            Qt::QueuedConnection);
    connect(files, &VEXMotionFileManager::addResourcesFinished, this, &VEXMyMotionListView::addResourcesFinished,
            Qt::QueuedConnection);
    connect(files, &VEXMotionFileManager::deleteResourceFinished, this, &VEXMyMotionListView::deleteResourceFinished);
}

void VEXMyMotionListView::setItemSelectedEnabled(bool enabled)
{
    itemSelectedEnabled = enabled;
    VEXMotionListPage::setItemSelectedEnabled(enabled);
}

void VEXMyMotionListView::chooseLocalFileDialog()
{
    // A start folder that is not there (a home without a desktop folder) made the dialog take
    // its name for a file name and pre-fill it: the home folder stands in for it.
    QString folder = VEXMotionFileManager::instance()->getChooseFileDir();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QStringList files;
    {
        vex::HotKeyLocker locker;
        files = QFileDialog::getOpenFileNames(this, QString(), folder,
                                              "Background Files(*.bmp *.tga *.png *.jpg *.gif *.jfif *.psd *.mp4 "
                                              "*.ts *.mov *.flv *.mkv *.avi *.webm)");
    }
    // A cancelled dialog returns an empty list. Passing this names the page as the asker, which
    // the finish handlers compare with sourceUi.
    if (!files.isEmpty())
        VEXMotionFileManager::instance()->addMyResources(this, files);
    // The dialog runs its own event loop, so the application may have begun to exit before it
    // returns; the window is then left alone.
    if (!vex_get_app_exiting())
        if (QWidget *top = vex_get_toplevel_view(this, vex_get_main_view()))
            top->raise();
}

// Lists a new file whoever asked for it, newest first. Only the last file of a batch this page
// asked for is selected, so adding three files moves the selection once.
void VEXMyMotionListView::addResourceFinished(const QObject *sourceUi, const MotionData &md, bool isLast)
{
    const MotionData stored = VEXMotionFileManager::instance()->insertMotionData(md, "myFileList");
    showGrid(true);
    motionList.prepend(stored);
    grid->updateItems(motionList);
    if (sourceUi == this && isLast && itemSelectedEnabled)
        if (VEXMotionImageListView *tabs = getListView())
            tabs->clickItemWithSendSignal(stored, false);
}

// error is a set of bits. Too large alone gives just the size message, other bits alone the
// general one, and both together give the general message and then the size message.
void VEXMyMotionListView::addResourcesFinished(const QObject *sourceUi, int error)
{
    if (sourceUi != this || error == 0)
        return;
    const auto alert = [](const char *key) {
        vex_alert_error_message(vex_virtual_background_alert_parent(), tr("Alert.Title"), tr(key), QDialogButtonBox::Ok,
                                QDialogButtonBox::Ok);
    };
    if (error == MotionAddTooLarge) {
        alert("virtual.resource.add.file.exceed.tip");
        return;
    }
    alert("virtual.resource.add.file.other.error.tip");
    if (error & MotionAddTooLarge)
        alert("virtual.resource.add.file.exceed.tip");
}

// An item this page does not hold ends the call at once. The entry is kept in taken because the
// tab view still needs it after it has left motionList; a tab view that is itself the source is
// not called.
void VEXMyMotionListView::deleteResourceFinished(const QObject *sourceUi, const QString &itemId, bool isVbUsed,
                                                 bool isSourceUsed)
{
    MotionData taken;
    if (!VEXMotionFileManager::instance()->findAndRemoveAt(taken, motionList, itemId))
        return;
    grid->deleteItem(itemId, false);
    if (grid->getShowViewListCount() == 0)
        showGrid(false);
    VEXMotionImageListView *tabs = getListView();
    if (tabs && tabs != sourceUi)
        tabs->deleteItemWithSendSignal(taken, isVbUsed, isSourceUsed, false);
}

// When copyList returns false, nothing changes and nothing is reported. Otherwise isRemovedChanged
// gets the unusable items and those of the last report, and only when it returns true is a notice
// sent and the record replaced.
void VEXMyMotionListView::updateMotionList(const QList<MotionData> &list)
{
    VEXMotionFileManager *files = VEXMotionFileManager::instance();
    QList<MotionData> newList;
    QList<MotionData> unusable;
    if (!files->copyList(newList, motionList, list, &unusable))
        return;
    QList<MotionData> newlyRemoved;
    if (files->isRemovedChanged(newlyRemoved, unusable, reportedRemoved)) {
        files->notifyCheckedRemoved(newlyRemoved);
        reportedRemoved = unusable;
    }
    showGrid(!newList.isEmpty());
    motionList = newList;
    grid->updateItems(motionList);
}

void VEXMyMotionListView::deleteItem(const QString &itemId)
{
    VEXMotionFileManager::instance()->removeAt(motionList, itemId);
    grid->deleteItem(itemId, false);
    // isVisible is also false while a parent is hidden, so showGrid(false) may run with the empty
    // page already chosen; it then just sets the same state again.
    if (grid->getShowViewListCount() == 0 && !emptyWidget->isVisible())
        showGrid(false);
}

void VEXMyMotionListView::deleteItemEx(const QString &itemId)
{
    VEXMotionFileManager::instance()->removeAt(motionList, itemId);
    deleteItem(itemId);
}

void VEXMyMotionListView::deleteAll()
{
    motionList.clear();
    grid->deleteAll();
    showGrid(false);
}

void VEXMyMotionListView::setFilterButtonVisible(bool visible)
{
    grid->setFilterButtonVisible(visible);
    previewBtnWidget->setVisible(visible);
    // The column starts with both sets of spacers. With the filter row, 30 + 15 + 34 = 79 pixels
    // of fixed height stay; without it, 12 + 40 = 52. Taken spacers do not come back, so use one
    // value per page.
    if (visible)
        takeSpacers({&spacer12, &spacer40});
    else
        takeSpacers({&spacer15, &spacer30, &spacer34});
}

// --- the recent list

VEXRecentListView::VEXRecentListView(QWidget *parent) : VEXMotionListPage(parent)
{
    QVBoxLayout *column = buildForm("verticalLayout", "verticalLayout_2");
    spacer30 = fixedSpacer(column, 30);
    spacer8 = fixedSpacer(column, 8);
    expandingSpacer(column);
    tipRow(column, "horizontalLayout_2", tr("virtual.recent.no.data.tip"));
    expandingSpacer(column);
    spacer35 = fixedSpacer(column, 35);
    column->addWidget(makeFilterRow("horizontalLayout", 30, 30));
    grid->setFrameShape(QFrame::StyledPanel);
    grid->setFrameShadow(QFrame::Raised);
    setRemoveRetainSizeWhenHidden(emptyWidget);
    setRemoveRetainSizeWhenHidden(grid);
    grid->setAutoUpdateCloseButtons(true);
    grid->hide();
    connect(VEXMotionFileManager::instance(), &VEXMotionFileManager::deleteResourceFinished, this,
            &VEXRecentListView::deleteResourceFinished, Qt::QueuedConnection);
}

// Unlike the page of the user's own files, this one ignores the result of copyList: the list, the
// visible part and reportedRemoved are set on each call.
void VEXRecentListView::updateMotionList(const QList<MotionData> &list)
{
    VEXMotionFileManager *files = VEXMotionFileManager::instance();
    QList<MotionData> newList;
    QList<MotionData> unusable;
    files->copyList(newList, motionList, list, &unusable);
    QList<MotionData> newlyRemoved;
    if (files->isRemovedChanged(newlyRemoved, unusable, reportedRemoved))
        files->notifyCheckedRemoved(newlyRemoved);
    reportedRemoved = unusable;
    showGrid(!newList.isEmpty());
    motionList = newList;
    grid->updateItems(motionList);
}

// Acts on a deletion from any source, hence the unnamed parameters. The visible part follows
// motionList here, not the grid's count as in deleteItem.
void VEXRecentListView::deleteResourceFinished(const QObject *, const QString &itemId, bool, bool)
{
    VEXMotionFileManager::instance()->removeAt(motionList, itemId);
    grid->deleteItem(itemId, true);
    showGrid(!motionList.isEmpty());
}

void VEXRecentListView::deleteItem(const QString &itemId)
{
    VEXMotionFileManager::instance()->removeAt(motionList, itemId);
    grid->deleteItem(itemId, true);
    if (grid->getShowViewListCount() == 0 && !emptyWidget->isVisible())
        showGrid(false);
}

void VEXRecentListView::setFilterButtonVisible(bool visible)
{
    grid->setFilterButtonVisible(visible);
    previewBtnWidget->setVisible(visible);
    // The same choice between two sets: 30 + 8 = 38 pixels stay with the filter row, 35 without
    // it.
    if (visible)
        takeSpacers({&spacer35});
    else
        takeSpacers({&spacer30, &spacer8});
}

QRectF calcImageViewport(double &scale, const QRectF &imageRect, const QRectF &viewRect)
{
    const double iw = imageRect.width();
    const double ih = imageRect.height();
    const double vw = viewRect.width();
    const double vh = viewRect.height();
    // Keeps zero and negative sizes out of the divisions below. A scale of 0 marks this case, and
    // the rectangle covers the whole image.
    if (iw <= 0 || ih <= 0 || vw <= 0 || vh <= 0) {
        scale = 0;
        return QRectF(0, 0, 1, 1);
    }
    // The image is wider in proportion than the view, so the height sets the scale and the sides
    // are cut. For 400 by 200 in 100 by 100, d = 400 * 100 / 200 = 200 and scale = 200 / 400 =
    // 0.5; the part starts at 100 * 0.5 / 200 = 0.25 and is 100 / 200 = 0.5 wide.
    if (iw / ih > vw / vh) {
        const double d = iw * vh / ih;
        scale = d / iw;
        return QRectF((d - vw) * 0.5 / d, 0, vw / d, 1);
    }
    // Here the width sets the scale, and top and bottom are cut. For 100 by 200 in 100 by 100, c =
    // 200 and scale = 1; the part starts at 0.25 and is 0.5 high. Equal proportions also end here:
    // c equals vh, and the whole image stays visible.
    const double c = vw * ih / iw;
    scale = c / ih;
    return QRectF(0, (c - vh) * 0.5 / c, 1, vh / c);
}
