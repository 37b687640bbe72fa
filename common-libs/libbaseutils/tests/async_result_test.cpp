// The one-shot value: the first value wins, readers wait with their events flowing,
// and a wait that sees no value gives the fallback, which then stays.
#include "vex-async-result.h"

#include <gtest/gtest.h>

#include <QString>
#include <QThread>
#include <QTimer>

#include <thread>

TEST(AsyncResult, TheFirstValueWinsAndIsReadAtOnce)
{
    vex::AsyncResult<QString> result;
    EXPECT_FALSE(result.hasValue());
    result.setValue(QStringLiteral("first"));
    result.setValue(QStringLiteral("second"));
    EXPECT_TRUE(result.hasValue());
    EXPECT_EQ(result.value(0, QStringLiteral("fallback")), QStringLiteral("first"));
}

TEST(AsyncResult, AValueFromAnotherThreadOrFromThisThreadsEventsEndsTheWait)
{
    vex::AsyncResult<int> fromThread;
    std::thread setter([fromThread] {
        QThread::msleep(100);
        fromThread.setValue(7);
    });
    EXPECT_EQ(fromThread.value(60000, -1), 7);
    setter.join();

    // The waiting thread's own events run meanwhile: a timer of this thread sets it.
    vex::AsyncResult<int> fromTimer;
    QTimer::singleShot(50, [fromTimer] { fromTimer.setValue(3); });
    EXPECT_EQ(fromTimer.value(60000, -1), 3);
}

TEST(AsyncResult, AWaitThatSeesNoValueGivesTheFallbackForEveryLaterReader)
{
    vex::AsyncResult<int> result;
    EXPECT_EQ(result.value(100, 3), 3);
    result.setValue(1);
    EXPECT_EQ(result.value(0, 9), 3) << "the fallback became the value";
}
