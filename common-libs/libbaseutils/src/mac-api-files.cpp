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

#include <sys/stat.h>
#include <zip.h>

namespace {

// Writes a message twice: without the path outside the KR region, with it inside.
void logPathRecord(const char *format, const QString &path)
{
    VEX_UTIL_INFO("Process", format, "see kr to look detail path");
    vex::log_info_cb()(true, "Process", __FILE__, __LINE__, 1, format, qPrintable(path));
}

constexpr zip_uint8_t kOpsysUnix = ZIP_OPSYS_UNIX;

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
    bool safe = false;
    bool isDir = false;
    std::optional<mode_t> mode;
};

// Refuses absolute names, ".." components and links.
EntryCheck checkEntry(zip_t *archive, zip_uint64_t index, const QString &name)
{
    EntryCheck check;
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return check;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return check;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0 && opsys == kOpsysUnix) {
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        if (S_ISLNK(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode))
            return check;
        if (mode != 0)
            check.mode = mode;
    }
    check.isDir = name.endsWith(QLatin1Char('/'));
    check.safe = true;
    return check;
}

bool isInside(const QString &canonicalRoot, const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + '/'));
}

bool extractEntry(zip_t *archive, zip_uint64_t index, const QString &target, const EntryCheck &check,
                  const QString &root)
{
    if (check.isDir)
        return vex_mkdir(target) && isInside(root, target);
    if (!vex_mkfiledir(target) || !isInside(root, QFileInfo(target).absolutePath()))
        return false;
    if (QFileInfo(target).isSymLink())
        QFile::remove(target);
    zip_file_t *entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return false;
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    char buffer[64 * 1024];
    zip_int64_t read = 0;
    while (ok && (read = zip_fread(entry, buffer, sizeof(buffer))) > 0)
        ok = out.write(buffer, read) == read;
    zip_fclose(entry);
    ok = ok && read == 0 && out.commit();
    if (ok && check.mode)
        QFile::setPermissions(target, permissionsFromMode(*check.mode));
    return ok;
}

bool addTree(zip_t *archive, const QString &folder, const QString &item)
{
    const QFileInfo info(folder + QLatin1Char('/') + item);
    if (info.isSymLink())
        return true; // links are not packed
    const QByteArray name = (info.isDir() ? item + QLatin1Char('/') : item).toUtf8();
    zip_int64_t index = -1;
    if (info.isDir()) {
        index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(info.filePath()).constData(), 0, -1);
        if (!source)
            return false;
        index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
            zip_source_free(source);
    }
    if (index < 0)
        return false;
    struct stat st = {};
    if (::stat(QFile::encodeName(info.filePath()).constData(), &st) == 0)
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, kOpsysUnix,
                                         static_cast<zip_uint32_t>(st.st_mode) << 16);
    if (!info.isDir())
        return true;
    const QStringList children =
        QDir(info.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &child : children) {
        if (!addTree(archive, folder, item + QLatin1Char('/') + child))
            return false;
    }
    return true;
}

} // namespace

bool vex_libutil_api_mac::unZip(const QString &destFolder, const QString &zipPath)
{
    if (!QFileInfo(zipPath).isFile()) {
        logPathRecord("mac unzip failed, with not invalid zipPath: %s", zipPath);
        return false;
    }
    if (!QFileInfo(destFolder).isDir()) {
        logPathRecord("mac unzip failed, with Target folder does not exist: %s", destFolder);
        return false;
    }
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &errorCode);
    if (!archive) {
        VEX_UTIL_INFO("Process", "mac unzip failed, archive cannot be opened, error %d", errorCode);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QList<EntryCheck> checks;
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString name = QString::fromUtf8(raw ? raw : "");
        const EntryCheck check = checkEntry(archive, static_cast<zip_uint64_t>(i), name);
        if (!check.safe) {
            VEX_UTIL_INFO("Process", "mac unzip failed, refused entry %lld (absolute, \"..\" or link)",
                          static_cast<long long>(i));
            zip_discard(archive);
            return false;
        }
        checks.append(check);
        names.append(name);
    }
    const QString root = QFileInfo(destFolder).canonicalFilePath();
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < count; ++i)
        ok = extractEntry(archive, static_cast<zip_uint64_t>(i), root + QLatin1Char('/') + names.at(i), checks.at(i),
                          root);
    zip_discard(archive);
    if (!ok)
        VEX_UTIL_INFO("Process", "mac unzip failed, an entry could not be written%s", "");
    return ok;
}

bool vex_libutil_api_mac::zip(const QString &zipPath, const QString &item, const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        logPathRecord("mac zip failed, with Source folder does not exist: %s", folder);
        return false;
    }
    const QString clean = QDir::cleanPath(item);
    if (item.isEmpty() || QDir::isAbsolutePath(item) || clean == QLatin1String("..") ||
        clean.startsWith(QStringLiteral("../")) || !QFileInfo::exists(folder + QLatin1Char('/') + clean)) {
        VEX_UTIL_INFO("Process", "mac zip failed, the item is no existing relative name%s", "");
        return false;
    }
    vex_mkfiledir(zipPath);
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        VEX_UTIL_INFO("Process", "mac zip failed, archive cannot be created, error %d", errorCode);
        return false;
    }
    if (!addTree(archive, folder, clean)) {
        zip_discard(archive);
        VEX_UTIL_INFO("Process", "mac zip failed, an entry could not be added%s", "");
        return false;
    }
    if (zip_close(archive) != 0) {
        VEX_UTIL_INFO("Process", "mac zip failed, archive cannot be written: %s", zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

bool vex_libutil_api_mac::vex_copy_file(const QString &from, const QString &to, bool overwrite, int &errorCode)
{
    const QFileInfo source(from);
    if (!source.exists() && !source.isSymLink()) {
        errorCode = VEX_FILE_ERROR_NO_SUCH_FILE;
        return false;
    }
    const QFileInfo target(to);
    const bool targetExists = target.exists() || target.isSymLink();
    if (targetExists && overwrite) {
        const bool removed = target.isDir() && !target.isSymLink() ? QDir(to).removeRecursively() : QFile::remove(to);
        if (!removed) {
            errorCode = QFileInfo(target.absolutePath()).isWritable() ? VEX_FILE_ERROR_WRITE_UNKNOWN
                                                                      : VEX_FILE_ERROR_NO_PERMISSION;
            return false;
        }
    } else if (targetExists) {
        errorCode = VEX_FILE_ERROR_FILE_EXISTS;
        return false;
    }
    const bool copied = source.isDir() ? vex_copy_dir(from, to) : QFile::copy(from, to);
    if (!copied) {
        errorCode = VEX_FILE_ERROR_WRITE_UNKNOWN;
        return false;
    }
    return true;
}

bool vex_libutil_api_mac::vex_file_is_existed(const QString &path)
{
    return QFileInfo::exists(path);
}
