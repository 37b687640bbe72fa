#include "VEXSyncServerManager.h"

#include "CategoryLibrary.h"

#include <VEXLoginDataHandler.h>

#include <liblog.h>
#include <vex-rsm-paths.h>
#include <vex-json.h>

#include <QDirIterator>
#include <QRegularExpression>

#define SYNC_MODULE "SyncServer"

namespace {

const QString kPolicyFolder = QStringLiteral("VexilRazeStudio/resources/library/Library_Policy_PC/");
const QString kBuiltinFolder = QStringLiteral(":/Configs/resource/DefaultResources");
const QString kWatermarkFile = QStringLiteral("Policy_Watermark_Config.json");
const QString kOutroFile = QStringLiteral("Policy_Outro_Config.json");
const QString kPublishFile = QStringLiteral("Policy_Publish.json");
const QString kPlatformFile = QStringLiteral("Policy_Platform.json");
const QString kCloudBusinessPlatform = QStringLiteral("ORBIN Cloud B2B");

QString &builtinOverride()
{
    static QString folder;
    return folder;
}

// Depth-first in listing order: the first entry whose name contains a
// case-insensitive match of the file name.
QString findFileInResources(const QString &folder, const QString &fileName)
{
    const QRegularExpression pattern(fileName, QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            const QString found = findFileInResources(entry.filePath(), fileName);
            if (!found.isEmpty())
                return found;
        } else if (pattern.match(entry.fileName()).hasMatch()) {
            return entry.filePath();
        }
    }
    return {};
}

int versionOf(const QJsonObject &json)
{
    const QJsonValue value = json.value(QStringLiteral("version"));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    return number == double(qint64(number)) ? int(number) : 0;
}

bool readPolicyFile(const QString &path, const QString &label, QJsonObject &json, int &version)
{
    QJsonObject read;
    QString error;
    if (path.isEmpty() || !vex_read_json(read, path, &error)) {
        VEX_LOG_WARN(SYNC_MODULE, "read %s json failed, %s", qUtf8Printable(label),
                     qUtf8Printable(path.isEmpty() ? QStringLiteral("no such file") : error));
        return false;
    }
    json = read;
    version = versionOf(read);
    return true;
}

} // namespace

VEXSyncServerManager *VEXSyncServerManager::instance()
{
    static VEXSyncServerManager *manager = new VEXSyncServerManager;
    return manager;
}

VEXSyncServerManager::VEXSyncServerManager()
{
    Q_INIT_RESOURCE(platform_api);
    CategoryLibrary::ensureRegistered();
    connect(this, &VEXSyncServerManager::libraryNeedUpdate, this, &VEXSyncServerManager::onReceiveLibraryNeedUpdate);
    int version = 0;
    for (auto [name, member] : {std::pair{kPublishFile, &builtinPublish}, std::pair{kPlatformFile, &builtinPlatform},
                                std::pair{kWatermarkFile, &builtinWatermark}, std::pair{kOutroFile, &builtinOutro}}) {
        version = 0;
        getSyncServerAppBundleJsonObject(name, *member, version);
        VEX_LOG_INFO(SYNC_MODULE, "sync server status: built-in %s version is %d", qUtf8Printable(name), version);
    }
}

QString VEXSyncServerManager::userPolicyFolder()
{
    // Where the policy library item unpacks: its home folder holds the
    // archive's top folder "Library_Policy_PC".
    return vex::rsm::getAppDataPath(QStringLiteral("library")) + QStringLiteral("/Library_Policy_PC/");
}

void VEXSyncServerManager::setBuiltinFolderOverride(const QString &folder)
{
    builtinOverride() = folder;
}

bool VEXSyncServerManager::getSyncServerAppBundleJsonObject(const QString &fileName, QJsonObject &json, int &version)
{
    const QString label = QStringLiteral("app qrc ") + fileName;
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: start reading app qrc %s file", qUtf8Printable(label));
    const QString folder = builtinOverride().isEmpty() ? kBuiltinFolder : builtinOverride();
    if (!readPolicyFile(findFileInResources(folder, fileName), label, json, version))
        return false;
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: %s version is %d , %s file", qUtf8Printable(label), version,
                 qUtf8Printable(fileName));
    return true;
}

bool VEXSyncServerManager::getSyncServerUserFolderJsonObject(const QString &fileName, QJsonObject &json, int &version)
{
    const QString relative = kPolicyFolder + fileName;
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: start reading user AppData Folder %s file",
                 qUtf8Printable(relative));
    if (!readPolicyFile(userPolicyFolder() + fileName, relative, json, version))
        return false;
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: %s version is %d , %s file ", qUtf8Printable(relative), version,
                 qUtf8Printable(fileName));
    return true;
}

void VEXSyncServerManager::getSyncServerJsonObject(const QString &fileName, QJsonObject &json)
{
    QJsonObject builtin;
    int builtinVersion = 0;
    getSyncServerAppBundleJsonObject(fileName, builtin, builtinVersion);
    QJsonObject downloaded;
    int downloadedVersion = 0;
    getSyncServerUserFolderJsonObject(fileName, downloaded, downloadedVersion);
    const bool useBuiltin = downloadedVersion < builtinVersion;
    json = useBuiltin ? builtin : downloaded;
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: use %s file",
                 qUtf8Printable((useBuiltin ? QStringLiteral("app qrc ") : kPolicyFolder) + fileName));
}

void VEXSyncServerManager::updatePolicyPublishByteArray()
{
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: start update policy publish and policy platform json object");
    QJsonObject file;
    getSyncServerJsonObject(kWatermarkFile, file);
    initWaterMark(file);
    file = {};
    getSyncServerJsonObject(kOutroFile, file);
    initOutroPolicy(file);
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: end update policy publish and policy platform json object");
}

void VEXSyncServerManager::initWaterMark(const QJsonObject &file)
{
    if (file.isEmpty()) {
        VEX_LOG_ERROR(SYNC_MODULE, "sync server status: init WaterMark info failed");
        return;
    }
    m_watermarkObject = file;
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: init WaterMark info success ,watermark count() is %d",
                 int(file.count()));
}

void VEXSyncServerManager::initOutroPolicy(const QJsonObject &file)
{
    if (file.isEmpty()) {
        VEX_LOG_ERROR(SYNC_MODULE, "sync server status: init OutroPolicy info failed");
        return;
    }
    m_outroObject = file;
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: init OutroPolicy success ,outroMap count() is %d",
                 int(file.count()));
}

const QJsonObject &VEXSyncServerManager::getWaterMarkConfigObject()
{
    if (m_watermarkObject.isEmpty()) {
        VEX_LOG_INFO(SYNC_MODULE, "sync server status: get watermark object is empty, load from the policy files");
        updatePolicyPublishByteArray();
        if (m_watermarkObject.isEmpty()) {
            VEX_LOG_INFO(SYNC_MODULE, "sync server status: get watermark object from the built-in default file");
            initWaterMark(builtinWatermark);
        }
    }
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: get watermark object, count is %d", int(m_watermarkObject.count()));
    return m_watermarkObject;
}

const QJsonObject &VEXSyncServerManager::getOutroPolicyConfigObject()
{
    if (m_outroObject.isEmpty()) {
        VEX_LOG_INFO(SYNC_MODULE, "sync server status: get outro object is empty, load from the policy files");
        updatePolicyPublishByteArray();
        if (m_outroObject.isEmpty()) {
            VEX_LOG_INFO(SYNC_MODULE, "sync server status: get outro object from the built-in default file");
            initOutroPolicy(builtinOutro);
        }
    }
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: get outro object, count is %d", int(m_outroObject.count()));
    return m_outroObject;
}

const QString &VEXSyncServerManager::getWaterMarkResLocalPath(const QString &platformName)
{
    watermarkPathResult.clear();
    if (platformName == kCloudBusinessPlatform)
        watermarkPathResult = VEXLoginDataHandler::instance()->getOCB2BServiceWatermark();
    VEX_LOG_INFO(SYNC_MODULE, "getWaterMarkResLocalPath: %s", qUtf8Printable(watermarkPathResult));
    return watermarkPathResult;
}

const QVariantMap &VEXSyncServerManager::getOutroResLocalPathAndText(const QString &platformName)
{
    outroResult.clear();
    if (platformName == kCloudBusinessPlatform) {
        VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
        const QString text = handler->getOCB2BServiceConnfigRes().value(QStringLiteral("serviceOutroText")).toString();
        if (text.isEmpty())
            VEX_LOG_WARN(SYNC_MODULE, "Outro text is empty");
        outroResult.insert(QStringLiteral("outroPtah"), handler->getOCB2BServiceOutro());
        outroResult.insert(QStringLiteral("outrotext"), text);
    }
    VEX_LOG_INFO(SYNC_MODULE, "getOutroResLocalPath: %s,text :%s",
                 qUtf8Printable(outroResult.value(QStringLiteral("outroPtah")).toString()),
                 qUtf8Printable(outroResult.value(QStringLiteral("outrotext")).toString()));
    return outroResult;
}

void VEXSyncServerManager::onReceiveLibraryNeedUpdate(bool ok)
{
    if (ok) {
        VEX_LOG_INFO(SYNC_MODULE, "sync server status: library request finished, start update json object data");
        updatePolicyPublishByteArray();
    } else {
        VEX_LOG_WARN(SYNC_MODULE, "sync server status: library request fail, maybe use qrc json");
    }
    emit libraryUpdateDone();
}

void VEXSyncServerManager::updateChatTagIcon()
{
    VEX_LOG_INFO(SYNC_MODULE, "chat tag icons: no supported-platform policy is parsed yet");
}

void VEXSyncServerManager::updateSupportedPlatforms()
{
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: start update SupportedPlatforms object");
    VEX_LOG_INFO(SYNC_MODULE, "sync server status: end update SupportedPlatforms object");
}

QVariantList VEXSyncServerManager::getRtmpDestination()
{
    if (rtmpDestinations.isEmpty()) {
        VEX_LOG_INFO(SYNC_MODULE, "rtmp destinations: none held, no publish policy to rebuild them from");
        VEX_LOG_INFO(SYNC_MODULE, "rtmp destinations: no built-in defaults");
    }
    return rtmpDestinations;
}
