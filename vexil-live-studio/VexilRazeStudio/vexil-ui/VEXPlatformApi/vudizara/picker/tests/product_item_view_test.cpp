// The picker's product rows under Xvfb, taken from and given back to their
// pool: the status and price lines of each kind of product, the attachable
// look, the add button's chosen look and its signal, and the name link that
// opens only web addresses.
#include <VEXOrbinVudizaraRAZEProductImageView.h>
#include <VEXOrbinVudizaraRAZEProductItemView.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductCountBadge.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductItemView.h>

#include <vex-frontend-api.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using Row = VEXOrbinVudizaraRAZEProductItemView;

namespace {

// Returns the text of a known key and the key pointer itself for an unknown one, so a row that
// asks for a key missing from the map shows the raw key in the failed comparison.
const char *translate(const char *key)
{
    // Static because the caller gets a pointer into one of these byte arrays; a map built on each
    // call would be gone before the caller reads the text. The "%1" takes the formatted amount, so
    // 19900 ends up as "19,900 KRW".
    static const QMap<QByteArray, QByteArray> texts{
        {"OrbinVudizaraRaze.ProductPrice", "%1 KRW"},
        {"OrbinVudizaraRaze.ProductDiscountPrice", "Special price %1 KRW"},
        {"OrbinVudizaraRaze.RazeInfo.Product.Status.Outofstock", "Out of stock"},
        {"OrbinVudizaraRaze.RazeInfo.Product.Status.Other", "Not on sale"},
        {"OrbinVudizaraRaze.RazeInfo.Product.Status.Close", "Sold out"}};
    const auto it = texts.constFind(QByteArray(key));
    return it == texts.cend() ? key : it->constData();
}

// While it lives, addresses of both schemes land in `opened` instead of going to the desktop. The
// javascript scheme is registered as well so that an address the row wrongly lets through would be
// counted rather than go unnoticed.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink()
    {
        // The handler is found by its slot name at run time, so `open` has to remain a slot that
        // takes one QUrl; renaming it would still compile.
        for (const char *scheme : {"https", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlSink() override
    {
        // Handlers are registered for the whole application, so they are taken back here and later
        // tests do not reach a destroyed sink.
        for (const char *scheme : {"https", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// A malformed literal parses to a null document and so to an empty object; a typo in a test's JSON
// therefore shows up as a product without fields, not as a parse error.
Row::ProductInfo product(const char *json)
{
    return Row::ProductInfo(QJsonDocument::fromJson(json).object());
}

class ProductItemView : public testing::Test
{
protected:
    // The callback belongs to the process, not to a test, so it is set once for the suite and
    // removed after the last test.
    static void SetUpTestSuite() { vex_set_translate_cb(&translate); }
    static void TearDownTestSuite() { vex_set_translate_cb(nullptr); }
};

TEST_F(ProductItemView, StatusAndPriceLinesFollowTheProduct)
{
    QWidget list;
    auto *layout = new QVBoxLayout(&list);
    Row::addBatchCache(4, true);
    // One row per kind of product. In the discount case 12.5 reads "12.50%" and 17412.5 reads
    // "17,412.50 KRW"; in the live case no final price is given, and 10000 less the live discount
    // of 1000 must read "9,000 KRW".
    struct Case
    {
        const char *json;
        const char *status;   // null: the status label is hidden
        const char *discount; // null: hidden
        // Compared only when `status` is null; a row with a status line must hide its price label
        // instead.
        const char *price;
        const char *special; // null: hidden
    } cases[] = {
        {R"({"productNo": 1, "productName": "Closed", "productStatus": "CLOSE"})", "Out of stock", nullptr, nullptr,
         nullptr},
        {R"({"productNo": 2, "productName": "Gone", "productStatus": "OUTOFSTOCK"})", "Not on sale", nullptr, nullptr,
         nullptr},
        {R"({"productNo": 3, "productName": "Plain", "productStatus": "SALE", "discountedSalePrice": 19900})", nullptr,
         nullptr, "19,900 KRW", nullptr},
        {R"({"productNo": 4, "productName": "Discount", "productStatus": "SALE", "discountRate": 12.5,
             "discountedSalePrice": 17412.5})",
         nullptr, "12.50%", "17,412.50 KRW", nullptr},
        {R"({"productNo": 5, "productName": "Special", "productStatus": "SALE", "specialPrice": 15000,
             "discountedSalePrice": 18000})",
         nullptr, nullptr, "18,000 KRW", "Special price 15,000 KRW"},
        {R"({"productNo": 6, "productName": "Live", "productStatus": "SALE", "razeDiscountRate": 10,
             "razeDiscountPrice": 1000, "salePrice": 10000})",
         nullptr, "10%", "9,000 KRW", nullptr},
    };
    QList<Row *> rows;
    for (const Case &c : cases) {
        Row *row = Row::alloc(&list, nullptr, product(c.json));
        layout->addWidget(row);
        rows.append(row);
        row->show();
        const QString name = row->getName();
        // isVisibleTo(row) tells whether the label would show once the row does, so the check
        // works although `list` itself is not on screen yet.
        EXPECT_EQ(row->statusLabel->isVisibleTo(row), c.status != nullptr) << qPrintable(name);
        if (c.status) {
            EXPECT_EQ(row->statusLabel->text(), QString::fromUtf8(c.status));
            EXPECT_FALSE(row->priceLabel->isVisibleTo(row)) << qPrintable(name);
        } else {
            EXPECT_EQ(row->priceLabel->text(), QString::fromUtf8(c.price)) << qPrintable(name);
        }
        EXPECT_EQ(row->discountLabel->isVisibleTo(row), c.discount != nullptr) << qPrintable(name);
        if (c.discount) {
            EXPECT_EQ(row->discountLabel->text(), QString::fromUtf8(c.discount));
        }
        EXPECT_EQ(row->discountPriceLabel->isVisibleTo(row), c.special != nullptr) << qPrintable(name);
        if (c.special) {
            EXPECT_EQ(row->discountPriceLabel->text(), QString::fromUtf8(c.special));
        }
        // A row in use has an id of zero or more; giving it back resets the id to -1, as checked
        // at the end of the test.
        EXPECT_GE(row->itemId, 0);
    }
    list.resize(420, 600);
    list.show();
    // Grabbed only once the window is exposed, so the picture is taken of a list that has been
    // laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    list.grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-picker-rows.png"));

    // Given back: hidden, without parent, out of hand, its picture 1 by 1; handed out again first in, first out.
    Row *first = rows.first();
    // The call empties `rows`, which is why the first row was remembered beforehand. The rows must
    // leave `list` before it goes out of scope, because a QWidget deletes its children and the
    // pool would be left with dead rows.
    Row::dealloc(rows, layout);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->itemId, -1);
    EXPECT_EQ(first->iconLabel->size(), QSize(1, 1));
}

TEST_F(ProductItemView, TheAddButtonSignalsAndShowsTheChoice)
{
    QWidget list;
    Row *row = Row::alloc(&list, nullptr, product(R"({"productNo": 77, "productName": "Hat", "attachable": false})"));
    // The flag from the JSON has to reach the row, its button and its name label separately, since
    // each of them carries its own dynamic property.
    EXPECT_FALSE(row->property("attachable").toBool());
    EXPECT_FALSE(row->addRemoveButton->property("attachable").toBool());
    EXPECT_FALSE(row->nameLabel->property("attachable").toBool());
    // Spying starts before setSelected(), so the zero count below shows that choosing a row from
    // code changes the button's look without sending the signal; only the click sends it.
    QSignalSpy clicked(row, &Row::addRemoveButtonClicked);
    row->setSelected(true);
    EXPECT_TRUE(row->addRemoveButton->property("added").toBool());
    EXPECT_EQ(clicked.size(), 0);
    row->addRemoveButton->click();
    ASSERT_EQ(clicked.size(), 1);
    // The product number travels as the second argument of the signal.
    EXPECT_EQ(clicked.first().at(1).toLongLong(), 77);

    Row *copy = Row::alloc(&list, nullptr, Row::ProductInfo());
    // Starts from an empty product and takes everything from the other row, so name and number can
    // only have come from `row`.
    copy->setInfo(nullptr, row);
    EXPECT_EQ(copy->nameLabel->text(), row->nameLabel->text());
    EXPECT_EQ(copy->getProductNo(), 77);
    Row::dealloc(row);
    Row::dealloc(copy);
}

TEST_F(ProductItemView, TheNameOpensOnlyWebAddresses)
{
    UrlSink sink;
    QWidget list;
    auto *layout = new QVBoxLayout(&list);
    Row *safe = Row::alloc(
        &list, nullptr,
        product(R"({"productNo": 1, "productName": "Safe", "productEndUrl": "https://store.example.test/p/1"})"));
    Row *unsafe = Row::alloc(
        &list, nullptr,
        product(R"json({"productNo": 2, "productName": "Unsafe", "productEndUrl": "javascript:alert(1)"})json"));
    layout->addWidget(safe);
    layout->addWidget(unsafe);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::mouseClick(safe->nameLabel, Qt::LeftButton);
    QTest::mouseClick(unsafe->nameLabel, Qt::LeftButton);
    // Both clicks are finished here and the sink would have recorded either scheme, so a single
    // entry means that the javascript address was refused by the row.
    ASSERT_EQ(sink.opened.size(), 1);
    EXPECT_EQ(sink.opened.first(), QUrl(QStringLiteral("https://store.example.test/p/1")));
    QList<Row *> rows{safe, unsafe};
    Row::dealloc(rows, layout);
}

// The live information rows have a pool of their own and word the status differently: CLOSE reads
// "Sold out" here, while the picker's row shows "Out of stock" for it.
TEST_F(ProductItemView, LiveInformationRowsShowTheirFixAndRemoveButtons)
{
    using LiveRow = VEXRazeInfoOrbinVudizaraRAZEProductItemView;
    QWidget list;
    auto *layout = new QVBoxLayout(&list);
    LiveRow::addBatchCache(3, true);
    LiveRow *fixed =
        LiveRow::alloc(&list, nullptr, product(R"({"productNo": 1, "productName": "Fixed", "represent": true,
                                        "introducing": true, "productStatus": "CLOSE"})"),
                       false);
    Row::ProductInfo sub = product(R"({"productNo": 2, "productName": "Sub", "productStatus": "SALE",
                                       "discountedSalePrice": 5000})");
    // The JSON names no attachment type, so the product is made a sub product by hand before the
    // row is filled; that type is what hides the fix button.
    sub.setAttachmentType(VEXProductSub);
    LiveRow *other = LiveRow::alloc(&list, nullptr, sub, false);
    layout->addWidget(fixed);
    layout->addWidget(other);
    // Set on the sub product's row only, so `fixed` keeps a remove button that can be clicked
    // further down.
    other->setProductReadonly(true);
    list.resize(420, 220);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    list.grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-live-info-rows.png"));

    EXPECT_TRUE(fixed->isFixed());
    EXPECT_TRUE(fixed->fixButton->property("fixed").toBool());
    EXPECT_TRUE(fixed->introducingLabel->isVisible());
    EXPECT_EQ(fixed->statusLabel->text(), QStringLiteral("Sold out"));
    EXPECT_FALSE(other->fixButton->isVisible()) << "a sub product cannot be fixed";
    EXPECT_FALSE(other->removeButton->isVisible()) << "read-only rows keep their products";
    EXPECT_EQ(other->priceLabel->text(), QStringLiteral("5,000 KRW"));

    QSignalSpy fixes(fixed, &LiveRow::fixButtonClicked);
    QSignalSpy removes(fixed, &LiveRow::removeButtonClicked);
    fixed->fixButton->click();
    fixed->removeButton->click();
    EXPECT_EQ(fixes.size(), 1);
    EXPECT_EQ(removes.size(), 1);
    // Releasing the row also writes back into its product: `represent` was true in the JSON and
    // has to read false afterwards.
    fixed->setFixed(false);
    EXPECT_FALSE(fixed->getProduct().represent);

    // Declared after `list`, so it is destroyed first and removes itself from its parent; in the
    // other order the parent would delete an object on the stack.
    VEXRazeInfoOrbinVudizaraRAZEProductCountBadge badge(&list);
    // A count of zero hides the badge even when it is asked to show; 12 shows it with a
    // `textLength` of 2, one for each digit, and passing false hides it whatever the count.
    badge.setProductCount(0, true);
    EXPECT_TRUE(badge.isHidden());
    badge.setProductCount(12, true);
    EXPECT_FALSE(badge.isHidden());
    EXPECT_EQ(badge.text(), QStringLiteral("12"));
    EXPECT_EQ(badge.property("textLength").toLongLong(), 2);
    badge.setProductCount(12, false);
    EXPECT_TRUE(badge.isHidden());

    QList<LiveRow *> rows{fixed, other};
    LiveRow::dealloc(rows, layout);
    EXPECT_EQ(fixed->itemId, -1);
}

} // namespace

#include "product_item_view_test.moc"
