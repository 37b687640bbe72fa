/*
 * Describes a reusable row whose life is split between a user and the pool. After alloc the user
 * connects the two signals and stores the handles in the row; dealloc breaks them and takes the
 * row back. In between, setFixed, setProductReadonly and updateAttachableUI change its look
 * without loading the product again.
 */
#pragma once
// A product row of the live-information dialog's product list (main thread):
// picture with the live badge, the introducing badge, the name as a link to
// the product page, price lines, store name, and the fix and remove buttons.
// Rows are pooled: taken with alloc, given back with dealloc.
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

class VEXRazeInfoOrbinVudizaraRAZEProductItemView : public QFrame, public VEXOrbinVudizaraRAZEItemViewBase
{
    Q_OBJECT
public:
    using ProductInfo = VEXOrbinVudizaraLIVEAPI::ProductInfo;

    explicit VEXRazeInfoOrbinVudizaraRAZEProductItemView(QWidget *parent = nullptr);
    ~VEXRazeInfoOrbinVudizaraRAZEProductItemView() override;

    void setInfo(const VEXPlatformOrbinVudizaraRAZE *platform, const ProductInfo &product, bool flag, bool readonly);
    void setFixed(bool fixed);
    bool isFixed() const { return m_fixed; }
    void setProductReadonly(bool readonly);
    void updateAttachableUI();
    qint64 getProductNo() const { return m_product.productNo; }
    // A reference into the row, whose content changes when setInfo loads another product. Copy it
    // if it is needed after the row is given back.
    const ProductInfo &getProduct() const { return m_product; }

    static void addBatchCache(int count, bool topUp);
    static void cleaupCache();
    static VEXRazeInfoOrbinVudizaraRAZEProductItemView *alloc(QWidget *parent, VEXPlatformOrbinVudizaraRAZE *platform,
                                                              const ProductInfo &product, bool flag);
    static void dealloc(VEXRazeInfoOrbinVudizaraRAZEProductItemView *row);
    static void dealloc(QList<VEXRazeInfoOrbinVudizaraRAZEProductItemView *> &rows, QVBoxLayout *layout);
    static void resetIconSize(const QList<VEXRazeInfoOrbinVudizaraRAZEProductItemView *> &rows);
    static void updateWhenDpiChanged(const QList<VEXRazeInfoOrbinVudizaraRAZEProductItemView *> &rows);

    // Also marks one use of the row: setInfo's download callbacks compare it to recognise that
    // they come too late.
    qint64 itemId = -1;
    // Filled by whoever connects to the two signals. A connection not stored here survives dealloc
    // and fires for the row's next user as well.
    QMetaObject::Connection fixConnection;
    QMetaObject::Connection removeConnection;

    VEXOrbinVudizaraRAZEProductImageView *iconLabel = nullptr;
    QLabel *introducingLabel = nullptr;
    QWidget *titleWidget = nullptr;
    QPushButton *titleLabel = nullptr;
    // An empty widget whose width shows whether the name fits: 0 means that it must be elided.
    QWidget *titleSpacer = nullptr;
    QLabel *discountLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *priceLabel = nullptr;
    QLabel *discountPriceLabel = nullptr;
    QLabel *storeLabel = nullptr;
    QPushButton *fixButton = nullptr;
    QPushButton *removeButton = nullptr;

signals:
    void fixButtonClicked(VEXRazeInfoOrbinVudizaraRAZEProductItemView *itemView);
    void removeButtonClicked(VEXRazeInfoOrbinVudizaraRAZEProductItemView *itemView);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void giveBack();

    // Present while a picture is loading; the download's end or the destructor deletes it.
    VEXLoadingView *m_loadingView = nullptr;
    // Kept equal to m_product.represent by both setInfo and setFixed.
    bool m_fixed = false;
    ProductInfo m_product;
};
