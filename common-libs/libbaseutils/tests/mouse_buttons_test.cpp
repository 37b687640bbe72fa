// The pressed mouse buttons as the X server reports them for the whole screen, not only the presses
// that reached one of this program's windows.
#include "vex-mac-wrappers.h"

#include <vex-test-x11.h>
#include <vex-x-test-pointer.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

TEST(MouseButtons, TheLeftAndRightButtonsAreThePointersStateOnTheScreen)
{
    vex::test::XTestPointer pointer;
    ASSERT_TRUE(pointer.ready());
    // A window of this program elsewhere: the presses land on the bare screen, where Qt sees none.
    QWindow window;
    window.setGeometry(600, 400, 100, 100);
    window.show();
    pointer.moveTo({20, 20});

    struct Case
    {
        unsigned xButton;
        bool left;
        bool right;
    };
    for (const Case &c : {Case{1, true, false}, Case{3, false, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.xButton);
        EXPECT_FALSE(vex_is_mouse_pressed(Qt::LeftButton));
        EXPECT_FALSE(vex_is_mouse_pressed(Qt::RightButton));
        pointer.setButton(c.xButton, true);
        EXPECT_EQ(vex_is_mouse_pressed(Qt::LeftButton), c.left);
        EXPECT_EQ(vex_is_mouse_pressed(Qt::RightButton), c.right);
        EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton) << "Qt was told of no press";
        pointer.setButton(c.xButton, false);
    }
    EXPECT_FALSE(vex_is_mouse_pressed(Qt::LeftButton));
    EXPECT_FALSE(vex_is_mouse_pressed(Qt::MiddleButton)) << "only the two main buttons are asked";
}
