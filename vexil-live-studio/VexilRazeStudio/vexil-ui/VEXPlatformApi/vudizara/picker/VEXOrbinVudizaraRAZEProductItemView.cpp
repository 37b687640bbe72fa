#include "VEXOrbinVudizaraRAZEProductItemView.h"

#include "VEXOrbinVudizaraRAZEProductImageView.h"
#include "product-row-helpers.h"

#include <VEXLoadingView.h>
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <vex-ui-css.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

using Pool = VEXOrbinVudizaraRAZEItemViewCache<VEXOrbinVudizaraRAZEProductItemView>;

namespace {

QLabel *label(QWidget *parent, const char *name, const char *text)
{
    auto *widget = new QLabel(QString::fromLatin1(text), parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

VEXOrbinVudizaraRAZEProductItemView::VEXOrbinVudizaraRAZEProductItemView(QWidget *parent) : QFrame(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    buildForm();
    orbinVudizaraRAZEProductItemView_init(this, nameLabel);
    nameSpacer->installEventFilter(this);
    connect(addRemoveButton, &QPushButton::clicked, this,
            [this] { emit addRemoveButtonClicked(this, m_product.productNo); });
}

VEXOrbinVudizaraRAZEProductItemView::~VEXOrbinVudizaraRAZEProductItemView()
{
    VEXLoadingView::deleteLoadingView(m_loadingView);
}

void VEXOrbinVudizaraRAZEProductItemView::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXOrbinVudizaraRAZEProductItemView"));
    setWindowTitle(QStringLiteral("Form"));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(15);
    row->setContentsMargins(0, 0, 0, 0);

    iconLabel = new VEXOrbinVudizaraRAZEProductImageView(this);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setScaledContents(true);
    row->addWidget(iconLabel);

    auto *info = new QWidget(this);
    info->setObjectName(QStringLiteral("infoWidget"));
    auto *column = new QVBoxLayout(info);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(5);
    column->setContentsMargins(0, 3, 0, 3);
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    nameWidget = new QWidget(info);
    nameWidget->setObjectName(QStringLiteral("nameWidget"));
    auto *nameRow = new QHBoxLayout(nameWidget);
    nameRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    nameRow->setSpacing(0);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameLabel = new QPushButton(QStringLiteral("nameLabel"), nameWidget);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setFlat(true);
    nameRow->addWidget(nameLabel);
    nameSpacer = new QWidget(nameWidget);
    nameSpacer->setObjectName(QStringLiteral("nameSpacer"));
    nameRow->addWidget(nameSpacer, 1);
    column->addWidget(nameWidget);

    auto *priceWidget = new QWidget(info);
    priceWidget->setObjectName(QStringLiteral("priceWidget"));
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
    discountPriceLabel = label(info, "discountPriceLabel", "discount");
    column->addWidget(discountPriceLabel);
    storeLabel = label(info, "storeLabel", "store");
    column->addWidget(storeLabel);
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addWidget(info, 1);

    addRemoveButton = new QPushButton(this);
    addRemoveButton->setObjectName(QStringLiteral("addRemoveButton"));
    row->addWidget(addRemoveButton);
}

void VEXOrbinVudizaraRAZEProductItemView::setInfo(const VEXPlatformOrbinVudizaraRAZE *platform,
                                                  const ProductInfo &product)
{
    m_product = product;
    nameLabel->setText(product.productName);
    storeLabel->setText(product.mallName);
    vex_fill_product_price_labels(product, {discountLabel, statusLabel, priceLabel, discountPriceLabel},
                                  QStringLiteral("OrbinVudizaraRaze.RazeInfo.Product.Status.Outofstock"));
    updateAttachableUI();

    const qint64 handedOut = itemId;
    const bool badge = product.razeDiscountRateIsValid();
    const double opacity = product.attachable ? 1.0 : 0.3;
    VEXOrbinVudizaraRAZEDataManager::instance()->downloadImage(
        platform, product.image,
        [this, handedOut] {
            if (itemId == handedOut)
                VEXLoadingView::newLoadingView(m_loadingView, iconLabel);
        },
        [this, handedOut, badge, opacity](bool ok, const QString &path) {
            if (itemId != handedOut)
                return;
            VEXLoadingView::deleteLoadingView(m_loadingView);
            if (ok)
                iconLabel->setImage(m_product.productEndUrl, m_product.image, path, badge, false, opacity);
            else
                iconLabel->setImage(m_product.productEndUrl, QPixmap(), QPixmap(), badge, false, opacity);
        },
        this, {}, -1);
}

void VEXOrbinVudizaraRAZEProductItemView::setInfo(const VEXPlatformOrbinVudizaraRAZE *platform,
                                                  const VEXOrbinVudizaraRAZEProductItemView *other)
{
    setInfo(platform, ProductInfo(other->m_product));
}

void VEXOrbinVudizaraRAZEProductItemView::updateAttachableUI()
{
    for (QWidget *widget : std::initializer_list<QWidget *>{discountPriceLabel, nameLabel, discountLabel, priceLabel,
                                                            statusLabel, storeLabel, addRemoveButton, this})
        vex_flush_style(widget, "attachable", m_product.attachable);
}

void VEXOrbinVudizaraRAZEProductItemView::setSelected(bool selected)
{
    vex_flush_style(addRemoveButton, "added", selected);
}

void VEXOrbinVudizaraRAZEProductItemView::setStoreNameVisible(bool visible)
{
    storeLabel->setVisible(visible);
}

bool VEXOrbinVudizaraRAZEProductItemView::event(QEvent *event)
{
    const bool result = QFrame::event(event);
    if (event->type() == QEvent::HoverEnter) {
        vex_flush_style(this, "state", QStringLiteral("hover"));
        orbinVudizaraRAZEProductItemView_title_mouseEnter(nameLabel);
        iconLabel->mouseEnter();
    } else if (event->type() == QEvent::HoverLeave) {
        vex_flush_style(this, "state", QStringLiteral("none"));
        orbinVudizaraRAZEProductItemView_title_mouseLeave(nameLabel);
        iconLabel->mouseLeave();
    }
    return result;
}

bool VEXOrbinVudizaraRAZEProductItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nameLabel) {
        orbinVudizaraRAZEProductItemView_event(this, nameLabel, event, m_product.productEndUrl, false);
    } else if (watched == nameSpacer && event->type() == QEvent::Resize &&
               static_cast<QResizeEvent *>(event)->size().width() == 0) {
        nameLabel->setText(
            nameLabel->fontMetrics().elidedText(m_product.productName, Qt::ElideRight, nameWidget->width()));
    }
    return QFrame::eventFilter(watched, event);
}

void VEXOrbinVudizaraRAZEProductItemView::giveBack()
{
    disconnect(connection);
    connection = {};
    iconLabel->setFixedSize(1, 1);
    hide();
    setParent(nullptr);
    itemId = -1;
    Pool::instance().giveBack(this);
}

void VEXOrbinVudizaraRAZEProductItemView::addBatchCache(int count, bool topUp)
{
    Pool::instance().addBatchCache(count, topUp);
}

void VEXOrbinVudizaraRAZEProductItemView::cleaupCache()
{
    Pool::instance().cleaupCache();
}

VEXOrbinVudizaraRAZEProductItemView *VEXOrbinVudizaraRAZEProductItemView::alloc(QWidget *parent,
                                                                                VEXPlatformOrbinVudizaraRAZE *platform,
                                                                                const ProductInfo &product)
{
    VEXOrbinVudizaraRAZEProductItemView *row =
        Pool::instance().alloc(parent, static_cast<const VEXPlatformOrbinVudizaraRAZE *>(platform), product);
    row->iconLabel->setFixedSize(1, 1);
    return row;
}

void VEXOrbinVudizaraRAZEProductItemView::dealloc(VEXOrbinVudizaraRAZEProductItemView *row)
{
    if (row)
        row->giveBack();
}

void VEXOrbinVudizaraRAZEProductItemView::dealloc(QList<VEXOrbinVudizaraRAZEProductItemView *> &rows,
                                                  QVBoxLayout *layout)
{
    while (!rows.isEmpty()) {
        VEXOrbinVudizaraRAZEProductItemView *row = rows.takeFirst();
        if (layout)
            layout->removeWidget(row);
        row->giveBack();
    }
}

void VEXOrbinVudizaraRAZEProductItemView::resetIconSize(const QList<VEXOrbinVudizaraRAZEProductItemView *> &rows)
{
    for (VEXOrbinVudizaraRAZEProductItemView *row : rows)
        row->iconLabel->setFixedSize(1, 1);
}

void VEXOrbinVudizaraRAZEProductItemView::updateWhenDpiChanged(const QList<VEXOrbinVudizaraRAZEProductItemView *> &rows)
{
    for (VEXOrbinVudizaraRAZEProductItemView *row : rows)
        row->nameLabel->setText(row->m_product.productName);
}
