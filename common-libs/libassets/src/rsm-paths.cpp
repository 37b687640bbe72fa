/*
 * Builds paths below the "resources" folder, packs and unpacks archives, and checks names before
 * they are used in paths. The shorter zip() and unzip() forms fill in arguments and forward to the
 * longest one, which does the checks and creates the destination folder. Failures are reported as
 * false, with a text in error for the checks made here.
 */
#include "vex-rsm-paths.h"

#include <vex-mac-wrappers.h>
#include <vex-path.h>

#include <QFileInfo>
#include <QRegularExpression>

namespace vex::rsm {

namespace {

// Leaves exactly one slash at the joint: "a/b" gets "/resources/" and "/a/b" gets "/resources", so
// both end in "/resources/a/b" once the caller appends the path.
QString prefixFor(const QString &relative)
{
    return relative.startsWith('/') ? QStringLiteral("/resources") : QStringLiteral("/resources/");
}

} // namespace

QString getAppDataPath(const QString &relative)
{
    if (relative.isEmpty())
        return vex_get_app_user_data_dir_path_pn(QStringLiteral("/resources"), true);
    // Only the resources folder itself is created, not the folders of the relative path.
    return vex_get_app_user_data_dir_path_pn(prefixFor(relative), true) + relative;
}

QString getDataPath(const QString &relative)
{
    if (relative.isEmpty())
        return vex_get_app_data_path_pn(QStringLiteral("/resources"));
    return vex_get_app_data_path_pn(prefixFor(relative)) + relative;
}

// A bare "a.zip" has the path ".", so it goes to the current directory and not beside the source.
bool zip(const QString &source, const QString &zipFilePath, QString *error)
{
    const QFileInfo info(zipFilePath);
    return zip(source, info.path(), info.fileName(), error);
}

bool zip(const QString &source, const QString &destinationFolder, const QString &zipFileName, QString *error)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists()) {
        if (error)
            *error = QStringLiteral("source file or directory does not exist");
        return false;
    }
    const QString folder = destinationFolder.isEmpty() ? sourceInfo.absolutePath() : destinationFolder;
    if (!vex_mkdir(folder)) {
        if (error)
            *error = QStringLiteral("failed to create the destination file's directory");
        return false;
    }
    const QString name = zipFileName.isEmpty() ? sourceInfo.completeBaseName() : zipFileName;
    const QString archive = folder + '/' + name;
    QString removeError;
    // An older archive has to go first; if it can't be removed, nothing is packed.
    if (QFileInfo::exists(archive) && !vex_remove_file(archive, &removeError)) {
        if (error)
            *error = QStringLiteral("failed to remove the destination file, reason: ") + removeError;
        return false;
    }
    // A failure at this last step returns false with error left as it was.
    return vex_zipFile(archive, sourceInfo.fileName(), sourceInfo.absolutePath());
}

bool unzip(const QString &zipFile, const QString &destinationFolder, bool removeZip, QString *error)
{
    return unzip(zipFile, destinationFolder, removeZip, 0, 0, error);
}

bool unzip(const QString &zipFile, const QString &destinationFolder, bool removeZip, qint64 maxEntries, qint64 maxBytes,
           QString *error)
{
    const QFileInfo info(zipFile);
    if (!info.exists() || !info.isFile()) {
        if (error)
            *error = QStringLiteral("source zip file not exist");
        return false;
    }
    const QString folder = destinationFolder.isEmpty() ? info.absolutePath() : destinationFolder;
    if (!vex_mkdir(folder)) {
        if (error)
            *error = QStringLiteral("failed to create the destination directory");
        return false;
    }
    // The utility library's unpacking refuses absolute entries, ".." and links. Its failure gives no
    // error text here (the unpacker logs its own reason).
    if (!vex_unZipFile(folder, zipFile, VexUnzipLimits{maxEntries, maxBytes}, nullptr))
        return false;
    // The result now depends on the removal: false can mean that the files were unpacked but the
    // archive is still there.
    if (removeZip)
        return vex_remove_file(zipFile);
    return true;
}

bool unzip(QList<QString> &, const QString &zipFile, const QString &destinationFolder, bool removeZip, QString *error)
{
    return unzip(zipFile, destinationFolder, removeZip, error);
}

bool isSafePathName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // Both dot names consist of allowed characters, so the pattern alone would accept them and let
    // a path climb out of its folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return allowed.match(name).hasMatch();
}

bool isSafeRelativePath(const QString &relative)
{
    if (relative.isEmpty())
        return false;
    // Empty parts are kept on purpose of the check below: "/a", "a//b" and "a/" each yield one and
    // are refused, as is "a/../b", while "a/b.json" passes.
    const QStringList parts = relative.split('/');
    for (const QString &part : parts) {
        if (!isSafePathName(part))
            return false;
    }
    return true;
}

} // namespace vex::rsm
