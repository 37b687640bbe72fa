/*
 * Shows the records of one tab as a flow of tiles and turns clicks on them into requests to the
 * tab view. updateItems is the centre: it stores the list and makes the tiles match it by
 * position, re-targeting old tiles before it takes or releases others. The selection is kept as an
 * id, not as a tile, so it survives such a re-targeting. Clicks and deletions are not carried out
 * here; after the checks and questions they go to the tab view found by getListView, and nothing
 * is sent when there is none.
 */
#include "VEXImageListView.h"

#include "CategoryVirtualTemplate.h"
#include "VEXMotionFileManager.h"
#include "VEXMotionFlowLayout.h"
#include "VEXMotionImageListView.h"
#include "VEXMotionItemView.h"
#include "VEXVirtualBgManager.h"
#include "virtual-template-log.h"

#include <VEXAlertView.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include "virtual-template-main-window.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

QWidget *vex_virtual_background_alert_parent()
{
    return vex_virtual_background_properties_window();
}

VEXMotionAddButton::VEXMotionAddButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName("VEXMotionAddButton");
    setFlat(true);
    setWindowTitle(tr("ToolBox"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    addLabel = new QLabel(this);
    addLabel->setObjectName("addLabel");
    addLabel->setStyleSheet("image:url(:/resource/images/virtual/icon-addsource-default.svg);");
    column->addWidget(addLabel, 0, Qt::AlignHCenter);
    // Asks Qt for the HoverEnter and HoverLeave events that eventFilter turns into icons.
    setAttribute(Qt::WA_Hover);
    // The button filters its own events, so one function sees both the press and the hover events.
    installEventFilter(this);
}

bool VEXMotionAddButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            addLabel->setStyleSheet("image:url(:/resource/images/virtual/icon-addsource-click.svg);");
            break;
        case QEvent::HoverEnter:
            addLabel->setStyleSheet("image:url(:/resource/images/virtual/icon-addsource-over.svg);");
            break;
        case QEvent::HoverLeave:
            addLabel->setStyleSheet("image:url(:/resource/images/virtual/icon-addsource-default.svg);");
            break;
        default:
            break;
        }
    }
    // The events are only observed: they go on to the base class, so the press still reaches the
    // button and its signals work.
    return QPushButton::eventFilter(watched, event);
}

VEXMotionErrorLayer::VEXMotionErrorLayer(QWidget *parent, int durationMs) : QFrame(parent), duration(durationMs)
{
    setObjectName("VEXMotionErrorLayer");
    // The window flag makes the toast a top-level window although it has a parent: it is not
    // clipped to the parent, yet is still deleted with it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Frame"));
    resize(369, 139);
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName("contentFrame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    // The -1 leaves the left margin to the style; the other three sides are fixed at 5.
    row->setContentsMargins(-1, 5, 5, 5);
    title = new QLabel(tr("virtual.resource.execute.fail.tip"), frame);
    title->setObjectName("titleLabel");
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(title, 1);
    auto *close = new QPushButton(frame);
    close->setObjectName("closeButton");
    row->addWidget(close, 0, Qt::AlignTop | Qt::AlignHCenter);
    hideTimer = new QTimer(this);
    connect(hideTimer, &QTimer::timeout, this, &VEXMotionErrorLayer::hiddenView);
    connect(close, &QPushButton::clicked, this, &VEXMotionErrorLayer::hiddenView);
}

// Starting a running timer begins its time again, so a second call while the toast is visible
// keeps it up for the full duration from that call.
void VEXMotionErrorLayer::showView()
{
    hideTimer->setInterval(duration);
    hideTimer->setSingleShot(true);
    hideTimer->start();
    show();
}

// Serves both the timeout and the close button; stopping the timer leaves no timeout pending after
// a close by hand.
void VEXMotionErrorLayer::hiddenView()
{
    hideTimer->stop();
    hide();
}

void VEXMotionErrorLayer::setToastText(const QString &text)
{
    title->setText(text);
}

void VEXMotionErrorLayer::setToastTextAlignment(Qt::Alignment alignment)
{
    title->setAlignment(alignment);
}

void VEXMotionErrorLayer::setToastWordWrap(bool on)
{
    title->setWordWrap(on);
}

QString VEXMotionErrorLayer::toastText() const
{
    return title->text();
}

VEXImageListView::VEXImageListView(QWidget *parent) : QFrame(parent)
{
    setObjectName("VEXImageListView");
    resize(506, 363);
    setCursor(Qt::ArrowCursor);
    setLineWidth(0);
    setWindowTitle(tr("Frame"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName("MotionScrollArea");
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The content follows the width of the viewport, so the flow wraps its tiles anew when the
    // grid is resized and only vertical scrolling is needed.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scrollArea);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it with
    // its layouts and rows.
    content = new QWidget;
    content->setObjectName("widgetContent");
    content->setMouseTracking(true);
    // Lets eventFilter see the content's resizes, after which tiles may lie elsewhere under a
    // resting pointer.
    content->installEventFilter(this);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    flow = new VEXMotionFlowLayout;
    column->addLayout(flow);
    deleteAllRow = new QWidget(content);
    deleteAllRow->setObjectName("deleteAllWidget");
    auto *deleteRow = new QHBoxLayout(deleteAllRow);
    deleteRow->setContentsMargins(0, 0, 0, 0);
    deleteRow->setSpacing(0);
    auto *deleteAllBtn = new QPushButton(tr("virtual.mylist.deleteAll.tip"), deleteAllRow);
    deleteAllBtn->setObjectName("deleteAllBtn");
    // A text button: the hand and the underline tell it from a caption.
    deleteAllBtn->setCursor(Qt::PointingHandCursor);
    deleteRow->addWidget(deleteAllBtn, 0, Qt::AlignLeft);
    deleteAllRow->hide();
    column->addWidget(deleteAllRow);
    // The stretch takes the spare height, which keeps the filter row at the bottom when there are
    // few tiles.
    column->addStretch(10);
    filterRow = new QWidget(content);
    auto *filter = new QHBoxLayout(filterRow);
    filter->setContentsMargins(0, 30, 0, 30);
    filter->setSpacing(0);
    auto *previewBtn = new QPushButton(tr("Filters"), filterRow);
    previewBtn->setObjectName("previewBtn");
    filter->addWidget(previewBtn, 0, Qt::AlignLeft);
    column->addWidget(filterRow);
    scrollArea->setWidget(content);
    connect(deleteAllBtn, &QPushButton::clicked, this, &VEXImageListView::deleteAllButtonClicked);
    connect(previewBtn, &QPushButton::clicked, this, &VEXImageListView::filterButtonClicked);
}

// The tiles are children of content, so they are given back here, before the base destructor
// deletes the child widgets and while the flow still exists. The member list is emptied first, so
// nothing can find a tile through it during the release.
VEXImageListView::~VEXImageListView()
{
    // Pooled tiles outlive the grid.
    for (VEXMotionItemView *view : std::exchange(itemViews, {}))
        releaseItem(view);
}

void VEXImageListView::setFlowLayoutHSpacing(int spacing)
{
    hSpacing = spacing;
    flow->setHorizontalSpacing(spacing);
    flow->invalidate();
}

void VEXImageListView::setFlowLayoutVSpacing(int spacing)
{
    vSpacing = spacing;
    flow->setverticalSpacing(spacing);
    flow->invalidate();
}

// The add tile goes into the flow but not into itemViews, so updateItems and deleteAll leave it in
// place and it is not counted as an item. Each call adds another button, and addFileItem returns
// the latest.
void VEXImageListView::insertAddFileItem()
{
    auto *button = new VEXMotionAddButton(content);
    button->setObjectName("addButtonView");
    addButton = button;
    connect(button, &QPushButton::pressed, this, &VEXImageListView::addFileButtonClicked);
    flow->addWidget(button);
}

// Moves the mark from the old tile to the new one without sending a click to the tab view. Returns
// true only if a tile with this id is shown and selection is enabled.
bool VEXImageListView::setSelectedItem(const QString &itemId)
{
    if (!itemSelectedEnabled)
        return false;
    if (VEXMotionItemView *old = findItem(selectedId))
        old->setSelected(false);
    // Stored before the tile is looked up: if the id has no tile yet, the result is false, but a
    // later updateItems marks the tile when its record arrives.
    selectedId = itemId;
    VEXMotionItemView *view = findItem(itemId);
    if (!view)
        return false;
    view->setSelected(true);
    itemViewSelectedStateChanged(view);
    return true;
}

// A linear search that returns the first match, so with duplicate ids only the first tile is
// found.
VEXMotionItemView *VEXImageListView::findItem(const QString &itemId) const
{
    for (VEXMotionItemView *view : itemViews)
        if (view->motionData().itemId == itemId)
            return view;
    return nullptr;
}

// The tab view's check box follows the selected tile: it is enabled only when that background may
// play as motion.
void VEXImageListView::itemViewSelectedStateChanged(const VEXMotionItemView *view)
{
    if (VEXMotionImageListView *tabs = getListView())
        tabs->setCheckBoxEnabled(
            CategoryVirtualTemplate::instance()->isMotionEnabled(view->motionData().itemId, view->motionData().type));
}

// Switching selection off also forgets the current id, so switching it on again does not bring the
// old mark back.
void VEXImageListView::setItemSelectedEnabled(bool enabled)
{
    itemSelectedEnabled = enabled;
    if (!enabled)
        clearSelectedItem();
}

void VEXImageListView::clearSelectedItem()
{
    if (VEXMotionItemView *view = findItem(selectedId)) {
        view->setSelected(false);
        if (VEXMotionImageListView *tabs = getListView())
            tabs->setCheckBoxEnabled(false);
    }
    // The id is cleared even when it has no tile, else the next updateItems could mark a tile for
    // it.
    selectedId.clear();
}

// Walks up the whole parent chain because layouts and scroll areas put widgets of their own
// between the grid and the tab view. Callers must expect null when the grid stands elsewhere.
VEXMotionImageListView *VEXImageListView::getListView() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<VEXMotionImageListView *>(w))
            return tabs;
    return nullptr;
}

void VEXImageListView::deleteItem(const QString &itemId, bool quiet)
{
    VEX_LOG_DEBUG("ss", "delete item: %s", itemId.toUtf8().constData());
    // Works on a copy and lets updateItems store it and fit the tiles. With records a, b, c and b
    // removed, the second tile is re-targeted to c and the third is released.
    QList<MotionData> rest = records;
    for (int i = 0; i < rest.size(); ++i) {
        if (rest[i].itemId == itemId) {
            rest.removeAt(i);
            updateItems(rest);
            break;
        }
    }
    // Only the loss of the selected item is reported, and quiet suppresses even that; the id
    // itself stays stored here.
    if (!quiet && itemId == selectedId)
        if (VEXMotionImageListView *tabs = getListView())
            emit tabs->setSelectedItemFailed(itemId);
}

void VEXImageListView::releaseItem(VEXMotionItemView *view)
{
    // Taken out of the flow before it goes back to the pool, else the layout would go on placing a
    // tile that the grid no longer holds.
    flow->removeWidget(view);
    VEXMotionItemView::dealloc(view);
}

// Makes tile i show record i in three steps: re-target the tiles both lists have, release the
// surplus, take new ones for the rest. With 5 tiles and 3 records, the first three are re-targeted
// and the last two released; with 3 tiles and 5 records, two are added. An empty list releases all
// tiles.
void VEXImageListView::updateItems(const QList<MotionData> &list)
{
    records = list;
    const bool forProperties = isForProperites();
    // Re-targeted tiles still carry the mark of their former record, so the mark is worked out
    // again from the id for each tile, and is off while selection is disabled.
    const auto selectedNow = [this](const MotionData &d) { return itemSelectedEnabled && d.itemId == selectedId; };
    const int reuse = int(qMin(records.size(), itemViews.size()));
    for (int i = 0; i < reuse; ++i) {
        VEXMotionItemView *view = itemViews[i];
        view->setMotionData(records[i], forProperties);
        view->setIconHidden(records[i].type != MotionType::Motion);
        view->setSelected(selectedNow(records[i]));
    }
    while (itemViews.size() > records.size())
        releaseItem(itemViews.takeLast());
    // Starts at the number of tiles left and appends one per turn, which keeps the tile and record
    // indexes equal.
    for (int i = int(itemViews.size()); i < records.size(); ++i) {
        VEXMotionItemView *view =
            VEXMotionItemView::alloc(records[i], forProperties, this, &VEXImageListView::movieViewClicked,
                                     &VEXImageListView::deleteFileButtonClicked);
        view->setParent(content);
        view->setObjectName("movieView");
        view->setIconHidden(records[i].type != MotionType::Motion);
        flow->addWidget(view);
        // The style has to be applied before imageSize is read below, since the size may come from
        // it.
        vex_flush_style_recursive(view, -1);
        // The style sheet sizes the tile; without one it keeps the list's own size.
        if (view->imageSize().width() <= 1)
            view->setImageSize(forProperties ? QSize(157, 88) : QSize(128, 72));
        view->setSelected(selectedNow(records[i]));
        itemViews.append(view);
        // Changing the parent hides a widget, so each added tile has to be shown explicitly.
        view->show();
    }
    flow->invalidate();
}

// Replaces one record and its tile in place, without touching the order or the other tiles. An id
// that is not in the list changes nothing.
void VEXImageListView::updateItem(const MotionData &data)
{
    for (MotionData &d : records) {
        if (d.itemId == data.itemId) {
            d = data;
            break;
        }
    }
    if (VEXMotionItemView *view = findItem(data.itemId))
        view->setMotionData(data, isForProperites());
}

// Drops the records and tiles but not the selected id, so a later updateItems with the same item
// marks it again.
void VEXImageListView::deleteAll()
{
    records.clear();
    while (!itemViews.isEmpty())
        releaseItem(itemViews.takeLast());
}

void VEXImageListView::setFilterButtonVisible(bool visible)
{
    filterRow->setVisible(visible);
}

void VEXImageListView::setDeleteAllButtonVisible(bool visible)
{
    deleteAllRow->setVisible(visible);
}

int VEXImageListView::getVerticalScrollBarPosition() const
{
    return scrollArea->verticalScrollBar()->value();
}

// Restores the position remembered by scrollToItem or set from outside; 0 counts as nothing
// remembered and leaves the bar alone.
void VEXImageListView::scrollToSelectedItemIndex() const
{
    if (scrollPosition > 0)
        scrollArea->verticalScrollBar()->setValue(scrollPosition);
}

void VEXImageListView::scrollToItem(const QString &itemId)
{
    // Queued, so it runs only when control is back in the event loop and not in the middle of a
    // list update. The tile is looked up by id at that time because it may have been released or
    // re-targeted since; if the grid itself is destroyed first, the call is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, itemId] {
            VEXMotionItemView *view = findItem(itemId);
            if (!view)
                return;
            // A tile's y within the content is the bar value that brings its top to the top of the
            // viewport; the bar limits values beyond its range. It is kept for
            // scrollToSelectedItemIndex.
            scrollPosition = view->mapTo(content, QPoint(0, 0)).y();
            if (scrollPosition > 0)
                scrollArea->verticalScrollBar()->setValue(scrollPosition);
        },
        Qt::QueuedConnection);
}

// Without a tab view the answer is false, so the tiles get the data and fallback size of the other
// view types.
bool VEXImageListView::isForProperites() const
{
    VEXMotionImageListView *tabs = getListView();
    return tabs && tabs->viewType() == VEXMotionViewType::Properties;
}

// Sends the present selection to the tab view again as if clicked. The id alone is not enough: its
// tile must be shown and marked.
void VEXImageListView::triggerSelectedSignal()
{
    if (selectedId.isEmpty())
        return;
    VEXMotionItemView *view = findItem(selectedId);
    VEXMotionImageListView *tabs = getListView();
    if (view && view->selected() && tabs)
        tabs->clickItemWithSendSignal(view->motionData(), false);
}

void VEXImageListView::updateCloseButtons()
{
    // The pointer is read once in global coordinates, so all tiles decide about their close button
    // from the same position.
    const QPoint cursor = QCursor::pos();
    for (VEXMotionItemView *view : itemViews)
        view->setCloseButtonHiddenByCursorPosition(cursor);
}

void VEXImageListView::showBottomMargin() const
{
    content->layout()->setContentsMargins(0, 0, 0, 20);
}

bool VEXImageListView::eventFilter(QObject *watched, QEvent *event)
{
    if (autoUpdateCloseButtons && watched == content && event->type() == QEvent::Resize)
        updateCloseButtons();
    return QFrame::eventFilter(watched, event);
}

// A click on the selected tile, or while selection is off, does nothing. The tile is not marked
// here; the tab view receives the record.
void VEXImageListView::movieViewClicked(const VEXMotionItemView *movieView)
{
    if (!movieView || movieView->selected() || !itemSelectedEnabled)
        return;
    // A copy, because the tab view's handling may re-target the tile that holds the original.
    const MotionData d = movieView->motionData();
    // Product items pass even when their files are not valid yet; only a user's own file
    // (canDelete) that fails the check leads to the message below.
    if (VEXMotionFileManager::instance()->isValidMotionData(d, false) || !d.canDelete) {
        if (VEXMotionImageListView *tabs = getListView())
            tabs->clickItemWithSendSignal(d, false);
        return;
    }
    vex_alert_error_message(vex_virtual_background_alert_parent(), tr("Alert.Title"),
                            tr("virtual.resource.localfile.disappear.tip"), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void VEXImageListView::filterButtonClicked()
{
    if (VEXMotionImageListView *tabs = getListView())
        emit tabs->filterButtonClicked();
}

void VEXImageListView::deleteAllButtonClicked()
{
    const auto answer =
        VEXAlertView::question(vex_virtual_background_alert_parent(), tr("Alert.Title"),
                               tr("virtual.mylist.deleteAll.popup"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Any answer other than Ok, closing the question included, deletes nothing.
    if (answer != QDialogButtonBox::Ok)
        return;
    if (VEXMotionImageListView *tabs = getListView())
        VEXMotionFileManager::instance()->deleteAllMyResources(tabs);
}

void VEXImageListView::deleteFileButtonClicked(const MotionData &shown)
{
    // The tile's own record may be re-targeted while the question is open.
    const MotionData data = shown;
    VEXMotionImageListView *tabs = getListView();
    if (!tabs)
        return;
    bool isVbUsed = false;
    bool isSourceUsed = false;
    // Asked before the question, since the result chooses its text and is handed on to the tab
    // view.
    VEXVirtualBgManager::instance()->checkResourceIsUsed(data.itemId, isVbUsed, isSourceUsed);
    const bool isRecent = tabs->isRecentTab(this);
    // On the recent tab the deletion goes ahead without a question; on other tabs only Yes lets it
    // continue.
    if (!isRecent) {
        const QString text = isVbUsed || isSourceUsed ? tr("virtual.resource.file.using.delete.tip")
                                                      : tr("virtual.resource.file.delete.tip");
        const auto answer = VEXAlertView::warning(vex_virtual_background_alert_parent(), tr("Alert.Title"), text,
                                                  QDialogButtonBox::Yes | QDialogButtonBox::No);
        if (answer != QDialogButtonBox::Yes)
            return;
    }
    // The tile stays until the tab view acts; the flags tell it who uses the item and whether the
    // request came from the recent tab.
    tabs->deleteItemWithSendSignal(data, isVbUsed, isSourceUsed, isRecent);
}
