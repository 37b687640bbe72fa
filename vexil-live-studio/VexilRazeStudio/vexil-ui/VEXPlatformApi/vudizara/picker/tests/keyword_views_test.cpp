// The picker's keyword rows and store labels under Xvfb: the row pool's
// batches, a row handed out with its two connections and given back without
// them, a click that searches and a remove button that removes, elision to
// the width, and the store label's pick and selected mark.
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXOrbinVudizaraRAZEMercavoLabel.h>
#include <VEXOrbinVudizaraRAZESearchKeywordItemView.h>
#include <VEXOrbinVudizaraRAZEStoreNameList.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using Row = VEXOrbinVudizaraRAZESearchKeywordItemView;

namespace {

// Serves as parent and receiver of the rows. It notes the keyword of each row that calls back, so
// a test can tell which of the two connections fired and for which row.
struct Picker : QWidget
{
    QStringList searched;
    QStringList removed;
    void onRemove(Row *row) { removed.append(row->getSearchKeyword()); }
    void onSearch(Row *row) { searched.append(row->getSearchKeyword()); }
};

// The flag decides what the count means: with false that many rows are added, with true the pool
// is filled up to that total. With 15 free rows, (10, true) adds none and (20, true) adds 5.
TEST(KeywordViews, ThePoolMakesOnlyWhatIsMissing)
{
    // The pool is shared by the whole process, so its size is read first. The test needs at most
    // 15 free rows at this point, because a negative count takes none away.
    const qsizetype start = Row::freeCount();
    Row::addBatchCache(15 - int(start), false);
    ASSERT_EQ(Row::freeCount(), 15);
    Row::addBatchCache(10, true);
    EXPECT_EQ(Row::freeCount(), 15);
    Row::addBatchCache(20, true);
    EXPECT_EQ(Row::freeCount(), 20);
    Row::addBatchCache(0, false);
    Row::addBatchCache(-1, false);
    EXPECT_EQ(Row::freeCount(), 20);
}

TEST(KeywordViews, RowsSearchRemoveAndGoBackWithoutTheirConnections)
{
    Picker picker;
    auto *layout = new QVBoxLayout(&picker);
    QList<Row *> rows;
    // The second keyword is too long for the 240 wide picker, which makes the elision below
    // certain.
    for (const char *keyword : {"red hat", "a keyword long enough to be cut at the end of the row"}) {
        Row *row = Row::alloc(&picker, &picker, &Picker::onRemove, &Picker::onSearch, QString::fromUtf8(keyword));
        layout->addWidget(row);
        row->show();
        rows.append(row);
        // A row in use has an id of 0 or more; a returned one has -1, as checked further down.
        EXPECT_GE(row->itemId, 0);
    }
    picker.resize(240, 120);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // Elision depends on the width a row was given, so the layout gets time to settle before the
    // keywords are updated.
    QTest::qWait(100);
    Row::updateSearchKeyword(rows);
    EXPECT_TRUE(rows.at(1)->textLabel->text().endsWith(QChar(0x2026))) << qPrintable(rows.at(1)->textLabel->text());
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    picker.grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-picker-keywords.png"));

    // One click on the row and one on its remove button: each list ends with a single entry, so
    // removing does not also search.
    QTest::mouseClick(rows.at(0), Qt::LeftButton);
    rows.at(1)->removeButton->click();
    EXPECT_EQ(picker.searched, QStringList{QStringLiteral("red hat")});
    EXPECT_EQ(picker.removed.size(), 1);

    // Kept because dealloc empties the list. The row itself lives on in the pool, without a
    // parent, and can still be clicked.
    Row *first = rows.first();
    Row::dealloc(rows, layout);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->itemId, -1);
    first->click();
    EXPECT_EQ(picker.searched.size(), 1) << "a returned row reaches nobody";
}

TEST(KeywordViews, AStoreLabelPicksItsStore)
{
    QWidget list;
    auto *layout = new QVBoxLayout(&list);
    auto *current =
        new VEXOrbinVudizaraRAZEMercavoLabel(1.0, QStringLiteral("501"), QStringLiteral("Vexil Store"), true);
    // The name cannot fit into the 160 wide list, so its text must end in an ellipsis (0x2026).
    auto *other = new VEXOrbinVudizaraRAZEMercavoLabel(1.0, QStringLiteral("502"),
                                                       QStringLiteral("A second store with a very long name"), false);
    layout->addWidget(current);
    layout->addWidget(other);
    list.resize(160, 80);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_TRUE(current->property("selected").toBool());
    EXPECT_FALSE(other->property("selected").toBool());
    EXPECT_EQ(other->objectName(), QStringLiteral("mercavoLabel"));
    EXPECT_TRUE(other->text().endsWith(QChar(0x2026)));
    QSignalSpy picked(other, &VEXOrbinVudizaraRAZEMercavoLabel::storeSelected);
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1);
    // The signal's first argument is the store's id, not the shortened name on the label.
    EXPECT_EQ(picked.first().at(0).toString(), QStringLiteral("502"));
}

TEST(KeywordViews, TheStoreListPicksAStoreAndTheAnchorClosesIt)
{
    using List = VEXOrbinVudizaraRAZEStoreNameList;
    QWidget picker;
    auto *anchor = new QLabel(QStringLiteral("Vexil Store"), &picker);
    anchor->setGeometry(10, 10, 120, 24);
    picker.resize(400, 300);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QList<List::MercavoInfo> stores;
    // Ids 501 to 507, so the label at index i belongs to store 501 + i.
    for (int i = 1; i <= 7; ++i)
        stores.append({QString::number(500 + i), QStringLiteral("Store %1").arg(i)});
    QStringList picked;
    auto onPick = [&picked](const QString &id, const QString &) { picked.append(id); };

    // The QPointer turns null when the list is deleted, which is how the test sees that a pick
    // ended it.
    QPointer<List> list = List::popup(anchor, &picker, stores, QStringLiteral("506"), onPick);
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.data()));
    EXPECT_TRUE(List::storesNameListVisible);
    // 5 * 40 + 16 = 216: the height stops at five steps of 40 although seven stores are listed.
    EXPECT_EQ(list->height(), 5 * 40 + 16);
    EXPECT_GE(list->width(), 180);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    list->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-picker-stores.png"));
    const QList<VEXOrbinVudizaraRAZEMercavoLabel *> labels = list->findChildren<VEXOrbinVudizaraRAZEMercavoLabel *>();
    ASSERT_EQ(labels.size(), 7);
    // Index 5 is store 506, the id given to popup() as the current one.
    EXPECT_TRUE(labels.at(5)->property("selected").toBool());
    QTest::mouseClick(labels.at(1), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.isNull(); }, 2000)) << "a pick closes the list";
    EXPECT_EQ(picked, QStringList{QStringLiteral("502")});
    EXPECT_FALSE(List::storesNameListVisible);

    // While a list is shown, the anchor's next click only clears the flag.
    List::storesNameListVisible = true;
    EXPECT_EQ(List::popup(anchor, &picker, stores, QString(), onPick), nullptr);
    EXPECT_FALSE(List::storesNameListVisible);
}

TEST(KeywordViews, AClosedStoreListThatOutlivesItsAnchorGoesWithThePicker)
{
    using List = VEXOrbinVudizaraRAZEStoreNameList;
    auto *picker = new QWidget;
    auto *anchor = new QLabel(QStringLiteral("Vexil Store"), picker);
    anchor->setGeometry(10, 10, 120, 24);
    picker->resize(400, 300);
    picker->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    const QList<List::MercavoInfo> stores{{QStringLiteral("501"), QStringLiteral("Vexil Store")},
                                          {QStringLiteral("502"), QStringLiteral("Corner")}};
    QPointer<List> list = List::popup(anchor, picker, stores, QStringLiteral("501"), [](auto &&...) {});
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.data()));
    // Closed, its deletion still queued, when the picker goes: the anchor, an older child, goes first.
    list->close();
    ASSERT_FALSE(list.isNull());
    // Raised by hand after close(), so that the flag can come down only through the list's
    // destruction.
    List::storesNameListVisible = true;
    delete picker;
    EXPECT_TRUE(list.isNull());
    EXPECT_FALSE(List::storesNameListVisible) << "with its anchor gone the list clears the flag";
}

// Last in the program: the data manager is made once per process.
TEST(KeywordViews, TheDataManagerMakesFifteenKeywordRowsInAdvance)
{
    // Earlier tests leave rows in the pool, so the fifteen new ones are counted from here.
    const qsizetype before = Row::freeCount();
    VEXOrbinVudizaraRAZEDataManager::instance();
    EXPECT_EQ(Row::freeCount(), before + 15);
    // Rows handed out come from those made in advance.
    QWidget area;
    // This overload connects no callbacks; taking a row lowers the count by one and giving it back
    // restores it.
    Row *row = Row::alloc(&area, QStringLiteral("hats"));
    EXPECT_EQ(Row::freeCount(), before + 14);
    EXPECT_EQ(row->parentWidget(), &area);
    Row::dealloc(row);
    EXPECT_EQ(Row::freeCount(), before + 15);
}

} // namespace
