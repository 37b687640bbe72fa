// The remux queue's rules (targets, rows, batches), its cell editors, and the worker
// running real remux jobs on its own thread.
#include <RemuxEntryPathItemDelegate.h>
#include <RemuxQueueModel.h>
#include <RemuxWorker.h>

#include "vex-media-servers.h"
#include "vex-test-files.h"
#include "vex-test-recordings.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test gets its own folder and its own empty model. Column 0 carries the state and its icon,
// column 1 the source and column 2 the target. The last row is the insertion row, which stands for
// no entry and is there except while a batch runs.
class RemuxQueue : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    RemuxQueueModel model;

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Puts a file in place so that the path exists. The model tests never open the content, so one
    // byte is enough; a real recording is made where the worker has to read it. The full path is
    // returned because the model is compared by full paths.
    QString file(const QString &name, const QByteArray &content = "x")
    {
        const QString path = dir.filePath(name);
        vex::test::writeFile(path, content);
        return path;
    }
    // The state travels through the model as an int under StateRole and has to be cast back to the
    // enum.
    RemuxEntryState state(int row) const
    {
        return RemuxEntryState(model.index(row, 0).data(RemuxQueueModel::StateRole).toInt());
    }
    QString source(int row) const { return model.index(row, 1).data().toString(); }
    QString target(int row) const { return model.index(row, 2).data().toString(); }
    // Adding means setting a path list on the insertion row, the last one, so the index is
    // rowCount() - 1. During a batch that row is missing and the same index would hit an entry
    // instead.
    void add(const QStringList &paths)
    {
        model.setData(model.index(model.rowCount() - 1, 1), paths, RemuxQueueModel::PathListRole);
    }
};

TEST_F(RemuxQueue, TargetsAreDerivedBesideTheSourceByItsSuffix)
{
    // The last suffix gives way to mp4, so show.part1.mkv keeps its "part1". Where the suffix
    // already belongs to the MP4 or MOV family, it stays as written and ".remuxed" goes in before
    // it: clip.MOV becomes clip.remuxed.MOV, so the target differs from the source.
    const struct
    {
        const char *source;
        const char *target;
    } cases[] = {
        {"clip.flv", "clip.mp4"},
        {"clip.mkv", "clip.mp4"},
        {"clip.ts", "clip.mp4"},
        {"clip.m3u8", "clip.mp4"},
        {"clip", "clip.mp4"},
        {"clip.mp4", "clip.remuxed.mp4"},
        {"clip.MOV", "clip.remuxed.MOV"},
        {"show.part1.mkv", "show.part1.mp4"},
        {"take.mp4v", "take.remuxed.mp4v"},
    };
    for (const auto &c : cases) {
        const QString path = file(QLatin1String(c.source));
        // A new queue for each case keeps row 0 its insertion row, and leaves the fixture's model
        // empty for the folder check below.
        RemuxQueueModel queue;
        queue.setData(queue.index(0, 1), path, Qt::EditRole);
        EXPECT_EQ(RemuxEntryState(queue.index(0, 0).data(RemuxQueueModel::StateRole).toInt()), Ready) << c.source;
        EXPECT_EQ(queue.index(0, 2).data().toString(), dir.filePath(QLatin1String(c.target))) << c.source;
    }

    // A folder counts as existing; nothing at all is an invalid path without a target.
    QDir(dir.path()).mkpath(QStringLiteral("folder"));
    // One list makes two rows: row 0 is the folder, which has no suffix to replace and so gets
    // ".mp4" appended; row 1 is a path that was never created.
    add({dir.filePath(QStringLiteral("folder")), dir.filePath(QStringLiteral("gone.mkv"))});
    EXPECT_EQ(state(0), Ready);
    EXPECT_EQ(target(0), dir.filePath(QStringLiteral("folder.mp4")));
    EXPECT_EQ(state(1), InvalidPath);
    EXPECT_TRUE(target(1).isEmpty());
    EXPECT_TRUE(model.index(1, 0).data(Qt::DecorationRole).isValid()) << "an invalid path shows its icon";
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).isValid()) << "a ready one shows none";
}

TEST_F(RemuxQueue, PathListsInsertRemoveAndReplaceRows)
{
    EXPECT_EQ(model.rowCount(), 1) << "an empty queue shows only the insertion row";
    const QString a = file(QStringLiteral("a.mkv")), b = file(QStringLiteral("b.mkv")),
                  c = file(QStringLiteral("c.mkv")), d = file(QStringLiteral("d.mkv"));
    add({a, b, c});
    // Three entries and the insertion row.
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(QStringList({source(0), source(1), source(2)}), QStringList({a, b, c}));

    // Into an entry row: the first path replaces it, the others go in above it.
    const QString e = file(QStringLiteral("e.mkv"));
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringList{d, e}, RemuxQueueModel::PathListRole));
    // Row 1 held b. Now d stands in its place and e went in above it, which pushes d to row 2 and
    // c to row 3.
    EXPECT_EQ(QStringList({source(0), source(1), source(2), source(3)}), QStringList({a, e, d, c}));

    // Emptying: a list or a source text removes the row, a target text changes nothing.
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringList(), RemuxQueueModel::PathListRole));
    // The row with e is gone although setData returned false, so the result does not tell whether
    // the queue has changed.
    EXPECT_EQ(QStringList({source(0), source(1), source(2)}), QStringList({a, d, c}));
    EXPECT_FALSE(model.setData(model.index(0, 1), QString(), Qt::EditRole));
    EXPECT_EQ(QStringList({source(0), source(1)}), QStringList({d, c}));
    const QString before = target(0);
    EXPECT_FALSE(model.setData(model.index(0, 2), QString(), Qt::EditRole));
    EXPECT_EQ(target(0), before);
    // Two entries are left, d and c, which makes row 2 the insertion row here and in the flag
    // checks below.
    EXPECT_FALSE(model.setData(model.index(2, 1), QString(), Qt::EditRole)) << "an empty insertion does nothing";
    EXPECT_EQ(model.rowCount(), 3);

    // A typed target stays until the source is checked again.
    EXPECT_TRUE(model.setData(model.index(0, 2), dir.filePath(QStringLiteral("mine.mp4")), Qt::EditRole));
    EXPECT_EQ(target(0), dir.filePath(QStringLiteral("mine.mp4")));
    EXPECT_EQ(state(0), Ready);
    // Checking the source derives the target anew from d.mkv, and the typed mine.mp4 is lost. Code
    // that wants to keep a typed target must not call this after the edit.
    model.checkInputPath(0);
    EXPECT_EQ(target(0), dir.filePath(QStringLiteral("d.mp4")));

    // Only the source column of the insertion row and the target of entries can be edited.
    EXPECT_TRUE(model.flags(model.index(2, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(2, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(RemuxQueue, ABatchQueuesReadyEntriesRunsThemInOrderAndEnds)
{
    add({file(QStringLiteral("one.mkv")), dir.filePath(QStringLiteral("none.mkv")), file(QStringLiteral("two.flv"))});
    // Written after the rows went in, so the overwrite check has to find it on the disk when it is
    // called.
    file(QStringLiteral("two.mp4"), "old");
    const QFileInfoList overwrites = model.checkForOverwrites();
    // The target of one.mkv does not exist yet and the row of none.mkv has no target, so two.mp4
    // is the one hit.
    ASSERT_EQ(overwrites.size(), 1);
    EXPECT_EQ(overwrites.first().fileName(), QStringLiteral("two.mp4"));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    model.beginProcessing();
    // The signal's arguments are the parent, the first and the last row. With three entries in
    // rows 0 to 2, the insertion row is row 3.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 3) << "the insertion row goes";
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(state(0), Queued);
    EXPECT_EQ(state(1), InvalidPath);

    QString in, out;
    // Takes the next queued row, marks it as in progress and fills both strings with its paths.
    // Each successful call is paired with a finishEntry, which turns the running row into a
    // finished or a failed one.
    ASSERT_TRUE(model.beginNextEntry(in, out));
    EXPECT_EQ(in, dir.filePath(QStringLiteral("one.mkv")));
    EXPECT_EQ(out, dir.filePath(QStringLiteral("one.mp4")));
    EXPECT_EQ(state(0), InProgress);
    model.finishEntry(true);
    // Row 1 has an invalid path and was never queued, so the second job is row 2.
    ASSERT_TRUE(model.beginNextEntry(in, out));
    EXPECT_EQ(in, dir.filePath(QStringLiteral("two.flv")));
    model.finishEntry(false);
    // With no queued row left, the call returns false; that is how the caller learns that the
    // batch is over.
    EXPECT_FALSE(model.beginNextEntry(in, out));
    model.finishEntry(true); // no entry in progress: nothing changes
    EXPECT_EQ(state(2), Error);

    model.endProcessing();
    EXPECT_EQ(model.rowCount(), 4) << "the insertion row is back";
    EXPECT_TRUE(model.checkForErrors());
    EXPECT_TRUE(model.canClearFinished());
    model.clearFinished();
    // Row 0 was complete and is removed. The invalid row moves up to 0, the failed one to 1, and
    // the insertion row is the third.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(state(0), InvalidPath);
    EXPECT_EQ(state(1), Error) << "errors stay when finished entries are cleared";
    model.clearAll();
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(RemuxQueue, EditorsFollowTheRowsState)
{
    // Row 0 is ready, row 1 has an invalid path and row 2 is the insertion row: one row for each
    // case of the editors.
    add({file(QStringLiteral("ready.mkv")), dir.filePath(QStringLiteral("gone.mkv"))});
    QTableView view;
    view.setModel(&model);
    // The flag is false for the delegate of the source column and true for that of the target
    // column.
    RemuxEntryPathItemDelegate sourceEditor(false, dir.path());
    RemuxEntryPathItemDelegate targetEditor(true, dir.path());
    const QStyleOptionViewItem option;
    // Calls the delegate directly with the viewport as parent, as the view would do, so that the
    // test can look at an editor without starting an edit.
    auto editorAt = [&](RemuxEntryPathItemDelegate &delegate, int row, int column) {
        return delegate.createEditor(view.viewport(), option, model.index(row, column));
    };

    // Ready: both columns; the source has a clear button.
    QWidget *source = editorAt(sourceEditor, 0, 1);
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source->findChild<QPushButton *>(QStringLiteral("clearButton")), nullptr);
    EXPECT_NE(source->findChild<QToolButton *>(QStringLiteral("browseButton")), nullptr);
    // The container hands its focus to the line edit, so a user can type as soon as the editor
    // opens.
    EXPECT_EQ(source->focusProxy(), source->findChild<QLineEdit *>(QStringLiteral("text")));
    EXPECT_NE(editorAt(targetEditor, 0, 2), nullptr);
    // Invalid path: no target editor; the insertion row's source editor has no clear button.
    EXPECT_EQ(editorAt(targetEditor, 1, 2), nullptr);
    QWidget *insertion = editorAt(sourceEditor, 2, 1);
    ASSERT_NE(insertion, nullptr);
    EXPECT_EQ(insertion->findChild<QPushButton *>(QStringLiteral("clearButton")), nullptr);

    // A path list handed over by the browse button adds rows; the clear button removes one.
    const QString more = file(QStringLiteral("more.ts"));
    sourceEditor.setEditorData(insertion, model.index(2, 1));
    // Setting the property stands in for the file dialog of the browse button. With it set,
    // setModelData passes a path list to the model rather than the text of the line edit.
    insertion->setProperty(RemuxEntryPathItemDelegate::PATH_LIST_PROP, QStringList{more});
    sourceEditor.setModelData(insertion, &model, model.index(2, 1));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(this->source(2), more);
    // This editor belongs to row 0, which goes. Afterwards gone.mkv is row 0, more.ts row 1 and
    // the insertion row is row 2, the order the rest of the test counts on.
    QTest::mouseClick(source->findChild<QPushButton *>(QStringLiteral("clearButton")), Qt::LeftButton);
    // The click commits the container; the view would call setModelData, here the test does.
    sourceEditor.setModelData(source, &model, model.index(0, 1));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(this->source(0), dir.filePath(QStringLiteral("gone.mkv")));

    // Typed text goes in as text.
    QWidget *target = editorAt(targetEditor, 1, 2);
    ASSERT_NE(target, nullptr);
    // The editor is filled from the model before the text is typed; the other way round the typed
    // text would be overwritten.
    targetEditor.setEditorData(target, model.index(1, 2));
    target->findChild<QLineEdit *>(QStringLiteral("text"))->setText(dir.filePath(QStringLiteral("typed.mp4")));
    targetEditor.setModelData(target, &model, model.index(1, 2));
    EXPECT_EQ(this->target(1), dir.filePath(QStringLiteral("typed.mp4")));

    // Queued and running rows take no editor at all.
    model.beginProcessing();
    // The same row gave a target editor a moment ago. Being queued is what takes it away, so a
    // path cannot change under a batch.
    EXPECT_EQ(editorAt(sourceEditor, 1, 1), nullptr);
    EXPECT_EQ(editorAt(targetEditor, 1, 2), nullptr);
}

TEST(RemuxWorkerProgress, ReportsAreClampedAndThrottledToATenthOfAPoint)
{
    RemuxWorker worker;
    QSignalSpy reports(&worker, &RemuxWorker::updateProgress);
    // 0.0 and 0.05 are less than a tenth above the start, 0.1 is reported, 0.12 is too close to
    // it, and 0.3 is reported again: two reports out of five calls.
    for (float percent : {0.0f, 0.05f, 0.1f, 0.12f, 0.3f})
        worker.UpdateProgress(percent);
    ASSERT_EQ(reports.count(), 2);
    EXPECT_FLOAT_EQ(reports.at(0).at(0).toFloat(), 0.1f);
    EXPECT_FLOAT_EQ(reports.at(1).at(0).toFloat(), 0.3f);

    // A second worker, because the throttle compares with the last value reported. Here -5 is
    // clamped to 0, which is no step forward, and 150 is clamped to 100.
    RemuxWorker clamped;
    QSignalSpy bounded(&clamped, &RemuxWorker::updateProgress);
    clamped.UpdateProgress(-5.0f);
    EXPECT_EQ(bounded.count(), 0);
    clamped.UpdateProgress(150.0f);
    ASSERT_EQ(bounded.count(), 1);
    EXPECT_FLOAT_EQ(bounded.at(0).at(0).toFloat(), 100.0f);
}

TEST_F(RemuxQueue, TheWorkerRemuxesOnItsThreadAndAClearedFlagStopsTheJob)
{
    QString error;
    const QString input = dir.filePath(QStringLiteral("rec.mkv"));
    ASSERT_TRUE(vex::test::make_recording(input, 3.0, &error)) << error.toStdString();

    QThread thread;
    // Made without a parent, since Qt does not move an object that has one to another thread.
    auto *worker = new RemuxWorker;
    worker->moveToThread(&thread);
    // The thread's end deletes the worker, so the test does not delete it itself and must not
    // touch it after quit().
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
    QSignalSpy finished(worker, &RemuxWorker::remuxFinished);
    QSignalSpy progress(worker, &RemuxWorker::updateProgress);

    const QString output = dir.filePath(QStringLiteral("rec.mp4"));
    // The spy counts on the worker's thread: a job may end before a wait would begin.
    QMetaObject::invokeMethod(worker, [worker, input, output] { worker->remux(input, output); });
    // The wait returns as soon as the job has reported its end; the minute is just the limit for a
    // slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 60000));
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_FALSE(worker->working);
    EXPECT_GT(progress.count(), 2);
    // Three seconds of recording at 30 frames per second: 90 frames, none lost in the remux.
    EXPECT_EQ(vex::test::probe_media(output, true).video_frames, 90);

    // Stopped from the main thread at its first report: an error, and no file under the target's name.
    const QString stopped = dir.filePath(QStringLiteral("stopped.mp4"));
    // The direct connection runs the lambda inside the emit, before the job can go on. A queued
    // one would wait in the event loop of the thread that the job itself keeps busy, and the job
    // would be over first.
    QObject::connect(
        worker, &RemuxWorker::updateProgress, worker, [worker](float) { worker->working = false; },
        Qt::DirectConnection);
    QMetaObject::invokeMethod(worker, [worker, input, stopped] { worker->remux(input, stopped); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 60000));
    EXPECT_FALSE(finished.last().at(0).toBool());
    EXPECT_FALSE(QFileInfo::exists(stopped));
    // The hidden files are listed too, so that a leftover .part file with a leading dot would be
    // found.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());

    // A job that cannot start ends with an error too.
    QMetaObject::invokeMethod(worker, [worker, this] {
        worker->remux(dir.filePath(QStringLiteral("absent.mkv")), dir.filePath(QStringLiteral("absent.mp4")));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 3; }, 30000));
    EXPECT_FALSE(finished.last().at(0).toBool());

    // The order matters: quit() ends the event loop, and wait() lets the thread finish before the
    // QThread on the stack is destroyed, which must not happen while it runs.
    thread.quit();
    thread.wait();
}

} // namespace
