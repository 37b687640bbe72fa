// The toast frame over a window: its queued resize and show, its size by the text, the close
// button, and the five-second time-out restarted by a second show, on a clock the test turns.
#include <VEXToastMsgFrame.h>
#include <vex-studio-screenshot.h>
#include <vex-test-x11.h>
#include <vex-ui-css.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// A time-out that passes only when the test moves the clock on.
class TurnedClock : public IVEXToastClock
{
public:
    // Keeps the callback for advance() to run; it has to be set before an armed time-out runs out,
    // as advance() calls it without testing for an empty function.
    void setTimeout(std::function<void()> due) override { m_due = std::move(due); }
    void arm(int ms) override { m_left = ms; }
    void disarm() override { m_left = -1; }
    bool isArmed() const override { return m_left >= 0; }
    // Plays the passing of time by hand. A disarmed clock ignores the call. The count is set back
    // to -1 before the callback runs, so a callback that arms the clock again is not undone
    // afterwards.
    void advance(int ms)
    {
        if (m_left < 0)
            return;
        m_left -= ms;
        if (m_left <= 0) {
            m_left = -1;
            m_due();
        }
    }

private:
    std::function<void()> m_due;
    // Milliseconds left; any negative value means disarmed, so arm(0) counts as armed until the
    // next advance().
    int m_left = -1;
};

class ToastFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(420, 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The host is the parent and deletes the toast with itself, so the fixture needs no
        // tear-down.
        toast = new VEXToastMsgFrame(&host);
        // Owners style the toast with its sheet, as the sticker and music views do.
        vex_add_css(&host, {QStringLiteral("VEXToastMsgFrame")});
        auto owned = std::make_unique<TurnedClock>();
        // The raw pointer is taken before the move gives the clock away; use it only while the
        // toast lives.
        clock = owned.get();
        toast->setClock(std::move(owned));
    }

    // Waits for the queued steps posted so far.
    void settle() { QCoreApplication::processEvents(); }

    QWidget host;
    VEXToastMsgFrame *toast = nullptr;
    TurnedClock *clock = nullptr;
};

TEST_F(ToastFrame, ShownTwiceFourSecondsApartItHidesFiveSecondsAfterTheSecond)
{
    toast->SetMessage(QStringLiteral("The sticker was added."));
    toast->SetShowWidth(400);
    toast->ShowToast();
    EXPECT_FALSE(toast->isVisible()) << "the show is queued";
    // The 10000 ms is a ceiling in real time for the queued show and does not move the turned
    // clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->isVisible(); }, 10000));

    clock->advance(4000);
    // By now 1000 ms of the first 5000 are left. If this show did not arm the clock anew, the
    // advance by 4999 below would already hide the toast; with a restart it leaves 1 ms, which the
    // last advance uses up.
    toast->ShowToast();
    settle();
    clock->advance(4999);
    EXPECT_TRUE(toast->isVisible()) << "the second show restarted the time-out";
    clock->advance(1);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(ToastFrame, TheCloseButtonHidesAtOnceAndDisarmsTheTimeOut)
{
    toast->SetMessage(QStringLiteral("Download failed."));
    toast->SetShowWidth(400);
    toast->ShowToast();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->isVisible(); }, 10000));
    auto *close = toast->findChild<QPushButton *>(QStringLiteral("toastMsgCloseBtn"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_FALSE(toast->isVisible());
    EXPECT_FALSE(clock->isArmed());
    // A plain show() brings the widget back without going through ShowToast(), so the clock stays
    // disarmed and advance(5000) has nothing to run.
    toast->show();
    clock->advance(5000);
    EXPECT_TRUE(toast->isVisible()) << "no time-out is left to hide it";
}

TEST_F(ToastFrame, TakesTheShowWidthAndTheTextsHeightAndKeepsTheCloseButtonInItsCorner)
{
    QSignalSpy resized(toast, &VEXToastMsgFrame::resizeFinished);
    toast->SetMessage(QStringLiteral("A message"));
    settle();
    EXPECT_EQ(toast->width(), 0) << "no show width was given";

    const QString text = QStringLiteral("This background music is already in the list, so it was not added again.");
    toast->SetMessage(text);
    toast->SetShowWidth(260);
    toast->ShowToast();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->isVisible() && toast->width() == 260; }, 10000));
    settle();
    // The spy has been counting since before the first SetMessage(), so the resizes of both
    // messages and of the show all add to this lower bound.
    EXPECT_GE(resized.count(), 3);
    EXPECT_EQ(toast->GetMessageContent(), text);
    auto *view = toast->findChild<QTextEdit *>(QStringLiteral("toastMsgEdit"));
    ASSERT_TRUE(view);
    EXPECT_EQ(toast->height(), int(view->document()->size().height()) + 30);
    EXPECT_GT(view->document()->size().height(), 2 * view->fontMetrics().height()) << "the text wraps at 260 px";
    auto *close = toast->findChild<QPushButton *>(QStringLiteral("toastMsgCloseBtn"));
    // The button sits 7 px from the right and top edges: a button 20 px wide would be at x = 260 -
    // 20 - 7 = 233.
    EXPECT_EQ(close->pos(), QPoint(260 - close->width() - 7, 7));
    toast->move(10, 10);
    EXPECT_TRUE(vex::test::saveScreenshot(&host, QStringLiteral("vexui-channels_toast-frame")));
}

TEST_F(ToastFrame, QueuedStepsOfAFrameThatIsGoneDoNothing)
{
    QPointer<VEXToastMsgFrame> guarded(toast);
    toast->SetMessage(QStringLiteral("Soon gone"));
    toast->ShowToast();
    // Deleting the child also takes it off the host's list of children, so the host does not
    // delete it again. settle() then runs whatever was still queued for it, which must not touch
    // the freed frame.
    delete toast;
    settle();
    EXPECT_TRUE(guarded.isNull());
}

// Runs on the toast's built-in clock, without the fixture, so it takes real seconds; the 60000 ms
// is only a generous ceiling.
TEST(ToastFrameTimer, TheDefaultTimeOutHidesTheToastOnItsOwn)
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    // Declared after the host so that it is destroyed first; a host destroyed earlier would try to
    // delete this stack object as its child.
    VEXToastMsgFrame toast(&host);
    toast.SetMessage(QStringLiteral("Saved"));
    toast.SetShowWidth(280);
    toast.ShowToast();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast.isVisible(); }, 60000));
}

} // namespace
