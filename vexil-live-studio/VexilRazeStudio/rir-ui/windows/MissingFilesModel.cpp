/*
 * Holds the rows of the missing-files table and works out a row's state from the path given for
 * it. setData has two branches: NewEntryRole inserts a row, and other roles set the new path of an
 * existing one. A path that counts as Found or Replaced goes on to fileCheckLoop, which calls
 * setData again for each match in the same folder. The autoSearch flag keeps those inner calls
 * from starting searches of their own.
 */
#include "MissingFilesModel.h"

#include <qt-wrappers.h>
#include <rir-app-text.h>

#include <rir/platform.h>
#include <rir/rir-source.h>
#include <rir/rir.h>

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QStyle>
#include <QUrl>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// The last segment of a path read as a local file URL, fully decoded.
QString fileNameOf(const QString &path)
{
    return QUrl::fromLocalFile(path).fileName(QUrl::FullyDecoded);
}

} // namespace

MissingFilesModel::MissingFilesModel(QObject *parent) : QAbstractTableModel(parent)
{
    warningIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

QString MissingFilesModel::StateText(MissingFilesState state)
{
    switch (state) {
    case Found:
        return text("MissingFiles.Found");
    case Replaced:
        return text("MissingFiles.Replaced");
    case Cleared:
        return text("MissingFiles.Cleared");
    default:
        return text("MissingFiles.Missing");
    }
}

QString MissingFilesModel::ClearText()
{
    return text("MissingFiles.Clear");
}

int MissingFilesModel::rowCount(const QModelIndex &) const
{
    return int(files.size());
}

int MissingFilesModel::columnCount(const QModelIndex &) const
{
    return MissingFilesColumn::Count;
}

// Counts the rows that now point to a file. Cleared rows stay out, so the states Found, Replaced,
// Cleared and Missing give 2.
int MissingFilesModel::found() const
{
    int count = 0;
    for (const MissingFileEntry &entry : files) {
        if (entry.state == Found || entry.state == Replaced)
            ++count;
    }
    return count;
}

QVariant MissingFilesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= files.size())
        return {};
    const MissingFileEntry &entry = files[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Source:
            return entry.source;
        case MissingFile:
            // The cell shows just the file name; the tooltip of the same column gives the whole
            // path.
            return QFileInfo(entry.missingPath).fileName();
        case NewFile:
            return entry.newPath;
        case State:
            return StateText(entry.state);
        default:
            return {};
        }
    case Qt::DecorationRole: {
        if (index.column() != Source || !sourceIcon)
            return {};
        // The lookup by name hands over a reference, which is released below once the id has been
        // used for the icon. A name that no longer matches a source gives no icon.
        rir_source_t *source = rir_get_source_by_name(entry.source.toUtf8().constData());
        if (!source)
            return {};
        const QIcon icon = sourceIcon(rir_source_get_id(source));
        rir_source_release(source);
        return icon;
    }
    case Qt::ToolTipRole:
        switch (index.column()) {
        case MissingFile:
            return entry.missingPath;
        case NewFile:
            return entry.newPath;
        case State:
            return StateText(entry.state);
        default:
            return {};
        }
    case Qt::FontRole:
        if (index.column() == State) {
            QFont font;
            font.setWeight(QFont::Bold);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant MissingFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Source:
        return text("Basic.Main.Source");
    case MissingFile:
        return text("MissingFiles.MissingFile");
    case NewFile:
        return text("MissingFiles.NewFile");
    case State:
        return text("MissingFiles.State");
    default:
        return {};
    }
}

Qt::ItemFlags MissingFilesModel::flags(const QModelIndex &index) const
{
    // The base flags do not include editing, so the new path is the column that opens an editor.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == NewFile)
        flags |= Qt::ItemIsEditable;
    else if (index.column() == MissingFile)
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

bool MissingFilesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Adds a row from a list holding the missing path and then the source name. This comes before
    // the column check, so an index in another column works too. The row goes below the given one,
    // and an invalid index, whose row is -1, puts it at the top. Backslashes become slashes
    // because the name comparison splits paths at "/".
    if (role == NewEntryRole) {
        const QStringList list = value.toStringList();
        const int row = index.row() + 1;
        beginInsertRows(QModelIndex(), row, row);
        MissingFileEntry entry;
        entry.missingPath = list.value(0).replace(QLatin1Char('\\'), QLatin1Char('/'));
        entry.source = list.value(1);
        files.insert(row, entry);
        endInsertRows();
        return true;
    }
    if (index.column() != NewFile || index.row() < 0 || index.row() >= files.size())
        return false;

    const QString path = value.toString();
    MissingFileEntry &entry = files[index.row()];
    entry.newPath = path;
    // The clear text is compared before file names, since it is a marker and not a path. For a
    // missing D:/old/a.png, choosing E:/new/a.png gives Found and E:/new/b.png gives Replaced. An
    // empty path turns the row back to Missing.
    if (path.isEmpty())
        entry.state = Missing;
    else if (path == ClearText())
        entry.state = Cleared;
    else
        entry.state = fileNameOf(path) == fileNameOf(entry.missingPath) ? Found : Replaced;

    // The search receives a copy of the rows. Its inner setData calls detach files from that copy,
    // so entry must not be used after this call.
    if ((entry.state == Found || entry.state == Replaced) && autoSearch)
        fileCheckLoop(files, path, false);
    emit dataChanged(index, index);
    return true;
}

// Fills the rows still Missing in the passed copy from the folder of path; rows already found,
// replaced or cleared keep their choice. With skipPrompt true, matches are taken without a
// question.
void MissingFilesModel::fileCheckLoop(QList<MissingFileEntry> entries, QString path, bool skipPrompt)
{
    // Without this, each setData call below would start another search. The loop leaves by break,
    // not return, so the flag is set again at the end.
    autoSearch = false;
    // The folder keeps its trailing "/"; a path ending in "/" is a folder already.
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (int row = 0; row < entries.size(); ++row) {
        const MissingFileEntry &entry = entries[row];
        if (entry.state != Missing)
            continue;
        // After E:/new/a.png was chosen, a row missing D:/old/b.png tries E:/new/b.png.
        const QString candidate = folder + fileNameOf(entry.missingPath);
        if (!os_file_exists(candidate.toUtf8().constData()))
            continue;
        // The question waits for the first file that exists, so a folder with no match asks
        // nothing. A Yes covers the remaining rows; another answer ends the search.
        if (!skipPrompt) {
            const auto answer =
                RIRMessageBox::question(nullptr, text("MissingFiles.AutoSearch"), text("MissingFiles.AutoSearchText"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
            if (answer != QMessageBox::Yes)
                break;
            skipPrompt = true;
        }
        // Going through setData updates the state and tells the views. The names are equal, so the
        // row becomes Found.
        setData(index(row, NewFile), candidate, Qt::DisplayRole);
    }
    autoSearch = true;
}
