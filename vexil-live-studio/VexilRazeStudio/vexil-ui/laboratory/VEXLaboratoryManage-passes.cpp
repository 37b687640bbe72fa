// The passes that bring the laboratory's files in line with the catalogue: the
// plug-in pass (re-installs or removes plug-in labs) and the package pass
// (prunes records, fetches detail pages, downloads stale packages again).
#include "VEXLaboratoryManage.h"

#include "laboratory-log.h"

#include <VEXCancel.h>

#include <liblog.h>
#include <vex-performance.h>
#include <vex-rsm-downloader.h>

#include <QDir>
#include <QFileInfo>

using namespace laboratory_data;

void VEXLaboratoryManage::deleteOrUpdateAppDllFolder()
{
    printLog(QStringLiteral("Check the validity of the downloadPluginLabCache plugin"));
    for (auto it = downloadPluginLabCache.constBegin(); it != downloadPluginLabCache.constEnd(); ++it) {
        const QString id = it.key();
        LabRecord record = downloadLabCache.value(id);
        const QString name = record.value(g_labDownloadName).toString();
        if (m_LaboratoryInfos.contains(id)) {
            const QString downloaded = record.value(g_labDownloadVersion).toString();
            const QString installed = getDllInfoByDirPath(getAppDllDataDirPathByDllName(name), g_labDllVersionKey);
            printLog(QStringLiteral("the downloaded object existed in web server , downloaded dll id is %1 , "
                                    "downloaded dll name is %2 , downloaded dll version is %3 , app plugin dll "
                                    "version is %4 ")
                         .arg(id, name, downloaded, installed));
            if (downloaded != installed || !isExistedAppDll(name)) {
                printLog(QStringLiteral("Perform copy downloaded plugin operation, downloaded dll id is %1, downloaded "
                                        "dll name is %2 ")
                             .arg(id, name));
                if (copyDownloadLabCacheDllFileToAppPluginFolder(record)) {
                    downloadLabCache.insert(id, record);
                } else {
                    downloadLabCache.remove(id);
                    deleteFileOrFolder(record.value(g_labDownloadZipFilePath).toString());
                    deleteFileOrFolder(record.value(g_labDownloadUnzipFolderPath).toString());
                }
            }
            continue;
        }
        printLog(QStringLiteral("the lab id in downloadLab.json cannot be found in laboratory.json file, downloaded "
                                "dll info, lab id is %1, dll name is %2 ")
                     .arg(id, name));
        downloadLabCache.remove(id);
        deleteDownloadLabCacheDLLObject(record);
        deleteFileOrFolder(record.value(g_labDownloadZipFilePath).toString());
        deleteFileOrFolder(record.value(g_labDownloadUnzipFolderPath).toString());
    }
    printLog(QStringLiteral("There are plugins in m_LaboratoryInfos, and plugins not in downloadLabCache are deleted"));
    for (auto it = m_LaboratoryInfos.constBegin(); it != m_LaboratoryInfos.constEnd(); ++it) {
        const QString id = it.key();
        if (downloadLabCache.contains(id) || it->value(g_laboratoryType).toString() != g_laboratoryDllType)
            continue;
        printLog(QStringLiteral("laboratory.json lab object is not contains download.json file, title is %1 , lab id "
                                "is %2 ")
                     .arg(it->value(g_laboratoryTitle).toString(), id));
        deleteZipFilesAndUnzipFolder(id);
        deleteAppDllWithLabId(id);
    }
}

void VEXLaboratoryManage::checkLabUpdatesOnce()
{
    if (m_updatesChecked) {
        requestLabJsonData();
        return;
    }
    m_updatesChecked = true;
    checkLabDllUpdate();
    checkLabZipUpdate();
}

void VEXLaboratoryManage::checkLabZipUpdate()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "checkLabZipUpdate", __FILE__,
                                              __LINE__, "");
    if (m_LaboratoryInfos.isEmpty())
        return;
    printLog(QStringLiteral("Check the validity of the downloadLabCache"));
    const QStringList recorded = downloadLabCache.keys();
    for (const QString &id : recorded) {
        if (m_LaboratoryInfos.contains(id))
            continue;
        const LabRecord record = downloadLabCache.take(id);
        printLog(QStringLiteral("lab object in downloadLab.json cannot be found in laboratory.json file, lab id is %1, "
                                "lab name is %2 ")
                     .arg(id, record.value(g_labDownloadName).toString()));
        deleteFileOrFolder(record.value(g_labDownloadZipFilePath).toString());
        deleteFileOrFolder(record.value(g_labDownloadUnzipFolderPath).toString());
    }
    printLog(QStringLiteral("start traversing the Laboratory.json file and download the detail page html"));
    const QStringList ids = m_LaboratoryInfos.keys();
    for (const QString &id : ids) {
        const QString title = getStringInfo(id, g_laboratoryTitle);
        printLog(QStringLiteral("start download detail page html, lab id is %1 , lab name is %2 ").arg(id, title));
        downloadDetailPage(id);
        if (!checkLabNeedInstall(id)) {
            printLog(QStringLiteral("No installation required for current labs, lab id is %1 , lab name is %2 ")
                         .arg(id, title));
            continue;
        }
        if (downloadLabCache.contains(id)) {
            printLog(QStringLiteral("the current lab is downloaded, lab id is %1 , lab name is %2").arg(id, title));
            printLog(
                QStringLiteral("start checking single downloaded lab zip file validity, lab id is %1 , lab name is "
                               "%2")
                    .arg(id, title));
            checkSingleLabZipValidity(id);
            printLog(
                QStringLiteral("end checking single downloaded lab zip file validity, lab id is %1 , lab name is %2")
                    .arg(id, title));
        } else {
            printLog(QStringLiteral("the current lab is not downloaded, lab id is %1 , lab name is %2").arg(id, title));
            deleteZipFilesAndUnzipFolder(id);
        }
    }
    printLog(QStringLiteral("end traversing the Laboratory.json file and download the detail page html"));
    saveDownloadLabCache();
}

void VEXLaboratoryManage::downloadDetailPage(const QString &labId)
{
    const QString target = getLabDetailPageFilePathByLabId(labId);
    const QUrl url(getStringInfo(labId, g_laboratoryDetailPage));
    // A target name that is not plain is refused outright.
    if (target.isEmpty())
        return;
    const QFileInfo file(target);
    // No address to fetch: the pass still ends the lab's download with its line.
    if (!url.isValid() || url.isEmpty()) {
        const QByteArray path = QDir::toNativeSeparators(file.absoluteFilePath()).toUtf8();
        VEX_LOG_INFO(LABORATORY_MODULE, "save the DetailPage file %s to %s", "fail", path.constData());
        return;
    }
    vex::rsm::UrlAndHowSave description;
    description.url(url).noCache(true).saveDir(file.absolutePath()).fileName(file.fileName());
    // Called on this thread, and only while the manager lives.
    vex::rsm::getDownloader()->download(description, vex::QObjectPtr<QObject>(this),
                                        [this, labId](const vex::rsm::DownloadResult &result) {
                                            const bool saved = result.state == vex::rsm::State::Ok;
                                            const QByteArray path = result.urlAndHowSave.savedFilePath().toUtf8();
                                            VEX_LOG_INFO(LABORATORY_MODULE, "save the DetailPage file %s to %s",
                                                         saved ? "ok" : "fail", path.constData());
                                            if (saved)
                                                emit detailPageSaved(labId);
                                        });
}

bool VEXLaboratoryManage::checkLabNeedInstall(const QString &labId)
{
    const bool needInstall = getBoolInfo(labId, g_laboratoryNeedInstall);
    if (!needInstall && !downloadLabCache.contains(labId)) {
        const QString title = getStringInfo(labId, g_laboratoryTitle);
        const QString version = getStringInfo(labId, g_laboratoryVersion);
        const QString type = getStringInfo(labId, g_laboratoryType);
        downloadLabCache.insert(labId, LabRecord{{g_labDownloadId, labId},
                                                 {g_labDownloadName, title},
                                                 {g_labDownloadVersion, version},
                                                 {g_labDownloadType, type},
                                                 {g_labDownloadUseState, false}});
        printLog(QStringLiteral("create labs that don't require installation, lab Id is %1 , lab title is %2 , lab "
                                "version is %3 , lab type is %4")
                     .arg(labId, title, version, type));
    }
    return needInstall;
}

void VEXLaboratoryManage::checkSingleLabZipValidity(const QString &labId)
{
    const QString server = getStringInfo(labId, g_laboratoryVersion);
    const QString downloaded = downloadLabCache.value(labId).value(g_labDownloadVersion).toString();
    const bool tooOld = isVexilLowVersion(labId);
    printLog(QStringLiteral("start checking downloaded file version information, downloaded version is %1, server file "
                            "version is %2")
                 .arg(downloaded, server));
    static VEXCancel never;
    if (!tooOld && downloaded != server) {
        printLog(
            QStringLiteral("downloaded file version information is invalid, downloaded Version is %1 , server file "
                           "version is %2")
                .arg(downloaded, server));
        downloadLabZipFile(never, this, labId, {});
        return;
    }
    printLog(QStringLiteral("downloaded file version information is valid"));
    printLog(QStringLiteral("start checking the validity of the downloaded file list, lab id is %1").arg(labId));
    if (tooOld || isValidFileList(downloadLabCache.value(labId).value(g_labDownloadFileListPath).toStringList())) {
        printLog(QStringLiteral("the downloaded file list is valid"));
        return;
    }
    printLog(QStringLiteral("the downloaded file list is invalid, lab lab id is %1").arg(labId));
    downloadLabZipFile(never, this, labId, {});
}
