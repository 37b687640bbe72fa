// The error-code transform window with a stand-in converter script: Start runs
// the script to its end and reads its lines, a failed or silent run stores
// nothing, a successful one stores both paths; the file choosers start in the
// folder of the path shown.
#include <VEXErrorCodeTransformTool.h>
#include <test-tools-constants.h>

#include <RIRApp.h>
#include <vex-rsm-paths.h>
#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>
#include <vex-test-wait.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {

// The converter's command line; the spreadsheet holds the run's instructions
// ("sleep=S", "exit=N").
constexpr char kScript[] = R"(import argparse, json, sys, time
parser = argparse.ArgumentParser()
parser.add_argument("-o")
parser.add_argument("-i")
parser.add_argument("--fromui", action="store_true")
args = parser.parse_args()
print("reading " + args.i, flush=True)
for word in open(args.i).read().split():
    key, _, value = word.partition("=")
    if key == "sleep":
        time.sleep(float(value))
    if key == "exit":
        print("stopping with " + value, flush=True)
        sys.exit(int(value))
with open(args.o, "w") as out:
    json.dump({"1001": {"title": "t"}}, out)
print("written   ", flush=True)
)";

// EXPECT is used because ASSERT's bare return does not compile in a function that returns a value.
// A wrong object name is therefore reported by name, and the pointer goes back as findChild gave
// it.
template <typename T> T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Gives a test its own temporary folder, config, bundle and PATH, while the window comes from
// instance() and can carry state from one test to the next. SetUp therefore clears the log, and
// TearDown puts back the silence timeout and the environment.
class ErrorCodeTool : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is new and holds no global.ini yet; CONFIG_OPEN_ALWAYS accepts a missing file
        // where a plain open of an existing one would fail.
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        // Recognisable old values, so that expectNothingStored() notices a write of anything else,
        // even of an empty path.
        config_set_string(global, vex::testtools::kErrorCodeSection, vex::testtools::kInputFileKey, "/old/in.xlsx");
        config_set_string(global, vex::testtools::kErrorCodeSection, vex::testtools::kOutputFileKey, "/old/out.json");
        SetGlobalConfig(global);
        // The script lives in the resource data folder of a bundle of the test's own.
        previousBundle = qgetenv("VEX_BUNDLE_DIR");
        // Must be set before getDataPath() is asked, since the script has to land in the folder
        // that this variable selects.
        qputenv("VEX_BUNDLE_DIR", folder.filePath("bundle").toUtf8());
        const QString data = vex::rsm::getDataPath(QString());
        ASSERT_TRUE(QDir().mkpath(data));
        QFile script(data + QStringLiteral("/") + vex::testtools::kErrorCodeScript);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kScript);
        script.close();

        // Only "python3" on the path, as on Debian, which has no "python".
        QProcess interpreter;
        // Runs while the original PATH is still in place. Asking the interpreter for
        // sys.executable yields the path of the binary itself, which the link below needs as its
        // target.
        interpreter.start(QStringLiteral("python3"),
                          {QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)")});
        ASSERT_TRUE(interpreter.waitForFinished(10000));
        const QString python3 = QString::fromUtf8(interpreter.readAllStandardOutput()).trimmed();
        ASSERT_TRUE(QDir().mkpath(folder.filePath("bin")));
        ASSERT_TRUE(QFile::link(python3, folder.filePath("bin/python3"))) << python3.toStdString();
        // Saved before it is overwritten, so TearDown can hand the original search path back to
        // the process.
        previousPath = qgetenv("PATH");
        qputenv("PATH", folder.filePath("bin").toUtf8());

        tool = VEXErrorCodeTransformTool::instance();
        ASSERT_TRUE(tool);
        tool->show();
        // Mouse events and screenshots need a window that is really on screen, so the test goes no
        // further until it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
        QTest::mouseClick(child<QPushButton>(tool, "pushButton_clear"), Qt::LeftButton);
    }
    void TearDown() override
    {
        // SilentOrUnstartableRunsFail shortens this wait to 500 ms; without the reset the short
        // wait would stay on the window for later tests.
        tool->setSilenceTimeout(30000);
        qputenv("VEX_BUNDLE_DIR", previousBundle);
        qputenv("PATH", previousPath);
        // The global pointer is dropped before the config is closed, so nothing can reach the
        // freed config through it.
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    QString spreadsheet(const QString &name, const QByteArray &instructions)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(instructions);
        return path;
    }
    void setPaths(const QString &input, const QString &output)
    {
        child<QPlainTextEdit>(tool, "plainTextEdit")->setPlainText(input);
        child<QPlainTextEdit>(tool, "plainTextEdit_2")->setPlainText(output);
    }
    // Presses Start and waits for the run's end; false when it did not end in time.
    bool run(int timeoutMs = 20000)
    {
        // The spy has to exist before the click, because the run can end inside it. In that case
        // the count is already 1 and wait() is skipped; wait() looks for a further signal and
        // would sit out the whole timeout.
        QSignalSpy finished(tool.data(), &VEXErrorCodeTransformTool::transformFinished);
        QTest::mouseClick(child<QPushButton>(tool, "pushButton_start"), Qt::LeftButton);
        return finished.count() > 0 || finished.wait(timeoutMs);
    }
    QString log() const { return tool->findChild<QTextEdit *>("textEdit")->toPlainText(); }
    QString stored(const char *key) const
    {
        // A key without a value gives a null pointer, which is turned into a null QString instead
        // of being passed to fromUtf8.
        const char *value = config_get_string(global, vex::testtools::kErrorCodeSection, key);
        return value ? QString::fromUtf8(value) : QString();
    }
    void expectNothingStored() const
    {
        EXPECT_EQ(stored(vex::testtools::kInputFileKey), "/old/in.xlsx");
        EXPECT_EQ(stored(vex::testtools::kOutputFileKey), "/old/out.json");
    }

    // Declared first and so destroyed last among the members; the directory is removed after
    // TearDown has closed the config file inside it.
    QTemporaryDir folder;
    config_t *global = nullptr;
    QByteArray previousBundle;
    QByteArray previousPath;
    QPointer<VEXErrorCodeTransformTool> tool;
};

TEST_F(ErrorCodeTool, TheLogViewTakesRichTextAndThePathEditorsAreSixtyPixelsHigh)
{
    // The window's sheet gives the path editors 60 px inside their frames.
    for (const char *name : {"plainTextEdit", "plainTextEdit_2"}) {
        auto *editor = child<QPlainTextEdit>(tool, name);
        // The 60 px are the inside height, so the frame is added at top and bottom: a frame width
        // of 1 makes the expected height 62.
        EXPECT_EQ(editor->height(), 60 + 2 * editor->frameWidth()) << name;
    }

    // A rich-text editor: pasted formatting stays; the run's lines still go in as plain text.
    auto *view = child<QTextEdit>(tool, "textEdit");
    EXPECT_TRUE(view->acceptRichText());
    // The clipboard takes ownership of the mime data, so it is not deleted here. It carries both
    // forms, and a plain-text editor would have picked the unformatted one.
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<b>noted</b>"));
    data->setText(QStringLiteral("noted"));
    QApplication::clipboard()->setMimeData(data);
    QTest::mouseClick(view->viewport(), Qt::LeftButton);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(log(), QStringLiteral("noted"));
    QTextCursor cursor(view->document());
    // charFormat() describes the character before the cursor, so position 2 looks at the "o" of
    // "noted", well inside the pasted bold run.
    cursor.setPosition(2);
    EXPECT_GE(cursor.charFormat().fontWeight(), QFont::Bold) << "the pasted formatting stays";
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-test-tools_error_code_rich_log"));

    // This file is not created, so Start has just its refusal to add. The check uses endsWith
    // because the pasted "noted" still stands before it.
    setPaths(folder.filePath("missing.xlsx"), folder.filePath("out.json"));
    QTest::mouseClick(child<QPushButton>(tool, "pushButton_start"), Qt::LeftButton);
    EXPECT_TRUE(log().endsWith(QStringLiteral("input file must exists. and end with .xlsx"))) << log().toStdString();
}

TEST_F(ErrorCodeTool, RefusesAnInputThatIsNotAnExistingXlsxFile)
{
    // Each input breaks one condition: the first exists but has its extension in capitals, the
    // second exists with another extension, the third has the right extension but no file. The
    // first shows that the extension is compared case-sensitively.
    for (const QString &input :
         {spreadsheet("codes.XLSX", ""), spreadsheet("codes.xls", ""), folder.filePath("missing.xlsx")}) {
        setPaths(input, folder.filePath("out.json"));
        QTest::mouseClick(child<QPushButton>(tool, "pushButton_start"), Qt::LeftButton);
        EXPECT_FALSE(tool->isRunning()) << input.toStdString();
    }
    // The log is not cleared inside the loop, so the three refusals add up to a count of 3.
    EXPECT_EQ(log().count("input file must exists. and end with .xlsx"), 3) << log().toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath("out.json")));
    expectNothingStored();
}

TEST_F(ErrorCodeTool, AFailingScriptShowsItsCodeAndStoresNothing)
{
    // With "exit=2" the script prints its two lines and leaves before it opens the output file.
    setPaths(spreadsheet("codes.xlsx", "exit=2"), folder.filePath("out.json"));
    ASSERT_TRUE(run());
    EXPECT_TRUE(log().contains("\nstopping with 2\nexitCode: 2\ndone: failed")) << log().toStdString();
    // The dashed line closes the log of a successful run, so it must be missing after a failure.
    EXPECT_FALSE(log().contains("---------"));
    expectNothingStored();
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_error_code_failed"));
}

TEST_F(ErrorCodeTool, StartRunsTheScriptToItsEndAndReadsEveryLine)
{
    // findChild is called directly, since child() would record a failure for the very absence that
    // is expected here.
    EXPECT_EQ(tool->findChild<QPushButton *>(QStringLiteral("pushButton_cancel")), nullptr) << "no Cancel button";
    // One second is long enough for the 100 ms ticker below to fire several times if the event
    // loop were turning during the run.
    const QString input = spreadsheet("codes.xlsx", "sleep=1");
    QDir().mkpath(folder.filePath("out"));
    setPaths(input, folder.filePath("out"));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(100);
    // run() is avoided here: it may fall back to waiting in an event loop, which would let the
    // ticker fire and spoil the tick count.
    QSignalSpy finished(tool.data(), &VEXErrorCodeTransformTool::transformFinished);
    QTest::mouseClick(child<QPushButton>(tool, "pushButton_start"), Qt::LeftButton);
    // The run ended before Start returned, without the event loop.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(tool->isRunning());
    EXPECT_TRUE(child<QPushButton>(tool, "pushButton_start")->isEnabled());

    // An existing folder as output: the table is written inside it.
    const QString output = folder.filePath("out") + QStringLiteral("/errorCode.json");
    EXPECT_TRUE(QFile::exists(output));
    // The script prints "written" followed by three spaces, and the log holds it without them, so
    // trailing white space is trimmed from the lines.
    EXPECT_TRUE(log().contains("\nreading " + input + "\nwritten\nexitCode: 0\ndone: succeed\n---------\n"))
        << log().toStdString();
    EXPECT_EQ(stored(vex::testtools::kInputFileKey), input);
    // What is stored is the full path of the written file, not the folder that was typed in.
    EXPECT_EQ(stored(vex::testtools::kOutputFileKey), output);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-test-tools_error_code_done"));
}

TEST_F(ErrorCodeTool, TheFileChoosersStartInTheFolderOfThePathShown)
{
    struct Case
    {
        const char *button;
        QString shown;
        QString folder;
    };
    // The named files need not exist, just their folders. The third case differs from the first by
    // its empty editor, which makes the chooser fall back to the stored path.
    const Case cases[] = {
        {"pushButton", folder.filePath("in/codes.xlsx"), folder.filePath("in")},
        {"pushButton_file", folder.filePath("out/table.json"), folder.filePath("out")},
        // Nothing shown: the stored path's folder.
        {"pushButton", QString(), folder.filePath("stored")},
    };
    for (const char *name : {"in", "out", "stored"})
        ASSERT_TRUE(QDir().mkpath(folder.filePath(name)));
    // Replaces the seeded "/old/in.xlsx", whose folder need not exist, with a path whose folder
    // was just created.
    config_set_string(global, vex::testtools::kErrorCodeSection, vex::testtools::kInputFileKey,
                      folder.filePath("stored/old.xlsx").toUtf8().constData());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        setPaths(QString(), QString());
        child<QPlainTextEdit>(tool, QByteArray(c.button) == "pushButton" ? "plainTextEdit" : "plainTextEdit_2")
            ->setPlainText(c.shown);
        QString opened;
        int seen = 0;
        // Set up before the click, because the click opens a modal dialog and does not return
        // until that dialog is closed.
        vex::test::answerNextModal<QFileDialog>(
            [&opened](QFileDialog *dialog) {
                opened = dialog->directory().absolutePath();
                dialog->reject();
            },
            &seen);
        QTest::mouseClick(child<QPushButton>(tool, c.button), Qt::LeftButton);
        // Proves that a dialog really appeared and was answered once, so an empty folder below
        // cannot be mistaken for a dialog that did not open.
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(opened, QDir(c.folder).absolutePath());
    }

    // Nothing shown and nothing stored: no folder is named, so the dialog opens where the last one
    // was, not in the home folder.
    config_remove_value(global, vex::testtools::kErrorCodeSection, vex::testtools::kOutputFileKey);
    // Depends on the loop's order: its last case left the dialog in "stored", and that is the
    // folder expected at the end.
    setPaths(QString(), QString());
    QString opened;
    vex::test::answerNextModal<QFileDialog>([&opened](QFileDialog *dialog) {
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    QTest::mouseClick(child<QPushButton>(tool, "pushButton_file"), Qt::LeftButton);
    EXPECT_EQ(opened.toStdString(), QDir(folder.filePath("stored")).absolutePath().toStdString());
}

TEST_F(ErrorCodeTool, SilentOrUnstartableRunsFail)
{
    // A script silent for the whole wait is ended as a failure, not read as a success.
    setPaths(spreadsheet("codes.xlsx", "sleep=30"), folder.filePath("out.json"));
    // The script prints its "reading" line and then sleeps 30 s, far beyond this half second. The
    // sleep is also longer than the 20 s that run() allows, so a run left alone would not pass.
    tool->setSilenceTimeout(500);
    ASSERT_TRUE(run());
    EXPECT_TRUE(log().contains("\nreading " + folder.filePath("codes.xlsx") + "\nexitCode: -1\ndone: failed"))
        << log().toStdString();
    EXPECT_FALSE(log().contains("succeed"));
    // The script opens its output after the instructions are done, so a run ended during the sleep
    // leaves no file.
    EXPECT_FALSE(QFile::exists(folder.filePath("out.json")));

    // Without python3 on the path the run fails promptly.
    QTest::mouseClick(child<QPushButton>(tool, "pushButton_clear"), Qt::LeftButton);
    // This is the fixture's PATH with the python3 link, not the system one kept in previousPath.
    // It is put back before the result is asserted, so a failed assertion cannot leave the empty
    // folder in place.
    const QByteArray path = qgetenv("PATH");
    QDir().mkpath(folder.filePath("empty-bin"));
    qputenv("PATH", folder.filePath("empty-bin").toUtf8());
    // Without instructions the script would succeed if it started, so a failure here comes from
    // the missing interpreter.
    setPaths(spreadsheet("codes.xlsx", ""), folder.filePath("out.json"));
    QElapsedTimer clock;
    clock.start();
    const bool ended = run(5000);
    qputenv("PATH", path);
    ASSERT_TRUE(ended);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(log().contains("exitCode: -1\ndone: failed")) << log().toStdString();
    EXPECT_FALSE(tool->isRunning());
    expectNothingStored();
}

} // namespace
