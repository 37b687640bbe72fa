#pragma once
// A product row of the picker (main thread): picture, name as a link to the
// product page, price and special-price lines, store name and the add or
// remove button, whose look says whether the product is chosen. Rows are
// pooled: taken with alloc, given back with dealloc, never deleted directly.
#include "VEXOrbinVudizaraRAZEItemViewBase.h"
#include "VEXOrbinVudizaraRAZEItemViewCache.h"

#include <VEXOrbinVudizaraLIVEAPI.h>

#include <QFrame>
#include <QList>
#include <QMetaObject>

class QLabel;
class QPushButton;
class QVBoxLayout;
class VEXLoadingView;
class VEXOrbinVudizaraRAZEProductImageView;
class VEXPlatformOrbinVudizaraRAZE;

class VEXOrbinVudizaraRAZEProductItemView : public QFrame, public VEXOrbinVudizaraRAZEItemViewBase
{
    Q_OBJECT
public:
    using ProductInfo = VEXOrbinVudizaraLIVEAPI::ProductInfo;

    explicit VEXOrbinVudizaraRAZEProductItemView(QWidget *parent = nullptr);
    ~VEXOrbinVudizaraRAZEProductItemView() override;

    void setInfo(const VEXPlatformOrbinVudizaraRAZE *platform, const ProductInfo &product);
    void setInfo(const VEXPlatformOrbinVudizaraRAZE *platform, const VEXOrbinVudizaraRAZEProductItemView *other);
    void updateAttachableUI();
    void setSelected(bool selected);
    void setStoreNameVisible(bool visible);

    qint64 getProductNo() const { return m_product.productNo; }
    QString getUrl() const { return m_product.productEndUrl; }
    QString getImageUrl() const { return m_product.image; }
    QString getName() const { return m_product.productName; }
    double getPrice() const { return m_product.discountedSalePrice; }
    QString getStoreName() const { return m_product.mallName; }
    ProductInfo getDetails() const { return m_product; }

    static void addBatchCache(int count, bool topUp);
    static void cleaupCache();
    static VEXOrbinVudizaraRAZEProductItemView *alloc(QWidget *parent, VEXPlatformOrbinVudizaraRAZE *platform,
                                                      const ProductInfo &product);
    static void dealloc(VEXOrbinVudizaraRAZEProductItemView *row);
    static void dealloc(QList<VEXOrbinVudizaraRAZEProductItemView *> &rows, QVBoxLayout *layout);
    static void resetIconSize(const QList<VEXOrbinVudizaraRAZEProductItemView *> &rows);
    static void updateWhenDpiChanged(const QList<VEXOrbinVudizaraRAZEProductItemView *> &rows);

    // Set by the pool each time the row is handed out; -1 while pooled.
    qint64 itemId = -1;
    // The picker's connection of addRemoveButtonClicked, broken when the row goes back.
    QMetaObject::Connection connection;

    // The row's parts, by their object names.
    VEXOrbinVudizaraRAZEProductImageView *iconLabel = nullptr;
    QPushButton *nameLabel = nullptr;
    QWidget *nameWidget = nullptr;
    QWidget *nameSpacer = nullptr;
    QLabel *discountLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *priceLabel = nullptr;
    QLabel *discountPriceLabel = nullptr;
    QLabel *storeLabel = nullptr;
    QPushButton *addRemoveButton = nullptr;

signals:
    void addRemoveButtonClicked(VEXOrbinVudizaraRAZEProductItemView *view, qint64 productNo);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void giveBack();

    VEXLoadingView *m_loadingView = nullptr;
    ProductInfo m_product;
};
