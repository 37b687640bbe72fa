// The remux window as a user drives it under X: dropping recordings, running the queue,
// stopping a job, the overwrite question, closing during a job and the automatic mode.
// Jobs are real remuxes of files made with ffmpeg; a slow source is a pipe fed a little
// at a time, so that a job is still running when the test acts.
#include <RIRRemux.h>
#include <RemuxQueueModel.h>
#include <RemuxWorker.h>
#include <ui_RIRRemux.h>

#include "recording-tools-test-support.h"

#include "vex-media-servers.h"
#include "vex-test-files.h"
#include "vex-test-recordings.h"

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>
#include <rir-app-text.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QToolTip>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using recordingtools::AlertAnswer;
using recordingtools::screenshot;

// Writes a file into a named pipe in small pieces; `hold` pauses it, and it gives up
// when the reader goes or after a minute.
class SlowPipe
{
public:
    // Creates the pipe, reads the whole content into memory and then starts the writer, so the
    // thread finds its data complete without a lock. SIGPIPE is ignored for the process, because
    // writing after the reader has gone would otherwise end the test program instead of returning
    // an error. If the pipe cannot be made, ok stays false and no thread starts.
    SlowPipe(const QString &pipe, const QString &content) : path(pipe)
    {
        ::signal(SIGPIPE, SIG_IGN);
        ok = ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0;
        data = vex::test::readFile(content);
        if (ok)
            writer = std::thread([this] { run(); });
    }
    // Ends both loops of the writer and waits for it, since the thread uses the members of this
    // object until it returns.
    ~SlowPipe()
    {
        stop = true;
        hold = false;
        if (writer.joinable())
            writer.join();
    }
    bool ok = false;
    // While set, nothing is written but the pipe stays open, so the reader waits for data instead
    // of seeing the end of the file.
    std::atomic<bool> hold{false};
    std::atomic<qint64> written{0};

private:
    void run()
    {
        int fd = -1;
        // Opening a pipe for writing without blocking fails until somebody reads from it, hence
        // the retries: 6000 times 10 ms is a minute. A blocking open would not notice stop when no
        // job ever opens the pipe.
        for (int tries = 0; fd < 0 && !stop && tries < 6000; ++tries) {
            fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, 0);
        // From here on the descriptor blocks, so a full pipe makes the write wait for the reader.
        // Held steps count as well: 6000 of them at 10 ms are the minute after which a held pipe
        // is given up.
        for (int steps = 0; written < data.size() && !stop && steps < 6000; ++steps) {
            if (hold) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            // At 4096 bytes every 15 ms, at most about 270 kB pass in a second. The last piece is
            // whatever remains.
            const qint64 piece = std::min<qint64>(4096, data.size() - written);
            // An error, such as the reader having closed its end, or a short write ends the
            // feeding; closing the pipe then gives a remaining reader its end of file.
            if (::write(fd, data.constData() + written, size_t(piece)) != piece)
                break;
            written += piece;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        ::close(fd);
    }

    QString path;
    QByteArray data;
    std::atomic<bool> stop{false};
    std::thread writer;
};

// Drives a real window in a folder of its own. A test makes its files first and then calls open(),
// because some need a pipe or an earlier target in place, or the program's style set. TearDown
// destroys the window while the folder still exists.
class RemuxWindow : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<RIRRemux> window;

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { window.reset(); }

    // Makes a real recording and the folders on its way, so a name may contain subfolders. At 30
    // frames per second the default of two seconds gives the 60 frames that some tests count in
    // the target.
    QString recording(const QString &name, double seconds = 2.0)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        EXPECT_TRUE(vex::test::make_recording(path, seconds, &error)) << error.toStdString();
        return path;
    }
    // Waits until the window is exposed, since the clicks and screenshots that follow need it on
    // the screen.
    void open(bool automatic = false)
    {
        window = std::make_unique<RIRRemux>(nullptr, nullptr, automatic);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window uses standard buttons for its own actions: Ok starts a batch and stops it, Reset
    // clears the finished rows, RestoreDefaults clears all rows, and Open is the info mark.
    QPushButton *button(QDialogButtonBox::StandardButton which) { return window->Button(which); }
    // value() gives a default entry for a row that does not exist, so a wrong row fails an
    // expectation instead of crashing the test.
    RemuxEntryState state(int row) { return RemuxEntryState(window->Queue()->entries().value(row).state); }
    // Sends the two events a drag would bring. The drop follows only if the window accepted the
    // enter event, as Qt itself does it. Both are handled before sendEvent returns, so the data
    // may live on the stack.
    void drop(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted())
            return;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
    }
    // Looks for .part files in the whole folder tree, hidden ones included. An empty list means
    // that no unfinished output is left behind.
    QStringList parts() const
    {
        QStringList found;
        QDirIterator walk(dir.path(), {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (walk.hasNext())
            found << walk.next();
        return found;
    }
    bool idle() { return !window->Queue()->isProcessing(); }
};

TEST_F(RemuxWindow, ADroppedFolderIsRemuxedRowByRowIntoMp4sWithTheSameStreams)
{
    const QString a = recording(QStringLiteral("drop/a.mkv"));
    const QString b = recording(QStringLiteral("drop/sub/b.flv"), 1.0);
    vex::test::writeFile(dir.filePath(QStringLiteral("drop/notes.txt")), "not a recording");
    open();
    EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled()) << "nothing to remux yet";
    EXPECT_FALSE(button(QDialogButtonBox::RestoreDefaults)->isEnabled());
    // The one row is the insertion row, which rowCount() includes and entries() leaves out.
    EXPECT_EQ(window->Queue()->rowCount(), 1);
    screenshot(window.get(), "remux-empty");

    drop({QUrl::fromLocalFile(dir.filePath(QStringLiteral("drop")))});
    ASSERT_EQ(window->Queue()->entries().size(), 2) << "only recordings, subfolders included";
    QStringList targets;
    for (const auto &entry : window->Queue()->entries())
        targets << QFileInfo(entry.targetPath).fileName();
    // Sorted, because the test does not rely on the order in which the folder is walked.
    targets.sort();
    EXPECT_EQ(targets, QStringList({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")}));
    EXPECT_TRUE(button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(button(QDialogButtonBox::RestoreDefaults)->isEnabled());
    EXPECT_FALSE(button(QDialogButtonBox::Reset)->isEnabled());
    screenshot(window.get(), "remux-queued");

    // Set up before the click, so that it is there to answer the message at the end of the batch
    // whenever that comes.
    AlertAnswer finished(QDialogButtonBox::Ok);
    finished.screenshotName = QStringLiteral("remux-finished");
    QSignalSpy progress(window->Worker(), &RemuxWorker::updateProgress);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    // No translation is loaded, so the buttons and messages show their lookup keys, and the tests
    // compare with those.
    EXPECT_EQ(button(QDialogButtonBox::Ok)->text(), QStringLiteral("Remux.Stop"));
    EXPECT_TRUE(window->Form()->progressSlider->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count == 1; }, 60000));
    EXPECT_TRUE(finished.shown.contains(QStringLiteral("Remux.Finished"))) << finished.shown.toStdString();
    // "Remux.FinishedError" contains "Remux.Finished", so the check above passes for both
    // messages. This one tells success from failure.
    EXPECT_FALSE(finished.shown.contains(QStringLiteral("Remux.FinishedError")));
    EXPECT_GT(progress.count(), 2);
    // The message can be up while the queue still counts as processing, so the rows are looked at
    // only after the batch has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 5000));
    EXPECT_EQ(state(0), Complete);
    EXPECT_EQ(state(1), Complete);
    EXPECT_EQ(button(QDialogButtonBox::Ok)->text(), QStringLiteral("Remux.Remux"));
    EXPECT_TRUE(button(QDialogButtonBox::Reset)->isEnabled()) << "finished rows can be cleared";
    EXPECT_FALSE(window->Form()->progressSlider->isVisible());
    screenshot(window.get(), "remux-complete");

    for (const QString &source : {a, b}) {
        // The target comes from the model's own rule, a.mkv to a.mp4, and the streams are compared
        // with those of the source: same codecs and frame count, with a tenth of a second allowed
        // for the duration.
        const QString target = RemuxQueueModel::targetFor(source);
        const vex::test::ProbeResult before = vex::test::probe_media(source, true);
        const vex::test::ProbeResult after = vex::test::probe_media(target, true);
        EXPECT_TRUE(after.format.contains(QStringLiteral("mp4"))) << target.toStdString();
        EXPECT_EQ(after.video_codec, before.video_codec);
        EXPECT_EQ(after.audio_codec, before.audio_codec);
        EXPECT_EQ(after.video_frames, before.video_frames);
        EXPECT_NEAR(after.duration, before.duration, 0.1);
    }

    QTest::mouseClick(button(QDialogButtonBox::Reset), Qt::LeftButton);
    EXPECT_TRUE(window->Queue()->entries().isEmpty());
    EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled());

    // A drop of nothing usable says so and adds nothing.
    AlertAnswer nothing(QDialogButtonBox::Ok);
    // The folder does not exist at the first drop and is empty at the second. At least one message
    // is expected, which leaves open whether the missing folder brings one up too.
    drop({QUrl::fromLocalFile(dir.filePath(QStringLiteral("empty-folder")))});
    QDir(dir.path()).mkpath(QStringLiteral("empty-folder"));
    drop({QUrl::fromLocalFile(dir.filePath(QStringLiteral("empty-folder")))});
    EXPECT_GE(nothing.count, 1);
    EXPECT_TRUE(nothing.shown.contains(QStringLiteral("Remux.NoFilesAdded")));
    EXPECT_TRUE(window->Queue()->entries().isEmpty());
}

TEST_F(RemuxWindow, AStoppedJobEndsInErrorWithoutAPartialFileAndTheNextRowStillRuns)
{
    const QString slowSource = recording(QStringLiteral("slow-source.mkv"), 8.0);
    const QString pipe = dir.filePath(QStringLiteral("slow.mkv"));
    // The window gets the path of the pipe and takes it for a recording named slow.mkv. The writer
    // waits until the job opens it, so making the second recording meanwhile costs none of the
    // content.
    SlowPipe feeder(pipe, slowSource);
    ASSERT_TRUE(feeder.ok);
    const QString next = recording(QStringLiteral("next.flv"), 1.0);
    open();
    window->Queue()->setData(window->Queue()->index(0, 1), QStringList{pipe, next}, RemuxQueueModel::PathListRole);
    ASSERT_EQ(window->Queue()->entries().size(), 2);

    QSignalSpy progress(window->Worker(), &RemuxWorker::updateProgress);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The first report proves that the job has read from the pipe and is under way; before it, a
    // click on Stop might come too early to test anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 30000));
    EXPECT_EQ(state(0), InProgress);
    EXPECT_FALSE(window->acceptDrops()) << "no drops while a batch runs";
    screenshot(window.get(), "remux-running");

    // The question first: Cancel lets the job go on from where it was held.
    {
        // Lives in a block of its own so that its Cancel is gone before the next answer, Ok, is
        // set up.
        AlertAnswer keepGoing(QDialogButtonBox::Cancel);
        keepGoing.screenshotName = QStringLiteral("remux-stop-question");
        QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return keepGoing.count == 1; }, 10000));
        EXPECT_TRUE(keepGoing.shown.contains(QStringLiteral("Remux.ExitUnfinished")));
        EXPECT_TRUE(window->Worker()->working);
    }
    // Counted after the question was cancelled. Reports beyond this number can come only from a
    // job that is still running.
    const int reportsBefore = int(progress.count());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.count() > reportsBefore; }, 30000)) << "the job went on";

    AlertAnswer stop(QDialogButtonBox::Ok);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    // One object answers both dialogs with Ok: count 1 is the question whether to stop, count 2
    // the message at the end of the batch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stop.count >= 2; }, 60000)) << "the stop question, then the end";
    EXPECT_TRUE(stop.shown.contains(QStringLiteral("Remux.FinishedError"))) << stop.shown.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 5000));
    EXPECT_EQ(state(0), Error);
    EXPECT_EQ(state(1), Complete) << "the batch went on with the next row";
    EXPECT_FALSE(QFileInfo::exists(RemuxQueueModel::targetFor(pipe))) << "nothing under the stopped target's name";
    EXPECT_TRUE(parts().isEmpty()) << parts().join(' ').toStdString();
    // One second of recording gives 30 frames, so the second row was remuxed completely after the
    // first had been stopped.
    EXPECT_EQ(vex::test::probe_media(RemuxQueueModel::targetFor(next), true).video_frames, 30);
    screenshot(window.get(), "remux-stopped");
}

TEST_F(RemuxWindow, AnExistingTargetIsAskedAboutAndCancelChangesNothing)
{
    const QString source = recording(QStringLiteral("clip.mkv"));
    const QString target = dir.filePath(QStringLiteral("clip.mp4"));
    // Plain text in place of a video, so reading it back shows at once whether the target was
    // touched.
    vex::test::writeFile(target, "the earlier file");
    open();
    window->Queue()->setData(window->Queue()->index(0, 1), source, Qt::EditRole);

    {
        AlertAnswer cancel(QDialogButtonBox::Cancel);
        cancel.screenshotName = QStringLiteral("remux-overwrite-question");
        QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Checked without a wait: the question is asked and answered while the click is being
        // handled.
        ASSERT_EQ(cancel.count, 1);
        EXPECT_TRUE(cancel.shown.contains(QStringLiteral("Remux.FileExists")));
        EXPECT_TRUE(cancel.shown.contains(QFileInfo(target).canonicalFilePath()));
    }
    // Ready and not Queued, so the cancelled question left no row waiting for a batch.
    EXPECT_EQ(state(0), Ready);
    EXPECT_FALSE(window->Queue()->isProcessing());
    EXPECT_EQ(button(QDialogButtonBox::Ok)->text(), QStringLiteral("Remux.Remux"));
    EXPECT_EQ(vex::test::readFile(target), QByteArray("the earlier file"));

    AlertAnswer yes(QDialogButtonBox::Ok);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The first count is the overwrite question again, the second the message at the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes.count == 2; }, 60000));
    EXPECT_EQ(state(0), Complete);
    EXPECT_EQ(vex::test::probe_media(target, true).video_frames, 60) << "replaced only once the new file was whole";
}

TEST_F(RemuxWindow, ClosingOrDestroyingDuringAJobAsksAndDestroyingDoesNotWaitForTheJob)
{
    const QString slowSource = recording(QStringLiteral("slow-source.mkv"), 8.0);
    const QString pipe = dir.filePath(QStringLiteral("held.mkv"));
    SlowPipe feeder(pipe, slowSource);
    ASSERT_TRUE(feeder.ok);
    open();
    window->Queue()->setData(window->Queue()->index(0, 1), pipe, Qt::EditRole);
    QSignalSpy progress(window->Worker(), &RemuxWorker::updateProgress);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 30000));

    // Closing asks; Cancel keeps the window and the job.
    {
        AlertAnswer cancel(QDialogButtonBox::Cancel);
        window->close();
        EXPECT_EQ(cancel.count, 1);
        EXPECT_TRUE(window->isVisible());
        // Escape reaches a dialog through reject() and not through close(), so both ways have to
        // ask.
        window->reject();
        EXPECT_EQ(cancel.count, 2) << "rejecting the dialog asks too";
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->Worker()->working);
    }

    // The pipe stops feeding: the job waits for data and reports nothing. Destroying the
    // window asks the same question; Ok tells the job to stop, and the destruction returns
    // although the job has not ended.
    feeder.hold = true;
    // The answer must exist before the reset, because the question is asked from within the
    // window's destruction and the call would otherwise wait for a user.
    AlertAnswer stop(QDialogButtonBox::Ok);
    window.reset();
    EXPECT_EQ(stop.count, 1) << "the unfinished job is asked about at destruction";
    const QString target = RemuxQueueModel::targetFor(pipe);
    // A job waiting in a read cannot see that it was told to stop. New data lets it go on, notice
    // it and remove its file.
    feeder.hold = false;
    // The window and its signals are gone, so the end of the job can be seen only on the disk.
    EXPECT_TRUE(QTest::qWaitFor([&] { return parts().isEmpty(); }, 30000)) << "the stopped job removed its file";
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(RemuxWindow, ClearingAllDuringABatchRemovesTheRunningRowAndTheBatchEndsWithItsJob)
{
    const QString slowSource = recording(QStringLiteral("slow-source.mkv"), 8.0);
    const QString pipe = dir.filePath(QStringLiteral("cleared.mkv"));
    SlowPipe feeder(pipe, slowSource);
    ASSERT_TRUE(feeder.ok);
    const QString queued = recording(QStringLiteral("queued.flv"), 1.0);
    open();
    window->Queue()->setData(window->Queue()->index(0, 1), QStringList{pipe, queued}, RemuxQueueModel::PathListRole);
    QSignalSpy progress(window->Worker(), &RemuxWorker::updateProgress);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 30000));

    // Clear All, pressed while row 0 runs and row 1 is queued. Neither the job nor the batch is
    // stopped by it, which is why the queue is still processing below without an entry.
    QTest::mouseClick(button(QDialogButtonBox::RestoreDefaults), Qt::LeftButton);
    EXPECT_TRUE(window->Queue()->entries().isEmpty()) << "the running row goes too";
    EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled()) << "no stopping a job without its row";
    EXPECT_TRUE(window->Queue()->isProcessing());

    // Set up after the clearing, so the one dialog it counts is the message at the end of the
    // batch.
    AlertAnswer finished(QDialogButtonBox::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count == 1; }, 60000)) << "the job ran to its end";
    EXPECT_TRUE(finished.shown.contains(QStringLiteral("Remux.Finished")));
    EXPECT_TRUE(idle());
    EXPECT_TRUE(window->Queue()->entries().isEmpty()) << "its result changed no row";
    EXPECT_EQ(window->Queue()->rowCount(), 1) << "the insertion row is back";
    // The queued file is a valid recording, so a missing target shows that the batch took no
    // further row after the clearing.
    EXPECT_FALSE(QFileInfo::exists(RemuxQueueModel::targetFor(queued))) << "the cleared queued row did not run";
}

TEST_F(RemuxWindow, TheAutomaticWindowRemuxesOneFileReportsItAndClosesItself)
{
    const QString source = recording(QStringLiteral("auto.mkv"));
    vex::test::writeFile(dir.filePath(QStringLiteral("auto.mp4")), "kept");
    // The name auto.mp4 is taken, so the free one gets a number before the suffix, starting at 2.
    // The existing file is compared at the end to show that it was left alone.
    const QString target = RIRRemux::FreeTarget(dir.filePath(QStringLiteral("auto.mp4")));
    EXPECT_EQ(target, dir.filePath(QStringLiteral("auto (2).mp4")));

    open(true);
    EXPECT_FALSE(window->Form()->tableView->isVisible());
    EXPECT_FALSE(window->Form()->buttonBox->isVisible());
    EXPECT_EQ(window->property("autoRemux").toBool(), true);
    // The automatic mode reports its result by this signal and not by a dialog, so no AlertAnswer
    // is needed here.
    QSignalSpy message(window.get(), &RIRRemux::StatusBarMessage);
    // Each call lacks one of the two paths, and either gap is enough for nothing to start.
    window->AutoRemux(QString(), target);
    window->AutoRemux(source, QString());
    EXPECT_FALSE(window->Worker()->working) << "an empty path does nothing";

    window->AutoRemux(source, target);
    EXPECT_TRUE(window->Form()->progressBar->isVisible());
    screenshot(window.get(), "remux-auto");
    ASSERT_TRUE(message.wait(60000));
    EXPECT_EQ(message.first().at(0).toString(), QStringLiteral("Basic.StatusBar.AutoRemuxedTo"))
        << "a key without a translation shows the key (its placeholder is filled by the translation)";
    EXPECT_TRUE(window->Queue()->entries().isEmpty()) << "no queue row stands for the job";
    EXPECT_TRUE(window->isVisible());
    // The limit of 6 s leaves as much again for the delay of 3 s. The check before it makes sure
    // that the window does not vanish together with the report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 6000)) << "closes 3 s after the job";
    EXPECT_EQ(vex::test::readFile(dir.filePath(QStringLiteral("auto.mp4"))), QByteArray("kept"));
    EXPECT_EQ(vex::test::probe_media(target, true).video_frames, 60);
}

} // namespace

namespace {

// The colours the screen shows inside a widget: the picture's corner and whether any
// pixel comes near the given icon colour.
struct OnScreen
{
    QColor corner;
    bool hasIconColour = false;
};

// Reads the picture of the whole screen and not a grab of the widget, so it sees what a user sees,
// with whatever lies over or behind the widget.
OnScreen onScreen(QWidget *widget, QColor icon)
{
    OnScreen seen;
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    // A widget partly off the screen gives the empty result, with no icon colour found, rather
    // than reading pixels outside the picture.
    if (!screen.rect().contains(area))
        return seen;
    // One pixel inside the edge, where the background shows and not the icon.
    seen.corner = screen.pixelColor(area.topLeft() + QPoint(1, 1));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            // Each channel may differ by up to 23, which lets smoothed edges count: for a channel
            // of 186 the values 163 to 209 pass.
            if (std::abs(c.red() - icon.red()) < 24 && std::abs(c.green() - icon.green()) < 24 &&
                std::abs(c.blue() - icon.blue()) < 24)
                seen.hasIconColour = true;
        }
    }
    return seen;
}

} // namespace

TEST_F(RemuxWindow, ThePathButtonsAndTheInfoButtonShowTheirMarks)
{
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    // Text is enough here, since the clip is only listed and no job is started.
    vex::test::writeFile(clip, "a recording");
    open();
    drop({QUrl::fromLocalFile(clip)});
    ASSERT_EQ(window->Queue()->entries().size(), 1);
    QTableView *table = window->Form()->tableView;
    // Going to the insertion row and back makes sure that the current cell changes. Setting an
    // index that is already current would do nothing, and no editor would open.
    table->setCurrentIndex(window->Queue()->index(1, 1));
    table->setCurrentIndex(window->Queue()->index(0, 1));
    QToolButton *browse = nullptr;
    QPushButton *clear = nullptr;
    // The buttons belong to the cell's editor, which may not exist yet, so they are searched for
    // anew at each try.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            browse = table->viewport()->findChild<QToolButton *>(QStringLiteral("browseButton"));
            clear = table->viewport()->findChild<QPushButton *>(QStringLiteral("clearButton"));
            return browse && browse->isVisible() && clear && clear->isVisible();
        },
        5000));
    QPushButton *info = button(QDialogButtonBox::Open);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->objectName(), QStringLiteral("Info"));
    // Gives the editor and the icons time to be painted before the screen is read.
    QTest::qWait(400);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/remux-editor-buttons.png")));

    const QColor mark(0xba, 0xba, 0xba);
    for (QWidget *widget :
         {static_cast<QWidget *>(browse), static_cast<QWidget *>(clear), static_cast<QWidget *>(info)}) {
        const OnScreen seen = onScreen(widget, mark);
        EXPECT_TRUE(seen.hasIconColour) << widget->objectName().toStdString() << " draws its mark";
        // Lightness runs from 0 to 255, so the corner has to be in the darker half.
        EXPECT_LT(seen.corner.lightness(), 0x80)
            << widget->objectName().toStdString() << " is no light square on the dark window";
    }
}

// In the program's look (its style and global sheets): the buttons show their whole texts, and with
// an empty list Remux and Clear All are drawn off, grey like a disabled button, not in Ok's blue.
TEST_F(RemuxWindow, TheButtonsShowTheirWholeTextsAndAreDrawnOffWithAnEmptyList)
{
    QStyle *before = QApplication::style();
    // The name is kept and not the pointer, because setStyle() deletes the application's previous
    // style; the guard below makes a new one from the name.
    const QString styleName = before->name();
    const QString sheet = qApp->styleSheet();
    QApplication::setStyle(new VEXStyle);
    vex_add_global_css(VEXUiApp::globalCssNames(), {QString()});
    // A guard and not code at the end, since a failed ASSERT leaves the test early and the look
    // would stay for the tests after it. The window goes first, so that it is not restyled on the
    // way.
    const auto restore = qScopeGuard([&] {
        window.reset();
        vex_set_global_css({}, {});
        qApp->setStyleSheet(sheet);
        QApplication::setStyle(styleName);
    });
    open();
    QTest::qWait(200);
    for (QDialogButtonBox::StandardButton which :
         {QDialogButtonBox::Ok, QDialogButtonBox::Reset, QDialogButtonBox::RestoreDefaults, QDialogButtonBox::Close}) {
        QPushButton *shown = button(which);
        ASSERT_TRUE(shown && shown->isVisible());
        QStyleOptionButton option;
        option.initFrom(shown);
        option.text = shown->text();
        // The width the style leaves for the label after its borders and padding, compared with
        // the width of the text in the button's font.
        const int room = shown->style()->subElementRect(QStyle::SE_PushButtonContents, &option, shown).width();
        EXPECT_GE(room, shown->fontMetrics().horizontalAdvance(shown->text()))
            << shown->objectName().toStdString() << ": " << shown->text().toStdString() << " is cut";
    }
    // The button's own colour, at its left padding where no text is.
    const auto fill = [](QPushButton *shown) { return QColor(shown->grab().toImage().pixel(4, shown->height() / 2)); };
    QPushButton *remux = button(QDialogButtonBox::Ok);
    ASSERT_FALSE(remux->isEnabled()) << "nothing to remux yet";
    // Both buttons have nothing to act on while the list is empty. Saturation runs from 0 for pure
    // grey to 255, so a value below 40 is close to grey.
    for (QPushButton *off : {remux, button(QDialogButtonBox::RestoreDefaults)}) {
        const QColor colour = fill(off);
        EXPECT_LT(colour.saturation(), 40) << off->objectName().toStdString() << " " << colour.name().toStdString();
    }
    // The row of buttons keeps a margin to the window's lower edge; above it only the closing line and the row's
    // own margin part it from the list: with no job running, the progress row leaves no empty strip.
    QPushButton *close = button(QDialogButtonBox::Close);
    // All positions are mapped to the window, because the buttons and the list have different
    // parents and their own coordinates cannot be compared.
    const int buttonsBottom = close->mapTo(window.get(), QPoint(0, close->height())).y();
    const int buttonsTop = close->mapTo(window.get(), QPoint(0, 0)).y();
    const QWidget *table = window->findChild<QTableView *>(QStringLiteral("tableView"));
    ASSERT_NE(table, nullptr);
    const int tableBottom = table->mapTo(window.get(), QPoint(0, table->height())).y();
    EXPECT_GE(window->height() - buttonsBottom, 12) << "buttons end at " << buttonsBottom << " of " << window->height();
    // One pixel for the closing line and 12 for the margin. A progress row that kept its height
    // while hidden would push the buttons further down.
    EXPECT_LE(buttonsTop - tableBottom, 1 + 12)
        << "list ends at " << tableBottom << ", buttons start at " << buttonsTop;
    const QWidget *line = window->findChild<QLabel *>(QStringLiteral("bottomLabel"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->mapTo(window.get(), QPoint(0, 0)).y(), tableBottom) << "the closing line lies under the list";
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/remux-buttons-empty-list.png")));

    // One recording in the list turns Remux on, in its blue.
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    vex::test::writeFile(clip, "a recording");
    drop({QUrl::fromLocalFile(clip)});
    ASSERT_TRUE(remux->isEnabled());
    // Lets the enabled look be painted before the button is grabbed. A saturation above 100 means
    // a clear colour, far from the grey checked above.
    QTest::qWait(100);
    EXPECT_GT(fill(remux).saturation(), 100) << fill(remux).name().toStdString();
}

// A single queued recording: while its job runs, Stop is on screen and can be pressed (the window counted
// one row fewer when the batch began and drew every button off).
TEST_F(RemuxWindow, WithOneQueuedFileStopIsOnWhileTheJobRuns)
{
    // The program's look is needed, since the test judges the colour of the button. It is taken
    // back by the guard in the same order as in the test before.
    QStyle *before = QApplication::style();
    const QString styleName = before->name();
    const QString sheet = qApp->styleSheet();
    QApplication::setStyle(new VEXStyle);
    vex_add_global_css(VEXUiApp::globalCssNames(), {QString()});
    const auto restore = qScopeGuard([&] {
        window.reset();
        vex_set_global_css({}, {});
        qApp->setStyleSheet(sheet);
        QApplication::setStyle(styleName);
    });
    const QString source = recording(QStringLiteral("one-source.mkv"), 6.0);
    const QString pipe = dir.filePath(QStringLiteral("one.mkv"));
    SlowPipe feeder(pipe, source);
    ASSERT_TRUE(feeder.ok);
    open();
    // Exactly one entry: with the insertion row gone during the batch, the model has a single row,
    // the smallest count at which Stop must still be on.
    window->Queue()->setData(window->Queue()->index(0, 1), QStringList{pipe}, RemuxQueueModel::PathListRole);
    ASSERT_EQ(window->Queue()->entries().size(), 1);

    AlertAnswer finished(QDialogButtonBox::Ok);
    QSignalSpy progress(window->Worker(), &RemuxWorker::updateProgress);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 30000));
    // Holding the pipe keeps the job from ending while the button is examined; the short wait lets
    // the window draw its running state.
    feeder.hold = true;
    QTest::qWait(200);
    QPushButton *stop = button(QDialogButtonBox::Ok);
    EXPECT_EQ(stop->text(), QStringLiteral("Remux.Stop"));
    EXPECT_TRUE(stop->isEnabled());
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/remux-one-file-running.png")));
    // The button's own colour at its left padding: blue when on, grey when drawn off.
    const QColor fill = screen.pixelColor(stop->mapToGlobal(QPoint(4, stop->height() / 2)));
    // Taken from the screen picture, hence the global position of the button. The limit is the one
    // used for the blue Remux button.
    EXPECT_GT(fill.saturation(), 100) << fill.name().toStdString();

    // Without more data the job could not reach its end, and the message waited for next would not
    // come.
    feeder.hold = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count >= 1; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 5000));
    EXPECT_EQ(state(0), Complete);
}

// Escape closes the window as its Close button does, wherever the focus is in it (a first Escape may end the
// edit of a path cell).
TEST_F(RemuxWindow, EscapeClosesTheWindowAsItsCloseButtonDoes)
{
    open();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get(), 2000);
    // Two presses at most: the first may go to an open cell editor and end the edit, the second
    // then reaches the window. The loop stops early if one was enough.
    for (int press = 0; press < 2 && window->isVisible(); ++press) {
        QWidget *focus = QApplication::focusWidget();
        // The key goes to the widget with the focus, as a real one would, but only if that widget
        // belongs to this window; otherwise to the window itself.
        QTest::keyClick(focus && focus->window() == window.get() ? focus : window.get(), Qt::Key_Escape);
        (void)QTest::qWaitFor([&] { return !window->isVisible(); }, 1000);
    }
    EXPECT_FALSE(window->isVisible()) << "Escape leaves the window open";
}

// The info mark tells of this window (it told of browser docks), on hover and on a click.
TEST_F(RemuxWindow, TheInfoMarkShowsTheWindowsOwnHelpOnHoverAndOnAClick)
{
    open();
    QPushButton *info = button(QDialogButtonBox::Open);
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->isVisible());
    // Looked up the same way as the window's text, so the comparison holds with or without a
    // translation. The second check rules out the text of another window.
    const QString help = QString::fromUtf8(Str("Remux.HelpText"));
    EXPECT_EQ(info->toolTip(), help);
    EXPECT_NE(info->toolTip(), QString::fromUtf8(Str("ExtraBrowsers.Info")));

    // A tooltip left from before would satisfy the wait after the click without the click having
    // done anything.
    QToolTip::hideText();
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000)) << "a click shows the help";
    EXPECT_EQ(QToolTip::text(), help);
    EXPECT_TRUE(window->isVisible()) << "the click does not close the window";
    QTest::qWait(100);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/remux-info-click.png")));
    QToolTip::hideText();
    // Hiding takes effect with a delay, so the test waits until the tip is really gone; otherwise
    // the hover check below could see the one from the click.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

    // The event Qt sends when the pointer rests on a widget, sent directly, so that the test
    // depends neither on the position of the real pointer nor on the delay.
    QHelpEvent rest(QEvent::ToolTip, info->rect().center(), info->mapToGlobal(info->rect().center()));
    QApplication::sendEvent(info, &rest);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000)) << "resting on the mark shows the help";
    EXPECT_EQ(QToolTip::text(), help);
    // Tooltips belong to the application and not to the window, so this one is hidden before the
    // next test.
    QToolTip::hideText();
}
