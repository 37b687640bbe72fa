// The Orbin TV sign-in: an authorisation code from the channel's web-login
// cookies (a script page redirects to the registered address with the code),
// the token, the account's broadcast channels as channel records with their
// emblems, and the account's nickname and picture.
#include "VEXPlatformOrbinTV.h"
#include "orbintv-constants.h"
#include "orbintv-log.h"

#include <RIRApp.h>
#include <VEXAPICommon.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <libnetclient.h>
#include <rir/config-file.h>
#include <vex-async.h>

#include <QCoreApplication>
#include <vex-frontend-constants.h>
#include <vex-net-url-values.h>
#include <vex-secret-store.h>

#include <QJsonArray>
#include <QJsonParseError>
#include <QUrlQuery>

using namespace channel_data;

namespace {

constexpr const char *kTokenKeys[] = {"access_token", "refresh_token", "token_type", "expires_in"};

// The key's text; the default when it is empty, missing or no string.
QString getValue(const QJsonObject &object, const QString &key, const QString &defaultValue)
{
    const QString text = object.value(key).toString();
    return text.isEmpty() ? defaultValue : text;
}

bool sameOrigin(const QUrl &url, const QUrl &allowed)
{
    return !allowed.host().isEmpty() && url.host() == allowed.host() &&
           url.port(url.scheme() == QLatin1String("https") ? 443 : 80) ==
               allowed.port(allowed.scheme() == QLatin1String("https") ? 443 : 80);
}

QJsonObject tokenObject(const VEXPlatformOrbinTV::Token &token)
{
    return {{QStringLiteral("access_token"), token.accessToken},
            {QStringLiteral("refresh_token"), token.refreshToken},
            {QStringLiteral("token_type"), token.tokenType},
            {QStringLiteral("expires_in"), token.expiresIn}};
}

} // namespace

// ---- the persisted token ------------------------------------------------------------

VEXPlatformOrbinTV::Token VEXPlatformOrbinTV::loadSavedToken()
{
    Token token;
    QByteArray stored;
    if (vex::vex_secret_read(orbintv::kTokenSecretKey, &stored)) {
        const QJsonObject object = QJsonDocument::fromJson(stored).object();
        token.accessToken = object.value(QLatin1String("access_token")).toString();
        token.refreshToken = object.value(QLatin1String("refresh_token")).toString();
        token.tokenType = object.value(QLatin1String("token_type")).toString();
        token.expiresIn = object.value(QLatin1String("expires_in")).toInt();
        return token;
    }
    // An older release kept the token in the clear: it moves into the store.
    config_t *config = GetGlobalConfig();
    const QByteArray group = orbintv::kTokenGroup.toUtf8();
    if (!config || !config_has_user_value(config, group.constData(), "access_token"))
        return token;
    const auto text = [&](const char *key) {
        const char *value = config_get_string(config, group.constData(), key);
        return value ? QString::fromUtf8(value) : QString();
    };
    token.accessToken = text("access_token");
    token.refreshToken = text("refresh_token");
    token.tokenType = text("token_type");
    token.expiresIn = int(config_get_int(config, group.constData(), "expires_in"));
    saveToken(token);
    for (const char *key : kTokenKeys)
        config_remove_value(config, group.constData(), key);
    config_save_safe(config, "tmp", nullptr);
    return token;
}

void VEXPlatformOrbinTV::saveToken(const Token &token)
{
    QString error;
    if (!vex::vex_secret_write(orbintv::kTokenSecretKey,
                               QJsonDocument(tokenObject(token)).toJson(QJsonDocument::Compact), &error))
        ORBINTV_ERROR("Orbin TV save token failed, reason: %s", qUtf8Printable(error));
}

void VEXPlatformOrbinTV::removeSavedToken()
{
    vex::vex_secret_remove(orbintv::kTokenSecretKey);
    config_t *config = GetGlobalConfig();
    if (!config)
        return;
    const QByteArray group = orbintv::kTokenGroup.toUtf8();
    for (const char *key : kTokenKeys)
        config_remove_value(config, group.constData(), key);
    config_save_safe(config, "tmp", nullptr);
}

// ---- the refresh ------------------------------------------------------------------

void VEXPlatformOrbinTV::getAuth(const QString &channelName, const QVariantMap &srcInfo,
                                 const ChannelsCallback &finished, bool clearRazeInfos)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV get channel list, channel: %s", ORBINTV_CHANNEL);
    for (VEXPlatformOrbinTV *platform : allPlatforms())
        platform->primary = false;
    if (clearRazeInfos) {
        for (VEXPlatformOrbinTV *platform : allPlatforms())
            platform->clearRazeInfo();
    }
    primary = true;
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getToken([self, channelName, srcInfo, finished](bool ok, QNetworkReply::NetworkError, const QString &text, int,
                                                    const VEXErrorHandler::RetData &record) {
        if (!self.isValid())
            return;
        VEXPlatformOrbinTV *platform = self.get();
        if (!ok) {
            ORBINTV_ERROR_CH(platform->displayName(), "Orbin TV get token failed, channel: %s, load lastest saved.",
                             ORBINTV_CHANNEL);
            platform->token = loadSavedToken();
            if (platform->token.accessToken.isEmpty()) {
                ORBINTV_ERROR_CH(platform->displayName(), "Orbin TV lastest saved token is empty, channel: %s.",
                                 ORBINTV_CHANNEL);
                QVariantMap failed = srcInfo;
                failed.insert(g_channelStatus, int(Error));
                failed.insert(g_channelSreLoginFailed, text);
                failed.insert(g_errorRetdata, QVariant::fromValue(record));
                failed.insert(g_errorString, record.alertMsg);
                finished({failed});
                return;
            }
        }
        platform->getJson(
            Url(QUrl(VEXNetUrlValues::CHANNEL_ORBINTV_GET_AUTH_ACT)), "Orbin TV get channel list",
            [self, channelName, srcInfo, finished](const QJsonDocument &document) {
                self->processGetChannelListResult(channelName, srcInfo, finished, document);
            },
            [srcInfo, finished](bool expired, int code, const VEXErrorHandler::RetData &failure) {
                QVariantMap failed = srcInfo;
                if (expired) {
                    failed.insert(g_channelStatus, int(Expired));
                    if (code != VEXErrorHandler::CHANNEL_ORBINTV_PERMITEXCEPTION) {
                        failed.insert(g_errorRetdata, QVariant::fromValue(failure));
                        failed.insert(g_errorString, failure.alertMsg);
                    }
                } else if (code == VEXErrorHandler::CHANNEL_ORBINTV_PERMITEXCEPTION) {
                    failed.insert(g_channelStatus, int(Empty));
                } else {
                    failed.insert(g_channelStatus, int(Error));
                    failed.insert(g_channelSreLoginFailed, QStringLiteral("Get Channel List Failed"));
                    failed.insert(g_errorRetdata, QVariant::fromValue(failure));
                    failed.insert(g_errorString, failure.alertMsg);
                }
                finished({failed});
            },
            platform, Common, {}, false, false, true, false);
    });
}

void VEXPlatformOrbinTV::getToken(const TokenCallback &callback)
{
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getCode(
        [self, callback](bool ok, QNetworkReply::NetworkError error, const QByteArray &code, int status,
                         const VEXErrorHandler::RetData &record) {
            if (!self.isValid())
                return;
            if (!ok) {
                callback(false, error, QStringLiteral("Get Code Failed"), status, record);
                return;
            }
            self->getToken(QString::fromUtf8(code), callback);
        },
        VEXNetUrlValues::CHANNEL_ORBINTV_AUTHORIZE_ACT, false);
}

QString VEXPlatformOrbinTV::scriptRedirect(const QByteArray &body, bool *found)
{
    static const QByteArray marker("location.replace");
    const qsizetype at = body.indexOf(marker);
    *found = at >= 0;
    if (at < 0)
        return {};
    const qsizetype begin = at + marker.size() + 2;
    if (begin >= body.size())
        return {};
    qsizetype end = body.size();
    for (qsizetype i = begin; i < body.size(); ++i) {
        if (body.at(i) == '"' || body.at(i) == '\'') {
            end = i;
            break;
        }
    }
    return QString::fromUtf8(body.mid(begin, end - begin));
}

QString VEXPlatformOrbinTV::codeOfRedirect(const QString &url)
{
    const QString query = QUrl(url).query(QUrl::FullyDecoded);
    for (const QString &piece : query.split(QLatin1Char('&'))) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() == 2 && parts.first() == QLatin1String("code"))
            return parts.last();
    }
    return {};
}

bool VEXPlatformOrbinTV::mayFollowRedirect(const QUrl &url)
{
    if (!url.isValid() || !mayCarryCookies(url) || url.scheme() == QLatin1String("file"))
        return false;
    return sameOrigin(url, QUrl(VEXNetUrlValues::CHANNEL_ORBINTV_AUTHORIZE_ACT)) ||
           sameOrigin(url, QUrl(VEXNetUrlValues::CHANNEL_ORBINTV_AUTHORIZE_REDIRECT_ACT));
}

void VEXPlatformOrbinTV::getCode(const BodyCallback &callback, const QString &url, bool follow, int redirects)
{
    QMap<QString, QVariant> params;
    if (!follow) {
        params.insert(QStringLiteral("client_id"), VEXNetUrlValues::CHANNEL_ORBINTV_CLIENT_ID_ACT);
        params.insert(QStringLiteral("response_type"), QStringLiteral("code"));
        params.insert(QStringLiteral("redirect_url"), VEXNetUrlValues::CHANNEL_ORBINTV_AUTHORIZE_REDIRECT_ACT);
    }
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getAuth2(
        url, "Orbin TV get code",
        [self, callback, redirects](bool ok, QNetworkReply::NetworkError error, const QByteArray &body, int status,
                                    const VEXErrorHandler::RetData &record) {
            if (!self.isValid())
                return;
            if (!ok) {
                callback(false, error, {}, status, record);
                return;
            }
            bool found = false;
            const QString redirect = scriptRedirect(body, &found);
            if (!found) {
                ORBINTV_ERROR_CH(self->displayName(),
                                 "Orbin TV get code failed, channel: %s, reason: location url not found.",
                                 ORBINTV_CHANNEL);
                callback(false, error, {}, status, record);
                return;
            }
            const QString registered = VEXNetUrlValues::CHANNEL_ORBINTV_AUTHORIZE_REDIRECT_ACT;
            if (!redirect.contains(registered) || !redirect.contains(QLatin1String("code="))) {
                // The login cookies go only to the account service and the
                // registered address, and only a bounded number of times.
                if (redirects >= kMaxCodeRedirects || !mayFollowRedirect(QUrl(redirect))) {
                    ORBINTV_ERROR_CH(self->displayName(),
                                     "Orbin TV get code failed, channel: %s, reason: redirect not followed (%d).",
                                     ORBINTV_CHANNEL, redirects);
                    callback(false, error, {}, status, record);
                    return;
                }
                self->getCode(callback, redirect, true, redirects + 1);
                return;
            }
            callback(true, error, codeOfRedirect(redirect).toUtf8(), status, record);
        },
        params);
}

void VEXPlatformOrbinTV::getToken(const QString &code, const TokenCallback &callback)
{
    const QMap<QString, QVariant> params{
        {QStringLiteral("code"), code},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("client_id"), VEXNetUrlValues::CHANNEL_ORBINTV_CLIENT_ID_ACT},
        {QStringLiteral("client_secret"), VEXNetUrlValues::CHANNEL_ORBINTV_CLIENT_SECRET_ACT}};
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getAuth2(
        VEXNetUrlValues::CHANNEL_ORBINTV_TOKEN_ACT, "Orbin TV get token",
        [self, callback](bool ok, QNetworkReply::NetworkError error, const QByteArray &body, int status,
                         const VEXErrorHandler::RetData &record) {
            if (self.isValid())
                self->processGetTokenOk(ok, error, body, callback, status, record);
        },
        params);
}

void VEXPlatformOrbinTV::processGetTokenOk(bool ok, QNetworkReply::NetworkError error, const QByteArray &body,
                                           const TokenCallback &callback, int statusCode,
                                           const VEXErrorHandler::RetData &record)
{
    const QString failed = QStringLiteral("Get Token Failed");
    if (!ok) {
        callback(false, error, failed, statusCode, record);
        return;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError) {
        ORBINTV_ERROR_CH(displayName(), "Orbin TV get token failed, channel: %s, reason: %s", ORBINTV_CHANNEL,
                         qUtf8Printable(parse.errorString()));
        callback(false, error, failed, statusCode, record);
        return;
    }
    ORBINTV_INFO_CH(displayName(), "Orbin TV get token success, channel: %s", ORBINTV_CHANNEL);
    token = Token(document.object());
    saveToken(token);
    callback(true, error, {}, statusCode, record);
}

void VEXPlatformOrbinTV::getAuth2(const QString &url, const char *logName, const BodyCallback &callback,
                                  const QMap<QString, QVariant> &params) const
{
    const QUrl address(url);
    vex::http::Request request;
    request.id(QString::fromLatin1(orbintv::kRequestId))
        .method(vex::http::Method::Get)
        .hmacUrl(address, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .jsonContentType()
        .urlParams(params)
        .receiver(this)
        .withLog(vex_masking_person_info(address.adjusted(QUrl::RemoveQuery).toString()))
        .workInMainThread();
    if (mayCarryCookies(address))
        request.cookie(getChannelCookie());
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(const_cast<VEXPlatformOrbinTV *>(this));
    Q_UNUSED(logName);
    request.result([self, callback](const vex::http::Reply &reply) {
        VEXErrorHandler::ExtraData extra;
        extra.values.insert(QStringLiteral("type"), QStringLiteral("auth"));
        extra.apiKey = QStringLiteral("OrbinTV auth");
        // A usable reply is no error case to report.
        extra.printLog = !reply.isOk();
        const VEXErrorHandler::RetData record = VEXErrorHandler::getAlertString(
            {reply.statusCode(), int(reply.error()), reply.data()}, orbintv::kPlatformName, QString(), extra);
        const bool ok = reply.isOk() && record.vexilCode == VEXErrorHandler::COMMON_UNKNOWN_ERROR;
        const QByteArray body = ok ? reply.data() : QByteArray();
        const QNetworkReply::NetworkError error = reply.error();
        const int status = reply.statusCode();
        vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), self,
                       [=] { callback(ok, error, body, status, record); });
    });
    vex::http::request(request);
}

void VEXPlatformOrbinTV::processGetChannelListResult(const QString &channelName, const QVariantMap &srcInfo,
                                                     const ChannelsCallback &finished, const QJsonDocument &document)
{
    const QJsonArray meta = document.object().value(QLatin1String("meta")).toArray();
    if (meta.isEmpty()) {
        QVariantMap empty = srcInfo;
        empty.insert(g_channelStatus, int(Empty));
        finished({empty});
        return;
    }
    vex::http::Requests batch;
    for (const QJsonValue &value : meta) {
        const QUrl emblem(value.toObject().value(QLatin1String("channelEmblem")).toString());
        vex::http::Request request;
        request.id(QString::fromLatin1(orbintv::kRequestId))
            .method(vex::http::Method::Get)
            .hmacUrl(emblem, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
            .forDownload(true)
            .saveDir(VEXAPICommon::getTmpCacheDir())
            .saveFileNamePrefix(orbintv::kImageFilePrefix)
            .withLog(vex_masking_person_info(emblem.toString()));
        if (mayCarryCookies(emblem))
            request.cookie(getChannelCookie());
        batch.add(request);
    }
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    batch.receiver(this).workInMainThread().results(
        [self, channelName, srcInfo, finished, meta](const vex::http::Replies &replies) {
            if (!self.isValid())
                return;
            const QList<vex::http::Reply> list = replies.replies();
            QList<QVariantMap> records;
            for (qsizetype i = 0; i < meta.size(); ++i) {
                const QJsonObject channel = meta.at(i).toObject();
                QVariantMap record{{g_channelCookie, srcInfo.value(g_channelCookie)},
                                   {g_channelToken, self->token.accessToken},
                                   {g_channelName, channelName},
                                   {g_channelStatus, int(Valid)},
                                   {g_subChannelId, channel.value(QLatin1String("channelId")).toString()},
                                   {g_nickName, channel.value(QLatin1String("channelName")).toString()},
                                   {g_shareUrl, QString()},
                                   {g_viewers, QStringLiteral("0")},
                                   {g_viewersPix, g_orbinTvViewersIcon}};
                if (i < list.size() && list.at(i).isDownloadOk())
                    record.insert(g_userIconCachePath, list.at(i).downloadFilePath());
                records.append(record);
            }
            self->getUserInfo([finished, records](bool) { finished(records); });
        });
    vex::http::requests(batch);
}

void VEXPlatformOrbinTV::getChannelEmblem(const QStringList &urls, const QObject *receiver,
                                          const ImagesCallback &callback) const
{
    if (urls.isEmpty()) {
        callback({});
        return;
    }
    vex::http::Requests batch;
    for (const QString &url : urls) {
        vex::http::Request request;
        request.id(QString::fromLatin1(orbintv::kRequestId))
            .method(vex::http::Method::Get)
            .url(QUrl(url))
            .forDownload(true)
            .saveDir(VEXAPICommon::getTmpCacheDir())
            .saveFileNamePrefix(orbintv::kImageFilePrefix)
            .withLog(vex_masking_person_info(url));
        if (mayCarryCookies(QUrl(url)))
            request.cookie(getChannelCookie());
        batch.add(request);
    }
    QSet<const QObject *> receivers{this};
    if (receiver)
        receivers.insert(receiver);
    batch.receiver(receivers).workInMainThread().results([callback](const vex::http::Replies &replies) {
        QList<std::pair<bool, QString>> images;
        for (const vex::http::Reply &reply : replies.replies())
            images.append(reply.isDownloadOk() ? std::make_pair(true, reply.downloadFilePath())
                                               : std::make_pair(false, QString()));
        callback(images);
    });
    vex::http::requests(batch);
}

void VEXPlatformOrbinTV::getUserInfo(const std::function<void(bool)> &callback)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV get user info, channel: %s", ORBINTV_CHANNEL);
    const QUrl address(VEXNetUrlValues::CHANNEL_ORBINTV_GET_USERINFO_ACT);
    vex::http::Request request;
    request.id(QString::fromLatin1(orbintv::kRequestId))
        .method(vex::http::Method::Get)
        .hmacUrl(address, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .rawHeader(QByteArray("Referer"), ORBINTV_REFERER.toUtf8())
        .jsonContentType()
        .receiver(this)
        .withLog()
        .workInMainThread();
    if (mayCarryCookies(address))
        request.cookie(getChannelCookie());
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    const auto fallback = [self] {
        self->nickName = orbintv::kDefaultNickName;
        self->profileImageUrl = VEXNetUrlValues::CHANNEL_ORBINTV_DEFAULT_HEAD_IMAGE_URL_ACT;
    };
    request.objectOkResult(
        [self, callback](const vex::http::Reply &, const QJsonObject &object) {
            if (!self.isValid())
                return;
            ORBINTV_INFO_CH(self->displayName(), "Orbin TV get user info success, channel: %s", ORBINTV_CHANNEL);
            self->nickName = getValue(object, orbintv::kKeyNickName, orbintv::kDefaultNickName);
            self->profileImageUrl =
                getValue(object, orbintv::kKeyImageUrl, VEXNetUrlValues::CHANNEL_ORBINTV_DEFAULT_HEAD_IMAGE_URL_ACT);
            callback(true);
        },
        [self, callback, fallback](const vex::http::Reply &, const QJsonParseError &error) {
            if (!self.isValid())
                return;
            ORBINTV_ERROR_CH(self->displayName(), "Orbin TV get user info failed, channel: %s, reason: %s",
                             ORBINTV_CHANNEL, qUtf8Printable(error.errorString()));
            fallback();
            callback(false);
        });
    const QString path = address.path(QUrl::FullyDecoded);
    request.failResult([self, callback, fallback, path](const vex::http::Reply &reply) {
        if (!self.isValid())
            return;
        self->processFailed("Orbin TV get user info", reply.data(), QString(), {}, nullptr, reply.error(),
                            reply.statusCode(), false, false, false, Common, path);
        if (!self.isValid())
            return;
        fallback();
        callback(false);
    });
    vex::http::request(request);
}
