/*
 * Runs the product picker: three tabs, recent, store and search, list products in pooled rows and
 * edit one shared choice. Each tab has a state string that showState maps to a widget, so a load
 * moves from a loading view to a list, an empty page or an error page. Store and search requests
 * carry a running index, and a reply with an older index is dropped. A click on a row changes
 * m_selectedProducts and is mirrored by product number to the rows of the other tabs. OK first
 * puts regulated products before the user, then accepts; after done, late replies add no more
 * rows.
 */
#include "VEXOrbinVudizaraRAZEProductDialogView.h"

#include "VEXOrbinVudizaraRAZEProductItemView.h"
#include "VEXOrbinVudizaraRAZESearchKeywordItemView.h"
#include "picker-form-rules.h"
#include "picker-log.h"

#include <VEXAlertView.h>
#include <VEXCopyLabel.h>
#include <VEXEdits.h>
#include <VEXLoadNextPage.h>
#include <VEXLoadingView.h>
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXSyncServerManager.h>
#include <VEXVudizaraRhythmicity.h>
#include <vex-frontend-api.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>
#include <vex-ui-geometry.h>
#include <scroll-areas.h>

#include <liblog.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <limits>

using API = VEXOrbinVudizaraLIVEAPI;
using Row = VEXOrbinVudizaraRAZEProductItemView;

namespace {

constexpr const char *kModule = "VEXOrbinVudizaraRAZE/ProductManager";

// The locale's text, or the key itself where the locale has none.
QString tr_(const char *key)
{
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromUtf8(key) : text;
}

void uiStep(const char *control)
{
    vex_ui_step(false, kModule, control, "Click", __FILE__, __LINE__);
}

// Handed to the API calls together with this as the receiver. Their callbacks capture the dialog,
// so there has to be a way to ask whether it still exists when a reply comes in.
bool receiverAlive(const QObject *receiver)
{
    return vex_object_is_valid(receiver);
}

// Returns the area and, through the two references, the content widget that becomes the parent of
// the rows and the layout that holds them.
QScrollArea *scrollArea(QWidget *parent, const char *name, QWidget *&content, QVBoxLayout *&layout,
                        const QMargins &margins, int spacing)
{
    // A vertical area whose content follows its width, with the program's scroll bar, clipped to its bounds.
    auto *area = new VScrollArea(parent);
    area->setObjectName(QString::fromLatin1(name));
    area->setVerticalScrollBar(new VEXCommonScrollBar(area));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    vex_scroll_area_clips_to_bounds(area, true);
    content = new QWidget(area);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The rows get a layout of their own inside the outer one. The stretch sits in the outer
    // layout, so addWidget on the inner one appends after the last row and a short list stays at
    // the top.
    layout = new QVBoxLayout;
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    outer->addLayout(layout);
    outer->addStretch();
    area->setWidget(content);
    return area;
}

// A list 20 below the top of its page row (a scroll area's own margins give way to its frame).
QWidget *listWidget(QWidget *page, const char *name, QScrollArea *area)
{
    // Callers register this wrapper, not the scroll area, as the list state, so hiding the list
    // also removes the gap above it.
    auto *widget = new QWidget(page);
    widget->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    area->setParent(widget);
    column->addWidget(area);
    return widget;
}

// Returns the edit and hands the two buttons and the frame back by reference. It makes no
// connections, because the two tabs react differently: the store tab searches on each text change,
// the search tab on Enter or a button.
VEXLineEdit *searchBar(QWidget *parent, const char *barName, const char *editName, const char *clearName,
                       const char *searchName, const char *placeholderKey, QPushButton *&clear, QPushButton *&search,
                       QWidget *&bar)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(barName));
    // A styled panel: the style sheet's border counts in the bar's frame, so the edit and buttons sit inside it.
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMinimumHeight(60);
    auto *row = new QHBoxLayout(frame);
    row->setSpacing(10);
    row->setContentsMargins(10, 1, 9, 1);
    auto *edit = new VEXLineEdit(frame);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setPlaceholderText(tr_(placeholderKey));
    clear = new QPushButton(frame);
    clear->setObjectName(QString::fromLatin1(clearName));
    clear->setFixedSize(20, 20);
    // The edit starts empty, so there is nothing to clear; the textChanged handlers show the
    // button once text is present.
    clear->hide();
    search = new QPushButton(frame);
    search->setObjectName(QString::fromLatin1(searchName));
    search->setFixedSize(20, 20);
    row->addWidget(edit, 1);
    row->addWidget(clear);
    row->addWidget(search);
    bar = frame;
    return edit;
}

} // namespace

// The order of the steps matters: the form comes first, then filters and margins on its widgets,
// then the loading of the lists, and last the click on the starting tab, which needs the search
// button's final visibility.
VEXOrbinVudizaraRAZEProductDialogView::VEXOrbinVudizaraRAZEProductDialogView(
    VEXPlatformOrbinVudizaraRAZE *platform, VEXProductType productType, const QList<ProductInfo> &selectedProducts,
    const QList<ProductInfo> &otherProducts, bool isLiving, bool isPlanningRaze, QWidget *parent)
    : VEXDialogView(parent), m_platform(platform), m_productType(productType), m_isLiving(isLiving),
      m_isPlanningRaze(isPlanningRaze), m_selectedProducts(selectedProducts), m_otherProducts(otherProducts)
{
    setResizeEnabled(false);
    vex_set_css(this, {QStringLiteral("VEXOrbinVudizaraRAZEProductDialogView")});
    buildForm();
    const QSize size = calcSize(QSize(580, 650));
    setFixedSize(size);
    initSize(size);
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter in a search edit
    // would also click one of them. This loop runs after buildForm because findChildren sees only
    // buttons that exist already.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The connection is queued, so the focus moves after the click that opened the tab has been
    // handled. The current tab is read at that later moment, so after two quick tab changes the
    // focus goes to the page then showing.
    connect(
        this, &VEXOrbinVudizaraRAZEProductDialogView::lineEditSetFocus, this,
        [this] {
            if (m_stackedWidget->currentIndex() == StoreTab)
                m_storeSearchBarLineEdit->setFocus();
            else if (m_stackedWidget->currentIndex() == SearchTab)
                m_searchSearchBarLineEdit->setFocus();
        },
        Qt::QueuedConnection);
    connect(this, &VEXOrbinVudizaraRAZEProductDialogView::flushLineEditStyle, this,
            &VEXOrbinVudizaraRAZEProductDialogView::onFlushLineEditStyle, Qt::QueuedConnection);
    for (QObject *watched : std::initializer_list<QObject *>{m_storeWidget, m_storeNameWidgetSpacer,
                                                             m_storeSearchBarLineEdit, m_searchSearchBarLineEdit})
        watched->installEventFilter(this);
    // The scroll bars are watched only now that all four areas exist: eventFilter reads every one
    // of them on a show or hide event.
    for (QScrollArea *area : {m_tabs[RecentTab].scrollArea, m_tabs[StoreTab].scrollArea, m_tabs[SearchTab].scrollArea,
                              m_searchKeywordsScrollArea})
        area->verticalScrollBar()->installEventFilter(this);
    // Sets the margins for the bars' present state once by hand, as the event filter reports only
    // later changes.
    for (Tab tab : {RecentTab, StoreTab, SearchTab}) {
        QScrollBar *bar = m_tabs[tab].scrollArea->verticalScrollBar();
        vudizara_picker::processScrollContentMarginRight(bar, m_tabs[tab].contentLayout, bar->isVisible(), true);
    }
    showState(StoreTab, QStringLiteral("list"));
    initRecentProducts(0);
    initMercavos();
    // For account type 2 the search tab is taken away. This must come before updateSearchKeywords
    // and the choice of the starting tab, since both test isHidden. They cannot use isVisible,
    // which is false for every child while the dialog itself is not yet shown.
    if (m_platform && m_platform->getAccountType() == 2)
        m_searchButton->hide();
    updateSearchKeywords(QString(), true);
    updateCountTip();

    VEXOrbinVudizaraRAZEDataManager *data = VEXOrbinVudizaraRAZEDataManager::instance();
    int tab = data->getLatestUseTab();
    // A stored value outside the three tabs counts as no stored tab. The dialog then opens on the
    // recent products if there are some, and on the store tab otherwise.
    if (tab < RecentTab || tab > SearchTab)
        tab = data->hasRecentProductNos() ? RecentTab : StoreTab;
    if (tab == SearchTab && m_searchButton->isHidden())
        tab = StoreTab;
    // Clicking the button instead of switching the page directly sends the start through openTab,
    // so button style, stacked page, stored tab and edit focus are set just as for a user's click.
    tabButton(Tab(tab))->click();
}

VEXOrbinVudizaraRAZEProductDialogView::~VEXOrbinVudizaraRAZEProductDialogView()
{
    for (auto &request : m_storeSearchRequests)
        request.abort(false);
    // Rows belong to a pool that may have made them in array blocks, so they must not be deleted
    // as child widgets. They go back here, while the content widgets still stand and before the
    // base destructors delete the children.
    for (TabWidgets &tab : m_tabs) {
        Row::dealloc(tab.rows, tab.contentLayout);
        VEXLoadNextPage::deleteLoadNextPage(tab.nextPage);
        delete tab.loading.data();
    }
    VEXOrbinVudizaraRAZESearchKeywordItemView::dealloc(m_keywordItemViews, m_searchKeywordsLayout);
}

QString VEXOrbinVudizaraRAZEProductDialogView::getLang() const
{
    return vex_get_current_language();
}

// The numbers keep the order of m_selectedProducts, in which products added by a click stand at
// the front.
QList<qint64> VEXOrbinVudizaraRAZEProductDialogView::getSelectedProductNos() const
{
    QList<qint64> numbers;
    for (const ProductInfo &product : m_selectedProducts)
        numbers.append(product.productNo);
    return numbers;
}

int VEXOrbinVudizaraRAZEProductDialogView::currentTab() const
{
    return m_stackedWidget->currentIndex();
}

QString VEXOrbinVudizaraRAZEProductDialogView::pageState(Tab tab) const
{
    return m_tabs[tab].state;
}

const QList<Row *> &VEXOrbinVudizaraRAZEProductDialogView::rows(Tab tab) const
{
    return m_tabs[tab].rows;
}

QPushButton *VEXOrbinVudizaraRAZEProductDialogView::tabButton(Tab tab) const
{
    return tab == RecentTab ? m_recentButton : tab == StoreTab ? m_storeButton : m_searchButton;
}

QPushButton *VEXOrbinVudizaraRAZEProductDialogView::retryButton(Tab tab) const
{
    return m_tabs[tab].retry;
}

// ---- form -------------------------------------------------------------------------

QWidget *VEXOrbinVudizaraRAZEProductDialogView::stateWidget(TabWidgets &tab, const QString &state, const QString &text,
                                                            const StateWidgetNames &names)
{
    // Builds a hidden page with a label and, if names.button is set, a retry button, and registers
    // it under the given state for showState to find. names.top is the gap above the label. The
    // tab's page must already have its layout, since the widget is added to it here.
    auto *widget = new QWidget(tab.page);
    widget->setObjectName(QString::fromLatin1(names.widget));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, names.top, 0, 0);
    column->setSpacing(0);
    auto *label = new QLabel(text, widget);
    label->setObjectName(QString::fromLatin1(names.label));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    if (names.button) {
        auto *retry = new QPushButton(tr_("Retry"), widget);
        retry->setObjectName(QString::fromLatin1(names.button));
        retry->setProperty("lang", vex_get_current_language());
        column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    // Without the stretch the label takes the whole height and its own alignment centres the text
    // vertically; with it the text stays at the chosen distance from the top.
    if (!names.centred)
        column->addStretch();
    widget->hide();
    tab.states.insert(state, widget);
    tab.page->layout()->addWidget(widget);
    return widget;
}

void VEXOrbinVudizaraRAZEProductDialogView::buildForm()
{
    QWidget *body = content();
    body->setObjectName(QStringLiteral("VEXOrbinVudizaraRAZEProductDialogView"));
    auto *root = new QVBoxLayout(body);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *tabs = new QWidget(body);
    tabs->setObjectName(QStringLiteral("tabWidget"));
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(43, 0, 0, 0);
    tabRow->setSpacing(0);
    m_recentButton = new QPushButton(tr_("OrbinVudizaraRaze.ProductDialog.RecentButton"), tabs);
    m_recentButton->setObjectName(QStringLiteral("recentButton"));
    m_storeButton = new QPushButton(tr_("OrbinVudizaraRaze.ProductDialog.StoreButton"), tabs);
    m_storeButton->setObjectName(QStringLiteral("storeButton"));
    m_searchButton = new QPushButton(tr_("OrbinVudizaraRaze.ProductDialog.SearchButton"), tabs);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    tabRow->addWidget(m_recentButton);
    tabRow->addSpacing(50);
    tabRow->addWidget(m_storeButton);
    tabRow->addSpacing(58);
    tabRow->addWidget(m_searchButton);
    tabRow->addStretch();
    root->addWidget(tabs);
    auto *line = new QWidget(body);
    line->setObjectName(QStringLiteral("hline1"));
    line->setFixedHeight(1);
    root->addWidget(line);

    m_stackedWidget = new QStackedWidget(body);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    root->addWidget(m_stackedWidget, 1);
    const char *pageNames[] = {"recentPage", "storePage", "searchPage"};
    // The pages are added in the order of the Tab values, so stack index, m_tabs index and Tab
    // value are the same number. openTab, currentTab and the focus handler all depend on that.
    for (int i = 0; i < 3; ++i) {
        m_tabs[i].page = new QWidget(m_stackedWidget);
        m_tabs[i].page->setObjectName(QString::fromLatin1(pageNames[i]));
        auto *column = new QVBoxLayout(m_tabs[i].page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_stackedWidget->addWidget(m_tabs[i].page);
    }

    // Recent products.
    TabWidgets &recent = m_tabs[RecentTab];
    recent.scrollArea =
        scrollArea(recent.page, "recentScrollArea", recent.content, recent.contentLayout, QMargins(24, 0, 29, 20), 20);
    QWidget *recentList = listWidget(recent.page, "recentScrollAreaWidget", recent.scrollArea);
    recent.page->layout()->addWidget(recentList);
    recent.states.insert(QStringLiteral("list"), recentList);
    stateWidget(recent, QStringLiteral("empty"), tr_("OrbinVudizaraRaze.ProductDialog.Recent.NoProduct"),
                {"recentEmpty", "recentEmptyTipsLabel", nullptr, 0, true});
    QWidget *recentNoNet =
        stateWidget(recent, QStringLiteral("noNet"), tr_("OrbinVudizaraRaze.RazeInfo.Product.NoNetTip"),
                    {"recentNoNet", "recentNoNetTipsLabel", "recentNoNetRetryButton", 212});
    // One widget serves two states, with only its text and style property differing. showState has
    // to allow for this, or the entry of one state would hide the widget of the other.
    recent.states.insert(QStringLiteral("failed"), recentNoNet);
    recent.retry = recentNoNet->findChild<QPushButton *>();
    connect(recent.retry, &QPushButton::clicked, this, [this] {
        // The state is read at the time of the click, because the same button stands for a failed
        // request and for a missing network.
        uiStep(m_tabs[RecentTab].state == QLatin1String("failed") ? "Recent Api Failed Retry Button"
                                                                  : "Recent No Network Retry Button");
        initRecentProducts(0);
    });

    // The account's stores.
    TabWidgets &store = m_tabs[StoreTab];
    m_storeWidget = new QWidget(store.page);
    m_storeWidget->setObjectName(QStringLiteral("storeWidget"));
    auto *storeRow = new QHBoxLayout(m_storeWidget);
    storeRow->setContentsMargins(24, 25, 24, 0);
    m_storeNameWidgetContainer = new QWidget(m_storeWidget);
    m_storeNameWidgetContainer->setObjectName(QStringLiteral("storeNameWidgetContainer"));
    auto *containerRow = new QHBoxLayout(m_storeNameWidgetContainer);
    containerRow->setContentsMargins(0, 0, 0, 0);
    containerRow->setSpacing(0);
    m_storeNameWidget = new QWidget(m_storeNameWidgetContainer);
    m_storeNameWidget->setObjectName(QStringLiteral("storeNameWidget"));
    auto *nameRow = new QHBoxLayout(m_storeNameWidget);
    nameRow->setSpacing(10);
    nameRow->setContentsMargins(0, 0, 0, 0);
    m_storeNameLabel = new QLabel(m_storeNameWidget);
    m_storeNameLabel->setObjectName(QStringLiteral("storeNameLabel"));
    // A long name may take less than its width: it is elided then.
    m_storeNameLabel->setMinimumWidth(1);
    m_storeNameIconLabel = new QLabel(m_storeNameWidget);
    m_storeNameIconLabel->setObjectName(QStringLiteral("storeNameIconLabel"));
    m_storeNameIconLabel->setFixedSize(12, 12);
    nameRow->addWidget(m_storeNameLabel);
    nameRow->addWidget(m_storeNameIconLabel);
    m_storeNameWidgetSpacer = new QWidget(m_storeNameWidgetContainer);
    m_storeNameWidgetSpacer->setObjectName(QStringLiteral("storeNameWidgetSpacer"));
    // The spacer takes whatever width the name leaves over. A spacer width of zero therefore means
    // that the name fills the row, and this is the sign on which eventFilter and showStoreName
    // shorten it.
    m_storeNameWidgetSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    containerRow->addWidget(m_storeNameWidget);
    containerRow->addWidget(m_storeNameWidgetSpacer);
    storeRow->addWidget(m_storeNameWidgetContainer);
    store.page->layout()->addWidget(m_storeWidget);
    QPushButton *storeSearchButton = nullptr;
    QWidget *storeBar = nullptr;
    m_storeSearchBarLineEdit =
        searchBar(store.page, "storeSearchBar", "storeSearchBarLineEdit", "storeSearchBarClearButton",
                  "storeSearchBarSearchButton", "OrbinVudizaraRaze.ProductDialog.Store.SearchBar.Guide",
                  m_storeSearchBarClearButton, storeSearchButton, storeBar);
    m_storeSearchBar = storeBar;
    m_storeSearchBarWidget = new QWidget(store.page);
    m_storeSearchBarWidget->setObjectName(QStringLiteral("storeSearchBarWidget"));
    auto *storeBarLayout = new QHBoxLayout(m_storeSearchBarWidget);
    storeBarLayout->setContentsMargins(24, 21, 24, 0);
    storeBar->setParent(m_storeSearchBarWidget);
    storeBarLayout->addWidget(storeBar);
    store.page->layout()->addWidget(m_storeSearchBarWidget);
    store.scrollArea =
        scrollArea(store.page, "storeScrollArea", store.content, store.contentLayout, QMargins(24, 0, 29, 20), 20);
    // The wrapper is kept in a member because the loading view of a store search covers just this
    // part, leaving the name row and search bar in view.
    m_storeScrollAreaWidget = listWidget(store.page, "storeScrollAreaWidget", store.scrollArea);
    store.page->layout()->addWidget(m_storeScrollAreaWidget);
    store.states.insert(QStringLiteral("list"), m_storeScrollAreaWidget);
    // The top gaps make up for the rows that stay visible above the message: 212 when neither name
    // row nor search bar shows, 176 when only the name row does, and 153 when both do.
    QWidget *storeNoNet =
        stateWidget(store, QStringLiteral("noNet"), tr_("OrbinVudizaraRaze.RazeInfo.Product.NoNetTip"),
                    {"storeNoNetWidget", "storeNoNetLabel", "storeNoNetButton", 212});
    QWidget *storeSearchNoNet =
        stateWidget(store, QStringLiteral("searchNoNet"), tr_("OrbinVudizaraRaze.RazeInfo.Product.NoNetTip"),
                    {"storeSearchNoNetWidget", "storeSearchNoNetLabel", "storeSearchNoNetButton", 153});
    QWidget *noStore =
        stateWidget(store, QStringLiteral("noStore"), tr_("OrbinVudizaraRaze.ProductDialog.Store.NoStoreTip"),
                    {"noMercavoWidget", "noMercavoTipLabel", "noMercavoButton", 212});
    // A failed store request reuses the page for an account without stores; applyStateProperties
    // shows its button for the failure only.
    store.states.insert(QStringLiteral("storesFailed"), noStore);
    QWidget *storeFailed =
        stateWidget(store, QStringLiteral("failed"), tr_("OrbinVudizaraRaze.ProductDialog.SearchApiFailed"),
                    {"storeApiFailedWidget", "storeApiFailedTipabel", "storeApiFailedRetryButton", 153});
    stateWidget(store, QStringLiteral("noResult"), tr_("OrbinVudizaraRaze.ProductDialog.NoSearchResult"),
                {"noStoreSearchResultWidget", "noStoreSearchResultTipLabel", nullptr, 153});
    stateWidget(store, QStringLiteral("empty"), tr_("OrbinVudizaraRaze.ProductDialog.Store.NoProductTip"),
                {"noStoreProductsWidget", "noStoreProductsTipLabel", nullptr, 176});
    store.retry = storeFailed->findChild<QPushButton *>();
    m_noMercavoButton = noStore->findChild<QPushButton *>();
    connect(storeNoNet->findChild<QPushButton *>(), &QPushButton::clicked, this, [this] {
        uiStep("Store No Network Retry Button");
        // Without a network the click changes nothing and the no-network page stays.
        if (vex_get_network_state())
            searchMercavos();
    });
    connect(storeSearchNoNet->findChild<QPushButton *>(), &QPushButton::clicked, this, [this] {
        uiStep("Store Search No Network Retry Button");
        if (!vex_get_network_state())
            return;
        // storeSearch returns at once while no store is known, so in that case the stores have to
        // be fetched first; their reply then starts the product search.
        if (m_stores.isEmpty())
            searchMercavos();
        else
            storeSearch(m_storeSearchBarLineEdit->text(), 0);
    });
    connect(store.retry, &QPushButton::clicked, this, [this] {
        uiStep("Store Search Api Failed Retry Button");
        storeSearch(m_storeSearchBarLineEdit->text(), 0);
    });
    connect(m_noMercavoButton, &QPushButton::clicked, this, [this] {
        uiStep("Get Store Api Failed Retry Button");
        searchMercavos();
    });
    // Each change of the text starts a new search from page 0, and storeSearch drops the one
    // before it. Clearing the edit takes the same path and brings back the store's full list.
    connect(m_storeSearchBarLineEdit, &QLineEdit::textChanged, this, [this, storeSearchButton](const QString &text) {
        m_storeSearchBarClearButton->setVisible(!text.isEmpty());
        vex_flush_style(storeSearchButton, "inputing", !text.isEmpty() && m_storeSearchBarLineEdit->hasFocus());
        storeSearch(text, 0);
    });
    connect(m_storeSearchBarClearButton, &QPushButton::clicked, this, [this] {
        uiStep("My Store Search-Bar Clear Button");
        m_storeSearchBarLineEdit->clear();
    });
    connect(storeSearchButton, &QPushButton::clicked, this, [this] {
        uiStep("My Store Search-Bar Search Button");
        m_searchTitleWidget->setFocus(Qt::OtherFocusReason);
        storeSearch(m_storeSearchBarLineEdit->text(), 0);
    });
    // The name and its arrow are plain widgets without a clicked signal; eventFilter turns a mouse
    // release here into the store drop-down.
    m_storeNameWidget->installEventFilter(this);

    // Search by text or product-page address, with the keyword history.
    TabWidgets &search = m_tabs[SearchTab];
    QWidget *searchBarWidget = nullptr;
    m_searchSearchBarLineEdit =
        searchBar(search.page, "searchSearchBar", "searchSearchBarLineEdit", "searchSearchBarClearButton",
                  "searchSearchBarSearchButton", "OrbinVudizaraRaze.ProductDialog.Search.SearchBar.Guide",
                  m_searchSearchBarClearButton, m_searchSearchBarSearchButton, searchBarWidget);
    auto *searchBarRow = new QWidget(search.page);
    searchBarRow->setObjectName(QStringLiteral("searchSearchBarWidget"));
    auto *searchBarLayout = new QHBoxLayout(searchBarRow);
    searchBarLayout->setContentsMargins(24, 20, 24, 0);
    m_searchSearchBar = searchBarWidget;
    searchBarWidget->setParent(searchBarRow);
    searchBarLayout->addWidget(searchBarWidget);
    search.page->layout()->addWidget(searchBarRow);
    // The keyword history and the results under one title.
    m_searchContentsWidget = new QWidget(search.page);
    m_searchContentsWidget->setObjectName(QStringLiteral("contentsWidget"));
    m_searchContentsWidget->setMinimumHeight(400);
    auto *contents = new QVBoxLayout(m_searchContentsWidget);
    contents->setContentsMargins(0, 0, 0, 0);
    contents->setSpacing(0);
    auto *titleWidget = new QWidget(m_searchContentsWidget);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    m_searchTitleWidget = titleWidget;
    auto *titleColumn = new QVBoxLayout(titleWidget);
    titleColumn->setContentsMargins(29, 20, 0, 20);
    m_searchTitleLabel = new QLabel(titleWidget);
    m_searchTitleLabel->setObjectName(QStringLiteral("searchTitleLabel"));
    titleColumn->addWidget(m_searchTitleLabel);
    contents->addWidget(titleWidget);
    m_searchKeywordsScrollArea = scrollArea(m_searchContentsWidget, "searchKeywordsScrollArea", m_searchKeywordsContent,
                                            m_searchKeywordsLayout, QMargins(29, 0, 29, 20), 10);
    contents->addWidget(m_searchKeywordsScrollArea, 1);
    // The keyword list and the result list sit inside m_searchContentsWidget and not directly on
    // the page, so showing one of them also needs that container visible; applyStateProperties
    // takes care of it.
    search.states.insert(QStringLiteral("keywords"), m_searchKeywordsScrollArea);
    search.scrollArea = scrollArea(m_searchContentsWidget, "searchScrollArea", search.content, search.contentLayout,
                                   QMargins(24, 0, 29, 20), 20);
    contents->addWidget(search.scrollArea, 1);
    search.states.insert(QStringLiteral("list"), search.scrollArea);
    search.page->layout()->addWidget(m_searchContentsWidget);
    // The contents take the page's spare height. The cast holds because the page loop above gave
    // each page a QVBoxLayout.
    qobject_cast<QBoxLayout *>(search.page->layout())->setStretchFactor(m_searchContentsWidget, 1);
    QWidget *searchNoNet =
        stateWidget(search, QStringLiteral("noNet"), tr_("OrbinVudizaraRaze.RazeInfo.Product.NoNetTip"),
                    {"searchNoNetWidget", "searchNoNetLabel", "searchNoNetButton", 183});
    search.states.insert(QStringLiteral("failed"), searchNoNet);
    // No fixed text is given, because this state is used for an empty keyword history, a search
    // without results and an address without a product; the caller of showState passes the right
    // one.
    stateWidget(search, QStringLiteral("empty"), QString(),
                {"emptySearchResultWidget", "emptySearchResultLabel", nullptr, 183});
    search.retry = searchNoNet->findChild<QPushButton *>();
    connect(search.retry, &QPushButton::clicked, this, [this] {
        uiStep(m_tabs[SearchTab].state == QLatin1String("failed") ? "Search Api Failed Retry Button"
                                                                  : "Search No Network Retry Button");
        if (!vex_get_network_state())
            return;
        // With text in the edit the search is repeated; with an empty edit the tab goes back to
        // the keyword history.
        if (!m_searchSearchBarLineEdit->text().isEmpty()) {
            uiStep("Search Search-Bar Search Button");
            doSearchTabSearch();
        } else {
            uiStep("Search Search-Bar Clear Button");
            clearSearchTabResult();
        }
    });
    // Typing changes only the look of the bar here, and the search waits for Enter or the button.
    // Deleting the last character by hand still resets the tab, as the clear button does.
    connect(m_searchSearchBarLineEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchSearchBarClearButton->setVisible(!text.isEmpty());
        vex_flush_style(m_searchSearchBarSearchButton, "inputing",
                        !text.isEmpty() && m_searchSearchBarLineEdit->hasFocus());
        if (text.isEmpty())
            clearSearchTabResult();
    });
    connect(m_searchSearchBarLineEdit, &QLineEdit::returnPressed, this, [this] {
        uiStep("My Store Search-Bar Input Edit Enter-Key");
        doSearchTabSearch();
    });
    connect(m_searchSearchBarClearButton, &QPushButton::clicked, this, [this] {
        uiStep("Search Search-Bar Clear Button");
        clearSearchTabResult();
    });
    connect(m_searchSearchBarSearchButton, &QPushButton::clicked, this, [this] {
        uiStep("Search Search-Bar Search Button");
        doSearchTabSearch();
    });

    auto *bottom = new QWidget(body);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setSpacing(10);
    bottomRow->setContentsMargins(40, 1, 29, 1);
    m_countTipLabel = new QLabel(bottom);
    m_countTipLabel->setObjectName(QStringLiteral("countTipLabel"));
    bottomRow->addWidget(m_countTipLabel, 1);
    m_okButton = new QPushButton(tr_("OK"), bottom);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setProperty("useFor", QStringLiteral("Ok"));
    m_cancelButton = new QPushButton(tr_("Cancel"), bottom);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setProperty("useFor", QStringLiteral("Cancel"));
    bottomRow->addWidget(m_okButton);
    bottomRow->addWidget(m_cancelButton);
    root->addWidget(bottom);
    connect(m_okButton, &QPushButton::clicked, this, &VEXOrbinVudizaraRAZEProductDialogView::onOkClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        uiStep("Product Manager Cancel Button");
        reject();
    });

    connect(m_recentButton, &QPushButton::clicked, this, [this] {
        uiStep("Recent Button");
        openTab(RecentTab);
    });
    connect(m_storeButton, &QPushButton::clicked, this, [this] {
        uiStep("My Store Button");
        openTab(StoreTab);
    });
    connect(m_searchButton, &QPushButton::clicked, this, [this] {
        uiStep("Search Button");
        openTab(SearchTab);
    });
    setWindowTitle(tr_("OrbinVudizaraRaze.ProductDialog.Title"));
}

// Brings the three button styles, the shown page and the stored tab in line with one value.
void VEXOrbinVudizaraRAZEProductDialogView::openTab(Tab tab)
{
    for (int i = 0; i < 3; ++i)
        vex_flush_style(tabButton(Tab(i)), "state", i == tab ? QStringLiteral("current") : QStringLiteral("none"));
    m_stackedWidget->setCurrentIndex(tab);
    // The constructor of the next dialog reads this value and opens on the same tab.
    VEXOrbinVudizaraRAZEDataManager::instance()->setLatestUseTab(tab);
    // The recent tab has no edit; for the other two the signal is queued and sets the focus after
    // this switch.
    if (tab != RecentTab)
        emit lineEditSetFocus();
}

void VEXOrbinVudizaraRAZEProductDialogView::showState(Tab tab, const QString &state, const QString &text)
{
    TabWidgets &widgets = m_tabs[tab];
    widgets.state = state;
    // A widget stays visible if its own key matches or if it is also the widget of the wanted
    // state. In the recent tab, for example, noNet and failed share one widget: for failed, the
    // entry noNet has a different key, and the second test keeps it from hiding the shared page. A
    // state without a widget hides them all.
    for (auto it = widgets.states.cbegin(); it != widgets.states.cend(); ++it)
        it.value()->setVisible(it.key() == state ||
                               (it.value() == widgets.states.value(state) && widgets.states.value(state)));
    if (QWidget *shown = widgets.states.value(state)) {
        shown->show();
        // An empty text leaves the label as it is, so a text set by an earlier call stays until
        // another one replaces it.
        if (!text.isEmpty())
            if (auto *label = shown->findChild<QLabel *>())
                label->setText(text);
    }
    applyStateProperties(tab, state);
}

// What a state shows beside its own widget, and the properties the style sheet reads.
void VEXOrbinVudizaraRAZEProductDialogView::applyStateProperties(Tab tab, const QString &state)
{
    const auto is = [&state](const char *name) { return state == QLatin1String(name); };
    switch (tab) {
    case RecentTab:
        // Both states lead to the same widget, and the property tells the style sheet which of the
        // two is meant.
        if (is("noNet") || is("failed"))
            vex_flush_style(m_tabs[RecentTab].states.value(state), "usingType",
                            is("noNet") ? QStringLiteral("NoNet") : QStringLiteral("GetRecentApiFailed"));
        break;
    case StoreTab:
        // The store's name row goes with its products; the search bar also, but for a store without any.
        m_storeWidget->setVisible(is("list") || is("searchNoNet") || is("noResult") || is("empty") || is("failed"));
        m_storeSearchBarWidget->setVisible(is("list") || is("searchNoNet") || is("noResult") || is("failed"));
        if (is("noStore") || is("storesFailed")) {
            // An account that simply has no stores gets no retry button; it is offered only when
            // the request itself failed.
            m_noMercavoButton->setVisible(is("storesFailed"));
            vex_flush_style(m_noMercavoButton, "usingType",
                            is("noStore") ? QStringLiteral("NoStore") : QStringLiteral("GetStoreApiFailed"));
        }
        break;
    case SearchTab: {
        // These are the two states whose widgets live inside the contents container.
        const bool contents = is("keywords") || is("list");
        m_searchContentsWidget->setVisible(contents);
        m_searchTitleLabel->setText(tr_(is("keywords") ? "OrbinVudizaraRaze.ProductDialog.SearchKeywords.Title"
                                                       : "OrbinVudizaraRaze.ProductDialog.SearchResult.Title"));
        m_searchTitleLabel->setVisible(contents || is("noNet"));
        if (is("noNet") || is("failed")) {
            QPushButton *retry = m_tabs[SearchTab].retry;
            // A failed address lookup offers no retry, while a missing network always does.
            // searchSearch sets the flag before it sends the request, so it matches the search
            // whose reply arrives here.
            retry->setVisible(is("noNet") || !m_lastSearchWasAddress);
            vex_flush_style(retry, "usingType",
                            is("noNet") ? QStringLiteral("NoNet") : QStringLiteral("SearchApiFailed"));
        }
        break;
    }
    }
}

void VEXOrbinVudizaraRAZEProductDialogView::showLoading(Tab tab, bool show, QWidget *area)
{
    TabWidgets &widgets = m_tabs[tab];
    if (!show) {
        // The view is destroyed on hiding and made anew on the next showing. Deleting null is
        // allowed, so hiding twice does no harm, and the test below relies on the pointer reading
        // null after the deletion.
        delete widgets.loading.data();
        return;
    }
    if (!widgets.loading) {
        widgets.loading = VEXLoadingView::newLoadingView(widgets.page);
        static const char *const names[] = {"recentProductsLoadingView", "storeProductsLoadingView",
                                            "searchProductsLoadingView"};
        widgets.loading->setObjectName(QString::fromLatin1(names[tab]));
    }
    // The view is a child of the page, so the area's rectangle is mapped into page coordinates. An
    // area of 580 by 400 that starts 120 down the page gives the rectangle 0, 120, 580, 400.
    // Without an area the whole page is covered.
    const QWidget *over = area ? area : widgets.page;
    widgets.loading->setGeometry(QRect(over->mapTo(widgets.page, QPoint(0, 0)), over->size()));
    widgets.loading->show();
    widgets.loading->raise();
}

// ---- rows and selection -------------------------------------------------------------

void VEXOrbinVudizaraRAZEProductDialogView::addRows(Tab tab, const QList<ProductInfo> &products, bool replace,
                                                    bool storeNameVisible)
{
    TabWidgets &widgets = m_tabs[tab];
    // The old rows go back to the pool before it is topped up, so they can be used again for the
    // new list.
    if (replace)
        Row::dealloc(widgets.rows, widgets.contentLayout);
    // In top-up mode the pool counts its free views first and makes only the shortfall: for 20
    // products and 12 free views it adds 8.
    Row::addBatchCache(int(products.size()), true);
    for (const ProductInfo &product : products) {
        Row *row = Row::alloc(widgets.content, m_platform, product);
        // The connection is stored in the row because a pooled row outlives its place in this
        // list; it must be possible to undo it before the row serves another user.
        row->connection = connect(row, &Row::addRemoveButtonClicked, this, [this, tab](Row *clicked, qint64 productNo) {
            onProductItemAddRemoveButtonClicked(tab, clicked, productNo);
        });
        // A product chosen in another tab, or before the dialog opened, shows as chosen from the
        // start.
        row->setSelected(isSelectedProductNo(product.productNo));
        row->setStoreNameVisible(storeNameVisible);
        widgets.contentLayout->addWidget(row);
        // Styled after the row has its parent and its place, since style sheet rules can depend on
        // the ancestors.
        vex_flush_style_recursive(row, -1);
        widgets.rows.append(row);
        row->show();
    }
    widgets.content->adjustSize();
}

bool VEXOrbinVudizaraRAZEProductDialogView::isSelectedProductNo(qint64 productNo) const
{
    for (const ProductInfo &product : m_selectedProducts)
        if (product.productNo == productNo)
            return true;
    return false;
}

bool VEXOrbinVudizaraRAZEProductDialogView::isOtherProductNo(qint64 productNo) const
{
    for (const ProductInfo &product : m_otherProducts)
        if (product.productNo == productNo)
            return true;
    return false;
}

// Compares against every known store of the account, not just the one being shown. While m_stores
// is empty no product counts as the account's own, and onOkClicked then raises no notice.
bool VEXOrbinVudizaraRAZEProductDialogView::isMyStoreProduct(const ProductInfo &product) const
{
    for (const MercavoInfo &store : m_stores)
        if (store.storeId == product.channelNo)
            return true;
    return false;
}

// Carries a change made in one tab over to the other two. The tab given as except is skipped
// because the caller has already set the clicked row.
void VEXOrbinVudizaraRAZEProductDialogView::syncItemViewSelectedState(Tab except, qint64 productNo, bool selected)
{
    for (int i = 0; i < 3; ++i) {
        if (i == except)
            continue;
        for (Row *row : std::as_const(m_tabs[i].rows)) {
            if (row->getProductNo() == productNo) {
                row->setSelected(selected);
                // The first match ends the walk, so a tab's list is taken to hold a product once.
                break;
            }
        }
    }
}

void VEXOrbinVudizaraRAZEProductDialogView::onProductItemAddRemoveButtonClicked(Tab tab, Row *row, qint64 productNo)
{
    uiStep("Add Or Remove Product Button");
    // Removal is tried first and passes none of the checks below, so a chosen product can always
    // be taken out again, even at the limit or when it could no longer be added.
    for (qsizetype i = 0; i < m_selectedProducts.size(); ++i) {
        if (m_selectedProducts.at(i).productNo == productNo) {
            m_selectedProducts.removeAt(i);
            m_newRecentProductNos.removeAll(productNo);
            row->setSelected(false);
            syncItemViewSelectedState(tab, productNo, false);
            updateCountTip();
            return;
        }
    }
    // The choice is full at kMaxProducts, so the next product is refused and its rows in all tabs
    // are put back to unselected.
    if (m_selectedProducts.size() >= kMaxProducts) {
        row->setSelected(false);
        syncItemViewSelectedState(tab, productNo, false);
        VEXAlertView::information(this, tr_("Alert.Title"), tr_("OrbinVudizaraRaze.ProductDialog.AddProduct.Limit"),
                                  QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        updateCountTip();
        return;
    }
    // The checks run in a fixed order, attachable, then purchasable by minors, then not in the
    // other product list. The first that fails shows its message and returns, leaving the choice
    // as it was.
    const ProductInfo product = row->getDetails();
    if (!product.attachable) {
        VEXAlertView::warning(this, tr_("Alert.Title"), tr_("OrbinVudizaraRaze.RazeInfo.Raze.Products.Unattachable"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    if (!product.isMinorPurchasable) {
        vex_alert_error_message(this, tr_("Alert.Title"), tr_("orbinshopping.liveinfo.age.restrict.product"),
                                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    if (isOtherProductNo(productNo)) {
        VEXAlertView::warning(this, tr_("Alert.Title"), tr_("OrbinVudizaraRaze.RazeInfo.Raze.Products.Existed"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    // New products go to the front, so the latest choice comes first in the result.
    m_selectedProducts.prepend(product);
    row->setSelected(true);
    syncItemViewSelectedState(tab, productNo, true);
    // Removing before appending keeps each number once and the latest one last. With 5 and 7 added
    // in that order, taking 5 out and adding it again leaves 7, 5.
    m_newRecentProductNos.removeAll(productNo);
    m_newRecentProductNos.append(productNo);
    updateCountTip();
}

void VEXOrbinVudizaraRAZEProductDialogView::updateCountTip()
{
    m_countTipLabel->setVisible(!m_selectedProducts.isEmpty());
    // One product uses the singular text. Zero also picks it, but the label is hidden then.
    const char *key = m_selectedProducts.size() < 2 ? "OrbinVudizaraRaze.ProductDialog.AddProduct.Count"
                                                    : "OrbinVudizaraRaze.ProductDialog.AddProduct.Counts";
    m_countTipLabel->setText(tr_(key).replace(QStringLiteral("%1"), QString::number(m_selectedProducts.size())));
}

// Advances one tab's request counter. A callback holds the value of its own request, so after a
// step from 7 to 8 a reply for 7 is recognised as old. The maximum is caught before adding,
// because signed overflow is undefined, and the count goes on from 1; 0 is never handed out.
qint64 VEXOrbinVudizaraRAZEProductDialogView::nextIndex(qint64 &index) const
{
    index = (index == 0 || index == std::numeric_limits<qint64>::max()) ? 1 : index + 1;
    return index;
}

// ---- recent products ------------------------------------------------------------------

void VEXOrbinVudizaraRAZEProductDialogView::initRecentProducts(int page)
{
    // Loads one page of the locally stored product numbers and asks the service for their details.
    // Page 0 starts the list over, later pages extend it. The scroll loader is removed first, so
    // the same page cannot be asked for twice.
    TabWidgets &recent = m_tabs[RecentTab];
    VEXLoadNextPage::deleteLoadNextPage(recent.nextPage);
    bool hasMore = false;
    QList<qint64> numbers;
    // Only the first page can end in a no-network or empty page; for later pages the rows already
    // loaded stay in view.
    if (page == 0) {
        if (!vex_get_network_state()) {
            showState(RecentTab, QStringLiteral("noNet"), tr_("OrbinVudizaraRaze.RazeInfo.Product.NoNetTip"));
            return;
        }
        numbers = VEXOrbinVudizaraRAZEDataManager::instance()->getRecentProductNos(hasMore, 0, kPageSize);
        if (numbers.isEmpty()) {
            showState(RecentTab, QStringLiteral("empty"));
            return;
        }
    } else {
        numbers = VEXOrbinVudizaraRAZEDataManager::instance()->getRecentProductNos(hasMore, page, kPageSize);
    }
    showState(RecentTab, QStringLiteral("list"));
    if (page == 0) {
        showLoading(RecentTab, true);
        Row::dealloc(recent.rows, recent.contentLayout);
    }
    // page and hasMore are captured by value, since the locals are gone when the reply arrives.
    API::productSearchByProductNos(
        m_platform, VEXProductMain, numbers,
        [this, page, hasMore](bool ok, VEXProductType, const QList<ProductInfo> &products) {
            showLoading(RecentTab, false);
            // The loading view is already removed at this point; a closed dialog takes no rows
            // from the pool any more.
            if (m_isDone)
                return;
            TabWidgets &tab = m_tabs[RecentTab];
            // A failure on page 0 replaces the list with the error page. On a later page the rows
            // stay and a new loader for the same page is set up, so scrolling on tries it again.
            if (!ok) {
                if (page == 0) {
                    showState(RecentTab, QStringLiteral("failed"),
                              tr_("OrbinVudizaraRaze.RazeInfo.ProductInfoUpdateApiFailedTip"));
                    return;
                }
                // The queued connection matters: initRecentProducts begins by deleting this
                // loader, which must not happen while the loader is still in the middle of its own
                // signal.
                VEXLoadNextPage::newLoadNextPage(
                    tab.nextPage, tab.scrollArea, [this, page] { initRecentProducts(page); }, Qt::QueuedConnection);
                return;
            }
            addRows(RecentTab, products, page == 0, true);
            // The rows decide, not this reply: a later page that brings no products leaves the
            // earlier ones in view, while a first page without products shows the empty page.
            showState(RecentTab, tab.rows.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list"));
            if (hasMore)
                VEXLoadNextPage::newLoadNextPage(
                    tab.nextPage, tab.scrollArea, [this, page] { initRecentProducts(page + 1); }, Qt::QueuedConnection);
        },
        this, receiverAlive);
}

// ---- stores ---------------------------------------------------------------------------

void VEXOrbinVudizaraRAZEProductDialogView::initMercavos()
{
    // Finds the account's stores in order of cost: from the account itself, from stored data, and
    // only then by a request.
    VEXOrbinVudizaraRAZEDataManager *data = VEXOrbinVudizaraRAZEDataManager::instance();
    if (m_platform && m_platform->getAccountType() == 2) {
        // Account type 2 is treated as its own single store, with the broadcaster's id and
        // nickname.
        m_stores = {{m_platform->getUserInfo().broadcasterId, m_platform->getUserInfo().nickname}};
    } else if (data->hasMercavoInfo()) {
        m_stores = {{data->getMercavoId(), data->getMercavoName()}};
    } else if (vex_get_network_state()) {
        searchMercavos();
    }
    // After a request m_stores is still empty here, so the state set now is a passing one; the
    // reply runs updateMercavos again with the real list.
    updateMercavos(false);
}

void VEXOrbinVudizaraRAZEProductDialogView::searchMercavos()
{
    showLoading(StoreTab, true);
    API::getSelectiveAccountStores(
        m_platform,
        [this](bool ok, const QList<API::GetSelectiveAccountStore> &stores) {
            showLoading(StoreTab, false);
            // The old list goes even when the request failed, so updateMercavos then shows the
            // error page and not outdated stores.
            m_stores.clear();
            if (ok)
                for (const API::GetSelectiveAccountStore &store : stores)
                    m_stores.append({store.channelNo, store.channelName});
            updateMercavos(!ok);
        },
        this, receiverAlive);
}

void VEXOrbinVudizaraRAZEProductDialogView::updateMercavos(bool apiFailed)
{
    // The arrow appears only if there is another store to choose, which matches the test in
    // eventFilter that opens the drop-down from two stores on.
    m_storeNameIconLabel->setVisible(m_stores.size() > 1);
    if (!m_stores.isEmpty()) {
        // The store used last is preferred. If its id is empty or no longer among the stores, the
        // first store in the list is taken.
        const QString latest = VEXOrbinVudizaraRAZEDataManager::instance()->getLatestStoreId();
        m_currentStore = m_stores.first();
        for (const MercavoInfo &store : std::as_const(m_stores)) {
            if (!latest.isEmpty() && store.storeId == latest) {
                m_currentStore = store;
                break;
            }
        }
        showStoreName();
        showState(StoreTab, QStringLiteral("list"));
        // The search uses the text now in the edit, so a filter typed earlier survives a reload of
        // the stores.
        storeSearch(m_storeSearchBarLineEdit->text(), 0);
        return;
    }
    // The missing network is named first, because the request would fail for that reason too. A
    // working network leaves the failed request and the account without stores, told apart by
    // apiFailed.
    if (!vex_get_network_state())
        showState(StoreTab, QStringLiteral("noNet"));
    else if (apiFailed)
        showState(StoreTab, QStringLiteral("storesFailed"),
                  tr_("OrbinVudizaraRaze.ProductDialog.Store.SearchStoreApiFailedTip"));
    else
        showState(StoreTab, QStringLiteral("noStore"), tr_("OrbinVudizaraRaze.ProductDialog.Store.NoStoreTip"));
}

// Searches the current store's products; an empty text lists them all, and page 0 starts the list
// over.
void VEXOrbinVudizaraRAZEProductDialogView::storeSearch(const QString &text, int page)
{
    // Running requests are kept by their text, so a second call for the same text while one is
    // under way does nothing. A call without a store has nothing to search.
    if (m_stores.isEmpty() || m_storeSearchRequests.contains(text))
        return;
    // A newer text replaces every search still running; their late replies are dropped.
    for (auto it = m_storeSearchRequests.begin(); it != m_storeSearchRequests.end();) {
        // With a search for one letter still running, typing a second letter ends it here before
        // the new request is sent. erase returns the next entry, which keeps the walk valid.
        it.value().abort(false);
        it = m_storeSearchRequests.erase(it);
    }
    TabWidgets &store = m_tabs[StoreTab];
    VEXLoadNextPage::deleteLoadNextPage(store.nextPage);
    if (page == 0) {
        // Covers just the list, so the user can go on typing in the search bar while it loads.
        showLoading(StoreTab, true, m_storeScrollAreaWidget);
        Row::dealloc(store.rows, store.contentLayout);
        showState(StoreTab, QStringLiteral("list"));
        // Tested after the old rows have gone, so the no-network page does not stand for a list
        // that belongs to another text.
        if (!vex_get_network_state()) {
            showLoading(StoreTab, false);
            showState(StoreTab, QStringLiteral("searchNoNet"));
            return;
        }
    }
    // Taken immediately before the request; the callback keeps its own copy to compare with the
    // counter.
    const qint64 index = nextIndex(m_storeSearchIndex);
    vex::http::Request request = API::storeChannelProductSearch(
        m_platform, m_currentStore.storeId, text, page, kPageSize,
        [this, text, page, index](bool ok, const QList<ProductInfo> &products, bool hasNext, int replyPage) {
            // The entry goes before the other tests, so the same text can be searched again after
            // a failure, and a loader can ask for its next page.
            m_storeSearchRequests.remove(text);
            if (index != m_storeSearchIndex)
                return;
            showLoading(StoreTab, false);
            TabWidgets &tab = m_tabs[StoreTab];
            if (!ok) {
                // As in the recent tab, a failed first page shows the error page, while a failed
                // later page keeps the rows and sets up a loader that repeats it.
                if (page == 0)
                    showState(StoreTab, QStringLiteral("failed"));
                else
                    VEXLoadNextPage::newLoadNextPage(
                        tab.nextPage, tab.scrollArea, [this, text, page] { storeSearch(text, page); },
                        Qt::QueuedConnection);
                return;
            }
            if (products.isEmpty()) {
                // Without a search text an empty reply means that the store has no products; with
                // one, nothing matched. An empty later page changes nothing and sets up no loader,
                // which ends the paging.
                if (page == 0)
                    showState(StoreTab, text.isEmpty() ? QStringLiteral("empty") : QStringLiteral("noResult"));
                return;
            }
            showState(StoreTab, QStringLiteral("list"));
            if (m_isDone)
                return;
            // The rows were cleared when page 0 began, so nothing is replaced here. The store name
            // is hidden because all products come from the store named above the list.
            addRows(StoreTab, products, false, false);
            // The page to ask for next is the reply's own replyPage, used unchanged, unlike the
            // recent tab, which adds one to its page itself.
            if (hasNext)
                VEXLoadNextPage::newLoadNextPage(
                    tab.nextPage, tab.scrollArea, [this, text, replyPage] { storeSearch(text, replyPage); },
                    Qt::QueuedConnection);
        },
        this, receiverAlive);
    // Kept so that a newer search, a change of store or the destructor can abort the request.
    m_storeSearchRequests.insert(text, request);
}

// ---- search -------------------------------------------------------------------------

void VEXOrbinVudizaraRAZEProductDialogView::updateSearchKeywords(const QString &text, bool updateUI)
{
    // The button is hidden for accounts without the search tab, and their keyword rows are then
    // never built.
    if (m_searchButton->isHidden())
        return;
    VEXOrbinVudizaraRAZEDataManager *data = VEXOrbinVudizaraRAZEDataManager::instance();
    // A text is added to the history first and the updated list comes back; an empty text only
    // reads the history.
    const QStringList keywords = text.isEmpty() ? data->getSearchKeywords() : data->addSearchKeyword(text);
    // Existing rows are refilled in place and only the difference is made or given back. With 3
    // rows and 5 keywords, 3 are refilled and 2 made; with 3 rows and 2 keywords, the last one
    // goes back to the pool.
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        if (i < m_keywordItemViews.size()) {
            m_keywordItemViews.at(i)->setInfo(keywords.at(i));
            continue;
        }
        auto *row = VEXOrbinVudizaraRAZESearchKeywordItemView::alloc(
            m_searchKeywordsContent, this,
            [this](VEXOrbinVudizaraRAZESearchKeywordItemView *clicked) {
                uiStep("Remove Search Keyword Button");
                // The keyword is read before the update, since the update may refill the clicked
                // row or return it to the pool.
                VEXOrbinVudizaraRAZEDataManager::instance()->removeSearchKeyword(clicked->getSearchKeyword());
                updateSearchKeywords(QString(), true);
            },
            [this](VEXOrbinVudizaraRAZESearchKeywordItemView *clicked) {
                uiStep("Search Keyword");
                // Goes through the edit, because doSearchTabSearch reads its text from there, and
                // the change also shows the clear button.
                m_searchSearchBarLineEdit->setText(clicked->getSearchKeyword());
                uiStep("Search Search-Bar Search Button");
                doSearchTabSearch();
            },
            keywords.at(i));
        m_searchKeywordsLayout->addWidget(row);
        vex_flush_style_recursive(row, -1);
        m_keywordItemViews.append(row);
        row->show();
    }
    while (m_keywordItemViews.size() > keywords.size()) {
        VEXOrbinVudizaraRAZESearchKeywordItemView *row = m_keywordItemViews.takeLast();
        // Taken out of the layout before it goes back, so the layout keeps no entry for a row that
        // may turn up elsewhere.
        m_searchKeywordsLayout->removeWidget(row);
        VEXOrbinVudizaraRAZESearchKeywordItemView::dealloc(row);
    }
    // doSearchTabSearch passes false, because the search it starts next chooses the state itself;
    // showing the keywords first would only make them flash.
    if (updateUI) {
        if (m_keywordItemViews.isEmpty())
            showState(SearchTab, QStringLiteral("empty"), tr_("OrbinVudizaraRaze.ProductDialog.NoSearchKeywords"));
        else
            showState(SearchTab, QStringLiteral("keywords"));
        VEXOrbinVudizaraRAZESearchKeywordItemView::updateSearchKeyword(m_keywordItemViews);
    }
}

void VEXOrbinVudizaraRAZEProductDialogView::doSearchTabSearch()
{
    // The edit gives up the focus, so its bar loses the focused look while the results load.
    m_searchTitleWidget->setFocus(Qt::OtherFocusReason);
    const QString text = m_searchSearchBarLineEdit->text();
    if (text.isEmpty())
        return;
    // The text enters the history before the search runs, so it is kept even if the search fails
    // or finds nothing.
    updateSearchKeywords(text, false);
    searchSearch(text, 0);
}

void VEXOrbinVudizaraRAZEProductDialogView::clearSearchTabResult()
{
    // Requests of this tab are not stored and so cannot be aborted. Moving the counter on makes a
    // pending reply old, and it returns before touching the page.
    nextIndex(m_searchSearchIndex);
    {
        // Without the blocker, clearing the edit would run the textChanged handler, which calls
        // this method again. Since that handler is silenced, the clear button and the inputing
        // property are reset by hand below.
        const QSignalBlocker blocker(m_searchSearchBarLineEdit);
        m_searchSearchBarLineEdit->clear();
    }
    m_searchSearchBarClearButton->hide();
    // The dropped reply will not remove the loading view, so it has to be removed here.
    showLoading(SearchTab, false);
    VEXLoadNextPage::deleteLoadNextPage(m_tabs[SearchTab].nextPage);
    if (m_keywordItemViews.isEmpty())
        showState(SearchTab, QStringLiteral("empty"), tr_("OrbinVudizaraRaze.ProductDialog.NoSearchKeywords"));
    else
        showState(SearchTab, QStringLiteral("keywords"));
    vex_flush_style(m_searchSearchBarSearchButton, "inputing", false);
    VEXOrbinVudizaraRAZESearchKeywordItemView::updateSearchKeyword(m_keywordItemViews);
}

void VEXOrbinVudizaraRAZEProductDialogView::searchSearch(const QString &text, int page)
{
    TabWidgets &search = m_tabs[SearchTab];
    // A loader left from the last search would ask for a further page of the old text.
    VEXLoadNextPage::deleteLoadNextPage(search.nextPage);
    if (page == 0) {
        showLoading(SearchTab, true, m_searchContentsWidget);
        Row::dealloc(search.rows, search.contentLayout);
        showState(SearchTab, QStringLiteral("list"));
        if (!vex_get_network_state()) {
            showLoading(SearchTab, false);
            showState(SearchTab, QStringLiteral("noNet"), tr_("OrbinVudizaraRaze.RazeInfo.Product.NoNetTip"));
            return;
        }
    }
    // A text that begins with a web scheme is looked up as a product page, everything else as a
    // tag. The comparison is case-sensitive and made on the text as typed, so a leading space
    // makes it a tag search.
    const bool address = text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
    // Set before the request goes out, because a failure reply reads it through
    // applyStateProperties to decide about the retry button.
    m_lastSearchWasAddress = address;
    const qint64 index = nextIndex(m_searchSearchIndex);
    if (address) {
        API::productSearchByUrl(
            m_platform, text,
            [this, index](bool ok, bool found, const ProductInfo &product) {
                // Covers both a newer search and a cleared edit, since each of them moves the
                // counter on.
                if (index != m_searchSearchIndex)
                    return;
                showLoading(SearchTab, false);
                if (!ok) {
                    showState(SearchTab, QStringLiteral("failed"),
                              tr_("OrbinVudizaraRaze.ProductDialog.UrlSearchApiFailed"));
                    return;
                }
                // A lookup that worked but found no product ends in the empty page, which has no
                // retry button, with the same text as a failed lookup.
                if (!found) {
                    showState(SearchTab, QStringLiteral("empty"),
                              tr_("OrbinVudizaraRaze.ProductDialog.UrlSearchApiFailed"));
                    return;
                }
                // An address yields at most one product, so there is no paging and no loader.
                if (!m_isDone)
                    addRows(SearchTab, {product}, false, true);
                showState(SearchTab, QStringLiteral("list"));
            },
            this, receiverAlive);
        return;
    }
    API::productSearchByTag(
        m_platform, text, page, kPageSize,
        [this, text, page, index](bool ok, const QList<ProductInfo> &products, bool hasNext, int replyPage) {
            if (index != m_searchSearchIndex)
                return;
            showLoading(SearchTab, false);
            TabWidgets &tab = m_tabs[SearchTab];
            if (!ok) {
                if (page == 0)
                    showState(SearchTab, QStringLiteral("failed"),
                              tr_("OrbinVudizaraRaze.ProductDialog.SearchApiFailed"));
                else
                    VEXLoadNextPage::newLoadNextPage(
                        tab.nextPage, tab.scrollArea, [this, text, page] { searchSearch(text, page); },
                        Qt::QueuedConnection);
                return;
            }
            if (products.isEmpty()) {
                // Only an empty first page means no result; on a later page the rows found so far
                // stay and the paging ends.
                if (page == 0)
                    showState(SearchTab, QStringLiteral("empty"),
                              tr_("OrbinVudizaraRaze.ProductDialog.NoSearchResult"));
                return;
            }
            showState(SearchTab, QStringLiteral("list"));
            if (m_isDone)
                return;
            // The store name is shown in these rows, as the tag search is not tied to one store.
            addRows(SearchTab, products, false, true);
            if (hasNext)
                VEXLoadNextPage::newLoadNextPage(
                    tab.nextPage, tab.scrollArea, [this, text, replyPage] { searchSearch(text, replyPage); },
                    Qt::QueuedConnection);
        },
        this, receiverAlive);
}

// ---- closing ------------------------------------------------------------------------

void VEXOrbinVudizaraRAZEProductDialogView::onOkClicked()
{
    uiStep("Product Manager Ok Button");
    VEX_LOG_INFO(kModule, "Product DialogView Selected %d Product(s).", int(m_selectedProducts.size()));
    // The policy manager, once made, answers the regulated-category test.
    VEXSyncServerManager *policy = VEXSyncServerManager::instance();
    QList<ProductInfo> regulated;
    QList<Row *> regulatedRows;
    for (const ProductInfo &product : std::as_const(m_selectedProducts)) {
        // The notice concerns products of the account's own stores in a regulated category; all
        // others pass without a question.
        if (!isMyStoreProduct(product) ||
            !API::isRhythmicityProduct(product.wholeCategoryId, product.wholeCategoryName))
            continue;
        regulated.append(product);
        // Its first row in the store, recent and search lists, each where it is shown.
        for (Tab tab : {StoreTab, RecentTab, SearchTab}) {
            // The rows are collected so that their selected look can be undone if the user
            // declines. A product that is on no list at the moment simply has no row here.
            for (Row *row : std::as_const(m_tabs[tab].rows)) {
                if (row->getProductNo() == product.productNo) {
                    regulatedRows.append(row);
                    break;
                }
            }
        }
    }
    // Does nothing for a number that is no longer chosen. The two loops below rely on this, since
    // a product with rows in several tabs is passed in more than once.
    const auto removeFirst = [this](qint64 productNo) {
        for (qsizetype i = 0; i < m_selectedProducts.size(); ++i) {
            if (m_selectedProducts.at(i).productNo == productNo) {
                m_selectedProducts.removeAt(i);
                return;
            }
        }
    };
    if (!regulated.isEmpty()) {
        // The notice lives on the stack and exec blocks until the answer is there, so the page
        // address has to be set before it.
        VEXVudizaraRhythmicity notice(this);
        notice.setURL(policy->getVoluntaryReviewProducts());
        if (notice.exec() != QDialog::Accepted) {
            // The first loop works from the rows and also resets their look; the second works from
            // the products and catches those without a row. After both, no regulated product is
            // left in the choice.
            for (Row *row : std::as_const(regulatedRows)) {
                removeFirst(row->getProductNo());
                VEX_LOG_INFO(kModule, "Selected Product[id:%lld] is voluntary review product and removed.",
                             static_cast<long long>(row->getProductNo()));
                row->setSelected(false);
            }
            for (const ProductInfo &product : std::as_const(regulated)) {
                VEX_LOG_INFO(kModule, "Selected Product[id:%lld] is rhythmicity product and removed.",
                             static_cast<long long>(product.productNo));
                removeFirst(product.productNo);
            }
            updateCountTip();
        }
    }
    // The main product list of a running broadcast may not become empty. The test comes after the
    // removal above, so declining the notice can lead to it. Returning without accept keeps the
    // dialog open for another choice.
    if (m_isLiving && m_selectedProducts.isEmpty() && m_productType == VEXProductMain) {
        vex_alert_error_message(this, tr_("Alert.Title"), tr_("OrbinVudizaraRaze.RazeInfo.Product.AtLeastOne"),
                                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    accept();
}

// accept and reject both end here, so this one place marks the dialog as finished. The flag is set
// before the base class acts, so replies that arrive from now on add no rows.
void VEXOrbinVudizaraRAZEProductDialogView::done(int result)
{
    m_isDone = true;
    VEXDialogView::done(result);
}

bool VEXOrbinVudizaraRAZEProductDialogView::event(QEvent *event)
{
    const bool result = VEXDialogView::event(event);
    // The base class handles the activation first, and the signal is queued, so the restyling
    // follows once the window is active.
    if (event->type() == QEvent::WindowActivate)
        emit flushLineEditStyle();
    return result;
}

// The line edits take their active look once the activation has been handled.
void VEXOrbinVudizaraRAZEProductDialogView::onFlushLineEditStyle()
{
    // The slot already runs from a queued signal, and each restyling is queued once more, which
    // puts it behind events that were posted in the meantime.
    QMetaObject::invokeMethod(
        this, [this] { vex_flush_style(m_storeSearchBarLineEdit); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { vex_flush_style(m_searchSearchBarLineEdit); }, Qt::QueuedConnection);
}

// The full name, elided once the row has been laid out with it when it leaves no free space.
void VEXOrbinVudizaraRAZEProductDialogView::showStoreName()
{
    m_storeNameLabel->setText(m_currentStore.storeName);
    // The spacer's width is right only after the layout has dealt with the new text, so the test
    // is queued and not made at once.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_storeNameWidgetSpacer->width() == 0)
                elideStoreName();
        },
        Qt::QueuedConnection);
}

void VEXOrbinVudizaraRAZEProductDialogView::elideStoreName()
{
    // The name may take what the container leaves beside the arrow and the gap: in a container 532
    // wide, 532 - 12 - 10 = 510. The full name is shortened each time, never the text already
    // shown.
    const int width =
        m_storeNameWidgetContainer->width() - m_storeNameIconLabel->width() - m_storeNameWidget->layout()->spacing();
    m_storeNameLabel->setText(vudizara_picker::elidedStoreName(m_storeNameLabel, m_currentStore.storeName, width));
}

bool VEXOrbinVudizaraRAZEProductDialogView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) &&
        (watched == m_storeSearchBarLineEdit || watched == m_searchSearchBarLineEdit)) {
        // The focus look belongs to the frame around the edit, so the bar is restyled and not the
        // edit itself.
        vudizara_picker::setSearchBarFocus(watched == m_storeSearchBarLineEdit ? m_storeSearchBar : m_searchSearchBar,
                                           type == QEvent::FocusIn);
    } else if (type == QEvent::Resize && watched == m_storeWidget) {
        // A new width starts again from the full name, so a shortened name can grow back when
        // there is room.
        showStoreName();
    } else if (type == QEvent::Resize && watched == m_storeNameWidgetSpacer && m_storeNameWidgetSpacer->width() == 0) {
        // Reached when the layout has squeezed the spacer to nothing, which means that the full
        // name does not fit.
        elideStoreName();
    } else if (type == QEvent::Show || type == QEvent::Hide) {
        // A bar that appears or disappears changes the width left for the rows, so the right
        // margin of its own list is adjusted with it. The event type says which of the two is
        // happening.
        for (Tab tab : {RecentTab, StoreTab, SearchTab}) {
            QScrollBar *bar = m_tabs[tab].scrollArea->verticalScrollBar();
            if (watched == bar)
                vudizara_picker::processScrollContentMarginRight(bar, m_tabs[tab].contentLayout, type == QEvent::Show,
                                                                 true);
        }
        QScrollBar *keywordBar = m_searchKeywordsScrollArea->verticalScrollBar();
        if (watched == keywordBar)
            vudizara_picker::processScrollContentMarginRight(keywordBar, m_searchKeywordsLayout, type == QEvent::Show,
                                                             false);
    }
    // Stands apart from the chain above, since it concerns a different widget. With a single store
    // a click has nothing to offer and passes on to the base class.
    if (watched == m_storeNameWidget && event->type() == QEvent::MouseButtonRelease && m_stores.size() >= 2) {
        uiStep("Store Name Button");
        VEXOrbinVudizaraRAZEStoreNameList::popup(m_storeNameWidget, this, m_stores, m_currentStore.storeId,
                                                 [this](const QString &id, const QString &name) {
                                                     uiStep("Store Name Drop List Button");
                                                     // The new store must be in place first, because
                                                     // storeSearch takes the store id from
                                                     // m_currentStore.
                                                     m_currentStore = {id, name};
                                                     showStoreName();
                                                     VEXOrbinVudizaraRAZEDataManager::instance()->setLatestStoreId(id);
                                                     // The old store's searches end; the text
                                                     // change step (clear button, "inputing",
                                                     // search) runs for the new one.
                                                     for (vex::http::Request &request : m_storeSearchRequests)
                                                         request.abort(false);
                                                     // The entries must go as well as the requests:
                                                     // storeSearch returns at once for a text it still
                                                     // holds, so an unfinished search of the old store
                                                     // with an empty text would block that of the new
                                                     // one.
                                                     m_storeSearchRequests.clear();
                                                     m_storeSearchBarLineEdit->clear();
                                                     // Clearing the edit sends textChanged only if it
                                                     // held text, so the search is also started directly
                                                     // for an edit that was already empty. If the signal
                                                     // has started it, this second call finds the text
                                                     // under way and returns.
                                                     storeSearch(m_storeSearchBarLineEdit->text(), 0);
                                                 });
        return true;
    }
    // Apart from the store name click, handled events go on to the base class too, so the widgets
    // still receive them.
    return VEXDialogView::eventFilter(watched, event);
}
