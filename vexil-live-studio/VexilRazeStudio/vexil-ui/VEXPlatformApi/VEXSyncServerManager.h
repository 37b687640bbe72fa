#pragma once
// The process-wide policy-sync manager (main thread; it holds no lock, so its
// queries and reloads must not run on two threads at once). It reads the
// policy files of the policy library (downloaded by the resource manager's
// "library" category, with built-in copies in the Qt resources as defaults;
// the downloaded copy is used unless its "version" is lower) and answers every
// policy query, loading its value on first use. A section that is missing or
// of the wrong type keeps the value parsed before.
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RtmpDestination
{
    QString streamName;
    QString rtmpUrl;
    bool exposure = false;
    qint32 order = 0;
};

// A negative limit: the live has no end of its own.
constexpr qint32 kNoRazeTimeLimit = -1;

struct PlatformRazeTime
{
    QStringList countdownReminderMinutesList;
    qint32 maxRazeMinutes = kNoRazeTimeLimit;
};

class VEXSyncServerManager : public QObject
{
    Q_OBJECT
public:
    static VEXSyncServerManager *instance();

    // ---- files
    bool getSyncServerAppBundleJsonObject(const QString &fileName, QJsonObject &json, int &version);
    bool getSyncServerUserFolderJsonObject(const QString &fileName, QJsonObject &json, int &version);
    void getSyncServerJsonObject(const QString &fileName, QJsonObject &json);
    // Reads the four versioned policy files again and runs every parser.
    void updatePolicyPublishByteArray();
    // Reads the publish policy again for the supported platforms only.
    void updateSupportedPlatforms();

    // The folder of the downloaded policy files (ends with a slash).
    static QString userPolicyFolder();
    // The built-in folder's override for tests (empty: the Qt resources).
    static void setBuiltinFolderOverride(const QString &folder);
    // Clears every parsed value (tests; the built-in copies stay).
    void resetParsedValues();

    // ---- publish policy
    bool initSupportedResolutionFPS(const QJsonObject &publish);
    void initRtmpDestination(const QJsonObject &publish);
    void initMultiplePlatformMaxBitrate(const QJsonObject &publish);
    void initOrbinPlatformWhiteList(const QJsonObject &publish);
    void initStreamServiceList(const QJsonObject &publish);
    void initPlatformRazeTimeLimit(const QJsonObject &publish);
    void initRemoteControlInfo(const QJsonObject &publish);
    void initPlatformVersionInfo(const QJsonObject &publish);
    void initSupportedPlatforms(const QJsonObject &publish);
    void initDiscordInfo(const QJsonObject &publish);

    QVariantMap getSupportedResolutionFPSMap();
    QVariantMap getRazePlatformResolutionFPSMap();
    const QVariantMap &getRtmpPlatformFPSMap();
    QMap<int, RtmpDestination> getRtmpDestination();
    // The exposed destinations in order, each {"streamName", "rtmpUrl",
    // "exposure", "order"} (the general callback table's form).
    QVariantList getRtmpDestinationList();
    int getMultiplePlatformMaxBitrate();
    QStringList getOrbinPlatformWhiteList();
    bool isPresetRTMP(const QString &url);
    const QVariantMap &getStreamService();
    PlatformRazeTime getPlatformRazeTime(bool directRaze, const QString &platformName);
    QString getRemoteControlMobilePlatform(const QString &platformName);
    const QVariantMap &getPlatformVersionInfo();
    const QStringList &getSupportedPlatformsList();
    const QVariantMap &getSupportedPlatformsMap();
    const QJsonObject &getLoginObject();
    const QVariantList &getNewResolutionGuide();
    const QVariantList &getResolutionsList();
    QString getDiscordUrl();

    // ---- feature policy
    void initOrbinVudizaraInfo(const QJsonObject &platform);
    void initTwitchWhipServer(const QJsonObject &platform);
    void initWaterMark(const QJsonObject &file);
    void initOutroPolicy(const QJsonObject &file);
    void initOpenSourceInfo();

    const QString &getOrbinVudizaraTermOfUse();
    const QString &getOrbinVudizaraOperationPolicy();
    const QString &getOrbinVudizaraNotes();
    const QString &getNoticeOnAutomaticExtractionOfProductSections();
    const QString &getVoluntaryReviewProducts();
    const QJsonArray &getProductCategoryJsonArray();
    const QString &getTwitchWhipServer();
    const QJsonObject &getWaterMarkConfigObject();
    const QJsonObject &getOutroPolicyConfigObject();
    // The watermark image and the outro picture and text of a platform; only
    // the cloud business platform has them. Rebuilt on every call.
    const QString &getWaterMarkResLocalPath(const QString &platformName);
    const QVariantMap &getOutroResLocalPathAndText(const QString &platformName);
    QString getOpenSourceLicense();
    std::vector<std::string> getGPUBlacklist(const QString &fileName);
    QMap<QString, QVariantList> getStickerReaction();
    // Copies each supported platform's chat icon into "chat/platform_img/"
    // of the policy folder; names that would leave the folder are skipped.
    void updateChatTagIcon();

    // What the account tells the policy: the channel and resolution-guide
    // lists in policy order, the login platform, the business service and its
    // custom channel descriptor. Defaults: the account's remote policy and the
    // signed-in account's values.
    struct AccountSource
    {
        std::function<QStringList()> channelList;
        std::function<QStringList()> resolutionGuideList;
        std::function<QString()> loginPlatformName;
        std::function<QString()> businessServiceName;
        std::function<QVariantMap()> customChannelObj;
    };
    void setAccountSource(AccountSource source) { account = std::move(source); }

    // The application version the licence pages are compared with.
    static void setAppVersionOverride(const QString &version);

signals:
    void libraryNeedUpdate(bool ok);
    void libraryUpdateDone();

public slots:
    void onReceiveLibraryNeedUpdate(bool ok);

private:
    VEXSyncServerManager();
    // The built-in file whose name matches the pattern (empty: none).
    static QString builtinFilePath(const QString &pattern);
    QStringList accountChannelList() const;
    QStringList accountResolutionGuideList() const;
    QString accountLoginPlatform() const;
    QString accountBusinessService() const;
    QVariantMap accountCustomChannel() const;
    // The lazy rule: reload when empty, then parse the built-in copy.
    template <class Empty, class Parse> void lazyLoad(const char *what, Empty empty, Parse parse);

    QJsonObject builtinPublish;
    QJsonObject builtinPlatform;
    QJsonObject builtinWatermark;
    QJsonObject builtinOutro;
    QVariantMap m_platformFPSMap;
    QVariantList resolutionGuideResult;
    QMap<QString, QVariantList> stickerReaction;
    QJsonArray m_productCategoryJsonArray;
    std::optional<qint32> m_iMultiplePlatformMaxBitrate;
    QStringList m_orbinPlatformWhiteList;
    QStringList presetPatterns;
    QMap<int, RtmpDestination> m_destinations;
    QVariantMap m_rtmpFPSMap;
    QVariantMap m_streamService;
    QVariantMap m_platformRazeTimeLimit;
    QVariantMap m_remoteControlPlatformsInfo;
    QVariantMap m_platformVersionInfo;
    QJsonObject m_loginObject;
    QJsonObject channelObject;
    QVariantList m_newResolutionGuide;
    QStringList m_supportedPlatforms;
    QVariantMap m_supportedPlatformsMap;
    QString m_orbinshoppingTermofUse;
    QString m_orbinshoppingOperationPolicy;
    QString m_orbinshoppingNotes;
    QString m_noticeOnAutomaticExtractionOfProductSections;
    QString m_voluntaryReviewProducts;
    QString m_twitchWhipServer;
    QString m_openSourceLicense;
    QJsonObject m_watermarkObject;
    QJsonObject m_outroObject;
    QString watermarkPathResult;
    QVariantMap outroResult;
    QString m_strDiscordUrl;
    AccountSource account;
};
