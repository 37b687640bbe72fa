#include "VEXGiphyStickerView.h"

#include "GiphyDownloader.h"
#include "giphy-constants.h"
#include "giphy-log.h"

#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXEdits.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>

#include <rir/config-file.h>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace cfg = vex::config::giphy;

namespace {
constexpr int kPageSize = 24;
constexpr int kTileSize = 78;
constexpr int kColumns = 3;
constexpr int kToastMs = 5000;
constexpr int kPopupRows = 7;

const QStringList kSupportedLanguages = {
    QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("pt"), QStringLiteral("id"), QStringLiteral("fr"),
    QStringLiteral("ar"), QStringLiteral("tr"), QStringLiteral("th"), QStringLiteral("vi"), QStringLiteral("de"),
    QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("ru"), QStringLiteral("ko"), QStringLiteral("pl"),
    QStringLiteral("nl"), QStringLiteral("ro"), QStringLiteral("hu"), QStringLiteral("sv"), QStringLiteral("cs"),
    QStringLiteral("hi"), QStringLiteral("bn"), QStringLiteral("da"), QStringLiteral("fa"), QStringLiteral("tl"),
    QStringLiteral("fi"), QStringLiteral("he"), QStringLiteral("ms"), QStringLiteral("no"), QStringLiteral("uk")};

QString languageCode()
{
    const auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const QString locale = app ? QString::fromUtf8(app->GetLocale()) : QString();
    if (locale == QLatin1String("zh-CN") || locale == QLatin1String("zh-TW"))
        return locale;
    const QString two = locale.left(2);
    return kSupportedLanguages.contains(two) ? two : QStringLiteral("en");
}

// The requester key of a tile's original download (the tile's own key is its preview's).
quint64 originalKey(const QPushButton *tile)
{
    return quint64(quintptr(tile)) + 1;
}

// Network failures that mean "no connection" rather than a failing server.
bool isNetworkDown(int code)
{
    return code == QNetworkReply::ConnectionRefusedError || code == QNetworkReply::RemoteHostClosedError ||
           code == QNetworkReply::HostNotFoundError || code == QNetworkReply::NetworkSessionFailedError ||
           code == QNetworkReply::UnknownNetworkError;
}
} // namespace

VEXGiphyStickerView::VEXGiphyStickerView(DialogInfo info, QWidget *parent) : VEXSideBarDialogView(info, parent)
{
    setObjectName(QStringLiteral("VEXGiphyStickerView"));
    qRegisterMetaType<GiphyData>("GiphyData");
    qRegisterMetaType<DownloadTaskData>("DownloadTaskData");
    qRegisterMetaType<TaskResponData>("TaskResponData");
    qRegisterMetaType<RequestTaskData>("RequestTaskData");
    setWindowTitle(QTStr("main.giphy.title"));
    setHasMaxResButton(true);

    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *searchBar = new QFrame(content());
    searchBar->setObjectName(QStringLiteral("frame_search"));
    auto *searchLayout = new QHBoxLayout(searchBar);
    searchLayout->setContentsMargins(15, 8, 15, 0);
    m_searchField = new VEXSearchLineEdit(searchBar);
    m_searchField->setObjectName(QStringLiteral("searchLineEdit"));
    m_searchField->installEventFilter(this);
    searchLayout->addWidget(m_searchField, 1);
    m_cancelSearch = new QPushButton(QTStr("Cancel"), searchBar);
    m_cancelSearch->setObjectName(QStringLiteral("btn_cancelSearch"));
    m_cancelSearch->hide();
    searchLayout->addWidget(m_cancelSearch);
    layout->addWidget(searchBar);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { QuerySearch(m_searchField->text().trimmed()); });
    connect(m_searchField, &VEXSearchLineEdit::SearchTrigger, this,
            [this](const QString &key) { QuerySearch(key.trimmed()); });
    connect(m_cancelSearch, &QPushButton::clicked, this, [this] {
        VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "cancel search button", "Click");
        CancelSearch();
    });

    auto *head = new QFrame(content());
    head->setObjectName(QStringLiteral("frame_head"));
    head->setFixedHeight(40);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(15, 0, 5, 0);
    auto *recent = new QPushButton(QTStr("main.giphy.tab.recent"), head);
    recent->setObjectName(QStringLiteral("btn_recent"));
    auto *trending = new QPushButton(QTStr("main.giphy.tab.trending"), head);
    trending->setObjectName(QStringLiteral("btn_trending"));
    m_tabs = new QButtonGroup(this);
    for (QPushButton *button : {recent, trending}) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        headLayout->addWidget(button);
    }
    m_tabs->addButton(recent, RecentTab);
    m_tabs->addButton(trending, TrendingTab);
    headLayout->addStretch(1);
    layout->addWidget(head);
    connect(m_tabs, &QButtonGroup::idClicked, this, [this](int id) { showTab(Tab(id)); });

    m_stack = new QStackedWidget(content());
    buildList(m_recent, "recentScrollList");
    buildList(m_trending, "trendingScrollList");
    buildList(m_search, "searchScrollList");
    layout->addWidget(m_stack, 1);

    m_retryPage = new QLabel(content());
    m_retryPage->setObjectName(QStringLiteral("retryPage"));
    m_retryPage->setAlignment(Qt::AlignCenter);
    m_retryPage->setWordWrap(true);
    m_retryPage->hide();
    layout->addWidget(m_retryPage);
    m_retryButton = new QPushButton(QTStr("main.giphy.list.retry"), content());
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_retryButton->hide();
    layout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "retry button", "Click");
        if (searchShown())
            QuerySearch(m_keyword);
        else
            QueryTrending();
    });

    m_popup = new QFrame(this);
    m_popup->setObjectName(QStringLiteral("VEXSearchPopupMenu"));
    m_popupLayout = new QVBoxLayout(m_popup);
    m_popupLayout->setContentsMargins(0, 5, 0, 5);
    m_popupLayout->setSpacing(0);
    m_popup->hide();

    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("errorToast"));
    m_toast->setWordWrap(true);
    m_toast->hide();
    m_toastTimer = new QTimer(this);
    m_toastTimer->setSingleShot(true);
    connect(m_toastTimer, &QTimer::timeout, m_toast, &QLabel::hide);

    // The request handler lives on a thread of the view's own.
    m_handler = new GiphyWebHandler;
    m_handler->moveToThread(&m_handlerThread);
    connect(
        &m_handlerThread, &QThread::started, &m_handlerThread,
        [] { VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "[%s] Thread started.", "GiphyWebHandleThread"); },
        Qt::DirectConnection);
    connect(&m_handlerThread, &QThread::finished, m_handler, &QObject::deleteLater);
    connect(m_handler, &GiphyWebHandler::FetchResult, this, &VEXGiphyStickerView::OnFetchResult, Qt::QueuedConnection);
    connect(m_handler, &GiphyWebHandler::FetchError, this, &VEXGiphyStickerView::OnFetchError, Qt::QueuedConnection);
    m_handlerThread.start(QThread::InheritPriority);

    connect(GiphyDownloader::instance(), &GiphyDownloader::downloadResult, this, &VEXGiphyStickerView::onDownloadResult,
            Qt::QueuedConnection);
    InitStickerJson();
    RefreshRecent();
}

VEXGiphyStickerView::~VEXGiphyStickerView()
{
    m_handlerThread.quit();
    m_handlerThread.wait();
}

void VEXGiphyStickerView::buildList(List &list, const char *name)
{
    list.area = new QScrollArea(m_stack);
    list.area->setObjectName(QString::fromLatin1(name));
    list.area->setWidgetResizable(true);
    list.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *tiles = new QWidget(list.area);
    list.grid = new QGridLayout(tiles);
    list.grid->setContentsMargins(14, 10, 14, 10);
    list.grid->setSpacing(6);
    list.grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    list.area->setWidget(tiles);
    m_stack->addWidget(list.area);
}

void VEXGiphyStickerView::clearList(List &list)
{
    qDeleteAll(list.tiles);
    list.tiles.clear();
    list.stickers.clear();
    list.pagination = 0;
    list.accepted = false;
}

QString VEXGiphyStickerView::GetRequestUrl(const QString &endpoint, int limit, int offset, const QString &keyword)
{
    return GiphyWebHandler::RequestUrl(endpoint, limit, offset, languageCode(), keyword);
}

QString VEXGiphyStickerView::errorText() const
{
    return m_toast->isVisible() ? m_toast->text() : QString();
}

bool VEXGiphyStickerView::retryPageVisible() const
{
    return m_retryPage->isVisible();
}

QString VEXGiphyStickerView::retryText() const
{
    return m_retryPage->isVisible() ? m_retryPage->text() : QString();
}

bool VEXGiphyStickerView::searchShown() const
{
    return m_stack->currentWidget() == m_search.area;
}

void VEXGiphyStickerView::OnAppExit()
{
    SaveStickerJsonData();
}

void VEXGiphyStickerView::showTab(Tab tab)
{
    m_tab = tab;
    if (QAbstractButton *button = m_tabs->button(tab))
        button->setChecked(true);
    if (searchShown())
        return;
    HideRetryPage();
    m_stack->setCurrentWidget(tab == RecentTab ? m_recent.area : m_trending.area);
    if (config_t *global = GetGlobalConfig()) {
        config_set_int(global, cfg::kSectionGiphyStickersConfig, cfg::kTabIndex, int(tab));
        config_save(global);
    }
    if (tab == TrendingTab && !m_trending.accepted)
        QueryTrending();
}

void VEXGiphyStickerView::showEvent(QShowEvent *event)
{
    VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "VEXGiphyStickerView geometry: %d, %d, %dx%d", x(), y(), width(), height());
    VEXSideBarDialogView::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    GiphyDownloader::instance()->Start();
    vex_async_call(this, [this] { showTab(TrendingTab); });
}

void VEXGiphyStickerView::hideEvent(QHideEvent *event)
{
    HidePopup();
    VEXSideBarDialogView::hideEvent(event);
}

void VEXGiphyStickerView::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}

bool VEXGiphyStickerView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchField) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)
            ShowPopup();
        else if (event->type() == QEvent::KeyPress)
            HidePopup();
    }
    return VEXSideBarDialogView::eventFilter(watched, event);
}

void VEXGiphyStickerView::QueryTrending()
{
    HideRetryPage();
    RequestTaskData task;
    task.url = GetRequestUrl(QStringLiteral("trending"), kPageSize, m_trending.pagination);
    m_handler->Get(task);
}

void VEXGiphyStickerView::QuerySearch(const QString &keyword)
{
    HidePopup();
    if (keyword.isEmpty())
        return;
    // The same word again (Return, then the typing pause) while its answer is awaited or shown
    // would only list its stickers twice.
    if (keyword == m_keyword && m_stack->currentWidget() == m_search.area && m_retryPage->isHidden() &&
        (m_searchAwaited || !m_search.tiles.isEmpty()))
        return;
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "search", "Click");
    HideRetryPage();
    m_handler->DiscardTask();
    m_keyword = keyword;
    clearList(m_search);
    m_stack->setCurrentWidget(m_search.area);
    m_cancelSearch->show();
    RequestTaskData task;
    task.keyword = keyword;
    task.url = GetRequestUrl(QStringLiteral("search"), kPageSize, 0, keyword);
    m_searchAwaited = true;
    m_handler->Get(task);
}

void VEXGiphyStickerView::CancelSearch()
{
    m_handler->DiscardTask();
    m_keyword.clear();
    m_searchAwaited = false;
    m_searchField->clear();
    clearList(m_search);
    m_cancelSearch->hide();
    m_stack->setCurrentWidget(m_tab == RecentTab ? m_recent.area : m_trending.area);
    HideRetryPage();
    if (m_tab == TrendingTab && !m_trending.accepted)
        QueryTrending();
}

void VEXGiphyStickerView::OnFetchResult(const ResponData &data)
{
    if (vex_get_app_exiting())
        return;
    const bool search = !data.keyword.isEmpty();
    if (search && data.keyword != m_keyword)
        return; // an answer for a search that was left
    if (search)
        m_searchAwaited = false;
    List &list = search ? m_search : m_trending;
    list.accepted = true;
    list.pagination = data.offset + data.count;
    if (search)
        WriteSearchHistoryToFile(data.keyword, false);
    addTiles(list, data.stickers);
    if (list.tiles.isEmpty())
        ShowRetryPage(QTStr(search ? "main.giphy.list.noSearchResult" : "main.giphy.list.noData"));
}

void VEXGiphyStickerView::OnFetchError(const RequestTaskData &task, const RequestErrorInfo &error)
{
    if (vex_get_app_exiting())
        return;
    if (!task.keyword.isEmpty() && task.keyword != m_keyword)
        return;
    if (!task.keyword.isEmpty())
        m_searchAwaited = false;
    if (error.errorType == 0) {
        ShowRetryPage(QTStr("main.giphy.network.request.timeout"));
        return;
    }
    if (isNetworkDown(error.networkError)) {
        ShowRetryPage(QTStr("main.giphy.network.toast.error"));
        return;
    }
    ShowErrorToast(QTStr("main.giphy.network.unknownError"));
}

void VEXGiphyStickerView::addTiles(List &list, const QList<GiphyData> &stickers)
{
    for (const GiphyData &data : stickers) {
        auto *tile = new QPushButton(list.grid->parentWidget());
        tile->setObjectName(QStringLiteral("giphyTile"));
        tile->setFixedSize(kTileSize, kTileSize);
        tile->setIconSize(QSize(kTileSize - 4, kTileSize - 4));
        tile->setToolTip(data.title);
        tile->setCursor(Qt::PointingHandCursor);
        const int index = int(list.tiles.size());
        list.grid->addWidget(tile, index / kColumns, index % kColumns);
        list.tiles.append(tile);
        list.stickers.append(data);
        connect(tile, &QPushButton::clicked, this, [tile, data] {
            VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "giphy sticker tile", "Click");
            DownloadTaskData task;
            task.itemId = data.id;
            task.url = data.originalUrl;
            task.fileType = Original;
            task.size = data.originalSize;
            task.requester = originalKey(tile);
            task.needRetry = false;
            GiphyDownloader::instance()->Get(task);
        });
        DownloadTaskData preview;
        preview.itemId = data.id;
        preview.url = data.previewUrl;
        preview.fileType = Thumbnail;
        preview.size = data.previewSize;
        preview.requester = quint64(quintptr(tile));
        preview.needRetry = true;
        GiphyDownloader::instance()->Get(preview);
    }
}

void VEXGiphyStickerView::RefreshRecent()
{
    clearList(m_recent);
    QJsonArray recent;
    if (!LoadArrayData(QStringLiteral("recentList"), recent))
        return;
    QList<GiphyData> stickers;
    for (const QJsonValue &value : recent)
        stickers.append(recentRecord(value.toObject()));
    addTiles(m_recent, stickers);
}

void VEXGiphyStickerView::onDownloadResult(const TaskResponData &result)
{
    for (List *list : {&m_recent, &m_trending, &m_search}) {
        for (int i = 0; i < list->tiles.size(); ++i) {
            QPushButton *tile = list->tiles.at(i);
            const bool previewOfTile = result.taskData.requester == quint64(quintptr(tile));
            const bool originalOfTile = result.taskData.requester == originalKey(tile);
            if (!previewOfTile && !originalOfTile)
                continue;
            if (result.resultCode != 0) {
                ShowErrorToast(vex_get_network_state() ? QTStr("main.giphy.network.download.faild")
                                                       : QTStr("main.giphy.network.toast.error"));
                return;
            }
            if (previewOfTile) {
                const QPixmap picture(result.filePath);
                if (!picture.isNull())
                    tile->setIcon(QIcon(picture));
                return;
            }
            const GiphyData data = list->stickers.at(i);
            emit StickerApply(result.filePath, data, QVariant());
            if (WriteRecentStickerDataToFile(data, false)) {
                // The recent list is rebuilt after this tile's click has ended.
                vex_async_call(this, [this] { RefreshRecent(); });
            }
            return;
        }
    }
}

QStringList VEXGiphyStickerView::popupWords() const
{
    QStringList words;
    for (QPushButton *button : m_popup->findChildren<QPushButton *>(QStringLiteral("historyItem")))
        words.append(button->text());
    return words;
}

void VEXGiphyStickerView::ShowPopup()
{
    QLayoutItem *item = nullptr;
    while ((item = m_popupLayout->takeAt(0))) {
        delete item->widget();
        delete item;
    }
    QJsonArray history;
    LoadArrayData(QStringLiteral("historyList"), history);
    if (history.isEmpty()) {
        m_popup->hide();
        return;
    }
    int rows = 0;
    for (const QJsonValue &value : history) {
        if (rows++ >= kPopupRows)
            break;
        const QString word = value.toObject().value(QStringLiteral("content")).toString();
        auto *row = new QWidget(m_popup);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 0, 10, 0);
        auto *pick = new QPushButton(word, row);
        pick->setObjectName(QStringLiteral("historyItem"));
        pick->setFlat(true);
        pick->setToolTip(word);
        auto *remove = new QPushButton(row);
        remove->setObjectName(QStringLiteral("historyDeleteBtn"));
        remove->setFixedSize(16, 16);
        rowLayout->addWidget(pick, 1);
        rowLayout->addWidget(remove);
        m_popupLayout->addWidget(row);
        connect(pick, &QPushButton::clicked, this, [this, word] {
            m_searchField->setText(word);
            QuerySearch(word);
        });
        connect(remove, &QPushButton::clicked, this, [this, word] {
            DeleteHistoryItem(word);
            vex_async_call(this, [this] { ShowPopup(); });
        });
    }
    const QPoint below = m_searchField->mapTo(this, QPoint(0, m_searchField->height() + 2));
    m_popup->setFixedWidth(m_searchField->width());
    m_popup->adjustSize();
    m_popup->move(below);
    m_popup->show();
    m_popup->raise();
}

void VEXGiphyStickerView::HidePopup()
{
    m_popup->hide();
}

void VEXGiphyStickerView::ShowErrorToast(const QString &message)
{
    m_toast->setText(message);
    m_toast->setFixedWidth(width() - 20);
    m_toast->adjustSize();
    m_toast->move(10, 50);
    m_toast->show();
    m_toast->raise();
    m_toastTimer->start(kToastMs);
}

void VEXGiphyStickerView::ShowRetryPage(const QString &message)
{
    m_retryPage->setText(message);
    m_retryPage->show();
    m_retryButton->show();
}

void VEXGiphyStickerView::HideRetryPage()
{
    m_retryPage->hide();
    m_retryButton->hide();
}
