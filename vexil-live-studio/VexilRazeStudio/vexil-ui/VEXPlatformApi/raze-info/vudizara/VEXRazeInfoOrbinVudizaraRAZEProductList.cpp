/*
 * Builds and runs the product section of a broadcast form: two tabs, main and sub, over one row
 * list, with pages for no products, no network, failure and schedule mode. The lists in m_products
 * are the model; the visible lists and m_itemViews mirror the part on screen. Outside data enters
 * through setAllProducts, and fetchPage then asks the service for details, merges them into the
 * model and redraws through updateProductsInfo. User edits change the model first, then the rows.
 * productChangedOrUpdated carries true after a user edit and false after a fetch ends.
 */
#include "VEXRazeInfoOrbinVudizaraRAZEProductList.h"

#include <VEXAlertView.h>
#include <VEXLoadNextPage.h>
#include <VEXLoadingView.h>
#include <VEXOrbinVudizaraRAZEProductDialogView.h>
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductCountBadge.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductItemView.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <liblog.h>

#include <QButtonGroup>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using API = VEXOrbinVudizaraLIVEAPI;
using ProductInfo = API::ProductInfo;

namespace {

constexpr const char *kModule = "OrbinVudizaraRAZE/RazeInfo";
// A fetch that fails sooner than this keeps its overlay up so the failure does not flash.
constexpr qint64 kQuickFailureMs = 300;

// The fixed numbers then the others, each followed by "-": the key the paged search answers with.
QString searchKey(const QList<qint64> &fixed, const QList<qint64> &others)
{
    // With fixed 5 and 7 and others 9 the key is "5-7-9-". The order of the numbers counts, so the
    // same products in another order give another key. The text has to match what the search
    // answers with, since fetchPage files a request under this key and removes it by the answered
    // one.
    QString key;
    for (const QList<qint64> *list : {&fixed, &others})
        for (qint64 number : *list)
            key += QString::number(number) + QLatin1Char('-');
    return key;
}

VEXRazeInfoOrbinVudizaraRAZEProductList::PickerRunner &pickerRunner()
{
    // A function-local static, built on the first call and shared by the lists of the whole
    // process. Until one is set it tests false, and onAddClicked opens the real dialog.
    static VEXRazeInfoOrbinVudizaraRAZEProductList::PickerRunner runner;
    return runner;
}

// The locale's text, or the key itself where the locale has none.
QString tr_(const char *key)
{
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromUtf8(key) : text;
}

QString requiredTitle(const QString &text)
{
    // The text is escaped because it lands inside HTML: a translation holding "<" or "&" would
    // otherwise be read as markup. The pre-wrap style keeps spaces that HTML would fold together.
    return QStringLiteral("<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                          "style='color:#c34151;font-weight:normal;'> *</span></p></body></html>")
        .arg(text.toHtmlEscaped());
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *result = new QPushButton(text, parent);
    // Object name and language are set as properties so that style sheet selectors can match the
    // button by either one.
    result->setObjectName(QString::fromLatin1(name));
    result->setProperty("lang", vex_get_current_language());
    return result;
}

QLabel *centredLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QList<qint64> numbersOf(const QList<ProductInfo> &products)
{
    // Keeps the order and any duplicates of the list. Callers that only care about which products
    // are in it, such as onAddClicked, sort the result themselves.
    QList<qint64> numbers;
    for (const ProductInfo &product : products)
        numbers.append(product.productNo);
    return numbers;
}

void openServicePage()
{
    // Only web addresses are handed to the desktop. openUrl passes other schemes to whatever
    // program is registered for them, so a constant with another scheme does nothing here.
    const QUrl url(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_LOGIN_ACT);
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        QDesktopServices::openUrl(url);
}

} // namespace

// ---- VEXProductBtn ---------------------------------------------------------------

VEXProductBtn::VEXProductBtn(QWidget *parent) : QPushButton(parent)
{
    // Checkable so that the two tabs can form an exclusive button group, whose checked member is
    // the only record of which product type is shown.
    setCheckable(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 2);
    row->setSpacing(6);
    row->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(tr_("OrbinVudizaraRaze.RazeInfo.Raze.Products"), this);
    m_title->setObjectName(QStringLiteral("proTitleLabel"));
    m_count = new QLabel(QStringLiteral("0/100"), this);
    m_count->setObjectName(QStringLiteral("proCountLabel"));
    row->addWidget(m_title);
    row->addWidget(m_count);
    // The labels are widgets of their own, so the checked state of the button does not style them.
    // It is handed to both on each toggle, whether the user or setChecked caused it.
    connect(this, &QPushButton::toggled, this, [this](bool checked) {
        vex_flush_style(m_title, "checked", checked);
        vex_flush_style(m_count, "checked", checked);
    });
}

VEXProductBtn::~VEXProductBtn() = default;

void VEXProductBtn::setTitle(const QString &title)
{
    m_title->setText(title);
}

void VEXProductBtn::setSelectedNumber(int count)
{
    // The 100 is part of the text here and in the constructor, not taken from kMaxProducts, which
    // setAddButtonEnabled tests. A change of the limit has to touch these places too.
    m_count->setText(QStringLiteral("%1/100").arg(count));
}

QString VEXProductBtn::countText() const
{
    return m_count->text();
}

// ---- VEXRazeInfoOrbinVudizaraRAZEProductList ---------------------------------------

void VEXRazeInfoOrbinVudizaraRAZEProductList::setPickerRunner(const PickerRunner &runner)
{
    // One runner serves all lists of the process. It takes the place of the modal dialog in
    // onAddClicked and answers with the chosen products, or with no value for a cancelled choice.
    pickerRunner() = runner;
}

VEXRazeInfoOrbinVudizaraRAZEProductList::VEXRazeInfoOrbinVudizaraRAZEProductList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productWidget"));
    // Has to come first: the calls below read the tab buttons, labels and pages made here. The
    // event filter goes on last, when the separator it watches exists and the first page is set.
    buildForm();
    updateFixProductTip();
    updateProductBtnNumber();
    showPage(false, false, false, true);
    m_hline->installEventFilter(this);
}

VEXRazeInfoOrbinVudizaraRAZEProductList::~VEXRazeInfoOrbinVudizaraRAZEProductList()
{
    // The requests are dropped before the widgets go, so no answer works on a list half taken
    // apart. The rows are then given back through dealloc while their layout still exists, instead
    // of being left to die as child widgets.
    cancelSearchRequest();
    VEXLoadNextPage::deleteLoadNextPage(m_nextPageLoader);
    VEXRazeInfoOrbinVudizaraRAZEProductItemView::dealloc(m_itemViews, m_productsLayout);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::buildForm()
{
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_5"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    // The title bar is placed by hand at titleLabelY, the tabs sit to its right.
    m_titleWidget = new QWidget(this);
    m_titleWidget->setObjectName(QStringLiteral("titleWidget"));
    auto *titleRow = new QHBoxLayout(m_titleWidget);
    titleRow->setSpacing(4);
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto *leftBox = new QHBoxLayout;
    leftBox->setContentsMargins(0, 0, 0, 1);
    leftBox->setSpacing(0);
    auto *rightBox = new QHBoxLayout;
    rightBox->setContentsMargins(0, 2, 0, 0);
    rightBox->setSpacing(0);
    auto *title = new QLabel(requiredTitle(tr_("orbinshopping.product.title")), m_titleWidget);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    leftBox->addWidget(title);
    m_countBadge = new VEXRazeInfoOrbinVudizaraRAZEProductCountBadge(m_titleWidget);
    m_countBadge->setObjectName(QStringLiteral("productCountBadge"));
    m_countBadge->hide();
    rightBox->addWidget(m_countBadge);
    titleRow->addLayout(leftBox);
    titleRow->addLayout(rightBox);
    titleRow->addStretch();
    auto *attachment = new QWidget(this);
    attachment->setObjectName(QStringLiteral("attachmentWidget"));
    auto *tabs = new QHBoxLayout(attachment);
    tabs->setObjectName(QStringLiteral("horizontalLayout_3"));
    tabs->setSpacing(0);
    // The left margin of 113 keeps the tabs clear of the title bar, which is in no layout and so
    // takes no room of its own. A longer title or wider badge needs this number checked again.
    tabs->setContentsMargins(113, 10, 0, 0);
    m_mainButton = new VEXProductBtn(attachment);
    m_mainButton->setObjectName(QStringLiteral("mainProductBtn"));
    m_mainButton->setTitle(tr_("OrbinVudizaraRaze.RazeInfo.Raze.Products"));
    m_subButton = new VEXProductBtn(attachment);
    m_subButton->setObjectName(QStringLiteral("subProductBtn"));
    m_subButton->setTitle(tr_("OrbinVudizaraRaze.RazeInfo.Other.Products"));
    tabs->addWidget(m_mainButton);
    tabs->addWidget(m_subButton);
    column->addWidget(attachment);
    // 19 as the dialog's style sheet has it, also where the list was polished before it had the dialog.
    setTitleLabelY(kTitleLabelY);
    // Siblings are stacked in the order they were made, so the attachment widget, made later,
    // would lie over the title bar without this.
    m_titleWidget->raise();

    m_noProductPage = new QWidget(this);
    m_noProductPage->setObjectName(QStringLiteral("noProductPage"));
    auto *noProduct = new QVBoxLayout(m_noProductPage);
    noProduct->addSpacing(42);
    m_noProductTipLabel =
        centredLabel(m_noProductPage, "noProductTipLabel", tr_("OrbinVudizaraRaze.RazeInfo.Product.NoProductTip"));
    noProduct->addWidget(m_noProductTipLabel);
    noProduct->addSpacing(16);
    m_nppAddButton = button(m_noProductPage, "nppAddButton", tr_("OrbinVudizaraRaze.RazeInfo.Product.NoProductAdd"));
    noProduct->addWidget(m_nppAddButton, 0, Qt::AlignCenter);
    noProduct->addSpacing(50);
    column->addWidget(m_noProductPage);

    m_noNetPage = new QWidget(this);
    m_noNetPage->setObjectName(QStringLiteral("noNetPage"));
    auto *noNet = new QVBoxLayout(m_noNetPage);
    noNet->addSpacing(42);
    m_noNetTipLabel = centredLabel(m_noNetPage, "noNetTipLabel", tr_("OrbinVudizaraRaze.RazeInfo.Product.NoNetTip"));
    noNet->addWidget(m_noNetTipLabel);
    noNet->addSpacing(16);
    m_noNetRetryButton = button(m_noNetPage, "noNetRetryButton", tr_("Retry"));
    noNet->addWidget(m_noNetRetryButton, 0, Qt::AlignCenter);
    noNet->addSpacing(50);
    column->addWidget(m_noNetPage);

    m_scheNoProductWidget = new QWidget(this);
    m_scheNoProductWidget->setObjectName(QStringLiteral("scheNoProductWidget"));
    m_scheNoProductWidget->setMinimumHeight(100);
    auto *schedule = new QVBoxLayout(m_scheNoProductWidget);
    schedule->addSpacing(42);
    m_scheduleTipLabel = centredLabel(m_scheNoProductWidget, "gotoOrbinVudizaraToolTipLabel1",
                                      tr_("OrbinVudizaraRaze.RazeInfo.Product.NoProductTip"));
    // Rich text is what makes a link in the schedule guide clickable. The label reports it through
    // linkActivated, connected at the end of this method, and does not open it itself.
    m_scheduleTipLabel->setTextFormat(Qt::RichText);
    schedule->addWidget(m_scheduleTipLabel);
    schedule->addSpacing(16);
    m_gotoButton = button(m_scheNoProductWidget, "gotoOrbinVudizaraToolButton",
                          tr_("OrbinVudizaraRaze.RazeInfo.Product.NoProductAdd"));
    schedule->addWidget(m_gotoButton, 0, Qt::AlignCenter);
    schedule->addSpacing(50);
    column->addWidget(m_scheNoProductWidget);

    m_productPage = new QWidget(this);
    m_productPage->setObjectName(QStringLiteral("productPage"));
    auto *page = new QVBoxLayout(m_productPage);
    page->setObjectName(QStringLiteral("verticalLayout_2"));
    page->setContentsMargins(0, 0, 0, 0);
    auto *guide = new QWidget(m_productPage);
    guide->setObjectName(QStringLiteral("guideWidget"));
    auto *guideRow = new QHBoxLayout(guide);
    guideRow->setSpacing(6);
    guideRow->setContentsMargins(0, 15, 0, 15);
    auto *fixIcon = new QLabel(guide);
    fixIcon->setObjectName(QStringLiteral("fixGuideIcon"));
    m_fixGuideIcon = fixIcon;
    m_fixGuideText = new QLabel(guide);
    m_fixGuideText->setObjectName(QStringLiteral("fixGuideText"));
    m_fixGuideText->setWordWrap(true);
    m_ppAddButton = button(guide, "ppAddButton", tr_("OrbinVudizaraRaze.RazeInfo.Product.NoProductAdd"));
    guideRow->addWidget(fixIcon);
    guideRow->addWidget(m_fixGuideText, 1);
    guideRow->addWidget(m_ppAddButton);
    page->addWidget(guide);
    m_hline = new QWidget(m_productPage);
    m_hline->setObjectName(QStringLiteral("hline2"));
    m_hline->setFixedHeight(1);
    page->addWidget(m_hline);
    m_productsWidget = new QWidget(m_productPage);
    m_productsWidget->setObjectName(QStringLiteral("products"));
    auto *outer = new QVBoxLayout(m_productsWidget);
    outer->setObjectName(QStringLiteral("productsLayout1"));
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds nothing but the product rows, in the order of m_itemViews, so that an index in one is
    // an index in the other. moveRow relies on that; another widget added here would shift its
    // inserts.
    m_productsLayout = new QVBoxLayout;
    m_productsLayout->setObjectName(QStringLiteral("productsLayout"));
    m_productsLayout->setSpacing(20);
    m_productsLayout->setContentsMargins(0, 20, 0, 20);
    outer->addLayout(m_productsLayout);
    page->addWidget(m_productsWidget);
    // Takes up the spare height, so that a short list stays at the top of the page instead of
    // being spread over it.
    page->addStretch();
    column->addWidget(m_productPage);

    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("placeholder"));
    // Gives the section a height of at least 139 while an overlay is up and no rows hold the space
    // open. Hidden widgets take no room in a layout, so the overlay would have next to nothing to
    // cover.
    m_placeholder->setMinimumHeight(139);
    m_placeholder->hide();
    column->addWidget(m_placeholder);

    // The ids are the product types themselves, so idClicked hands onBtnGroupClicked a value it
    // can cast back. The group is exclusive by default, which keeps one tab checked at a time once
    // the main tab is checked below.
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->addButton(m_mainButton, VEXProductMain);
    m_buttonGroup->addButton(m_subButton, VEXProductSub);
    // idClicked comes from clicks, not from setChecked. Checking the main tab below, or calling
    // setProductType, therefore switches the tab without starting a fetch.
    connect(m_buttonGroup, &QButtonGroup::idClicked, this, &VEXRazeInfoOrbinVudizaraRAZEProductList::onBtnGroupClicked);
    m_mainButton->setChecked(true);

    connect(m_ppAddButton, &QPushButton::clicked, this, &VEXRazeInfoOrbinVudizaraRAZEProductList::onAddClicked);
    connect(m_nppAddButton, &QPushButton::clicked, this, &VEXRazeInfoOrbinVudizaraRAZEProductList::onAddClicked);
    connect(m_gotoButton, &QPushButton::clicked, this, &VEXRazeInfoOrbinVudizaraRAZEProductList::onAddClicked);
    connect(m_noNetRetryButton, &QPushButton::clicked, this, &VEXRazeInfoOrbinVudizaraRAZEProductList::onRetryClicked);
    connect(m_scheduleTipLabel, &QLabel::linkActivated, this, [] { openServicePage(); });
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::setIsScheduleRaze(bool schedule)
{
    // Schedule mode takes away the ways to add. Rows already on screen are not touched here:
    // updateProductsInfo hands them the flag. The last call swaps the page when the shown list is
    // empty, since each mode has its own empty page.
    m_isScheduleRaze = schedule;
    m_ppAddButton->setVisible(!schedule);
    m_nppAddButton->setVisible(!schedule);
    m_gotoButton->setVisible(!schedule);
    updateFixProductTip();
    checkProductEmpty();
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::setIsScheduleRazeLoading(bool loading)
{
    // While this is set, an empty list shows neither of the two empty pages, so no "no products"
    // text appears before the products are known. setProducts clears the flag again.
    m_isScheduleRazeLoading = loading;
    checkProductEmpty();
}

// Only moves the check mark; the rows, page and add buttons stay those of the previous tab until
// the caller sets or fetches products.
void VEXRazeInfoOrbinVudizaraRAZEProductList::setProductType(VEXProductType type)
{
    (type == VEXProductSub ? m_subButton : m_mainButton)->setChecked(true);
}

VEXProductType VEXRazeInfoOrbinVudizaraRAZEProductList::getProductType() const
{
    return m_mainButton->isChecked() ? VEXProductMain : VEXProductSub;
}

QList<ProductInfo> VEXRazeInfoOrbinVudizaraRAZEProductList::getAllProducts() const
{
    // The main products come first, then the sub products, each in its stored order.
    // setAllProducts can take the result back, as it sorts by each product's own type.
    return m_products.value(VEXProductMain) + m_products.value(VEXProductSub);
}

int VEXRazeInfoOrbinVudizaraRAZEProductList::getProductCount() const
{
    return getProductCount(VEXProductMain) + getProductCount(VEXProductSub);
}

bool VEXRazeInfoOrbinVudizaraRAZEProductList::hasUnattachableProduct() const
{
    const QList<ProductInfo> all = getAllProducts();
    return std::any_of(all.begin(), all.end(), [](const ProductInfo &product) { return !product.attachable; });
}

QPushButton *VEXRazeInfoOrbinVudizaraRAZEProductList::addButton() const
{
    // isVisible is false while a parent is hidden, so as long as the whole section is off screen
    // the answer is the button of the empty page, even if the product page is the one selected.
    return m_productPage->isVisible() ? m_ppAddButton : m_nppAddButton;
}

VEXProductBtn *VEXRazeInfoOrbinVudizaraRAZEProductList::tabButton(VEXProductType type) const
{
    return type == VEXProductSub ? m_subButton : m_mainButton;
}

QString VEXRazeInfoOrbinVudizaraRAZEProductList::currentPage() const
{
    // isHidden looks at the widget's own flag only, so the answer holds even while the section
    // itself is not on screen. "noProduct" is also the answer when a schedule is loading and
    // neither empty page is shown.
    if (!m_noNetPage->isHidden())
        return QStringLiteral("noNet");
    if (!m_productPage->isHidden())
        return QStringLiteral("products");
    if (!m_scheNoProductWidget->isHidden())
        return QStringLiteral("scheduleNoProduct");
    return QStringLiteral("noProduct");
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::cancelSearchRequest()
{
    // Aborting alone is not enough, as an answer may already be on its way. Raising the generation
    // makes the callback of any earlier request return at its first test. The overlay is left up,
    // so a caller that starts nothing new has to call showLoading(false).
    for (vex::http::Request &request : m_searchRequests)
        request.abort(false);
    m_searchRequests.clear();
    ++m_fetchGeneration;
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::expiredClose()
{
    cancelSearchRequest();
    // reject ends the exec() that onAddClicked may still be waiting in, and the choice then counts
    // as cancelled. The dialog is deleted later rather than at once, because that call is still
    // running inside it.
    if (m_productDialog) {
        m_productDialog->reject();
        m_productDialog->deleteLater();
    }
}

QList<ProductInfo> VEXRazeInfoOrbinVudizaraRAZEProductList::fixedOrUnfixed(VEXProductType type, bool fixed) const
{
    // Stored order is kept within the result, so the fixed products followed by the unfixed ones
    // give the order shown on the main tab.
    QList<ProductInfo> found;
    for (const ProductInfo &product : m_products.value(type))
        if (product.represent == fixed)
            found.append(product);
    return found;
}

// A product fixed now goes to the top; one unfixed goes right after the products that stay fixed.
void VEXRazeInfoOrbinVudizaraRAZEProductList::setProductRepresent(VEXProductType type, qint64 productNo, bool fixed)
{
    QList<ProductInfo> list = m_products.value(type);
    qsizetype index = -1;
    for (qsizetype i = 0; i < list.size() && index < 0; ++i)
        if (list.at(i).productNo == productNo)
            index = i;
    if (index < 0)
        return;
    // Counted before the product is taken out, and so including it when it is being unfixed. With
    // A, B, C fixed and D not, unfixing A gives 3 - 1 = 2 and the list becomes B, C, A, D.
    // onFixButtonClicked lets through only products that really are fixed, which keeps this sum
    // right.
    const qsizetype fixedBefore = fixedOrUnfixed(type, true).size();
    ProductInfo product = list.takeAt(index);
    product.represent = fixed;
    list.insert(fixed ? 0 : std::max<qsizetype>(fixedBefore - 1, 0), product);
    m_products.insert(type, list);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::setAllProducts(const QList<ProductInfo> &products, bool refresh)
{
    // Split by each product's own type; a product with neither type is left out of both lists.
    QList<ProductInfo> main;
    QList<ProductInfo> sub;
    for (const ProductInfo &product : products) {
        if (product.productType == VEXProductSub)
            sub.append(product);
        else if (product.productType == VEXProductMain)
            main.append(product);
    }
    // Both lists are stored before setProducts runs, as the badge, the tab counts, the empty check
    // and fetchPage read m_products and not the arguments.
    m_products.insert(VEXProductMain, main);
    m_products.insert(VEXProductSub, sub);
    // The sub list keeps its flags as given and shows as all unfixed.
    if (getProductType() == VEXProductMain)
        setProducts(VEXProductMain, fixedOrUnfixed(VEXProductMain, true), fixedOrUnfixed(VEXProductMain, false),
                    refresh);
    else
        setProducts(VEXProductSub, {}, sub, refresh);
    updateProductBtnNumber();
    m_ppAddButton->setVisible(!m_isScheduleRaze);
    m_nppAddButton->setVisible(!m_isScheduleRaze);
    m_gotoButton->setVisible(!m_isScheduleRaze);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::setProducts(VEXProductType type, const QList<ProductInfo> &fixed,
                                                          const QList<ProductInfo> &unfixed, bool refresh)
{
    // Cleared up front, since the refresh path returns before it has rows to show.
    // updateProductsInfo fills both again, from here or from the fetch's answer.
    m_visibleFixedProducts.clear();
    m_visibleUnfixedProducts.clear();
    // A refresh needs products and a platform to ask. Without a platform the stored records are
    // shown as they are by the code further down.
    if (refresh && !(fixed.isEmpty() && unfixed.isEmpty()) && m_platform) {
        // The rows wait hidden under the overlay; the counts show the list being fetched.
        m_isScheduleRazeLoading = false;
        checkProductEmpty();
        VEXLoadNextPage::deleteLoadNextPage(m_nextPageLoader);
        for (VEXRazeInfoOrbinVudizaraRAZEProductItemView *row : std::as_const(m_itemViews))
            row->hide();
        m_countBadge->setProductCount(getProductCount(), true);
        updateProductBtnNumber();
        updateFixProductTip();
        m_fetchOrder = numbersOf(fixed) + numbersOf(unfixed);
        m_fetchedPages = 0;
        fetchPage(type, 0, false);
        return;
    }
    if (refresh && fixed.isEmpty() && unfixed.isEmpty()) {
        // Nothing to fetch: a fetch still running for another list is dropped with its overlay.
        VEXLoadNextPage::deleteLoadNextPage(m_nextPageLoader);
        cancelSearchRequest();
        showLoading(false);
    }
    m_isScheduleRazeLoading = false;
    checkProductEmpty();
    if (!fixed.isEmpty() || !unfixed.isEmpty()) {
        showPage(true, false, false, true);
        // A long list shows its first page; the rest is fetched from the service as the list is scrolled.
        QList<ProductInfo> shownFixed = fixed;
        QList<ProductInfo> shownUnfixed = unfixed;
        if (fixed.size() + unfixed.size() > kPageSize) {
            VEXLoadNextPage::deleteLoadNextPage(m_nextPageLoader);
            if (m_ownerScrollArea && m_platform) {
                const QPointer<VEXRazeInfoOrbinVudizaraRAZEProductList> self(this);
                VEXLoadNextPage::newLoadNextPage(
                    m_nextPageLoader, m_ownerScrollArea,
                    [self, type] {
                        // The zero timer lets the loader's callback return before fetchPage runs,
                        // whose answer deletes that loader. The list may be destroyed in either
                        // wait, hence the two tests of self.
                        if (self)
                            QTimer::singleShot(0, self, [self, type] {
                                if (self)
                                    self->fetchPage(type, 1, true);
                            });
                    },
                    Qt::QueuedConnection);
            }
            // Fixed products fill the page first and the others get what is left. With 2 fixed and
            // a long rest, the page holds those 2 and kPageSize - 2 others; with kPageSize or more
            // fixed, mid gets a length of 0 and no others are shown.
            shownFixed = fixed.mid(0, kPageSize);
            shownUnfixed = unfixed.mid(0, kPageSize - shownFixed.size());
        }
        updateProductsInfo(shownFixed, shownUnfixed);
    } else {
        // No products at all: the rows are given back instead of being hidden, and the counts are
        // set here because updateProductsInfo, which does it otherwise, is not called.
        VEXRazeInfoOrbinVudizaraRAZEProductItemView::dealloc(m_itemViews, m_productsLayout);
        showPage(false, false, false, true);
        m_countBadge->setProductCount(getProductCount(), true);
        m_titleWidget->adjustSize();
        updateProductBtnNumber();
        updateFixProductTip();
    }
    setAddButtonEnabled(true);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::fetchPage(VEXProductType type, int page, bool append)
{
    // With append false this is a full reload behind the overlay, starting from page 0. With
    // append true it quietly adds a further page, leaving the page, the overlay and the add
    // buttons as they are until the answer comes.
    if (!append && m_products.value(type).isEmpty()) {
        // A list without products has nothing to fetch: its empty page, and adding stays open.
        cancelSearchRequest();
        showPage(false, false, false, true);
        setAddButtonEnabled(true);
        return;
    }
    if (!append) {
        // The rows under the overlay, or the no-network page, which waits for Retry.
        showPage(true, false, false, true);
        // Closed directly and not through setAddButtonEnabled. The answer, good or failed, goes
        // through that method, which also tests whether the list has room.
        m_ppAddButton->setEnabled(false);
        m_nppAddButton->setEnabled(false);
        if (!vex_get_network_state()) {
            // A fetch still running is dropped with its overlay: left alone, its late answer for the
            // tab left behind would fill the tab shown with that tab's products (or its failure page)
            // and take away this page, and its overlay would cover Retry until then.
            cancelSearchRequest();
            showLoading(false);
            return;
        }
    }
    // These hold the numbers of the whole list, not of one page: the service gets the full set
    // with each request and the page number picks the part. A product being introduced is named in
    // two lists.
    QList<qint64> fixed;
    QList<qint64> others;
    QList<qint64> introducing;
    for (const ProductInfo &product : m_products.value(type)) {
        (product.represent ? fixed : others).append(product.productNo);
        if (product.introducing)
            introducing.append(product.productNo);
    }
    // The key names the product set, not the page: a set already being fetched is not asked for again.
    const QString key = searchKey(fixed, others);
    // A request for page 1 is dropped as well while page 0 of the same set is running. The map
    // holds one request at most, because the cancel below empties it before the new one is put in.
    if (m_searchRequests.contains(key))
        return;
    cancelSearchRequest();
    // Read after the cancel, which raises the number. Read before it, the value would already be
    // out of date and the answer to this very request would be thrown away.
    const quint64 generation = m_fetchGeneration;
    if (!append) {
        showLoading(true);
        // setProducts has hidden the rows by now while the product page itself is showing, a case
        // in which showLoading hides the placeholder. Showing it afterwards keeps the height for
        // the overlay.
        m_placeholder->show();
    }
    // The 300 ms rule on a clock that a changed system time does not move.
    QElapsedTimer started;
    started.start();
    const QPointer<VEXRazeInfoOrbinVudizaraRAZEProductList> self(this);
    vex::http::Request request = API::productSearchByProductNos(
        m_platform, page, kPageSize, type, fixed, others, introducing,
        [self, generation, type, page, append, started](bool ok, bool hasNext, VEXProductType,
                                                        const QList<ProductInfo> &represented,
                                                        const QList<ProductInfo> &rest, const QString &pageKey) {
            // An answer counts only if the list still exists and nothing was cancelled or started
            // since. This comes before any member is touched, so a late answer for the other tab
            // changes nothing.
            if (!self || generation != self->m_fetchGeneration)
                return;
            // Has to happen on success and failure alike. An entry left behind would make
            // fetchPage take the set for one still being fetched, and Retry would do nothing.
            self->m_searchRequests.remove(pageKey);
            if (!ok) {
                // The failure page replaces the rows, whatever page failed; the rows and the model stay.
                if (self->m_searchRequests.isEmpty()) {
                    const auto showFailed = [](VEXRazeInfoOrbinVudizaraRAZEProductList *list) {
                        list->showLoading(false);
                        list->showPage(false, true, true, true);
                        list->setAddButtonEnabled(true);
                    };
                    // The number behind the badge is still passed on, with false to keep it from
                    // showing as it does after a good fetch. The counts come from the model, which
                    // a failure does not change.
                    const auto hideCount = [](VEXRazeInfoOrbinVudizaraRAZEProductList *list) {
                        list->m_countBadge->setProductCount(list->getProductCount(), false);
                        list->updateProductBtnNumber();
                        list->updateFixProductTip();
                    };
                    // A failure after 120 ms brings the failure page 300 ms later, about 420 ms
                    // after the start; one after 800 ms brings it at once. The counts are updated
                    // without delay in both cases.
                    if (started.elapsed() <= kQuickFailureMs) {
                        // A quick failure keeps the overlay up a moment more.
                        hideCount(self);
                        QTimer::singleShot(kQuickFailureMs, self, [self, showFailed] {
                            VEX_LOG_INFO("VEXRazeInfoOrbinVudizaraRAZEProductList",
                                         "single shot timer triggered for update product list UI.");
                            // Unless a newer fetch took over meanwhile.
                            if (self && self->m_searchRequests.isEmpty())
                                showFailed(self);
                        });
                    } else {
                        showFailed(self);
                        hideCount(self);
                    }
                }
                // Sent on failure too, so a listener learns that the fetch is over. With a quick
                // failure it arrives before the failure page does.
                emit self->productChangedOrUpdated(false);
                return;
            }
            // The service's details replace the stored records; the list's own flags stay. Kept so that a
            // state changed since the products were saved (a product no longer attachable) reaches the
            // create request, the saved info and the failure alert (30021), not only the rows.
            QList<ProductInfo> &list = self->m_products[type];
            auto merge = [&list, type](const QList<ProductInfo> &fetched) {
                QList<ProductInfo> merged;
                for (ProductInfo product : fetched) {
                    // The flags are looked up by product number. A fetched product that is not in
                    // the list keeps the flags it came with, but it is not added: the loop below
                    // only replaces records already stored.
                    for (const ProductInfo &stored : list) {
                        if (stored.productNo == product.productNo) {
                            product.represent = stored.represent;
                            product.introducing = stored.introducing;
                            break;
                        }
                    }
                    product.setAttachmentType(type);
                    merged.append(product);
                }
                return merged;
            };
            const QList<ProductInfo> fixedPage = merge(represented);
            const QList<ProductInfo> unfixedPage = merge(rest);
            // Records are replaced where they stand, so the user's order stays. A stored product
            // the service did not return keeps its old record.
            for (const ProductInfo &fresh : fixedPage + unfixedPage)
                for (ProductInfo &stored : list)
                    if (stored.productNo == fresh.productNo)
                        stored = fresh;
            self->m_fetchedPages = page + 1;
            self->showLoading(false);
            QList<ProductInfo> shownFixed;
            QList<ProductInfo> shownUnfixed;
            // The rows are taken again from the start of the model, not added to those shown:
            // after page 1 that is the first 2 * kPageSize products. index runs on through both
            // loops, so fixed products use up the count first.
            const int shownCount = (page + 1) * kPageSize;
            int index = 0;
            for (const ProductInfo &product : self->fixedOrUnfixed(type, true))
                if (index++ < shownCount)
                    shownFixed.append(product);
            for (const ProductInfo &product : self->fixedOrUnfixed(type, false))
                if (index++ < shownCount)
                    shownUnfixed.append(product);
            if (shownFixed.isEmpty() && shownUnfixed.isEmpty()) {
                self->showPage(false, false, false, true);
            } else {
                self->showPage(true, false, false, true);
                self->updateProductsInfo(shownFixed, shownUnfixed);
            }
            self->setAddButtonEnabled(true);
            // The loader that led here has done its work. A new one is made only if the service
            // has more, and it carries the next page number; without one, scrolling fetches
            // nothing further.
            VEXLoadNextPage::deleteLoadNextPage(self->m_nextPageLoader);
            if (hasNext && self->m_ownerScrollArea) {
                VEXLoadNextPage::newLoadNextPage(
                    self->m_nextPageLoader, self->m_ownerScrollArea,
                    [self, type, page] {
                        if (self)
                            QTimer::singleShot(0, self, [self, type, page] {
                                if (self)
                                    self->fetchPage(type, page + 1, true);
                            });
                    },
                    Qt::QueuedConnection);
            }
            emit self->productChangedOrUpdated(false);
        },
        this, [](const QObject *receiver) { return vex_object_is_valid(receiver); });
    m_searchRequests.insert(key, request);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::showLoading(bool show)
{
    if (!show) {
        // Deleting null is fine when no overlay is up. The guarded pointer turns null with its
        // widget, which the test for making a new one further down counts on.
        delete m_loadingView.data();
        m_placeholder->hide();
        return;
    }
    m_placeholder->setVisible(m_productPage->isHidden());
    if (!m_loadingView) {
        // The visible part of the list below the separator; the spinner 65 from the top.
        m_loadingView = VEXLoadingView::newLoadingView(this, 65, [this](QRect &rect, VEXLoadingView *) {
            if (!m_ownerScrollArea)
                return false;
            const int top = m_hline->mapTo(this, QPoint(0, m_hline->height())).y();
            const QWidget *viewport = m_ownerScrollArea->viewport();
            const QRect shown(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
            const QRect below(mapToGlobal(QPoint(0, top)), size());
            // Say the part below the separator covers global y 150 to 750 and the viewport ends at
            // 500: the overlay becomes 350 high, so the spinner is not centred on rows out of
            // sight. If nothing overlaps, the full size is used.
            QRect visible = shown.intersected(below);
            if (visible.isEmpty())
                visible = below;
            rect = QRect(QPoint(0, top), visible.size());
            return true;
        });
    }
    // Done for an overlay already up as well, since the separator may have moved since it was
    // made. The title bar is raised last so that the overlay cannot cover it.
    static_cast<VEXLoadingView *>(m_loadingView.data())->updateViewGeometry();
    m_loadingView->show();
    m_loadingView->raise();
    m_titleWidget->raise();
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::updateProductsInfo(const QList<ProductInfo> &fixed,
                                                                 const QList<ProductInfo> &unfixed)
{
    // The caller decides how much of the list is shown, and these two record it. The badge and tab
    // counts below come from the model, so they give the full number even when only the first page
    // is on screen.
    m_visibleFixedProducts = fixed;
    m_visibleUnfixedProducts = unfixed;
    m_countBadge->setProductCount(getProductCount(), true);
    m_titleWidget->adjustSize();
    updateProductBtnNumber();
    updateFixProductTip();
    if (m_ownerScrollArea)
        m_ownerScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QList<ProductInfo> shown = fixed + unfixed;
    VEXRazeInfoOrbinVudizaraRAZEProductItemView::addBatchCache(int(shown.size()), true);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Rows are reused by position and simply given other products. With 5 rows and 3 products,
        // rows 0 to 2 are refilled and the last two are given back by the loop at the end; with
        // more products than rows, new ones are added.
        if (i < m_itemViews.size()) {
            m_itemViews.at(i)->setInfo(m_platform, shown.at(i), false, m_isScheduleRaze);
            continue;
        }
        VEXRazeInfoOrbinVudizaraRAZEProductItemView *row =
            VEXRazeInfoOrbinVudizaraRAZEProductItemView::alloc(m_productsWidget, m_platform, shown.at(i), false);
        row->setProductReadonly(m_isScheduleRaze);
        // Each row taken from alloc is connected here. The handles are kept on the row itself, so
        // code that holds only the row can cut these links when it is given back.
        row->fixConnection = connect(row, &VEXRazeInfoOrbinVudizaraRAZEProductItemView::fixButtonClicked, this,
                                     &VEXRazeInfoOrbinVudizaraRAZEProductList::onFixButtonClicked);
        row->removeConnection = connect(row, &VEXRazeInfoOrbinVudizaraRAZEProductItemView::removeButtonClicked, this,
                                        &VEXRazeInfoOrbinVudizaraRAZEProductList::onRemoveButtonClicked);
        m_productsLayout->addWidget(row);
        vex_flush_style_recursive(row, -1);
        m_itemViews.append(row);
        row->show();
    }
    while (m_itemViews.size() > shown.size()) {
        VEXRazeInfoOrbinVudizaraRAZEProductItemView *row = m_itemViews.takeLast();
        m_productsLayout->removeWidget(row);
        VEXRazeInfoOrbinVudizaraRAZEProductItemView::dealloc(row);
    }
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::setTitleLabelY(int y)
{
    // The title bar is in no layout, so nothing else resizes it. That is also why the methods that
    // change the badge's count call adjustSize.
    m_titleWidget->adjustSize();
    m_titleWidget->move(0, y);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::onBtnGroupClicked(int id)
{
    // Dropped first, because the loader is bound to the type of the tab left behind. A click on
    // the tab already shown comes here as well and asks for a refresh.
    VEXLoadNextPage::deleteLoadNextPage(m_nextPageLoader);
    const auto type = VEXProductType(id);
    setProducts(type, fixedOrUnfixed(type, true), fixedOrUnfixed(type, false), true);
    setAddButtonEnabled(true);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::onAddClicked()
{
    vex_ui_step(false, kModule, "Add Product Button", "Click", __FILE__, __LINE__);
    const VEXProductType type = getProductType();
    const VEXProductType other = type == VEXProductMain ? VEXProductSub : VEXProductMain;
    // The picker is modal to the window this section sits in; the main view stands in when there
    // is none.
    QWidget *parentView = vex_get_toplevel_view(this, nullptr);
    if (!parentView)
        parentView = vex_get_main_view();
    // No value means the choice was cancelled and nothing changes. An empty list is a real answer:
    // all products of this tab were taken out.
    std::optional<QList<ProductInfo>> chosen;
    QList<qint64> newRecent;
    if (pickerRunner()) {
        chosen = pickerRunner()(m_platform, type, m_products.value(type), m_products.value(other), m_isLiving,
                                m_isPlanningRaze, parentView);
    } else {
        delete m_productDialog.data();
        m_productDialog =
            new VEXOrbinVudizaraRAZEProductDialogView(m_platform, type, m_products.value(type), m_products.value(other),
                                                      m_isLiving, m_isPlanningRaze, parentView);
        m_productDialog->setWindowTitle(type == VEXProductMain ? tr_("OrbinVudizaraRaze.RazeInfo.Raze.Products")
                                                               : tr_("OrbinVudizaraRaze.RazeInfo.Other.Products"));
        // The pointer is tested again after exec(), which runs its own event loop: the dialog can
        // be closed and deleted in that time, for instance through expiredClose.
        if (m_productDialog->exec() == QDialog::Accepted && m_productDialog) {
            chosen = m_productDialog->getSelectedProducts();
            newRecent = m_productDialog->getNewRecentProductNos();
        }
    }
    if (!chosen)
        return;
    QList<qint64> before = numbersOf(m_products.value(type));
    QList<qint64> after = numbersOf(*chosen);
    // Sorted so that only the set of products counts. If the list held 3, 1 and the picker returns
    // 1, 3, nothing happens, no signal is sent and the present order stays.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before == after)
        return;
    const QList<qint64> fixedBefore = numbersOf(fixedOrUnfixed(type, true));
    const bool wasEmpty = m_products.value(type).isEmpty();
    QList<ProductInfo> fixed;
    QList<ProductInfo> unfixed;
    // Sorted by the list's fixed numbers; each keeps the fixed flag the picker gives it.
    for (ProductInfo product : *chosen) {
        product.setAttachmentType(type);
        (fixedBefore.contains(product.productNo) ? fixed : unfixed).append(product);
    }
    // The first products of an empty main list get one fixed product: the one chosen last.
    if (type == VEXProductMain && wasEmpty && fixed.isEmpty() && !unfixed.isEmpty()) {
        // Choosing 11, 12 and 13 for an empty main list fixes 13, and the list becomes 13, 11, 12.
        // The sub list gets no such product.
        ProductInfo last = unfixed.takeLast();
        last.represent = true;
        fixed.append(last);
    }
    // Stored before setProducts, which counts from the model. It is called without refresh, so the
    // picker's records are shown as they are and no request is sent.
    m_products.insert(type, fixed + unfixed);
    // The picker's history grows only when the list changed and still holds products;
    // an emptied list just shows its empty page (setProducts with no products).
    if (!(fixed.isEmpty() && unfixed.isEmpty()) && !newRecent.isEmpty())
        VEXOrbinVudizaraRAZEDataManager::instance()->addRecentProductNos(newRecent);
    setProducts(type, fixed, unfixed, false);
    emit productChangedOrUpdated(true);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::onFixButtonClicked(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row)
{
    vex_ui_step(false, kModule, "Fix Product Button", "Click", __FILE__, __LINE__);
    const VEXProductType type = getProductType();
    if (type != VEXProductMain || !row)
        return;
    const qint64 number = row->getProductNo();
    const bool fix = !row->isFixed();
    // Counted over the whole model, so fixed products not yet scrolled into view count too. Fixing
    // one that is already fixed does not get here, as its button means unfix.
    if (fix && fixedOrUnfixed(type, true).size() >= kMaxFixedProducts) {
        VEXAlertView::information(vex_get_toplevel_view(this, nullptr), tr_("Alert.Title"),
                                  tr_("OrbinVudizaraRaze.RazeInfo.FixProduct.Limit"), QDialogButtonBox::Ok);
        return;
    }
    if (!fix && !numbersOf(fixedOrUnfixed(type, true)).contains(number))
        return;
    doProductFixed(row, fix);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::doProductFixed(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row,
                                                             bool fixed)
{
    const VEXProductType type = getProductType();
    const qint64 number = row->getProductNo();
    // Taken before the model changes, because it tells where the product came from: which visible
    // list has to lose it, and whether it was already first.
    const QList<qint64> old = numbersOf(fixedOrUnfixed(type, true));
    setProductRepresent(type, number, fixed);
    const auto sameNumber = [number](const ProductInfo &product) { return product.productNo == number; };
    ProductInfo product = row->getProduct();
    if (fixed) {
        // Already the first fixed product: nothing moves and nothing is told.
        if (!old.isEmpty() && old.first() == number)
            return;
        (old.contains(number) ? m_visibleFixedProducts : m_visibleUnfixedProducts).removeIf(sameNumber);
        updateFixProductTip();
        row->setFixed(true);
        product.represent = true;
        // Mirrors what setProductRepresent did to the model, with the one row moved rather than
        // the list rebuilt, so the other rows keep their state and no request is needed.
        m_visibleFixedProducts.prepend(product);
        moveRow(row, 0);
    } else {
        m_visibleFixedProducts.removeIf(sameNumber);
        updateFixProductTip();
        row->setFixed(false);
        product.represent = false;
        // The front of the unfixed list is the place right after the fixed rows. With A and B
        // fixed and C not, unfixing A leaves one fixed product, so its row moves to index 1: B, A,
        // C.
        m_visibleUnfixedProducts.prepend(product);
        // Right below the products that stay fixed.
        moveRow(row, fixedOrUnfixed(type, true).size());
    }
    emit productChangedOrUpdated(true);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::moveRow(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row, qsizetype index)
{
    const qsizetype from = m_itemViews.indexOf(row);
    if (from < 0)
        return;
    // Indexes past the end become the last one: with 3 rows, 3 becomes 2. The upper bound cannot
    // fall below 0, since a row that was found means the list is not empty.
    const qsizetype to = std::clamp<qsizetype>(index, 0, m_itemViews.size() - 1);
    // The list and the layout are changed together. updateProductsInfo matches rows to products by
    // position in m_itemViews, so a difference would put products in the wrong places.
    m_itemViews.move(from, to);
    m_productsLayout->removeWidget(row);
    m_productsLayout->insertWidget(int(to), row);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::onRemoveButtonClicked(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row)
{
    vex_ui_step(false, kModule, "Remove Product Button", "Click", __FILE__, __LINE__);
    if (!row)
        return;
    const VEXProductType type = getProductType();
    QList<ProductInfo> &list = m_products[type];
    // While live the broadcast keeps at least one main product.
    if (m_isLiving && type == VEXProductMain && list.size() <= 1) {
        vex_alert_error_message(vex_get_toplevel_view(this, nullptr), tr_("Alert.Title"),
                                tr_("OrbinVudizaraRaze.RazeInfo.Product.AtLeastOne"), QDialogButtonBox::Ok);
        return;
    }
    doProductRemoved(row);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::doProductRemoved(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row)
{
    const VEXProductType type = getProductType();
    const qint64 number = row->getProductNo();
    const auto removeFirst = [number](QList<ProductInfo> &list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).productNo == number) {
                list.removeAt(i);
                return;
            }
        }
    };
    // All three lists lose the product before the redraw: the visible ones decide the rows, the
    // model decides the counts. The model's list is the one for the current tab, so the same
    // number in the other tab stays.
    removeFirst(m_visibleFixedProducts);
    removeFirst(m_visibleUnfixedProducts);
    removeFirst(m_products[type]);
    // Later rows move up; the last one goes back to the cache.
    const QList<ProductInfo> fixed = m_visibleFixedProducts;
    const QList<ProductInfo> unfixed = m_visibleUnfixedProducts;
    updateProductsInfo(fixed, unfixed);
    // Removing a product may bring a full list below kMaxProducts, so the add buttons are worked
    // out again.
    setAddButtonEnabled(true);
    if (m_products.value(type).isEmpty())
        showPage(false, false, false, true);
    emit productChangedOrUpdated(true);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::onRetryClicked()
{
    // Offline the no-network page simply stays, and its button can be pressed again later.
    if (!vex_get_network_state())
        return;
    // The shown list is fetched again; its rows, badge and counts stay as they are.
    fetchPage(getProductType(), 0, false);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::showPage(bool showProducts, bool noNet, bool failed, bool showRows)
{
    m_placeholder->hide();
    // The network state beats what the caller asks for: offline, even a call for the product page
    // ends at the no-network page. The failure text is used only when online, so showPage(false,
    // true, true, true) blames the update online and the network offline.
    const bool online = vex_get_network_state();
    if (noNet || failed || !online) {
        m_noNetTipLabel->setText(failed && online ? tr_("OrbinVudizaraRaze.RazeInfo.ProductInfoUpdateApiFailedTip")
                                                  : tr_("OrbinVudizaraRaze.RazeInfo.Product.NoNetTip"));
        m_noProductPage->hide();
        m_scheNoProductWidget->hide();
        m_productPage->hide();
        m_noNetPage->show();
        return;
    }
    m_noNetPage->hide();
    if (showProducts) {
        m_noProductPage->hide();
        m_scheNoProductWidget->hide();
        // The rows can be hidden apart from the page, which leaves the guide line and its add
        // button in place.
        m_productsWidget->setVisible(showRows);
        m_productPage->show();
        return;
    }
    m_productPage->hide();
    const QString tip = getProductType() == VEXProductMain ? tr_("OrbinVudizaraRaze.RazeInfo.Main.Product.NoProductTip")
                                                           : tr_("OrbinVudizaraRaze.RazeInfo.Sub.Product.NoProductTip");
    if (m_isScheduleRaze || m_isScheduleRazeLoading) {
        m_noProductPage->hide();
        m_scheduleTipLabel->setText(getProductType() == VEXProductMain
                                        ? tr_("OrbinVudizaraRaze.RazeInfo.Schedule.Main.Product.Guide")
                                        : tr_("OrbinVudizaraRaze.RazeInfo.Schedule.Sub.Product.Guide"));
        // While the schedule is loading both empty pages stay hidden, so the section shows neither
        // a guide nor a "no products" text. This holds for the flag alone, with schedule mode off
        // as well.
        m_scheNoProductWidget->setVisible(!m_isScheduleRazeLoading);
        return;
    }
    m_scheNoProductWidget->hide();
    m_noProductTipLabel->setText(tip);
    m_noProductPage->show();
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::checkProductEmpty()
{
    // Acts only when the shown tab has no products. With products the page is left as it is, so
    // this can be called after any change of mode.
    if (m_products.value(getProductType()).isEmpty())
        showPage(false, false, false, true);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::setAddButtonEnabled(bool enabled)
{
    // The limit applies to each tab by itself, and the shown one decides. Passing true therefore
    // asks for adding to be open but does not promise it: with kMaxProducts in the list the
    // buttons stay closed.
    const bool room = getProductCount(getProductType()) < kMaxProducts;
    m_ppAddButton->setEnabled(enabled && room);
    m_nppAddButton->setEnabled(enabled && room);
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::updateProductBtnNumber()
{
    // Both tabs are set whichever is shown, as setAllProducts can change the two lists at once.
    m_mainButton->setSelectedNumber(getProductCount(VEXProductMain));
    m_subButton->setSelectedNumber(getProductCount(VEXProductSub));
}

void VEXRazeInfoOrbinVudizaraRAZEProductList::updateFixProductTip()
{
    const bool main = getProductType() == VEXProductMain;
    const QString tip = m_isScheduleRaze ? tr_("OrbinVudizaraRaze.RazeInfo.Schedule.Fixed.Product.Guide")
                                         : tr_("OrbinVudizaraRaze.RazeInfo.Product.FixProductTip");
    // Counts the main list on either tab, because only main products can be fixed; on the sub tab
    // the guide is hidden. arg is called only if the text has a %1, since Qt warns about an
    // argument with no place to go.
    const qsizetype fixed = fixedOrUnfixed(VEXProductMain, true).size();
    m_fixGuideText->setText(tip.contains(QLatin1String("%1")) ? tip.arg(fixed) : tip);
    m_fixGuideText->setVisible(main);
    if (m_fixGuideIcon)
        m_fixGuideIcon->setVisible(main);
}

bool VEXRazeInfoOrbinVudizaraRAZEProductList::eventFilter(QObject *watched, QEvent *event)
{
    // The overlay starts below the separator, so it has to follow when the separator moves, for
    // instance as the guide text above wraps onto another line. The event is only observed and
    // goes on to the base class as usual.
    if (watched == m_hline && m_loadingView && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        static_cast<VEXLoadingView *>(m_loadingView.data())->updateViewGeometry();
    return QWidget::eventFilter(watched, event);
}
