/*
 * Builds the tabbed picker and keeps its tab buttons, stacked pages and selection in step. A tab's
 * button id, its stack index and, for group tabs, its key in groupListViews are the same number: 0
 * is the recent items, the groups follow from 1, and the user's own files come last. A click on an
 * item is remembered in currentData, reported to the current background source, added to a recent
 * list and then announced by signal if its files are valid. When files are missing, a retry sets
 * retryRequested, and the download callbacks use that flag to decide whether to update the source
 * or warn the user.
 */
#include "VEXMotionImageListView.h"

#include "CategoryVirtualTemplate.h"
#include "VEXImageListView.h"
#include "VEXMotionFileManager.h"
#include "VEXMotionListViews.h"
#include "virtual-template-log.h"
#include "virtual-template-resources.h"

#include "virtual-template-main-window.h"
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXDialogView.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <rir/rir.hpp>

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>

namespace {

constexpr const char *kBackgroundSource = "vexil_background_template_source";

CategoryVirtualTemplate *category()
{
    return CategoryVirtualTemplate::instance();
}

// The main window's current scene item when it is a background-template source.
rir_source_t *currentBackgroundSource()
{
    rir_sceneitem_t *item = vex_virtual_background_current_item();
    rir_source_t *source = item ? rir_sceneitem_get_source(item) : nullptr;
    const char *id = source ? rir_source_get_unversioned_id(source) : nullptr;
    return id && strcmp(id, kBackgroundSource) == 0 ? source : nullptr;
}

void sendMethod(rir_source_t *source, const char *method, const QString &itemId = QString())
{
    RIRDataAutoRelease data = rir_data_create();
    rir_data_set_string(data, "method", method);
    // A null id leaves the key out altogether, as clearImage() does; an empty but non-null id
    // would still be written.
    if (!itemId.isNull())
        rir_data_set_string(data, "itemId", itemId.toUtf8().constData());
    vex_source_set_private_data(source, data);
}

// Wraps a page in a plain widget with a margin-free row. The holder has no parent here; the stack
// takes it over when it is added.
QWidget *hostPage(QWidget *page, const char *name, const char *layoutName)
{
    auto *holder = new QWidget;
    holder->setObjectName(name);
    auto *row = new QHBoxLayout(holder);
    row->setObjectName(layoutName);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(page);
    return holder;
}

} // namespace

// The order of the steps matters. The init callback runs before any child widget exists, type must
// be set before the init steps that read it, and initCategory() must create the group pages before
// initScrollArea() sets their filter buttons and initCategoryIndex() shows the first of them.
VEXMotionImageListView::VEXMotionImageListView(QWidget *parent, VEXMotionViewType viewType,
                                               const std::function<void(QWidget *)> &init)
    : VEXVirtualBackgroundResourceList(parent)
{
    vex_virtual_template_init_resources();
    buttonGroup = new QButtonGroup(this);
    buttonGroup->setExclusive(true);
    if (init)
        init(this);
    setProperty("showHandCursor", true);
    setCursor(Qt::ArrowCursor);
    buildForm();
    checkBox->setEnabled(false);
    type = viewType;
    setProperty("viewType", int(type));
    VEXMotionFileManager *files = VEXMotionFileManager::instance();
    // Queued, so the slot runs later from this object's event loop and not in the middle of the
    // emitter's work. The two download connections below work the same way.
    connect(files, &VEXMotionFileManager::checkedRemoved, this, &VEXMotionImageListView::onCheckedRemoved,
            Qt::QueuedConnection);
    connect(category(), &CategoryVirtualTemplate::allDownloadFinished, this,
            &VEXMotionImageListView::onAllDownloadFinished, Qt::QueuedConnection);
    connect(category(), &CategoryVirtualTemplate::resourceDownloadFinished, this,
            &VEXMotionImageListView::onRetryDownloadCallback, Qt::QueuedConnection);
    initCheckBox();
    initCategory(type);
    initScrollArea();
    initCategoryIndex();
    vex_add_css(this, {"VEXMotionImageListView", "VEXLoadingBtn", "VEXMotionErrorLayer"});
    // Direct, so deleteAllResources() runs inside the emit and reads getMyList() before the
    // emitter moves on to its next step.
    connect(files, &VEXMotionFileManager::deleteMyResources, this, &VEXMotionImageListView::deleteAllResources,
            Qt::DirectConnection);
    // Covers just the two fixed pages; initCategory() does the same for the group pages.
    if (type == VEXMotionViewType::Dialog) {
        recentView->getImageListView()->showBottomMargin();
        myView->getImageListView()->showBottomMargin();
    }
    if (QWidget *top = vex_get_toplevel_view(this, vex_get_main_view()))
        top->installEventFilter(this);
}

VEXMotionImageListView::~VEXMotionImageListView()
{
    // Queued work aimed at the picker stops counting it as alive from here on.
    vex_object_remove(this);
}

// Creates the fixed parts: the header with the recent and own-files buttons, and the two pages
// that belong to them. Group tabs are slotted in between later by initCategory(), which relies on
// this order in both the header and the stack.
void VEXMotionImageListView::buildForm()
{
    setObjectName("VEXMotionImageListView");
    resize(618, 395);
    setFrameShape(QFrame::NoFrame);
    setWindowTitle(tr("Frame"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName("gridLayout_2");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    topScrollArea = new QScrollArea(this);
    topScrollArea->setObjectName("topScrollArea");
    topScrollArea->setFrameShape(QFrame::NoFrame);
    topScrollArea->setWidgetResizable(true);
    topScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    topScrollArea->setAutoFillBackground(true);
    topScrollArea->viewport()->setCursor(Qt::ArrowCursor);
    auto *contents = new QWidget;
    contents->setObjectName("scrollAreaWidgetContents");
    header = new QHBoxLayout(contents);
    header->setObjectName("horizontalLayout_scrollarea");
    header->setContentsMargins(0, 0, 0, 0);
    recentButton = new QPushButton(contents);
    recentButton->setObjectName("btn_recent");
    recentButton->setCheckable(true);
    recentButton->setChecked(true);
    recentButton->setAutoExclusive(true);
    myButton = new QPushButton(contents);
    myButton->setObjectName("btn_my");
    myButton->setCheckable(true);
    myButton->setAutoExclusive(true);
    checkBox = new VEXCheckBox(tr("virtual.view.image.close.motion"), contents);
    checkBox->setObjectName("checkBoxMotionOff");
    header->addWidget(recentButton);
    header->addWidget(myButton);
    header->addStretch(1);
    header->addWidget(checkBox);
    topScrollArea->setWidget(contents);
    grid->addWidget(topScrollArea, 0, 0);
    stack = new QStackedWidget(this);
    stack->setObjectName("stackedWidget");
    stack->setLineWidth(0);
    recentView = new VEXRecentListView(nullptr);
    recentView->setObjectName("recentView");
    myView = new VEXMyMotionListView(nullptr);
    myView->setObjectName("myView");
    for (QFrame *page : {static_cast<QFrame *>(recentView), static_cast<QFrame *>(myView)}) {
        page->setFrameShape(QFrame::NoFrame);
        page->setFrameShadow(QFrame::Raised);
        page->setLineWidth(0);
    }
    stack->addWidget(hostPage(recentView, "page", "horizontalLayout"));
    stack->addWidget(hostPage(myView, "page_4", "horizontalLayout_4"));
    // At this point the stack holds two pages and index 1 is the user's own files;
    // initCategoryIndex() makes the final choice once the groups are in.
    stack->setCurrentIndex(1);
    grid->addWidget(stack, 1, 0);
}

void VEXMotionImageListView::initCheckBox()
{
    QSizePolicy policy = checkBox->sizePolicy();
    // A hidden check box must give up its room in the header, since initScrollArea() hides it in
    // the Dialog view.
    policy.setRetainSizeWhenHidden(false);
    checkBox->setSizePolicy(policy);
    connect(checkBox, &VEXCheckBox::clicked, this, &VEXMotionImageListView::checkState);
}

// Adds one button and one page for each valid, non-custom group. Inserting both at n pushes the
// own-files tab to the right: with two groups the recent tab is 0, the groups are 1 and 2, and the
// own files are 3 in the button group, the header and the stack alike.
void VEXMotionImageListView::initCategory(VEXMotionViewType viewType)
{
    buttonGroup->addButton(recentButton, 0);
    int n = 0;
    for (const vex::rsm::Group &group : category()->getGroups()) {
        if (!group || group.isCustom())
            continue;
        // Counts accepted groups only, so a skipped group leaves no gap in the numbering.
        ++n;
        const QString groupId = group.groupId();
        auto *button = new QPushButton(this);
        button->setCheckable(true);
        if (groupId == QLatin1String(CategoryVirtualTemplate::kFreeGroup)) {
            button->setObjectName("btn_free");
        } else if (groupId == QLatin1String(CategoryVirtualTemplate::kVexilGroup)) {
            button->setObjectName("btn_vexil");
        } else {
            button->setText(groupId);
            button->setObjectName("motionCategoryBtn");
        }
        // clickItemWithSendSignal(int, int) reads this property back to find the group's item
        // list.
        vex_flush_style(button, "groupId", groupId);
        buttonGroup->addButton(button, n);
        header->insertWidget(n, button);
        auto *page = new VEXVexilListView(groupId, this);
        page->setForProperties(viewType == VEXMotionViewType::Properties);
        if (viewType == VEXMotionViewType::Dialog)
            page->getImageListView()->showBottomMargin();
        stack->insertWidget(n, page);
        groupListViews.insert(n, page);
    }
    // With no groups this id is 1, which still matches the stack index of the own-files page.
    buttonGroup->addButton(myButton, n + 1);
    connect(buttonGroup, &QButtonGroup::idClicked, this, &VEXMotionImageListView::buttonGroupSlot);
    currentIndex = 0;
}

void VEXMotionImageListView::initScrollArea()
{
    header->setAlignment(Qt::AlignTop);
    topScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (type == VEXMotionViewType::Properties) {
        header->setSpacing(15);
        setFilterButtonVisible(true);
    } else {
        header->setSpacing(2);
        checkBox->hide();
        setFilterButtonVisible(false);
    }
}

// Fills the two fixed pages and opens tab 1: the first group, or the user's own files when there
// is no group.
void VEXMotionImageListView::initCategoryIndex()
{
    recentView->updateMotionList(category()->getRecentList());
    myView->updateMotionList(category()->getMyList());
    currentIndex = 1;
    showTab(1);
}

int VEXMotionImageListView::pageCount() const
{
    return stack->count();
}

// setChecked() does not emit a click, so switching from code does not come back through
// buttonGroupSlot() and emits no clickCategoryIndex. Callers set currentIndex themselves.
void VEXMotionImageListView::showTab(int index)
{
    if (QAbstractButton *button = buttonGroup->button(index))
        button->setChecked(true);
    stack->setCurrentIndex(index);
}

// Unless forced, a click on the item already held in currentData does nothing. The early return
// further down is taken just when the picker was destroyed while the alert was open; declining the
// retry still selects the item and adds it to the recent list, but currentResourceChanged is kept
// for valid files.
void VEXMotionImageListView::clickItemWithSendSignal(const MotionData &data, bool force)
{
    if (!force && category()->isPathEqual(currentData, data))
        return;
    currentData = data;
    // The source learns the id before the retry alert can start a download, because
    // onRetryDownloadCallback() later asks the source which item was clicked last.
    if (rir_source_t *source = currentBackgroundSource())
        sendMethod(source, "set_current_clicked_id", data.itemId);
    const bool valid = VEXMotionFileManager::instance()->isValidMotionData(data, false);
    // RetryDownload() shows an alert during which this picker can be deleted, so members may be
    // touched only after this pointer is checked.
    QPointer<VEXMotionImageListView> alive(this);
    // Evaluated from left to right: valid files and the user's own items skip the alert, even when
    // an own item's files are not valid.
    if (!(valid || data.canDelete || RetryDownload()) || !alive)
        return;
    const char *key = type == VEXMotionViewType::Properties ? VEXMotionFileManager::kPropertyRecentList
                                                            : VEXMotionFileManager::kVirtualRecentList;
    setSelectedItem(data.itemId);
    VEXMotionFileManager::instance()->insertMotionData(data, QLatin1String(key));
    setCheckBoxEnabled(category()->isMotionEnabled(data.itemId, data.type));
    if (valid)
        emit currentResourceChanged(data.itemId, int(data.type), data.resourcePath, data.staticImgPath,
                                    data.thumbnailPath, !data.canDelete, data.foregroundPath,
                                    data.foregroundStaticImgPath);
}

// Tells whether the picker outlived the alert, not whether the user agreed. The old image is
// cleared only when the answer is Ok.
bool VEXMotionImageListView::RetryDownload()
{
    QPointer<VEXMotionImageListView> guard(this);
    const auto answer = vex_show_download_failed_alert(vex_virtual_background_alert_parent());
    const bool alive = !guard.isNull();
    if (answer == QDialogButtonBox::Ok && alive) {
        clearImage();
        onRetryDownloadClicked();
    }
    return alive;
}

void VEXMotionImageListView::onRetryDownloadClicked()
{
    if (category()->getState() == vex::rsm::State::Downloading)
        return;
    // Set before download() starts, so results that arrive from it are already treated as part of
    // a retry. If a download is running, the method has returned above and the flag stays as it
    // was.
    retryRequested = true;
    category()->download();
}

void VEXMotionImageListView::clearImage() const
{
    if (rir_source_t *source = currentBackgroundSource())
        sendMethod(source, "clear_image_texture");
}

void VEXMotionImageListView::setSelectedItem(const QString &itemId)
{
    if (!itemSelectedEnabled)
        return;
    for (VEXVexilListView *page : groupListViews)
        page->setSelectedItem(itemId);
    // Both calls are stored first instead of being joined with ||, which would stop at the first
    // hit and leave the other page with its old mark.
    const bool mine = myView->setSelectedItem(itemId);
    const bool recent = recentView->setSelectedItem(itemId);
    if (!mine && !recent)
        emit setSelectedItemFailed(itemId);
}

// Marks the item on all pages and opens a tab that holds it. A group wins over the own files, and
// those win over the recent items. With two groups, an own file opens tab 3, an item found only
// among the recent ones opens tab 0, and an unknown id emits the failure signal and opens tab 1.
void VEXMotionImageListView::switchToSelectItem(const QString &itemId)
{
    if (!itemSelectedEnabled)
        return;
    int target = 1;
    bool inGroup = false;
    for (auto it = groupListViews.cbegin(); it != groupListViews.cend(); ++it) {
        if (it.value()->setSelectedItem(itemId)) {
            target = it.key();
            inGroup = true;
        }
    }
    const bool mine = myView->setSelectedItem(itemId);
    const bool recent = recentView->setSelectedItem(itemId);
    if (!inGroup && !mine && !recent)
        emit setSelectedItemFailed(itemId);
    else if (!inGroup)
        target = mine ? pageCount() - 1 : 0;
    if (target != currentIndex) {
        currentIndex = target;
        showTab(target);
    }
}

// Opens a tab by number and then acts as an unforced click on an item in it. A negative item index
// just opens the tab, and one past the end of the list is ignored.
void VEXMotionImageListView::clickItemWithSendSignal(int groupIndex, int itemIndex)
{
    if (groupIndex < 0 || groupIndex >= pageCount())
        return;
    currentIndex = groupIndex;
    showTab(groupIndex);
    if (itemIndex < 0)
        return;
    QList<MotionData> list;
    if (groupIndex == 0)
        list = category()->getRecentList();
    else if (groupIndex == pageCount() - 1)
        list = category()->getMyList();
    else if (QAbstractButton *button = buttonGroup->button(groupIndex))
        list = category()->getGroupList(button->property("groupId").toString());
    if (itemIndex < list.size())
        clickItemWithSendSignal(list[itemIndex], false);
}

void VEXMotionImageListView::buttonGroupSlot(int buttonId)
{
    if (buttonId == currentIndex || buttonId < 0 || buttonId >= pageCount())
        return;
    currentIndex = buttonId;
    // The recent and own-files pages are reloaded on each switch to them, as their lists change
    // while the picker is open; group pages are left as they are.
    if (buttonId == 0)
        recentView->updateMotionList(category()->getRecentList());
    else if (buttonId == pageCount() - 1)
        myView->updateMotionList(category()->getMyList());
    showTab(buttonId);
    emit clickCategoryIndex(currentIndex);
}

// Removes an item from the stored lists and, unless the request came from the recent tab,
// withdraws it as the current choice too. Leaving the recent list therefore keeps the selection
// and sends no signal.
void VEXMotionImageListView::deleteItemWithSendSignal(const MotionData &data, bool isVbUsed, bool isSourceUsed,
                                                      bool fromRecentTab)
{
    // Stays empty for an item that is neither a recent entry nor in the user's own group.
    QString key;
    if (data.groupId == QLatin1String(CategoryVirtualTemplate::kRecentKey)) {
        key = QLatin1String(VEXMotionFileManager::kPropertyRecentList);
        recentView->deleteItem(data.itemId);
    } else if (data.groupId == QLatin1String(CategoryVirtualTemplate::kMyGroup)) {
        key = QLatin1String(VEXMotionFileManager::kMyFileList);
    }
    VEXMotionFileManager::instance()->deleteMotionData(this, data, key, isVbUsed, isSourceUsed);
    if (fromRecentTab)
        return;
    // The selection is dropped only if the item is in use in the place this picker serves: the
    // virtual background for Dialog, the source for Properties.
    if ((type == VEXMotionViewType::Dialog && isVbUsed) || (type == VEXMotionViewType::Properties && isSourceUsed))
        clearSelectedItem();
    emit deleteCurrentResource(data.itemId);
}

void VEXMotionImageListView::clearSelectedItem()
{
    currentData = MotionData();
    for (VEXVexilListView *page : groupListViews)
        page->clearSelectedItem();
    recentView->clearSelectedItem();
    myView->clearSelectedItem();
}

void VEXMotionImageListView::setItemSelectedEnabled(bool enabled)
{
    itemSelectedEnabled = enabled;
    for (VEXVexilListView *page : groupListViews)
        page->setItemSelectedEnabled(enabled);
    recentView->setItemSelectedEnabled(enabled);
    myView->setItemSelectedEnabled(enabled);
    // Forgetting the item lets a later click on the same one through, where the comparison in
    // clickItemWithSendSignal() would otherwise drop it.
    if (!enabled)
        currentData = MotionData();
}

void VEXMotionImageListView::setCheckBoxEnabled(bool enabled)
{
    checkBox->setEnabled(enabled);
}

void VEXMotionImageListView::setCheckState(bool checked)
{
    checkBox->setChecked(checked);
}

void VEXMotionImageListView::setFilterButtonVisible(bool visible)
{
    for (VEXVexilListView *page : groupListViews)
        page->setFilterButtonVisible(visible);
    recentView->setFilterButtonVisible(visible);
    myView->setFilterButtonVisible(visible);
}

// The toast is created at first use and kept for later errors. It is placed only if showView()
// really left it visible.
void VEXMotionImageListView::showApplyErrorToast()
{
    if (!errorLayer) {
        errorLayer = new VEXMotionErrorLayer(this, 5000);
        if (type == VEXMotionViewType::Properties) {
            errorLayer->setToastText(tr("virtual.resource.execute.fail.tip.no.newline"));
            errorLayer->setToastTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    errorLayer->showView();
    if (!errorLayer->isHidden())
        placeToast(size());
}

// Needs an existing errorLayer. The position is in screen coordinates, so it has to be worked out
// again when the picker moves. For a size of 618 by 395 the toast starts at (10, 335) inside the
// picker and measures 598 by 50, which leaves 10 pixels on both sides and below.
void VEXMotionImageListView::placeToast(const QSize &forSize)
{
    errorLayer->move(mapToGlobal(QPoint(10, forSize.height() - 60)));
    errorLayer->resize(forSize.width() - 20, 50);
}

void VEXMotionImageListView::adjustErrTipSize(QSize forSize)
{
    if (!errorLayer || errorLayer->isHidden())
        return;
    // A size that is empty in either direction, such as a default QSize, falls back to the
    // picker's own size.
    placeToast(forSize.width() > 0 && forSize.height() > 0 ? forSize : size());
}

bool VEXMotionImageListView::isRecentTab(const VEXImageListView *grid) const
{
    return grid && grid == recentView->getImageListView();
}

// The first and last indexes are the fixed pages; others are looked up among the groups, and an
// unknown index gives null.
VEXImageListView *VEXMotionImageListView::getImageListView(int index) const
{
    if (index == 0)
        return recentView->getImageListView();
    if (index == pageCount() - 1)
        return myView->getImageListView();
    VEXVexilListView *page = groupListViews.value(index);
    return page ? page->getImageListView() : nullptr;
}

bool VEXMotionImageListView::imageItemViewExisted(const QString &itemId) const
{
    VEXImageListView *grid = getImageListView(currentIndex);
    return grid && grid->findItem(itemId);
}

bool VEXMotionImageListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && errorLayer && !errorLayer->isHidden()) {
        if (event->type() == QEvent::Move) {
            placeToast(size());
        } else if (event->type() == QEvent::Resize) {
            const QSize next = static_cast<QResizeEvent *>(event)->size();
            placeToast(next.width() > 0 && next.height() > 0 ? next : size());
        }
    }
    return VEXVirtualBackgroundResourceList::eventFilter(watched, event);
}

// A failed download raises a warning only if the user asked for the retry; otherwise it is just
// logged. Clearing the flag afterwards stops onRetryDownloadCallback() from acting on later
// downloads.
void VEXMotionImageListView::onAllDownloadFinished(bool ok)
{
    VEX_LOG_INFO(VIRTUAL_TEMPLATE_MODULE, "download all virtual background resources : %s.", ok ? "success" : "failed");
    if (!ok && retryRequested)
        VEXAlertView::warning(vex_virtual_background_alert_parent(), tr("Alert.title"),
                              tr("virtual.resource.part.download.failed"), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    retryRequested = false;
}

// Hands a freshly downloaded item to the source, provided a retry is pending and the item is still
// the one last clicked. A download of an item the user has since moved away from leaves the source
// alone.
void VEXMotionImageListView::onRetryDownloadCallback(const MotionData &data, bool)
{
    if (!retryRequested)
        return;
    rir_source_t *source = currentBackgroundSource();
    if (!source)
        return;
    // One data object serves twice: it carries the question to the source and brings the id back,
    // then takes the new settings.
    RIRDataAutoRelease settings = rir_data_create();
    rir_data_set_string(settings, "method", "get_current_clicked_id");
    vex_source_get_private_data(source, settings);
    if (QString::fromUtf8(rir_data_get_string(settings, "itemId")) != data.itemId)
        return;
    const bool vexil = !data.canDelete;
    rir_data_set_bool(settings, "vexil_resource", vexil);
    rir_data_set_string(settings, "item_id", data.itemId.toUtf8().constData());
    rir_data_set_int(settings, "item_type", int(data.type));
    const auto store = [&](const char *key, const QString &path) {
        // Paths of product items are stored relative to the configuration folder, while the user's
        // own files keep the path they have.
        const QString value = vexil ? vex_get_relative_config_path(path) : path;
        rir_data_set_string(settings, key, value.toUtf8().constData());
    };
    store("file_path", data.resourcePath);
    store("image_file_path", data.staticImgPath);
    store("thumbnail_file_path", data.thumbnailPath);
    rir_source_update(source, settings);
    rir_source_update_properties(source);
}

// The removal is always announced, but the own-files page and the selection change only if the
// item was in use where this picker lives.
void VEXMotionImageListView::onCheckedRemoved(const MotionData &md, bool isVbUsed, bool isSourceUsed)
{
    emit deleteCurrentResource(md.itemId);
    if ((type == VEXMotionViewType::Dialog && isVbUsed) || (type == VEXMotionViewType::Properties && isSourceUsed)) {
        myView->deleteItemEx(md.itemId);
        clearSelectedItem();
    }
}

// Recent entries that point to the user's own files go as well. The ids are gathered so that a
// single signal covers them all, and an empty list sends none.
void VEXMotionImageListView::deleteAllResources()
{
    myView->deleteAll();
    QStringList ids;
    for (const MotionData &d : category()->getMyList()) {
        recentView->deleteItem(d.itemId);
        ids.append(d.itemId);
    }
    if (!ids.isEmpty())
        emit removeAllMyResource(ids);
}

void VEXMotionImageListView::onBackgroundTemplateSourceError()
{
    if (type != VEXMotionViewType::Properties)
        return;
    // Must come before clearSelectedItem(), which resets currentData and with it the id to report.
    if (!currentData.itemId.isEmpty())
        sourceClearBackgroundTemplate({currentData.itemId});
    clearSelectedItem();
    showApplyErrorToast();
}

QWidget *getTopLevelWidget()
{
    // The flag alone is not enough; a widget that carries it but is not a VEXDialogView is passed
    // over.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->property("topLevelFlag").toString() == QLatin1String("propertyWindow") &&
            qobject_cast<VEXDialogView *>(widget))
            return widget;
    return nullptr;
}

QWidget *vex_make_virtual_background_resource_widget(QWidget *parent, const std::function<void(QWidget *)> &init,
                                                     bool forProperties, const QString &itemId, bool checked,
                                                     bool checkEnabled)
{
    auto *view = new VEXMotionImageListView(
        parent, forProperties ? VEXMotionViewType::Properties : VEXMotionViewType::Dialog, init);
    // This marks the item and opens its tab but leaves currentData empty, so no
    // currentResourceChanged is sent and a first click on that item still counts.
    if (!itemId.isEmpty())
        view->switchToSelectItem(itemId);
    view->setCheckState(checked);
    // Overrides the disabled state that the constructor gives the check box.
    view->setCheckBoxEnabled(checkEnabled);
    view->setFilterButtonVisible(forProperties);
    return view;
}
