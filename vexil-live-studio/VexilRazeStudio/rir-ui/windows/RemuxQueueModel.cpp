/*
 * Keeps the remux queue for a table view and moves its entries through their states. Paths enter
 * through setData, and checkInputPath marks them Ready or InvalidPath and derives the target.
 * beginProcessing turns Ready into Queued, then beginNextEntry and finishEntry alternate, and
 * endProcessing returns leftover Queued entries to Ready. The processing flag also decides whether
 * the trailing insertion row exists, so it has to change in step with the row signals.
 */
#include "RemuxQueueModel.h"

#include "recording-tools-resources.h"

#include <rir-app-text.h>

#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

} // namespace

RemuxQueueModel::RemuxQueueModel(QObject *parent) : QAbstractTableModel(parent)
{
    vex_recording_tools_resources();
}

int RemuxQueueModel::rowCount(const QModelIndex &) const
{
    // With two entries the view sees three rows while idle and two during a batch.
    return int(queue.size()) + (processing ? 0 : 1);
}

int RemuxQueueModel::columnCount(const QModelIndex &) const
{
    return 3;
}

QVariant RemuxQueueModel::data(const QModelIndex &index, int role) const
{
    // The insertion row has a valid index but no entry behind it, so it yields empty values for
    // every role.
    if (!index.isValid() || index.row() < 0 || index.row() >= queue.size())
        return {};
    const RemuxQueueEntry &entry = queue[index.row()];
    if (role == Qt::DisplayRole) {
        if (index.column() == 1)
            return entry.sourcePath;
        if (index.column() == 2)
            return entry.targetPath;
        return {};
    }
    if (role == Qt::DecorationRole && index.column() == 0)
        return getIcon(entry.state);
    if (role == StateRole)
        return int(entry.state);
    return {};
}

QVariant RemuxQueueModel::getIcon(RemuxEntryState state)
{
    // getIcon is static and can run before any model exists, so it can't rely on the constructor's
    // call.
    vex_recording_tools_resources();
    switch (state) {
    case InProgress:
        return QIcon(QStringLiteral(":/resource/images/btn_remux_inprogress.svg"));
    case Complete:
        return QIcon(QStringLiteral(":/resource/images/btn_remux_comlete.svg"));
    case InvalidPath:
        return QIcon(QStringLiteral(":/resource/images/btn_remux_invalidpath.svg"));
    case Error:
        return QIcon(QStringLiteral(":/resource/images/btn_remux_error.svg"));
    default:
        return {};
    }
}

QVariant RemuxQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 1)
        return text("Remux.SourceFile");
    if (section == 2)
        return text("Remux.TargetFile");
    return QString();
}

Qt::ItemFlags RemuxQueueModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The source column is editable in the insertion row too, since that is where a new path is
    // typed; a target needs an entry to belong to.
    if (index.column() == 1)
        flags |= Qt::ItemIsEditable;
    else if (index.column() == 2 && index.row() < queue.size())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QString RemuxQueueModel::targetFor(const QString &sourcePath)
{
    const QFileInfo info(sourcePath);
    const QString suffix = info.suffix();
    // "take.mkv" becomes "take.mp4", but "take.mp4" becomes "take.remuxed.mp4", as the plain name
    // would be the source itself. completeBaseName drops only the last suffix, so "a.b.flv" gives
    // "a.b.mp4".
    const bool keep = suffix.contains(QLatin1String("mov"), Qt::CaseInsensitive) ||
                      suffix.contains(QLatin1String("mp4"), Qt::CaseInsensitive);
    const QString extension = keep ? QStringLiteral(".remuxed.") + suffix : QStringLiteral(".mp4");
    return QDir::toNativeSeparators(info.path() + QLatin1Char('/') + info.completeBaseName() + extension);
}

void RemuxQueueModel::checkInputPath(int row)
{
    if (row < 0 || row >= queue.size())
        return;
    RemuxQueueEntry &entry = queue[row];
    if (entry.sourcePath.isEmpty()) {
        entry.state = NoSource;
    } else {
        entry.sourcePath = QDir::toNativeSeparators(entry.sourcePath);
        entry.state = QFileInfo::exists(entry.sourcePath) ? Ready : InvalidPath;
        if (entry.state == Ready) {
            // Checking a source that exists replaces its target, including one the user had chosen
            // by hand.
            entry.targetPath = targetFor(entry.sourcePath);
            // beginNextEntry looks only for Queued, so a file added during a batch must skip Ready
            // to be taken by that batch.
            if (processing)
                entry.state = Queued;
        }
    }
    emit dataChanged(index(row, 0), index(row, 2));
}

bool RemuxQueueModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    const bool entryRow = row >= 0 && row < queue.size();
    // The first path replaces the source of an existing row and the others are inserted at that
    // same row: an entry at row 2 given a, b, c ends as b, c, a in rows 2 to 4. On the insertion
    // row all paths become new entries above it.
    if (role == PathListRole) {
        QStringList paths = value.toStringList();
        if (paths.isEmpty()) {
            if (entryRow)
                removeEntry(row);
            return false;
        }
        if (entryRow) {
            queue[row].sourcePath = paths.takeFirst();
            checkInputPath(row);
        }
        if (!paths.isEmpty()) {
            const int at = entryRow ? row : int(queue.size());
            beginInsertRows(QModelIndex(), at, at + int(paths.size()) - 1);
            for (int i = 0; i < paths.size(); ++i) {
                RemuxQueueEntry entry;
                entry.sourcePath = paths[i];
                queue.insert(at + i, entry);
            }
            endInsertRows();
            // checkInputPath emits dataChanged, so it runs only after endInsertRows has made the
            // new rows known to the views.
            for (int i = 0; i < paths.size(); ++i)
                checkInputPath(at + i);
        }
        return true;
    }

    const QString path = value.toString();
    if (!entryRow) {
        if (path.isEmpty() || processing)
            return false;
        const int at = int(queue.size());
        // The former insertion row now shows the new entry; a new one appears below it.
        beginInsertRows(QModelIndex(), at + 1, at + 1);
        RemuxQueueEntry entry;
        entry.sourcePath = path;
        queue.append(entry);
        endInsertRows();
        checkInputPath(at);
        return true;
    }
    // Emptying the source removes the whole row, while emptying the target is ignored and keeps
    // the old one.
    if (path.isEmpty()) {
        if (index.column() == 1)
            removeEntry(row);
        return false;
    }
    if (index.column() == 1) {
        queue[row].sourcePath = path;
        checkInputPath(row);
        return true;
    }
    if (index.column() == 2) {
        queue[row].targetPath = path;
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

void RemuxQueueModel::removeEntry(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    queue.removeAt(row);
    endRemoveRows();
}

QFileInfoList RemuxQueueModel::checkForOverwrites() const
{
    QFileInfoList list;
    // Only Ready entries are compared with the disk, so this has to run before beginProcessing
    // turns them into Queued.
    for (const RemuxQueueEntry &entry : queue) {
        if (entry.state != Ready)
            continue;
        const QFileInfo target(entry.targetPath);
        if (target.exists())
            list.append(target);
    }
    return list;
}

bool RemuxQueueModel::checkForErrors() const
{
    for (const RemuxQueueEntry &entry : queue) {
        if (entry.state == Error)
            return true;
    }
    return false;
}

bool RemuxQueueModel::canClearFinished() const
{
    for (const RemuxQueueEntry &entry : queue) {
        if (entry.state == Complete)
            return true;
    }
    return false;
}

void RemuxQueueModel::clearFinished()
{
    // After a removal the next entry slides into the same row, so the row advances only when
    // nothing was removed.
    for (int row = 0; row < queue.size();) {
        if (queue[row].state == Complete)
            removeEntry(row);
        else
            ++row;
    }
}

void RemuxQueueModel::clearAll()
{
    // An empty queue would announce the invalid row range 0 to -1.
    if (queue.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(queue.size()) - 1);
    queue.clear();
    endRemoveRows();
}

void RemuxQueueModel::announceStates(bool withInsertionRow)
{
    // With two entries the last row is 2 when the insertion row is included and 1 otherwise; an
    // empty queue without it gives -1 and no signal.
    const int last = int(queue.size()) - (withInsertionRow ? 0 : 1);
    if (last >= 0)
        emit dataChanged(index(0, 0), index(last, 0));
}

void RemuxQueueModel::beginProcessing()
{
    for (RemuxQueueEntry &entry : queue) {
        if (entry.state == Ready)
            entry.state = Queued;
    }
    // Observers of the removal still count the insertion row.
    const int insertion = int(queue.size());
    beginRemoveRows(QModelIndex(), insertion, insertion);
    endRemoveRows();
    // Set only now: set inside the removal, the window saw one row fewer and a single queued
    // file left Stop and Clear all disabled for the whole job.
    processing = true;
    announceStates(false);
}

void RemuxQueueModel::endProcessing()
{
    for (RemuxQueueEntry &entry : queue) {
        if (entry.state == Queued)
            entry.state = Ready;
    }
    if (autoRemux) {
        processing = false;
    } else {
        const int insertion = int(queue.size());
        beginInsertRows(QModelIndex(), insertion, insertion);
        // The flag flips between begin and end, so rowCount already includes the insertion row
        // when observers hear of the finished insertion.
        processing = false;
        endInsertRows();
    }
    announceStates(true);
}

bool RemuxQueueModel::beginNextEntry(QString &inputPath, QString &outputPath)
{
    // Each call scans from the top, so an entry queued above the finished ones during a batch is
    // still found. Without a Queued entry both output strings stay untouched.
    for (int row = 0; row < queue.size(); ++row) {
        RemuxQueueEntry &entry = queue[row];
        if (entry.state != Queued)
            continue;
        entry.state = InProgress;
        inputPath = entry.sourcePath;
        outputPath = entry.targetPath;
        emit dataChanged(index(row, 0), index(row, 0));
        return true;
    }
    return false;
}

void RemuxQueueModel::finishEntry(bool success)
{
    // Relies on at most one entry being InProgress. If that entry was cleared meanwhile, nothing
    // matches and the result is dropped.
    for (int row = 0; row < queue.size(); ++row) {
        RemuxQueueEntry &entry = queue[row];
        if (entry.state != InProgress)
            continue;
        entry.state = success ? Complete : Error;
        emit dataChanged(index(row, 0), index(row, 0));
        return;
    }
}
