#include "VEXLoginUserInfo.h"

#include "VEXAccountService.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <vex-async.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-secret-store.h>

#include <QCborValue>
#include <QFile>
#include <QJsonValue>
#include <QMutexLocker>
#include <QNetworkCookie>
#include <QSettings>

namespace {

constexpr char kStoreModule[] = "UserInfo";
constexpr char kMigrationModule[] = "loginUserInfo";

const char *result(bool ok)
{
    return ok ? "success" : "failed";
}

QList<QNetworkCookie> cookieList(const QVariant &cookies)
{
    return cookies.canConvert<QList<QNetworkCookie>>() ? cookies.value<QList<QNetworkCookie>>()
                                                       : QList<QNetworkCookie>();
}

// "name=value" of the first cookie with exactly that name; null when none has it.
QString nameAndValue(const QList<QNetworkCookie> &cookies, const QByteArray &name)
{
    for (const QNetworkCookie &cookie : cookies) {
        if (cookie.name() == name)
            return QString::fromUtf8(cookie.name() + '=' + cookie.value());
    }
    return {};
}

} // namespace

VEXLoginUserInfo::VEXLoginUserInfo()
{
    migrateOldUserFile();
}

VEXLoginUserInfo *VEXLoginUserInfo::getInstance()
{
    static VEXLoginUserInfo *instance = [] {
        // The callback tables below read the account through the service from now on.
        VEXAccountService::install();
        return new VEXLoginUserInfo;
    }();
    // Disk is read on the main thread only; readers elsewhere see what is loaded.
    if (instance->getToken().isEmpty() && vex_current_is_main_thread())
        instance->getUserLoginInfo();
    return instance;
}

QString VEXLoginUserInfo::cachePath()
{
    return vex_get_user_path(QLatin1String(vexil_login::kUserCacheFile));
}

QString VEXLoginUserInfo::companionCachePath()
{
    return vex_get_user_path(QLatin1String(vexil_login::kCompanionCacheFile));
}

QString VEXLoginUserInfo::oldUserFilePath()
{
    return vex_get_user_path(QLatin1String(vexil_login::kOldUserFile));
}

QString VEXLoginUserInfo::secretKey(const QString &member)
{
    return QLatin1String(vexil_login::kSecretKeyPrefix) + member;
}

void VEXLoginUserInfo::migrateOldUserFile()
{
    const QString path = oldUserFilePath();
    if (path.isEmpty() || !QFile::exists(path)) {
        VEX_LOG_INFO(kStoreModule, "old version have not login vexil");
        return;
    }
    VEX_LOG_INFO(kStoreModule, "start parse pre version user info");
    if (!getUserInfoFromOldVersion(path)) {
        // Deleting it now would lose the account: the next start tries again.
        VEX_LOG_WARN(kStoreModule, "keep pre version user config file, the new cache was not written");
        return;
    }
    VEX_LOG_INFO(kStoreModule, "del pre version  user config file %s", result(QFile::remove(path)));
}

bool VEXLoginUserInfo::getUserInfoFromOldVersion(const QString &path)
{
    VEX_LOG_INFO(kMigrationModule, "getUserInfoFromOldVersion");
    QSettings settings(path, QSettings::IniFormat);
    auto scrambled = [](const char *name) {
        return getXorEncryptDecrypt(QLatin1String(name), vexil_login::kOldFileNameKey);
    };
    // Text up to the first NUL byte.
    auto untilNul = [](const QByteArray &bytes) {
        const qsizetype nul = bytes.indexOf('\0');
        return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    };
    QJsonObject account;
    settings.beginGroup(scrambled("login"));
    for (const char *key : {"email", "nickname", "userCode", "profileThumbnailUrl", "authType", "token",
                            "authStatusCode", "hashedUserCode"}) {
        const QByteArray stored = settings.value(scrambled(key)).toByteArray();
        account.insert(QLatin1String(key), untilNul(QByteArray::fromBase64(stored)));
    }
    settings.endGroup();
    settings.beginGroup(scrambled("vexil_cookie"));
    for (const char *key : {"ZEO_SES", "ZEO_CHK"})
        account.insert(QLatin1String(key), untilNul(settings.value(scrambled(key)).toByteArray()));
    settings.endGroup();

    QString error;
    const bool saved = writeCache(account, &error);
    {
        QMutexLocker lock(&m_lock);
        m_data = account;
    }
    VEX_LOG_INFO(kMigrationModule, "save old version login info %s", result(saved));
    if (!saved)
        VEX_LOG_ERROR(kMigrationModule, "user cache not written: %s", qUtf8Printable(error));
    return saved;
}

bool VEXLoginUserInfo::readCache(const QString &path, QJsonObject *account, bool *plainSecrets)
{
    QJsonObject stored;
    if (path.isEmpty() || !vex_read_json_cbor(stored, path))
        return false;
    if (plainSecrets) {
        *plainSecrets = false;
        for (const char *member : vexil_login::kSecretMembers)
            *plainSecrets = *plainSecrets || stored.value(QLatin1String(member)).isString();
    }
    const QJsonObject refs = stored.value(QLatin1String(vexil_login::kSecretRefsMember)).toObject();
    stored.remove(QLatin1String(vexil_login::kSecretRefsMember));
    for (auto it = refs.begin(); it != refs.end(); ++it) {
        QByteArray secret;
        QString error;
        if (vex::vex_secret_read(it.value().toString(), &secret, &error))
            stored.insert(it.key(), QString::fromUtf8(secret));
        else
            VEX_LOG_WARN(kStoreModule, "account secret %s not readable: %s", qUtf8Printable(it.key()),
                         qUtf8Printable(error));
    }
    *account = stored;
    return true;
}

bool VEXLoginUserInfo::writeCache(const QJsonObject &account, QString *error)
{
    QJsonObject file = account;
    QJsonObject refs;
    for (const char *member : vexil_login::kSecretMembers) {
        const QString name = QLatin1String(member);
        const QJsonValue value = account.value(name);
        const QString key = secretKey(name);
        if (value.isString()) {
            // A secret that cannot be stored is never written in the clear instead.
            if (!vex::vex_secret_write(key, value.toString().toUtf8(), error))
                return false;
            refs.insert(name, key);
            file.remove(name);
        } else if (value.isUndefined()) {
            vex::vex_secret_remove(key);
        }
    }
    if (!refs.isEmpty())
        file.insert(QLatin1String(vexil_login::kSecretRefsMember), refs);
    const QString path = cachePath();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no user configuration folder");
        return false;
    }
    // The account's e-mail address, nickname and user code: readable by its owner only.
    return vex_save_private_file(path, QCborValue::fromJsonValue(file).toCbor(), error);
}

bool VEXLoginUserInfo::writeLocked(const char *what)
{
    QJsonObject account;
    {
        QMutexLocker lock(&m_lock);
        account = m_data;
    }
    QString error;
    const bool ok = writeCache(account, &error);
    if (!ok)
        VEX_LOG_ERROR(kStoreModule, "%s: user cache not written: %s", what, qUtf8Printable(error));
    return ok;
}

bool VEXLoginUserInfo::getUserLoginInfo()
{
    QJsonObject account;
    bool plainSecrets = false;
    const bool read = readCache(cachePath(), &account, &plainSecrets);
    if (read && !account.value(QLatin1String("token")).isNull()) {
        {
            QMutexLocker lock(&m_lock);
            m_data = account;
        }
        VEX_LOG_INFO(kStoreModule, "get user info is %s.", "success");
        // An older cache is read once: its secrets move to the secret store now.
        if (plainSecrets)
            writeLocked("moving secrets out of the cache");
        return true;
    }
    VEX_LOG_INFO(kStoreModule, "get user info from lens");
    QJsonObject companion;
    const bool fromCompanion = readCache(companionCachePath(), &companion);
    QMutexLocker lock(&m_lock);
    if (read)
        m_data = account;
    if (fromCompanion)
        m_data = companion;
    m_data.insert(QStringLiteral("isCam"), true);
    m_self = false;
    VEX_LOG_INFO(kStoreModule, "get user info is %s.", result(fromCompanion));
    return fromCompanion;
}

QJsonObject VEXLoginUserInfo::getDataObj() const
{
    QMutexLocker lock(&m_lock);
    return m_data;
}

void VEXLoginUserInfo::selfFlag(bool self)
{
    QMutexLocker lock(&m_lock);
    m_self = self;
}

bool VEXLoginUserInfo::isSelf() const
{
    QMutexLocker lock(&m_lock);
    return m_self && !m_data.value(QLatin1String("isCam")).toBool();
}

QString VEXLoginUserInfo::text(const char *key) const
{
    QMutexLocker lock(&m_lock);
    return m_data.value(QLatin1String(key)).toString();
}

void VEXLoginUserInfo::setMember(const char *key, const QJsonValue &value)
{
    QMutexLocker lock(&m_lock);
    if (value.isUndefined())
        m_data.remove(QLatin1String(key));
    else
        m_data.insert(QLatin1String(key), value);
}

QString VEXLoginUserInfo::getToken() const
{
    return text("token");
}

QString VEXLoginUserInfo::getUserCode() const
{
    return text("userCode");
}

QString VEXLoginUserInfo::getUserCodeWithEncode() const
{
    return text("hashedUserCode");
}

QString VEXLoginUserInfo::getEmail() const
{
    return text("email");
}

QString VEXLoginUserInfo::getNickname() const
{
    return text("nickname");
}

QString VEXLoginUserInfo::getAuthType() const
{
    return text("authType");
}

QString VEXLoginUserInfo::getAuthStatusCode() const
{
    return text("authStatusCode");
}

QString VEXLoginUserInfo::getprofileThumbanilUrl() const
{
    return text("profileThumbnailUrl");
}

QString VEXLoginUserInfo::getLoginPlatformName() const
{
    return text("login_name");
}

QString VEXLoginUserInfo::getSNSPlatformToken() const
{
    return text("sns_access_token");
}

QString VEXLoginUserInfo::getSNSPlatformRefreshToken() const
{
    return text("sns_refresh_token");
}

QString VEXLoginUserInfo::getSNSPlatformTokenType() const
{
    return text("sns_token_type");
}

qint64 VEXLoginUserInfo::getSNSPlatformExpiresTime() const
{
    QMutexLocker lock(&m_lock);
    const QJsonValue value = m_data.value(QLatin1String("sns_expires_in"));
    return value.isDouble() ? value.toInteger() : 0;
}

QString VEXLoginUserInfo::getOCPPlatformServiceId() const
{
    return text("OCP_service_id");
}

QString VEXLoginUserInfo::getOCPPlatformServiceName() const
{
    return text("OCP_service_name");
}

QString VEXLoginUserInfo::getOCPPlatformServiceAuthUrl() const
{
    return text("OCP_service_auth_url");
}

QByteArray VEXLoginUserInfo::getVexilCookie() const
{
    return text("ZEO_SES").toUtf8();
}

QByteArray VEXLoginUserInfo::getSessionCookie() const
{
    return text("ZEO_CHK").toUtf8();
}

bool VEXLoginUserInfo::updateOCB2BTokenInfo(const QString &accessToken, const QString &refreshToken, qint64 expiresAt,
                                            const QString &tokenType)
{
    {
        QMutexLocker lock(&m_lock);
        m_data.insert(QStringLiteral("sns_access_token"), accessToken);
        m_data.insert(QStringLiteral("sns_refresh_token"), refreshToken);
        m_data.insert(QStringLiteral("sns_expires_in"), expiresAt);
        m_data.insert(QStringLiteral("sns_token_type"), tokenType);
    }
    const bool ok = writeLocked("ocb2b token");
    VEX_LOG_INFO(kStoreModule, "save ocb2b token is %s.", result(ok));
    return ok;
}

bool VEXLoginUserInfo::isVexilLogined() const
{
    const QString path = cachePath();
    return !path.isEmpty() && QFile::exists(path);
}

bool VEXLoginUserInfo::clearVexilLoginInfo()
{
    {
        QMutexLocker lock(&m_lock);
        m_data = QJsonObject();
    }
    for (const char *member : vexil_login::kSecretMembers)
        vex::vex_secret_remove(secretKey(QLatin1String(member)));
    const bool removed = QFile::remove(cachePath());
    VEX_LOG_INFO(kMigrationModule, "delete user cache file is %s", result(removed));
    return removed;
}

void VEXLoginUserInfo::clearToken()
{
    setMember("token", QString());
}

bool VEXLoginUserInfo::setVexilCookie(const QVariant &cookies)
{
    const QString session = nameAndValue(cookieList(cookies), QByteArrayLiteral("ZEO_SES"));
    if (!session.isNull())
        setMember("ZEO_SES", session);
    return writeLocked("session cookie");
}

bool VEXLoginUserInfo::setSessionTokenAndCookie(const QJsonObject &reply, const QVariant &cookies)
{
    const QJsonValue token = reply.value(QLatin1String("token"));
    const QString check = nameAndValue(cookieList(cookies), QByteArrayLiteral("ZEO_CHK"));
    if (!check.isNull())
        setMember("ZEO_CHK", check);
    setMember("token", token);
    return writeLocked("session token");
}

bool VEXLoginUserInfo::saveAccount(const QJsonObject &account)
{
    QString error;
    const bool ok = writeCache(account, &error);
    if (!ok)
        VEX_LOG_ERROR(kStoreModule, "sign-in: user cache not written: %s", qUtf8Printable(error));
    return ok;
}

void VEXLoginUserInfo::setUserData(const QJsonObject &data)
{
    QMutexLocker lock(&m_lock);
    m_data = data;
}

void VEXLoginUserInfo::setToken(const QString &token)
{
    setMember("token", token);
}

void VEXLoginUserInfo::setProfileThumbnailUrl(const QString &url)
{
    setMember("profileThumbnailUrl", url);
}

void VEXLoginUserInfo::setOCPServiceId(const QString &id)
{
    setMember("OCP_service_id", id);
}

QString getXorEncryptDecrypt(const QString &text, char key)
{
    QByteArray bytes = text.toUtf8();
    for (char &byte : bytes)
        byte = char(byte ^ key);
    return QString::fromUtf8(bytes);
}
