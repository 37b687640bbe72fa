/*
 * Chooses, for each policy file, between the built-in copy and the downloaded one by version
 * number, and hands the chosen JSON to the parsers that fill the manager's values. The constructor
 * loads the four built-in copies first. A successful library signal then runs a full reload, and a
 * completion signal follows whether or not the library request succeeded. The account helpers at
 * the end take their answers from an installed source or, without one, from the signed-in account.
 * Parsed values are shared members without a lock, so reloads belong on the manager's thread.
 */
#include "VEXSyncServerManager.h"

#include <channel-data.h>
#include <channel-policy-loader.h>

#include "CategoryLibrary.h"
#include "VEXPlatformApi-log.h"
#include "sync-server-lazy.h"

#include <VEXKdalData.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXOrbinVudizaraLIVEAPI.h>

#include <liblog.h>
#include <vex-rsm-paths.h>
#include <vex-json.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

#include <vex_channel_const.h>

namespace {

// Used only to label log lines; the files are opened through userPolicyFolder(), so changing this
// text does not move where they are read.
const QString kPolicyFolder = QStringLiteral("VexilRazeStudio/resources/library/Library_Policy_PC/");
const QString kBuiltinFolder = QStringLiteral(":/Configs/resource/DefaultResources");
const QString kWatermarkFile = QStringLiteral("Policy_Watermark_Config.json");
const QString kOutroFile = QStringLiteral("Policy_Outro_Config.json");
const QString kPublishFile = QStringLiteral("Policy_Publish.json");
const QString kPlatformFile = QStringLiteral("Policy_Platform.json");

// The name functions' reload of an empty copy of the supported-platform map. The policy lives on
// the manager's thread: there it is read at once; another thread, which that thread may itself
// be waiting for, does not wait: it asks for one load there and goes on with the empty copy.
QVariantMap loadSupportedPlatformsMap(VEXSyncServerManager *manager)
{
    if (QThread::currentThread() == manager->thread())
        return manager->getSupportedPlatformsMap();
    static std::atomic<bool> pending{false};
    // exchange returns the old flag, so only the first caller queues a load and later ones skip it
    // while it is outstanding. The application is tested first: without one the flag stays false,
    // and a later call can still queue the load.
    if (QCoreApplication::instance() && !pending.exchange(true))
        QMetaObject::invokeMethod(
            manager,
            [manager] {
                // Cleared before the load, so a request that arrives while the load runs can queue
                // another one.
                pending = false;
                manager->getSupportedPlatformsMap();
            },
            Qt::QueuedConnection);
    return {};
}

// A function-local static is built on first use, so the override does not depend on the order in
// which globals are initialised.
QString &builtinOverride()
{
    static QString folder;
    return folder;
}

// Depth-first in listing order: the first entry whose name contains a
// case-insensitive match of the file name.
QString findFileInResources(const QString &folder, const QString &fileName)
{
    // The name is used as an unanchored regular expression, so "Policy_Publish.json" also matches
    // a longer name that contains it, and a dot matches any character.
    const QRegularExpression pattern(fileName, QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    // NoDotAndDotDot matters for the recursion: following "." or ".." would never end. With NoSort
    // the order is whatever the file system gives, so a name should match just one file in the
    // tree.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // A folder is searched as soon as it is met, so a match inside it wins over a matching
        // file listed later at this level.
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
    return vex_policy_file_version(json);
}

bool readPolicyFile(const QString &path, const QString &label, QJsonObject &json, int &version)
{
    // Reads into a local first, so a failure leaves the caller's object and version untouched.
    // Callers rely on this and set their own defaults beforehand.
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

// Accepts whole JSON numbers only. 12 gives 12; 2.5 is cut to 2, which differs from 2.5, and gives
// 0; a string such as "12" or an absent key also gives 0, the lowest rank against any positive
// version.
int vex_policy_file_version(const QJsonObject &json)
{
    const QJsonValue value = json.value(QStringLiteral("version"));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    return number == double(qint64(number)) ? int(number) : 0;
}

VEXSyncServerManager *VEXSyncServerManager::instance()
{
    // Created on the first call and never deleted here, so lambdas that capture the manager stay
    // valid. The object belongs to the thread that makes this first call, and
    // loadSupportedPlatformsMap compares against that thread, so the first call must come from the
    // main thread.
    static VEXSyncServerManager *manager = new VEXSyncServerManager;
    return manager;
}

VEXSyncServerManager::VEXSyncServerManager()
{
    // Registers the compiled-in resources; it has to run before the loop below, which reads the
    // built-in files from them.
    Q_INIT_RESOURCE(platform_api);
    CategoryLibrary::ensureRegistered();
    // The manager listens to its own signal, so whoever finishes a library request only has to
    // emit libraryNeedUpdate to start the reload.
    connect(this, &VEXSyncServerManager::libraryNeedUpdate, this, &VEXSyncServerManager::onReceiveLibraryNeedUpdate);
    // The shopping live client's regulated-product test reads the policy's categories.
    VEXOrbinVudizaraLIVEAPI::setProductCategoryProvider(
        [] { return VEXSyncServerManager::instance()->getProductCategoryJsonArray(); });
    channel_data::setSupportedPlatformsMapLoader([this] { return loadSupportedPlatformsMap(this); });
    int version = 0;
    // Each pair ties a file name to the address of the member that keeps its built-in copy; a file
    // that cannot be read leaves that member empty and the version at 0.
    for (auto [name, member] : {std::pair{kPublishFile, &builtinPublish}, std::pair{kPlatformFile, &builtinPlatform},
                                std::pair{kWatermarkFile, &builtinWatermark}, std::pair{kOutroFile, &builtinOutro}}) {
        version = 0;
        getSyncServerAppBundleJsonObject(name, *member, version);
        SYNC_INFO("sync server status: built-in %s version is %d", qUtf8Printable(name), version);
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
    // Set before instance() is called: if that call creates the manager, its constructor already
    // reads from the new folder.
    builtinOverride() = folder;
    VEXSyncServerManager *manager = instance();
    int version = 0;
    for (auto [name, member] :
         {std::pair{kPublishFile, &manager->builtinPublish}, std::pair{kPlatformFile, &manager->builtinPlatform},
          std::pair{kWatermarkFile, &manager->builtinWatermark}, std::pair{kOutroFile, &manager->builtinOutro}}) {
        *member = {};
        // The member was emptied just before, because a failed read does not touch it and the
        // previous folder's copy would otherwise remain.
        manager->getSyncServerAppBundleJsonObject(name, *member, version);
    }
}

QString VEXSyncServerManager::builtinFilePath(const QString &pattern)
{
    return findFileInResources(builtinOverride().isEmpty() ? kBuiltinFolder : builtinOverride(), pattern);
}

// Empty values make the lazy queries load again. The built-in copies and the account source are
// kept, and so are the watermark path and outro results, which are rebuilt on every call.
void VEXSyncServerManager::resetParsedValues()
{
    m_platformFPSMap.clear();
    resolutionGuideResult.clear();
    stickerReaction.clear();
    m_productCategoryJsonArray = {};
    // An optional, so "not loaded yet" stays distinct from a parsed bitrate of 0.
    m_iMultiplePlatformMaxBitrate.reset();
    m_orbinPlatformWhiteList.clear();
    presetPatterns.clear();
    m_destinations.clear();
    m_rtmpFPSMap.clear();
    m_streamService.clear();
    m_platformRazeTimeLimit.clear();
    m_remoteControlPlatformsInfo.clear();
    m_platformVersionInfo.clear();
    m_loginObject = {};
    channelObject = {};
    m_newResolutionGuide.clear();
    m_supportedPlatforms.clear();
    m_supportedPlatformsMap.clear();
    // channel_data holds its own copy of the map; it must be emptied together with the member, or
    // the name functions would go on using the old platforms.
    channel_data::setSupportedPlatformsMap({});
    m_orbinshoppingTermofUse.clear();
    m_orbinshoppingOperationPolicy.clear();
    m_orbinshoppingNotes.clear();
    m_noticeOnAutomaticExtractionOfProductSections.clear();
    m_voluntaryReviewProducts.clear();
    m_twitchWhipServer.clear();
    m_openSourceLicense.clear();
    m_watermarkObject = {};
    m_outroObject = {};
    m_strDiscordUrl.clear();
}

bool VEXSyncServerManager::getSyncServerAppBundleJsonObject(const QString &fileName, QJsonObject &json, int &version)
{
    const QString label = QStringLiteral("app qrc ") + fileName;
    SYNC_INFO("sync server status: start reading app qrc %s file", qUtf8Printable(label));
    if (!readPolicyFile(builtinFilePath(fileName), label, json, version))
        return false;
    SYNC_INFO("sync server status: %s version is %d , %s file", qUtf8Printable(label), version,
              qUtf8Printable(fileName));
    return true;
}

bool VEXSyncServerManager::getSyncServerUserFolderJsonObject(const QString &fileName, QJsonObject &json, int &version)
{
    const QString relative = kPolicyFolder + fileName;
    SYNC_INFO("sync server status: start reading user AppData Folder %s file", qUtf8Printable(relative));
    // Until the policy library has been downloaded once there is no such file: the built-in copy serves.
    if (!QFileInfo::exists(userPolicyFolder() + fileName)) {
        VEX_LOG_WARN(SYNC_MODULE, "read %s json failed, %s", qUtf8Printable(relative), "no such file");
        return false;
    }
    if (!readPolicyFile(userPolicyFolder() + fileName, relative, json, version))
        return false;
    SYNC_INFO("sync server status: %s version is %d , %s file ", qUtf8Printable(relative), version,
              qUtf8Printable(fileName));
    return true;
}

// The result is a whole file from one side; the two copies are never merged key by key.
void VEXSyncServerManager::getSyncServerJsonObject(const QString &fileName, QJsonObject &json)
{
    QJsonObject builtin;
    int builtinVersion = 0;
    getSyncServerAppBundleJsonObject(fileName, builtin, builtinVersion);
    // A downloaded copy that is missing or unreadable counts as empty, of version 0.
    QJsonObject downloaded;
    int downloadedVersion = 0;
    if (!getSyncServerUserFolderJsonObject(fileName, downloaded, downloadedVersion)) {
        downloaded = QJsonObject();
        downloadedVersion = 0;
    }
    // The comparison is strict, so a tie goes to the download: built-in 5 against downloaded 4
    // uses the built-in copy, 5 against 5 the downloaded one. A missing download counts as 0 and
    // loses to any built-in version of 1 or more.
    const bool useBuiltin = downloadedVersion < builtinVersion;
    json = useBuiltin ? builtin : downloaded;
    SYNC_INFO("sync server status: use %s file",
              qUtf8Printable((useBuiltin ? QStringLiteral("app qrc ") : kPolicyFolder) + fileName));
}

// The publish and platform files are each read once and shared by several parsers, so all sections
// of one pass come from the same copy of a file.
void VEXSyncServerManager::updatePolicyPublishByteArray()
{
    SYNC_INFO("sync server status: start update policy publish and policy platform json object");
    QJsonObject publish;
    getSyncServerJsonObject(kPublishFile, publish);
    QJsonObject platform;
    getSyncServerJsonObject(kPlatformFile, platform);
    initSupportedResolutionFPS(publish);
    initRtmpDestination(publish);
    initMultiplePlatformMaxBitrate(publish);
    initOrbinPlatformWhiteList(publish);
    initStreamServiceList(publish);
    initPlatformRazeTimeLimit(publish);
    initRemoteControlInfo(publish);
    initPlatformVersionInfo(publish);
    initOrbinVudizaraInfo(platform);
    initTwitchWhipServer(platform);
    initSupportedPlatforms(publish);
    initDiscordInfo(publish);
    QJsonObject file;
    getSyncServerJsonObject(kWatermarkFile, file);
    initWaterMark(file);
    file = {};
    getSyncServerJsonObject(kOutroFile, file);
    initOutroPolicy(file);
    // Takes no JSON, unlike the other parsers: the licence text is not a section of the four files
    // read above.
    initOpenSourceInfo();
    SYNC_INFO("sync server status: end update policy publish and policy platform json object");
}

// A lighter reload than updatePolicyPublishByteArray: one file and one parser, leaving the other
// parsed values as they are.
void VEXSyncServerManager::updateSupportedPlatforms()
{
    SYNC_INFO("sync server status: start update SupportedPlatforms object");
    QJsonObject publish;
    getSyncServerJsonObject(kPublishFile, publish);
    initSupportedPlatforms(publish);
    SYNC_INFO("sync server status: end update SupportedPlatforms object");
}

void VEXSyncServerManager::onReceiveLibraryNeedUpdate(bool ok)
{
    if (ok) {
        SYNC_INFO("sync server status: library request finished, start update json object data");
        // Runs to the end before libraryUpdateDone is emitted, so listeners that query the manager
        // then see the new values.
        updatePolicyPublishByteArray();
    } else {
        VEX_LOG_WARN(SYNC_MODULE, "sync server status: library request fail, maybe use qrc json");
    }
    // Emitted after a failed request too, so code waiting for the update is released; in that case
    // the parsed values have not changed.
    emit libraryUpdateDone();
}

// ---- the account's side -----------------------------------------------------------

QStringList VEXSyncServerManager::accountChannelList() const
{
    // An installed source has the last word: even an empty list from it is returned as it is, and
    // the fallback below applies only to the account's own list.
    if (account.channelList)
        return account.channelList();
    // The account's list before its defaults are read is empty: use the bundle's.
    const QStringList names = VEXKdalData::instance()->getChannelList();
    return names.isEmpty() ? channel_data::gDefaultPlatform : names;
}

QStringList VEXSyncServerManager::accountResolutionGuideList() const
{
    // Follows the same rule as accountChannelList: the default platforms replace an empty list
    // only when no source is installed.
    if (account.resolutionGuideList)
        return account.resolutionGuideList();
    const QStringList names = VEXKdalData::instance()->getChannelResolutionGuidList();
    return names.isEmpty() ? channel_data::gDefaultPlatform : names;
}

QString VEXSyncServerManager::accountLoginPlatform() const
{
    // An unset std::function tests false, so each entry of the account source can be replaced on
    // its own while the others keep their defaults.
    return account.loginPlatformName ? account.loginPlatformName()
                                     : VEXLoginUserInfo::getInstance()->getLoginPlatformName();
}

QString VEXSyncServerManager::accountBusinessService() const
{
    return account.businessServiceName ? account.businessServiceName()
                                       : VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName();
}

QVariantMap VEXSyncServerManager::accountCustomChannel() const
{
    return account.customChannelObj ? account.customChannelObj()
                                    : VEXLoginDataHandler::instance()->getCustomChannelObj().toVariantMap();
}
