/*
 * Runs the sticker panel: it loads the catalogue, builds a row of category tabs and a page of
 * tiles per visited tab, and turns a click on a tile into a download, a remux and the
 * StickerApplied signal. HandleStickerData either finds groups and goes on to the tabs or starts a
 * download whose signal leads back to it. Tabs are built once the data is in and the panel has
 * been shown, whichever comes last. Widgets are touched on the main thread, and answers from
 * elsewhere are posted there with a guard on the panel. Offline pages, the loading overlay and
 * toasts report failures along the way.
 */
#include "VEXVexilSticker.h"

#include "CategoryVexilSticker.h"
#include "VEXFileDownloader.h"
#include "VEXThumbnailLabel.h"
#include "vexil-sticker-constants.h"
#include "vexil-sticker-log.h"

#include <FlowLayout.h>
#include <NoDataPage.h>
#include <giphy-resources.h>
#include <main-window-calls.h>
#include <ScrollAreaWithNoDataTip.h>
#include <VEXPushButtons.h>
#include <VEXSyncServerManager.h>
#include <VEXToastMsgFrame.h>
#include <main-window-text.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-mac-api.h>
#include <vex-ui-css.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace cfg = vex::config::sticker;

namespace {

constexpr int kMoreWidth = 39;
constexpr int kMoreHeight = 35;
constexpr int kTabGap = 8;
// Pause between two queued tiles; a page of 100 stickers takes at least two seconds to fill.
constexpr int kTileStepMs = 20;
// Shortest time a clicked tile keeps its selection mark, counted from the start of the apply step.
constexpr qint64 kSelectionHoldMs = 200;

VEXDialogView::DialogInfo stickerDialogInfo()
{
    VEXDialogView::DialogInfo info;
    info.width = 298;
    info.height = 817;
    info.offset = 5;
    info.featureId = WindowConfigEnum::VexilStickerConfig;
    return info;
}

CategoryVexilSticker &category()
{
    return CategoryVexilSticker::instance();
}

// The tiles use this folder as their save folder and isThumbnailTask compares against it, so both
// have to take it from here.
QString thumbnailCacheDir()
{
    return vex_get_user_path(QString::fromLatin1(cfg::kThumbnailCacheDir));
}

// The downloader is shared, so its results and its Retry are narrowed to this panel's pictures by
// their save folder.
bool isThumbnailTask(const DownloadTaskData &task)
{
    return task.saveDir == thumbnailCacheDir();
}

QString recentKey()
{
    return QString::fromLatin1(cfg::kRecentUsedKey);
}

// The mark is a style property on the border label, not on the tile. A null tile is accepted
// because callers pass guarded pointers that may have been cleared.
void setSelected(VEXThumbnailLabel *tile, bool selected)
{
    if (tile)
        vex_flush_style(tile->borderLabel(), "select", selected);
}

// A group's tab title: its text in the locale ("main.vexil.sticker.group." and the id), else
// "Popping" for the random-touch group and the id itself for the others. The ids are the
// catalogue's keys ("TOUCH"), which the stickers' settings refer to, so they stay as they are.
QString groupTitle(const QString &groupId)
{
    const QByteArray key = QByteArrayLiteral("main.vexil.sticker.group.") + groupId.toUtf8();
    const QString text = QTStr(key.constData());
    // Getting the key itself back counts as having no text for the group.
    if (text != QString::fromUtf8(key))
        return text;
    return groupId == QLatin1String(cfg::kRandomTouchGroup) ? QStringLiteral("Popping") : groupId;
}

} // namespace

VEXVexilSticker::VEXVexilSticker(QWidget *parent) : VEXSideBarDialogView(stickerDialogInfo(), parent)
{
    Q_INIT_RESOURCE(vexil_sticker);
    vex_giphy_init_resources();
    setObjectName(QStringLiteral("VEXVexilSticker"));
    m_form = new QWidget(content());
    m_form->setObjectName(QStringLiteral("VEXVexilSticker"));
    m_form->resize(323, 498);
    auto *contentLayout = new QVBoxLayout(content());
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_form);
    m_mainLayout = new QVBoxLayout(m_form);
    m_mainLayout->setObjectName(QStringLiteral("layout_main"));
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_tabBar = new QWidget(m_form);
    m_tabBar->setObjectName(QStringLiteral("category"));
    m_mainLayout->addWidget(m_tabBar);

    // These types travel in queued calls or in properties; a tile keeps its StickerData in a
    // QVariant, for example.
    qRegisterMetaType<QPointer<VEXThumbnailLabel>>("StickerPointer");
    qRegisterMetaType<StickerHandleResult>("StickerHandleResult");
    qRegisterMetaType<StickerData>("StickerData");
    vex_add_css(this, {QStringLiteral("VEXVexilSticker"), QStringLiteral("VEXToastMsgFrame"),
                       QStringLiteral("VEXThumbnailLabel"), QStringLiteral("ScrollAreaWithNoDataTip")});
    m_animationTimer = new QTimer(this);

    // The network callback can outlive the panel, so it holds a guard instead of this and checks
    // it before posting.
    vex::QObjectPtr<VEXVexilSticker> self(this);
    vex_network_state_monitor([self](bool accessible) {
        if (vex_get_app_exiting() || !self.isValid())
            return;
        vex_async_call(self, [self, accessible] { self.get()->OnNetworkAccessibleChanged(accessible); });
    });

    connect(&VEXFileDownloader::instance(), &VEXFileDownloader::downloadResult, this,
            &VEXVexilSticker::OnThumbnailResult, Qt::QueuedConnection);

    m_moreButton = new QPushButton(m_tabBar);
    m_moreButton->hide();
    connect(m_moreButton, &QPushButton::clicked, this, &VEXVexilSticker::OnBtnMoreClicked);

    vex_main_window_connect_closing(this, [this] { OnAppExit(); });
    // The category speaks from the manager's thread; the panel acts on the main thread.
    auto onMain = [self](auto fn) {
        // Without an application object there is no main loop to post to, so the call is dropped.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        vex_async_call(vex::QObjectPtr<QObject>(app), vex::QObjectPtr<QObject>(self.get()), fn);
    };
    // Just the failure is handled here; a list that has arrived is taken up through finishLoadJson
    // below.
    connect(&category(), &CategoryVexilSticker::finishDownloadJson, this, [self, onMain](bool ok, bool timeout) {
        if (!ok)
            onMain([self, timeout] { self.get()->OnDownloadJsonFailed(timeout); });
    });
    // The item is taken by value because the posted call runs after this handler has returned.
    connect(&category(), &CategoryVexilSticker::finishDownloadItem, this,
            [self, onMain](vex::rsm::Item item, bool ok, bool timeout) {
                onMain([self, item, ok, timeout] { self.get()->OnDownloadItemResult(item, ok, timeout); });
            });
    // A newly loaded list ends a retried download's overlay once the data is handled; a failed one
    // ends it in OnDownloadJsonFailed.
    connect(&category(), &CategoryVexilSticker::finishLoadJson, this,
            [self, onMain] { onMain([self] { self.get()->HandleStickerData(); }); });

    m_animationTimer->setInterval(100);
    // The panel watches the tab bar's resizes to keep the offline page and the toast below it.
    m_tabBar->installEventFilter(this);
    setHasMaxResButton(true);
    setCaptionButtonMargin(9);
    setWindowTitle(QTStr("main.vexil.sticker.title"));

    m_pageStack = new QStackedWidget(m_form);
    m_pageStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Index 1 places the pages under the tab bar, and the stretch gives them all the remaining
    // height.
    m_mainLayout->insertWidget(1, m_pageStack, 1);

    // The sticker policy is read from workers too: it is made here, on the main thread.
    VEXSyncServerManager::instance();
    vex_async_call(self, [self] { self.get()->HandleStickerData(); });
}

// The loading timer drives the spinner inside the overlay, so it is stopped before the child
// widgets are destroyed.
VEXVexilSticker::~VEXVexilSticker()
{
    m_animationTimer->stop();
    m_loadingEvent.stopLoadingTimer();
}

QList<QAbstractButton *> VEXVexilSticker::tabButtons() const
{
    return m_tabGroup ? m_tabGroup->buttons() : QList<QAbstractButton *>();
}

// Empty for a tab that has not been opened yet, since its page does not exist until then. While a
// page is filling, the list holds the tiles added so far.
QList<VEXThumbnailLabel *> VEXVexilSticker::tiles(const QString &tabId) const
{
    ScrollAreaWithNoDataTip *area = scrollArea(tabId);
    if (!area || !area->widget())
        return {};
    return area->widget()->findChildren<VEXThumbnailLabel *>(QString::fromLatin1(cfg::kTileName));
}

NoDataPage *VEXVexilSticker::networkPage() const
{
    return m_networkPage;
}

VEXToastMsgFrame *VEXVexilSticker::toast() const
{
    return m_toast;
}

// False until InitCategory has run, which the offline page and its retry use to tell a missing
// catalogue from missing pictures.
bool VEXVexilSticker::hasTabs() const
{
    return m_tabGroup && !m_tabGroup->buttons().isEmpty();
}

// Entry point for the first load, for a newly loaded list and for retries. With groups present it
// goes straight on; otherwise it starts a download, and finishLoadJson calls it again.
void VEXVexilSticker::HandleStickerData()
{
    VEXStickerDataHandler::ReadDownloadCacheLocal(m_downloadCache);
    if (!category().getGroups().isEmpty()) {
        OnHandleStickerDataFinished();
        return;
    }
    VEX_LOG_WARN(MAIN_VEXIL_STICKER_MODULE, "VEXIL Sticker groups are empty, re-download.");
    category().download();
}

// Opens Recent when the user has used stickers before, and All otherwise.
void VEXVexilSticker::switchToStartTab()
{
    const bool recent = !category().getUsedItems(recentKey()).isEmpty();
    SwitchToCategory(QString::fromLatin1(recent ? cfg::kTabRecent : cfg::kTabAll));
}

void VEXVexilSticker::OnHandleStickerDataFinished()
{
    // The data is in: a download a Retry started no longer needs its overlay.
    HideLoading();
    // Set even while the panel is hidden, so that the next showEvent knows it can build the tabs.
    m_dataReady = true;
    if (!m_shown)
        return;
    vex::QObjectPtr<VEXVexilSticker> self(this);
    // Two posted steps: the tabs are created first, and their widths are measured in a later turn
    // of the event loop. The start tab is opened after that, and the offline page comes last so
    // that it lies on top.
    vex_async_call(self, [self] {
        self.get()->InitCategory();
        vex_async_call(self, [self] {
            VEXVexilSticker *panel = self.get();
            panel->AdjustCategoryTab();
            panel->switchToStartTab();
            if (!vex_get_network_state())
                panel->ShowNoNetworkPage(QTStr("main.giphy.network.toast.error"), NoNetwork);
        });
    });
}

// Builds the tabs a single time. Both showEvent and OnHandleStickerDataFinished call it, and the
// existing button group makes the later calls return at once.
void VEXVexilSticker::InitCategory()
{
    if (m_tabGroup)
        return;
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);
    // buttonClicked is emitted for clicks but not for setChecked, so SelectTab can check a button
    // without switching the category a second time.
    connect(m_tabGroup, &QButtonGroup::buttonClicked, this, &VEXVexilSticker::OnCategoryBtnClicked);
    QList<QPair<QString, QString>> tabs{{QString::fromLatin1(cfg::kTabAll), QTStr("All")},
                                        {QString::fromLatin1(cfg::kTabRecent), QTStr("main.vexil.sticker.recent")}};
    for (const vex::rsm::Group &group : category().getGroups())
        tabs.append({group.groupId(), groupTitle(group.groupId())});
    for (const auto &tab : tabs) {
        auto *button = new VEXCategoryButton(m_tabBar);
        button->setCheckable(true);
        button->setObjectName(QString::fromLatin1(cfg::kTabButtonName));
        // The handlers identify a tab by this property, so the visible title can change freely
        // with the language.
        button->setProperty("groupId", tab.first);
        button->setText(tab.second.isEmpty() ? tab.first : tab.second);
        button->setFixedHeight(33);
        button->UpdateSize();
        QPointer<VEXCategoryButton> guarded(button);
        QTimer::singleShot(0, button, [guarded] {
            if (guarded)
                guarded->UpdateSize();
        });
        button->show();
        m_tabGroup->addButton(button);
    }
    m_moreButton->setObjectName(QString::fromLatin1(cfg::kMoreButtonName));
    m_moreButton->setCheckable(true);
    m_moreButton->setFixedSize(kMoreWidth, kMoreHeight);
    // The icon layout is added just when there is none, because a widget takes a single layout.
    if (!m_moreButton->layout()) {
        auto *layout = new QHBoxLayout(m_moreButton);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(m_moreButton);
        icon->setObjectName(QStringLiteral("vexilStickerMoreIcon"));
        layout->addWidget(icon, 0, Qt::AlignCenter);
    }
    vex_flush_style(m_moreButton);
}

// Places the tab buttons by hand in rows and decides which of them show. Collapsed, the bar shows
// at most two rows with a More button for the rest; expanded, it grows to fit them all. It depends
// on the current bar width, so it runs again on each resize of the panel.
void VEXVexilSticker::AdjustCategoryTab()
{
    if (!m_tabGroup)
        return;
    const QList<QAbstractButton *> buttons = m_tabGroup->buttons();
    const int barWidth = m_tabBar->width();
    if (m_collapsed) {
        // Width that all buttons, the gaps between them and the More button would take in one row.
        // Four buttons of 60, 80, 90 and 70 need 39 + 24 + 300 = 363, so a bar of 298 gets the
        // taller height.
        int need = kMoreWidth + kTabGap * (int(buttons.size()) - 1);
        for (QAbstractButton *button : buttons)
            need += button->width();
        m_tabBar->setFixedHeight(barWidth < need ? 109 : 65);
    }
    QList<QList<int>> rows;
    int x = 19, y = 15, rowHeight = 0;
    const int limit = barWidth - 22;
    QList<int> row;
    for (int i = 0; i < buttons.size(); ++i) {
        QAbstractButton *button = buttons.at(i);
        int right = x + button->width();
        // With a bar of 298 the limit is 276. Buttons of 60, 80 and 90 end at 79, 167 and 265; one
        // of 70 would end at 343, so it starts a new row at y = 15 + 33 + 8 = 56. The rowHeight
        // test keeps a button wider than the bar from leaving an empty row before it.
        if (right > limit && rowHeight > 0) {
            rows.append(row);
            row.clear();
            y += rowHeight + kTabGap;
            x = 19;
            rowHeight = 0;
            right = 19 + button->width();
        }
        row.append(i);
        button->move(x, y);
        rowHeight = qMax(rowHeight, button->height());
        x = right + kTabGap;
    }
    // The loop stores a row when the next one begins, so the last row is added here.
    if (!row.isEmpty())
        rows.append(row);
    const int bottom = y + rowHeight;
    if (!m_collapsed) {
        m_moreButton->hide();
        // The height follows the rows: two rows of 33 end at 89, which gives a bar of 105.
        m_tabBar->setFixedHeight(bottom + 16);
        for (QAbstractButton *button : buttons)
            button->show();
        return;
    }
    // Everything fits into two rows, so nothing has to hide behind More.
    if (rows.size() <= 2) {
        m_moreButton->hide();
        for (QAbstractButton *button : buttons)
            button->show();
        return;
    }
    const QList<int> &second = rows.at(1);
    QAbstractButton *last = buttons.at(second.last());
    // Last pixel column covered by the final button of the second row, hence the minus one.
    const int r = last->x() + last->width() - 1;
    int lastVisible = second.last();
    // Room for More after the last button of row two. In a bar of 298 with r at 231 exactly 67
    // remain: More starts at 239, is 39 wide and leaves 20 pixels at the right.
    if (barWidth - r >= 67) {
        m_moreButton->move(r + kTabGap, last->y());
        m_moreButton->show();
    } else {
        m_moreButton->hide();
        // Without that room More takes the place of a button in row two, searching from the right
        // for one at least as wide as itself. If row two holds buttons 4, 5 and 6 and 6 is too
        // narrow, More goes where 5 is and 4 becomes the last visible one.
        for (int k = int(second.size()) - 1; k >= 0; --k) {
            QAbstractButton *candidate = buttons.at(second.at(k));
            if (candidate->width() >= kMoreWidth) {
                m_moreButton->move(candidate->pos());
                m_moreButton->show();
                lastVisible = second.at(k) - 1;
                break;
            }
        }
    }
    // More was created before the tab buttons and would otherwise lie beneath them.
    m_moreButton->raise();
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setVisible(i <= lastVisible);
}

void VEXVexilSticker::OnBtnMoreClicked()
{
    VEX_UI_STEP(MAIN_VEXIL_STICKER_MODULE, "User click more Vexil sticker", "Click");
    m_moreButton->hide();
    // Lifts the fixed height of the collapsed bar before the rows are laid out afresh. The bar
    // stays expanded until the next showEvent.
    m_tabBar->setMinimumSize(0, 0);
    m_tabBar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_collapsed = false;
    AdjustCategoryTab();
}

void VEXVexilSticker::OnCategoryBtnClicked(QAbstractButton *button)
{
    const QString id = button ? button->property("groupId").toString() : QString();
    // A click on the tab that is already open does nothing, so its page is not switched or filled
    // again.
    if (id.isEmpty() || id == m_currentCategory)
        return;
    VEX_UI_STEP(MAIN_VEXIL_STICKER_MODULE, qUtf8Printable(QStringLiteral("category: %1").arg(id)), "Click");
    SwitchToCategory(id);
}

void VEXVexilSticker::SelectTab(const QString &id)
{
    for (QAbstractButton *button : tabButtons()) {
        if (button->property("groupId").toString() == id) {
            button->setChecked(true);
            return;
        }
    }
}

// Pages are created on the first visit and kept in m_pages, so going back to a tab shows the same
// tiles without loading them again. Recent is the exception: it is emptied and refilled when a
// sticker has been used since.
void VEXVexilSticker::SwitchToCategory(const QString &id)
{
    m_currentCategory = id;
    SelectTab(id);
    const auto found = m_pages.find(id);
    if (found != m_pages.end()) {
        if (id == QLatin1String(cfg::kTabRecent) && m_recentDirty) {
            m_recentDirty = false;
            CleanPage(id);
            LoadViewPage(id, GetFlowlayout(id));
        }
        m_pageStack->setCurrentWidget(found->second);
        return;
    }
    auto *page = new QWidget(m_pageStack);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *area = new ScrollAreaWithNoDataTip(page);
    area->setObjectName(QString::fromLatin1(cfg::kScrollAreaName));
    area->SetScrollBarRightMargin(-1);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    area->setWidgetResizable(true);
    auto *container = new QWidget(area);
    container->setObjectName(QString::fromLatin1(cfg::kContainerName));
    auto *flow = new FlowLayout(container, 0, 10, 10);
    flow->setContentsMargins(19, 20, 17, 20);
    flow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setWidget(container);
    layout->addWidget(area);
    // The container lays its tiles out again once the page is placed.
    QCoreApplication::postEvent(container, new QResizeEvent(container->size(), container->size()));
    m_pageStack->addWidget(page);
    // The page has to be registered before LoadViewPage, which finds the scroll area through
    // m_pages.
    m_pages[id] = page;
    m_pageStack->setCurrentWidget(page);
    LoadViewPage(id, flow);
}

ScrollAreaWithNoDataTip *VEXVexilSticker::scrollArea(const QString &id) const
{
    const auto found = m_pages.find(id);
    if (found == m_pages.end())
        return nullptr;
    return found->second->findChild<ScrollAreaWithNoDataTip *>(QString::fromLatin1(cfg::kScrollAreaName));
}

// Deletes the tiles at once instead of later, so that the refill which follows starts with an
// empty layout. findChildren returns its own list, so deleting inside the loop does not disturb
// it.
void VEXVexilSticker::CleanPage(const QString &id)
{
    ScrollAreaWithNoDataTip *area = scrollArea(id);
    if (!area || !area->widget())
        return;
    QWidget *container = area->widget();
    for (QPushButton *tile : container->findChildren<QPushButton *>(QString::fromLatin1(cfg::kTileName))) {
        if (container->layout())
            container->layout()->removeWidget(tile);
        delete tile;
    }
}

QLayout *VEXVexilSticker::GetFlowlayout(const QString &id) const
{
    ScrollAreaWithNoDataTip *area = scrollArea(id);
    return area && area->widget() ? area->widget()->layout() : nullptr;
}

// Collects the items for a tab and starts the fill. All joins the groups in order without
// filtering, so a sticker listed in two groups gets two tiles there. An id that matches no group
// gives an empty list and thus the no-data page.
void VEXVexilSticker::LoadViewPage(const QString &id, QLayout *layout)
{
    QList<vex::rsm::Item> items;
    if (id == QLatin1String(cfg::kTabRecent)) {
        items = category().getUsedItems(recentKey());
    } else if (id == QLatin1String(cfg::kTabAll)) {
        for (const vex::rsm::Group &group : category().getGroups())
            items += group.items();
    } else if (const vex::rsm::Group group = category().getGroup(id)) {
        items = group.items();
    }
    // A new fill makes every tile still queued for this page stale.
    ++m_pageFills[id];
    LoadStickers(layout, scrollArea(id), id, items);
}

// Returns true once the no-data page is shown or the fill has been started; the tiles themselves
// arrive later. False means that the page has no scroll area.
bool VEXVexilSticker::LoadStickers(QLayout *layout, ScrollAreaWithNoDataTip *area, const QString &pageId,
                                   const QList<vex::rsm::Item> &items)
{
    if (!area)
        return false;
    if (items.isEmpty()) {
        area->SetNoDataPageVisible(true);
        area->SetNoDataTipText(QTStr("main.vexil.sticker.noData.tips"));
        return true;
    }
    area->SetNoDataPageVisible(false);
    // The number is copied now and compared when each tile arrives; a later fill of the same page
    // raises the count and so cancels the remaining tiles.
    const int fill = m_pageFills.value(pageId);
    // The page loader runs on the global thread pool: it makes each sticker's data and queues one
    // tile per item to the panel, 20 ms apart, so that the window stays responsive while a page
    // fills. It touches no widget.
    vex::QObjectPtr<VEXVexilSticker> self(this);
    QPointer<QLayout> target(layout);
    QWidget *parent = this;
    QThreadPool::globalInstance()->start([self, target, parent, items, pageId, fill] {
        for (const vex::rsm::Item &item : items) {
            // Checked before each item, so the loop ends soon after the panel is destroyed or the
            // application begins to exit.
            if (vex_get_app_exiting() || !self.isValid())
                return;
            const StickerData data(item);
            vex_async_call(self, [self, target, parent, data, pageId, fill] {
                VEXVexilSticker *panel = self.get();
                // A new fill of the page makes the tiles still queued for this one stale: the
                // rebuilt Recent page would show them twice.
                if (vex_get_app_exiting() || !target || panel->m_pageFills.value(pageId) != fill)
                    return;
                panel->LoadStickerAsync(data, parent, target);
            });
            QThread::msleep(kTileStepMs);
        }
    });
    return true;
}

// Runs on the main thread for one sticker. The cache folder has to be set before SetUrl, which may
// read the cache or send the download right away.
void VEXVexilSticker::LoadStickerAsync(const StickerData &data, QWidget *parent, QLayout *layout)
{
    if (!layout)
        return;
    auto *tile = new VEXThumbnailLabel(parent);
    tile->setObjectName(QString::fromLatin1(cfg::kTileName));
    tile->setFixedSize(80, 80);
    tile->setLoadingIconSize(QSize(24, 24));
    tile->setRadio(0.75);
    tile->SetTimer(m_animationTimer);
    tile->setProperty("stickerData", QVariant::fromValue(data));
    // The picture alone does not name the sticker, and it is grey until it arrives.
    tile->setToolTip(data.title);
    tile->setCacheDir(thumbnailCacheDir());
    tile->SetUrl(QUrl(data.thumbnailUrl), data.version);
    // The click handler holds a guarded pointer because CleanPage can delete the tile while the
    // panel lives on.
    QPointer<VEXThumbnailLabel> guarded(tile);
    connect(tile, &QPushButton::clicked, this, [this, guarded] {
        if (guarded)
            OnTileClicked(guarded);
    });
    // Adding the tile moves it from the panel to the layout's container, which is where tiles()
    // and CleanPage look for it.
    layout->addWidget(tile);
    tile->show();
    layout->update();
}

// The selection moves to the clicked tile first, even if that tile is still loading; the loading
// test then keeps a repeated click from starting the work again.
void VEXVexilSticker::OnTileClicked(VEXThumbnailLabel *tile)
{
    if (m_selectedTile)
        setSelected(m_selectedTile, false);
    m_selectedTile = tile;
    setSelected(tile, true);
    if (tile->isLoading())
        return;
    tile->setLoading(true);
    const StickerData data = tile->property("stickerData").value<StickerData>();
    VEX_UI_STEP(MAIN_VEXIL_STICKER_MODULE,
                qUtf8Printable(QStringLiteral("User click sticker: \"%1/%2\"").arg(data.groupId, data.id)), "Click");
    DownloadResource(data, tile);
}

void VEXVexilSticker::DownloadResource(const StickerData &data, VEXThumbnailLabel *tile)
{
    if (m_pendingDownloads.contains(data.id))
        return;
    // Recorded by sticker id before the request goes out, because OnDownloadItemResult ignores ids
    // it does not find here.
    m_pendingDownloads.insert(data.id, tile);
    VEX_LOG_INFO(MAIN_VEXIL_STICKER_MODULE, "Start to download resource: '%s'", qUtf8Printable(data.id));
    category().downloadItem(data.id);
}

// Puts a tile back to its idle look after a failed apply; a tile that is gone is ignored.
void VEXVexilSticker::ResetTile(VEXThumbnailLabel *tile)
{
    if (!tile)
        return;
    tile->setLoading(false);
    setSelected(tile, false);
}

// Results reach the panel for any download of the category, so ids that no click here is waiting
// for are skipped; a null item has an empty id and ends the same way. The entry is removed before
// anything else happens, so the sticker can be clicked again after success or failure.
void VEXVexilSticker::OnDownloadItemResult(const vex::rsm::Item &item, bool success, bool timeout)
{
    const QString id = item ? item.itemId() : QString();
    const auto found = m_pendingDownloads.find(id);
    if (found == m_pendingDownloads.end())
        return;
    const QPointer<VEXThumbnailLabel> tile = found.value();
    m_pendingDownloads.erase(found);
    // The tile was deleted in the meantime, so there is nothing left to update and the sticker is
    // not applied.
    if (!tile)
        return;
    if (success) {
        VEX_LOG_INFO(MAIN_VEXIL_STICKER_MODULE, "Download Sticker file: '%s' successfully", qUtf8Printable(item.dir()));
        // Notes the version in m_downloadCache, which OnAppExit hands over for saving.
        VEXStickerDataHandler::WriteDownloadCache(id, item.attr(QStringLiteral("version"), 0).toLongLong(),
                                                  m_downloadCache);
        ApplySticker(item, tile);
        return;
    }
    tile->setLoading(false);
    setSelected(tile, false);
    const vex_log_fields_t fields{{"PTSLogType", "event"}};
    VEX_LOGEX(VEX_LOG_LEVEL_ERROR, MAIN_VEXIL_STICKER_MODULE, fields, "Download Sticker ItemId('%s') failed",
              qUtf8Printable(id));
    ShowToast(QTStr(timeout ? "main.giphy.network.request.timeout" : "main.giphy.network.download.faild"));
}

void VEXVexilSticker::ApplySticker(const vex::rsm::Item &item, VEXThumbnailLabel *tile)
{
    // Taken before the remux, so that the time spent there counts towards the selection hold in
    // FinishApply.
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    // The download already made the videos; this makes only what is still missing.
    const StickerHandleResult result = VEXStickerDataHandler::RemuxItemResource(item);
    FinishApply(item, result, QPointer<VEXThumbnailLabel>(tile), started);
}

// On failure the tile is reset and nothing is emitted. On success the sticker is applied even if
// its tile has gone, since the result holds all that the receivers get.
void VEXVexilSticker::FinishApply(const vex::rsm::Item &item, const StickerHandleResult &result,
                                  QPointer<VEXThumbnailLabel> tile, qint64 started)
{
    if (!result.success) {
        VEX_LOG_WARN(MAIN_VEXIL_STICKER_MODULE, "Failed to remux file: %s", qUtf8Printable(item.itemId()));
        ResetTile(tile);
        return;
    }
    if (tile) {
        tile->setLoading(false);
        const qint64 passed = QDateTime::currentMSecsSinceEpoch() - started;
        // After a remux of 50 ms the mark stays for another 150 ms; after 300 ms it goes at once.
        if (passed >= kSelectionHoldMs) {
            setSelected(tile, false);
        } else {
            QTimer::singleShot(int(kSelectionHoldMs - passed), this, [tile] {
                VEX_LOG_INFO(MAIN_VEXIL_STICKER_MODULE, "UserApplySticker: single shot timer triggered.");
                setSelected(tile, false);
            });
        }
    }
    if (vex_get_app_exiting())
        return;
    emit StickerApplied(result);
    UpdateRecentList(item);
}

// Stores the use and marks Recent as out of date; SwitchToCategory rebuilds that page on the next
// visit. An item that belongs to no group is not recorded.
void VEXVexilSticker::UpdateRecentList(const vex::rsm::Item &item)
{
    if (item.groups().isEmpty())
        return;
    category().useItem(recentKey(), item, true);
    m_recentDirty = true;
}

void VEXVexilSticker::OnNetworkAccessibleChanged(bool accessible)
{
    // Just the loss of the network is acted on. When it returns, an offline page that is showing
    // stays until the user presses Retry.
    if (vex_get_app_exiting() || accessible)
        return;
    ShowNoNetworkPage(QTStr("main.giphy.network.toast.error"), NoNetwork);
}

void VEXVexilSticker::OnThumbnailResult(const TaskResponData &result)
{
    if (vex_get_app_exiting() || !isThumbnailTask(result.taskData))
        return;
    if (result.resultCode == 0) {
        // One picture that arrived proves the server reachable, and from then on failed pictures
        // no longer bring up the offline page.
        m_thumbnailReached = true;
        return;
    }
    // The network state can report a network while the stickers' server is out of reach (a
    // machine without the internet, a server that is down): every tile would stay a grey
    // placeholder whose click fails. While no picture has come, the first failure that got no
    // answer shows the offline page with its retry instead.
    if (!result.serverUnreachable || m_thumbnailReached || !hasTabs() || m_networkPage)
        return;
    // A failure delivered after a Retry sent its picture again is old news: it brought the page
    // back over pictures that were on their way.
    if (VEXFileDownloader::instance().isDownloading(result.taskData))
        return;
    // The wording depends on the error, but the type is NoNetwork either way, so that Retry asks
    // for the pictures again and not for the catalogue.
    ShowNoNetworkPage(
        QTStr(result.errorType == 0 ? "main.giphy.network.request.timeout" : "main.giphy.network.toast.error"),
        NoNetwork);
}

// Replaces a page that is already showing, so there is one at a time with the latest text. The
// type decides which retry handler the new page is connected to.
void VEXVexilSticker::ShowNoNetworkPage(const QString &text, RetryType type)
{
    if (m_networkPage)
        delete m_networkPage;
    m_networkPage = new NoDataPage(this);
    m_networkPage->setObjectName(QString::fromLatin1(cfg::kNetworkPageName));
    m_networkPage->SetNoDataTipText(text);
    m_networkPage->SetPageType(NoDataPage::Retry);
    VEX_LOG_INFO(MAIN_VEXIL_STICKER_MODULE, "Show retry page reason: %s",
                 type == TimeOut ? "Requst time out" : "Network unavailable");
    if (type == TimeOut)
        connect(m_networkPage, &NoDataPage::retryClicked, this, &VEXVexilSticker::OnRetryOnTimeOut);
    else
        connect(m_networkPage, &NoDataPage::retryClicked, this, &VEXVexilSticker::OnRetryOnNoNetwork);
    UpdateNodataPageGeometry();
    m_networkPage->show();
    m_networkPage->raise();
}

// The page is a child of the panel, not of the content area, so positions are mapped to the panel.
// With tabs it covers the part below them and leaves them clickable; without tabs it covers the
// whole content. Nothing happens when no page is showing.
void VEXVexilSticker::UpdateNodataPageGeometry()
{
    if (!m_networkPage)
        return;
    m_networkPage->SetPageType(NoDataPage::Retry);
    if (hasTabs()) {
        const QPoint below = m_tabBar->mapTo(this, QPoint(0, m_tabBar->height()));
        m_networkPage->setGeometry(1, below.y(), width() - 2, content()->height() - m_tabBar->height());
    } else {
        m_networkPage->setGeometry(QRect(content()->mapTo(this, QPoint(0, 0)), content()->size()));
    }
    m_networkPage->raise();
}

void VEXVexilSticker::OnRetryOnTimeOut()
{
    VEX_UI_STEP(MAIN_VEXIL_STICKER_MODULE, "User click retry to download reaction json", "Click");
    // Starts a new download when there are still no groups; otherwise the panel goes on with the
    // list it has.
    HandleStickerData();
}

// Without tabs the catalogue itself is missing, so loading starts over whatever the network state.
// With tabs and a network the page closes and the failed pictures are requested again. With tabs
// but no network the page stays and a toast says why.
void VEXVexilSticker::OnRetryOnNoNetwork()
{
    VEX_UI_STEP(MAIN_VEXIL_STICKER_MODULE, "User click retry to download reaction json", "Click");
    const bool network = vex_get_network_state();
    if (!hasTabs()) {
        HandleStickerData();
        return;
    }
    if (network) {
        // This runs inside the page's own signal, so the page is deleted later and not while it is
        // still emitting. The member is cleared at once so that the panel treats it as gone.
        if (m_networkPage)
            m_networkPage->deleteLater();
        m_networkPage = nullptr;
        // The pictures that did not come are asked for again; should their server still be
        // out of reach, the page comes back with their failures.
        VEXFileDownloader::instance().Retry(isThumbnailTask);
        return;
    }
    vex::QObjectPtr<VEXVexilSticker> self(this);
    vex_async_call(self, [self] { self.get()->ShowToast(QTStr("main.giphy.network.toast.error")); });
}

// The overlay is removed before the alert appears. After a timeout the retry page is put up first,
// so it is still there if the user declines the alert.
void VEXVexilSticker::OnDownloadJsonFailed(bool timeout)
{
    if (vex_get_app_exiting())
        return;
    HideLoading();
    if (timeout)
        ShowNoNetworkPage(QTStr("main.giphy.network.request.timeout"), TimeOut);
    if (vex_show_download_failed_alert(this) == QDialogButtonBox::Ok) {
        VEX_LOG_INFO(MAIN_VEXIL_STICKER_MODULE, "Vexil Sticker: User select retry download.");
        DownloadCategoryJson();
    }
}

// Sends the request behind a loading overlay when there is a network, and shows the offline page
// without a request when there is none.
void VEXVexilSticker::DownloadCategoryJson()
{
    if (vex_get_network_state()) {
        if (m_networkPage)
            m_networkPage->deleteLater();
        m_networkPage = nullptr;
        // The overlay goes up before the request, and one of three ends it: the loaded list, the
        // failure handler, or the posted call below when groups are already present.
        ShowLoading(content());
        category().download();
        // A list that is in already brings no new one: nothing more for the panel to wait for.
        if (!category().getGroups().isEmpty()) {
            vex::QObjectPtr<VEXVexilSticker> self(this);
            vex_async_call(self, [self] { self.get()->HideLoading(); });
        }
        return;
    }
    vex::QObjectPtr<VEXVexilSticker> self(this);
    vex_async_call(self, [self] { self.get()->ShowNoNetworkPage(QTStr("main.giphy.network.toast.error"), NoNetwork); });
}

// Removes an earlier overlay first, so there is a single overlay and a single spinner for the
// timer to drive.
void VEXVexilSticker::ShowLoading(QWidget *area)
{
    HideLoading();
    m_loadingOverlay = new QWidget(area);
    m_loadingOverlay->setObjectName(QStringLiteral("loadingBG"));
    // The overlay covers the area itself: the area's rectangle in its parent, used inside the
    // area, would move it down by the title bar and leave the tabs uncovered.
    m_loadingOverlay->setGeometry(QRect(QPoint(0, 0), area->size()));
    auto *layout = new QHBoxLayout(m_loadingOverlay);
    auto *spinner = new QPushButton(m_loadingOverlay);
    spinner->setObjectName(QStringLiteral("loadingBtn"));
    spinner->setFixedSize(24, 24);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    spinner->show();
    m_loadingOverlay->show();
    m_loadingOverlay->raise();
    m_loadingEvent.startLoadingTimer(spinner, 100);
}

// The timer is stopped before the overlay is deleted, because the spinner it drives is a child of
// the overlay. Calling this without an overlay does nothing.
void VEXVexilSticker::HideLoading()
{
    if (!m_loadingOverlay)
        return;
    m_loadingEvent.stopLoadingTimer();
    delete m_loadingOverlay;
    m_loadingOverlay = nullptr;
}

// One toast is created on first use and then reused. It is placed 10 pixels below the tab bar on
// each call, since the bar's height changes with its rows; a panel 298 wide gives it a width of
// 278.
void VEXVexilSticker::ShowToast(const QString &text)
{
    if (!m_toast)
        m_toast = new VEXToastMsgFrame(this);
    m_toast->move(m_tabBar->mapTo(this, QPoint(10, m_tabBar->height() + 10)));
    m_toast->SetMessage(text);
    m_toast->SetShowWidth(width() - 20);
    m_toast->ShowToast();
}

bool VEXVexilSticker::eventFilter(QObject *watched, QEvent *event)
{
    // AdjustCategoryTab changes the bar's height without resizing the panel, so resizeEvent alone
    // would miss it. The event is still passed on to the base class.
    if (watched == m_tabBar && event->type() == QEvent::Resize) {
        UpdateNodataPageGeometry();
        if (m_toast && m_toast->isVisible()) {
            m_toast->move(m_tabBar->mapTo(this, QPoint(10, m_tabBar->height() + 10)));
            m_toast->SetShowWidth(width() - 20);
        }
    }
    return VEXSideBarDialogView::eventFilter(watched, event);
}

void VEXVexilSticker::showEvent(QShowEvent *event)
{
    VEX_LOG_INFO(MAIN_VEXIL_STICKER_MODULE, "VEXVexilSticker geometry: %d, %d, %dx%d", x(), y(), width(), height());
    emit sideBarButtonStyle(true);
    VEXSideBarDialogView::showEvent(event);
    // Each showing begins with the collapsed tab bar, even if More had been pressed before.
    m_collapsed = true;
    m_shown = true;
    // With no data yet the tabs are left to OnHandleStickerDataFinished, which sees m_shown set
    // and builds them.
    if (!m_dataReady)
        return;
    vex::QObjectPtr<VEXVexilSticker> self(this);
    // Posted so that the tabs are measured after this show event has been handled.
    vex_async_call(self, [self] {
        VEXVexilSticker *panel = self.get();
        panel->InitCategory();
        panel->AdjustCategoryTab();
        panel->switchToStartTab();
    });
    // Pictures that failed earlier are asked for again each time the panel is opened with its data
    // ready.
    VEXFileDownloader::instance().Retry(isThumbnailTask);
}

void VEXVexilSticker::hideEvent(QHideEvent *event)
{
    emit sideBarButtonStyle(false);
    if (m_toast)
        m_toast->hide();
    VEXSideBarDialogView::hideEvent(event);
}

// Closing just hides the panel, so its tabs, pages and pending downloads are kept for the next
// showing. A quit from the Dock goes to the base class instead, because an ignored close event can
// stop the application from quitting.
void VEXVexilSticker::closeEvent(QCloseEvent *event)
{
    if (vex_libutil_api_mac::vex_get_is_app_quitting_by_dock()) {
        VEXSideBarDialogView::closeEvent(event);
        return;
    }
    hide();
    event->ignore();
}

void VEXVexilSticker::resizeEvent(QResizeEvent *event)
{
    VEXSideBarDialogView::resizeEvent(event);
    // The overlay is not in a layout, so it has to be fitted to its parent by hand.
    if (m_loadingOverlay && m_loadingOverlay->parentWidget())
        m_loadingOverlay->setGeometry(QRect(QPoint(0, 0), m_loadingOverlay->parentWidget()->size()));
    UpdateNodataPageGeometry();
    // A new width changes how many tabs fit in a row, so the rows and the More button are worked
    // out again.
    AdjustCategoryTab();
}

// Called when the main window closes; passes the versions collected during the session on to be
// written to disk.
void VEXVexilSticker::OnAppExit()
{
    VEXStickerDataHandler::WriteDownloadCacheToLocal(m_downloadCache);
}
