// Downloading a lab's package, checking it, handing it to the unzip task and
// storing the record the task builds.
#include "VEXLaboratoryManage.h"

#include "VEXLabDownloadFile.h"
#include "laboratory-log.h"

#include <VEXCancel.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-rsm-downloader.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using namespace laboratory_data;

namespace {

void answer(const QPointer<QObject> &receiver, const LabDownloadCallback &callback, bool ok,
            DownloadZipErrorType errorType)
{
    if (receiver && callback)
        callback(ok, errorType);
}

} // namespace

QString VEXLaboratoryManage::fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

void VEXLaboratoryManage::downloadLabZipFile(VEXCancel &, QObject *receiver, const QString &labId,
                                             const LabDownloadCallback &callback)
{
    if (!m_LaboratoryInfos.contains(labId)) {
        printLog(QStringLiteral("download zip file failed because lab id is not valid, lab id is %1").arg(labId));
        if (callback)
            callback(false, DownloadZipErrorType::InvalidLabId);
        return;
    }
    const QString title = getStringInfo(labId, g_laboratoryTitle);
    printLog(QStringLiteral("start download laboratory object , lab id is %1 , lab title is %2").arg(labId, title));
    const QPointer<QObject> guard(receiver);
    const auto old = downloadLabCache.constFind(labId);
    if (old != downloadLabCache.constEnd()) {
        printLog(QStringLiteral("need to delete files that have been downloaded and cached, lab id is %1 , lab title "
                                "is %2")
                     .arg(labId, title));
        deleteFileOrFolder(old->value(g_labDownloadZipFilePath).toString());
        deleteFileOrFolder(old->value(g_labDownloadUnzipFolderPath).toString());
        deleteDownloadLabCacheDLLObject(*old);
    }
    const QString zipPath = getLabZipFilePath(labId);
    if (zipPath.isEmpty() || getLabZipUnzipFolderPath(labId).isEmpty() ||
        (isDllType(labId) && getAppDllFilePathWithLabId(labId).isEmpty())) {
        printLog(QStringLiteral("the lab's package has no plain file name, lab id is %1").arg(labId));
        failDownload(guard, labId, callback, DownloadZipErrorType::PackageRefused);
        return;
    }
    const QFileInfo zip(zipPath);
    vex::rsm::UrlAndHowSave description;
    description.url(QUrl(getSettingStringInfo(labId, g_settingsDownloadUrl)))
        .noCache(true)
        .saveDir(zip.absolutePath())
        .fileName(zip.fileName());
    vex::rsm::getDownloader()->download(
        description, vex::QObjectPtr<QObject>(this),
        [this, guard, labId, title, callback](const vex::rsm::DownloadResult &result) {
            if (result.state != vex::rsm::State::Ok || result.pathFrom != vex::rsm::PathFrom::Downloaded) {
                const QByteArray id = labId.toUtf8();
                const QByteArray name = title.toUtf8();
                VEX_LOG_INFO(LABORATORY_MODULE,
                             "download laboratory object failed, lab id is %s, lab title is %s, stautsCode is %d",
                             id.constData(), name.constData(), result.statusCode);
                failDownload(guard, labId, callback, DownloadZipErrorType::DownloadFailed);
                return;
            }
            downloadLabZipFileSuccess(guard, labId, callback);
        });
}

void VEXLaboratoryManage::failDownload(QPointer<QObject> receiver, const QString &labId,
                                       const LabDownloadCallback &callback, DownloadZipErrorType errorType)
{
    deleteZipFilesAndUnzipFolder(labId);
    downloadLabCache.remove(labId);
    answer(receiver, callback, false, errorType);
}

void VEXLaboratoryManage::downloadLabZipFileFail(const QString &labId, const LabDownloadCallback &callback,
                                                 DownloadZipErrorType errorType)
{
    deleteZipFilesAndUnzipFolder(labId);
    downloadLabCache.remove(labId);
    if (callback)
        callback(false, errorType);
}

void VEXLaboratoryManage::downloadLabZipFileSuccess(QPointer<QObject> receiver, const QString &labId,
                                                    const LabDownloadCallback &callback)
{
    printLog(QStringLiteral("download laboratory object success , lab id is %1").arg(labId));
    // Downloaded code is unpacked only when it is the package the catalogue describes.
    const QString expected = getSettingStringInfo(labId, g_settingsSha256).trimmed().toLower();
    const QString actual = fileSha256(getLabZipFilePath(labId));
    if (expected.isEmpty() || actual != expected) {
        printLog(expected.isEmpty()
                     ? QStringLiteral("the catalogue gives no checksum for the package, it is refused, lab id is %1")
                           .arg(labId)
                     : QStringLiteral("the package's checksum differs from the catalogue's, it is refused, lab id is "
                                      "%1")
                           .arg(labId));
        failDownload(receiver, labId, callback, DownloadZipErrorType::PackageRefused);
        return;
    }

    auto *task = new VEXLabDownloadFile(labId);
    // Results come as plain queued calls with a copy of the record: the pool thread never
    // waits for the main thread, so the pool can be drained at exit.
    connect(
        task, &VEXLabDownloadFile::taskSucceeded, this,
        [this, receiver, labId, callback](const QMap<QString, QVariant> &map) {
            if (!receiver) {
                printLog(QStringLiteral("The user clicks the close button on the installation page to cancel "
                                        "compress object the laboratory object {id:%1}")
                             .arg(labId));
                deleteZipFilesAndUnzipFolder(labId);
                return;
            }
            unzipFileSuccess(receiver, labId, map, callback);
        },
        Qt::QueuedConnection);
    connect(
        task, &VEXLabDownloadFile::taskFailed, this,
        [this, receiver, labId, callback]() {
            failDownload(receiver, labId, callback, DownloadZipErrorType::UnzipFailed);
        },
        Qt::QueuedConnection);
    connect(
        task, &VEXLabDownloadFile::taskRelease, this,
        [this]() {
            --m_runningTasks;
            checkThreadPoolIfDone();
        },
        Qt::QueuedConnection);
    ++m_runningTasks;
    m_unzipPool.start(task);
}

void VEXLaboratoryManage::unzipFileSuccess(QPointer<QObject> receiver, const QString &labId, LabRecord map,
                                           const LabDownloadCallback &callback)
{
    printLog(QStringLiteral("unzip laboratory zip file success, lab id is %1").arg(labId));
    const QString type = map.value(g_labDownloadType).toString();
    const QString name = map.value(g_labDownloadName).toString();
    if (type != g_laboratoryDllType) {
        printLog(QStringLiteral("non-plugin type request lab task success, lab id is %1, download lab name is %2")
                     .arg(labId, name));
        downloadZipFileSuccessCallback(receiver, map, labId, callback);
        return;
    }
    if (isDllLoadedByDllName(name)) {
        printLog(QStringLiteral("The current plugin has been loaded , plugin type request lab task failed, dllName is "
                                "%1, lab id is %2")
                     .arg(name, labId));
        failDownload(receiver, labId, callback, DownloadZipErrorType::PluginLoaded);
        return;
    }
    printLog(QStringLiteral("start copying the downloaded ZIP plugin to the vexil-plugins directory, lab id is %1")
                 .arg(labId));
    // The files the earlier installation of this lab left in the plug-in folder are replaced.
    map.insert(g_labDownloadInstalledFiles,
               downloadLabCache.value(labId).value(g_labDownloadInstalledFiles).toStringList());
    if (!copyDownloadLabCacheDllFileToAppPluginFolder(map)) {
        printLog(QStringLiteral("copying plugin files, lab id is %1 failed").arg(labId));
        failDownload(receiver, labId, callback, DownloadZipErrorType::CopyPluginFailed);
        return;
    }
    printLog(QStringLiteral("copying the downloaded ZIP plugin to the vexil-plugins directory success, lab id is %1")
                 .arg(labId));
    printLog(QStringLiteral("plugin type request lab task success, id is %1").arg(labId));
    downloadZipFileSuccessCallback(receiver, map, labId, callback);
}

void VEXLaboratoryManage::downloadZipFileSuccessCallback(QPointer<QObject> receiver, const LabRecord &map,
                                                         const QString &labId, const LabDownloadCallback &callback)
{
    deleteFileOrFolder(getLabZipFilePath(labId));
    downloadLabCache.insert(labId, map);
    answer(receiver, callback, true, DownloadZipErrorType::None);
}

void VEXLaboratoryManage::checkThreadPoolIfDone()
{
    if (m_runningTasks <= 0) {
        m_runningTasks = 0;
        saveDownloadLabCache();
    }
}

void VEXLaboratoryManage::waitForUnzipTasks()
{
    m_unzipPool.waitForDone();
}
