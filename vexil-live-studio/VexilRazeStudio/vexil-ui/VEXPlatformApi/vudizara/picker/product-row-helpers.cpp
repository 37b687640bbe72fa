/*
 * Gives product rows their title button's behaviour and their price line. The init function makes
 * the row the event filter of its title, the press, enter and leave functions each handle one
 * event, and the label filler turns a product's status and discounts into texts and visibility.
 * Nothing is kept here between calls.
 */
#include "product-row-helpers.h"

#include "picker-log.h"

#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXOrbinVudizaraRAZEProductImageView.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

using Data = VEXOrbinVudizaraRAZEDataManager;

namespace {

QString text(const char *key)
{
    // An empty translation falls back to the key, so the label still shows something.
    const QString translated = vex_translate_qstr(key);
    return translated.isEmpty() ? QString::fromLatin1(key) : translated;
}

QString price(const char *key, double value)
{
    // The amount replaces a literal %1 in the locale text; a text without %1 is returned
    // unchanged.
    return text(key).replace(QStringLiteral("%1"), Data::convertPrice(value));
}

} // namespace

void orbinVudizaraRAZEProductItemView_init(QWidget *row, QPushButton *title)
{
    title->setMouseTracking(row != nullptr);
    if (row)
        title->installEventFilter(row);
}

void orbinVudizaraRAZEProductItemView_event(const QWidget *, const QWidget *, QEvent *event, const QString &url,
                                            bool razeInfo)
{
    // The type is tested first because the cast is valid only for mouse events.
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return;
    vex_ui_step(false, razeInfo ? PICKER_RAZE_INFO_MODULE : PICKER_MODULE, "Product Title", "Click", __FILE__,
                __LINE__);
    // The warning leaves out the refused address.
    if (VEXOrbinVudizaraRAZEProductImageView::isOpenableUrl(url))
        QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
    else
        PICKER_WARN("product page not opened: not an http or https address");
}

void orbinVudizaraRAZEProductItemView_title_mouseEnter(QWidget *title)
{
    title->setCursor(Qt::PointingHandCursor);
    vex_flush_style(title);
}

void orbinVudizaraRAZEProductItemView_title_mouseLeave(QWidget *title)
{
    title->setCursor(Qt::ArrowCursor);
    vex_flush_style(title);
}

void vex_fill_product_price_labels(const VEXOrbinVudizaraLIVEAPI::ProductInfo &product,
                                   const VEXProductPriceLabels &labels, const QString &closedKey)
{
    // Any status other than on sale replaces the whole price line with one text.
    if (product.productStatus != Data::PRODUCT_STATUS_SALE) {
        labels.status->setText(product.productStatus == Data::PRODUCT_STATUS_CLOSE
                                   ? text(closedKey.toLatin1().constData())
                                   : text("OrbinVudizaraRaze.RazeInfo.Product.Status.Other"));
        labels.discount->hide();
        labels.price->hide();
        labels.specialPrice->hide();
        labels.status->show();
        return;
    }
    labels.status->hide();
    labels.price->show();
    // The first valid case wins: a product with both a special price and a live discount shows the
    // special price.
    if (product.specialPriceIsValid()) {
        labels.discount->setText(Data::convertRate(product.discountRate));
        labels.discount->setVisible(product.discountRateIsValid());
        labels.price->setText(price("OrbinVudizaraRaze.ProductPrice", product.discountedSalePrice));
        labels.specialPrice->setText(price("OrbinVudizaraRaze.ProductDiscountPrice", product.specialPrice));
        labels.specialPrice->show();
    } else if (product.razeDiscountRateIsValid()) {
        labels.discount->setText(Data::convertRate(product.razeDiscountRate));
        // A rate of 0 hides the label even where it counts as valid.
        labels.discount->setVisible(product.razeDiscountRate > 0);
        // Until the live discount is active the price is worked out here, for example 19900 - 2000
        // = 17900.
        const double value =
            product.activeRazeDiscount ? product.discountedSalePrice : product.salePrice - product.razeDiscountPrice;
        labels.price->setText(price("OrbinVudizaraRaze.ProductPrice", value));
        labels.specialPrice->hide();
    } else if (product.discountRateIsValid()) {
        labels.discount->setText(Data::convertRate(product.discountRate));
        labels.discount->show();
        labels.price->setText(price("OrbinVudizaraRaze.ProductPrice", product.discountedSalePrice));
        labels.specialPrice->hide();
    } else {
        labels.price->setText(price("OrbinVudizaraRaze.ProductPrice", product.discountedSalePrice));
        // Like the other branches, this one settles both optional labels, since reused labels
        // would keep the last product's state.
        labels.discount->hide();
        labels.specialPrice->hide();
    }
}
