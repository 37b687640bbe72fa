// The figures of the status bar and panel: the congestion colour, counters
// against their baselines (also when they go back), state levels, value texts,
// and the frame-drop notice windows with their once-until-recovered rule.
#include <vex-studio-screenshot.h>
#include <VEXBasicStatusPanel.h>
#include <vex-status-figures.h>

#include <rir/platform.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <limits>

namespace {

using namespace vex::status;

TEST(StatusFigures, CongestionColourFollowsTheSmoothedCongestion)
{
    struct Case
    {
        float current, previous;
        QColor expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, QColor(0, 255, 0)},     {1.0f, 0.0f, QColor(255, 0, 0)},   {0.25f, 0.25f, QColor(127, 255, 0)},
        {0.75f, 0.75f, QColor(255, 127, 0)}, {0.0f, 1.0f, QColor(255, 255, 0)}, // a falling congestion is averaged
        {0.8f, 0.0f, QColor(255, 101, 0)}, // a rising one is taken as it is (2 x 0.2 in float, truncated)
        {1.5f, 1.5f, QColor(255, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(congestionColor(c.current, c.previous), c.expected) << c.current << " after " << c.previous;
}

TEST(StatusFigures, CountersStartAgainWhenTheyGoBack)
{
    constexpr uint32_t unset = std::numeric_limits<uint32_t>::max();
    uint32_t firstTotal = unset, firstDropped = unset;
    // The first reading below the all-bits baseline starts the count.
    DropFigures f = rebaseFrames(100, 4, firstTotal, firstDropped);
    EXPECT_EQ(f.total, 0u);
    EXPECT_EQ(firstTotal, 100u);
    f = rebaseFrames(300, 14, firstTotal, firstDropped);
    EXPECT_EQ(f.total, 200u);
    EXPECT_EQ(f.dropped, 10u);
    EXPECT_DOUBLE_EQ(f.percent, 5.0);
    // A pipeline that restarted reads less than the baseline: no negative or huge figure.
    f = rebaseFrames(20, 0, firstTotal, firstDropped);
    EXPECT_EQ(f.total, 0u);
    EXPECT_EQ(f.dropped, 0u);
    f = rebaseFrames(50, 3, firstTotal, firstDropped);
    EXPECT_EQ(f.total, 30u);
    EXPECT_EQ(f.dropped, 3u);

    struct Case
    {
        int32_t total, dropped, firstTotal, firstDropped;
        int32_t expectedTotal, expectedDropped;
        double expectedPercent;
    };
    const Case network[] = {
        {1000, 50, 0, 0, 1000, 50, 5.0},      {1000, 50, 400, 20, 600, 30, 5.0},
        {300, 2, 400, 20, 300, 2, 2.0 / 3.0}, // the output restarted: counted from its own start
        {400, 20, 400, 20, 0, 0, 0.0},        {-5, -1, 0, 0, 0, 0, 0.0}, // a counter that wrapped reads as none
    };
    for (const Case &c : network) {
        int32_t ft = c.firstTotal, fd = c.firstDropped;
        const NetworkFigures n = rebaseNetwork(c.total, c.dropped, ft, fd);
        EXPECT_EQ(n.total, c.expectedTotal) << c.total;
        EXPECT_EQ(n.dropped, c.expectedDropped) << c.total;
        EXPECT_NEAR(n.percent, c.expectedPercent, 1e-9) << c.total;
        EXPECT_GE(n.total, 0);
        EXPECT_GE(n.dropped, 0);
    }
}

TEST(StatusFigures, LevelsAndTexts)
{
    EXPECT_EQ(fpsLevel(23.9, 30), 2);
    EXPECT_EQ(fpsLevel(28, 30), 1);
    EXPECT_EQ(fpsLevel(28.5, 30), 0);
    EXPECT_EQ(dropLevel(6, 120, 30), 0); // fewer than five seconds of frames
    EXPECT_EQ(dropLevel(6, 150, 30), 2);
    EXPECT_EQ(dropLevel(1.5, 150, 30), 1);
    EXPECT_EQ(networkLevel(1.5), 1);
    EXPECT_EQ(networkLevel(5.5), 2);
    EXPECT_EQ(networkLevel(1.0), 0);

    EXPECT_EQ(bitrateText(10000), QStringLiteral("10 Mb/s"));
    EXPECT_EQ(bitrateText(9999), QStringLiteral("9999 kb/s"));
    EXPECT_EQ(megabytesText(1024), QStringLiteral("1024.0 MiB"));
    EXPECT_EQ(megabytesText(1536), QStringLiteral("1.5 GiB"));
    EXPECT_EQ(diskText(int64_t(1) << 30), QStringLiteral("1024.0 MB"));
    EXPECT_EQ(diskText((int64_t(1) << 30) + 1), QStringLiteral("1.0 GB"));
    EXPECT_EQ(diskText(int64_t(3) << 40), QStringLiteral("3.0 TB"));
    EXPECT_EQ(dropsText(3, 200, 1.5), QStringLiteral("3 / 200 (1.5%)"));
    EXPECT_EQ(noticeText(QStringLiteral("The network dropped %1 frames (%2%)."), 37, 12.46),
              QStringLiteral("The network dropped 37 frames (12.5%)."));
}

class Notices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int type = 0; type < 8; ++type)
            panel.SetNotified(VEXBasicStatusPanel::StreamingNoticeType(type), false);
    }

    // Feeds readings whose per-refresh drop rates are the given percentages (of 100 frames each).
    void feed(VEXBasicStatusPanel::DroppedCount &counter, std::initializer_list<int> rates)
    {
        for (int rate : rates) {
            total += 100;
            dropped += unsigned(rate);
            panel.checkDroppedCount(total, dropped, 0.0, VEXBasicStatusPanel::NoticeDropRenderingFrameWarning,
                                    VEXBasicStatusPanel::NoticeDropRenderingFrameError, counter);
        }
    }

    static bool notified(VEXBasicStatusPanel::StreamingNoticeType type)
    {
        return VEXBasicStatusPanel::IsNotified(type);
    }

    VEXBasicStatusPanel panel;
    unsigned total = 1000;
    unsigned dropped = 1;
};

TEST_F(Notices, AWindowOfTenRaisesTheErrorOrTheWarningOnceUntilItRecovers)
{
    using P = VEXBasicStatusPanel;
    struct Case
    {
        std::initializer_list<int> rates;
        int level;
    };
    const Case cases[] = {
        {{6, 6, 6, 0, 0, 0, 0, 0, 0, 0}, 2},
        {{6, 6, 2, 0, 0, 0, 0, 0, 0, 0}, 1},
        {{6, 6, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{2, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        P::DroppedCount counter;
        feed(counter, {0}); // the first reading only sets the reference
        EXPECT_TRUE(counter.samples.isEmpty());
        std::vector<int> rates(c.rates);
        for (size_t i = 0; i + 1 < rates.size(); ++i)
            feed(counter, {rates[i]});
        EXPECT_EQ(counter.level, 0) << "nine samples raise nothing";
        feed(counter, {rates.back()});
        EXPECT_EQ(counter.level, c.level);
        EXPECT_EQ(notified(P::NoticeDropRenderingFrameError), c.level == 2);
        // An error also marks its warning, so that the warning stays silent.
        EXPECT_EQ(notified(P::NoticeDropRenderingFrameWarning), c.level >= 1);
    }

    // From error to the warning range within 61 s: nothing changes.
    P::DroppedCount counter;
    feed(counter, {0, 6, 6, 6, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(counter.level, 2);
    const int64_t raised = counter.lastNoticeTime;
    EXPECT_GT(raised, 0);
    feed(counter, {2}); // 6, 6 and three over 1 % in the window
    EXPECT_EQ(counter.level, 2) << "under 61 s since the error";
    // After 61 s the warning level is taken, silently: the error marked the warning.
    counter.lastNoticeTime = int64_t(os_gettime_ns()) - 62000000000LL;
    feed(counter, {2});
    EXPECT_EQ(counter.level, 1);
    const int64_t warned = counter.lastNoticeTime;
    EXPECT_GT(warned, raised);
    EXPECT_TRUE(notified(P::NoticeDropRenderingFrameWarning));
    EXPECT_TRUE(notified(P::NoticeDropRenderingFrameError));
    // Back to normal: both notices clear, the clock of the last notice stays.
    feed(counter, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(counter.level, 0);
    EXPECT_FALSE(notified(P::NoticeDropRenderingFrameError));
    EXPECT_FALSE(notified(P::NoticeDropRenderingFrameWarning));
    EXPECT_EQ(counter.lastNoticeTime, warned);
    // Bad again within 61 s of the last notice: silent; after 61 s: raised again.
    feed(counter, {6, 6, 6});
    EXPECT_EQ(counter.level, 0);
    counter.lastNoticeTime = int64_t(os_gettime_ns()) - 62000000000LL;
    feed(counter, {0});
    EXPECT_EQ(counter.level, 2);
    EXPECT_TRUE(notified(P::NoticeDropRenderingFrameError));
}

TEST_F(Notices, ReadingsThatGoBackOrStandStillAddNoHugeSample)
{
    using P = VEXBasicStatusPanel;
    P::DroppedCount counter;
    feed(counter, {0, 0});
    ASSERT_EQ(counter.samples.size(), 1);
    // The total did not advance: a 0 sample.
    panel.checkDroppedCount(total, dropped, 0.0, P::NoticeDropRenderingFrameWarning, P::NoticeDropRenderingFrameError,
                            counter);
    EXPECT_EQ(counter.samples.last(), 0);
    // The counters restarted below the reference: a new reference, no sample.
    panel.checkDroppedCount(10, 0, 0.0, P::NoticeDropRenderingFrameWarning, P::NoticeDropRenderingFrameError, counter);
    EXPECT_EQ(counter.samples.size(), 2);
    EXPECT_EQ(counter.lastTotal, 10u);
    for (int value : counter.samples)
        EXPECT_LE(value, 100);

    // Paused: readings change nothing once the reference is set.
    panel.setPaused(true);
    P::DroppedCount fresh;
    panel.checkDroppedCount(50, 1, 0.0, P::NoticeDropRenderingFrameWarning, P::NoticeDropRenderingFrameError, fresh);
    EXPECT_EQ(fresh.lastTotal, 50u) << "the reference is taken even while paused";
    panel.checkDroppedCount(150, 20, 0.0, P::NoticeDropRenderingFrameWarning, P::NoticeDropRenderingFrameError, fresh);
    EXPECT_TRUE(fresh.samples.isEmpty());
    EXPECT_EQ(fresh.lastTotal, 50u);
    panel.setPaused(false);
}

TEST_F(Notices, TheNetworkRuleWorksOnTheRunningShareWithoutAWindow)
{
    using P = VEXBasicStatusPanel;
    struct Step
    {
        double percent;
        bool warning, error;
    };
    const Step steps[] = {
        {1.5, true, false}, {0.5, false, false}, {5.5, true, true}, {2.0, true, true}, {0.0, false, false},
    };
    for (const Step &s : steps) {
        panel.checkNetworkDrops(1200, s.percent);
        EXPECT_EQ(notified(P::NoticeDropNetworkFrameWarning), s.warning) << s.percent;
        EXPECT_EQ(notified(P::NoticeDropNetworkFrameError), s.error) << s.percent;
    }
    panel.SetNotified(P::StreamingNoticeType(9), true); // out of range: ignored
}

TEST(StatusPanelLook, TheCanvasImagesTakeTwentyTwoPixelsSquare)
{
    VEXBasicStatusPanel panel;
    panel.onDualOutputChanged(true);
    panel.move(20, 20);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::qWait(200);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    vex::test::saveScreenScreenshot(QStringLiteral("status-panel-canvas-images"));
    struct Case
    {
        QLabel *image;
        bool horizontal;
    };
    const Ui_VEXBasicStatusPanel &form = panel.form();
    const Case cases[] = {
        {form.networkStateImage, true},
        {form.encodingFramedropImage, true},
        {form.networkStateImageV, false},
        {form.encodingFramedropImageV, false},
    };
    // The canvas outline, inactive at start, reaches the edges of the 22 px box along its long side.
    const QColor outline(0x66, 0x66, 0x66);
    for (const Case &c : cases) {
        const QString name = c.image->objectName();
        ASSERT_TRUE(c.image->isVisible()) << name.toStdString();
        EXPECT_EQ(c.image->size(), QSize(22, 22)) << name.toStdString();
        const QPoint origin = c.image->mapToGlobal(QPoint(0, 0));
        const QPoint ends[2] = {c.horizontal ? QPoint(0, 11) : QPoint(11, 0),
                                c.horizontal ? QPoint(21, 11) : QPoint(11, 21)};
        for (const QPoint &end : ends)
            EXPECT_EQ(screen.pixelColor(origin + end), outline)
                << name.toStdString() << " at " << end.x() << "," << end.y();
    }
}

} // namespace
