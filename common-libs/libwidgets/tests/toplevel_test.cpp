// The top-level view framework: first-show placement, resize pins, close hooks, watchers.
#include "VEXCustomMacWindow.h"
#include "VEXDialogView.h"
#include "VEXWindow.h"
#include "widgets-test-support.h"

#include <vex-single-instance.h>

#include <gtest/gtest.h>

#include <QRegion>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>

namespace {

// Read afresh on each call, so expected positions follow whatever space the desktop reserves for
// panels on the machine running the tests.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where a view under an anchor lands: centred on the anchor, kept inside the available area.
QRect expectedPlacement(const QRect &A, const QRect &R, QSize size, int yShift)
{
    // The size is cut to the available area before anything is centred, since the edge checks
    // below work with the reduced size.
    const int w = std::min(size.width(), A.width());
    const int h = std::min(size.height(), A.height());
    int x = R.left() + (R.width() - w) / 2;
    // Integer division rounds the margin down, and only the vertical position takes the shift. A
    // 410x190 view on an anchor at (100, 120) of 800x600 gets x = 100 + 195 = 295 and y = 120 +
    // 205 = 325 plus yShift.
    int y = R.top() + (R.height() - h) / 2 + yShift;
    x = std::max(x, A.left());
    y = std::max(y, A.top());
    // QRect::right() is left + width - 1, so a view exactly as wide as the area still counts as
    // too far right. With an area from 0 to 1919, w = 1920 gives x = 1919 - 1920 = -1. The bottom
    // edge works the same way.
    if (x + w > A.right())
        x = A.right() - w;
    if (y + h > A.bottom())
        y = A.bottom() - h;
    return QRect(x, y, w, h);
}

} // namespace

// Placement happens on the first show only. After that a position set while the dialog is hidden
// has to survive the next show.
TEST(ToplevelView, FirstShowCentresOnParentAndSecondShowKeepsTheUsersPlace)
{
    VEXWindow parent;
    parent.setGeometry(100, 120, 800, 600);
    parent.show();
    // The parent must really be on the screen first, because the dialog is centred on the geometry
    // the parent has at that moment.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    VEXDialogView dialog(&parent);
    dialog.initSize(QSize(410, 190));
    dialog.show();
    const VEXCustomMacWindow *controller = dialog.customMacWindow();
    const bool parentTitle = controller->hasTitleBar(&parent);
    const bool ownTitle = controller->hasTitleBar(&dialog);
    // The shift stays 0 when both windows have a title bar or neither has one.
    int shift = 0;
    const float H = controller->getTitlebarHeight(&dialog);
    // A title bar on the parent alone moves the dialog up by half its height, and one on the
    // dialog alone moves it down. The cast drops the fraction, so a height of 25 gives 12 pixels
    // either way.
    if (parentTitle && !ownTitle)
        shift = -int(H * 0.5f);
    else if (ownTitle && !parentTitle)
        shift = int(H * 0.5f);
    EXPECT_EQ(dialog.geometry(), expectedPlacement(available(), parent.geometry(), QSize(410, 190), shift));

    dialog.hide();
    dialog.move(10, 20);
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(10, 20));
}

// Both dimensions exceed the screen by 500, so both the size reduction and the edge correction
// come into play.
TEST(ToplevelView, OversizedViewIsReducedToTheScreenAndLandsOnePixelOutside)
{
    const QRect A = available();
    VEXWindow view;
    // Without this a minimum size could keep the view from shrinking to the available area.
    view.setMinimumSize(0, 0);
    view.initSize(A.size() + QSize(500, 500));
    view.show();
    EXPECT_EQ(view.size(), A.size());
    // The one pixel follows from the inclusive right and bottom edges, as in expectedPlacement:
    // full width and height put each coordinate at the area's start minus 1.
    EXPECT_EQ(view.geometry().topLeft(), QPoint(A.left() - 1, A.top() - 1));
}

// With no parent the available area is both the anchor and the limit. On an area of 1920x1080 at
// the origin, 300x200 lands at x = 810 and y = 440 plus the shift.
TEST(ToplevelView, ParentlessViewCentresOnItsScreenShiftedByHalfATitleBar)
{
    const QRect A = available();
    VEXWindow view;
    view.initSize(QSize(300, 200));
    view.show();
    const VEXCustomMacWindow *controller = view.customMacWindow();
    const int shift = controller->hasTitleBar(&view) ? int(controller->getTitlebarHeight(&view) * 0.5f) : 0;
    EXPECT_TRUE(controller->hasTitleBar(&view));
    EXPECT_EQ(view.geometry(), expectedPlacement(A, A, QSize(300, 200), shift));
}

// One zero dimension is enough to switch centring off: the height of 150 is still applied at once,
// but the position set before initSize() is kept through the show.
TEST(ToplevelView, ZeroInitialSizeResizesButDoesNotCentre)
{
    VEXWindow view;
    view.move(33, 44);
    view.initSize(QSize(0, 150));
    EXPECT_EQ(view.height(), 150);
    view.show();
    EXPECT_EQ(view.pos(), QPoint(33, 44));
}

// The view is pinned by making its minimum and maximum equal to the size it has when shown, here
// 420x260.
TEST(ToplevelView, DisabledResizePinsTheSizeAtShowTime)
{
    VEXWindow view;
    view.resize(420, 260);
    view.setResizeEnabled(false);
    view.show();
    EXPECT_EQ(view.minimumSize(), QSize(420, 260));
    EXPECT_EQ(view.maximumSize(), QSize(420, 260));
    view.setResizeEnabled(true);
    view.hide();
    view.show();
    // Enabling resizing again does not lift the maximum, not even after another show. Code that
    // relies on the pinned size depends on this.
    EXPECT_EQ(view.maximumSize(), QSize(420, 260));
}

// The first checker that returns false ends the close: close() reports false and the view stays
// open.
TEST(ToplevelView, CloseCheckerVetoStopsListenersAndLaterCheckers)
{
    VEXWindow view;
    view.show();
    int listeners = 0;
    int laterCheckers = 0;
    // The listener is registered ahead of the checkers and still must not run, so the veto counts
    // whatever the order of registration between the two kinds.
    view.addCloseListener([&listeners]() { ++listeners; });
    view.addCanCloseChecker([]() { return false; });
    view.addCanCloseChecker([&laterCheckers]() {
        ++laterCheckers;
        return true;
    });
    EXPECT_FALSE(view.close());
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(listeners, 0);
    EXPECT_EQ(laterCheckers, 0);
}

// Checkers run before listeners, and listeners run in the order they were added. One shared list
// records all three calls, so their relative order is compared as well.
TEST(ToplevelView, CloseWithoutVetoNotifiesListenersInOrder)
{
    VEXWindow view;
    view.show();
    QStringList calls;
    view.addCanCloseChecker([&calls]() {
        calls << "check";
        return true;
    });
    view.addCloseListener([&calls]() { calls << "first"; });
    view.addCloseListener([&calls]() { calls << "second"; });
    EXPECT_TRUE(view.close());
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(calls, (QStringList{"check", "first", "second"}));
}

TEST(ToplevelView, WatchersReportShowHideAndResizeWithoutConsuming)
{
    QWidget widget;
    auto *show = new VEXShowWatcher(&widget);
    auto *hide = new VEXHideWatcher(&widget);
    auto *resize = new VEXResizeWatcher(&widget);
    // The spies are connected before the widget is first shown, so that no event is missed.
    QSignalSpy shown(show, &VEXShowWatcher::signalShow);
    QSignalSpy hidden(hide, &VEXHideWatcher::signalHide);
    QSignalSpy resized(resize, &VEXResizeWatcher::signalSizeChanged);
    widget.show();
    widget.resize(123, 45);
    widget.hide();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(hidden.count(), 1);
    // Showing may bring a resize event of its own, so the number of signals is open and only the
    // last one has to carry 123x45.
    ASSERT_GE(resized.count(), 1);
    EXPECT_EQ(resized.last().at(0).toSize(), QSize(123, 45));
    // The widget still has its new size, which shows that watching the event did not swallow it.
    EXPECT_EQ(widget.size(), QSize(123, 45));
}

// The controls sit under a separate host and not inside the view, so the answer depends on the
// widget itself and not on its place in the view.
TEST(ToplevelView, MoveExcludeNamesTheControlsThatTakeMousePresses)
{
    struct Case
    {
        QWidget *widget;
        bool excluded;
    };
    QWidget host;
    // QLabel and QScrollArea both derive from QFrame but expect different answers, so a test for
    // the QFrame base class could not replace the present rule.
    const Case cases[] = {{new QPushButton(&host), true}, {new QLineEdit(&host), true},  {new QComboBox(&host), true},
                          {new QSpinBox(&host), true},    {new QSlider(&host), true},    {new QLabel(&host), false},
                          {new QFrame(&host), false},     {new QScrollArea(&host), true}};
    VEXWindow view;
    for (const Case &c : cases)
        EXPECT_EQ(view.moveExcludeChild(c.widget), c.excluded) << c.widget->metaObject()->className();
}

// The first visible button stands at 7 and each further visible one 20 to its right, in the order
// close, minimise, maximise. With minimise hidden, maximise moves from 47 to 27.
TEST(NativeWindow, HiddenButtonsLeaveNoGap)
{
    struct Case
    {
        bool closeHidden, minHidden, maxHidden;
        // An empty optional stands for a hidden button, which has no position at all.
        std::optional<double> close, min, max;
    };
    const Case cases[] = {
        {false, true, true, 7.0, std::nullopt, std::nullopt}, {true, true, false, std::nullopt, std::nullopt, 7.0},
        {false, true, false, 7.0, std::nullopt, 27.0},        {false, false, false, 7.0, 27.0, 47.0},
        {true, false, false, std::nullopt, 7.0, 27.0},
    };
    for (const Case &c : cases) {
        // No window is attached: the positions come from the three hidden flags alone.
        VEXCustomMacWindow controller;
        controller.setCloseButtonHidden(c.closeHidden);
        controller.setMinButtonHidden(c.minHidden);
        controller.setMaxButtonHidden(c.maxHidden);
        const auto positions = controller.trafficButtonPositions();
        EXPECT_EQ(positions.at(0), c.close);
        EXPECT_EQ(positions.at(1), c.min);
        EXPECT_EQ(positions.at(2), c.max);
    }
}

TEST(NativeWindow, FullScreenIgnoresAScreenIndexOutOfRange)
{
    QWidget window;
    window.show();
    // Valid indexes run from 0 to size - 1, so the screen count itself is the first one too high,
    // and -1 below is the first one too low.
    VEXCustomMacWindow::moveToFullScreen(&window, int(QGuiApplication::screens().size()));
    EXPECT_FALSE(window.isFullScreen());
    VEXCustomMacWindow::moveToFullScreen(&window, -1);
    EXPECT_FALSE(window.isFullScreen());
    VEXCustomMacWindow::moveToFullScreen(&window, 0);
    EXPECT_TRUE(window.isFullScreen());
    // A second call leaves the window full screen, so the call does not toggle.
    VEXCustomMacWindow::moveToFullScreen(&window, 0);
    EXPECT_TRUE(window.isFullScreen());
}

// The lookups accept any widget inside a view and climb to its top-level window, which is why most
// calls here pass the inner widget.
TEST(NativeWindow, CocoaLookupsReachTheWindowAndTheButtonFlags)
{
    VEXWindow view;
    auto *inner = new QWidget(view.content());
    EXPECT_EQ(Cocoa::getMacWindow(nullptr), nullptr);
    // The native window handle is compared after the show, because a widget need not have one
    // before it.
    view.show();
    EXPECT_EQ(Cocoa::getMacWindow(inner), view.windowHandle());
    EXPECT_EQ(Cocoa::getMacView(&view), view.windowHandle());
    // The zoom button corresponds to the maximise flag of the view's controller. The two calls use
    // opposite values so that a mix-up of the buttons would be noticed.
    Cocoa::setWindowButtonHidden(inner, false, Cocoa::NSWindowZoomButton);
    Cocoa::setWindowButtonHidden(inner, true, Cocoa::NSWindowCloseButton);
    EXPECT_FALSE(view.customMacWindow()->getMaxButtonHidden());
    EXPECT_TRUE(view.customMacWindow()->getCloseButtonHidden());
    EXPECT_EQ(view.customMacWindow()->getTitlebarHeight(&view), WAYView::defaultTitleBarHeight());
    // The window manager's buttons and constraints are not objects of ours.
    EXPECT_EQ(Cocoa::getWindowButton(inner, Cocoa::NSWindowCloseButton), nullptr);
    EXPECT_EQ(Cocoa::layoutConstraintSimilarTo(inner, nullptr), nullptr);
}

// A button's hint is set only while the button is neither hidden nor disabled. After initWinId()
// each change on the controller reaches the attached window immediately.
TEST(NativeWindow, TitleBarButtonsBecomeTheWindowsButtonHints)
{
    QWidget window;
    window.show();
    VEXCustomMacWindow controller;
    controller.setMinButtonHidden(false);
    controller.initWinId(&window);
    // The flags are read from the native window at each call, since they change between the
    // checks.
    const auto hints = [&] { return window.windowHandle()->flags(); };
    EXPECT_TRUE(hints().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(hints().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(hints().testFlag(Qt::WindowMaximizeButtonHint)) << "hidden by default";
    // The widget's own flags must agree with those of the native window, or a later use of the
    // widget's flags would bring back old hints.
    EXPECT_EQ(window.windowFlags(), hints());

    controller.setButtonEnabled(VEXCustomMacWindow::CloseButton, false);
    EXPECT_FALSE(hints().testFlag(Qt::WindowCloseButtonHint)) << "a disabled button is not offered";
    // Disabling and hiding are separate states: the hint is gone but the hidden flag is untouched,
    // so enabling the button restores the hint.
    EXPECT_FALSE(controller.getCloseButtonHidden());
    controller.setMaxButtonHidden(false);
    EXPECT_TRUE(hints().testFlag(Qt::WindowMaximizeButtonHint));
    controller.setButtonEnabled(VEXCustomMacWindow::CloseButton, true);
    EXPECT_TRUE(hints().testFlag(Qt::WindowCloseButtonHint));
    // QWidget::setWindowFlags() hides a visible widget, so a change made that way would fail here.
    EXPECT_TRUE(window.isVisible()) << "the hints change in place";

    // Through a product view's own controller.
    VEXWindow view;
    view.show();
    view.customMacWindow()->setCloseButtonHidden(false);
    Cocoa::setWindowButtonEnabled(&view, false, Cocoa::NSWindowCloseButton);
    EXPECT_FALSE(view.customMacWindow()->isButtonEnabled(VEXCustomMacWindow::CloseButton));

    // A frameless window draws its own title bar: its flags are left alone.
    QWidget frameless;
    frameless.setWindowFlag(Qt::FramelessWindowHint);
    frameless.show();
    // Taken after the show, so that a difference can only come from initWinId().
    const Qt::WindowFlags before = frameless.windowFlags();
    VEXCustomMacWindow other;
    other.initWinId(&frameless);
    EXPECT_EQ(frameless.windowFlags(), before);
}

TEST(NativeWindow, RoundedCornersAndClippingAreMasksThatFollowTheSize)
{
    QWidget rounded;
    rounded.resize(200, 100);
    rounded.show();
    VEXCustomMacWindow controller;
    // The radius is requested before the window is attached, and initWinId() then applies it.
    controller.setCornerRadius(true);
    controller.initWinId(&rounded);
    EXPECT_FALSE(rounded.mask().contains(QPoint(1, 1))) << "the corner is cut";
    EXPECT_TRUE(rounded.mask().contains(QPoint(100, 50)));
    // A point at the middle of the top edge stays inside, so only the corners are cut and not a
    // whole border.
    EXPECT_TRUE(rounded.mask().contains(QPoint(100, 2)));
    rounded.resize(300, 150);
    // Pending events are handled first, so that the mask has followed the new size.
    QApplication::processEvents();
    EXPECT_EQ(rounded.mask().boundingRect().size(), QSize(300, 150));
    // The last pixel is (299, 149), so this point is one step in from the bottom right corner, the
    // mirror image of (1, 1) above.
    EXPECT_FALSE(rounded.mask().contains(QPoint(298, 148)));
    VEXCustomMacWindow::clipsToBounds(&rounded, false);
    EXPECT_FALSE(rounded.mask().isEmpty()) << "turning clipping off keeps the rounded corners";

    QWidget clipped;
    clipped.resize(120, 80);
    clipped.show();
    VEXCustomMacWindow::clipsToBounds(&clipped, true);
    EXPECT_EQ(clipped.mask(), QRegion(0, 0, 120, 80));
    clipped.resize(60, 40);
    QApplication::processEvents();
    EXPECT_EQ(clipped.mask(), QRegion(0, 0, 60, 40));
    VEXCustomMacWindow::clipsToBounds(&clipped, false);
    // QWidget::mask() returns an empty region when no mask is set, so this means clipping is off
    // and not that everything is hidden.
    EXPECT_TRUE(clipped.mask().isEmpty());
    // Null windows are accepted. Nothing is asserted, as returning normally is the whole check.
    VEXCustomMacWindow::clipsToBounds(nullptr, true);
    VEXCustomMacWindow::setWindowCornerRadius(nullptr);
}

TEST(NativeWindow, FirstShowAppliesTheDarkAppearanceAndKeepsTheLinkColour)
{
    // The program sets its link colour before any window shows; a light window colour set since
    // is made dark again by the next show, since every show applies the dark appearance.
    const QPalette before = QApplication::palette();
    const QColor linkColour(37, 142, 221);
    QPalette palette = before;
    palette.setBrush(QPalette::Active, QPalette::Link, linkColour);
    palette.setBrush(QPalette::Active, QPalette::LinkVisited, linkColour);
    palette.setColor(QPalette::Window, Qt::white);
    QApplication::setPalette(palette);

    VEXWindow view;
    // The link text consists of solid block characters, which fill large areas with the plain link
    // colour. Ordinary letters would be mostly blended edge pixels that fail the exact comparison
    // below.
    auto *link =
        new QLabel(QStringLiteral("<a href=\"https://example.invalid/\">&#9608;&#9608;&#9608;&#9608;</a>"), &view);
    QFont font = link->font();
    font.setPixelSize(60);
    link->setFont(font);
    link->setGeometry(20, 20, 360, 100);
    view.resize(400, 140);
    view.move(50, 50);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The link colour was set for the active group only, so the window should be active when it is
    // painted. The result of the wait is ignored.
    view.activateWindow();
    (void)QTest::qWaitForWindowActive(&view);
    QTest::qWait(100);
    // Window 0 means the whole screen, so the image is addressed in global coordinates and the
    // label's area has to be mapped to them.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/dark-window-link.png"));

    const QPalette now = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::Highlight})
        EXPECT_EQ(now.color(role), VEXCustomMacWindow::darkPalette().color(role)) << int(role);
    for (QPalette::ColorRole role : {QPalette::Link, QPalette::LinkVisited})
        EXPECT_EQ(now.color(QPalette::Active, role), linkColour) << int(role);
    int linkPixels = 0;
    const QRect area(view.mapToGlobal(link->geometry().topLeft()), link->size());
    // bottom() and right() are the last pixels inside the rectangle, hence the inclusive
    // comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            linkPixels += screen.pixelColor(x, y) == linkColour;
    }
    // The label covers 360 * 100 = 36000 pixels, so 500 is a low bar that leaves room for font
    // differences.
    EXPECT_GT(linkPixels, 500) << "the link shows in its own colour on the screen";
    view.close();
    QApplication::setPalette(before);
}

namespace {
// The callbacks are plain functions without arguments, so their counts have to live outside the
// tests. They add up over the whole process.
int g_wakeups = 0;
void onWakeup()
{
    ++g_wakeups;
}
int g_otherWakeups = 0;
void onOtherWakeup()
{
    ++g_otherWakeups;
}
// The test and the process it starts must use the same name, or the second start would not find
// this instance.
const char *k_program = "vex-widgets-wake-test";
} // namespace

TEST(NativeWindow, SecondStartWakesTheRunningInstanceOnceThroughTheLatestCallback)
{
    // The false result means no other instance runs under this name, so this process takes the
    // part of the running one.
    ASSERT_FALSE(VEXSingleInstance::instance()->checkOtherInstance(k_program, {}));
    vex::mac::notifyVexilActiveSignal(&onWakeup);
    // Registering again replaces the first callback, so g_wakeups must stay at 0 below.
    vex::mac::notifyVexilActiveSignal(&onOtherWakeup);
    QProcess second;
    second.start(QStringLiteral(VEX_UIAPP_PROBE), {"--wake", k_program});
    // qWaitFor() keeps the event loop running while it waits, which this process needs to receive
    // the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_otherWakeups == 1; }, 15000));
    if (second.state() != QProcess::NotRunning)
        second.waitForFinished(15000);
    EXPECT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0);
    // A little more time, so that a second wake-up for the same start would still be counted.
    QTest::qWait(100);
    EXPECT_EQ(g_otherWakeups, 1);
    EXPECT_EQ(g_wakeups, 0);
    // The running instance itself has nobody to wake.
    EXPECT_FALSE(vex::mac::sendVexilActiveSignal());
}

TEST(NativeWindow, RequestWithoutActivationWakesNothing)
{
    ASSERT_FALSE(VEXSingleInstance::instance()->checkOtherInstance(k_program, {}));
    vex::mac::notifyVexilActiveSignal(&onWakeup);
    // Compared with the value before and not with 0, because other tests in this process use the
    // same counter.
    const int before = g_wakeups;
    QLocalSocket socket;
    socket.connectToServer(vex::mac::vexilActiveSignalName());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // A well-formed request whose command is not the activating one, so the content decides and
    // not the mere connection.
    socket.write("{\"command\":\"other\"}\n");
    socket.waitForBytesWritten(5000);
    // The event loop runs for 300 ms, giving a wrongly accepted request the time to reach the
    // callback.
    QTest::qWait(300);
    EXPECT_EQ(g_wakeups, before);
}
