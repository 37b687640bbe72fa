/*
 * Fills and recycles the product rows of the live-information dialog. The constructor builds the
 * widgets once; setInfo then loads a product into them, starts the picture's download and shows
 * the row, and can do so again for another product after reuse. Because a download may finish
 * after the row has moved on, its callbacks compare itemId with the value they started with. User
 * actions leave as signals carrying the row, while hover and title events are passed to helpers
 * shared with the picture and the title link.
 */
#include "VEXRazeInfoOrbinVudizaraRAZEProductItemView.h"

#include "VEXOrbinVudizaraRAZEProductImageView.h"
#include "product-row-helpers.h"

#include <VEXLoadingView.h>
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

using Row = VEXRazeInfoOrbinVudizaraRAZEProductItemView;
using Pool = VEXOrbinVudizaraRAZEItemViewCache<Row>;

namespace {

QLabel *label(QWidget *parent, const char *name, const char *text)
{
    auto *widget = new QLabel(QString::fromLatin1(text), parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Falls back to the key itself when the translation is empty, so a tooltip is not left blank.
QString text(const char *key)
{
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromLatin1(key) : text;
}

} // namespace

Row::VEXRazeInfoOrbinVudizaraRAZEProductItemView(QWidget *parent) : QFrame(parent)
{
    // Hover events reach event() through this attribute; without it the row's hover look would not
    // change.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    buildForm();
    titleLabel->setMouseTracking(true);
    // Two watches with different aims: the title's events drive its behaviour as a link, the
    // spacer's resize tells when the name no longer fits.
    titleLabel->installEventFilter(this);
    titleSpacer->installEventFilter(this);
    fixButton->setToolTip(text("OrbinVudizaraRaze.RazeInfo.FixButton.Tooltip"));
    removeButton->setToolTip(text("Delete"));
    connect(fixButton, &QPushButton::clicked, this, [this] { emit fixButtonClicked(this); });
    connect(removeButton, &QPushButton::clicked, this, [this] { emit removeButtonClicked(this); });
}

Row::~VEXRazeInfoOrbinVudizaraRAZEProductItemView()
{
    // The row can be destroyed while a picture is still loading, with the loading view up.
    VEXLoadingView::deleteLoadingView(m_loadingView);
}

void Row::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXRazeInfoOrbinVudizaraRAZEProductItemView"));
    setWindowTitle(QStringLiteral("Form"));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 20, 0);
    iconLabel = new VEXOrbinVudizaraRAZEProductImageView(this);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setScaledContents(true);
    row->addWidget(iconLabel);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(5);
    column->setContentsMargins(5, 3, 5, 3);
    // This expanding spacer and its twin at the end of the column share the spare height, which
    // keeps the text lines centred vertically.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    introducingLabel = label(this, "introducingLabel", "");
    column->addWidget(introducingLabel);
    titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(0, 0, 0, 0);
    // This text and those of the labels below are placeholders that setInfo replaces.
    titleLabel = new QPushButton(QStringLiteral("title"), titleWidget);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFlat(true);
    titleRow->addWidget(titleLabel);
    // Takes the width the title leaves over. A name that fits leaves it some width; one that is
    // too long squeezes it to 0, which eventFilter reads as the signal to elide.
    titleSpacer = new QWidget(titleWidget);
    titleSpacer->setObjectName(QStringLiteral("titleSpacer"));
    titleRow->addWidget(titleSpacer, 1);
    column->addWidget(titleWidget);
    auto *priceWidget = new QWidget(this);
    priceWidget->setObjectName(QStringLiteral("widget"));
    auto *priceRow = new QHBoxLayout(priceWidget);
    priceRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    priceRow->setSpacing(5);
    priceRow->setContentsMargins(0, 0, 0, 0);
    discountLabel = label(priceWidget, "discountLabel", "30%");
    statusLabel = label(priceWidget, "statusLabel", "status");
    priceLabel = label(priceWidget, "priceLabel", "price");
    priceRow->addWidget(discountLabel);
    priceRow->addWidget(statusLabel);
    priceRow->addWidget(priceLabel);
    priceRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(priceWidget);
    discountPriceLabel = label(this, "discountPriceLabel", "TextLabel");
    column->addWidget(discountPriceLabel);
    storeLabel = label(this, "storeLabel", "store");
    column->addWidget(storeLabel);
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(column, 1);
    fixButton = new QPushButton(this);
    fixButton->setObjectName(QStringLiteral("fixButton"));
    row->addWidget(fixButton);
    removeButton = new QPushButton(this);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    row->addWidget(removeButton);
}

// Loads everything the row shows, including what a former product left behind in a reused row. The
// attachable look is not refreshed here; updateAttachableUI does that from the product stored by
// this call.
void Row::setInfo(const VEXPlatformOrbinVudizaraRAZE *platform, const ProductInfo &product, bool, bool readonly)
{
    m_product = product;
    m_fixed = product.represent;
    vex_flush_style(fixButton, "fixed", m_fixed);
    titleLabel->setText(product.productName);
    storeLabel->setText(product.mallName);
    vex_fill_product_price_labels(product, {discountLabel, statusLabel, priceLabel, discountPriceLabel},
                                  QStringLiteral("OrbinVudizaraRaze.RazeInfo.Product.Status.Close"));
    introducingLabel->setVisible(product.introducing);
    // The fix button is offered for main products and hidden for other types.
    fixButton->setVisible(product.productType == VEXProductMain);
    setProductReadonly(readonly);
    show();

    // Remembers which use of the row this download belongs to. If the row is given back meanwhile,
    // itemId becomes -1 and no longer equals the captured id, so a late picture or loading view is
    // not put on a row that now has another product or none.
    const qint64 handedOut = itemId;
    const bool badge = product.razeDiscountRateIsValid();
    // The row goes along as the receiver with a test of its validity, because both callbacks
    // capture this and touch its members.
    VEXOrbinVudizaraRAZEDataManager::instance()->downloadImage(
        platform, product.image,
        [this, handedOut] {
            if (itemId == handedOut)
                VEXLoadingView::newLoadingView(m_loadingView, iconLabel);
        },
        [this, handedOut, badge](bool ok, const QString &path) {
            if (itemId != handedOut)
                return;
            // Removed on success and failure alike. A failed download still calls setImage, with
            // empty pixmaps, so the product link and the badge are set and the former picture is
            // replaced.
            VEXLoadingView::deleteLoadingView(m_loadingView);
            if (ok)
                iconLabel->setImage(m_product.productEndUrl, m_product.image, path, badge, true, 1.0);
            else
                iconLabel->setImage(m_product.productEndUrl, QPixmap(), QPixmap(), badge, true, 1.0);
        },
        this, [](const QObject *receiver) { return vex_object_is_valid(receiver); }, -1);
}

void Row::setFixed(bool fixed)
{
    // The flag, the stored product and the button's style change together, so getProduct agrees
    // with isFixed and with what the user sees.
    m_fixed = fixed;
    m_product.represent = fixed;
    vex_flush_style(fixButton, "fixed", fixed);
}

void Row::setProductReadonly(bool readonly)
{
    // Read-only treats the buttons differently: fix is disabled but keeps the visibility setInfo
    // gave it, so its state can still be read, while remove disappears.
    fixButton->setEnabled(!readonly);
    removeButton->setEnabled(!readonly);
    removeButton->setVisible(!readonly);
}

void Row::updateAttachableUI()
{
    // The row itself comes last in the list, after its parts, so its own frame gets the attachable
    // look too.
    for (QWidget *widget : std::initializer_list<QWidget *>{priceLabel, discountLabel, statusLabel, discountPriceLabel,
                                                            storeLabel, titleLabel, fixButton, removeButton, this})
        vex_flush_style(widget, "attachable", m_product.attachable);
}

bool Row::event(QEvent *event)
{
    // The base class handles the event first; the hover look is an addition and does not alter the
    // result returned.
    const bool result = QFrame::event(event);
    if (event->type() == QEvent::HoverEnter) {
        vex_flush_style(this, "state", QStringLiteral("hover"));
        orbinVudizaraRAZEProductItemView_title_mouseEnter(titleLabel);
        iconLabel->mouseEnter();
    } else if (event->type() == QEvent::HoverLeave) {
        vex_flush_style(this, "state", QStringLiteral("none"));
        orbinVudizaraRAZEProductItemView_title_mouseLeave(titleLabel);
        iconLabel->mouseLeave();
    }
    return result;
}

bool Row::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == titleLabel) {
        orbinVudizaraRAZEProductItemView_event(this, titleLabel, event, m_product.productEndUrl, true);
    } else if (watched == titleSpacer && event->type() == QEvent::Resize &&
               static_cast<QResizeEvent *>(event)->size().width() == 0) {
        // Elides from the stored name to the width of the whole title area, as the spacer has none
        // left. The event still goes on to the base class.
        titleLabel->setText(
            titleLabel->fontMetrics().elidedText(m_product.productName, Qt::ElideRight, titleWidget->width()));
    }
    return QFrame::eventFilter(watched, event);
}

void Row::giveBack()
{
    // Connections go first, so nothing done to the row afterwards can reach its former user.
    // Clearing the handles keeps a later return from acting on old ones.
    disconnect(fixConnection);
    disconnect(removeConnection);
    fixConnection = {};
    removeConnection = {};
    hide();
    // Detached so that the former parent's destruction does not delete a row that the pool holds.
    setParent(nullptr);
    // Makes the callbacks of a download still under way fail their comparison in setInfo.
    itemId = -1;
    Pool::instance().giveBack(this);
    iconLabel->setFixedSize(1, 1);
}

void Row::addBatchCache(int count, bool topUp)
{
    Pool::instance().addBatchCache(count, topUp);
}

void Row::cleaupCache()
{
    Pool::instance().cleaupCache();
}

Row *Row::alloc(QWidget *parent, VEXPlatformOrbinVudizaraRAZE *platform, const ProductInfo &product, bool)
{
    // The values after the parent follow setInfo's parameters, with read-only false. A dialog that
    // may not be edited calls setProductReadonly on the row afterwards.
    Row *row = Pool::instance().alloc(parent, static_cast<const VEXPlatformOrbinVudizaraRAZE *>(platform), product,
                                      false, false);
    row->iconLabel->setFixedSize(1, 1);
    return row;
}

void Row::dealloc(Row *row)
{
    if (row)
        row->giveBack();
}

void Row::dealloc(QList<Row *> &rows, QVBoxLayout *layout)
{
    // Takes each row off the list before returning it, so the caller ends with an empty list. The
    // layout may be null.
    while (!rows.isEmpty()) {
        Row *row = rows.takeFirst();
        if (layout)
            layout->removeWidget(row);
        row->giveBack();
    }
}

void Row::resetIconSize(const QList<Row *> &rows)
{
    for (Row *row : rows)
        row->iconLabel->setFixedSize(1, 1);
}

// Puts the full name back into each title. The layout then measures it with the new metrics, and
// the spacer's resize to 0 elides it afresh if it is too long.
void Row::updateWhenDpiChanged(const QList<Row *> &rows)
{
    for (Row *row : rows)
        row->titleLabel->setText(row->m_product.productName);
}
