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
    marker.setGeometry(40, 40, 240, 160);
    marker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint inMarker(140, 100);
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
        // The hint: light words in a box at the middle of the screen.
        const QRect middle(screen->geometry().center() - QPoint(300, 30), QSize(600, 60));
        int light = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                light += near(shown.pixelColor(x, y), Qt::white, 40) ? 1 : 0;
        EXPECT_GT(light, 30) << "no words at the middle of the screen";
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        shown.save(QStringLiteral(VEX_SCREENSHOT_DIR "/region-capture-selector.png"));
    } // the capture ends the selector it started
    VEXRegionCapture::setToolPath(QString());
}

} // namespace
