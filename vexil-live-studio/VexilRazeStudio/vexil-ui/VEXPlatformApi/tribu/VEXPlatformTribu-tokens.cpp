// The Tribu platform's sign-in side: the code exchange, the token refresh and
// the community list.
#include "VEXPlatformTribu.h"
#include "tribu-constants.h"
#include "tribu-log.h"
#include "tribu-replies.h"

#include <IVEXPlatformHost.h>

#include <RIRApp.h>
#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <VEXPlatformTwitch.h>
#include <vex_channel_const.h>

#include <libnetclient.h>
#include <vex-async.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-rsm-downloader.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

using namespace channel_data;
using namespace tribu_constants;

namespace {

// A code or token put into the query as it is would corrupt it: a "+" reads as a space, a "&" or
// "%" breaks the value off or decodes it. Each goes in percent-encoded.
QString percent(const QString &value)
{
    // For example "a+b&c" becomes "a%2Bb%26c". The text is turned into UTF-8 before it is encoded.
    return QString::fromUtf8(QUrl::toPercentEncoding(value));
}

QByteArray basicAuthorization()
{
    // Id and secret are joined by a colon and encoded in base64, as HTTP basic authentication
    // asks. The two token requests carry this header; the community request sends the access token
    // in its query instead.
    const QString pair =
        VEXNetUrlValues::CHANNEL_TRIBU_ID_ACT + QLatin1Char(':') + VEXNetUrlValues::CHANNEL_TRIBU_SECRET_ACT;
    return "Basic " + pair.toUtf8().toBase64();
}

// The address without its query, for log lines of token requests.
QString withoutQuery(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemoveQuery).toString();
}

vex::http::Request tribuRequest(const QString &url, QObject *receiver)
{
    // The common part of the three requests. Strict mode makes a malformed address invalid instead
    // of repairing it, so callers encode their values first. The replies are handled on the main
    // thread, where the handlers change this object and the channel store.
    return vex::http::Request()
        .url(QUrl(url, QUrl::StrictMode))
        .jsonContentType()
        .id(QString::fromLatin1(kRequestId))
        .timeout(VEXIL_NET_REQUEST_TIMEOUT)
        .workInMainThread()
        .receiver(receiver);
}

} // namespace

QVariantMap VEXPlatformTribu::storedRecord() const
{
    return VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID());
}

void VEXPlatformTribu::storeTokens(QVariantMap &record, const QString &access, const QString &refresh,
                                   int lifetime) const
{
    // Fills the given record only; nothing reaches the channel store from here. The creation time
    // is taken as the reply is handled, and is kept beside the lifetime because a lifetime alone
    // does not tell when the token ends.
    record.insert(g_channelToken, access);
    record.insert(g_refreshToken, refresh);
    record.insert(g_expires_in, vex_tribu_kept_lifetime(lifetime));
    record.insert(g_createTime, QDateTime::currentDateTime());
}

void VEXPlatformTribu::getTribuRefreshTokenInfo(const RefreshCallback &callback, bool force)
{
    const QVariantMap record = storedRecord();
    // The callback's flag means "a new token was obtained", not "the token can be used". A token
    // that is still valid gives false at once, without a request and before this function returns,
    // so false alone is no sign of a failure.
    if (!force && channel_data::isTokenValid(getChannelUUID())) {
        if (callback)
            callback(false);
        return;
    }
    // The refresh token travels percent-encoded (see percent), and never into a log line.
    const QString refresh = record.value(g_refreshToken).toString();
    const QString url = VEXNetUrlValues::CHANNEL_TRIBU_REFRESH_TOKEN_ACT.arg(percent(refresh));
    // The platform object may be gone when the reply comes. The success handler then does nothing,
    // and the callback is not called either; the failure handler uses only the callback and needs
    // no such check.
    const vex::QObjectPtr<VEXPlatformTribu> self(this);
    vex::http::request(
        tribuRequest(url, this)
            .method(vex::http::Method::Get)
            .rawHeader(QByteArray("Authorization"), basicAuthorization())
            .withLog(maskUrl(withoutQuery(url), {{QStringLiteral("refresh_token"), QStringLiteral("***")},
                                                 {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}}))
            .okResult([self, callback](const vex::http::Reply &reply) {
                if (self.isValid())
                    self->responseRefreshTokenHandler(callback, reply.data(), reply.statusCode());
            })
            .failResult([callback](const vex::http::Reply &reply) {
                TRIBU_ERROR("getTribuRefreshTokenInfo .refresh tribu token failed error: %d-%d", reply.statusCode(),
                            int(reply.error()));
                if (callback)
                    callback(false);
            }));
}

void VEXPlatformTribu::responseRefreshTokenHandler(const RefreshCallback &callback, const QByteArray &body,
                                                   int statusCode)
{
    const VEXTribuTokens tokens = vex_tribu_tokens(body);
    const QString &access = tokens.access;
    const QString &refresh = tokens.refresh;
    const int lifetime = tokens.lifetime;
    // A 2xx without a new token is no refresh: reporting it as a success would have the
    // live service's relay hand the old, expiring token on as a renewed one.
    if (statusCode != 200 || access.isEmpty()) {
        TRIBU_ERROR("responseRefreshTokenHandler refresh tribu token answered without a token: %d", statusCode);
        if (callback)
            callback(false);
        return;
    }
    // The working record gets the new tokens as well as the store, because the community list that
    // may follow copies its tokens from the working record.
    storeTokens(m_working, access, refresh, lifetime);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The communities of a sign-in share its tokens.
    for (const QVariantMap &channel : store->getChanelInfosByPlatformName(QString::fromLatin1(kPlatformName), 1)) {
        const QString uuid = channel.value(g_channelUUID).toString();
        store->setValueOfChannel(uuid, g_channelToken, access);
        store->setValueOfChannel(uuid, g_refreshToken, refresh);
        store->setValueOfChannel(uuid, g_createTime, QDateTime::currentDateTime());
        store->setValueOfChannel(uuid, g_expires_in, vex_tribu_kept_lifetime(lifetime));
        emit store->channelModified(uuid);
        if (IVEXPlatformHost *manager = VEXPlatformBase::host())
            manager->onUpdateChannel(uuid);
    }
    TRIBU_INFO("responseRefreshTokenHandler refresh tribu token success");
    if (callback)
        callback(true);
}

void VEXPlatformTribu::getTribuTokenInfo(const QVariantMap &record, const FinishedCall &callback)
{
    // First step of the sign-in: the code is exchanged for tokens, and the tokens are used to
    // fetch the communities. The record waits in m_working between the replies, so it holds one
    // sign-in at a time.
    m_working = record;
    const QString url = VEXNetUrlValues::CHANNEL_TRIBU_AUTH_ACT.arg(percent(record.value(g_channelCode).toString()));
    const vex::QObjectPtr<VEXPlatformTribu> self(this);
    vex::http::request(
        tribuRequest(url, this)
            .method(vex::http::Method::Get)
            .rawHeader(QByteArray("Authorization"), basicAuthorization())
            .withLog(maskUrl(withoutQuery(url), {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                 {QStringLiteral("code"), QStringLiteral("***")}}))
            .okResult([self, callback](const vex::http::Reply &reply) {
                if (self.isValid())
                    self->responseTokenHandler(callback, reply.data(), reply.statusCode());
            })
            .failResult([self, callback](const vex::http::Reply &reply) {
                TRIBU_ERROR("getTribuTokenInfo .error: %d -%d", reply.statusCode(), int(reply.error()));
                if (self.isValid())
                    self->failSignIn(reply, QStringLiteral("tribu get token failed"), callback);
            }));
}

void VEXPlatformTribu::responseTokenHandler(const FinishedCall &callback, const QByteArray &body, int statusCode)
{
    const VEXTribuTokens tokens = vex_tribu_tokens(body);
    if (statusCode != 200 || tokens.access.isEmpty()) {
        // A refused code still gives the caller a record, marked as uninitialized, so the sign-in
        // ends with an answer. The community request is not made.
        m_working.insert(g_channelStatus, int(UnInitialized));
        m_communities.append(m_working);
        if (callback)
            callback(m_communities);
        return;
    }
    storeTokens(m_working, tokens.access, tokens.refresh, tokens.lifetime);
    m_working.insert(g_channelStatus, int(Valid));
    getTribuCategoryInfo(m_working, callback);
}

void VEXPlatformTribu::getTribuCategoryInfo(const QVariantMap &record, const FinishedCall &callback)
{
    m_working = record;
    const vex::QObjectPtr<VEXPlatformTribu> self(this);
    // The flag is ignored on purpose: false also stands for a token that is still valid, so the
    // community request is made either way. A token that really is no good shows in that request's
    // own reply.
    getTribuRefreshTokenInfo(
        [self, callback](bool) {
            if (self.isValid())
                self->requestCommunities(callback);
        },
        false);
}

void VEXPlatformTribu::requestCommunities(const FinishedCall &callback)
{
    // The stored token comes first, since a refresh writes its result there. When the store has
    // none for this channel, the token just received is still only in m_working.
    QString token = storedRecord().value(g_channelToken).toString();
    if (token.isEmpty())
        token = m_working.value(g_channelToken).toString();
    // The parameters are joined on with "&", which relies on the address constant already holding
    // a query. The log line gets the address without its query and with the token masked.
    const QString url = VEXNetUrlValues::CHANNEL_TRIBU_CATEGORY_ACT + QStringLiteral("&access_token=") +
                        percent(token) + QStringLiteral("&filter=create_raze");
    const vex::QObjectPtr<VEXPlatformTribu> self(this);
    vex::http::request(
        tribuRequest(url, this)
            .method(vex::http::Method::Get)
            .withLog(maskUrl(withoutQuery(url), {{QStringLiteral("access_token"), QStringLiteral("***")},
                                                 {QStringLiteral("filter"), QStringLiteral("create_raze")}}))
            .okResult([self, callback](const vex::http::Reply &reply) {
                if (self.isValid())
                    self->responseTribuCategoryHandler(callback, reply.data());
            })
            .failResult([self, callback](const vex::http::Reply &reply) {
                if (self.isValid())
                    self->failSignIn(reply, QStringLiteral("tribu get categoryInfo failed"), callback);
            }));
}

void VEXPlatformTribu::responseTribuCategoryHandler(const FinishedCall &callback, const QByteArray &body)
{
    const QList<VEXTribuCommunity> tribus = vex_tribu_communities(body);
    // Without a community the caller gets the working record itself, marked as empty, and the loop
    // below has nothing to do. Otherwise there is one record for each community and the working
    // record is not among them.
    if (tribus.isEmpty()) {
        m_working.insert(g_channelStatus, int(Empty));
        m_communities.append(m_working);
    }
    for (const VEXTribuCommunity &tribu : tribus) {
        QVariantMap community;
        // Only these values are carried over, so that a status or error text in the working record
        // does not end up in a community's record. All communities of the sign-in start with the
        // same tokens.
        for (const QString &key :
             {g_channelToken, g_channelCode, g_channelName, g_expires_in, g_createTime, g_refreshToken})
            community.insert(key, m_working.value(key));
        community.insert(g_userIconThumbnailUrl, tribu.cover);
        community.insert(g_nickName, tribu.name);
        community.insert(g_subChannelId, tribu.key);
        community.insert(g_channelStatus, int(Valid));
        m_communities.append(community);
    }
    if (callback)
        callback(m_communities);
    // After the store has taken the records.
    vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), [] { getChannelEmblemAsync(); });
}

QString VEXPlatformTribu::coverPath(const QString &url)
{
    char folder[1024];
    // Without a config folder the path is empty. The caller sees that by the empty file name and
    // sets no place to save to.
    if (GetAppConfigPath(folder, sizeof(folder), "VexilRazeStudio/user/tribu-covers") <= 0)
        return {};
    // Communities whose covers share a file name keep their own; no name from outside reaches the path.
    const QByteArray name = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".img");
}

int VEXPlatformTribu::getApiResult(int statusCode, QNetworkReply::NetworkError error) const
{
    TRIBU_ERROR("getApiResult .error: %d -%d", statusCode, int(error));
    // The network error is looked at before the status. No error gives 0 whatever the status is,
    // and Qt's codes below 100, such as a refused connection (1), give 1. Only the others go by
    // status: error 204 with status 401 gives 3.
    if (error == QNetworkReply::NoError)
        return 0;
    if (int(error) < 100)
        return 1;
    switch (statusCode) {
    case 400:
        return 4;
    case 401:
        return 3;
    case 403:
        return 10;
    case 60106:
        return 14;
    default:
        return 2;
    }
}

void VEXPlatformTribu::getChannelEmblemAsync()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    for (const QVariantMap &channel : store->getChanelInfosByPlatformName(QString::fromLatin1(kPlatformName), 1)) {
        const QString url = channel.value(g_userIconThumbnailUrl).toString();
        const QString uuid = channel.value(g_channelUUID).toString();
        // Every record's cover goes to the downloader, an empty address too
        // (which fails there). The file is named by the address's hash.
        const QFileInfo path(coverPath(url));
        vex::rsm::UrlAndHowSave descriptor;
        descriptor.url(QUrl(url)).keyPrefix(url).timeout(VEXIL_NET_REQUEST_TIMEOUT);
        if (!path.fileName().isEmpty())
            descriptor.saveDir(path.absolutePath()).fileName(path.fileName());
        // The callback takes just the uuid and asks for the store again, as the download may end
        // long after this loop. A failed download leaves the record's cached path alone, and a
        // change is announced only if the store took the value.
        vex::rsm::getDownloader()->download(
            descriptor, vex::QObjectPtr<QObject>(store), [uuid](const vex::rsm::DownloadResult &result) {
                if (result.state != vex::rsm::State::Ok) {
                    TRIBU_INFO("download user icon failed");
                    return;
                }
                VEXChannelDataAPI *data = VEXChannelDataAPI::getInstance();
                if (data->setValueOfChannel(uuid, g_userIconCachePath, result.urlAndHowSave.savedFilePath()))
                    emit data->channelModified(uuid);
            });
    }
}

void VEXPlatformTribu::failSignIn(const vex::http::Reply &reply, const QString &failure, const FinishedCall &callback)
{
    // Both requests of the sign-in end here when they fail. The working record takes the reason,
    // the status and the alert text and goes to the caller in the community list, so a failure
    // arrives by the same callback as a success.
    m_working.insert(g_channelSreLoginFailed, failure);
    VEXErrorHandler::ExtraData extra;
    extra.errPhase = VEXErrPhaseLogin;
    // Only the path is handed to the error handler. The query of these requests holds the code or
    // the access token and stays out of the error data.
    extra.url = reply.request().originalUrl().path();
    VEXErrorHandler::NetworkData network;
    network.statusCode = reply.statusCode();
    network.networkError = int(reply.error());
    network.body = reply.data();
    const VEXErrorHandler::RetData result =
        VEXErrorHandler::getAlertString(network, QString::fromLatin1(kPlatformName), QString(), extra);
    // An expired token is kept apart from other failures: it marks the record as expired, and any
    // other error type gives the general error status.
    m_working.insert(g_channelStatus, int(result.errorType == VEXErrorHandler::TokenExpired ? Expired : Error));
    m_working.insert(g_errorRetdata, QVariant::fromValue(result));
    m_working.insert(g_errorString, result.alertMsg);
    m_communities.append(m_working);
    if (callback)
        callback(m_communities);
}
