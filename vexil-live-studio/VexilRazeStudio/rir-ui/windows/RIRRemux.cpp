/*
 * Runs the remux window: a table of recordings, each converted in turn by a worker on its own
 * thread, or a small progress window for a single automatic job. Beginning asks about overwrites,
 * then remuxNextEntry sends one entry to the worker, whose remuxFinished signal leads to the next
 * until the queue is empty. Progress comes back by signal to the window's thread. Window and
 * worker share the working flag and progressMutex, and holding that mutex pauses a job while the
 * user is asked whether to stop it.
 */
#include "RIRRemux.h"

#include "RemuxEntryPathItemDelegate.h"
#include "recording-tools-resources.h"
#include "ui_RIRRemux.h"

#include <RIRApp.h>
#include <rir-app-text.h>

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <vex-ui-css.h>

#include <QCloseEvent>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Applied to the contents of dropped folders only; a file dropped by itself is taken whatever its
// suffix.
const QStringList kRecordingPatterns = {QStringLiteral("*.flv"), QStringLiteral("*.mp4"), QStringLiteral("*.mov"),
                                        QStringLiteral("*.mkv"), QStringLiteral("*.ts"),  QStringLiteral("*.m3u8")};

} // namespace

// The queue and the worker are made without a parent. The worker needs that to be moved to another
// thread, and the destructor deletes the queue. A null path counts as an empty folder.
RIRRemux::RIRRemux(const char *path, QWidget *parent, bool autoRemux)
    : VEXDialogView(parent), queue(new RemuxQueueModel), remuxer(std::make_unique<QThread>()), worker(new RemuxWorker),
      ui(std::make_unique<Ui_RIRRemux>()), recPath(path), autoRemux(autoRemux)
{
    vex_recording_tools_resources();
    remuxer->setObjectName(QStringLiteral("remux worker"));
    setAcceptDrops(true);
    ui->setupUi(content());
    if (content()->objectName().isEmpty())
        content()->setObjectName(QStringLiteral("RIRRemux"));
    setWindowTitle(text("RemuxRecordings"));
    vex_add_css(this, {QStringLiteral("RIRRemux")});
    setResizeEnabled(false);

    ui->label->hide();
    ui->progressBar->hide();
    ui->progressSlider->hide();
    ui->progressLabel->hide();
    ui->titleWidget->setVisible(!autoRemux);
    ui->lineLabel->setVisible(!autoRemux);
    ui->bottomLabel->setVisible(!autoRemux);

    // The standard buttons serve as carriers with other jobs: Ok starts and stops, Reset clears
    // finished entries, RestoreDefaults clears all, and Open becomes the info mark.
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Open | QDialogButtonBox::Close |
                                      QDialogButtonBox::Reset | QDialogButtonBox::RestoreDefaults);
    Button(QDialogButtonBox::Ok)->setEnabled(false);
    Button(QDialogButtonBox::RestoreDefaults)->setEnabled(false);

    setHasHelpButton(true);
    // Escape closes it as its Close button does (a running job asks first).
    setEscapeCloseEnabled(true);
    setHelpButtonToolTip(text("Remux.HelpText"), 16);

    if (autoRemux) {
        // 280 x 40 under the title bar, as the form's sizes are: taken overall, the title bar left
        // the progress row no room.
        resize(280, 40 + titleBarHeight());
        ui->tableView->hide();
        ui->buttonBox->hide();
        ui->label->hide();
        ui->verticalSpacer_2->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        ui->verticalSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    } else {
        // The form's 850 x 400 under the title bar: shown at its minimum, the window was narrower
        // than the form and squeezed the buttons below the width of their texts.
        resize(850, 400 + titleBarHeight());
        showProgressRoom(false);
    }
    setProperty("autoRemux", autoRemux);
    vex_flush_style(this);

    // A thousand steps make one step a tenth of a percent; updateProgress multiplies by ten to
    // match.
    ui->progressBar->setRange(0, 1000);
    ui->progressBar->setValue(0);
    ui->progressSlider->setRange(0, 1000);
    ui->progressSlider->setValue(0);

    const QString folder = QString::fromUtf8(recPath ? recPath : "");
    QTableView *table = ui->tableView;
    table->setIconSize(QSize(40, 40));
    table->setModel(queue);
    table->setItemDelegateForColumn(1, new RemuxEntryPathItemDelegate(false, folder));
    table->setItemDelegateForColumn(2, new RemuxEntryPathItemDelegate(true, folder));
    // A table view does not take ownership of its delegates, so they are made its children to be
    // deleted with it.
    for (int column = 1; column <= 2; ++column) {
        if (QAbstractItemDelegate *delegate = table->itemDelegateForColumn(column))
            delegate->setParent(table);
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeMode::Stretch);
    // Has to follow the call for all sections, which would set column 0 to stretch again. The
    // model is already set, so that section 0 exists.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeMode::Fixed);
    table->setEditTriggers(QAbstractItemView::EditTrigger::CurrentChanged);
    table->setTextElideMode(Qt::ElideMiddle);
    table->setWordWrap(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(50);
    table->setColumnWidth(0, 42);
    table->horizontalHeader()->hide();

    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        installEventFilter(app->CreateShortcutFilter(parent));

    Button(QDialogButtonBox::Ok)->setText(text("Remux.Remux"));
    Button(QDialogButtonBox::Reset)->setText(text("Remux.ClearFinished"));
    Button(QDialogButtonBox::RestoreDefaults)->setText(text("Remux.ClearAll"));
    Button(QDialogButtonBox::Reset)->setEnabled(false);
    Button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Ok"));
    Button(QDialogButtonBox::Reset)->setObjectName(QStringLiteral("Reset"));
    Button(QDialogButtonBox::RestoreDefaults)->setObjectName(QStringLiteral("RestoreDefaults"));
    Button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("Close"));

    connect(Button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &RIRRemux::beginRemux);
    connect(Button(QDialogButtonBox::Reset), &QPushButton::clicked, this, &RIRRemux::clearFinished);
    connect(Button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, &RIRRemux::clearAll);
    connect(Button(QDialogButtonBox::Close), &QPushButton::clicked, this, &RIRRemux::close);

    // From here on the worker's slots run on the remux thread, so a remux signal returns at once
    // and the worker's own signals arrive queued on the window's thread.
    worker->moveToThread(remuxer.get());
    remuxer->start();

    connect(worker, &RemuxWorker::updateProgress, this, &RIRRemux::updateProgress);
    // Deletes the worker once its thread has ended, so the destructor does not touch it.
    connect(remuxer.get(), &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &RemuxWorker::remuxFinished, this, &RIRRemux::remuxFinished);
    connect(this, &RIRRemux::remux, worker, &RemuxWorker::remux);
    // Follows the model itself, so typed, dropped and cleared rows all refresh the buttons.
    connect(queue, &QAbstractItemModel::rowsInserted, this, &RIRRemux::rowCountChanged);
    connect(queue, &QAbstractItemModel::rowsRemoved, this, &RIRRemux::rowCountChanged);

    // Waits for the event loop, so the window is fully built when the first input cell becomes
    // current. With the CurrentChanged trigger that also opens its editor. The table as context
    // cancels the call if it goes first.
    QTimer::singleShot(0, table, [table, model = queue] {
        if (model)
            table->setCurrentIndex(model->index(0, 1));
    });

    if (QPushButton *info = Button(QDialogButtonBox::Open)) {
        info->setText(QString());
        // The window's own help: the custom browser docks' text told of docks and URLs here.
        info->setToolTip(text("Remux.HelpText"));
        info->setProperty("showHandCursor", true);
        // Lets eventFilter place the tooltip itself, so that hovering and clicking show it at the
        // same spot.
        info->installEventFilter(this);
        // A click shows the same help as resting on the mark (it showed nothing).
        connect(info, &QPushButton::clicked, this, [this, info] { showInfo(info); });
        // The style sheet draws it as an info mark.
        info->setObjectName(QStringLiteral("Info"));
        vex_flush_style(info);
    }
}

RIRRemux::~RIRRemux()
{
    // A job still running asks first; confirmed, it ends at its next progress report.
    // Either way the wait for the thread has a limit, after which it ends on its own
    // (a job the user kept running finishes there).
    stopRemux();
    // Ends the thread's event loop, which can happen only after the running job has returned to
    // it; hence the limited wait.
    remuxer->quit();
    if (!remuxer->wait(kStopWaitMs)) {
        // Destroying a QThread that still runs aborts the program, so the smart pointer lets go of
        // it and the thread object deletes itself when finished. A second deleteLater on the same
        // object does no harm.
        QThread *running = remuxer.release();
        connect(running, &QThread::finished, running, &QObject::deleteLater);
        // The job may have ended between the wait and the connection.
        if (running->isFinished())
            running->deleteLater();
    }
    delete queue.data();
}

// The constructor adds all the buttons asked for in this class, so callers use the result without
// a null check. Another button has to be added there first.
QPushButton *RIRRemux::Button(int standardButton) const
{
    return ui->buttonBox->button(QDialogButtonBox::StandardButton(standardButton));
}

// Returns the wanted path if it is free, else the first free numbered one: with "clip.mp4" taken
// it tries "clip (2).mp4", then "clip (3).mp4". Only the last suffix is split off, so "a.b.mkv"
// becomes "a.b (2).mkv". The file itself is not created.
QString RIRRemux::FreeTarget(const QString &wanted)
{
    if (!QFileInfo::exists(wanted))
        return wanted;
    const QFileInfo info(wanted);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void RIRRemux::rowCountChanged(const QModelIndex &, int, int)
{
    updateButtons();
}

void RIRRemux::updateButtons()
{
    // One row is the input row that new paths go into, so there are entries only from two rows on.
    const bool entries = queue && queue->rowCount() > 1;
    Button(QDialogButtonBox::Ok)->setEnabled(entries);
    Button(QDialogButtonBox::RestoreDefaults)->setEnabled(entries);
    Button(QDialogButtonBox::Reset)->setEnabled(entries && queue->canClearFinished());
}

void RIRRemux::updateProgress(float percent)
{
    // Both values are cut, not rounded: 45.67 sets the bar to 456 of 1000 and the label to 45%.
    const int value = int(percent * 10.0f);
    ui->progressBar->setValue(value);
    ui->progressSlider->setValue(value);
    ui->progressLabel->setText(QString::number(int(percent)) + QLatin1Char('%'));
}

// The same button starts and stops. While a job runs it only asks about stopping; the rest of the
// window is reset later, when the worker reports its end.
void RIRRemux::beginRemux()
{
    if (worker && worker->working) {
        stopRemux();
        return;
    }
    // Asked once for the whole list before anything starts, so a long run is not halted by
    // questions. Cancel leaves the queue as it was.
    const QFileInfoList overwrites = queue->checkForOverwrites();
    if (!overwrites.isEmpty()) {
        QStringList paths;
        for (const QFileInfo &file : overwrites)
            paths.append(file.canonicalFilePath());
        const QString message = text("Remux.FileExists") + QStringLiteral("\n\n") + paths.join(QLatin1Char('\n'));
        if (VEXAlertView::warning(nullptr, text("Alert.Title"), message,
                                  QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                  QDialogButtonBox::Ok) != QDialogButtonBox::Ok)
            return;
    }
    queue->beginProcessing();
    showProgressRoom(!autoRemux);
    ui->progressSlider->setVisible(!autoRemux);
    ui->progressLabel->setVisible(!autoRemux);
    ui->progressBar->setVisible(autoRemux);
    Button(QDialogButtonBox::Ok)->setText(text("Remux.Stop"));
    // No new files until the queue is through; remuxNextEntry turns drops on again.
    setAcceptDrops(false);
    remuxNextEntry();
}

void RIRRemux::showProgressRoom(bool shown)
{
    // The room above and below the progress row only while it shows: with the row hidden, the two
    // spaces left a 32 px empty strip between the list and the line above the buttons.
    ui->verticalSpacer->changeSize(0, shown ? 14 : 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    ui->verticalSpacer_2->changeSize(0, shown ? 18 : 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A spacer's changed size has no effect until its layout is told to compute again.
    ui->gridLayout->invalidate();
}

// Called once by beginRemux and again after each finished job. It either sends the next entry and
// returns, or finds none and puts the window back into its idle state.
void RIRRemux::remuxNextEntry()
{
    if (worker) {
        // The field is shared with the worker's thread, so it is reset under the worker's mutex.
        // Each job thus starts again from zero.
        QMutexLocker lock(&worker->progressMutex);
        worker->lastPercent = 0.0f;
    }
    QString source;
    QString target;
    if (queue->beginNextEntry(source, target)) {
        emit remux(source, target);
        return;
    }
    queue->autoRemux = autoRemux;
    queue->endProcessing();
    if (!autoRemux) {
        VEXAlertView::information(nullptr, text("Alert.Title"),
                                  text(queue->checkForErrors() ? "Remux.FinishedError" : "Remux.Finished"),
                                  QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    }
    ui->progressSlider->hide();
    ui->progressLabel->hide();
    showProgressRoom(false);
    ui->progressBar->setVisible(autoRemux);
    Button(QDialogButtonBox::Ok)->setText(text("Remux.Remux"));
    Button(QDialogButtonBox::RestoreDefaults)->setEnabled(true);
    Button(QDialogButtonBox::Reset)->setEnabled(queue->canClearFinished());
    setAcceptDrops(true);
}

// The result is stored before the next entry is sought, since the closing message depends on the
// errors collected in the queue.
void RIRRemux::remuxFinished(bool success)
{
    Button(QDialogButtonBox::Ok)->setEnabled(true);
    queue->finishEntry(success);
    if (autoRemux && !autoRemuxFile.isEmpty()) {
        // Leaves the finished bar visible for three seconds. The timer belongs to the window, so
        // it lapses if the window goes earlier.
        QTimer::singleShot(3000, Qt::CoarseTimer, this, &RIRRemux::close);
        emit StatusBarMessage(text("Basic.StatusBar.AutoRemuxedTo").replace(QStringLiteral("%1"), autoRemuxFile));
    }
    remuxNextEntry();
}

// True means that closing may go on: no job runs, or the user agreed to end it. Cancel is the
// default answer, so a stray Enter keeps the job alive.
bool RIRRemux::stopRemux()
{
    if (!worker || !worker->working)
        return true;
    // The job waits at its next progress report while the question is open.
    QMutexLocker lock(&worker->progressMutex);
    const auto answer =
        VEXAlertView::critical(nullptr, text("Alert.Title"), text("Remux.ExitUnfinished"),
                               QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::Cancel);
    if (answer != QDialogButtonBox::Ok)
        return false;
    // Cleared while the mutex is still held, so the job finds it at the report it is waiting in. A
    // later call, such as the destructor's after closeEvent, then does not ask again.
    worker->working = false;
    return true;
}

void RIRRemux::clearFinished()
{
    queue->clearFinished();
}

void RIRRemux::clearAll()
{
    queue->clearAll();
}

// Sends a single job straight to the worker, past the queue and its overwrite question. Ignored
// unless the window was made for automatic use and both paths are given.
void RIRRemux::AutoRemux(QString inFile, QString outFile)
{
    if (inFile.isEmpty() || outFile.isEmpty() || !autoRemux)
        return;
    ui->progressLabel->hide();
    ui->progressSlider->hide();
    ui->progressBar->show();
    emit remux(inFile, outFile);
    // Setting it after the signal is early enough: the job runs on another thread, and its end is
    // delivered only when control is back in the event loop.
    autoRemuxFile = outFile;
}

void RIRRemux::dragEnterEvent(QDragEnterEvent *event)
{
    // Checks the running job as well as the type of the data, so a drag is refused while the
    // worker is busy.
    if (event->mimeData()->hasUrls() && !(worker && worker->working))
        event->accept();
}

void RIRRemux::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) {
            QDirIterator walk(info.absoluteFilePath(), kRecordingPatterns, QDir::Files, QDirIterator::Subdirectories);
            // Folders are searched with all their subfolders. A single file goes in by its
            // canonical path, which is empty for a missing file or a URL that is not local, and
            // such entries are skipped.
            while (walk.hasNext())
                paths.append(walk.next());
        } else if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty()) {
            paths.append(canonical);
        }
    }
    if (paths.isEmpty()) {
        VEXAlertView::warning(nullptr, text("Alert.Title"), text("Remux.NoFilesAdded"), QDialogButtonBox::Ok);
        return;
    }
    // The whole list goes into the input row, the last one, in one call through the list role. In
    // automatic mode the drop is ignored.
    if (!autoRemux)
        queue->setData(queue->index(queue->rowCount() - 1, 1), paths, RemuxQueueModel::PathListRole);
}

bool RIRRemux::eventFilter(QObject *watched, QEvent *event)
{
    QPushButton *info = Button(QDialogButtonBox::Open);
    if (watched == info && event->type() == QEvent::ToolTip) {
        showInfo(info);
        // Handled here, so Qt does not show its own tooltip at the cursor as well.
        return true;
    }
    return VEXDialogView::eventFilter(watched, event);
}

void RIRRemux::showInfo(QPushButton *info)
{
    // 20 pixels above the middle of the button. The rectangle passed along makes the tooltip
    // vanish when the cursor leaves the button.
    const QPoint at = info->mapToGlobal(info->rect().center()) - QPoint(0, 20);
    QToolTip::showText(at, info->toolTip(), info, info->rect());
}

void RIRRemux::closeEvent(QCloseEvent *event)
{
    // Refusing to stop keeps the window open. The destructor asks again only if a job is still
    // marked as working.
    if (stopRemux())
        VEXDialogView::closeEvent(event);
    else
        event->ignore();
}

// The dialog can also be left this way without a close event, so the same question is needed here;
// a refusal leaves the dialog open.
void RIRRemux::reject()
{
    if (stopRemux())
        VEXDialogView::reject();
}
