// The display widget: created once its window is exposed, sized in device pixels, its
// background colour and texts, the end of its native surface, and the program's picture
// shown in its window on the X server.
#include "preview-test-support.h"

#include <RIRQTDisplay.h>
#include <VEXPreviewMaskWidget.h>
#include <display-helpers.h>

#include <QDialog>
#include <QLabel>
#include <QOpenGLWidget>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>

#include "vex-test-x11.h"

namespace {

// Gives each test a running core with the small canvas; the size and fit cases below do arithmetic
// only and so use plain TEST.
class DisplayWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(previewtest::StartCore()); }
};

QSize DisplaySize(rir_display_t *display)
{
    uint32_t cx = 0, cy = 0;
    rir_display_size(display, &cx, &cy);
    return QSize(int(cx), int(cy));
}

TEST(DisplayPixelSize, RoundsEachSideHalfAwayFromZero)
{
    // 301 at 1.5 is 451.5 and becomes 452. 3 at 1.5 is 4.5 and becomes 5, where rounding half to
    // even would give 4.
    struct Case
    {
        QSize logical;
        qreal ratio;
        QSize pixels;
    } cases[] = {
        {{300, 169}, 2.0, {600, 338}}, {{301, 100}, 1.5, {452, 150}}, {{112, 112}, 1.25, {140, 140}},
        {{1, 3}, 1.5, {2, 5}},         {{0, 0}, 2.0, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RIRQTDisplay::PixelSize(c.logical, c.ratio), c.pixels) << c.logical.width() << " at " << c.ratio;
}

TEST(DisplayFit, PlacesTheCanvasCentredWithItsAspect)
{
    // The smaller of the two side ratios is the scale. In the wide window that is 400 / 1080, so
    // 1920 becomes 711; the 289 pixels left over put x at 145, half of them rounded up.
    struct Case
    {
        uint32_t baseCX, baseCY, cx, cy;
        int x, y, w, h;
    } cases[] = {
        {1920, 1080, 224, 224, 0, 49, 224, 126},   // 16:9 in a square
        {1080, 1920, 224, 224, 49, 0, 126, 224},   // 9:16 in a square
        {1920, 1080, 960, 540, 0, 0, 960, 540},    // exact
        {1920, 1080, 1000, 400, 145, 0, 711, 400}, // wide window
    };
    for (const Case &c : cases) {
        const RIRFittedArea area = RIRFitBaseIntoWindow(c.baseCX, c.baseCY, c.cx, c.cy);
        EXPECT_EQ(QRect(area.x, area.y, area.cx, area.cy), QRect(c.x, c.y, c.w, c.h)) << c.cx << "x" << c.cy;
    }
    // With a base width of 0 there is no ratio to scale by; the fit has to come back with a width
    // of 0 instead.
    EXPECT_EQ(RIRFitBaseIntoWindow(0, 1080, 100, 100).cx, 0) << "no base size";
}

TEST_F(DisplayWidgetTest, HiddenWidgetHasNoDisplayUntilItsWindowShows)
{
    QWidget window;
    window.setLayout(new QVBoxLayout);
    auto *display = new RIRQTDisplay(&window);
    window.layout()->addWidget(display);
    // The spies are connected before the window shows, or a creation during show() would go
    // uncounted.
    QSignalSpy created(display, &RIRQTDisplay::DisplayCreated);
    QSignalSpy resized(display, &RIRQTDisplay::DisplayResized);

    window.resize(300, 200);
    display->resize(240, 135);
    display->ResizeDisplay();
    QCoreApplication::processEvents();
    EXPECT_EQ(display->GetDisplayHandle(), nullptr);
    EXPECT_EQ(resized.count(), 0);
    EXPECT_EQ(created.count(), 0);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->GetDisplayHandle() != nullptr; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(DisplaySize(display->GetDisplayHandle()), display->GetWidgetSize());

    // A resize of the shown widget follows in device pixels and is announced.
    const int before = resized.count();
    // The layout may resize the display more than once for one window resize, so the test waits
    // for a count above the earlier one instead of an exact number.
    window.resize(500, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return resized.count() > before; }, 5000));
    EXPECT_EQ(DisplaySize(display->GetDisplayHandle()), display->GetWidgetSize());
    // Still one creation: a resize keeps the display and only changes its size.
    EXPECT_EQ(created.count(), 1);
}

// A display inside a window of its own, as every user places one.
struct Hosted
{
    // Declared before the reference because members are initialised in this order and the display
    // is made with &window as its parent. The window owns the display and deletes it, so the
    // reference is good as long as the Hosted lives.
    QWidget window;
    RIRQTDisplay &display;
    Hosted() : display(*new RIRQTDisplay(&window))
    {
        window.setLayout(new QVBoxLayout);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.layout()->addWidget(&display);
    }
    void show(int w, int h)
    {
        window.resize(w, h);
        window.show();
    }
};

// A subclass that reports a fixed size (as the scene tile does) still gets its display made and
// kept at the widget's pixel size, also when its window shows again.
TEST_F(DisplayWidgetTest, DisplayFollowsThePixelSizeNotAReportedFixedSize)
{
    struct FixedReport : RIRQTDisplay
    {
        using RIRQTDisplay::RIRQTDisplay;
        // Smaller than both window sizes used below, so a display sized from this report instead
        // of the widget would be caught.
        QSize GetWidgetSize() const override { return QSize(112, 112); }
    };
    QWidget window;
    window.setLayout(new QVBoxLayout);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    auto *display = new FixedReport(&window);
    window.layout()->addWidget(display);
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->GetDisplayHandle() != nullptr; }, 5000));
    const QSize pixels = RIRQTDisplay::PixelSize(display->size(), display->devicePixelRatioF());
    // Holds at a device pixel ratio of 1, where the display filling the 200 x 120 window has as
    // many pixels.
    EXPECT_EQ(pixels, QSize(200, 120));
    EXPECT_EQ(DisplaySize(display->GetDisplayHandle()), pixels) << "at creation";

    window.resize(260, 150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DisplaySize(display->GetDisplayHandle()) == QSize(260, 150); }, 5000));
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(DisplaySize(display->GetDisplayHandle()), QSize(260, 150)) << "after the window shows again";
}

TEST_F(DisplayWidgetTest, BackgroundColourIsKeptInLibrirOrderAndStartsTheDisplay)
{
    Hosted hosted;
    RIRQTDisplay &display = hosted.display;
    // The style sheet's #151515 applies once the widget is polished.
    display.ensurePolished();
    EXPECT_EQ(display.GetDisplayBackgroundColor(), QColor(0x15, 0x15, 0x15));

    // Set after polishing, since the style sheet's colour would otherwise replace it when the
    // window shows. Red 0x10 and blue 0xF0 differ widely, so swapped channels cannot go unnoticed.
    display.SetDisplayBackgroundColor(QColor(0x10, 0x80, 0xF0));
    EXPECT_EQ(display.GetDisplayBackgroundColor(), QColor(0x10, 0x80, 0xF0));
    EXPECT_EQ(display.property("displayBackgroundColor").value<QColor>(), QColor(0x10, 0x80, 0xF0));

    hosted.show(64, 36);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.GetDisplayHandle() != nullptr; }, 5000));
    ASSERT_TRUE(previewtest::WaitForPixel(display.GetDisplayHandle(), QPoint(5, 5), qRgb(0x10, 0x80, 0xF0)));

    display.SetDisplayBackgroundColor(QColor(0xF0, 0x20, 0x10));
    ASSERT_TRUE(previewtest::WaitForPixel(display.GetDisplayHandle(), QPoint(5, 5), qRgb(0xF0, 0x20, 0x10)));
}

TEST_F(DisplayWidgetTest, NoDisplayAfterTheSurfaceIsAboutToGo)
{
    Hosted hosted;
    RIRQTDisplay &display = hosted.display;
    hosted.show(64, 36);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.GetDisplayHandle() != nullptr; }, 5000));

    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and the handle can be checked right after.
    QPlatformSurfaceEvent going(QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed);
    QCoreApplication::sendEvent(display.windowHandle(), &going);
    EXPECT_EQ(display.GetDisplayHandle(), nullptr);
    // Three ways that could lead to a new display: a direct call, a resize and a repaint. After
    // the surface event none of them may make one.
    display.CreateDisplay(true);
    hosted.window.resize(80, 40);
    display.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(display.GetDisplayHandle(), nullptr);
}

// A texture widget placed in the window (a web view is one) turns it to OpenGL drawing, and Qt
// makes its native windows again: the display comes back on the new one.
TEST_F(DisplayWidgetTest, ANativeWindowMadeAgainGetsADisplayAgain)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    Hosted hosted;
    RIRQTDisplay &display = hosted.display;
    QSignalSpy created(&display, &RIRQTDisplay::DisplayCreated);
    display.ensurePolished(); // the style sheet's colour first
    display.SetDisplayBackgroundColor(QColor(0x20, 0xA0, 0x40));
    hosted.show(64, 36);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.GetDisplayHandle() != nullptr; }, 5000));
    const WId first = display.winId();

    auto *texture = new QOpenGLWidget;
    texture->setMinimumSize(32, 18);
    hosted.window.layout()->addWidget(texture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.winId() != first; }, 5000)) << "Qt made the window again";
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.count() == 2 && display.GetDisplayHandle(); }, 5000));
    // The test does not set the colour again, so this shows that the widget keeps it and gives it
    // to the second display.
    EXPECT_TRUE(previewtest::WaitForPixel(display.GetDisplayHandle(), QPoint(5, 5), qRgb(0x20, 0xA0, 0x40)));
}

TEST_F(DisplayWidgetTest, GuideAndFailureTextsStackGuideFirst)
{
    Hosted hosted;
    RIRQTDisplay &display = hosted.display;
    // The labels are found by object name and exist from construction on, hidden until a text is
    // shown.
    auto *guide = display.findChild<QLabel *>(QStringLiteral("displayText"));
    auto *failed = display.findChild<QLabel *>(QStringLiteral("failedText"));
    ASSERT_TRUE(guide && failed);
    // isVisible() is false for a child of a hidden window, so the checks mean something only once
    // the window shows.
    hosted.show(200, 120);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.window));
    EXPECT_FALSE(guide->isVisible());
    EXPECT_FALSE(failed->isVisible());

    display.showGuideText(QStringLiteral("Add a source"));
    display.showFailedText(QStringLiteral("The camera cannot be opened"));
    EXPECT_TRUE(guide->isVisible());
    EXPECT_TRUE(failed->isVisible());
    EXPECT_EQ(failed->text(), QStringLiteral("The camera cannot be opened"));
    EXPECT_EQ(display.layout()->indexOf(guide), 0);
    EXPECT_EQ(display.layout()->indexOf(failed), 1);
    // The labels get their positions when the layout handles its posted request; before that their
    // geometry is not yet meaningful.
    QCoreApplication::processEvents();
    EXPECT_LT(guide->geometry().top(), failed->geometry().top());

    display.hideGuideText();
    display.hideFailedText();
    EXPECT_FALSE(guide->isVisible());
    EXPECT_FALSE(failed->isVisible());
}

// The screen where the display lies. A window of another test program on the same X server
// may cover it a moment (and a frame put into a covered window is not kept): raise the window,
// let a frame be presented after that and grab again, until the pixel at `at` shows `expected`
// or the time is up.
QImage GrabWhenShown(QWidget &window, RIRQTDisplay &display, QPoint at, QRgb expected)
{
    auto presented = [&] {
        vex_display_stats stats{};
        vex_display_get_stats(display.GetDisplayHandle(), &stats);
        return stats.presented;
    };
    QImage shown;
    (void)QTest::qWaitFor(
        [&] {
            window.raise();
            const uint64_t before = presented();
            // Two more frames, because the first may have been under way already when the window
            // was raised.
            if (!QTest::qWaitFor([&] { return presented() >= before + 2; }, 5000))
                return false;
            // Grabs from the screen, so the image includes whatever covers the display, and the
            // point is counted from the display's own corner.
            shown = QGuiApplication::primaryScreen()->grabWindow(display.winId()).toImage();
            return !shown.isNull() && shown.rect().contains(at) && previewtest::NearColor(shown.pixel(at), expected, 4);
        },
        20000);
    // When the time is up this is the last grab, which may show another colour, or a null image if
    // no frame was presented; the caller checks the pixel.
    return shown;
}

// A frameless 400 x 300 window at the screen's corner, shown, whose display (in its mask) draws the
// program.
RIRQTDisplay *ShowProgramWindow(QWidget &window, VEXPreviewMaskWidget **maskOut = nullptr)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setLayout(new QVBoxLayout);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    auto *display = new RIRQTDisplay;
    // The display is made without a parent; the mask takes it as its child and the window takes
    // the mask, so destroying the window frees both.
    auto *mask = new VEXPreviewMaskWidget(display, &window);
    window.layout()->addWidget(mask);
    // Connected before show(), as the draw callback can be added only once there is a display. A
    // display made again on a new native window gets the callback too.
    QObject::connect(display, &RIRQTDisplay::DisplayCreated, display, [](RIRQTDisplay *created) {
        rir_display_add_draw_callback(created->GetDisplayHandle(), RIRDrawProgramPreview, nullptr);
    });
    window.resize(400, 300);
    window.move(0, 0);
    window.show();
    if (maskOut)
        *maskOut = mask;
    return display;
}

TEST_F(DisplayWidgetTest, ProgramPictureReachesTheWindowInsideItsMask)
{
    if (!previewtest::OnX11())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    // In 0xAABBGGRR this is blue D0, green 40, red 10, the qRgb(0x10, 0x40, 0xD0) expected below.
    rir_source_t *color = previewtest::CreateColor("Blue", 0xFFD04010);
    rir_scene_t *scene = previewtest::CreateSceneWith("Preview scene", color);
    rir_set_output_source(0, rir_scene_get_source(scene));

    QWidget window;
    VEXPreviewMaskWidget *mask = nullptr;
    auto *display = ShowProgramWindow(window, &mask);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->GetDisplayHandle() != nullptr; }, 5000));
    EXPECT_EQ(display->parentWidget(), mask);

    const QSize pixels = display->GetWidgetSize();
    // At ratio 1, 320 x 180 fits 400 x 300 at scale 1.25 as 400 x 225, which leaves a bar of about
    // 37 pixels above and below. Half of area.y is then the middle of the upper bar.
    const RIRFittedArea area = RIRFitBaseIntoWindow(320, 180, uint32_t(pixels.width()), uint32_t(pixels.height()));
    const QPoint centre(area.x + area.cx / 2, area.y + area.cy / 2);
    ASSERT_TRUE(previewtest::WaitForPixel(display->GetDisplayHandle(), centre, qRgb(0x10, 0x40, 0xD0)));
    // Above the fitted canvas: the display's background.
    const QImage frame = vex_display_get_frame(display->GetDisplayHandle());
    EXPECT_TRUE(previewtest::NearColor(frame.pixel(centre.x(), area.y / 2), qRgb(0x15, 0x15, 0x15)));

    const QPoint shownCentre(int(centre.x() / display->devicePixelRatioF()),
                             int(centre.y() / display->devicePixelRatioF()));
    // The frame above proves what was drawn; this grab proves what arrived on the screen.
    const QImage shown = GrabWhenShown(window, *display, shownCentre, qRgb(0x10, 0x40, 0xD0));
    previewtest::SaveScreenshot(shown, "preview-display");
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(previewtest::NearColor(shown.pixel(shownCentre), qRgb(0x10, 0x40, 0xD0), 4));

    window.close();
    // Channel 0 is shared by the whole test program and would keep the scene in use, so it is
    // emptied before the references are released.
    rir_set_output_source(0, nullptr);
    rir_scene_release(scene);
    rir_source_release(color);
}

// A window that lay over the display and is closed leaves the program picture, not its own.
TEST_F(DisplayWidgetTest, AClosedWindowOverTheDisplayLeavesTheProgramPicture)
{
    if (!previewtest::OnX11())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    rir_source_t *color = previewtest::CreateColor("Blue", 0xFFD04010);
    rir_scene_t *scene = previewtest::CreateSceneWith("Covered scene", color);
    rir_set_output_source(0, rir_scene_get_source(scene));

    QWidget window;
    auto *display = ShowProgramWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->GetDisplayHandle() != nullptr; }, 5000));
    const QPoint centre(window.width() / 2, window.height() / 2);
    const QRgb blue = qRgb(0x10, 0x40, 0xD0);
    ASSERT_FALSE(GrabWhenShown(window, *display, centre, blue).isNull());

    // A dialog over the middle of the display, with a display of its own (as a source's
    // properties have), then cancelled and gone.
    auto *over = new QDialog(&window);
    over->setWindowFlag(Qt::FramelessWindowHint);
    over->setLayout(new QVBoxLayout);
    over->layout()->setContentsMargins(0, 0, 0, 0);
    auto *own = new RIRQTDisplay;
    over->layout()->addWidget(own);
    // Covers x 100 to 299 and y 75 to 224 of the 400 x 300 window at the corner, so the sampled
    // centre (200, 150) lies under the dialog.
    over->setGeometry(100, 75, 200, 150);
    over->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(over));
    ASSERT_TRUE(QTest::qWaitFor([&] { return own->GetDisplayHandle() != nullptr; }, 5000));
    own->SetDisplayBackgroundColor(QColor(0x30, 0xD0, 0x30));
    QRgb seen = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Window 0 is the whole screen: the grab shows the windows as they are stacked, and
            // the centre has to be mapped to screen coordinates.
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            seen = screen.pixel(window.mapToGlobal(centre));
            return previewtest::NearColor(seen, qRgb(0x30, 0xD0, 0x30), 8);
        },
        5000))
        << "the dialog shows over the display: " << std::hex << seen;
    // reject() hides the dialog and the delete destroys it at once with its display, so nothing of
    // it is left to draw.
    over->reject();
    delete over;
    QImage screen;
    // Unlike GrabWhenShown this does not raise the window: the display has to fill the uncovered
    // place by its own drawing.
    const bool redrawn = QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return previewtest::NearColor(screen.pixel(window.mapToGlobal(centre)), blue, 4);
        },
        5000);
    // Saved before the check, so a failed run leaves its picture too.
    previewtest::SaveScreenshot(screen, "preview-after-dialog");
    EXPECT_TRUE(redrawn) << "the display shows the program where the dialog was";

    window.close();
    rir_set_output_source(0, nullptr);
    rir_scene_release(scene);
    rir_source_release(color);
}

} // namespace
