/*
 * Shows the templates of the selected group as tiles in a flow layout, with a loading, a retry and
 * a toast view laid over the page. The catalogue's state fills the selector, and the selection
 * empties the grid and starts a refresh: refreshItems fetches the group, applyGroup sorts it,
 * continueRefresh places the tiles in steps and finishRefresh picks the overlay. Tiles are kept by
 * item id and used again. refreshGate pairs the start and end of a pass, and gridGeneration tells
 * a queued step that the grid was emptied after its pass began.
 */
#include "VEXSceneTemplateMainScene.h"

#include "CategorySceneTemplate.h"
#include "VEXSceneTemplateMainSceneItem.h"
#include "VEXSceneTemplateToast.h"
#include "scene-templates-log.h"

#include <FlowLayout.h>
#include <VEXAlertView.h>
#include <VEXComboBox.h>
#include <main-window-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-qobject-id.h>
#include <vex-rsm-manager.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kLoadingKey[] = "SceneTemplate.Label.Loading";
// How long Retry waits for the catalogue before it offers Retry again.
constexpr int kRetryAnswerMs = 10000;

CategorySceneTemplate *category()
{
    return CategorySceneTemplate::instance();
}

} // namespace

// One refresh pass, shared by its queued steps. next is the index at which the following step
// resumes, generation is the grid's count when the pass began, and the two flags let finishRefresh
// choose the overlay.
struct VEXSceneTemplateMainScene::RefreshJob
{
    QString groupId;
    vex::rsm::Group group;
    QList<vex::rsm::Item> items;
    int next = 0;
    int generation = 0;
    bool anyDownloaded = false;
    bool anyReused = false;
};

VEXSceneTemplateMainScene::VEXSceneTemplateMainScene(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXSceneTemplateMainScene"));
    setAttribute(Qt::WA_StyledBackground);
    auto *root = new QVBoxLayout(this);
    root->setSpacing(0);
    root->setContentsMargins(0, 25, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->addSpacing(30);
    mainSceneTitle = new QLabel(QTStr("SceneTemplate.Description"), this);
    mainSceneTitle->setObjectName(QStringLiteral("mainSceneTitle"));
    mainSceneTitle->setWordWrap(true);
    titleRow->addWidget(mainSceneTitle);
    root->addLayout(titleRow);
    root->addSpacing(20);
    auto *selectorRow = new QHBoxLayout;
    selectorRow->addSpacing(30);
    mainSceneComboBox = new VEXComboBox(this);
    mainSceneComboBox->setObjectName(QStringLiteral("mainSceneComboBox"));
    selectorRow->addWidget(mainSceneComboBox);
    selectorRow->addStretch();
    root->addLayout(selectorRow);
    root->addSpacing(20);
    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scrollAreaWidgetContents = new QWidget(scroll);
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scroll->setWidget(scrollAreaWidgetContents);
    root->addWidget(scroll, 1);
    vex_add_css(this, {QStringLiteral("VEXLoadingBtn")});
    initFlowLayout();

    // If the catalogue's first group is already complete, the overlay covers the page while the
    // tiles are being placed; finishRefresh takes it away.
    const QList<vex::rsm::Group> groups = category()->getGroups();
    if (!groups.isEmpty() && groups.first().state() == vex::rsm::State::Ok)
        showLoading(this, "SceneTemplate.Label.Showing");

    // The toast is queued, so it is dealt with after the new selection's own handling has
    // returned.
    connect(mainSceneComboBox, &QComboBox::currentTextChanged, this, [this] {
        updateSceneList();
        if (category()->getGroupState(selectedGroupId()) == vex::rsm::State::Failed)
            vex_async_call(this, [this] { showToast(); });
    });
    connect(category(), &CategorySceneTemplate::onItemDownloaded, this, &VEXSceneTemplateMainScene::onItemDownloaded);
    connect(category(), &CategorySceneTemplate::onJsonDownloaded, this, [this] {
        VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "CategorySceneTemplate::onJsonDownloaded");
        updateComboBoxList();
    });
    connect(category(), &CategorySceneTemplate::onAllDownloaded, this, &VEXSceneTemplateMainScene::onAllDownloaded);
    // Called after the connections are made, so a catalogue already at hand is shown now and one
    // still on its way is caught by its signal.
    updateComboBoxList();
    installEventFilter(this);
}

VEXSceneTemplateMainScene::~VEXSceneTemplateMainScene()
{
    // The overlay's timer is stopped here only if an overlay exists, hence the separate stop that
    // follows.
    hideLoading();
    loadingEvent.stopLoadingTimer();
}

void VEXSceneTemplateMainScene::initFlowLayout()
{
    flow = new FlowLayout(0, 15, 15);
    // Hidden tiles leave no gap.
    flow->setItemRetainSizeWhenHidden(false);
    flow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    flow->setContentsMargins(30, 0, 0, 10);
    scrollAreaWidgetContents->setLayout(flow);
}

// Works with the group id stored beside the translated text. An empty selector gives an empty
// string, which callers take as nothing to refresh.
QString VEXSceneTemplateMainScene::selectedGroupId() const
{
    return mainSceneComboBox->currentData(Qt::UserRole).toString();
}

void VEXSceneTemplateMainScene::updateComboBoxList()
{
    const vex::rsm::State state = category()->getJsonState();
    // Relies on the order of State: values before Ok are still under way, while Failed is not
    // among them and has its own branch.
    if (state < vex::rsm::State::Ok) {
        showLoading(this, kLoadingKey);
        return;
    }
    if (state == vex::rsm::State::Failed) {
        hideLoading();
        showRetry();
        return;
    }
    const vex::QObjectPtr<VEXSceneTemplateMainScene> page(this);
    vex::rsm::getResourceManager()->getGroups(category()->categoryId(), [page](const QList<vex::rsm::Group> &groups) {
        // The list is only lent to this callback by reference, and the filling runs later as a
        // queued call, so that call gets its own copy.
        const QList<vex::rsm::Group> copy = groups;
        vex_async_call(page, [page, copy] { page.get()->fillComboBox(copy); });
    });
}

void VEXSceneTemplateMainScene::fillComboBox(const QList<vex::rsm::Group> &groups)
{
    // Clearing and each change of the current entry would otherwise start a grid rebuild of its
    // own. With signals blocked, the single updateSceneList at the end does the work, for the
    // first group, which becomes current when the emptied selector is filled.
    const QSignalBlocker blocker(mainSceneComboBox);
    mainSceneComboBox->clear();
    for (const vex::rsm::Group &group : groups)
        mainSceneComboBox->addItem(QIcon(), QTStr(group.groupId().toUtf8().constData()), group.groupId());
    // A catalogue without groups (the built-in copy left when the download failed) offers nothing: the
    // retry view says so and offers Retry, the empty selector is not shown. It used to leave one
    // sentence, an empty drop-down and an empty page, with no way to try again.
    mainSceneComboBox->setVisible(!groups.isEmpty());
    if (groups.isEmpty()) {
        hideLoading();
        showRetry();
        return;
    }
    updateSceneList();
}

// Follows the layout's order. Layout items without a tile widget are skipped.
QList<VEXSceneTemplateMainSceneItem *> VEXSceneTemplateMainScene::shownTiles() const
{
    QList<VEXSceneTemplateMainSceneItem *> shown;
    for (int i = 0; i < flow->count(); ++i)
        if (auto *tile = qobject_cast<VEXSceneTemplateMainSceneItem *>(flow->itemAt(i)->widget()))
            shown.append(tile);
    return shown;
}

void VEXSceneTemplateMainScene::updateSceneList()
{
    // takeAt passes the layout item to the caller, so it is deleted here. The tile itself is only
    // hidden: it stays in tiles and is placed again when its item is next shown.
    while (QLayoutItem *item = flow->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->hide();
        delete item;
    }
    // Must follow each emptying of the grid: a pass begun earlier sees the difference at its next
    // step and stops adding tiles.
    ++gridGeneration;
    const QString groupId = selectedGroupId();
    if (!groupId.isEmpty())
        refreshItems(groupId);
}

// Asks for the group and enters the gate in the answer, not before the request. A request the gate
// refuses ends there, and finishRefresh asks the gate whether another pass is due. Each pass let
// in must reach finishRefresh, where end() is called.
void VEXSceneTemplateMainScene::refreshItems(const QString &groupId)
{
    VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "%p-%s: group=%s", static_cast<const void *>(this), "refreshItems",
                 groupId.toUtf8().constData());
    const vex::QObjectPtr<VEXSceneTemplateMainScene> page(this);
    const std::shared_ptr<vex::scenetemplate::RefreshGate> gate = refreshGate;
    vex::rsm::getResourceManager()->getGroup(
        category()->categoryId(), groupId, [page, gate, groupId](vex::rsm::Group group) {
            // Off the page's thread: only the shared gate and the page's id are touched.
            if (!group || !gate->tryBegin())
                return;
            vex_async_call(page, [page, groupId, group] { page.get()->applyGroup(groupId, group); });
        });
}

void VEXSceneTemplateMainScene::applyGroup(const QString &groupId, const vex::rsm::Group &group)
{
    auto job = std::make_shared<RefreshJob>();
    job->groupId = groupId;
    job->group = group;
    job->items = group.items();
    job->generation = gridGeneration;
    // Stable, so items of equal order keep the group's sequence: a, b, c with orders 3, 1, 1
    // become b, c, a.
    std::stable_sort(job->items.begin(), job->items.end(),
                     [&groupId](const vex::rsm::Item &a, const vex::rsm::Item &b) {
                         return category()->getOrder(groupId, a.itemId()) < category()->getOrder(groupId, b.itemId());
                     });
    continueRefresh(job);
}

// Runs until a step creates a tile, then queues itself with the same job. Each way out therefore
// either queues the next step or calls finishRefresh, which keeps the gate's begin and end in
// pairs.
void VEXSceneTemplateMainScene::continueRefresh(std::shared_ptr<RefreshJob> job)
{
    if (job->generation != gridGeneration) {
        // The grid was emptied meanwhile; the refresh that emptied it runs next.
        finishRefresh(*job);
        return;
    }
    while (job->next < job->items.size()) {
        // Advanced before the work, so the queued step resumes at the following item. With tiles
        // present for items 0 and 1, one step places both, creates the tile for 2 and leaves next
        // at 3.
        const int index = job->next++;
        const vex::rsm::Item &item = job->items.at(index);
        if (item.state() == vex::rsm::State::Ok)
            job->anyDownloaded = true;
        VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "%p-%s: index:%d, group:%s, item:%s is valid",
                     static_cast<const void *>(this), "operator()", index, job->groupId.toUtf8().constData(),
                     item.itemId().toUtf8().constData());
        VEXSceneTemplateMainSceneItem *tile = tiles.value(item.itemId());
        const bool created = !tile;
        if (created) {
            tile = new VEXSceneTemplateMainSceneItem;
            tile->setObjectName(QStringLiteral("VEXSceneTemplateMainSceneItem"));
            tiles.insert(item.itemId(), tile);
        } else {
            job->anyReused = true;
        }
        // A new tile has no parent until the layout takes it in; shown before that, it would open
        // as a window of its own.
        flow->addWidget(tile);
        tile->show();
        // Reused tiles are updated too, since the item's state may have changed since they were
        // last shown.
        tile->updateUI(vex::scenetemplate::SceneTemplateItem(item));
        // Only a complete group is spread over several steps; for any other state the loop places
        // all tiles in one go.
        if (created && job->group.state() == vex::rsm::State::Ok) {
            // Yield to the event loop after each new tile, as a queued step.
            vex_async_call(this, [this, job] { continueRefresh(job); });
            return;
        }
    }
    finishRefresh(*job);
}

// Ends a pass, including one that was cut short. Only a pass that still matches the grid may
// change the overlays, but the gate is released in both cases.
void VEXSceneTemplateMainScene::finishRefresh(const RefreshJob &job)
{
    ++passes;
    if (job.generation == gridGeneration) {
        // One finished item is enough to uncover the page. With none, a failed group leads to
        // Retry, and a group still under way gets the loading view if it is empty or all its tiles
        // are new. If some tiles were reused, the overlays stay as they are.
        if (job.anyDownloaded) {
            hideLoading();
            hideRetry();
        } else if (job.group.state() == vex::rsm::State::Failed) {
            hideLoading();
            showRetry();
        } else if (job.items.isEmpty() || !job.anyReused) {
            hideRetry();
            showLoading(this, kLoadingKey);
        }
    }
    if (refreshGate->end()) {
        // The selection is read again because it may have changed while the pass ran.
        const QString groupId = selectedGroupId();
        if (!groupId.isEmpty())
            refreshItems(groupId);
    }
}

// An item can belong to several groups; the grid is refreshed only if the selected one is among
// them. A failed download refreshes as well, because finishRefresh judges by the states, and ok
// goes only into the log.
void VEXSceneTemplateMainScene::onItemDownloaded(const vex::scenetemplate::SceneTemplateItem &item, bool ok)
{
    VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "CategorySceneTemplate::onItemDownloaded: %s, status: %d",
                 item.item() ? item.itemId().toUtf8().constData() : "", ok ? 1 : 0);
    if (!item.item())
        return;
    const QString selected = selectedGroupId();
    for (const vex::rsm::Group &group : item.item().groups()) {
        if (group && group.groupId() == selected) {
            refreshItems(selected);
            return;
        }
    }
}

// Acts only on failure. If any group holds at least one finished item, the page stays usable and a
// toast is enough; if none does, the retry view takes over.
void VEXSceneTemplateMainScene::onAllDownloaded(bool ok)
{
    if (ok)
        return;
    const QList<vex::rsm::Group> groups = category()->getGroups();
    if (groups.isEmpty()) {
        showRetry();
        return;
    }
    for (const vex::rsm::Group &group : groups) {
        if (!group)
            continue;
        for (const vex::rsm::Item &item : group.items()) {
            if (item && item.state() == vex::rsm::State::Ok) {
                showToast();
                return;
            }
        }
    }
    showRetry();
}

void VEXSceneTemplateMainScene::showLoading(QWidget *parent, const char *textKey)
{
    VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "%s", "showLoading");
    // The text key identifies the overlay: a repeated call with the same text keeps the running
    // spinner, and another text replaces the overlay.
    if (loading && loading->property("loadingText").toString() == QLatin1String(textKey))
        return;
    hideLoading();
    loadingParent = parent;
    auto *overlay = new QWidget(parent);
    overlay->setObjectName(QStringLiteral("loadingBG"));
    overlay->setStyleSheet(QStringLiteral("background-color: #272727;"));
    // Together these two give the overlay a native window without making its ancestors native as
    // well.
    overlay->setAttribute(Qt::WA_DontCreateNativeAncestors);
    overlay->setAttribute(Qt::WA_NativeWindow);
    const int top = getMarginTopAndBottom();
    // Clamped at 0 for a page shorter than the top margin: with top 135, a page 600 high leaves
    // 465, and one 100 high leaves 0.
    overlay->setGeometry(0, top, parent->width(), std::max(0, parent->height() - top));
    auto *column = new QVBoxLayout(overlay);
    column->setSpacing(20);
    column->addStretch();
    auto *spinner = new QPushButton(overlay);
    spinner->setObjectName(QStringLiteral("loadingBtn"));
    spinner->setStyleSheet(QStringLiteral("background-color: transparent;"));
    column->addWidget(spinner, 0, Qt::AlignCenter);
    auto *text = new QLabel(QTStr(textKey), overlay);
    text->setObjectName(QStringLiteral("labelLoading"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text, 0, Qt::AlignCenter);
    column->addSpacing(90);
    column->addStretch();
    overlay->setProperty("loadingText", QString::fromLatin1(textKey));
    overlay->show();
    overlay->raise();
    loading = overlay;
    loadingEvent.startLoadingTimer(spinner, 100);
}

void VEXSceneTemplateMainScene::hideLoading()
{
    VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "%s", "hideLoading");
    if (loadingParent && vex_object_is_valid(loadingParent.data()))
        loadingParent = nullptr;
    if (loading && vex_object_is_valid(loading.data())) {
        // The timer works on the spinner button, a child of the overlay, so it is stopped before
        // the overlay is deleted.
        loadingEvent.stopLoadingTimer();
        delete loading.data();
    }
    loading = nullptr;
}

void VEXSceneTemplateMainScene::showRetry()
{
    VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "%s", "showRetry");
    // Hidden before the geometry is worked out below, because a visible toast can enlarge the top
    // margin.
    if (toastView)
        toastView->hide();
    // Built on first use and then only hidden and shown, so the button is connected once.
    if (!retry) {
        retry = new QWidget(this);
        retry->setObjectName(QStringLiteral("retryView"));
        retry->setAttribute(Qt::WA_DontCreateNativeAncestors);
        retry->setAttribute(Qt::WA_NativeWindow);
        retry->setStyleSheet(QStringLiteral("background-color: #272727;"));
        auto *column = new QVBoxLayout(retry);
        column->setSpacing(22);
        column->addStretch();
        auto *picture = new QLabel(retry);
        picture->setPixmap(QPixmap(QStringLiteral(":/resource/images/scene-template/ic_vexil.png")));
        picture->setScaledContents(true);
        picture->setStyleSheet(QStringLiteral("min-width:90px; max-width:90px; min-height:90px; max-height:90px;"));
        column->addWidget(picture, 0, Qt::AlignCenter);
        auto *label = new QLabel(QTStr("SceneTemplate.Label.Retry"), retry);
        label->setObjectName(QStringLiteral("labelRetry"));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label, 0, Qt::AlignCenter);
        retryBtn = new QPushButton(QTStr("SceneTemplate.Button.Retry"), retry);
        retryBtn->setObjectName(QStringLiteral("buttonRetry"));
        // The view's own rule has no selector and so reaches its children: the button takes the
        // gallery's sheet as its own, which is nearer and keeps its yellow face (it was drawn dark on dark).
        vex_add_css(retryBtn, {QStringLiteral("VEXSceneTemplateContainer")});
        column->addWidget(retryBtn, 0, Qt::AlignCenter);
        column->addSpacing(90);
        column->addStretch();
        connect(retryBtn, &QPushButton::clicked, this, &VEXSceneTemplateMainScene::onRetryClicked);
    }
    const int top = getMarginTopAndBottom();
    retry->setGeometry(0, top, width(), std::max(0, height() - top));
    retry->show();
    retry->raise();
}

void VEXSceneTemplateMainScene::hideRetry()
{
    if (retry)
        retry->hide();
}

// Without a network the warning is shown and the retry view stays, so the user can try again.
void VEXSceneTemplateMainScene::onRetryClicked()
{
    if (vex_get_network_state()) {
        showLoading(this, kLoadingKey);
        hideRetry();
        category()->download();
        // A bounded wait: a download the resource manager does not run (one still marked under way) sends
        // no answer, and the loading overlay spun for ever. Still nothing to show then: the retry view.
        QTimer::singleShot(kRetryAnswerMs, this, [this] {
            // An entry in the selector means the catalogue has arrived, and the refresh then
            // decides about the overlay. The timer is bound to the page and does not fire after
            // the page is gone.
            if (loading && mainSceneComboBox->count() == 0) {
                hideLoading();
                showRetry();
            }
        });
        return;
    }
    VEXAlertView::warning(vex_get_toplevel_view(this, vex_get_main_view()), QTStr("Alert.Title"),
                          QTStr("login.check.note.network"), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void VEXSceneTemplateMainScene::showToast()
{
    // The counterpart of the hide in showRetry: while the retry view is up, no toast is queued.
    if (retry && retry->isVisible()) {
        if (toastView)
            toastView->hide();
        return;
    }
    if (!toastView) {
        toastView = new VEXSceneTemplateToast(this);
        toastView->setObjectName(QStringLiteral("toastView"));
        toastView->hide();
    }
    vex_async_call(this, [this] {
        toastView->move(width() - toastView->width() - 20, 20);
        toastView->show();
        toastView->raise();
        toastView->customResize();
    });
}

// Only starts the download; the page changes through the catalogue signals connected in the
// constructor.
void VEXSceneTemplateMainScene::showMainSceneView()
{
    category()->download();
}

// The top edge of the loading and retry views. A title 40 high gives 135; a visible toast 130 high
// needs 150 and wins, while one 100 high needs only 120 and changes nothing.
int VEXSceneTemplateMainScene::getMarginTopAndBottom() const
{
    const int top = mainSceneTitle->height() + 95;
    if (toastView && toastView->isVisible() && toastView->height() + 20 > top)
        return toastView->height() + 20;
    return top;
}

// The overlays belong to no layout, so they do not follow the page by themselves and are placed
// again at each resize. The toast keeps 20 pixels from the right edge: on a page 800 wide, a toast
// 300 wide starts at 480.
void VEXSceneTemplateMainScene::placeOverlays()
{
    const int top = getMarginTopAndBottom();
    const QRect below(0, top, width(), std::max(0, height() - top));
    if (loading)
        loading->setGeometry(below);
    if (retry)
        retry->setGeometry(below);
    if (toastView) {
        toastView->move(width() - toastView->width() - 20, 20);
        toastView->customResize();
    }
}

// The page filters its own events, as installed at the end of the constructor. The event is still
// passed on, so normal resize handling goes ahead.
bool VEXSceneTemplateMainScene::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Resize)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}
