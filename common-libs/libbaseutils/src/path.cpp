/*
 * Builds the program's folder paths and does its basic file work: creating, opening, copying,
 * renaming, removing and saving. Folder getters start from XDG variables, the platform api or the
 * temporary folder and are put together with vex_join_path. File operations report failure through
 * a bool and usually an optional error text, and those that write create the parent folder first.
 * Saving goes through QSaveFile, so a target is replaced only once all data is written. The
 * functions at the end split paths as plain text without touching the disk.
 */
#include "vex-path.h"

#include "vex-app-info.h"
#include "vex-mac-api.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// A variable counts only when it holds an absolute path; an empty or relative value falls back to
// the home folder. With XDG_CONFIG_HOME unset and the home /home/u, the result is /home/u/.config.
QString xdgFolder(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

// The leading slash is harmless in vex_join_path, which adds one only where it is missing.
QString productDataFolderName()
{
    return vex_product_type() == 1 ? QStringLiteral("/vexil-studio") : QStringLiteral("/vexil-lens");
}

QString productUserFolderName()
{
    return vex_product_type() == 1 ? QStringLiteral("/VexilRazeStudio") : QStringLiteral("/VexilLens");
}

QString userDataRoot()
{
    return vex_libutil_api_mac::vex_get_mac_app_data_dir();
}

// Lets callers pass null when they do not want the reason.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString vex_get_user_folder(VexUserFolder kind)
{
    switch (kind) {
    case VexUserFolder::Config:
        return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    case VexUserFolder::Cache:
        return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
    case VexUserFolder::Data:
        return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    case VexUserFolder::State:
        return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
    case VexUserFolder::Runtime: {
        const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!value.isEmpty() && QDir::isAbsolutePath(value))
            return QDir::cleanPath(value);
        // The user id keeps the fallback separate for each user, as in /tmp/vex-runtime-1000. The
        // folder is only named here, not created.
        return QDir::cleanPath(QDir::tempPath() + QStringLiteral("/vex-runtime-%1").arg(::getuid()));
    }
    }
    return {};
}

// Both b and /b joined to /a give /a/b. An empty name returns the base as it is, and a slash at
// the end of the base is not removed: /a/ and b give /a//b.
QString vex_join_path(const QString &base, const QString &name)
{
    if (name.isEmpty())
        return base;
    if (name.startsWith(QLatin1Char('/')))
        return base + name;
    return base + QLatin1Char('/') + name;
}

QString vex_get_app_resource_dir()
{
    return vex_libutil_api_mac::vex_get_app_resource_dir();
}

QString vex_get_app_data_path(const QString &name)
{
    return vex_join_path(vex_get_app_resource_dir() + QStringLiteral("/data"), name);
}

// With the name x and a product type other than 1, this gives data/vexil-lens/x under the resource
// folder.
QString vex_get_app_data_path_pn(const QString &name)
{
    return vex_get_app_data_path(vex_join_path(productDataFolderName(), name));
}

// With create set, the named path itself becomes a folder. The path is returned even if that
// fails, so callers that depend on it must check.
QString vex_get_app_user_data_dir_path(const QString &name, bool create)
{
    const QString path = vex_join_path(userDataRoot(), name);
    if (create)
        vex_mkdir(path);
    return path;
}

// Here create makes only the folder above the file; the file itself is left to the caller.
QString vex_get_app_user_data_file_path(const QString &name, bool create)
{
    const QString path = vex_join_path(userDataRoot(), name);
    if (create)
        vex_mkfiledir(path);
    return path;
}

QString vex_get_app_user_data_dir_path_pn(const QString &name, bool create)
{
    return vex_get_app_user_data_dir_path(vex_join_path(productUserFolderName(), name), create);
}

QString vex_get_app_user_data_file_path_pn(const QString &name, bool create)
{
    return vex_get_app_user_data_file_path(vex_join_path(productUserFolderName(), name), create);
}

// Unlike the user data getters, this one creates the folder on each call where it is missing.
QString vex_get_temp_dir(const QString &name)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QLatin1Char('/') + name;
    vex_mkdir(path);
    return path;
}

QString vex_get_dll_dir(const QString &name)
{
    return vex_libutil_api_mac::vex_get_dll_dir(name);
}

QString vex_get_installed_rir_version()
{
    return vex_libutil_api_mac::vex_get_app_version_by_identifier("com.rirproject.rir-studio");
}

// An existing folder counts as success, so repeated calls do no harm. Missing parents are created
// along with it.
bool vex_mkdir(const QDir &dir)
{
    if (dir.exists())
        return true;
    return dir.mkpath(dir.absolutePath());
}

bool vex_mkdir(const QString &path)
{
    return vex_mkdir(QDir(path));
}

bool vex_mkfiledir(const QString &filePath)
{
    return vex_mkdir(QFileInfo(filePath).dir());
}

// On failure the optional is left empty, so a caller may test either it or the result. The parent
// folder is created whatever the mode, even for reading.
bool vex_open_file(std::optional<QFile> &file, const QString &path, QIODevice::OpenMode mode, QString &error)
{
    file.reset();
    if (path.isEmpty()) {
        error = QStringLiteral("file path is empty");
        return false;
    }
    const QDir dir = QFileInfo(path).dir();
    if (!vex_mkdir(dir)) {
        error = QStringLiteral("failed to create folder, dir: %1").arg(dir.absolutePath());
        return false;
    }
    file.emplace(path);
    if (!file->open(mode)) {
        // The message must be built before the reset, which destroys the QFile that holds the
        // reason.
        error = QStringLiteral("fail to open the file, file path: %1, reason: %2").arg(path, file->errorString());
        file.reset();
        return false;
    }
    return true;
}

bool vex_open_file(std::optional<QFile> &file, const QString &path, QIODevice::OpenMode mode)
{
    QString error;
    return vex_open_file(file, path, mode, error);
}

bool vex_remove_file(const QString &path, QString *error)
{
    QFile file(path);
    // exists() follows symbolic links and reports a dangling one as missing, so links are tested
    // separately to get them removed too. A path with nothing there counts as success.
    if (!QFileInfo(path).isSymLink() && !file.exists())
        return true;
    if (file.remove())
        return true;
    setError(error, file.errorString());
    return false;
}

bool vex_remove_dir(const QString &path, QString *error)
{
    // An empty path names no folder: QDir would take it for the current one and empty it.
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no folder given"));
        return false;
    }
    QDir dir(path);
    if (!dir.exists())
        return true;
    return dir.removeRecursively();
}

bool vex_rename_file(const QString &from, const QString &to, QString *error)
{
    // QFile::rename refuses to overwrite, so whatever stands at the target has to go first.
    if (!vex_remove_file(to, error))
        return false;
    QFile file(from);
    if (file.rename(to))
        return true;
    setError(error, file.errorString());
    return false;
}

bool vex_copy_file(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    // Checked before the target is touched: with a missing source, the existing target stays as it
    // was.
    if (!source.exists()) {
        setError(error, QStringLiteral("source file does not exist"));
        return false;
    }
    // QFile::copy does not replace an existing file either, so the old one is removed first.
    if (!vex_remove_file(to, error))
        return false;
    if (!vex_mkfiledir(to)) {
        setError(error, QStringLiteral("create destination file directory failed"));
        return false;
    }
    if (source.copy(to))
        return true;
    setError(error, source.errorString());
    return false;
}

// Merges into an existing target: files of the same name are replaced, others stay. The first
// failure ends the copy and leaves what was already copied in place.
bool vex_copy_dir(const QString &from, const QString &to, QString *error)
{
    QDir source(from);
    if (!source.exists()) {
        setError(error, QStringLiteral("source directory does not exist"));
        return false;
    }
    if (!vex_mkdir(to)) {
        setError(error, QStringLiteral("create destination directory failed"));
        return false;
    }
    // Hidden brings in names that start with a dot, and System brings in entries such as dangling
    // links, which a plain listing leaves out.
    const QFileInfoList entries = source.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        const bool ok = entry.isDir() && !entry.isSymLink() ? vex_copy_dir(entry.filePath(), target, error)
                                                            : vex_copy_file(entry.filePath(), target, error);
        if (!ok)
            return false;
    }
    return true;
}

namespace {

// Writes the data into an opened save file and puts it in place.
bool writeAndCommit(QSaveFile &file, const QByteArray &data, QString *error)
{
    // A short write counts as failure. Cancelling drops the temporary file, so the target keeps
    // its old content.
    if (file.write(data) != data.size()) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    // The commit moves the temporary file over the target; until it succeeds, readers still see
    // the previous file.
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool vex_save_file(const QString &path, const QByteArray &data, QString *error)
{
    if (!vex_mkfiledir(path)) {
        setError(error, QStringLiteral("create file directory failed"));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    return writeAndCommit(file, data, error);
}

namespace {

// Read and write for the owner, mode 0600.
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Adds the execute bit, mode 0700, without which the owner could not enter the folder.
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

// Makes the missing folders of the path one by one, each owner-only from its start.
bool makeOwnerOnlyPath(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString existing = clean;
    // Climbs until it meets a folder that exists. For /home/u/a/b with only /home/u present,
    // missing becomes a, b and existing becomes /home/u.
    while (!QFileInfo(existing).isDir()) {
        // Something that exists but is not a folder stands in the way, so nothing can be created
        // below it.
        if (QFileInfo::exists(existing))
            return false;
        // Prepending keeps the names in top-down order, as the loop below needs to create parents
        // first.
        missing.prepend(QFileInfo(existing).fileName());
        const QString parent = QFileInfo(existing).absolutePath();
        // The root is its own parent; without this check the loop would not end if the root could
        // not be read as a folder.
        if (parent == existing)
            return false;
        existing = parent;
    }
    QDir dir(existing);
    for (const QString &name : missing) {
        // mkdir also fails when another process has created the folder in the meantime, so an
        // existing one is accepted.
        if (!dir.mkdir(name, kOwnerFolder) && !dir.exists(name))
            return false;
        if (!dir.cd(name))
            return false;
    }
    return true;
}

} // namespace

// Works from the outside in: the folder is made owner-only, then the temporary file, and only then
// is data written and put in place. Changing this order would let others read the content for a
// moment.
bool vex_save_private_file(const QString &path, const QByteArray &data, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeOwnerOnlyPath(folder)) {
        setError(error, QStringLiteral("create file directory failed"));
        return false;
    }
    // A folder an older version made with the default mode.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Only the file's own folder is tightened, not those above it. Mode 0755 has group and other
    // bits and becomes 0700; a folder already at 0700 is left alone.
    if ((QFile::permissions(folder) & others) && !QFile::setPermissions(folder, kOwnerFolder)) {
        setError(error, QStringLiteral("cannot make the folder %1 owner-only").arg(folder));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    // The temporary file is made owner-only before anything goes into it; the renamed
    // file keeps that mode, whatever the replaced one had.
    if (!file.setPermissions(kOwnerFile)) {
        file.cancelWriting();
        setError(error, QStringLiteral("cannot make the file owner-only"));
        return false;
    }
    return writeAndCommit(file, data, error);
}

bool vex_is_abs_path(const QString &path)
{
    return !path.isEmpty() && path.startsWith(QLatin1Char('/'));
}

// The path is joined as text and not cleaned, so ../a keeps its dots after the current folder.
QString vex_to_abs_path(const QString &path)
{
    if (vex_is_abs_path(path))
        return path;
    return QDir::currentPath() + QLatin1Char('/') + path;
}

bool vex_is_path_sep(char c)
{
    return c == '/';
}

bool vex_is_path_sep(wchar_t c)
{
    return c == L'/';
}

// The result points into the given text and lives only as long as it does. For /a/b.txt it is
// b.txt, for /a/ an empty string, and null comes back as null.
const char *vex_get_path_file_name(const char *path)
{
    if (!path)
        return path;
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (vex_is_path_sep(*p))
            name = p + 1;
    }
    return name;
}

const wchar_t *vex_get_path_file_name(const wchar_t *path)
{
    if (!path)
        return path;
    const wchar_t *name = path;
    for (const wchar_t *p = path; *p; ++p) {
        if (vex_is_path_sep(*p))
            name = p + 1;
    }
    return name;
}

QString vex_get_path_file_name(const QString &path)
{
    if (path.isEmpty())
        return {};
    // Backslashes count only when there is no slash at all, so C:\x\y.txt gives y.txt, while a\b/c
    // gives c.
    qsizetype pos = path.lastIndexOf(QLatin1Char('/'));
    if (pos < 0)
        pos = path.lastIndexOf(QLatin1Char('\\'));
    return pos < 0 ? path : path.mid(pos + 1);
}

QString vex_get_path_file_suffix(const QString &path)
{
    const QString name = vex_get_path_file_name(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// Gives the part before the last name, without its separator. Both /a/b and /a/b/ give /a; a bare
// name gives an empty string, and so does /a, where nothing stands before the slash.
QString vex_remove_path_file_name(const QString &path)
{
    QString text = path;
    // Separators at the end are dropped first, as otherwise /a/b/ would lose only its last slash
    // and not the name.
    while (!text.isEmpty() && (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\'))))
        text.chop(1);
    if (text.isEmpty())
        return {};
    qsizetype pos = text.lastIndexOf(QLatin1Char('/'));
    if (pos < 0)
        pos = text.lastIndexOf(QLatin1Char('\\'));
    return pos < 0 ? QString() : text.left(pos);
}
