/*
 * Unpacks one lab package on a pool thread and builds the record that describes the result. The
 * constructor copies all it needs from the manager, so run() works on the task's own members.
 * run() first calls onUncompress, then writeDownloadCache, which lists the files the first step
 * put in place, so the order is fixed. It ends with either taskSucceeded, carrying the map, or
 * taskFailed. The destructor emits taskRelease in both cases.
 */
#include "VEXLabDownloadFile.h"

#include "VEXLaboratoryManage.h"

#include <vex-rsm-paths.h>

#include <QDir>
#include <QFileInfo>

using namespace laboratory_data;

namespace {
// Bounds of one package: no lab needs more.
constexpr qint64 kMaxEntries = 20000;
// The qint64 cast comes first so the product is computed in 64 bits: 2 GiB is 2147483648, one more
// than a 32-bit int can hold.
constexpr qint64 kMaxBytes = qint64(2) * 1024 * 1024 * 1024;
} // namespace

VEXLabDownloadFile::VEXLabDownloadFile(const QString &labId, QObject *parent) : QObject(parent), m_labId(labId)
{
    VEXLaboratoryManage *manager = VEXLaboratoryManage::instance();
    m_zipFilePath = manager->getLabZipFilePath(labId);
    m_unzipFolderPath = manager->getLabZipUnzipFolderPath(labId);
    m_title = manager->getStringInfo(labId, g_laboratoryTitle);
    m_version = manager->getStringInfo(labId, g_laboratoryVersion);
    m_type = manager->getStringInfo(labId, g_laboratoryType);
    m_dllType = manager->isDllType(labId);
    m_dllName = manager->getDllNameWithoutSuffix(labId);
    m_useState = manager->getLaboratoryUseState(labId);
}

VEXLabDownloadFile::~VEXLabDownloadFile()
{
    VEXLaboratoryManage::printLog(QStringLiteral("the unzip file task class released, lab id is %1").arg(m_labId));
    // A QRunnable is deleted by its pool after run() unless autoDelete is turned off, so this
    // signal normally follows the success or failure signal.
    emit taskRelease();
}

void VEXLabDownloadFile::run()
{
    VEXLaboratoryManage::printLog(QStringLiteral("start run the unzip file task, lab id is %1").arg(m_labId));
    if (!onUncompress(m_zipFilePath)) {
        VEXLaboratoryManage::printLog(QStringLiteral("unzip zip file error, lab id is %1").arg(m_labId));
        emit taskFailed();
        return;
    }
    if (!writeDownloadCache()) {
        VEXLaboratoryManage::printLog(QStringLiteral("write download map cache error , lab id is %1").arg(m_labId));
        emit taskFailed();
        return;
    }
    VEXLaboratoryManage::printLog(QStringLiteral("end run the unzip file task, lab id is %1").arg(m_labId));
    emit taskSucceeded(m_downloadMap);
}

bool VEXLabDownloadFile::onUncompress(const QString &zipFilePath)
{
    if (zipFilePath.isEmpty() || m_unzipFolderPath.isEmpty())
        return false;
    // The package unpacks into a folder of its own and only its top-level folder named
    // like the package becomes the unzip folder: nothing else of the laboratory is reachable.
    const QFileInfo zip(zipFilePath);
    // For an unzip folder ending in "labA", base is "labA" and the staging folder is
    // ".unpacking-labA" beside the zip.
    const QString base = QFileInfo(m_unzipFolderPath).fileName();
    QDir staging(zip.absolutePath() + QStringLiteral("/.unpacking-") + base);
    // Leftovers of an interrupted run would mix with the new files, so unpacking does not start
    // unless they can be removed.
    if (staging.exists() && !staging.removeRecursively())
        return false;
    QString error;
    if (!vex::rsm::unzip(zipFilePath, staging.absolutePath(), false, kMaxEntries, kMaxBytes, &error)) {
        VEXLaboratoryManage::printLog(QStringLiteral("unzip refused or failed: %1").arg(error));
        staging.removeRecursively();
        return false;
    }
    // The previous folder goes only after the unzip succeeded, so a refused package leaves it
    // intact. It has to go before the rename, which does not replace an existing folder.
    QDir(m_unzipFolderPath).removeRecursively();
    const QFileInfo unpacked(staging.filePath(base));
    bool ok = true;
    if (unpacked.isDir() && !unpacked.isSymLink())
        ok = QDir().rename(unpacked.absoluteFilePath(), m_unzipFolderPath);
    staging.removeRecursively();
    return ok;
}

bool VEXLabDownloadFile::writeDownloadCache()
{
    auto fail = [](const char *text) {
        VEXLaboratoryManage::printLog(QString::fromLatin1(text));
        return false;
    };
    // The map is filled step by step and may be left half full by a failed check; run() passes it
    // on only when this method returns true.
    m_downloadMap.clear();
    if (m_labId.isEmpty())
        return fail("download lab id is empty");
    m_downloadMap.insert(g_labDownloadId, m_labId);
    // A plugin lab is recorded under its DLL name, so an empty DLL name fails the next check even
    // if the catalogue had a title.
    if (m_dllType)
        m_title = m_dllName;
    if (m_title.isEmpty())
        return fail("download lab title is empty");
    m_downloadMap.insert(g_labDownloadName, m_title);
    if (m_zipFilePath.isEmpty())
        return fail("download lab zip path is empty");
    m_downloadMap.insert(g_labDownloadZipFilePath, m_zipFilePath);
    if (m_unzipFolderPath.isEmpty())
        return fail("download lab unzip folder path is empty");
    m_downloadMap.insert(g_labDownloadUnzipFolderPath, m_unzipFolderPath);
    if (m_version.isEmpty())
        return fail("download lab version is empty");
    m_downloadMap.insert(g_labDownloadVersion, m_version);
    if (m_type.isEmpty())
        return fail("download lab type is empty");
    m_downloadMap.insert(g_labDownloadType, m_type);
    QStringList plugins;
    // Both lists are read from the unpacked folder. An empty plugin list is accepted, as not each
    // lab has DLLs, but an empty file list fails the task.
    VEXLaboratoryManage::getDllNameList(m_unzipFolderPath, plugins);
    m_downloadMap.insert(g_labDownloadDllFileNameList, plugins);
    QStringList files;
    VEXLaboratoryManage::getFilePathListRecursive(m_unzipFolderPath, files);
    if (files.isEmpty())
        return fail("download lab all file list is empty");
    m_downloadMap.insert(g_labDownloadFileListPath, files);
    m_downloadMap.insert(g_labDownloadUseState, m_useState);
    return true;
}
