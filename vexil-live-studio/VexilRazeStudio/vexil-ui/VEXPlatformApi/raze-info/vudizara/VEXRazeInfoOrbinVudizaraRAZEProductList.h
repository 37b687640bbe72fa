#pragma once
// The product section of the shopping live-information dialog (main thread):
// the main and sub product lists under two tabs (n/100 each), their rows with
// the fixed products first, the picker to add products, fixing and removing,
// the total-count badge, and the refresh of the shown list from the service
// by product number, 20 at a time, with the loading overlay, the failure page
// and Retry.
#include <VEXOrbinVudizaraLIVEAPI.h>
#include <VEXOrbinVudizaraRAZEProductDialogView.h>

#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class VEXLoadingView;
class VEXLoadNextPage;
class VEXPlatformOrbinVudizaraRAZE;
class VEXRazeInfoOrbinVudizaraRAZEProductCountBadge;
class VEXRazeInfoOrbinVudizaraRAZEProductItemView;

// A tab of the product section: its title and the "n/100" count.
class VEXProductBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXProductBtn(QWidget *parent = nullptr);
    ~VEXProductBtn() override;

    void setTitle(const QString &title);
    void setSelectedNumber(int count);
    QString countText() const;

private:
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
};

class VEXRazeInfoOrbinVudizaraRAZEProductList : public QWidget
{
    Q_OBJECT
    // The title bar's vertical position; the dialog's style sheet sets it.
    Q_PROPERTY(int titleLabelY READ titleLabelY WRITE setTitleLabelY)
public:
    using ProductInfo = VEXOrbinVudizaraLIVEAPI::ProductInfo;
    static constexpr int kMaxProducts = 100;
    static constexpr int kMaxFixedProducts = 10;
    static constexpr int kPageSize = 20;
    static constexpr int kTitleLabelY = 19;

    // Runs the picker for one list: (platform, type, that list, the other list,
    // living, planning, parent) gives the chosen products, or nothing when the
    // user cancelled. The picker's library installs it.
    using PickerRunner = std::function<std::optional<QList<ProductInfo>>(
        VEXPlatformOrbinVudizaraRAZE *, VEXProductType, const QList<ProductInfo> &, const QList<ProductInfo> &, bool,
        bool, QWidget *)>;
    static void setPickerRunner(const PickerRunner &runner);

    explicit VEXRazeInfoOrbinVudizaraRAZEProductList(QWidget *parent = nullptr);
    ~VEXRazeInfoOrbinVudizaraRAZEProductList() override;

    void setOwnerScrollArea(QScrollArea *area) { m_ownerScrollArea = area; }
    void setPlatform(VEXPlatformOrbinVudizaraRAZE *platform) { m_platform = platform; }
    void setIsLiving(bool living) { m_isLiving = living; }
    void setIsPlanningRaze(bool planning) { m_isPlanningRaze = planning; }
    void setIsScheduleRaze(bool schedule);
    void setIsScheduleRazeLoading(bool loading);
    void setAllProducts(const QList<ProductInfo> &products, bool refresh);
    void setProductType(VEXProductType type);
    VEXProductType getProductType() const;
    QList<ProductInfo> getProduct(VEXProductType type) const { return m_products.value(type); }
    QList<ProductInfo> getAllProducts() const;
    int getProductCount() const;
    int getProductCount(VEXProductType type) const { return int(m_products.value(type).size()); }
    bool hasUnattachableProduct() const;
    void cancelSearchRequest();
    void expiredClose();

    // The rows shown now, fixed first.
    const QList<VEXRazeInfoOrbinVudizaraRAZEProductItemView *> &rows() const { return m_itemViews; }
    QPushButton *addButton() const;
    QPushButton *retryButton() const { return m_noNetRetryButton; }
    QPushButton *gotoServiceButton() const { return m_gotoButton; }
    QLabel *fixGuideText() const { return m_fixGuideText; }
    QLabel *scheduleGuideLabel() const { return m_scheduleTipLabel; }
    // The last picker, kept after it closed.
    VEXOrbinVudizaraRAZEProductDialogView *productDialog() const { return m_productDialog.data(); }
    VEXProductBtn *tabButton(VEXProductType type) const;
    // Which page shows: "products", "noProduct", "noNet", "scheduleNoProduct".
    QString currentPage() const;
    bool isRefreshing() const { return !m_searchRequests.isEmpty(); }
    int titleLabelY() const { return m_titleWidget->y(); }
    void setTitleLabelY(int y);
    QWidget *titleWidget() const { return m_titleWidget; }

signals:
    void productChangedOrUpdated(bool changed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void setProducts(VEXProductType type, const QList<ProductInfo> &fixed, const QList<ProductInfo> &unfixed,
                     bool refresh);
    void updateProductsInfo(const QList<ProductInfo> &fixed, const QList<ProductInfo> &unfixed);
    void fetchPage(VEXProductType type, int page, bool append);
    void onBtnGroupClicked(int id);
    void onAddClicked();
    void onFixButtonClicked(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row);
    void onRemoveButtonClicked(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row);
    // Fix or unfix, or remove, the one row within the rows shown.
    void doProductFixed(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row, bool fixed);
    void doProductRemoved(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row);
    void moveRow(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row, qsizetype index);
    void onRetryClicked();
    void showPage(bool showProducts, bool noNet, bool failed, bool showRows);
    void checkProductEmpty();
    void setAddButtonEnabled(bool enabled);
    void updateProductBtnNumber();
    void updateFixProductTip();
    void showLoading(bool show);
    QList<ProductInfo> fixedOrUnfixed(VEXProductType type, bool fixed) const;
    void setProductRepresent(VEXProductType type, qint64 productNo, bool fixed);

    VEXPlatformOrbinVudizaraRAZE *m_platform = nullptr;
    QScrollArea *m_ownerScrollArea = nullptr;
    bool m_isLiving = false;
    bool m_isScheduleRaze = false;
    bool m_isScheduleRazeLoading = false;
    bool m_isPlanningRaze = false;
    QMap<VEXProductType, QList<ProductInfo>> m_products;
    QList<VEXRazeInfoOrbinVudizaraRAZEProductItemView *> m_itemViews;
    // The products that have rows, in row order: the fixed ones, then the others.
    QList<ProductInfo> m_visibleFixedProducts;
    QList<ProductInfo> m_visibleUnfixedProducts;
    // The numbers of the shown list in fetch order, and how many pages arrived.
    QList<qint64> m_fetchOrder;
    int m_fetchedPages = 0;
    QMap<QString, vex::http::Request> m_searchRequests;
    quint64 m_fetchGeneration = 0;

    QWidget *m_titleWidget = nullptr;
    QButtonGroup *m_buttonGroup = nullptr;
    VEXProductBtn *m_mainButton = nullptr;
    VEXProductBtn *m_subButton = nullptr;
    QWidget *m_noProductPage = nullptr;
    QLabel *m_noProductTipLabel = nullptr;
    QPushButton *m_nppAddButton = nullptr;
    QWidget *m_noNetPage = nullptr;
    QLabel *m_noNetTipLabel = nullptr;
    QPushButton *m_noNetRetryButton = nullptr;
    QWidget *m_scheNoProductWidget = nullptr;
    QLabel *m_scheduleTipLabel = nullptr;
    QWidget *m_productPage = nullptr;
    QLabel *m_fixGuideText = nullptr;
    QLabel *m_fixGuideIcon = nullptr;
    QPushButton *m_gotoButton = nullptr;
    QPushButton *m_ppAddButton = nullptr;
    QWidget *m_hline = nullptr;
    QWidget *m_productsWidget = nullptr;
    QVBoxLayout *m_productsLayout = nullptr;
    QWidget *m_placeholder = nullptr;
    QPointer<QWidget> m_loadingView;
    QPointer<VEXOrbinVudizaraRAZEProductDialogView> m_productDialog;
    VEXLoadNextPage *m_nextPageLoader = nullptr;
    VEXRazeInfoOrbinVudizaraRAZEProductCountBadge *m_countBadge = nullptr;
};
