// Installing plug-in labs, the usability checks, loading a plug-in and the
// removal of packages, unzip folders and installed plug-ins.
#include "VEXLaboratoryManage.h"

#include <rir/rir-module.h>
#include <vex-rsm-paths.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace laboratory_data;

namespace {

QString baseName(const QString &path)
{
    return QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
}

// The installed lab version and plug-in name beside the plug-in's data.
bool writeLabDllIni(const QString &folder, const QString &version, const QString &name)
{
    QSettings ini(folder + QStringLiteral("/labDll.ini"), QSettings::IniFormat);
    ini.beginGroup(g_labDllGroup);
    ini.setValue(g_labDllVersionKey, version);
    ini.setValue(g_labDllNameKey, name);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString pluginFileName(const QString &name)
{
    return name + QLatin1Char('.') + g_pluginSuffix;
}

} // namespace

// ---- listings -------------------------------------------------------------------

void VEXLaboratoryManage::getDllNameList(const QString &folder, QStringList &names)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files)
        if (file.suffix() == g_pluginSuffix)
            names.append(baseName(file.fileName()));
}

void VEXLaboratoryManage::getFilePathListRecursive(const QString &folder, QStringList &paths)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            getFilePathListRecursive(entry.absoluteFilePath(), paths);
        else if (entry.isFile())
            paths.append(entry.absoluteFilePath());
    }
}

// ---- usability ------------------------------------------------------------------

bool VEXLaboratoryManage::isValidFileList(const QStringList &paths)
{
    printLog(QStringLiteral("start checking laboratory file list"));
    bool valid = true;
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path)) {
            printKRLog(QStringLiteral("check laboratory invalid file is ") + path);
            valid = false;
            break;
        }
    }
    printLog(QStringLiteral("the laboratory file list is %1")
                 .arg(valid ? QStringLiteral("valid") : QStringLiteral("invalid")));
    return valid;
}

bool VEXLaboratoryManage::isValidForLabFunc(const QString &labId)
{
    printLog(QStringLiteral("start checking current laboratory is valid for lab func , lab id is %1").arg(labId));
    const auto it = downloadLabCache.constFind(labId);
    if (it == downloadLabCache.constEnd()) {
        printLog(QStringLiteral("current laboratory is not downloaded , lab id is %1").arg(labId));
        return false;
    }
    const bool valid = isValidFileList(it->value(g_labDownloadFileListPath).toStringList());
    printLog(valid ? QStringLiteral("end checking current laboratory is valid , lab id is %1").arg(labId)
                   : QStringLiteral("current laboratory file list is invalid , lab id is %1").arg(labId));
    return valid;
}

bool VEXLaboratoryManage::isExistedAppDll(const QString &name)
{
    printLog(QStringLiteral("start checking if the %1.dll file existed in app plugin folder").arg(name));
    if (name.isEmpty()) {
        printLog(QStringLiteral("dll name is empty"));
        return false;
    }
    const QString data = getAppDllDataDirPathByDllName(name);
    if (data.isEmpty())
        return false;
    const QString binary = getVexilPluginFolderPath() + QLatin1Char('/') + pluginFileName(name);
    printKRLog(QStringLiteral("app dll file path is ") + binary);
    if (!QFileInfo::exists(binary)) {
        printLog(QStringLiteral("the %1.dll file is not existed in app plugin folder").arg(name));
        return false;
    }
    printKRLog(QStringLiteral("app dll data folder path is ") + data);
    if (!QFileInfo(data).isDir()) {
        printLog(QStringLiteral("the %1.dll data folder is not existed in app plugin data folder").arg(name));
        return false;
    }
    printLog(QStringLiteral("the %1.dll file existed in app plugin folder").arg(name));
    return true;
}

bool VEXLaboratoryManage::isDownloadSuccess(const QString &labId)
{
    printLog(QStringLiteral("start checking if the current lab is downloaded successfully, lab id is %1").arg(labId));
    const auto it = downloadLabCache.find(labId);
    if (it == downloadLabCache.end()) {
        printLog(QStringLiteral("the current lab is not downloaded successfully, downloadLabCache not contains lab id "
                                ", lab id is %1")
                     .arg(labId));
        return false;
    }
    const QStringList files = it->value(g_labDownloadFileListPath).toStringList();
    if (it->value(g_labDownloadType).toString() != g_laboratoryDllType) {
        const bool complete = isValidFileList(files);
        printLog(complete ? QStringLiteral("the current lab is downloaded successfully, non-plugin type file list is "
                                           "valid, lab id is %1")
                                .arg(labId)
                          : QStringLiteral("the current lab is not downloaded successfully, non-plugin type file list "
                                           "is invalid, lab id is %1")
                                .arg(labId));
        return complete;
    }
    const QString name = it->value(g_labDownloadName).toString();
    printLog(QStringLiteral("start to check if the %1.dll exists in the app plugin directory,lab id is %2")
                 .arg(name, labId));
    if (!isExistedAppDll(name)) {
        printLog(
            QStringLiteral("the %1.dll does not exist in the app plugin directory , lab id is %2").arg(name, labId));
        // The file list is read only for a plug-in that has to be installed again.
        if (!isValidFileList(files)) {
            printLog(QStringLiteral("the current lab is not downloaded successfully, plugin type file list is invalid "
                                    ", lab id is %1")
                         .arg(labId));
            return false;
        }
        if (!copyDownloadLabCacheDllFileToAppPluginFolder(*it)) {
            printLog(QStringLiteral("the current lab is not downloaded successfully, failed to copy the current plugin "
                                    "file, lab id is %1")
                         .arg(labId));
            return false;
        }
    }
    printLog(QStringLiteral("the %1.dll file exist in the App plugin directory, lab id is %2").arg(name, labId));
    printLog(QStringLiteral("start calling the load plugin function, lab id is %1").arg(labId));
    if (!loadLabPlugin(labId)) {
        printLog(QStringLiteral("the current lab is not downloaded successfully, failed to load current plugin, lab id "
                                "is %1")
                     .arg(labId));
        return false;
    }
    printLog(QStringLiteral("success to load current plugin"));
    printLog(QStringLiteral("the current lab is downloaded successfully, lab id is %1").arg(labId));
    return true;
}

bool VEXLaboratoryManage::loadLabPlugin(const QString &labId)
{
    const QString binary = getAppDllFilePathWithLabId(labId);
    const QString data = getAppDllDataDirPathByLabId(labId);
    if (binary.isEmpty() || data.isEmpty())
        return false;
    if (isDllLoadedByDllName(getDllNameWithoutSuffix(labId)))
        return true;
    // Downloaded code runs only when it is the binary the catalogue describes.
    const QString expected = getSettingStringInfo(labId, g_settingsDllSha256).trimmed().toLower();
    if (expected.isEmpty() || fileSha256(binary) != expected) {
        printLog(QStringLiteral("the plugin's checksum does not match the catalogue's, it is not loaded, lab id is %1")
                     .arg(labId));
        return false;
    }
    rir_module_t *module = nullptr;
    const QByteArray binaryPath = binary.toUtf8();
    const QByteArray dataPath = data.toUtf8();
    if (rir_open_module(&module, binaryPath.constData(), dataPath.constData()) != MODULE_SUCCESS || !module)
        return false;
    return rir_init_module(module);
}

void VEXLaboratoryManage::enumRirModules()
{
    m_loadedModulePaths.clear();
    rir_enum_modules(
        [](void *param, rir_module_t *module) {
            if (const char *path = rir_get_module_binary_path(module))
                static_cast<QStringList *>(param)->append(QString::fromUtf8(path));
        },
        &m_loadedModulePaths);
}

bool VEXLaboratoryManage::isDllLoadedByDllName(const QString &name)
{
    enumRirModules();
    printLog(
        QStringLiteral("start checking if the plugin has been loaded by the plugin name, plugin name is %1").arg(name));
    for (const QString &path : std::as_const(m_loadedModulePaths)) {
        if (baseName(path) == name) {
            printLog(QStringLiteral("plugin name is loaded , plugin name is %1").arg(name));
            return true;
        }
    }
    printLog(QStringLiteral("plugin name is not loaded , plugin name is %1").arg(name));
    return false;
}

bool VEXLaboratoryManage::isUsedForCurrentDllBinPath(const QString &path)
{
    if (!QFileInfo(path).path().startsWith(g_pluginFolderName))
        return true;
    const QString name = baseName(path);
    for (auto it = downloadLabCache.constBegin(); it != downloadLabCache.constEnd(); ++it) {
        if (it->value(g_labDownloadType).toString() == g_laboratoryDllType &&
            it->value(g_labDownloadName).toString() == name && it->value(g_labDownloadUseState).toBool() &&
            !isVexilLowVersion(it.key())) {
            printLog(QStringLiteral("laboratory plugin object is %1 ,loaded is success").arg(name));
            return true;
        }
    }
    printLog(QStringLiteral("laboratory plugin object is %1 ,loaded is failed").arg(name));
    return false;
}

// ---- installation ----------------------------------------------------------------

bool VEXLaboratoryManage::copyDownloadLabCacheDllFileToAppPluginFolder(LabRecord &record)
{
    if (record.value(g_labDownloadType).toString() != g_laboratoryDllType)
        return false;
    const QString name = record.value(g_labDownloadName).toString();
    if (name.isEmpty()) {
        printLog(QStringLiteral("The downloaded dll is invalid, downloaded lab info, dllName is empty"));
        return false;
    }
    const QString dataFolder = getAppDllDataDirPathByDllName(name);
    if (dataFolder.isEmpty())
        return false;
    deleteDownloadLabCacheDLLObject(record);
    if (!isValidFileList(record.value(g_labDownloadFileListPath).toStringList())) {
        printLog(
            QStringLiteral("The list of downloaded files is invalid, downloaded lab info, lab id is %1, dllName is "
                           "%2")
                .arg(record.value(g_labDownloadId).toString(), name));
        return false;
    }
    const QString unzipFolder = record.value(g_labDownloadUnzipFolderPath).toString();
    if (!isInsideLaboratoryFolders(unzipFolder))
        return false;
    printLog(QStringLiteral("Copy the locally downloaded plugin file to the program's plugin directory"));
    QStringList copied;
    const bool filesCopied = copyDirFiles(unzipFolder, getVexilPluginFolderPath(), &copied);
    record.insert(g_labDownloadInstalledFiles, copied);
    if (!filesCopied) {
        printLog(
            QStringLiteral("failed to copy the locally downloaded plug-in file to the program's plug-in directory"));
        return false;
    }
    printLog(QStringLiteral("suceess to copy the locally downloaded plugin file to the program's plugin directory"));
    printLog(QStringLiteral("Copy the locally downloaded plugin data folder to the program's plugin data directory"));
    const QString packageData = unzipFolder + QStringLiteral("/data");
    if (!QFileInfo(packageData).isDir()) {
        QDir().mkpath(dataFolder);
    } else if (!copyDirWithRecursive(packageData, dataFolder)) {
        printLog(QStringLiteral(
            "The locally downloaded plugin data is copied to the program's plugin data directory failed"));
        return false;
    }
    printLog(QStringLiteral(
        "suceess to copy the locally downloaded plugin data folder to the program's plugin data directory"));
    const QString version = record.value(g_labDownloadVersion).toString();
    printLog(QStringLiteral("save app dll info to app data/vexil-plugins folder , appDllVersion id is %1 , appDllName "
                            "is %2")
                 .arg(version, name));
    if (!writeLabDllIni(dataFolder, version, name))
        return false;
    printLog(QStringLiteral("save app dll info to app data/vexil-plugins folder success"));
    return true;
}

void VEXLaboratoryManage::saveDllInfoToAppPluginDataFolder(const QString &labId)
{
    printLog(QStringLiteral("start save app dll info to app data/vexil-plugins folder , lab id is %1").arg(labId));
    const QString version = getStringInfo(labId, g_laboratoryVersion);
    const QString name = getDllNameWithoutSuffix(labId);
    const QString folder = getAppDllDataDirPathByLabId(labId);
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    writeLabDllIni(folder, version, name);
    printLog(QStringLiteral("end save app dll info to app data/vexil-plugins folder , appDllVersion id is %1 , "
                            "appDllName is %2")
                 .arg(version, name));
}

QString VEXLaboratoryManage::getDllInfoByDirPath(const QString &folder, const QString &key) const
{
    const QString path = folder + QStringLiteral("/labDll.ini");
    if (folder.isEmpty() || !QFileInfo::exists(path))
        return {};
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(g_labDllGroup + QLatin1Char('/') + key).toString();
}

QString VEXLaboratoryManage::getDllInfoByDllName(const QString &name, const QString &key) const
{
    return getDllInfoByDirPath(getAppDllDataDirPathByDllName(name), key);
}

QString VEXLaboratoryManage::getDllInfoByLabId(const QString &labId, const QString &key)
{
    return getDllInfoByDirPath(getAppDllDataDirPathByLabId(labId), key);
}

// ---- copying ----------------------------------------------------------------------

bool VEXLaboratoryManage::copyDirFiles(const QString &source, const QString &destination, QStringList *copied)
{
    if (!QDir().mkpath(destination))
        return false;
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        const QString target = QDir(destination).filePath(file.fileName());
        QFile input(file.absoluteFilePath());
        if (!input.copy(target)) {
            printLog(QStringLiteral("copy source file to destination folder failed, source file name is %1 , "
                                    "destination dir name is %2 , failed reason is %3")
                         .arg(file.fileName(), QFileInfo(destination).fileName(), input.errorString()));
            printKRLog(QStringLiteral("copy source file to destination folder failed, source file path is ") +
                       file.absoluteFilePath() + QStringLiteral(" , destination dir path is ") + destination +
                       QStringLiteral(" , failed reason is %1").arg(input.errorString()));
            return false;
        }
        if (copied)
            copied->append(file.fileName());
        printLog(QStringLiteral("copy source file to destination folder success, source file name is %1 , destination "
                                "dir name is %2")
                     .arg(file.fileName(), QFileInfo(destination).fileName()));
        printKRLog(QStringLiteral("copy source file to destination folder success, source file path is ") +
                   file.absoluteFilePath() + QStringLiteral(" , destination dir path is ") + destination);
    }
    return true;
}

bool VEXLaboratoryManage::copyDirWithRecursive(const QString &source, const QString &destination)
{
    if (!QDir().mkpath(destination)) {
        printLog(QStringLiteral("create copy recursive destination dir failed"));
        return false;
    }
    const QFileInfoList entries = QDir(source).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = QDir(destination).filePath(entry.fileName());
        if (entry.isDir()) {
            if (entry.isSymLink() || !copyDirWithRecursive(entry.absoluteFilePath(), target))
                return false;
            continue;
        }
        QFile::remove(target);
        QFile input(entry.absoluteFilePath());
        if (!input.copy(target)) {
            printLog(QStringLiteral("copy recursive copy desination path failed failed reason is %1")
                         .arg(input.errorString()));
            return false;
        }
    }
    return true;
}

// ---- removal ---------------------------------------------------------------------

void VEXLaboratoryManage::deleteFileOrFolder(const QString &path)
{
    if (path.isEmpty()) {
        printLog(QStringLiteral("deleteFileOrFolder failed, because path is empty"));
        return;
    }
    const QFileInfo info(path);
    // A path read back from a file may name anything: only the laboratory's own folders are touched.
    if (!isInsideLaboratoryFolders(path)) {
        printLog(QStringLiteral("deleteFileOrFolder refused, the path is outside the laboratory folders, name is %1")
                     .arg(info.fileName()));
        printKRLog(QStringLiteral("deleteFileOrFolder refused, the path is outside the laboratory folders, path is ") +
                   path);
        return;
    }
    if (info.isFile() || info.isSymLink()) {
        QFile file(path);
        if (file.remove()) {
            printLog(QStringLiteral("delete file is success , file name is %1").arg(info.fileName()));
            printKRLog(QStringLiteral("delete file is success , file path is ") + path);
        } else {
            printLog(QStringLiteral("delete file is failed, file name is %1, failed reson is %2")
                         .arg(info.fileName(), file.errorString()));
            printKRLog(QStringLiteral("delete file is failed, file path is ") + path +
                       QStringLiteral(" , failed reson is %1").arg(file.errorString()));
        }
        return;
    }
    if (info.isDir()) {
        const QString result = QDir(path).removeRecursively() ? QStringLiteral("success") : QStringLiteral("failed");
        printLog(QStringLiteral("delete folder is %1 , folder name is %2").arg(result, info.fileName()));
        printKRLog(QStringLiteral("delete folder is %1 , folder path is ").arg(result) + path);
        return;
    }
    if (info.fileName() == info.baseName()) {
        printLog(QStringLiteral("delete folder is not existed , folder name is %1").arg(info.fileName()));
        printKRLog(QStringLiteral("delete folder is not existed , file path is ") + path);
    } else {
        printLog(QStringLiteral("delete file is not existed , file name is %1").arg(info.fileName()));
        printKRLog(QStringLiteral("delete file is not existed , file path is ") + path);
    }
}

void VEXLaboratoryManage::deleteZipFilesAndUnzipFolder(const QString &labId)
{
    const QString title = getStringInfo(labId, g_laboratoryTitle);
    const QString zip = getLabZipFilePath(labId);
    const QString folder = getLabZipUnzipFolderPath(labId);
    printLog(QStringLiteral("delete zip file, lab id is %1 , lab title is %2").arg(labId, title));
    printKRLog(
        QStringLiteral("delete zip file, lab id is %1 ,lab title is %2 , delete zip path is ").arg(labId, title) + zip);
    deleteFileOrFolder(zip);
    printLog(QStringLiteral("delete unzip folder, lab id is %1 , lab title is %2").arg(labId, title));
    printKRLog(QStringLiteral("delete unzip folder, lab id is %1 , lab title is %2 , delete unzip folder is ")
                   .arg(labId, title) +
               folder);
    deleteFileOrFolder(folder);
}

void VEXLaboratoryManage::deleteDllNameFileByPath(const QString &folder, const QString &name)
{
    bool found = false;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        if (baseName(file.fileName()) == name) {
            found = true;
            deleteFileOrFolder(file.absoluteFilePath());
        }
    }
    printLog(QStringLiteral("plugins directory %1 %2.dll")
                 .arg(found ? QStringLiteral("contain") : QStringLiteral("not contain"), name));
}

void VEXLaboratoryManage::deleteAppDllWithDllName(const QString &name)
{
    printLog(QStringLiteral("start delete plugin object by plugin name, plugin name is %1").arg(name));
    // A name read back from downloadLab.json becomes a path element only when it is plain.
    if (!vex::rsm::isSafePathName(name)) {
        printLog(QStringLiteral("the plugin name is not a plain file name, nothing is deleted"));
        return;
    }
    printLog(QStringLiteral("delete %1.dll object in vexil-plugins directory").arg(name));
    deleteDllNameFileByPath(getOldVexilPluginFolderPath(), name);
    printLog(QStringLiteral("delete %1.dll object in lab-plugins directory").arg(name));
    deleteDllNameFileByPath(getVexilPluginFolderPath(), name);
    const QString data = getVexilPluginDataFolderPath() + QLatin1Char('/') + name;
    printLog(QStringLiteral("delete plugin data folder in data/lab-plugins/%1 directory").arg(name));
    printKRLog(QStringLiteral("delete plugin folder in data/lab-plugins directory, the data/lab-plugins path is ") +
               data);
    deleteFileOrFolder(data);
    const QString oldData = getOldVexilPluginDataFolderPath() + QLatin1Char('/') + name;
    printLog(QStringLiteral("delete plugin data folder in data/vexil-plugins/%1 directory").arg(name));
    printKRLog(QStringLiteral("delete plugin folder in data/vexil-plugins directory, the data/vexil-plugins path is ") +
               oldData);
    deleteFileOrFolder(oldData);
    printLog(QStringLiteral("end delete plugin object by plugin name, plugin name is %1").arg(name));
}

void VEXLaboratoryManage::deleteAppDllWithLabId(const QString &labId)
{
    const QString name = getDllNameWithoutSuffix(labId);
    printLog(QStringLiteral("start delete plugin object by plugin id, plugin id is %1 , plugin name is %2")
                 .arg(labId, name));
    if (name.isEmpty())
        return;
    deleteAppDllWithDllName(name);
    printLog(
        QStringLiteral("end delete plugin object by plugin id, plugin id is %1 , plugin name is %2").arg(labId, name));
}

void VEXLaboratoryManage::deleteDownloadLabCacheDLLObject(const LabRecord &record)
{
    const QStringList names = record.value(g_labDownloadDllFileNameList).toStringList();
    if (names.isEmpty()) {
        deleteAppDllWithDllName(record.value(g_labDownloadName).toString());
    } else {
        for (const QString &name : names)
            if (!isDllLoadedByDllName(name))
                deleteAppDllWithDllName(name);
    }
    // The other top-level files this lab's installation put into the plug-in folder. Removing
    // only the files named like the plug-in would leave them there, and since a copy never
    // overwrites, every later installation or update of the lab would fail for good.
    const QString pluginFolder = getVexilPluginFolderPath();
    for (const QString &file : record.value(g_labDownloadInstalledFiles).toStringList())
        if (vex::rsm::isSafePathName(file) && !isDllLoadedByDllName(baseName(file)))
            deleteFileOrFolder(pluginFolder + QLatin1Char('/') + file);
}
