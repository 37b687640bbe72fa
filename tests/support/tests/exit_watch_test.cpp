// A program whose tests ended but which does not end itself writes its threads' stacks and ends as
// failed, instead of running into CTest's time-out without a word.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>

#include <unistd.h>

namespace {

constexpr const char *kChildHangs = "VEX_TEST_EXIT_WATCH_CHILD";

void hangAtExit()
{
    for (;;)
        ::pause();
}

// Run by the case below in a child program: passes, then never ends.
TEST(ExitWatch, ChildHangsAfterItsTests)
{
    if (qgetenv(kChildHangs).isEmpty())
        GTEST_SKIP() << "run by ExitWatch.AProgramThatDoesNotEndAfterItsTestsSaysSoAndFails";
    std::atexit(hangAtExit);
}

TEST(ExitWatch, AProgramThatDoesNotEndAfterItsTestsSaysSoAndFails)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildHangs), QStringLiteral("1"));
    environment.insert(QStringLiteral("VEX_TEST_EXIT_SECONDS"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ExitWatch.ChildHangs*")});
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the child still hangs after its tests";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test."))) << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(child.exitCode(), 0) << "a passed program that hangs at its end fails";
    EXPECT_TRUE(err.contains(QStringLiteral("the program did not end within 2 s after its tests")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("hangAtExit")) || err.contains(QStringLiteral("no gdb")))
        << "the stacks show where it waits\n"
        << err.toStdString();
}

} // namespace
