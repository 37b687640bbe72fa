// The two progress frames: the numbered SVG cycle and the turning picture.
#include <ChannelCommandFunctions.h>
#include <LoadingFrame.h>
#include <VEXAddingFrame.h>

#include <channels-resources.h>
#include <vex_channel_const.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// Renders the widget into a PNG in the screenshot directory, which is created if absent. No result
// is checked, so a picture that can't be written does not change the outcome of a test.
void saveShot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

TEST(AddingFrame, CyclesThroughEightFramesAndHidesAnEmptyText)
{
    // Called before any picture is loaded, and repeated in each test so that each can run alone.
    vex_channels_init_resources();
    VEXAddingFrame frame;
    frame.setSourceFirstFile(channel_data::g_goliveLoadingPixPath);
    EXPECT_EQ(frame.currentFrame(), 1);
    EXPECT_FALSE(frame.pixLabel()->pixmap().isNull()) << "the black frames are in the resources";
    // Frames count from 1: seven ticks lead from 1 to 8, and the eighth wraps to 1.
    for (int tick = 0; tick < 8; ++tick)
        frame.nextFrame();
    EXPECT_EQ(frame.currentFrame(), 1) << "eight ticks come back to the first frame";

    frame.setContent(QString());
    // A child of a hidden window is never visible, so the frame is shown first; only then does the
    // check depend on the empty text.
    frame.show();
    EXPECT_FALSE(frame.textLabel()->isVisible());
    frame.setContent(QStringLiteral("Adding"));
    EXPECT_TRUE(frame.textLabel()->isVisible());
    saveShot(&frame, "adding-frame");

    frame.start(20);
    // Three ticks of 20 ms lead from frame 1 to 4. Should the polling miss that frame, it returns
    // eight ticks later, well within the 2 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.currentFrame() == 4; }, 2000));
    frame.stop();
    const int stopped = frame.currentFrame();
    // Five tick lengths pass here, enough for a timer still running to change the frame.
    QTest::qWait(100);
    EXPECT_EQ(frame.currentFrame(), stopped);
}

TEST(LoadingFrameTurn, AMissingPictureTurnsNothingAndSixStepsComeBackToTheStart)
{
    vex_channels_init_resources();
    LoadingFrame missing;
    missing.initialize(QStringLiteral(":/no/such/picture.svg"), 50);
    EXPECT_EQ(missing.angle(), 0);
    // Both initialize() and an explicit step leave the angle at 0 when no picture was loaded.
    missing.next();
    EXPECT_EQ(missing.angle(), 0);

    LoadingFrame frame;
    frame.initialize(QStringLiteral(":/resource/images/loading/loading-1.svg"), 500);
    EXPECT_EQ(frame.angle(), 60) << "the first step shows at once";
    // A turn is six steps of 60 degrees and initialize() has taken the first, so five more go
    // through 120, 180, 240 and 300 back to 0.
    for (int step = 0; step < 5; ++step)
        frame.next();
    EXPECT_EQ(frame.angle(), 0);
    EXPECT_FALSE(frame.iconLabel()->pixmap().isNull());
    frame.resize(102, 44);
    frame.show();
    saveShot(&frame, "loading-frame");
}

TEST(LoadingFrameTurn, ANewTickWaitsForTheNextStart)
{
    vex_channels_init_resources();
    LoadingFrame frame;
    frame.initialize(QStringLiteral(":/resource/images/loading/loading-1.svg"), 300);
    frame.setTick(40);
    // The new tick is only remembered here; start() hands it to the timer.
    EXPECT_EQ(frame.timerInterval(), 300);
    frame.start();
    EXPECT_EQ(frame.timerInterval(), 40);
}

// After setting the turned picture a step lets the application process its pending events once, so
// the picture is drawn while the caller keeps the event loop busy; a frame without a picture does nothing.
TEST(LoadingFrameTurn, AStepProcessesThePendingEventsOnceItsPictureIsSet)
{
    vex_channels_init_resources();
    LoadingFrame missing;
    bool ranWithoutPicture = false;
    // A zero timer fires only when events are processed, so the flag shows whether next() did so.
    QTimer::singleShot(0, &missing, [&ranWithoutPicture] { ranWithoutPicture = true; });
    missing.next();
    EXPECT_FALSE(ranWithoutPicture) << "no picture, no step";
    // Lets the first timer fire now, so it is no longer pending when the second half begins.
    QTest::qWait(20);

    LoadingFrame frame;
    // initialize() would take a step itself and set a picture before the handler is queued, which
    // would make the order check below meaningless.
    frame.setImage(QStringLiteral(":/resource/images/loading/loading-1.svg"));
    bool ran = false;
    bool pictureSetFirst = false;
    auto *icon = frame.findChild<QLabel *>(QStringLiteral("LoadingIconLabel"));
    // The handler dereferences the label, so the test must stop here if it was not found.
    ASSERT_NE(icon, nullptr);
    QTimer::singleShot(0, &frame, [&] {
        ran = true;
        pictureSetFirst = !icon->pixmap().isNull();
    });
    frame.next();
    EXPECT_TRUE(ran) << "the pending handler ran inside the step";
    EXPECT_TRUE(pictureSetFirst) << "after the picture was set";
}

TEST(LoadingFrameTurn, TheBusyFrameTurnsCentredOnItsParentAndIsGoneWithIt)
{
    vex_channels_init_resources();
    // Created on the heap because the test deletes it midway to see what happens to the busy
    // frame.
    auto *parent = new QWidget;
    parent->resize(400, 300);
    parent->show();
    // QPointer turns null when its object is destroyed, so it can be checked after the parent is
    // gone.
    QPointer<LoadingFrame> busy = createBusyFrame(parent);
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(busy->isRunning());
    EXPECT_EQ(busy->timerInterval(), 500);
    // QRect::center() rounds to whole pixels, for example 199 for a width of 400, so the centres
    // may differ by one.
    EXPECT_LE(std::abs(busy->geometry().center().x() - parent->rect().center().x()), 1);
    EXPECT_LE(std::abs(busy->geometry().center().y() - parent->rect().center().y()), 1);
    delete parent;
    EXPECT_TRUE(busy.isNull());
}

} // namespace
