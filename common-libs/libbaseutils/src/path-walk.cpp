/*
 * Walks folder trees and lists or finds entries in them. The listing functions share one recursive
 * walk, which asks a filter what to skip and hands the rest to a visitor that collects paths. The
 * two find functions use a separate depth-first search that stops at its first hit. Relative paths
 * are built up from the starting folder, which itself counts as the empty string.
 */
#include "vex-path.h"

namespace {

// A false result passes up through all levels and ends the whole walk. The filter returns true to
// skip an entry, and since that happens before the recursion, skipping a folder also skips
// everything below it.
bool walk(const QString &path, const QString &relative, const vex_enum_callback_t &visitor,
          const vex_enum_callback_t &filter, bool recursive, QDir::Filters filters, QDir::SortFlags sort)
{
    const QFileInfoList entries = QDir(path).entryInfoList(filters, sort);
    for (const QFileInfo &entry : entries) {
        if (filter && filter(relative, entry))
            continue;
        // Without a visitor the walk fails at the first entry that is not filtered out; an empty
        // folder still gives true.
        if (!visitor)
            return false;
        if (!visitor(relative, entry))
            return false;
        if (recursive && entry.isDir()) {
            // Inside folder a, the child b gets a/b; at the top it is just b, without a leading
            // slash.
            const QString childRelative =
                relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
            if (!walk(entry.filePath(), childRelative, visitor, filter, recursive, filters, sort))
                return false;
        }
    }
    return true;
}

QString entryPath(const QString &relative, const QFileInfo &entry, bool asRelative)
{
    if (!asRelative)
        return entry.filePath();
    return relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
}

std::optional<QString> findFile(const QString &dir, const std::function<bool(const QString &)> &matches,
                                bool returnFolder)
{
    // DirsLast puts the files of a folder ahead of its subfolders, so a match close to the start
    // wins over a deeper one on the same branch.
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (auto found = findFile(entry.absoluteFilePath(), matches, returnFolder))
                return found;
        } else if (matches(entry.fileName())) {
            // The folder is returned as an absolute path. The file path keeps the form of the
            // folder searched, which is absolute from the first subfolder down.
            return returnFolder ? entry.absolutePath() : entry.filePath();
        }
    }
    return std::nullopt;
}

} // namespace

bool vex_enum_dir(const QString &path, const vex_enum_callback_t &visitor, const vex_enum_callback_t &filter,
                  bool recursive, QDir::Filters filters, QDir::SortFlags sort)
{
    return walk(path, QString(), visitor, filter, recursive, filters, sort);
}

// The filter receives the parent's relative path and the folder's name; returning true leaves out
// that folder and its subfolders.
QStringList vex_enum_dirs(const QString &path, const vex_enum_name_filter_t &filter, bool recursive, bool relative)
{
    QStringList result;
    vex_enum_dir(
        path,
        [&](const QString &rel, const QFileInfo &entry) {
            result.append(entryPath(rel, entry, relative));
            return true;
        },
        [&](const QString &rel, const QFileInfo &entry) { return filter && filter(rel, entry.fileName()); }, recursive,
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return result;
}

QStringList vex_enum_files(const QString &path, const vex_enum_name_filter_t &filter, bool recursive, bool relative)
{
    QStringList result;
    // A recursive walk needs folders in the listing to descend into them; the visitor below then
    // keeps them out of the result.
    const QDir::Filters filters = recursive ? QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files;
    vex_enum_dir(
        path,
        [&](const QString &rel, const QFileInfo &entry) {
            if (!entry.isDir())
                result.append(entryPath(rel, entry, relative));
            return true;
        },
        [&](const QString &rel, const QFileInfo &entry) {
            // Folders are never put to the filter, so it cannot stop the walk from entering one.
            return !entry.isDir() && filter && filter(rel, entry.fileName());
        },
        recursive, filters, QDir::Name | QDir::DirsLast);
    return result;
}

// Returns the folder that holds the file, and needs the whole name to match.
std::optional<QString> vex_find_subdir_contains_spec_file(const QString &dir, const QString &fileName,
                                                          Qt::CaseSensitivity cs)
{
    return findFile(
        dir, [&](const QString &name) { return name.compare(fileName, cs) == 0; }, true);
}

// Returns the path of the file, not its folder, and is content with a part of the name.
std::optional<QString> vex_find_subdir_contains_spec_filename(const QString &dir, const QString &part,
                                                              Qt::CaseSensitivity cs)
{
    return findFile(
        dir, [&](const QString &name) { return name.contains(part, cs); }, false);
}
