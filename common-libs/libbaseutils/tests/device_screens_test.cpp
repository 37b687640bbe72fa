/*
 * Compares the monitor records with the screens Qt reports, which needs a running GUI application
 * with at least one screen.
 */
#include "vex-device-info.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

TEST(DeviceScreens, OneRecordPerScreenAppendedEachCall)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    std::vector<vex_monitor_info> monitors;
    EXPECT_TRUE(vex_get_monitors_info(monitors));
    ASSERT_EQ(monitors.size(), size_t(screens.size()));
    const QRect frame = screens[0]->geometry();
    EXPECT_EQ(monitors[0].left, frame.x());
    EXPECT_EQ(monitors[0].top, frame.y());
    EXPECT_EQ(monitors[0].width, frame.width());
    EXPECT_EQ(monitors[0].height, frame.height());
    EXPECT_FLOAT_EQ(monitors[0].scale, float(screens[0]->devicePixelRatio()));

    // The vector is not cleared between the calls, so the second call must add its records after
    // the first ones.
    EXPECT_TRUE(vex_get_monitors_info(monitors));
    EXPECT_EQ(monitors.size(), size_t(2 * screens.size()));
    // rfind() with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(vex_print_monitors_info(monitors).rfind("Monitors Info:\n", 0), 0u);
}
