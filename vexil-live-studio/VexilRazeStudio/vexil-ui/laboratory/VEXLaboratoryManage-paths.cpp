// The laboratory's folders and files. Names taken from the catalogue become
// path elements only when they are plain file names.
#include "VEXLaboratoryManage.h"

#include <vex-app-info.h>
#include <vex-frontend-paths.h>
#include <vex-rsm-paths.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace laboratory_data;

namespace {

QString madeFolder(const QString &path)
{
    if (path.isEmpty())
        return {};
    QDir().mkpath(path);
    return path;
}

QString appLocalDataFolder()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation);
    return locations.isEmpty() ? QString() : locations.first();
}

// A folder below the application's local data; empty when there is none.
QString localDataFolder(const QString &relative)
{
    const QString root = appLocalDataFolder();
    return root.isEmpty() ? QString() : madeFolder(root + relative);
}

// The path with "." and ".." resolved, links included where it exists.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString VEXLaboratoryManage::plainName(const QString &name, const char *what)
{
    if (vex::rsm::isSafePathName(name))
        return name;
    if (!name.isEmpty())
        printLog(QStringLiteral("the %1 of the lab is not a plain file name, the lab cannot be downloaded")
                     .arg(QLatin1String(what)));
    return {};
}

QString VEXLaboratoryManage::getLaboratoryFolderPath() const
{
    return madeFolder(vex_get_user_path(g_laboratoryUserFolder));
}

QString VEXLaboratoryManage::getFilePath(const QString &name) const
{
    // Without a user folder there is no laboratory file, never one relative to the working folder.
    const QString folder = getLaboratoryFolderPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QString VEXLaboratoryManage::getFileNameByURL(const QString &url)
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? url : url.mid(slash + 1);
}

QString VEXLaboratoryManage::getFilePathByURL(const QString &url) const
{
    const QString name = plainName(getFileNameByURL(url), "file");
    return name.isEmpty() ? QString() : getFilePath(name);
}

QString VEXLaboratoryManage::getLabZipFilePath(const QString &labId)
{
    const QString url = QUrl(getSettingStringInfo(labId, g_settingsDownloadUrl)).path();
    const QString name = plainName(getFileNameByURL(url), "package name");
    return name.isEmpty() ? QString() : getFilePath(name);
}

QString VEXLaboratoryManage::getLabZipUnzipFolderPath(const QString &labId)
{
    const QString zip = getLabZipFilePath(labId);
    if (zip.isEmpty())
        return {};
    const QFileInfo info(zip);
    const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
    if (!vex::rsm::isSafePathName(base))
        return {};
    return QStringLiteral("%1/%2").arg(info.absolutePath(), base);
}

QString VEXLaboratoryManage::getLabDetailPageFilePathByLabId(const QString &labId)
{
    const QString url = QUrl(getStringInfo(labId, g_laboratoryDetailPage)).path();
    const QString name = plainName(getFileNameByURL(url), "detail page name");
    if (name.isEmpty())
        return {};
    const QString folder = madeFolder(vex_get_user_path(g_laboratoryUserFolder + QStringLiteral("DetailPage")));
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QString VEXLaboratoryManage::getAppDetailPageFilePathByLabId(const QString &labId)
{
    const QString url = QUrl(getStringInfo(labId, g_laboratoryDetailPage)).path();
    const QString name = plainName(getFileNameByURL(url), "detail page name");
    if (name.isEmpty())
        return {};
    return vex_get_app_dir() + QStringLiteral("/data/vexil-studio/user/%1").arg(name);
}

QString VEXLaboratoryManage::getVexilPluginFolderPath() const
{
    return localDataFolder(QLatin1Char('/') + g_pluginFolderName);
}

QString VEXLaboratoryManage::getVexilPluginDataFolderPath() const
{
    return localDataFolder(QStringLiteral("/data/") + g_pluginFolderName);
}

QString VEXLaboratoryManage::getOldVexilPluginFolderPath() const
{
    return localDataFolder(QLatin1Char('/') + g_oldPluginFolderName);
}

QString VEXLaboratoryManage::getOldVexilPluginDataFolderPath() const
{
    return localDataFolder(QStringLiteral("/data/") + g_oldPluginFolderName);
}

QString VEXLaboratoryManage::getAppDllFilePathWithLabId(const QString &labId)
{
    const QString name = plainName(getSettingStringInfo(labId, g_settingsDllName), "plug-in name");
    const QString folder = getVexilPluginFolderPath();
    return name.isEmpty() || folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString VEXLaboratoryManage::getAppDllDataDirPathByLabId(const QString &labId)
{
    return getAppDllDataDirPathByDllName(getDllNameWithoutSuffix(labId));
}

QString VEXLaboratoryManage::getAppDllDataDirPathByDllName(const QString &name) const
{
    const QString folder = getVexilPluginDataFolderPath();
    if (!vex::rsm::isSafePathName(name) || folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + name;
}

bool VEXLaboratoryManage::isInsideLaboratoryFolders(const QString &path) const
{
    if (path.isEmpty())
        return false;
    const QString target = resolvedPath(path);
    for (const QString &root : {getLaboratoryFolderPath(), getVexilPluginFolderPath(), getVexilPluginDataFolderPath(),
                                getOldVexilPluginFolderPath(), getOldVexilPluginDataFolderPath()}) {
        if (root.isEmpty())
            continue;
        const QString folder = resolvedPath(root);
        if (target.startsWith(folder + QLatin1Char('/')) && target.size() > folder.size() + 1)
            return true;
    }
    return false;
}
