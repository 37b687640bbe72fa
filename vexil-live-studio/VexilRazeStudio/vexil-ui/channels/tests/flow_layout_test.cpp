// The flow layout: rows by width and their heights, items wider than the layout, the space
// of hidden widgets, the out-of-range lookups, the empty layout and the finished signal.
#include <FlowLayout.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// Every test gets a fresh host widget and an empty layout on it. The host is the parent of the
// layout and of the added widgets, so destroying it frees them all; that is why flow is a plain
// pointer and no test deletes anything.
class Flow : public ::testing::Test
{
protected:
    // A layout without margins, 10 px gaps across and 5 px between rows.
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        flow = new FlowLayout(host.get(), 0, 10, 5);
    }

    QWidget *add(int width, int height = 30)
    {
        // A bare QWidget has no size hint of its own. The fixed size supplies one, so the expected
        // positions follow from the numbers alone.
        auto *widget = new QWidget(host.get());
        widget->setFixedSize(width, height);
        flow->addWidget(widget);
        return widget;
    }

    std::unique_ptr<QWidget> host;
    FlowLayout *flow = nullptr;
};

TEST_F(Flow, ItemsWrapIntoRowsWhoseCountAndHeightFollowTheWidth)
{
    QWidget *first = add(40);
    QWidget *second = add(40);
    QWidget *third = add(40);
    // The first two items end at 40 + 10 + 40 = 90. The third would run from 100 to 140, past the
    // 100 px, so it opens a row at y = 30 + 5 = 35.
    flow->setGeometry(QRect(0, 0, 100, 200));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 40, 30));
    EXPECT_EQ(second->geometry(), QRect(50, 0, 40, 30));
    EXPECT_EQ(third->geometry(), QRect(0, 35, 40, 30));

    struct Case
    {
        int width;
        int rows;
        int height;
    };
    // Three items in one row need 3 * 40 + 2 * 10 = 140 px, two need 90. The height is 30 px per
    // row plus 5 px between rows: 65 for two rows, 100 for three.
    const Case cases[] = {
        {200, 1, 30}, {140, 1, 30}, // the last item ends on the right edge and still fits
        {100, 2, 65}, {90, 2, 65},  // two items fill 90 px exactly
        {60, 3, 100},               // one item per row
        {10, 3, 100},               // items wider than the layout stand alone, unshrunk
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(flow->rowForWidth(c.width), c.rows);
        EXPECT_EQ(flow->heightForWidth(c.width), c.height);
    }
    flow->setGeometry(QRect(0, 0, 10, 200));
    EXPECT_EQ(second->geometry(), QRect(0, 35, 40, 30)) << "full size hint, alone in its row";
}

TEST_F(Flow, MarginsCountOnceAroundTheRows)
{
    flow->setContentsMargins(7, 4, 3, 6);
    add(40);
    add(40);
    // The margins leave 100 - 7 - 3 = 90 px, just enough for 40 + 10 + 40; one pixel less splits
    // the row.
    EXPECT_EQ(flow->rowForWidth(100), 1);
    EXPECT_EQ(flow->heightForWidth(100), 4 + 30 + 6);
    EXPECT_EQ(flow->rowForWidth(99), 2) << "90 px of items and 10 px of margins";
    flow->setGeometry(QRect(0, 0, 99, 100));
    EXPECT_EQ(flow->itemAt(1)->geometry().topLeft(), QPoint(7, 4 + 30 + 5));
}

TEST_F(Flow, AddedWidgetsStartHiddenAndKeepTheirSpaceUntilShown)
{
    QWidget *first = add(40);
    QWidget *second = add(40);
    host->resize(200, 100);
    // Showing a parent also shows children that were not explicitly hidden, so the next check
    // proves that adding a widget hid it.
    host->show();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(first->sizePolicy().retainSizeWhenHidden());
    flow->setGeometry(QRect(0, 0, 200, 100));
    EXPECT_EQ(second->geometry().x(), 50) << "the hidden first item keeps its 40 px";
    flow->showLayoutItemWidget();
    // isVisible() is true only while the parent is visible too, so these checks rely on the host
    // having been shown above.
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(Flow, WithoutKeptSpaceAHiddenWidgetTakesNoWidthButItsGapStays)
{
    // Set before the widgets are added, so that they are added under this setting.
    flow->setItemRetainSizeWhenHidden(false);
    QWidget *first = add(40);
    QWidget *second = add(40);
    EXPECT_FALSE(first->sizePolicy().retainSizeWhenHidden()) << "only later items keep their space";
    host->show();
    first->hide();
    second->show();
    flow->setGeometry(QRect(0, 0, 200, 100));
    // The hidden item adds 0 px and its gap 10 px, so the second starts at 0 + 10 instead of the
    // 50 it has when the space is kept.
    EXPECT_EQ(second->geometry().x(), 10);
    EXPECT_EQ(flow->count(), 2) << "hidden items are not dropped";
}

TEST_F(Flow, LookupsOutOfRangeReturnNothingAndChangeNothing)
{
    add(40);
    EXPECT_EQ(flow->itemAt(-1), nullptr);
    EXPECT_EQ(flow->itemAt(1), nullptr);
    // With one item, count() is the first index past the end. takeAt() removes what it finds,
    // hence the count check at the end.
    EXPECT_EQ(flow->takeAt(flow->count()), nullptr);
    EXPECT_EQ(flow->takeAt(-1), nullptr);
    EXPECT_EQ(flow->count(), 1);
}

TEST(FlowEmpty, AnEmptyLayoutIsItsMargins)
{
    QWidget host;
    auto *flow = new FlowLayout(&host, 0, 10, 5);
    flow->setContentsMargins(7, 4, 3, 6);
    EXPECT_EQ(flow->rowForWidth(100), 0);
    // Without rows there are no row gaps either, so only the top and bottom margins remain.
    EXPECT_EQ(flow->heightForWidth(100), 4 + 6);
    EXPECT_EQ(flow->minimumSize(), QSize(7 + 3 - 1, 4 + 6 - 1));
}

TEST_F(Flow, AHeightQueryAtTheHostsWidthIsFollowedByLayoutFinished)
{
    add(40);
    host->resize(180, 100);
    // Events caused by the setup are handled before the spy exists, so it counts only what the
    // queries below cause.
    QCoreApplication::processEvents();
    QSignalSpy finished(flow, &FlowLayout::LayoutFinished);
    flow->heightForWidth(120);
    // The signal arrives through the event loop, so a count of 0 means something only after the
    // events have been processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0) << "another width";
    flow->heightForWidth(180);
    EXPECT_EQ(finished.count(), 0) << "the signal is queued";
    // wait() runs the event loop until the signal arrives, and returns false if 5 seconds pass
    // without it.
    EXPECT_TRUE(finished.wait(5000));
}

} // namespace
