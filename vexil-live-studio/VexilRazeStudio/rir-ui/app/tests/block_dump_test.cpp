// The UI block monitor sees a stuck main thread from its own thread.
#include <VEXBlockDump.h>

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

TEST(BlockDump, BlockStateNeedsTheFullLimit)
{
    EXPECT_TRUE(VEXBlockDump::isBlockState(1000, 2000, 1000));
    EXPECT_FALSE(VEXBlockDump::isBlockState(1000, 1999, 1000));
    EXPECT_FALSE(VEXBlockDump::isBlockState(2000, 1000, 10)); // a heartbeat newer than the clock
    EXPECT_FALSE(VEXBlockDump::isHandleSigned(nullptr, 0));
}

TEST(BlockDump, AMainThreadStuckForTwoSecondsGivesOneReport)
{
    VEXBlockDump *dump = VEXBlockDump::instance();
    dump->setTimeoutSource([] { return 1; });
    std::atomic<int> blocked{0}, recovered{0}, reports{0};
    // Counted on the monitor thread itself: nothing waits for the main thread.
    QObject::connect(
        dump, &VEXBlockDump::uiBlocked, dump, [&] { ++blocked; }, Qt::DirectConnection);
    QObject::connect(
        dump, &VEXBlockDump::uiRecovered, dump, [&] { ++recovered; }, Qt::DirectConnection);
    QObject::connect(
        dump, &VEXBlockDump::dumpSaved, dump, [&] { ++reports; }, Qt::DirectConnection);

    dump->startMonitor();
    dump->startMonitor(); // one timer, one thread
    QTest::qWait(1500);
    EXPECT_EQ(blocked, 0);

    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(blocked, 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return recovered == 1; }, 5000));
    QTest::qWait(1000);
    EXPECT_EQ(blocked, 1);
    EXPECT_EQ(reports, 1);
    dump->stopMonitor();
}
