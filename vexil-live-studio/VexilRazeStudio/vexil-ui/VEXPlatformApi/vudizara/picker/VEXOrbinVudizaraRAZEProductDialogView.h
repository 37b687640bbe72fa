#pragma once
// The product picker of the shopping live-information dialog (main thread):
// recent products, the products of one of the account's stores and a search
// by text or product-page address, 20 a page, each row with its add or remove
// button; one selection across the tabs with its rules (100 at most, no
// unattachable, age-restricted or other-list product), the voluntary-review
// notice for regulated products of the account's own stores at OK, and the
// failed and no-network states with their Retry buttons.
#include <VEXDialogView.h>
#include <VEXOrbinVudizaraLIVEAPI.h>
#include <VEXOrbinVudizaraRAZEStoreNameList.h>

#include <QMap>
#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class VEXLineEdit;
class VEXLoadNextPage;
class VEXOrbinVudizaraRAZEProductItemView;
class VEXOrbinVudizaraRAZESearchKeywordItemView;
class VEXPlatformOrbinVudizaraRAZE;

class VEXOrbinVudizaraRAZEProductDialogView : public VEXDialogView
{
    Q_OBJECT
    Q_PROPERTY(QString lang READ getLang)
public:
    using ProductInfo = VEXOrbinVudizaraLIVEAPI::ProductInfo;
    using MercavoInfo = VEXOrbinVudizaraRAZEStoreNameList::MercavoInfo;
    static constexpr int kPageSize = 20;
    static constexpr int kMaxProducts = 100;

    enum Tab { RecentTab = 0, StoreTab = 1, SearchTab = 2 };

    VEXOrbinVudizaraRAZEProductDialogView(VEXPlatformOrbinVudizaraRAZE *platform, VEXProductType productType,
                                          const QList<ProductInfo> &selectedProducts,
                                          const QList<ProductInfo> &otherProducts, bool isLiving, bool isPlanningRaze,
                                          QWidget *parent = nullptr);
    ~VEXOrbinVudizaraRAZEProductDialogView() override;

    QString getLang() const;
    const QList<ProductInfo> &getSelectedProducts() const { return m_selectedProducts; }
    QList<qint64> getSelectedProductNos() const;
    const QList<qint64> &getNewRecentProductNos() const { return m_newRecentProductNos; }
    const QList<MercavoInfo> &stores() const { return m_stores; }
    const MercavoInfo &currentStore() const { return m_currentStore; }

    // For tests and the product section: the shown tab, its state and its rows.
    int currentTab() const;
    // The shown state of a tab's page: "list", "empty", "noNet", "failed", "keywords"; the store
    // page also "searchNoNet", "noResult", "noStore" and "storesFailed".
    QString pageState(Tab tab) const;
    const QList<VEXOrbinVudizaraRAZEProductItemView *> &rows(Tab tab) const;
    const QList<VEXOrbinVudizaraRAZESearchKeywordItemView *> &keywordRows() const { return m_keywordItemViews; }
    QPushButton *tabButton(Tab tab) const;
    VEXLineEdit *storeSearchEdit() const { return m_storeSearchBarLineEdit; }
    VEXLineEdit *searchSearchEdit() const { return m_searchSearchBarLineEdit; }
    QPushButton *searchSearchButton() const { return m_searchSearchBarSearchButton; }
    QPushButton *retryButton(Tab tab) const;
    QWidget *storeNameWidget() const { return m_storeNameWidget; }
    QLabel *storeNameLabel() const { return m_storeNameLabel; }
    QLabel *searchTitleLabel() const { return m_searchTitleLabel; }
    QWidget *searchContentsWidget() const { return m_searchContentsWidget; }
    QWidget *searchBarFrame(Tab tab) const { return tab == StoreTab ? m_storeSearchBar : m_searchSearchBar; }
    QScrollArea *listScrollArea(Tab tab) const { return m_tabs[tab].scrollArea; }
    QScrollArea *keywordScrollArea() const { return m_searchKeywordsScrollArea; }
    QLabel *countTipLabel() const { return m_countTipLabel; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void lineEditSetFocus();
    void flushLineEditStyle();

private slots:
    void onFlushLineEditStyle();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    struct TabWidgets
    {
        QWidget *page = nullptr;
        QScrollArea *scrollArea = nullptr;
        QWidget *content = nullptr;
        QVBoxLayout *contentLayout = nullptr;
        QMap<QString, QWidget *> states;
        QList<VEXOrbinVudizaraRAZEProductItemView *> rows;
        QPointer<QWidget> loading;
        VEXLoadNextPage *nextPage = nullptr;
        QPushButton *retry = nullptr;
        QString state;
    };

    void buildForm();
    struct StateWidgetNames
    {
        const char *widget;
        const char *label;
        const char *button = nullptr; // a Retry button when named
        int top = 0;
        bool centred = false; // the tip in the middle of the page, not at its top
    };
    QWidget *stateWidget(TabWidgets &tab, const QString &state, const QString &text, const StateWidgetNames &names);
    void applyStateProperties(Tab tab, const QString &state);
    void showStoreName();
    void elideStoreName();
    void showState(Tab tab, const QString &state, const QString &text = QString());
    // The tab's overlay, over its whole page or over one area of it.
    void showLoading(Tab tab, bool show, QWidget *area = nullptr);
    void openTab(Tab tab);

    void initRecentProducts(int page);
    void initMercavos();
    void searchMercavos();
    void updateMercavos(bool apiFailed);
    void storeSearch(const QString &text, int page);
    void searchSearch(const QString &text, int page);
    void doSearchTabSearch();
    void clearSearchTabResult();
    void updateSearchKeywords(const QString &text, bool updateUI);
    void updateCountTip();
    void addRows(Tab tab, const QList<ProductInfo> &products, bool replace, bool storeNameVisible);
    void onProductItemAddRemoveButtonClicked(Tab tab, VEXOrbinVudizaraRAZEProductItemView *row, qint64 productNo);
    void syncItemViewSelectedState(Tab except, qint64 productNo, bool selected);
    bool isSelectedProductNo(qint64 productNo) const;
    bool isOtherProductNo(qint64 productNo) const;
    bool isMyStoreProduct(const ProductInfo &product) const;
    qint64 nextIndex(qint64 &index) const;
    void onOkClicked();

    VEXPlatformOrbinVudizaraRAZE *m_platform = nullptr;
    VEXProductType m_productType = VEXProductMain;
    bool m_isLiving = false;
    bool m_isPlanningRaze = false;
    QList<ProductInfo> m_selectedProducts;
    QList<ProductInfo> m_otherProducts;
    QList<qint64> m_newRecentProductNos;
    QList<MercavoInfo> m_stores;
    MercavoInfo m_currentStore;
    qint64 m_storeSearchIndex = 0;
    qint64 m_searchSearchIndex = 0;
    QMap<QString, vex::http::Request> m_storeSearchRequests;
    bool m_isDone = false;

    TabWidgets m_tabs[3];
    QList<VEXOrbinVudizaraRAZESearchKeywordItemView *> m_keywordItemViews;
    QStackedWidget *m_stackedWidget = nullptr;
    QPushButton *m_recentButton = nullptr;
    QPushButton *m_storeButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QWidget *m_storeWidget = nullptr;
    QWidget *m_storeSearchBarWidget = nullptr;
    QWidget *m_storeScrollAreaWidget = nullptr;
    QWidget *m_storeNameWidgetContainer = nullptr;
    QWidget *m_storeNameWidgetSpacer = nullptr;
    QWidget *m_storeSearchBar = nullptr;
    QWidget *m_searchSearchBar = nullptr;
    QWidget *m_searchContentsWidget = nullptr;
    QWidget *m_searchTitleWidget = nullptr;
    QLabel *m_searchTitleLabel = nullptr;
    QPushButton *m_noMercavoButton = nullptr;
    bool m_lastSearchWasAddress = false;
    QWidget *m_storeNameWidget = nullptr;
    QLabel *m_storeNameLabel = nullptr;
    QLabel *m_storeNameIconLabel = nullptr;
    VEXLineEdit *m_storeSearchBarLineEdit = nullptr;
    QPushButton *m_storeSearchBarClearButton = nullptr;
    VEXLineEdit *m_searchSearchBarLineEdit = nullptr;
    QPushButton *m_searchSearchBarClearButton = nullptr;
    QPushButton *m_searchSearchBarSearchButton = nullptr;
    QWidget *m_searchKeywordsContent = nullptr;
    QVBoxLayout *m_searchKeywordsLayout = nullptr;
    QScrollArea *m_searchKeywordsScrollArea = nullptr;
    QLabel *m_countTipLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
