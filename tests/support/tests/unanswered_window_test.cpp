// A modal window or popup menu that nobody answers fails its test and is closed by the test main, so
// the program ends with its messages instead of running until CTest's time-out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// One case starts this same program again, once for each kind of window, and the other case,
// picked by the test filter, plays the child that opens the window and waits. The environment
// variable named here joins the two: its value says which window to open, and without it the
// child's case is skipped. The parent then judges the child from outside, by its exit status, its
// error output and its standard output.
constexpr const char *kChildWindow = "VEX_TEST_UNANSWERED_CHILD_WINDOW";

// Run by the case below in a child program: opens the window named and waits on it.
TEST(UnansweredWindow, ChildOpensAWindowNobodyAnswers)
{
    const QByteArray window = qgetenv(kChildWindow);
    if (window.isEmpty())
        GTEST_SKIP() << "run by UnansweredWindow.FailsItsTestAndIsClosed";
    if (window == "dialog") {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("unanswered"));
        dialog.setWindowTitle(QStringLiteral("Nobody answers"));
        dialog.exec();
    } else {
        QMenu menu;
        menu.setObjectName(QStringLiteral("unanswered"));
        menu.addAction(QStringLiteral("Nothing"));
        menu.exec(QPoint(20, 20));
    }
    // Printed after exec() has returned, so the parent can tell that the window was closed and the
    // function ran on.
    printf("the window's loop ended\n");
}

TEST(UnansweredWindow, FailsItsTestAndIsClosed)
{
    const struct
    {
        const char *window;
        const char *named;
    } cases[] = {{"dialog", "QDialog \"Nobody answers\" (unanswered) stayed open for 2 s"},
                 {"menu", "QMenu \"\" (unanswered) stayed open for 2 s"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildWindow), QString::fromLatin1(c.window));
        // The expected messages above contain this number as "2 s", so the two change together.
        environment.insert(QStringLiteral("VEX_TEST_UNANSWERED_WINDOW_SECONDS"), QStringLiteral("2"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=UnansweredWindow.ChildOpensAWindowNobodyAnswers")});
        // After a minute the child is killed and waited for before the assertion, which leaves the
        // test at once when it fails.
        const bool ended = child.waitForFinished(60000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the child still waits on its window";
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QString err = QString::fromUtf8(child.readAllStandardError());
        // A normal exit with a code other than 0 means the child ended by reporting a failed test,
        // not by crashing.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.named))) << err.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("the window's loop ended"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  FAILED  ] UnansweredWindow.ChildOpensAWindowNobodyAnswers")))
            << out.toStdString();
    }
}

} // namespace
