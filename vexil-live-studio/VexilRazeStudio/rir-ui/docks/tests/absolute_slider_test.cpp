// The absolute slider: jumps to the clicked point, drags, reports hovering,
// ignores the up and down keys and takes the wheel only when allowed.
#include <AbsoluteSlider.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// A slider 300 pixels wide with the range 0 to 100, so one step is about three pixels. It has to
// be on screen before it gets mouse and focus events.
struct Slider : ::testing::Test
{
    AbsoluteSlider slider{Qt::Horizontal};
    void SetUp() override
    {
        slider.setRange(0, 100);
        slider.resize(300, 30);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }
    QPoint at(int x) const { return QPoint(x, slider.height() / 2); }
    // Builds the move by hand so that the held buttons can be chosen: with a button it is a drag,
    // without one it is hovering. The event is delivered before the function returns.
    void move(int x, Qt::MouseButtons buttons)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at(x)), slider.mapToGlobal(QPointF(at(x))), Qt::NoButton, buttons,
                          {});
        QApplication::sendEvent(&slider, &event);
    }
    void wheel()
    {
        // The angle of 120 is one notch of an ordinary mouse wheel, turned away from the user.
        QWheelEvent event(QPointF(at(150)), slider.mapToGlobal(QPointF(at(150))), {}, QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &event);
    }
};

} // namespace

TEST_F(Slider, PressesJumpToThePointAndOnlyLeftAndMiddleDrag)
{
    QSignalSpy moved(&slider, &QSlider::sliderMoved);
    struct Case
    {
        Qt::MouseButton button;
        int x;
        int value;
    };
    // The ends of the groove and beyond give the range's ends.
    for (const Case &c : {Case{Qt::LeftButton, 299, 100}, Case{Qt::LeftButton, 0, 0}, Case{Qt::LeftButton, -40, 0},
                          Case{Qt::MiddleButton, 330, 100}}) {
        // The points -40 and 330 lie outside the widget and must be clamped to 0 and 100.
        QTest::mousePress(&slider, c.button, {}, at(c.x));
        EXPECT_EQ(slider.value(), c.value) << c.x;
        EXPECT_TRUE(slider.isSliderDown());
        QTest::mouseRelease(&slider, c.button, {}, at(c.x));
        EXPECT_FALSE(slider.isSliderDown());
    }
    // Four presses give at least four signals; more are accepted.
    EXPECT_GE(moved.count(), 4);

    slider.setValue(40);
    // A jump to x 290 would give a value near 97, so an unchanged 40 shows that the click was
    // ignored.
    QTest::mouseClick(&slider, Qt::RightButton, {}, at(290));
    EXPECT_EQ(slider.value(), 40) << "a right click does not move the handle";

    // The press lands near 3 and the drag ends near 50. The margin of 30 leaves room for the width
    // of the handle.
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(10));
    const int low = slider.value();
    move(150, Qt::LeftButton);
    EXPECT_GT(slider.value(), low + 30) << "the press started a drag";
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(150));
    const int dropped = slider.value();
    move(280, Qt::NoButton);
    EXPECT_EQ(slider.value(), dropped) << "no drag after the release";
}

TEST_F(Slider, HoveringReportsValuesInsideTheRange)
{
    QSignalSpy hovered(&slider, &AbsoluteSlider::absoluteSliderHovered);
    for (int x : {-50, 0, 150, 299, 400})
        move(x, Qt::NoButton);
    // Positions outside the widget are reported too, clamped to the ends. The count is asserted
    // because the lines below index up to the fifth signal.
    ASSERT_EQ(hovered.count(), 5);
    EXPECT_EQ(hovered.at(0).at(0).toInt(), 0);
    EXPECT_EQ(hovered.at(4).at(0).toInt(), 100);
    EXPECT_GT(hovered.at(2).at(0).toInt(), 30);
    EXPECT_LT(hovered.at(2).at(0).toInt(), 70);

    QSignalSpy doubled(&slider, &AbsoluteSlider::doubleClicked);
    QTest::mouseDClick(&slider, Qt::LeftButton, {}, at(150));
    EXPECT_EQ(doubled.count(), 1);
}

TEST_F(Slider, KeysAndWheel)
{
    slider.setFocus();
    // Keys and the wheel depend on the focus, which a window system may grant with a delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider.hasFocus(); }, 2000));
    slider.setValue(50);
    struct Case
    {
        Qt::Key key;
        int value;
    };
    // The cases build on one another: Right goes from 50 to 51 and Left returns to 50 before End
    // and Home jump to the limits.
    for (const Case &c : {Case{Qt::Key_Up, 50}, Case{Qt::Key_Down, 50}, Case{Qt::Key_Right, 51}, Case{Qt::Key_Left, 50},
                          Case{Qt::Key_End, 100}, Case{Qt::Key_Home, 0}}) {
        QTest::keyClick(&slider, c.key);
        EXPECT_EQ(slider.value(), c.value) << c.key;
    }

    slider.setValue(50);
    wheel();
    EXPECT_EQ(slider.value(), 50) << "wheel events are off by default";
    slider.setWheelEventEnabled(true);
    wheel();
    // Checks for a change and not for a number, because the step of a notch depends on the
    // system's scroll setting.
    EXPECT_NE(slider.value(), 50) << "enabled and focused, the wheel turns it";
    const int turned = slider.value();
    slider.clearFocus();
    wheel();
    EXPECT_EQ(slider.value(), turned) << "not without the focus";
}
