#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "VEXOrbinVudizaraRAZEDataManager.h"
#include "vudizara-constants.h"
#include "vudizara-log.h"

#include <IVEXPlatformHost.h>
#include <RIRApp.h>
#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-platform-registry.h>
#include <vex-secret-store.h>
#include <vex_channel_const.h>

#include <rir/config-file.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

VEX_REGISTER_PLATFORM(VEXServiceType::OrbinVudizaraRaze, VEXPlatformOrbinVudizaraRAZE)

using API = VEXOrbinVudizaraLIVEAPI;
using namespace channel_data;

namespace {

constexpr const char *kCookieGroup = "orbinshoppingGroup";
constexpr const char *kShoppingConfigPath = "VexilRazeStudio/orbin_vudizara/orbin_vudizara.ini";
constexpr const char *kCookieConfigPath = "VexilRazeStudio/Cache/cookies.ini";
// The account token lives in the credential store under this key, never in cookies.ini.
const QString kTokenSecretKey = QStringLiteral("vudizara/accessToken");
// Marks a cookies.ini entry whose value sits in the credential store.
const QString kStoredTokenMark = QStringLiteral("@credential-store");

config_t *openConfig(config_t *&config, const char *relative)
{
    if (config)
        return config;
    const std::string path = GetAppConfigPathString(relative);
    if (path.empty())
        return nullptr;
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    if (config_open(&config, path.c_str(), CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS) {
        VUDIZARA_ERROR("Failed to open %s", relative);
        config_close(config);
        config = nullptr;
    }
    return config;
}

config_t *g_shoppingConfig = nullptr;
config_t *g_cookieConfig = nullptr;

VEXPlatformOrbinVudizaraRAZE::ShoppingConfigOwner &shoppingOwner()
{
    static VEXPlatformOrbinVudizaraRAZE::ShoppingConfigOwner owner;
    return owner;
}

VEXPlatformOrbinVudizaraRAZE::Host &hostStorage()
{
    static VEXPlatformOrbinVudizaraRAZE::Host host;
    return host;
}

QString configText(config_t *config, const char *key)
{
    const char *value = config ? config_get_string(config, kCookieGroup, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

void VEXPlatformOrbinVudizaraRAZE::setHost(const Host &host)
{
    hostStorage() = host;
}

VEXPlatformOrbinVudizaraRAZE::Host &VEXPlatformOrbinVudizaraRAZE::host()
{
    return hostStorage();
}

void VEXPlatformOrbinVudizaraRAZE::setShoppingConfigOwner(const ShoppingConfigOwner &owner)
{
    shoppingOwner() = owner;
    config_close(g_shoppingConfig);
    g_shoppingConfig = nullptr;
}

config_t *VEXPlatformOrbinVudizaraRAZE::shoppingConfig()
{
    if (shoppingOwner().handle)
        return shoppingOwner().handle();
    return openConfig(g_shoppingConfig, kShoppingConfigPath);
}

config_t *VEXPlatformOrbinVudizaraRAZE::cookieConfig()
{
    return openConfig(g_cookieConfig, kCookieConfigPath);
}

void VEXPlatformOrbinVudizaraRAZE::clearShoppingConfig()
{
    config_close(g_shoppingConfig);
    g_shoppingConfig = nullptr;
    const std::string path = GetAppConfigPathString(kShoppingConfigPath);
    if (!path.empty())
        QFile::remove(QString::fromStdString(path));
    shoppingConfig();
}

VEXPlatformOrbinVudizaraRAZE::VEXPlatformOrbinVudizaraRAZE() : m_deviceId(vex_get_orbinshopping_deviceId())
{
    if (host().connectChannelRemoved)
        host().connectChannelRemoved(this, [this](const QVariantMap &record) { onChannelRemoved(record); });
    loadUserInfo(m_userInfo);
}

VEXPlatformOrbinVudizaraRAZE::~VEXPlatformOrbinVudizaraRAZE() = default;

void VEXPlatformOrbinVudizaraRAZE::onChannelRemoved(const QVariantMap &record)
{
    const QString name = record.value(g_channelName).toString();
    const int type = record.value(g_data_type, 3).toInt();
    const QString token = record.value(g_channelToken).toString();
    if (type != int(ChannelType) || name != vudizara::kPlatformName || token.isEmpty())
        return;
    clearRazeInfo();
    // The application empties the file (and reopens its one handle); the platform's own copy
    // serves only a program without one.
    if (shoppingOwner().clear)
        shoppingOwner().clear();
    else
        clearShoppingConfig();
    VEXOrbinVudizaraRAZEDataManager::instance()->tokenExpiredClear();
    API::logoutOrbinVudizara(this, token, this);
}

void VEXPlatformOrbinVudizaraRAZE::loadUserInfo(UserInfo &user) const
{
    config_t *config = cookieConfig();
    user.serviceId = configText(config, "serviceId");
    user.broadcasterId = configText(config, "broadcasterId");
    user.profileImageUrl = configText(config, "profileImageUrl");
    user.profileImagePath = configText(config, "profileImagePath");
    user.nickname = configText(config, "nickname");
    user.storeAccountNo = configText(config, "storeAccountNo");
    const QString stored = configText(config, "accessToken");
    QByteArray secret;
    if (stored == kStoredTokenMark && vex::vex_secret_read(kTokenSecretKey, &secret)) {
        user.accessToken = QString::fromUtf8(secret);
    } else if (!stored.isEmpty() && stored != kStoredTokenMark) {
        // An older installation kept the token in clear: move it to the credential store.
        user.accessToken = stored;
        QString error;
        if (config && vex::vex_secret_write(kTokenSecretKey, stored.toUtf8(), &error)) {
            config_set_string(config, kCookieGroup, "accessToken", kStoredTokenMark.toUtf8().constData());
            config_save_safe(config, "tmp", "bak");
        } else {
            VUDIZARA_ERROR("Orbin Vudizara RAZE could not move the account token to the credential store: %s",
                           qUtf8Printable(error));
        }
    } else {
        user.accessToken.clear();
    }
}

bool VEXPlatformOrbinVudizaraRAZE::saveUserInfo(const UserInfo &user) const
{
    config_t *config = cookieConfig();
    if (!config)
        return false;
    auto set = [config](const char *key, const QString &value) {
        config_set_string(config, kCookieGroup, key, value.toUtf8().constData());
    };
    set("serviceId", user.serviceId);
    set("broadcasterId", user.broadcasterId);
    set("profileImageUrl", user.profileImageUrl);
    set("profileImagePath", user.profileImagePath);
    set("nickname", user.nickname);
    QString error;
    if (user.accessToken.isEmpty()) {
        vex::vex_secret_remove(kTokenSecretKey);
        set("accessToken", QString());
    } else if (vex::vex_secret_write(kTokenSecretKey, user.accessToken.toUtf8(), &error)) {
        set("accessToken", kStoredTokenMark);
    } else {
        VUDIZARA_ERROR("Orbin Vudizara RAZE could not store the account token: %s", qUtf8Printable(error));
        set("accessToken", QString());
    }
    set("storeAccountNo", user.storeAccountNo);
    return config_save_safe(config, "tmp", "bak") == CONFIG_SUCCESS;
}

void VEXPlatformOrbinVudizaraRAZE::setUserInfo(const UserInfo &user)
{
    m_userInfo = user;
    saveUserInfo(m_userInfo);
}

QString VEXPlatformOrbinVudizaraRAZE::getAccessToken() const
{
    return VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID()).value(g_channelToken).toString();
}

void VEXPlatformOrbinVudizaraRAZE::setAccessToken(const QString &token)
{
    getInitData().insert(g_channelToken, token);
    m_userInfo.accessToken = token;
    const QString uuid = getChannelUUID();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (uuid.isEmpty())
        return;
    store->setValueOfChannel(uuid, g_channelToken, token);
    emit store->channelModified(uuid);
    if (host().updateChannel)
        host().updateChannel(uuid);
    if (IVEXPlatformHost *manager = VEXPlatformBase::host();
        manager && manager->getRazeStatus() == 4 && host().sendWebInit)
        host().sendWebInit();
}

QString VEXPlatformOrbinVudizaraRAZE::getSubChannelId() const
{
    return getInitData().value(g_subChannelId).toString();
}

QString VEXPlatformOrbinVudizaraRAZE::getSubChannelName() const
{
    return getInitData().value(g_nickName).toString();
}

int VEXPlatformOrbinVudizaraRAZE::getAccountType() const
{
    return m_userInfo.serviceId == QLatin1String("SELECTIVE") ? 1 : 2;
}

bool VEXPlatformOrbinVudizaraRAZE::isPlanningRaze() const
{
    return m_livingInfo.broadcastType == QLatin1String("PLANNING");
}

bool VEXPlatformOrbinVudizaraRAZE::isInvalidRemoteLiving(const QString &status, const QString &displayType) const
{
    static const QString razeEndStatus = QStringLiteral("END");
    static const QString razeBlockStatus = QStringLiteral("BLOCK");
    static const QString razeAbortStatus = QStringLiteral("ABORT");
    static const QString razeCloseStatus = QStringLiteral("CLOSE");
    return status == razeEndStatus || status == razeBlockStatus || status == razeAbortStatus ||
           displayType == razeCloseStatus;
}

void VEXPlatformOrbinVudizaraRAZE::getUserInfo(const QString &platformName, const QVariantMap &record,
                                               const RecordsCallback &callback, bool clearFirst)
{
    VUDIZARA_INFO("Orbin Vudizara RAZE get userInfo");
    if (clearFirst)
        clearRazeInfo();
    API::refreshChannelToken(
        this,
        [this, platformName, record, callback](VEXAPIOrbinVudizaraType type, const UserInfo &user,
                                               const QByteArray &reply, int statusCode,
                                               QNetworkReply::NetworkError networkError) {
            const QVariantMap updated =
                getUserInfoFinished(record, type, user, platformName, reply, statusCode, networkError);
            if (callback)
                callback({updated});
        },
        this, [](const QObject *receiver) { return receiver != nullptr; });
}

QVariantMap VEXPlatformOrbinVudizaraRAZE::getUserInfoFinished(const QVariantMap &record, VEXAPIOrbinVudizaraType type,
                                                              const UserInfo &user, const QString &platformName,
                                                              const QByteArray &reply, int statusCode,
                                                              QNetworkReply::NetworkError networkError)
{
    QVariantMap updated = record;
    if (type == VEXAPIOrbinVudizaraSuccess) {
        m_userInfo = user;
        // A reply without a renewed token keeps the one the account signed in with.
        if (m_userInfo.accessToken.isEmpty())
            m_userInfo.accessToken = record.value(g_channelToken).toString();
        if (m_userInfo.accessToken.isEmpty())
            m_userInfo.accessToken = getAccessToken();
        saveUserInfo(m_userInfo);
        updated.insert(g_channelName, platformName);
        updated.insert(g_channelToken, m_userInfo.accessToken);
        updated.insert(g_nickName, user.nickname);
        if (!user.profileImagePath.isEmpty())
            updated.insert(g_userIconCachePath, user.profileImagePath);
        updated.insert(g_shareUrl, QString());
        updated.insert(g_viewers, QStringLiteral("0"));
        updated.insert(g_viewersPix, g_defaultViewerIcon);
        updated.insert(g_likes, QStringLiteral("0"));
        updated.insert(g_likesPix, g_orbinTvLikeIcon);
        updated.insert(g_channelStatus, int(Valid));
        getInitData().insert(g_channelToken, m_userInfo.accessToken);
        QMetaObject::invokeMethod(this, &VEXPlatformOrbinVudizaraRAZE::loginFinishedPopupAlert, Qt::QueuedConnection);
        return updated;
    }
    VEXErrorHandler::ExtraData extra;
    extra.values.insert(QStringLiteral("logContent"), API::getKeyNameByEnum(API::UrlType::VEXRefreshToken));
    extra.args.append(vex_translate_qstr("Channels.orbin_vudizara_raze"));
    extra.url = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_TOKEN_ACT;
    const VEXErrorHandler::NetworkData network{statusCode, int(networkError), reply};
    const VEXErrorHandler::RetData error =
        VEXErrorHandler::getAlertString(network, vudizara::kPlatformName, QString(), extra);
    updated.insert(g_channelStatus, int(error.errorType == VEXErrorHandler::TokenExpired ? Expired : Error));
    updated.insert(g_errorRetdata, QVariant::fromValue(error));
    updated.insert(g_errorString, error.alertMsg);
    QString code;
    QString message;
    API::getErrorCodeOrErrorMessage(reply, code, message);
    const QString failure = message.isEmpty()
                                ? QStringLiteral("Refresh token failed, vexil code: %1").arg(error.vexilName)
                                : QStringLiteral("Refresh token failed, server error msg: %1 error code: %2")
                                      .arg(message, code.isEmpty() ? QStringLiteral("null") : code);
    updated.insert(g_channelSreLoginFailed, failure);
    return updated;
}

void VEXPlatformOrbinVudizaraRAZE::loginFinishedPopupAlert()
{
    VUDIZARA_TERM_INFO("Raze Term Status: loginFinishedPopupAlert() login orbinshopping channel success");
    const bool agreed = checkOrbinVudizaraTermOfAgree(false);
    if (vex_get_app_exiting())
        return;
    if (agreed) {
        checkOrbinShoopingNotes(false);
        checkSupportResolution();
        VUDIZARA_TERM_INFO("Raze Term Status: loginFinishedPopupAlert() checkOrbinVudizaraTermOfAgree() value is true");
    } else {
        checkSupportResolution();
        VUDIZARA_TERM_INFO(
            "Raze Term Status: loginFinishedPopupAlert() checkOrbinVudizaraTermOfAgree() value is false");
    }
    if (config_t *config = shoppingConfig()) {
        config_set_bool(config, "SupportReslolutionMessageInfo", "SupportReslolutionShowInfo", true);
        config_save_safe(config, "tmp", "bak");
    }
    VUDIZARA_TERM_INFO("Raze Term Status: loginFinishedPopupAlert() SUPPORT_RESOLUTION_SHOW_INFO value is true");
    if (!m_noticeCheckQueued) {
        m_noticeCheckQueued = true;
        QMetaObject::invokeMethod(this, &VEXPlatformOrbinVudizaraRAZE::onShowScheRazeNotice, Qt::QueuedConnection);
    }
}

void VEXPlatformOrbinVudizaraRAZE::handleCommonApiType(const VEXErrorHandler::RetData &record,
                                                       VEXAPIOrbinVudizaraType type, API::UrlType,
                                                       const API::PropertyMap &properties)
{
    if (record.errorType == VEXErrorHandler::TokenExpired) {
        handleInvalidToken(record, type, properties);
        return;
    }
    if (API::isShowApiAlert(type, properties)) {
        VEXErrorHandler::RetData copy = record;
        VEXErrorHandler::directShowAlert(copy, nullptr);
    }
}

void VEXPlatformOrbinVudizaraRAZE::handleInvalidToken(const VEXErrorHandler::RetData &record,
                                                      VEXAPIOrbinVudizaraType type, const API::PropertyMap &properties)
{
    if (!API::isHandleTokenExpired(type, properties))
        return;
    const QString uuid = getChannelUUID();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (store->isLiving()) {
        emit store->channelExpired(uuid, false);
        return;
    }
    // One expiry alert at a time; the open live-information dialog closes.
    if (m_tokenAlertShowing)
        return;
    emit showLiveinfoLoading();
    m_tokenAlertShowing = true;
    VEXErrorHandler::RetData copy = record;
    VEXErrorHandler::directShowAlert(copy, nullptr);
    emit hiddenLiveinfoLoading();
    emit closeDialogByExpired();
    if (copy.clickedButton == QDialogButtonBox::Ok) {
        m_tokenAlertShowing = false;
        emit store->channelExpired(uuid, false);
    }
}
