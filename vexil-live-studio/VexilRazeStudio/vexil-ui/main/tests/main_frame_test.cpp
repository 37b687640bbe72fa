// The main frame with the main window inside: shown, pictured, and closed
// through the main window's close sequence. The main window's own start (its
// profile, audio and video) is left to the program's start tests.
#include <VEXBasic.h>
#include <VEXMainView.h>
#include <VEXBasicStatusBar.h>

#include "product-services-environment.h"

#include <VEXBlockDump.h>
#include <VEXCustomMacWindow.h>
#include <VEXKdalData.h>

#include <vex-ui-modal.h>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Frame
{
    Frame() : view(new VEXMainView(nullptr)), basic(new VEXBasic(view))
    {
        auto *layout = new QHBoxLayout(view->content());
        layout->setContentsMargins(5, 0, 5, 5);
        layout->addWidget(basic, 1);
    }
    ~Frame() { delete view; }

    VEXMainView *view;
    VEXBasic *basic;
};

} // namespace

TEST(MainFrame, IsShownWithTheMainWindowInItsContent)
{
    Frame frame;
    QSignalSpy shown(frame.view, &VEXMainView::isshowSignal);
    frame.view->resize(1280, 720);
    frame.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.view));
    EXPECT_TRUE(frame.view->isVisible());
    EXPECT_TRUE(frame.basic->isVisible());
    EXPECT_EQ(frame.basic->window(), frame.view);
    EXPECT_EQ(VEXMainView::instance(), frame.view);
    EXPECT_EQ(VEXBasic::instance(), frame.basic);
    EXPECT_EQ(frame.basic->getMainView(), frame.view);
    ASSERT_GE(shown.count(), 1);
    EXPECT_TRUE(shown.first().first().toBool());
    // The window manager draws the frame's title bar with its own buttons; the custom one stays hidden.
    EXPECT_FALSE(frame.view->findChild<QWidget *>(QStringLiteral("titleBar"))->isVisible());
    ASSERT_NE(frame.view->customMacWindow(), nullptr);
    EXPECT_FALSE(frame.view->customMacWindow()->getMinButtonHidden());
    EXPECT_FALSE(frame.view->customMacWindow()->getMaxButtonHidden());
    EXPECT_FALSE(frame.view->customMacWindow()->getCloseButtonHidden());

    const QString folder = QStringLiteral(VEX_BUNDLE_DIR "/../screenshots");
    QDir().mkpath(folder);
    const QImage picture = frame.view->grab().toImage();
    EXPECT_EQ(picture.size(), frame.view->size() * frame.view->devicePixelRatio());
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/vexui-main_empty_main_window.png")));
}

TEST(MainFrame, TheBlockMonitorWaitsAsLongAsThePolicySays)
{
    struct Case
    {
        const char *document;
        int seconds;
    };
    const Case cases[] = {
        {R"({"optional": {"common": {"uiBlockingTimeS": 4}}})", 4},
        {R"({"optional": {"common": {"uiBlockingTimeS": 0}}})", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        VEXKdalData::instance()->getKdalData(QByteArray(c.document));
        Frame frame;
        EXPECT_EQ(VEXBlockDump::instance()->timeoutSeconds(), c.seconds);
    }
    VEXKdalData::instance()->getKdalData(QByteArray());
}

TEST(MainFrame, ClosingTheMainWindowRunsTheFramesCloseSequence)
{
    Frame frame;
    auto *bar = new VEXBasicStatusBar;
    frame.view->setStatusBar(bar);
    int calls = 0;
    bool refuse = true;
    frame.view->setCloseEventCallback([&](QCloseEvent *event) {
        ++calls;
        if (refuse) {
            // As the close sequence refuses: it clears the closing flag itself.
            event->ignore();
            vex_set_main_window_closing(false);
        } else {
            frame.basic->mainViewClose(event);
        }
    });
    frame.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.view));

    vex_set_main_window_closing(false);
    frame.basic->close(); // as Ctrl+C does: the main window asks its frame
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(frame.view->isVisible()) << "a refused close keeps the frame open";
    EXPECT_FALSE(vex_is_main_window_closing());

    refuse = false;
    frame.basic->close();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(frame.view->isVisible());
    EXPECT_TRUE(vex_is_main_window_closing());
    // The status reports go on until the status bar goes.
    EXPECT_TRUE(bar->statusMonitorRunning());
    vex_set_main_window_closing(false);
}

// A close the sequence postpones (a stream set-up still runs) leaves the frame open and the
// main-window-closing flag set: the close comes back by itself a second later.
TEST(MainFrame, AClosePostponedForAStreamSetUpKeepsTheClosingFlag)
{
    Frame frame;
    int calls = 0;
    frame.view->setCloseEventCallback([&](QCloseEvent *event) {
        ++calls;
        event->ignore(); // the sequence's postponement leaves the flag as it is
    });
    frame.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.view));
    vex_set_main_window_closing(false);
    frame.view->close();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(frame.view->isVisible()) << "postponed, not closed";
    EXPECT_TRUE(vex_is_main_window_closing()) << "a postponed close is still a close on its way";
    vex_set_main_window_closing(false);
}

TEST(MainFrame, ShowingFromOutsideRaisesTheFrame)
{
    Frame frame;
    frame.basic->SetShowing(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.view));
    frame.basic->SetShowing(false);
    EXPECT_FALSE(frame.view->isVisible());
    frame.basic->SetShowing(true);
    EXPECT_TRUE(frame.view->isVisible());
}
