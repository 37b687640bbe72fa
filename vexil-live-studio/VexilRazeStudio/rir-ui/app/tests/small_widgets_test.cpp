// Small widgets of the forms: sliders and spin boxes that ignore the wheel,
// the drop line of a list, list clean-up, the menu zone and the URL button.
#include <FocusList.h>
#include <MenuButton.h>
#include <SliderIgnoreScroll.h>
#include <SpinBoxIgnoreScroll.h>
#include <UrlPushButton.h>
#include <list-items.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Sends one wheel notch upwards (an angle delta of 120) to the centre of the widget. sendEvent
// runs the handler before it returns, so the caller can check the value at once.
void wheel(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Catches https addresses that QDesktopServices would otherwise pass to the system's browser, and
// keeps them in order. The handler counts for the whole process, so it is registered only while
// this object lives.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public slots:
    // Qt calls this by the name given in the constructor, so it must stay a slot named open that
    // takes a QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST(SmallWidgets, SliderValueFromAPointOverTheWholeWidget)
{
    struct Case
    {
        Qt::Orientation orientation;
        QPoint point;
        int value;
    };
    // Horizontal values grow to the right, vertical ones have their maximum at the top. Points
    // outside the widget are held to the range: x = -10 gives 0, x = 200 gives 100 and y = -20
    // gives 100.
    const Case cases[] = {
        {Qt::Horizontal, {50, 5}, 50}, {Qt::Horizontal, {-10, 5}, 0}, {Qt::Horizontal, {200, 5}, 100},
        {Qt::Horizontal, {0, 5}, 0},   {Qt::Vertical, {5, 0}, 100},   {Qt::Vertical, {5, 101}, 0},
        {Qt::Vertical, {5, -20}, 100}, {Qt::Vertical, {5, 51}, 49}, // cut toward zero, not rounded
    };
    for (const Case &c : cases) {
        SliderIgnoreScroll slider(c.orientation);
        slider.setRange(0, 100);
        slider.resize(c.orientation == Qt::Horizontal ? QSize(101, 20) : QSize(20, 101));
        // 37 is none of the expected values, so a call that leaves the slider alone fails every
        // case.
        slider.setValue(37);
        slider.SetSliderValue(c.point);
        EXPECT_EQ(slider.value(), c.value) << c.point.x() << "," << c.point.y();
    }
}

TEST(SmallWidgets, AWheelTurnChangesOnlyAFocusedControl)
{
    QWidget form;
    // The layout makes both controls children of the form, which deletes them when it goes out of
    // scope.
    auto *layout = new QVBoxLayout(&form);
    auto *slider = new SliderIgnoreScroll(Qt::Horizontal);
    auto *spin = new SpinBoxIgnoreScroll;
    layout->addWidget(slider);
    layout->addWidget(spin);
    slider->setRange(0, 100);
    slider->setValue(50);
    spin->setRange(0, 100);
    spin->setValue(50);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(slider->focusPolicy(), Qt::StrongFocus);
    // A spin box in Qt takes focus from the wheel by default. With StrongFocus only Tab and a
    // click give it focus, so scrolling past it cannot focus it first.
    EXPECT_EQ(spin->focusPolicy(), Qt::StrongFocus);

    // Showing the form may have given one of the controls the focus, so both lose it before the
    // wheel turns.
    slider->clearFocus();
    spin->clearFocus();
    wheel(slider);
    wheel(spin);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(spin->value(), 50);
}

TEST(SmallWidgets, APressJumpsToThePointOnlyWhereAllowed)
{
    SliderIgnoreScroll jumping(Qt::Horizontal);
    jumping.setRange(0, 100);
    jumping.resize(101, 24);
    jumping.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&jumping));
    QSignalSpy released(&jumping, &SliderIgnoreScroll::mouseReleaseSignal);
    QTest::mousePress(&jumping, Qt::LeftButton, Qt::NoModifier, QPoint(50, 12));
    // The press alone moves the value, before any release: x = 50 on a slider 101 px wide is the
    // middle of 0 to 100.
    EXPECT_EQ(jumping.value(), 50);
    QTest::mouseRelease(&jumping, Qt::LeftButton, Qt::NoModifier, QPoint(50, 12));
    EXPECT_EQ(released.count(), 1);

    SliderIgnoreClick handleOnly(Qt::Horizontal);
    handleOnly.setRange(0, 100);
    // At 0 the handle sits at the left end, far from the press at x = 180, so that press can only
    // hit the groove.
    handleOnly.setValue(0);
    handleOnly.resize(200, 24);
    handleOnly.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&handleOnly));
    QSignalSpy releasedClick(&handleOnly, &SliderIgnoreScroll::mouseReleaseSignal);
    QTest::mousePress(&handleOnly, Qt::LeftButton, Qt::NoModifier, QPoint(180, 12)); // the groove
    EXPECT_EQ(handleOnly.value(), 0);
    QTest::mouseRelease(&handleOnly, Qt::LeftButton, Qt::NoModifier, QPoint(180, 12));
    // The release is still reported although the press was ignored, so a listener hears of it in
    // both kinds of slider.
    EXPECT_EQ(releasedClick.count(), 1);
}

// The list's drag handlers, called as Qt's drag and drop would.
struct DragList : FocusList
{
    using FocusList::dragEnterEvent;
    using FocusList::dragLeaveEvent;
    using FocusList::dragMoveEvent;
};

TEST(SmallWidgets, TheDropLineBelowTheLastItemIsAtItsBottom)
{
    DragList list;
    list.addItems({QStringLiteral("one"), QStringLiteral("two")});
    list.setDragDropMode(QAbstractItemView::InternalMove);
    list.resize(200, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    const QRect last = list.visualItemRect(list.item(1));
    QMimeData mime;
    // The type that Qt's item views use for their own rows. The data can be empty because nothing
    // is dropped in this test.
    mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
    const QPoint below(20, last.top() + 60);
    QDragEnterEvent enter(below, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    list.dragEnterEvent(&enter);
    EXPECT_TRUE(list.Dragging());
    QDragMoveEvent move(below, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    list.dragMoveEvent(&move);
    // Below the rows there is no item to insert before, so the line runs along the bottom edge of
    // the last one.
    EXPECT_EQ(list.PaintLine(), QLine(last.left(), last.bottom(), last.right(), last.bottom()));

    const QRect first = list.visualItemRect(list.item(0));
    // 3 px below the top of the first row is in its upper part, so the line moves to that row's
    // top edge.
    QDragMoveEvent nearTop(first.topLeft() + QPoint(5, 3), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    list.dragMoveEvent(&nearTop);
    EXPECT_EQ(list.PaintLine(), QLine(first.left(), first.top(), first.right(), first.top()));

    QDragLeaveEvent leave;
    list.dragLeaveEvent(&leave);
    EXPECT_FALSE(list.Dragging());
}

TEST(SmallWidgets, ListRowsGoWithTheirItemWidgets)
{
    QListWidget list;
    // A QPointer turns null when its widget is destroyed. The checks follow each call with no
    // event loop between, so the widgets must be deleted at once and not by deleteLater.
    QList<QPointer<QWidget>> widgets;
    for (int i = 0; i < 3; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("row %1").arg(i), &list);
        auto *widget = new QLabel(QStringLiteral("w"));
        list.setItemWidget(item, widget);
        widgets << widget;
    }
    // The item now belongs to the caller, and the unique_ptr deletes it. Its widget is already
    // gone by then.
    std::unique_ptr<QListWidgetItem> taken(TakeListItem(&list, 0));
    ASSERT_TRUE(taken);
    EXPECT_TRUE(widgets[0].isNull());
    EXPECT_EQ(list.count(), 2);
    // Row 7 does not exist: the answer is null and the list keeps its two rows.
    EXPECT_EQ(TakeListItem(&list, 7), nullptr);

    DeleteListItem(&list, nullptr);
    // The rows moved up after the take, so row 0 is now the item made second, whose widget is
    // widgets[1].
    DeleteListItem(&list, list.item(0));
    EXPECT_TRUE(widgets[1].isNull());
    EXPECT_EQ(list.count(), 1);

    ClearListItems(&list);
    EXPECT_TRUE(widgets[2].isNull());
    EXPECT_EQ(list.count(), 0);
}

TEST(SmallWidgets, TheMenuZoneAndTheUrlButton)
{
    MenuButton button(QStringLiteral("Start"));
    QMenu menu;
    menu.addAction(QStringLiteral("Option"));
    button.setMenu(&menu);
    button.resize(200, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);

    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 15)); // left part: a click
    EXPECT_EQ(clicked.count(), 1);
    bool menuShown = false;
    // The press below does not return while the menu is open. This timer fires inside the menu's
    // own event loop, notes that it is visible and closes it. Without it the test would hang.
    QTimer::singleShot(100, [&] {
        menuShown = menu.isVisible();
        menu.close();
    });
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(190, 15)); // right 30 px: the menu
    EXPECT_TRUE(menuShown);
    // Opening the menu is not a click, so the count stays at 1 until the Return key raises it to
    // 2.
    EXPECT_EQ(clicked.count(), 1);
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 2);

    UrlSink sink;
    UrlPushButton url(QStringLiteral("Help"));
    url.show();
    QTest::mouseClick(&url, Qt::LeftButton);
    // A button without a target opens nothing. Setting one also makes the address its tool tip.
    EXPECT_TRUE(sink.opened.isEmpty());
    url.setTargetUrl(QUrl(QStringLiteral("https://help.example/page")));
    EXPECT_EQ(url.toolTip(), QStringLiteral("https://help.example/page"));
    QTest::mouseClick(&url, Qt::LeftButton);
    EXPECT_EQ(sink.opened, (QList<QUrl>{QUrl(QStringLiteral("https://help.example/page"))}));
}

#include "small_widgets_test.moc"
