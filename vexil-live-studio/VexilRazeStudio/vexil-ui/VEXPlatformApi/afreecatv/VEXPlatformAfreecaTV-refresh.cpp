// The AfreecaTV channel refresh: the authentication reply, the picture and the
// station's nickname, one record to the store's callback at the end.
#include "VEXAPIAfreecaTV.h"
#include "VEXPlatformAfreecaTV.h"
#include "afreecatv-constants.h"
#include "afreecatv-log.h"

#include <VEXAPICommon.h>
#include <VEXErrorHandler.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <vex-json.h>
#include <vex-net-url-values.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace channel_data;
using namespace afreecatv_constants;

namespace {

QString normalisedPicture(QString url)
{
    if (!url.startsWith(QLatin1String("http")))
        url.prepend(QLatin1String("https:"));
    const qsizetype dummy = url.indexOf(QLatin1String("?dummy"));
    if (dummy >= 0)
        url.truncate(dummy);
    return url;
}

} // namespace

void VEXPlatformAfreecaTV::requestChannelInfo(const QVariantMap &srcInfo, const FinishedCall &finishedCall) const
{
    VEXAPIAfreecaTV::requestUsersInfoAndChannel(
        this,
        [this, srcInfo, finishedCall](const QByteArray &body) {
            AFREECATV_INFO("requestChannelInfo succeed");
            dealRequestChannelInfoSucceed(srcInfo, body, finishedCall);
        },
        [this, srcInfo, finishedCall](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            AFREECATV_ERROR("requestChannelInfo failed");
            failRefresh(srcInfo, true, status, body, error, finishedCall);
        });
}

void VEXPlatformAfreecaTV::dealRequestChannelInfoSucceed(const QVariantMap &srcInfo, const QByteArray &data,
                                                         const FinishedCall &finishedCall) const
{
    QVariantMap record = srcInfo;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        AFREECATV_ERROR("dealRequestChannelInfoSucceed failed, doc is not object");
        record.insert(g_channelStatus, int(Empty));
        finishedCall({record});
        return;
    }
    const QJsonObject reply = document.object();
    const QString userId = reply.value(QLatin1String("user_id")).toString();
    if (userId.isEmpty()) {
        AFREECATV_ERROR("dealRequestChannelInfoSucceed failed, userID.isEmpty");
        record.insert(g_channelStatus, int(Empty));
        record.insert(g_channelSreLoginFailed, QStringLiteral("Get Channel List Failed, code:userID empty"));
        finishedCall({record});
        return;
    }
    const QString nickname = reply.value(QLatin1String("nickname")).toString();
    record.insert(g_subChannelId, userId);
    record.insert(g_userName, nickname);
    record.insert(g_nickName, nickname);
    const QString picture = normalisedPicture(reply.value(QLatin1String("profile_image")).toString());
    record.insert(g_userProfileImg, picture);
    record.insert(g_shareUrl, g_vexAfreecaTVShareUrl_beforeRaze.arg(userId));
    record.insert(g_channelStatus, int(Valid));
    record.insert(g_viewers, QStringLiteral("0"));
    record.insert(g_totalViewers, QStringLiteral("0"));
    record.insert(g_viewersPix, g_orbinTvViewersIcon);
    VEXAPICommon::downloadImageAsync(this, picture, [this, record, finishedCall](bool ok, const QString &path) {
        QVariantMap withPicture = record;
        if (ok && !path.isEmpty())
            withPicture.insert(g_userIconCachePath, path);
        requestUserNickName(withPicture, finishedCall);
    });
}

void VEXPlatformAfreecaTV::requestUserNickName(const QVariantMap &srcInfo, const FinishedCall &finishedCall) const
{
    const QString userId = srcInfo.value(g_subChannelId).toString();
    VEXAPIAfreecaTV::requestUsersNickName(
        userId, this,
        [this, srcInfo, finishedCall](const QByteArray &body) {
            QList<QVariantMap> out;
            dealUserNickNameSucceed(srcInfo, body, out);
            finishedCall(out);
        },
        [this, srcInfo, finishedCall](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            AFREECATV_ERROR("requestUserNickName failed");
            failRefresh(srcInfo, false, status, body, error, finishedCall);
        });
}

void VEXPlatformAfreecaTV::dealUserNickNameSucceed(const QVariantMap &srcInfo, const QByteArray &data,
                                                   QList<QVariantMap> &out) const
{
    AFREECATV_INFO("dealUserNickNameSucceed succeed");
    QVariantMap record = srcInfo;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        AFREECATV_ERROR("dealUserNickNameSucceed failed, doc is not object");
        record.insert(g_channelStatus, int(Empty));
        out.append(record);
        return;
    }
    const QString nickname =
        document.object().value(QLatin1String("station")).toObject().value(QLatin1String("user_nick")).toString();
    if (nickname.isEmpty()) {
        AFREECATV_ERROR("dealUserNickNameSucceed failed, userNickName isEmpty");
        record.insert(g_channelStatus, int(Empty));
        out.append(record);
        return;
    }
    record.insert(g_userName, nickname);
    record.insert(g_nickName, nickname);
    record.insert(g_channelStatus, int(Valid));
    out.append(record);
}

void VEXPlatformAfreecaTV::failRefresh(const QVariantMap &srcInfo, bool firstRequest, int statusCode,
                                       const QByteArray &body, QNetworkReply::NetworkError error,
                                       const FinishedCall &finishedCall) const
{
    VEXErrorHandler::ExtraData extra;
    // The user id stays out of the error log.
    extra.url = firstRequest ? g_vexAfreecaTVChannelInfo : g_vexAfreecaTVUserNick.arg(QStringLiteral("userNick"));
    extra.errPhase = VEXErrPhaseLogin;
    extra.args = {QString::fromLatin1(kServiceName)};
    VEXErrorHandler::NetworkData network;
    network.statusCode = statusCode;
    network.networkError = int(error);
    network.body = body;
    const VEXErrorHandler::RetData result =
        VEXErrorHandler::getAlertString(network, QString::fromLatin1(kPlatformName), QString(), extra);
    QVariantMap record = srcInfo;
    if (firstRequest)
        record.insert(g_channelSreLoginFailed, QStringLiteral("Get Channel List Failed, code:%1").arg(statusCode));
    record.insert(g_channelStatus,
                  int(result.vexilCode == VEXErrorHandler::COMMON_CHANNEL_LOGIN_TOKEN_EXPIRED_ERROR ? Expired : Error));
    record.insert(g_errorRetdata, QVariant::fromValue(result));
    record.insert(g_errorString, result.alertMsg);
    finishedCall({record});
}
