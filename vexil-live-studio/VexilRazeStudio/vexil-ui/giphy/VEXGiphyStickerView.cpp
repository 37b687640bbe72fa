/*
 * Runs the sticker dialog on the main thread, with recent, trending and search lists whose queries
 * go to a handler on a worker thread. A fill works out how many tiles the window can hold and
 * requests those still missing; an answer with stickers moves the list's pagination on, and the
 * next request starts there. Single-shot timers merge bursts of resizing, searching and scrolling.
 * The history document must be loaded before the pop-up is filled, and the handler must exist
 * before the first query. Applied stickers and searched words go into that document, which is
 * saved at exit.
 */
#include "VEXGiphyStickerView.h"
#include "giphy-resources.h"

#include "GiphyDownloader.h"
#include "MovieLabel.h"
#include "NoDataPage.h"
#include "ScrollAreaWithNoDataTip.h"
#include "VEXSearchPopupMenu.h"
#include "giphy-constants.h"
#include "giphy-log.h"

#include <FlowLayout.h>
#include <RIRApp.h>
#include <main-window-text.h>
#include <VEXEdits.h>
#include <VEXToastMsgFrame.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <rir/config-file.h>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace cfg = vex::config::giphy;

namespace {
// The largest page a fill asks for in one request, and also the lowest value of m_limit.
constexpr int kPageMost = 24;
constexpr int kTimerMs = 500;
constexpr int kCellWidth = 84;  // a 78-px tile and the 6-px gap
constexpr int kCellHeight = 88; // a 78-px tile and the 10-px gap
// These margins go into the tile layouts and into the formulas that count tiles, so both stay in
// step.
constexpr int kListLeft = 17;
constexpr int kListTop = 19;
const char kDefaultWord[] = "@VexilRazeStudio";

const QStringList kSupportedLanguages = {
    QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("pt"), QStringLiteral("id"), QStringLiteral("fr"),
    QStringLiteral("ar"), QStringLiteral("tr"), QStringLiteral("th"), QStringLiteral("vi"), QStringLiteral("de"),
    QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("ru"), QStringLiteral("ko"), QStringLiteral("pl"),
    QStringLiteral("nl"), QStringLiteral("ro"), QStringLiteral("hu"), QStringLiteral("sv"), QStringLiteral("cs"),
    QStringLiteral("hi"), QStringLiteral("bn"), QStringLiteral("da"), QStringLiteral("fa"), QStringLiteral("tl"),
    QStringLiteral("fi"), QStringLiteral("he"), QStringLiteral("ms"), QStringLiteral("no"), QStringLiteral("uk")};

// Chinese locales pass whole and others are cut to two letters: pt-BR gives pt. A code outside the
// list, or no application object, gives en.
QString languageCode()
{
    const auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const QString locale = app ? QString::fromUtf8(app->GetLocale()) : QString();
    if (locale == QLatin1String("zh-CN") || locale == QLatin1String("zh-TW"))
        return locale;
    const QString two = locale.left(2);
    return kSupportedLanguages.contains(two) ? two : QStringLiteral("en");
}

// Rounds to the nearest row, so 4.4 rows count as 4 and 4.6 as 5.
int roundedRows(float rows)
{
    return int(std::lround(rows));
}

void GiphyWebHandleThread()
{
    VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "[%s] Thread started.", "GiphyWebHandleThread");
}
} // namespace

VEXGiphyStickerView::VEXGiphyStickerView(DialogInfo info, QWidget *parent) : VEXSideBarDialogView(info, parent)
{
    setObjectName(QStringLiteral("VEXGiphyStickerView"));
    vex_giphy_init_resources();
    vex_add_css(this, {QStringLiteral("GiphyStickers"), QStringLiteral("VEXToastMsgFrame"),
                       QStringLiteral("ScrollAreaWithNoDataTip")});
    m_limit = kPageMost;
    // Queued signals copy their arguments through the meta-type system, so these types are
    // registered before StartWebHandler makes its connections.
    qRegisterMetaType<GiphyData>("GiphyData");
    qRegisterMetaType<RequestTaskData>("RequestTaskData");
    qRegisterMetaType<DownloadTaskData>("DownloadTaskData");
    qRegisterMetaType<TaskResponData>("TaskResponData");
    qRegisterMetaType<ResponData>("ResponData");
    qRegisterMetaType<RequestErrorInfo>("RequestErrorInfo");
    buildForm();
    setCursor(Qt::ArrowCursor);
    setHasMaxResButton(true);
    setCaptionButtonMargin(9);
    setWindowTitle(QTStr("main.giphy.title"));
    if (auto *titleBar = findChild<QFrame *>(QStringLiteral("titleBar")))
        titleBar->setFocusPolicy(Qt::ClickFocus);

    // The tabs get a fixed width measured in a bold 14-pixel font plus 20 pixels of room: a text
    // 50 pixels wide gives a tab of 70.
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(14);
    const QFontMetrics metrics(bold);
    const int recentWidth = metrics.horizontalAdvance(QTStr("main.giphy.tab.recent")) + 20;
    const int trendingWidth = metrics.horizontalAdvance(QTStr("main.giphy.tab.trending")) + 20;
    vex_async_call(this, [this, recentWidth, trendingWidth] {
        m_btnRecent->setFixedWidth(recentWidth);
        m_btnTrending->setFixedWidth(trendingWidth);
    });
    // Init fills the pop-up from historyList, so the document has to be loaded first.
    InitStickerJson();
    Init();
}

VEXGiphyStickerView::~VEXGiphyStickerView()
{
    // The thread's finished signal triggers the handler's deleteLater. wait() holds the destructor
    // until the thread has ended, because destroying a running QThread aborts the program. If the
    // dialog was never shown, both calls return at once.
    m_thread.quit();
    m_thread.wait();
    m_resizeTimer.stop();
    m_searchTimer.stop();
    m_searchNextTimer.stop();
    m_trendingNextTimer.stop();
    if (MovieLabel *last = MovieLabel::lastClicked())
        last->deleteLater();
}

// Builds the fixed parts and an empty container. The recent and trending lists join the container
// when their tab is first opened, while the search list stays outside the layout and is placed by
// geometry.
void VEXGiphyStickerView::buildForm()
{
    QWidget *root = content();
    root->setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_searchWidget = new QFrame(root);
    m_searchWidget->setObjectName(QStringLiteral("widget_search"));
    m_searchWidget->setFocusPolicy(Qt::ClickFocus);
    auto *searchLayout = new QHBoxLayout(m_searchWidget);
    searchLayout->setSpacing(14);
    searchLayout->setContentsMargins(14, 13, 14, searchLayout->contentsMargins().bottom());
    m_searchField = new VEXSearchLineEdit(m_searchWidget);
    m_searchField->setObjectName(QStringLiteral("lineEdit_search"));
    m_searchField->setFocusPolicy(Qt::ClickFocus);
    searchLayout->addWidget(m_searchField, 1);
    m_cancel = new QPushButton(QTStr("Cancel"), m_searchWidget);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    searchLayout->addWidget(m_cancel);
    layout->addWidget(m_searchWidget);
    connect(m_cancel, &QPushButton::clicked, this, &VEXGiphyStickerView::on_btn_cancel_clicked);

    m_head = new QFrame(root);
    m_head->setObjectName(QStringLiteral("frame_head"));
    m_head->setFixedHeight(40);
    auto *headLayout = new QHBoxLayout(m_head);
    headLayout->setSpacing(0);
    headLayout->setContentsMargins(15, 0, 5, 0);
    auto *tabLayout = new QHBoxLayout;
    tabLayout->setSpacing(0);
    tabLayout->setContentsMargins(0, 0, 0, 3);
    m_btnRecent = new QPushButton(QTStr("main.giphy.tab.recent"), m_head);
    m_btnRecent->setObjectName(QStringLiteral("btn_recent"));
    m_btnTrending = new QPushButton(QTStr("main.giphy.tab.trending"), m_head);
    m_btnTrending->setObjectName(QStringLiteral("btn_trending"));
    for (QPushButton *button : {m_btnRecent, m_btnTrending}) {
        // Checkable alone would let both tabs be checked; the button group made in Init keeps them
        // exclusive.
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        tabLayout->addWidget(button);
    }
    headLayout->addLayout(tabLayout);
    headLayout->addStretch(1);
    m_logo = new QLabel(m_head);
    m_logo->setObjectName(QStringLiteral("label_giphy_logo"));
    m_logo->setFixedSize(76, 34);
    headLayout->addWidget(m_logo);
    layout->addWidget(m_head);

    auto *containerBox = new QVBoxLayout;
    containerBox->setSpacing(4);
    containerBox->setContentsMargins(1, 0, 1, 0);
    m_container = new QWidget(root);
    m_container->setObjectName(QStringLiteral("widget_container"));
    m_container->setFocusPolicy(Qt::ClickFocus);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_containerLayout = new QVBoxLayout(m_container);
    m_containerLayout->setObjectName(QStringLiteral("verticalLayout_container"));
    m_containerLayout->setSpacing(0);
    m_containerLayout->setContentsMargins(0, 0, 0, 0);
    containerBox->addWidget(m_container);
    layout->addLayout(containerBox, 1);
}

void VEXGiphyStickerView::Init()
{
    for (QWidget *widget :
         {static_cast<QWidget *>(content()), static_cast<QWidget *>(this), static_cast<QWidget *>(m_searchWidget),
          static_cast<QWidget *>(m_head), m_container, static_cast<QWidget *>(m_logo)})
        widget->setMouseTracking(true);
    m_searchField->setMaxLength(100);
    m_searchField->setPlaceholderText(QString::fromLatin1(kDefaultWord));
    vex_flush_style(m_searchField, "usedFor", QStringLiteral("giphy"));

    // Starting a running single-shot timer restarts it, so a burst of resize events leads to one
    // refill, 500 ms after the last of them.
    for (QTimer *timer : {&m_resizeTimer, &m_searchTimer, &m_searchNextTimer, &m_trendingNextTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(kTimerMs);
    }
    connect(&m_resizeTimer, &QTimer::timeout, this, [this] {
        // AutoFillContent fills just the list in view. The flag makes ShowTrendingTab refill the
        // trending list later if it is hidden now; a fill that does run clears it.
        m_trendingNeedsRefresh = true;
        UpdateLimit();
        AutoFillContent();
    });
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { AutoFillSearchList(0); });
    connect(&m_searchNextTimer, &QTimer::timeout, this, [this] {
        // Cancelling a search clears m_keyword, so a timer still running then asks for nothing.
        if (m_searchList && !m_keyword.isEmpty())
            QuerySearch(m_keyword, m_limit, m_searchList->GetPagination());
    });
    connect(&m_trendingNextTimer, &QTimer::timeout, this, [this] {
        if (m_trendingList)
            QueryTrending(m_limit, m_trendingList->GetPagination());
    });

    connect(m_searchField, &VEXSearchLineEdit::SearchTrigger, this, &VEXGiphyStickerView::OnSearchTigger);
    connect(m_searchField, &VEXSearchLineEdit::SearchIconClicked, this, &VEXGiphyStickerView::OnSearchButton);
    // textEdited reports typing but not setText, so filling the field from the code does not bring
    // the pop-up back. The pop-up is wanted while the field is empty.
    connect(
        m_searchField, &QLineEdit::textEdited, m_searchField,
        [this](const QString &text) { OnSearchMenuRequested(text.isEmpty()); }, Qt::DirectConnection);
    connect(m_searchField, &VEXSearchLineEdit::SearchMenuRequested, this, &VEXGiphyStickerView::OnSearchMenuRequested,
            Qt::QueuedConnection);

    m_cancel->hide();
    InitMenuList();
    m_tabs = new QButtonGroup(this);
    m_tabs->addButton(m_btnRecent, RecentTab);
    m_tabs->addButton(m_btnTrending, TrendingTab);
    connect(m_tabs, &QButtonGroup::idClicked, this, &VEXGiphyStickerView::OnTabClicked);
}

QString VEXGiphyStickerView::GetRequestUrl(const QString &endpoint, int limit, int offset, const QString &keyword)
{
    return GiphyWebHandler::RequestUrl(endpoint, limit, offset, languageCode(), keyword);
}

// Counts whole columns and rounded rows. The last tile in a line needs no gap, so one gap is added
// back before dividing. For 368 by 400 with margins 17 and 19, columns are 340 / 84 = 4 and rows
// 372 / 88 = 4.2, so 4, which makes 16 tiles.
int VEXGiphyStickerView::GetItemCountToFillContent(const QSize &size, int left, int top, int &rows, int &columns)
{
    columns = (size.width() - 2 * left + 6) / kCellWidth;
    rows = roundedRows(float(size.height() - 2 * top + 10) / float(kCellHeight));
    return columns * rows;
}

// Returns pairs of limit and offset covering the tiles from have up to total. With have 10 and
// total 60, need is 50, and the result is {24, 10}, {24, 34}, {2, 58}. A multiple of 24 leaves no
// short last page.
QList<QPair<int, int>> VEXGiphyStickerView::splitRequests(int have, int total)
{
    QList<QPair<int, int>> requests;
    if (have >= total)
        return requests;
    const int need = total - have;
    if (need > kPageMost) {
        for (int i = 0; i < need / kPageMost; ++i)
            requests.append({kPageMost, have + kPageMost * i});
        if (need % kPageMost != 0)
            requests.append({need % kPageMost, have + kPageMost * (need / kPageMost)});
    } else {
        requests.append({need, have});
    }
    return requests;
}

QString VEXGiphyStickerView::errorText() const
{
    return m_toast && m_toast->isVisible() ? m_toast->message() : QString();
}

bool VEXGiphyStickerView::retryPageVisible() const
{
    for (ScrollAreaWithNoDataTip *list : {m_recentList, m_trendingList, m_searchList}) {
        if (list && list->isVisible() && list->IsNoDataPageVisible())
            return true;
    }
    return false;
}

QString VEXGiphyStickerView::retryText() const
{
    // The search list lies over the tabs, so it is asked first while it shows.
    ScrollAreaWithNoDataTip *shown = SearchResultListShowing() ? m_searchList
                                     : m_tab == RecentTab      ? m_recentList
                                                               : m_trendingList;
    return shown && shown->IsNoDataPageVisible() ? shown->page()->tipText() : QString();
}

QStringList VEXGiphyStickerView::popupWords() const
{
    QStringList words;
    if (!m_popup)
        return words;
    for (int i = 0; i < m_popup->historyList()->ItemCount(); ++i) {
        if (HistorySearchItem *row = m_popup->historyList()->itemAt(i))
            words.append(row->GetContent());
    }
    return words;
}

void VEXGiphyStickerView::showTab(Tab tab)
{
    // setChecked does not emit idClicked, so the tab handler is called by hand below.
    if (QAbstractButton *button = m_tabs->button(tab))
        button->setChecked(true);
    OnTabClicked(tab);
}

void VEXGiphyStickerView::OnAppExit()
{
    SaveStickerJsonData();
}

// Tabs.

void VEXGiphyStickerView::OnTabClicked(int index)
{
    // This must come first: it creates the tab's list, which the click handlers below use without
    // a null test when the network is down.
    ShowTabList(index);
    if (index == TrendingTab)
        ClickTrendingTab();
    else if (index == RecentTab)
        ClickRecentTab();
    else
        m_tab = TrendingTab;
    WriteTabIndexToConfig(index);
}

void VEXGiphyStickerView::ShowTabList(int id)
{
    if (id == TrendingTab)
        ShowTrendingTab();
    else if (id == RecentTab)
        ShowRecentTab();
}

void VEXGiphyStickerView::ShowPageWidget(ScrollAreaWithNoDataTip *list)
{
    // Both tab lists share one container layout, so the other is hidden before this one shows. The
    // search list is not in m_tabLists and is left alone.
    for (ScrollAreaWithNoDataTip *other : m_tabLists) {
        if (other != list)
            other->hide();
    }
    list->show();
}

void VEXGiphyStickerView::ShowRecentTab()
{
    // Read before InitRecentList creates the list. A new list is filled at once, an old one just
    // when something marked it stale.
    const bool existed = m_recentList;
    InitRecentList();
    ShowPageWidget(m_recentList);
    if (!existed || m_recentNeedsRefresh)
        UpdateRecentList();
}

void VEXGiphyStickerView::ShowTrendingTab()
{
    const bool existed = m_trendingList;
    InitTrendingList();
    ShowPageWidget(m_trendingList);
    // The fill measures the tiles widget, so it is started after the list is shown and not before.
    if (!existed || m_trendingNeedsRefresh)
        vex_async_call(this, [this] { AutoFillTrendingList(true); });
}

void VEXGiphyStickerView::ClickRecentTab()
{
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "Recent Tab", "Click");
    m_tab = RecentTab;
    if (!IsNetworkAccessible()) {
        m_recentList->SetRetryTipText(QTStr("main.giphy.network.toast.error"));
        m_recentList->SetRetryPageVisible(true);
    }
}

void VEXGiphyStickerView::ClickTrendingTab()
{
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "Trending Tab", "Click");
    m_tab = TrendingTab;
    if (!IsNetworkAccessible()) {
        m_trendingList->SetRetryTipText(QTStr("main.giphy.network.toast.error"));
        m_trendingList->SetRetryPageVisible(true);
    }
}

void VEXGiphyStickerView::WriteTabIndexToConfig(int id)
{
    // The index is saved at once, not at exit; without a global config it is dropped.
    if (config_t *global = GetGlobalConfig()) {
        config_set_int(global, cfg::kSectionGiphyStickersConfig, cfg::kTabIndex, id);
        config_save(global);
    }
}

// The lists.

ScrollAreaWithNoDataTip *VEXGiphyStickerView::makeList(const char *name, const char *contentName, FlowLayout *&layout)
{
    auto *list = new ScrollAreaWithNoDataTip(this);
    list->setMouseTracking(true);
    list->SetScrollBarRightMargin(1);
    list->setObjectName(QString::fromLatin1(name));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The tiles widget grows with the viewport, which lets AutoFillTrendingList measure the free
    // space by the widget's size.
    list->setWidgetResizable(true);
    auto *tiles = new QWidget(list);
    tiles->setObjectName(QString::fromLatin1(contentName));
    tiles->setMouseTracking(true);
    // The gaps of 6 and 10 are part of kCellWidth and kCellHeight; changing one side alone makes
    // the tile counts wrong.
    layout = new FlowLayout(tiles, 0, 6, 10);
    layout->setItemRetainSizeWhenHidden(false);
    layout->setContentsMargins(kListLeft, kListTop, kListLeft, kListTop);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    list->setWidget(tiles);
    return list;
}

void VEXGiphyStickerView::InitRecentList()
{
    if (m_recentList)
        return;
    m_recentList = makeList("recentScrollList", "recentListContainer", m_recentLayout);
    connect(m_recentList, &ScrollAreaWithNoDataTip::retryClicked, this, &VEXGiphyStickerView::retryRencentList);
    m_recentList->SetNoDataTipText(QTStr("main.giphy.list.noData"));
    m_tabLists.append(m_recentList);
    m_containerLayout->addWidget(m_recentList);
}

void VEXGiphyStickerView::InitTrendingList()
{
    if (m_trendingList)
        return;
    m_trendingList = makeList("trendingScrollList", "trendingListContainer", m_trendingLayout);
    connect(m_trendingList, &ScrollAreaWithNoDataTip::retryClicked, this, &VEXGiphyStickerView::retryTrendingList);
    // Reaching the end restarts the timer, so several such signals in a row ask for one page.
    connect(
        m_trendingList, &ScrollAreaWithNoDataTip::ScrolledToEnd, m_trendingList,
        [this] { m_trendingNextTimer.start(); }, Qt::DirectConnection);
    m_trendingList->SetNoDataTipText(QTStr("main.giphy.list.noData"));
    m_tabLists.append(m_trendingList);
    m_containerLayout->addWidget(m_trendingList);
}

void VEXGiphyStickerView::InitSearchResultList()
{
    if (m_searchList)
        return;
    m_searchList = makeList("searchResultList", "searchResultContent", m_searchLayout);
    connect(m_searchList, &ScrollAreaWithNoDataTip::retryClicked, this, &VEXGiphyStickerView::retrySearchList);
    connect(
        m_searchList, &ScrollAreaWithNoDataTip::ScrolledToEnd, m_searchList, [this] { m_searchNextTimer.start(); },
        Qt::DirectConnection);
    m_searchList->SetNoDataTipText(QTStr("main.giphy.list.noSearchResult"));
    // Not added to the container or to m_tabLists: this list floats over the dialog, and
    // ShowSearchPage sets its geometry.
    m_searchList->hide();
}

MovieLabel *VEXGiphyStickerView::makeTile(bool recent)
{
    auto *tile = new MovieLabel(this);
    // OriginalDownload may rebuild the recent list at once, which deletes its tiles. A recent tile
    // therefore gets a handler that just marks the list stale.
    if (recent) {
        connect(
            tile, &MovieLabel::OriginalDownloaded, tile,
            [this](const GiphyData &data, const QString &fileName, const QVariant &extra) {
                OnRecentTileApplied(data, fileName, extra);
            },
            Qt::DirectConnection);
    } else {
        connect(tile, &MovieLabel::OriginalDownloaded, this, &VEXGiphyStickerView::OriginalDownload);
    }
    connect(tile, &MovieLabel::DownLoadError, this, &VEXGiphyStickerView::OriginalDownLoadFailed);
    return tile;
}

void VEXGiphyStickerView::queueTrendingTiles(const QList<GiphyData> &stickers)
{
    // A second page arriving while the first is still being made waits behind it instead of
    // interleaving its tiles with the first page's.
    const bool idle = m_pendingTrending.isEmpty();
    // idle has to be read before this line, or the list would never look empty and no tile would
    // be made.
    m_pendingTrending += stickers;
    if (idle)
        vex_async_call(this, [this] { CreateMovieLabels(); });
}

// Makes one tile per call and schedules itself for the next, so a page of 24 does not hold up the
// window in one go.
void VEXGiphyStickerView::CreateMovieLabels()
{
    // ClearTrendingList may have emptied the queue since this call was scheduled.
    if (m_pendingTrending.isEmpty() || vex_get_app_exiting() || !m_trendingList)
        return;
    MovieLabel *tile = makeTile(false);
    tile->setRecord(m_pendingTrending.takeFirst());
    tile->DownloadPreview();
    m_trendingTiles.append(tile);
    m_trendingLayout->addWidget(tile);
    if (m_pendingTrending.isEmpty()) {
        m_trendingLayout->update();
        return;
    }
    vex_async_call(this, [this] { CreateMovieLabels(); });
}

static void clearTiles(QList<MovieLabel *> &tiles, FlowLayout *layout)
{
    // Tiles are deleted immediately, not through deleteLater, so this must not run inside a signal
    // sent by one of them.
    for (MovieLabel *tile : tiles) {
        if (layout)
            layout->removeWidget(tile);
        delete tile;
    }
    tiles.clear();
}

void VEXGiphyStickerView::ClearTrendingList()
{
    // The queue goes first, so that tiles of the old content are not added after the list is
    // cleared.
    m_pendingTrending.clear();
    clearTiles(m_trendingTiles, m_trendingLayout);
    if (m_trendingList)
        m_trendingList->ResetPagination();
}

void VEXGiphyStickerView::ClearRecentList()
{
    clearTiles(m_recentTiles, m_recentLayout);
}

void VEXGiphyStickerView::ClearSearchList()
{
    clearTiles(m_searchTiles, m_searchLayout);
    if (m_searchList)
        m_searchList->ResetPagination();
}

// Requests and filling.

void VEXGiphyStickerView::QueryTrending(int limit, int offset)
{
    // The handler is made at the first show; a query before that is dropped, not kept for later.
    if (!m_handler)
        return;
    RequestTaskData task;
    task.url = GetRequestUrl(QStringLiteral("trending"), limit, offset);
    // The answer brings listArea back, and requestRespon and OnFetchError tell by it which list
    // the request was for.
    task.listArea = m_trendingList;
    m_handler->Get(task);
}

void VEXGiphyStickerView::QuerySearch(const QString &keyword, int limit, int offset)
{
    if (!m_handler)
        return;
    RequestTaskData task;
    // Comes back with the answer, where SetSearchData compares it with the current word.
    task.keyword = keyword;
    task.url = GetRequestUrl(QStringLiteral("search"), limit, offset, keyword);
    task.listArea = m_searchList;
    m_handler->Get(task);
}

void VEXGiphyStickerView::UpdateLimit()
{
    // A width of 800 gives 772 / 84 = 9, which is raised to 24. The limit passes 24 from a width
    // of 2128, where 2100 / 84 = 25.
    int limit = (width() - 28) / kCellWidth;
    if (limit <= kPageMost)
        limit = kPageMost;
    if (limit != m_limit)
        qDebug() << "Update Limit to: " << limit;
    m_limit = limit;
}

void VEXGiphyStickerView::AutoFillTrendingList(bool extraRow)
{
    m_trendingNeedsRefresh = false;
    if (!m_trendingList || !m_trendingList->widget())
        return;
    // Applies pending layout changes, so that the sizes read below are current.
    if (QLayout *top = content()->layout())
        top->activate();
    const QWidget *tiles = m_trendingList->widget();
    if (m_trendingList->height() < tiles->height())
        return; // it scrolls already: the next page comes with the scroll to the end
    int rows = 0;
    int columns = 0;
    GetItemCountToFillContent(tiles->size(), kListLeft, kListTop, rows, columns);
    // The extra row makes the content taller than the view, so the list can scroll and ask for its
    // next page. With 4 columns and 4 rows the total is 20.
    const int total = columns * (extraRow ? rows + 1 : rows);
    // Just the missing tiles are requested: with a pagination of 24 and a total of 20 nothing is
    // sent.
    for (const auto &request : splitRequests(m_trendingList->GetPagination(), total))
        QueryTrending(request.first, request.second);
}

// Measures the dialog and not the search list, which may not have been shown or sized yet. For 400
// by 600 with the field ending at y 50, columns are 370 / 84 = 4 and rows 508 / 88 = 5.8, so 6.
// With the extra row that makes 28 tiles, asked for from offset 0 as {24, 0} and {4, 24}.
void VEXGiphyStickerView::AutoFillSearchList(int offset)
{
    const int y = m_searchField->mapTo(this, QPoint(0, m_searchField->height())).y();
    const int columns = (width() - 2 * kListLeft + 4) / kCellWidth;
    const int rows = roundedRows(float(height() - y - 2 * kListTop - 4) / float(kCellHeight));
    const int total = columns * (rows + 1);
    for (const auto &request : splitRequests(offset, total))
        QuerySearch(m_keyword, request.first, request.second);
}

void VEXGiphyStickerView::AutoFillContent()
{
    // The search list covers the tabs, so it is the one to fill while it is visible.
    if (m_searchList && m_searchList->isVisible() && !m_keyword.isEmpty())
        AutoFillSearchList(m_searchList->GetPagination());
    else if (m_trendingList && m_trendingList->isVisible())
        AutoFillTrendingList(true);
}

// Answers.

void VEXGiphyStickerView::requestRespon(const ResponData &data)
{
    if (vex_get_app_exiting() || !data.listArea)
        return;
    // An answer shows that the connection works, so an older error message is out of date.
    HideErrorToast();
    if (data.listArea == m_trendingList) {
        // Offsets must rise. After the page at 24, a second page at 24 or a late one at 0 is
        // dropped, so tiles are not added twice. Offset 0 passes just while the last offset is
        // below 0.
        if (data.offset <= m_lastTrendingOffset) {
            VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE,
                         "trending list error paganation data respon, last offset=%d,current offset=%d",
                         m_lastTrendingOffset, data.offset);
            return;
        }
        m_lastTrendingOffset = data.offset;
        if (data.offset == 0) {
            m_trendingList->SetNoDataPageVisible(data.stickers.isEmpty());
            m_trendingList->SetNoDataTipText(QTStr("main.giphy.list.noData"));
            // Clearing also resets the pagination, so it has to come before SetPagintion below.
            ClearTrendingList();
        }
        if (!data.stickers.isEmpty()) {
            // The next request starts behind this page: a page of 24 at offset 24 sets 48.
            m_trendingList->SetPagintion(data.count + data.offset);
            queueTrendingTiles(data.stickers);
        }
        return;
    }
    // Search tiles are made in a later event, and the word is checked again there, so a cancel in
    // between still takes effect. Qt's queue owns and deletes the event.
    if (data.listArea == m_searchList)
        QCoreApplication::postEvent(this, new AddStickerEvent(data), Qt::NormalEventPriority);
}

bool VEXGiphyStickerView::event(QEvent *event)
{
    if (event->type() == AddStickerEvent::kType) {
        SetSearchData(static_cast<AddStickerEvent *>(event)->answer);
        return true;
    }
    return VEXSideBarDialogView::event(event);
}

void VEXGiphyStickerView::SetSearchData(const ResponData &data)
{
    // Also an answer for a search that was replaced by another: only the current word's pages count.
    if (!m_searchActive || data.keyword != m_keyword)
        return;
    // The list exists here, because OnSearchTigger creates it in the same call that sets
    // m_searchActive.
    ShowSearchPage();
    VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "request search '%s' data size=%d", qUtf8Printable(data.keyword),
                 int(data.stickers.size()));
    if (data.offset == 0) {
        // Raised while the first page replaces the old tiles, and lowered again below once there
        // are stickers to add.
        m_blockAdding = true;
        m_searchList->SetNoDataPageVisible(data.stickers.isEmpty());
        m_searchList->SetNoDataTipText(QTStr("main.giphy.list.noSearchResult"));
        ClearSearchList();
        // Lets the first page of this search pass the offset test below, however far the previous
        // search had gone.
        m_lastSearchOffset = -1;
    }
    // An empty page leaves the pagination as it is, and a word without results does not enter the
    // history.
    if (data.stickers.isEmpty())
        return;
    if (data.offset <= m_lastSearchOffset) {
        VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE,
                     "search list error paganation data respon, last offset=%d,current offset=%d", m_lastSearchOffset,
                     data.offset);
        return;
    }
    m_lastSearchOffset = data.offset;
    m_searchList->SetPagintion(data.offset + data.count);
    // Runs for later pages of the same word too; the stored entry is then moved to the front, not
    // doubled.
    if (!data.keyword.isEmpty())
        AddHistorySearchItem(data.keyword);
    m_blockAdding = false;
    for (const GiphyData &sticker : data.stickers) {
        if (vex_get_app_exiting() || m_blockAdding)
            break;
        AddSearchItem(sticker);
    }
}

void VEXGiphyStickerView::AddSearchItem(const GiphyData &data)
{
    if (m_blockAdding)
        return;
    MovieLabel *tile = makeTile(false);
    m_searchLayout->addWidget(tile);
    tile->SetData(data);
    m_searchTiles.append(tile);
}

void VEXGiphyStickerView::AddHistorySearchItem(const QString &keyword)
{
    // The open pop-up and the stored list are both updated, because a pop-up reads the stored list
    // just once, when it is made.
    if (m_popup)
        m_popup->AddHistoryItem(keyword);
    WriteSearchHistoryToFile(keyword, false);
}

// The recent list.

void VEXGiphyStickerView::UpdateRecentList()
{
    m_recentNeedsRefresh = false;
    // Before the Recent tab is first opened there is no list. Clearing the flag loses nothing
    // then, since ShowRecentTab fills a new list itself.
    if (!m_recentList)
        return;
    QJsonArray recent;
    // The result is not tested: if the load fails, the array stays empty and the empty page is
    // shown.
    LoadArrayData(QStringLiteral("recentList"), recent);
    AddRecentStickerList(recent);
}

void VEXGiphyStickerView::AddRecentStickerList(const QJsonArray &array)
{
    ClearRecentList();
    if (array.isEmpty()) {
        m_recentList->SetNoDataTipText(QTStr("main.giphy.list.noData"));
        m_recentList->SetNoDataPageVisible(true);
        return;
    }
    // Both states use the same overlay, so this takes down a retry page as well.
    m_recentList->HideNoDataPage();
    for (const QJsonValue &entry : array) {
        MovieLabel *tile = makeTile(true);
        m_recentLayout->addWidget(tile);
        m_recentTiles.append(tile);
        tile->SetData(recentRecord(entry.toObject()));
    }
}

// Applying a sticker.

void VEXGiphyStickerView::OriginalDownload(const GiphyData &data, const QString &fileName, const QVariant &extra)
{
    emit StickerApply(fileName, data, extra);
    // The rebuild may delete recent tiles, which is fine here because the sender is a trending or
    // search tile.
    if (WriteRecentStickerDataToFile(data, false))
        UpdateRecentList();
}

void VEXGiphyStickerView::OnRecentTileApplied(const GiphyData &data, const QString &fileName, const QVariant &extra)
{
    emit StickerApply(fileName, data, extra);
    // The clicked tile is still emitting: the recent tiles are rebuilt when the tab is shown again.
    if (WriteRecentStickerDataToFile(data, false))
        m_recentNeedsRefresh = true;
}

void VEXGiphyStickerView::OriginalDownLoadFailed()
{
    // The text follows the state last reported by the network monitor, not a fresh test.
    ShowErrorToast(m_networkReachable ? QTStr("main.giphy.network.download.faild")
                                      : QTStr("main.giphy.network.toast.error"));
}

// Search.

void VEXGiphyStickerView::OnSearchTigger(const QString &keyword)
{
    if (keyword.isEmpty())
        return;
    if (m_popup)
        m_popup->hide();
    if (!IsNetworkAccessible()) {
        ShowErrorToast(QTStr("main.giphy.network.toast.error"));
        return;
    }
    if (m_handler)
        m_handler->DiscardTask();
    m_searchActive = true;
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "Search line edit tiggered", "Click");
    // Trims the word and joins runs of spaces, so "  funny   cat " becomes "funny cat". Answers
    // are matched against this form.
    m_keyword = keyword.simplified();
    InitSearchResultList();
    // Stops tiles from being added until the first page of the new search arrives.
    m_blockAdding = true;
    // AutoFillSearchList reads m_keyword when the timer fires, so of two searches within 500 ms
    // just the second is sent.
    m_searchTimer.start();
}

void VEXGiphyStickerView::OnSearchButton()
{
    // While the default placeholder stands and the field is empty, the icon searches for the
    // default word. This works once: the flag is cleared here, and also when the search menu is
    // requested.
    if (m_defaultPlaceholder && m_searchField->text().isEmpty()) {
        m_searchField->setText(QString::fromLatin1(kDefaultWord));
        OnSearchTigger(QString::fromLatin1(kDefaultWord));
        m_searchField->setPlaceholderText(QString());
        m_defaultPlaceholder = false;
        return;
    }
    if (!m_searchField->text().isEmpty())
        OnSearchTigger(m_searchField->text());
}

QRect VEXGiphyStickerView::GetSearchListGeometry() const
{
    const int y = m_searchField->mapTo(this, QPoint(0, m_searchField->height())).y();
    // Starts 13 pixels under the field and leaves one pixel at the sides and the bottom. With y 50
    // in a dialog of 400 by 600 the result is x 1, y 63, 398 wide and 536 high, ending at 599.
    return {1, y + 13, width() - 2, height() - y - 14};
}

void VEXGiphyStickerView::ShowSearchPage()
{
    if (m_trendingList && m_trendingList->isVisible()) {
        m_trendingList->hide();
        // A search's spinner runs on the trending list until the search list shows. From then on
        // the signal to stop it goes to the search list, so it is stopped here.
        m_trendingList->HideLoading();
    }
    // Read by hideEvent, to end the search, and by UpdateErrorToastPos, to place the toast.
    m_searchPageShown = true;
    m_cancel->show();
    if (m_popup)
        m_popup->hide();
    m_searchList->setGeometry(GetSearchListGeometry());
    m_searchList->show();
    m_searchList->raise();
}

bool VEXGiphyStickerView::SearchResultListShowing() const
{
    return m_searchList && m_searchList->isVisible();
}

void VEXGiphyStickerView::on_btn_cancel_clicked()
{
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "Search cancel button", "Click");
    if (m_tab == RecentTab) {
        retryRencentList();
    } else if (m_tab == TrendingTab && m_trendingList) {
        // Undoes the hide in ShowSearchPage. The network test below avoids the error toast that
        // retryTrendingList would raise when offline.
        m_trendingList->show();
        if (IsNetworkAccessible())
            retryTrendingList();
    }
    // From here on SetSearchData drops answers that are still on their way.
    m_searchActive = false;
    m_searchPageShown = false;
    m_cancel->hide();
    m_searchField->clear();
    m_lastSearchOffset = -1;
    m_keyword.clear();
    if (m_searchList) {
        m_searchList->hide();
        m_searchList->ResetPagination();
        ClearSearchList();
    }
    // Shows the same message again because m_searchPageShown is now false, which moves the toast
    // from the search list to below the tab header.
    if (m_toast && m_toast->isVisible())
        ShowErrorToast(m_toast->GetMessageContent());
}

// The history popup.

void VEXGiphyStickerView::InitMenuList()
{
    if (!m_popup) {
        m_popup = new VEXSearchPopupMenu(this);
        connect(m_popup, &VEXSearchPopupMenu::ItemDelete, this, &VEXGiphyStickerView::DeleteHistoryItem);
        VEXSearchPopupMenu *popup = m_popup;
        connect(
            popup, &VEXSearchPopupMenu::ItemClicked, popup,
            [this, popup](const QString &keyword) {
                popup->hide();
                m_searchField->setText(keyword);
                OnSearchTigger(keyword);
            },
            Qt::DirectConnection);
    }
    m_popup->hide();
    UpdateMenuList();
}

void VEXGiphyStickerView::UpdateMenuList()
{
    QJsonArray history;
    LoadArrayData(QStringLiteral("historyList"), history);
    // The newest word is stored at index 0. Going backwards adds the oldest first, in the order in
    // which the searches were made.
    for (qsizetype i = history.size() - 1; i >= 0; --i)
        m_popup->AddHistoryItem(history.at(i).toObject().value(QStringLiteral("content")).toString());
}

void VEXGiphyStickerView::OnSearchMenuRequested(bool show)
{
    // The default word is gone from the first request on, and the search icon then does nothing
    // while the field is empty.
    m_searchField->setPlaceholderText(QString());
    m_defaultPlaceholder = false;
    if (!m_popup)
        return;
    // The popup is made afresh from the stored history; the old one may still be in its own signal.
    VEXSearchPopupMenu *old = m_popup;
    old->hide();
    old->deleteLater();
    // InitMenuList makes a pop-up just when this is null, so without the reset it would fill the
    // one about to be deleted.
    m_popup = nullptr;
    InitMenuList();
    if (show) {
        m_popup->Show(m_searchField->mapTo(this, QPoint(0, m_searchField->height())), m_searchField->width());
        m_popup->raise();
        m_popup->update();
    }
    m_popup->setVisible(show);
}

void VEXGiphyStickerView::mousePressEvent(QMouseEvent *event)
{
    // A press outside the pop-up closes it, and the base class still gets the event.
    if (m_popup && !m_popup->geometry().contains(event->position().toPoint()))
        m_popup->hide();
    VEXSideBarDialogView::mousePressEvent(event);
}

void VEXGiphyStickerView::keyPressEvent(QKeyEvent *event)
{
    // Escape first closes the search pop-up, and only then the window.
    if (event->key() == Qt::Key_Escape && m_popup && m_popup->isVisible()) {
        m_popup->hide();
        event->accept();
        return;
    }
    VEXSideBarDialogView::keyPressEvent(event);
}

// Retry and failures.

void VEXGiphyStickerView::retryTrendingList()
{
    if (!m_trendingList)
        return;
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "retry button", "Click");
    if (!IsNetworkAccessible()) {
        ShowErrorToast(QTStr("main.giphy.network.toast.error"));
        return;
    }
    m_trendingList->HideRetryPage();
    // Starts from the current pagination, so tiles already there stay and just the missing ones
    // are requested.
    AutoFillTrendingList(true);
    // The recent list reloads when its tab is next shown.
    m_recentNeedsRefresh = true;
}

void VEXGiphyStickerView::retryRencentList()
{
    if (!m_recentList)
        return;
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "retry button", "Click");
    if (!IsNetworkAccessible()) {
        ShowErrorToast(QTStr("main.giphy.network.toast.error"));
        return;
    }
    m_recentList->HideRetryPage();
    // With the network back, the other tab should not greet the user with an old retry page
    // either.
    if (m_trendingList)
        m_trendingList->HideRetryPage();
    UpdateRecentList();
    m_trendingNeedsRefresh = true;
}

void VEXGiphyStickerView::retrySearchList()
{
    if (!m_searchList)
        return;
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "retry button", "Click");
    if (!IsNetworkAccessible()) {
        ShowErrorToast(QTStr("main.giphy.network.toast.error"));
        return;
    }
    m_searchList->HideRetryPage();
    // Offset 0 makes the answer replace the current results, so pages are not mixed with those
    // from before the failure.
    AutoFillSearchList(0);
    // The tab under the search list is retried too, so it is up to date after a cancel.
    if (m_tab == TrendingTab)
        retryTrendingList();
    else if (m_tab == RecentTab)
        retryRencentList();
}

void VEXGiphyStickerView::ShowRetryPage()
{
    // Hidden lists get the page as well, so it is already there when their tab is opened.
    for (ScrollAreaWithNoDataTip *list : {m_recentList, m_trendingList, m_searchList}) {
        if (!list)
            continue;
        list->SetRetryTipText(QTStr("main.giphy.network.toast.error"));
        list->SetShowRetryPage();
    }
}

// Returns true with a text for the three connection errors. For other errors it shows a toast
// itself and returns false, and OnFetchError then stops without a retry page.
bool VEXGiphyStickerView::GetOtherNetworkErrorString(int networkError, QString &message)
{
    if (networkError == QNetworkReply::ConnectionRefusedError || networkError == QNetworkReply::RemoteHostClosedError ||
        networkError == QNetworkReply::HostNotFoundError) {
        message = QTStr("main.giphy.network.toast.error");
        return true;
    }
    ShowErrorToast(QTStr("main.giphy.network.unknownError"));
    return false;
}

void VEXGiphyStickerView::OnFetchError(const RequestTaskData &task, const RequestErrorInfo &errorInfo)
{
    if (!task.listArea)
        return;
    if (m_popup)
        m_popup->hide();
    QString message;
    // Type 1 carries a network error code to look at, and type 0 is a timeout.
    if (errorInfo.errorType == 1) {
        if (!GetOtherNetworkErrorString(errorInfo.networkError, message))
            return;
    } else if (errorInfo.errorType == 0) {
        message = QTStr("main.giphy.network.request.timeout");
    }
    if (task.listArea == m_trendingList) {
        m_trendingList->SetShowRetryPage();
        // The overlay's text is shared with the empty state, so it is set together with the page.
        m_trendingList->SetRetryTipText(message);
    } else if (task.listArea == m_searchList && SearchResultListShowing()) {
        m_searchList->SetShowRetryPage();
        m_searchList->SetRetryTipText(message);
    } else {
        // A search that fails before its list is shown has no page to write on, so the message
        // goes to the toast.
        ShowErrorToast(message);
    }
}

void VEXGiphyStickerView::OnLoadingVisible(const RequestTaskData &task, bool visible)
{
    if (!task.listArea)
        return;
    const bool searchShowing = SearchResultListShowing();
    // Until the search list is on screen, a search shows its spinner on the trending list.
    if (task.listArea == m_trendingList || (task.listArea == m_searchList && !searchShowing)) {
        if (m_trendingList)
            m_trendingList->SetLoadingVisible(visible);
    } else if (task.listArea == m_searchList) {
        m_searchList->SetLoadingVisible(visible);
    }
}

void VEXGiphyStickerView::OnNetworkAccessibleChanged(bool accessible)
{
    m_networkReachable = accessible;
    if (!accessible)
        ShowRetryPage();
    else
        HideErrorToast();
}

bool VEXGiphyStickerView::IsNetworkAccessible() const
{
    return vex_get_network_state();
}

// The error toast.

void VEXGiphyStickerView::ShowErrorToast(const QString &message)
{
    if (!m_toast)
        m_toast = new VEXToastMsgFrame(this);
    UpdateErrorToastPos();
    m_toast->SetMessage(message);
    // Leaves 10 pixels on either side, matching the offset in UpdateErrorToastPos: a dialog 400
    // wide gives a toast of 380.
    m_toast->SetShowWidth(width() - 20);
    m_toast->ShowToast();
    m_toast->raise();
}

void VEXGiphyStickerView::UpdateErrorToastPos()
{
    if (!m_toast)
        return;
    if (m_searchPageShown && m_searchList)
        m_toast->move(m_searchList->mapTo(this, QPoint(10, 10)));
    else
        m_toast->move(m_head->mapTo(this, QPoint(10, m_head->height() + 10)));
}

void VEXGiphyStickerView::HideErrorToast()
{
    if (m_toast)
        m_toast->HideToast();
}

// Show, hide, close and resize.

void VEXGiphyStickerView::showEvent(QShowEvent *event)
{
    VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "VEXGiphyStickerView geometry: %d, %d, %dx%d", x(), y(), width(), height());
    VEXSideBarDialogView::showEvent(event);
    emit sideBarButtonStyle(true);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // The handler has to exist before the trending list is filled below, because QueryTrending
    // does nothing without one.
    StartWebHandler();
    StartDownloader();
    // Checking the button does not emit idClicked, so the steps of a tab click are run by hand.
    m_btnTrending->setChecked(true);
    vex_async_call(this, [this] {
        ShowTrendingTab();
        ClickTrendingTab();
        WriteTabIndexToConfig(TrendingTab);
    });
}

void VEXGiphyStickerView::hideEvent(QHideEvent *event)
{
    VEXSideBarDialogView::hideEvent(event);
    // Hiding the dialog ends a search just as the cancel button does, so the next show begins on a
    // tab.
    if (m_searchPageShown)
        on_btn_cancel_clicked();
    emit sideBarButtonStyle(false);
}

void VEXGiphyStickerView::closeEvent(QCloseEvent *event)
{
    // Closing just hides the dialog; ignoring the event keeps the widget with its lists and its
    // worker thread.
    hide();
    event->ignore();
}

void VEXGiphyStickerView::resizeEvent(QResizeEvent *event)
{
    if (m_popup && m_popup->isVisible()) {
        m_popup->SetContentWidth(m_searchField->width());
        m_popup->move(m_searchField->mapTo(this, QPoint(0, m_searchField->height())));
    }
    if (SearchResultListShowing())
        m_searchList->setGeometry(GetSearchListGeometry());
    if (m_toast && m_toast->isVisible()) {
        m_toast->SetShowWidth(width() - 20);
        UpdateErrorToastPos();
    }
    // The search list and the toast follow the new size at once, but requests for more tiles wait
    // until resizing pauses.
    m_resizeTimer.start();
    VEXSideBarDialogView::resizeEvent(event);
}

// The worker thread and the downloader.

void VEXGiphyStickerView::StartWebHandler()
{
    // Made without a parent, because a QObject that has one cannot be moved to another thread. The
    // finished signal frees it instead.
    auto *handler = new GiphyWebHandler;
    m_handler = handler;
    connect(&m_thread, &QThread::finished, handler, &QObject::deleteLater);
    // The handler emits for a view on the main thread; queued connections run the slots there,
    // where widgets may be touched.
    connect(handler, &GiphyWebHandler::FetchResult, this, &VEXGiphyStickerView::requestRespon, Qt::QueuedConnection);
    connect(handler, &GiphyWebHandler::FetchError, this, &VEXGiphyStickerView::OnFetchError, Qt::QueuedConnection);
    connect(handler, &GiphyWebHandler::LoadingVisible, this, &VEXGiphyStickerView::OnLoadingVisible,
            Qt::QueuedConnection);
    // The monitor keeps the callback, which may be called after the dialog is gone; the guarded
    // pointer is null then.
    QPointer<VEXGiphyStickerView> self(this);
    vex_network_state_monitor([self](bool available) {
        if (vex_get_app_exiting() || !self)
            return;
        self->OnNetworkAccessibleChanged(available);
    });
    handler->moveToThread(&m_thread);
    // The QThread object belongs to the main thread, so a direct connection is needed to run the
    // function in the new one.
    connect(&m_thread, &QThread::started, &m_thread, GiphyWebHandleThread, Qt::DirectConnection);
    // Started last, when the connections are in place and the handler has moved over.
    m_thread.start(QThread::InheritPriority);
}

void VEXGiphyStickerView::StartDownloader()
{
    GiphyDownloader::instance()->Start();
}
