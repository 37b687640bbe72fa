// The session's log file: a new file per start named after the time, the
// newest earlier file as the previous log, and the lines the hook writes.
#include <session-log.h>

#include <rir/base.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives the whole file as UTF-8 text, or a null string when it cannot be opened. A null string
// contains nothing, so a missing log fails the positive checks on its text.
QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(SessionLog, EachStartWritesItsOwnFileAndKnowsThePreviousOne)
{
    QTemporaryDir home;
    const QString folder = home.filePath("VexilRazeStudio/logs");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The only earlier log in the folder, so its name is the one expected as the previous log.
    QFile old(folder + "/20200101000000.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier session\n");
    old.close();

    QString error;
    ASSERT_TRUE(vex_open_session_log(folder, &error)) << error.toStdString();
    const QString first = vex_session_log_name();
    EXPECT_TRUE(first.endsWith(".txt")) << first.toStdString();
    EXPECT_NE(first, "20200101000000.txt");
    EXPECT_EQ(vex_previous_log_name(), "20200101000000.txt");
    vex_session_log_line(LOG_INFO, "main/main-frame", "main window shown");
    vex_session_log_line(LOG_ERROR, "rir", "a failure");
    // The line sent after this close must be dropped, so the file is read only once all three
    // lines were sent.
    vex_close_session_log();
    vex_session_log_line(LOG_INFO, "rir", "after the close");

    const QString text = read(folder + '/' + first);
    EXPECT_TRUE(text.contains("[INFO] [main/main-frame]: main window shown\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("[ERROR] [rir]: a failure\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("after the close"));
    EXPECT_EQ(read(old.fileName()), "an earlier session\n") << "the earlier log is left as it was";

    // A second start in the same second gets a name of its own.
    ASSERT_TRUE(vex_open_session_log(folder, &error)) << error.toStdString();
    // The folder now holds the 2020 log and the first session's log. The newer of the two must be
    // the previous one.
    EXPECT_NE(vex_session_log_name(), first);
    EXPECT_EQ(vex_previous_log_name(), first);
    vex_close_session_log();
}

TEST(SessionLog, AFolderThatCannotBeMadeIsAnErrorWithNoNames)
{
    QTemporaryDir home;
    // A plain file takes the name logs, so no folder logs/inner can be made beneath it.
    QFile blocker(home.filePath("logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(vex_open_session_log(home.filePath("logs/inner"), &error));
    EXPECT_FALSE(error.isEmpty());
}
