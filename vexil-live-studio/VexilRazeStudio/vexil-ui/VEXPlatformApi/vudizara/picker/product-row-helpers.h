#pragma once
// What the product rows share: the title button's hover and click (the
// product page opens only when it is an http or https address), and the
// status and price lines of a product.
#include <VEXOrbinVudizaraLIVEAPI.h>

#include <QString>

class QEvent;
class QLabel;
class QPushButton;
class QWidget;

void orbinVudizaraRAZEProductItemView_init(QWidget *row, QPushButton *title);
void orbinVudizaraRAZEProductItemView_event(const QWidget *row, const QWidget *title, QEvent *event, const QString &url,
                                            bool razeInfo);
void orbinVudizaraRAZEProductItemView_title_mouseEnter(QWidget *title);
void orbinVudizaraRAZEProductItemView_title_mouseLeave(QWidget *title);

// The labels of a product's status and price line.
struct VEXProductPriceLabels
{
    QLabel *discount = nullptr;
    QLabel *status = nullptr;
    QLabel *price = nullptr;
    QLabel *specialPrice = nullptr;
};
// Fills them by the product's status: the closed text, the other-status text, or the sale price rules.
void vex_fill_product_price_labels(const VEXOrbinVudizaraLIVEAPI::ProductInfo &product,
                                   const VEXProductPriceLabels &labels, const QString &closedKey);
