/*
 * Unpacks and packs zip archives through libzip and copies files and folders with std::filesystem.
 * Unpacking runs in two passes: the limits and every entry's name and type are checked first, and
 * only then are entries written one by one, with a running byte budget. Packing adds a file or
 * folder tree recursively, and the archive reaches the disk when it is closed. Failures return
 * false, with a reason text from unZip, an error code from the copy, and only log records from
 * zip.
 */
#include "vex-mac-api.h"

#include "vex-log-callbacks.h"
#include "vex-path.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Writes a message twice: without the path outside the KR region, with it inside.
void logPathRecord(const char *format, const QString &path)
{
    // `format` needs exactly one %s, because both records fill it with one string.
    VEX_UTIL_INFO("Process", format, "see kr to look detail path");
    vex::log_info_cb()(true, "Process", __FILE__, __LINE__, 1, format, qPrintable(path));
}

constexpr zip_uint8_t kOpsysUnix = ZIP_OPSYS_UNIX;

// Translates the nine read, write and execute bits; set-user-ID, set-group-ID and sticky bits have
// no counterpart here and drop out.
QFileDevice::Permissions permissionsFromMode(mode_t mode)
{
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IXUSR, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IXGRP, QFileDevice::ExeGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
        {S_IXOTH, QFileDevice::ExeOther},
    };
    for (const auto &[bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    return permissions;
}

struct EntryCheck
{
    QString refusal; // why the entry may not be extracted; empty when it may
    bool isDir = false;
    // Set only for an entry marked as made on Unix with a nonzero mode. Otherwise the extracted
    // file keeps the permissions QSaveFile gave it.
    std::optional<mode_t> mode;
};

// Refuses absolute names, ".." components, links and devices.
EntryCheck checkEntry(zip_t *archive, zip_uint64_t index, const QString &name)
{
    EntryCheck check;
    if (name.isEmpty()) {
        check.refusal = QStringLiteral("it has no name");
        return check;
    }
    // Besides a leading slash or backslash, a colon in second place counts as absolute, as in
    // "C:\x" or "C:x".
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name.at(1) == QLatin1Char(':'))) {
        check.refusal = QStringLiteral("its name is absolute");
        return check;
    }
    // Backslashes are treated as separators in a copy made for this test, so "a\..\b" is refused
    // as well. Only a whole part equal to ".." counts; "a..b" passes.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String("..")) {
            check.refusal = QStringLiteral("its name leads out of the folder with \"..\"");
            return check;
        }
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // The attribute field holds a Unix mode only when the entry names Unix as its system, so the
    // type tests are skipped for other systems.
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0 && opsys == kOpsysUnix) {
        // The mode sits in the upper 16 bits: 0x81A40000 gives 0x81A4, octal 0100644, a regular
        // file with rw-r--r--.
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        if (S_ISLNK(mode)) {
            check.refusal = QStringLiteral("it is a link");
            return check;
        }
        if (S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode)) {
            check.refusal = QStringLiteral("it is a device, pipe or socket");
            return check;
        }
        if (mode != 0)
            check.mode = mode;
    }
    // The trailing slash of the name marks a folder, not the mode, so this also works for entries
    // without Unix attributes.
    check.isDir = name.endsWith(QLatin1Char('/'));
    return check;
}

// The process's file mode mask, read without changing it where the system tells it.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value is octal text: "Umask:" is six characters long, and the "0022" after
                // it parses to 022.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    // umask() reveals the old mask only by setting a new one, so this fallback sets 022 and puts
    // the old mask back at once. The mask belongs to the whole process, so other threads see 022
    // in between.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Resolves links before comparing, so a folder link that leads elsewhere is noticed.
// `canonicalRoot` must already be canonical, and a path that does not exist yields false. The
// added slash keeps "/tmp/outer" from passing as inside "/tmp/out".
bool isInside(const QString &canonicalRoot, const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + '/'));
}

// Writes one entry; on failure the reason goes to `error`.
bool extractEntry(zip_t *archive, zip_uint64_t index, const QString &target, const EntryCheck &check,
                  const QString &root, mode_t umask, qint64 *budget, QString *error)
{
    if (check.isDir) {
        // The folder is created before the test because a missing path has no canonical form. A
        // mode stored for a folder entry is not applied.
        if (!vex_mkdir(target) || !isInside(root, target)) {
            *error = QStringLiteral("its folder could not be made inside the target folder");
            return false;
        }
        return true;
    }
    if (!vex_mkfiledir(target) || !isInside(root, QFileInfo(target).absolutePath())) {
        *error = QStringLiteral("its folder could not be made inside the target folder");
        return false;
    }
    // QSaveFile would write through a link to the file it names, so an existing link is removed
    // and a plain file takes its place.
    if (QFileInfo(target).isSymLink())
        QFile::remove(target);
    zip_file_t *entry = zip_fopen_index(archive, index, 0);
    if (!entry) {
        *error = QStringLiteral("it cannot be read: ") + QString::fromUtf8(zip_strerror(archive));
        return false;
    }
    // The data goes to a temporary file that replaces the target only in commit(), so any return
    // before that leaves an earlier file at the target unchanged.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("it cannot be written: ") + out.errorString();
        zip_fclose(entry);
        return false;
    }
    char buffer[64 * 1024];
    zip_int64_t read = 0;
    bool written = true;
    bool overBudget = false;
    // `written` is tested before the next read, so after a failed write `read` keeps its positive
    // value and is not mistaken for a read error. Zero ends the entry; a negative value is a read
    // error.
    while (written && (read = zip_fread(entry, buffer, sizeof(buffer))) > 0) {
        // The budget is shared by all entries and counts bytes really unpacked, so it holds even
        // if the declared sizes are too low. With 100 left, two blocks of 60 bring it to -20 and
        // the second is not written. Null means no limit.
        if (budget) {
            *budget -= read;
            if (*budget < 0) {
                overBudget = true;
                break;
            }
        }
        written = out.write(buffer, read) == read;
    }
    if (overBudget) {
        zip_fclose(entry);
        out.cancelWriting();
        *error = QStringLiteral("the archive unpacks to more bytes than allowed");
        return false;
    }
    // The error text belongs to `entry`, so it has to be copied before zip_fclose releases it.
    if (read < 0)
        *error = QStringLiteral("it cannot be read: ") + QString::fromUtf8(zip_file_strerror(entry));
    zip_fclose(entry);
    if (!written)
        *error = QStringLiteral("it cannot be written: ") + out.errorString();
    if (!written || read < 0)
        return false;
    if (!out.commit()) {
        *error = QStringLiteral("it cannot be written: ") + out.errorString();
        return false;
    }
    // The archive's permission bits, limited by the user's mask like any file the user makes.
    if (check.mode)
        QFile::setPermissions(target, permissionsFromMode(*check.mode & 0777 & ~umask));
    return true;
}

// A link is packed as what it points to, like "zip -r" does. A dangling link has nothing to pack.
// A folder link back into a folder being packed is left out, since following it would never end.
bool addTree(zip_t *archive, const QString &folder, const QString &item, QStringList &openFolders)
{
    // `item` is relative to `folder` and also serves as the name inside the archive. Skipped links
    // return true, so they do not stop the packing.
    const QFileInfo info(folder + QLatin1Char('/') + item);
    if (info.isSymLink() && !info.exists())
        return true;
    const QString real = info.canonicalFilePath();
    // The list holds only the folders on the way down to this one, by canonical path. A link back
    // to one of them is skipped, while two links to the same folder side by side are both packed.
    if (info.isDir() && openFolders.contains(real))
        return true;
    const QByteArray name = (info.isDir() ? item + QLatin1Char('/') : item).toUtf8();
    zip_int64_t index = -1;
    if (info.isDir()) {
        index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
        // The source only refers to the file; its content is read when the archive is closed, so
        // the file must still exist then.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(info.filePath()).constData(), 0, -1);
        if (!source)
            return false;
        index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // zip_file_add takes over the source only on success, so after a failure it has to be
        // freed here.
        if (index < 0)
            zip_source_free(source);
    }
    if (index < 0)
        return false;
    struct stat st = {};
    // stat follows links, so a packed link is recorded with the mode of the file or folder it
    // points to. The mode goes into the upper 16 bits, where checkEntry looks for it. If stat
    // fails, the entry is kept without a mode.
    if (::stat(QFile::encodeName(info.filePath()).constData(), &st) == 0)
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, kOpsysUnix,
                                         static_cast<zip_uint32_t>(st.st_mode) << 16);
    if (!info.isDir())
        return true;
    const QStringList children =
        QDir(info.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    openFolders.append(real);
    bool ok = true;
    for (const QString &child : children) {
        if (!(ok = addTree(archive, folder, item + QLatin1Char('/') + child, openFolders)))
            break;
    }
    // Runs after a failed child too, so the list is back to the caller's state on every return
    // from here.
    openFolders.removeLast();
    return ok;
}

} // namespace

bool vex_libutil_api_mac::unZip(const QString &destFolder, const QString &zipPath, QString *error)
{
    return unZip(destFolder, zipPath, VexUnzipLimits{}, error);
}

bool vex_libutil_api_mac::unZip(const QString &destFolder, const QString &zipPath, const VexUnzipLimits &limits,
                                QString *error)
{
    // Receives the text from extractEntry. The caller's `error` may be null and is written only on
    // failure.
    QString reason;
    // `withoutPath` is the record for outside the KR region when `why` names entries or paths:
    // those go only into a KR record.
    const auto fail = [&](const QString &why, const QString &withoutPath = QString()) {
        if (withoutPath.isEmpty()) {
            VEX_UTIL_INFO("Process", "mac unzip failed, %s", qPrintable(why));
        } else {
            VEX_UTIL_INFO("Process", "mac unzip failed, %s", qPrintable(withoutPath));
            vex::log_info_cb()(true, "Process", __FILE__, __LINE__, 1, "mac unzip failed, %s", qPrintable(why));
        }
        if (error)
            *error = why;
        return false;
    };
    // Names the entry by its number alone, so its name stays out of the record written outside the
    // KR region.
    const auto entryFailure = [](zip_int64_t index, const char *what) {
        return QStringLiteral("entry %1 %2: see kr to look detail path").arg(index).arg(QLatin1String(what));
    };
    // These two write their own pair of records only.
    if (!QFileInfo(zipPath).isFile()) {
        logPathRecord("mac unzip failed, with not invalid zipPath: %s", zipPath);
        if (error)
            *error = QStringLiteral("the archive does not exist");
        return false;
    }
    if (!QFileInfo(destFolder).isDir()) {
        logPathRecord("mac unzip failed, with Target folder does not exist: %s", destFolder);
        if (error)
            *error = QStringLiteral("the target folder does not exist");
        return false;
    }
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &errorCode);
    if (!archive) {
        // A failed zip_open leaves no archive to ask for a message, so the code is turned into
        // text through a temporary error object, released after the text is copied.
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, errorCode);
        reason = QStringLiteral("the archive cannot be opened: ") + QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return fail(reason);
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // A limit of zero or less switches its check off, here and for the bytes below.
    if (limits.maxEntries > 0 && count > limits.maxEntries) {
        zip_discard(archive);
        return fail(
            QStringLiteral("the archive holds %1 entries, more than the %2 allowed").arg(count).arg(limits.maxEntries));
    }
    // Adds up the declared sizes first, so an archive that admits to being too large is refused
    // before anything is written. Entries without a declared size are not counted here; the budget
    // covers them during extraction.
    qint64 declared = 0;
    for (zip_int64_t i = 0; limits.maxBytes > 0 && i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Each size is capped at the limit plus one, so a huge value cannot overflow the sum and
        // still exceeds the limit: with a limit of 100, a size of 5000 counts as 101.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            declared += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(limits.maxBytes) + 1));
        if (declared > limits.maxBytes) {
            zip_discard(archive);
            return fail(QStringLiteral("the archive unpacks to more than the %1 bytes allowed").arg(limits.maxBytes));
        }
    }
    qint64 budget = limits.maxBytes;
    QList<EntryCheck> checks;
    QStringList names;
    // All entries are checked before the first is extracted, so a refused one near the end leaves
    // the target folder as it was. `checks` and `names` keep the archive's order and are indexed
    // by entry number.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString name = QString::fromUtf8(raw ? raw : "");
        const EntryCheck check = checkEntry(archive, static_cast<zip_uint64_t>(i), name);
        if (!check.refusal.isEmpty()) {
            zip_discard(archive);
            return fail(QStringLiteral("entry %1 \"%2\" is refused: %3").arg(i).arg(name, check.refusal),
                        entryFailure(i, "is refused"));
        }
        checks.append(check);
        names.append(name);
    }
    // isInside compares against this canonical form, so the targets are built from it rather than
    // from `destFolder`.
    const QString root = QFileInfo(destFolder).canonicalFilePath();
    // Read once for all entries; with a mask of 022 a stored 0777 ends up as 0755.
    const mode_t umask = currentUmask();
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!extractEntry(archive, static_cast<zip_uint64_t>(i), root + QLatin1Char('/') + names.at(i), checks.at(i),
                          root, umask, limits.maxBytes > 0 ? &budget : nullptr, &reason)) {
            // Extraction stops at the first failure, and entries written before it stay in the
            // target folder.
            zip_discard(archive);
            return fail(QStringLiteral("entry %1 \"%2\" is not extracted: %3").arg(i).arg(names.at(i), reason),
                        entryFailure(i, "is not extracted"));
        }
    }
    zip_discard(archive);
    return true;
}

bool vex_libutil_api_mac::zip(const QString &zipPath, const QString &item, const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        logPathRecord("mac zip failed, with Source folder does not exist: %s", folder);
        return false;
    }
    const QString clean = QDir::cleanPath(item);
    // The cleaned name is tested because "a/../../b" reveals itself as "../b" only after cleaning.
    if (item.isEmpty() || QDir::isAbsolutePath(item) || clean == QLatin1String("..") ||
        clean.startsWith(QStringLiteral("../")) || !QFileInfo::exists(folder + QLatin1Char('/') + clean)) {
        VEX_UTIL_INFO("Process", "mac zip failed, the item is no existing relative name%s", "");
        return false;
    }
    vex_mkfiledir(zipPath);
    int errorCode = 0;
    // ZIP_TRUNCATE starts from an empty archive, so entries of an existing file at this path are
    // replaced, not added to.
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        VEX_UTIL_INFO("Process", "mac zip failed, archive cannot be created, error %d", errorCode);
        return false;
    }
    QStringList openFolders;
    if (!addTree(archive, folder, clean, openFolders)) {
        zip_discard(archive);
        VEX_UTIL_INFO("Process", "mac zip failed, an entry could not be added%s", "");
        return false;
    }
    // The file contents are read and written in this call, so most disk errors show up here. On
    // failure zip_close leaves the archive open, which is why its message can still be read and
    // zip_discard must follow.
    if (zip_close(archive) != 0) {
        VEX_UTIL_INFO("Process", "mac zip failed, archive cannot be written: %s", zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

namespace {

// The file-error code of a failed removal or copy, from the system's error of that call.
int fileErrorCode(const std::error_code &error)
{
    switch (error.value()) {
    case ENOENT:
    case ENOTDIR:
        return VEX_FILE_ERROR_NO_SUCH_FILE;
    case EEXIST:
        return VEX_FILE_ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
        return VEX_FILE_ERROR_NO_PERMISSION;
    case ENAMETOOLONG:
        return VEX_FILE_ERROR_INVALID_NAME;
    case ENOSPC:
    case EDQUOT:
        return VEX_FILE_ERROR_OUT_OF_SPACE;
    case EROFS:
        return VEX_FILE_ERROR_READ_ONLY_VOLUME;
    default:
        return VEX_FILE_ERROR_WRITE_UNKNOWN;
    }
}

} // namespace

// Copies a file or a whole folder. `errorCode` is set only when the result is false.
bool vex_libutil_api_mac::vex_copy_file(const QString &from, const QString &to, bool overwrite, int &errorCode)
{
    namespace fs = std::filesystem;
    const fs::path source(from.toStdString());
    const fs::path target(to.toStdString());
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link counts as existing, both here
    // and for the target.
    const fs::file_status sourceStatus = fs::symlink_status(source, error);
    if (!fs::exists(sourceStatus)) {
        errorCode = VEX_FILE_ERROR_NO_SUCH_FILE;
        return false;
    }
    const bool targetExists = fs::exists(fs::symlink_status(target, error));
    // Overwriting removes the destination first: one that is not there fails that removal.
    if (overwrite && !targetExists) {
        errorCode = VEX_FILE_ERROR_NO_SUCH_FILE;
        return false;
    }
    // The codes come from the failed call itself rather than from a guess made afterwards, so a full
    // disk, a read-only volume or a missing folder is reported as what it is.
    if (targetExists && overwrite) {
        // Removes a folder with its contents, but of a link only the link itself. The count of -1
        // signals failure.
        if (fs::remove_all(target, error) == static_cast<std::uintmax_t>(-1) || error) {
            errorCode = fileErrorCode(error);
            return false;
        }
    } else if (targetExists) {
        errorCode = VEX_FILE_ERROR_FILE_EXISTS;
        return false;
    }
    // status follows links, so a link to a folder is copied as a folder. Without the recursive
    // option, subfolders would be left out.
    if (fs::is_directory(fs::status(source, error)))
        fs::copy(source, target, fs::copy_options::recursive, error);
    else
        fs::copy_file(source, target, error);
    if (error) {
        errorCode = fileErrorCode(error);
        return false;
    }
    return true;
}

// Follows links, so a dangling one is reported as missing, unlike in vex_copy_file.
bool vex_libutil_api_mac::vex_file_is_existed(const QString &path)
{
    return QFileInfo::exists(path);
}
