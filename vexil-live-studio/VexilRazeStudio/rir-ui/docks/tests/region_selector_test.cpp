// The region selector program as a user meets it on a display without a compositing window
// manager (Xvfb here): the desktop stays visible, dimmed, under it with a line that says what
// to do, instead of a black screen.
#include <VEXRegionCapture.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The test draws on the X display the selector takes its picture of, not the offscreen platform.
const bool kOnTheXDisplay = [] {
    if (std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    return true;
}();

bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(RegionSelector, TheDesktopShowsDimmedUnderTheSelectorWithWhatToDo)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the selector needs an X display";
    const QColor magenta(220, 40, 200);
    QWidget marker;
    marker.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette palette = marker.palette();
    palette.setColor(QPalette::Window, magenta);
    marker.setPalette(palette);
    marker.setAutoFillBackground(true);
    // At the middle of the screen, where a properties window that opens the selector stands.
    QScreen *screen = QGuiApplication::primaryScreen();
    QRect place(QPoint(0, 0), QSize(240, 160));
    place.moveCenter(screen->geometry().center());
    marker.setGeometry(place);
    marker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    const QPoint inMarker = place.center();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return near(screen->grabWindow(0).toImage().pixelColor(inMarker), magenta); }, 5000))
        << "the marker window is not on the screen";

    VEXRegionCapture::setToolPath(QStringLiteral(VEX_BUNDLE_DIR "/bin/region-capture.exe"));
    {
        VEXRegionCapture capture;
        capture.StartCapture(4096, 4096);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !near(screen->grabWindow(0).toImage().pixelColor(inMarker), magenta); }, 10000))
            << "the selector did not cover the screen";
        QTest::qWait(300);
        const QImage shown = screen->grabWindow(0).toImage();
        const QColor under = shown.pixelColor(inMarker);
        EXPECT_TRUE(under.red() > 100 && under.blue() > 100 && under.green() < 40)
            << "the marker is not seen under the selector: " << under.name().toStdString();
        // The hint: light words in a box near the top of the screen, over nothing of the window at the middle.
        const auto lightIn = [&shown](const QRect &area) {
            int light = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    light += near(shown.pixelColor(x, y), Qt::white, 40) ? 1 : 0;
            return light;
        };
        const QRect top(screen->geometry().center().x() - 300, screen->geometry().top() + 24, 600, 100);
        EXPECT_GT(lightIn(top), 30) << "no words near the top of the screen";
        EXPECT_EQ(lightIn(place), 0) << "the hint covers the window at the middle of the screen";
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        shown.save(QStringLiteral(VEX_SCREENSHOT_DIR "/region-capture-selector.png"));
    } // the capture ends the selector it started
    VEXRegionCapture::setToolPath(QString());
}

} // namespace
