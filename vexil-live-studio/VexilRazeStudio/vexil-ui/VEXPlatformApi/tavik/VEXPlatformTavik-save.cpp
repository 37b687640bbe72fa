// Saving an edited live (create or update, then the thumbnail), the broadcast
// steps and the parameter sets of the Tavik platform.
#include "VEXPlatformTavik.h"

#include "partner-gateway.h"
#include "tavik-constants.h"
#include "tavik-log.h"

#include <VEXAPICommon.h>
#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <partner-gateway.h>
#include <channel-data.h>
#include <VEXLoginUserInfo.h>
#include <platform-common-log.h>
#include <vex_channel_const.h>

#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <QFile>
#include <QJsonDocument>

#include <vector>

using namespace channel_data;

namespace {

constexpr int kStatusPreparing = 1;

const std::vector<QString> s_permissionList{QStringLiteral("ALL"), QStringLiteral("FOLLOWER"),
                                            QStringLiteral("MANAGER")};

QString accountCookie()
{
    return QString::fromUtf8(VEXLoginUserInfo::getInstance()->getVexilCookie());
}

} // namespace

void VEXPlatformTavik::saveSettings(const std::function<void(bool)> &onNext, const VEXTavikLiveinfoData &data,
                                    const QString &localImagePath, const QObject *receiver, bool imageDeleted)
{
    pendingData = data;
    TAVIK_INFO("saveSettings");
    auto finish = [this, onNext](bool ok) {
        if (ok)
            setSelectData(pendingData);
        if (onNext)
            onNext(ok);
    };
    auto imageStep = [this, data, receiver, localImagePath, finish, imageDeleted](bool ok) {
        if (!ok) {
            finish(false);
            return;
        }
        // The thumbnail belongs to the live the step before created or read:
        // the id handed in names the previous live or the channel's defaults,
        // so the picture would miss the live that goes on air.
        VEXTavikLiveinfoData target = data;
        target.razeId = pendingData.razeId;
        if (data.isNeedUploadImage(localImagePath))
            requestUploadImage(receiver, target, localImagePath, finish);
        else if (data.isNeedDeleteImage(localImagePath, imageDeleted))
            requestDeleteImage(receiver, target, finish);
        else
            finish(true);
    };
    if (partner_gateway::razeStatus() == kStatusPreparing) {
        if (m_preparedRazeId.isEmpty()) {
            requestCreateRaze(receiver, pendingData, imageStep);
        } else {
            // A retry of this preparation updates the live created before: a
            // second create would leave an unused live on the user's channel.
            pendingData.razeId = m_preparedRazeId;
            requestUpdateInfo(receiver, pendingData, imageStep);
        }
    } else if (pendingData.isNeedUpdate(selectData)) {
        requestUpdateInfo(receiver, pendingData, imageStep);
    } else {
        imageStep(true);
    }
}

void VEXPlatformTavik::requestCreateRaze(const QObject *receiver, const VEXTavikLiveinfoData &data,
                                         const std::function<void(bool)> &onNext)
{
    VEXAPITavik::requestCreateRaze(
        receiver, data, this,
        [this, onNext](const QByteArray &body) {
            const bool ok = dealCurrentRazeSucceed(body, TK_API_PostRazeInfo, true);
            if (ok && partner_gateway::razeStatus() == kStatusPreparing)
                m_preparedRazeId = pendingData.razeId;
            if (!ok)
                showAlertByCustName(VEXErrCustomKey_StartRazeFailed_Single, TK_API_PostRazeInfo, tavik::kBodyNotValid);
            if (onNext)
                onNext(ok);
        },
        [this, onNext](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            showAlert({status, int(error), body}, VEXErrCustomKey_StartRazeFailed_Single, TK_API_PostRazeInfo,
                      QString());
            if (onNext)
                onNext(false);
        },
        VEXAPITavik::RefreshType::CheckRefresh);
}

void VEXPlatformTavik::requestUpdateInfo(const QObject *receiver, const VEXTavikLiveinfoData &data,
                                         const std::function<void(bool)> &onNext)
{
    VEXAPITavik::requestUpdateRazeInfo(
        receiver, data, this,
        [this, onNext](const QByteArray &body) {
            const bool ok = dealCurrentRazeSucceed(body, TK_API_PutRazeInfo, true);
            if (!ok)
                showAlertByCustName(VEXErrCustomKey_UpdateRazeInfoFailed, TK_API_PutRazeInfo, tavik::kBodyNotValid);
            if (onNext)
                onNext(ok);
        },
        [this, onNext](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            showAlert({status, int(error), body}, VEXErrCustomKey_UpdateRazeInfoFailed, TK_API_PutRazeInfo, QString());
            if (onNext)
                onNext(false);
        },
        VEXAPITavik::RefreshType::CheckRefresh);
}

void VEXPlatformTavik::requestUploadImage(const QObject *receiver, const VEXTavikLiveinfoData &data,
                                          const QString &localImagePath, const std::function<void(bool)> &onNext)
{
    VEXAPITavik::uploadImage(
        receiver, data, localImagePath, this,
        [this, localImagePath, onNext](const QByteArray &body) {
            QString newUrl;
            QString errMsg;
            if (!partner_gateway::stringMember(body, newUrl, errMsg, QStringLiteral("thumbnailUrl"))) {
                TAVIK_ERROR("tavik %s failed, %s", qUtf8Printable(TK_API_PostThumbnail), qUtf8Printable(errMsg));
                showAlertByCustName(VEXErrCustomKey_UploadImageFailed, TK_API_PostThumbnail, tavik::kBodyNotValid);
                if (onNext)
                    onNext(false);
                return;
            }
            pendingData.thumbnailUrl = newUrl;
            if (onNext)
                onNext(true);
            // The dialog then finds the new thumbnail without a download.
            const QString cache = VEXAPICommon::getMd5ImagePath(newUrl);
            QFile::remove(cache);
            QFile::copy(localImagePath, cache);
        },
        [this, onNext](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            showAlert({status, int(error), body}, VEXErrCustomKey_UploadImageFailed, TK_API_PostThumbnail, QString());
            if (onNext)
                onNext(false);
        });
}

void VEXPlatformTavik::requestDeleteImage(const QObject *receiver, const VEXTavikLiveinfoData &data,
                                          const std::function<void(bool)> &onNext)
{
    VEXAPITavik::deleteImage(
        receiver, data, this,
        [this, onNext](const QByteArray &) {
            pendingData.thumbnailUrl.clear();
            selectData.thumbnailUrl.clear();
            if (onNext)
                onNext(true);
        },
        [this, onNext](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            showAlert({status, int(error), body}, VEXErrCustomKey_UpdateRazeInfoFailed, TK_API_DeleteThumbnail,
                      QString());
            if (onNext)
                onNext(false);
        });
}

void VEXPlatformTavik::razeInfoIsShowing()
{
    if (selectData.title.isEmpty())
        selectData = VEXTavikLiveinfoData(getChannelUUID());
    pendingData = selectData;
}

int VEXPlatformTavik::getIndexOfChatPermission(const QString &value)
{
    for (size_t i = 0; i < s_permissionList.size(); ++i) {
        if (s_permissionList[i].compare(value, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return 0;
}

QString VEXPlatformTavik::getChatPermissionByIndex(int index)
{
    return index >= 0 && index < int(s_permissionList.size()) ? s_permissionList[size_t(index)] : s_permissionList[0];
}

// ---- broadcast steps ---------------------------------------------------------------

void VEXPlatformTavik::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    m_preparedRazeId.clear();
    PLATFORM_INFO("onPrepareRaze show liveinfo tavik");
    const RazeInfoRunner runner = razeInfoRunner();
    const bool accepted = runner && runner(this) == 1;
    PLATFORM_INFO("onPrepareRaze liveinfo tavik closed with:%d", accepted ? 1 : 0);
    data().streamKey = selectData.streamKey.toStdString();
    data().streamServer = selectData.streamUrl.toStdString();
    title = selectData.title.toStdString();
    prepareRazeCallback(accepted);
}

void VEXPlatformTavik::onRazeEnded()
{
    m_preparedRazeId.clear();
    razeEndedCallback();
}

void VEXPlatformTavik::onBroadcastEnded(bool, bool apiStarted)
{
    // After a broadcast that started on this channel, the next dialog starts
    // from the channel's defaults.
    const IVEXPlatformHost *manager = host();
    if (!apiStarted || !manager || !manager->broadcastChannelUuids().contains(getChannelUUID()))
        return;
    TAVIK_INFO("TAVIK get razeEnded signals to reinit liveinfo data");
    reInitRazeInfo();
}

QString VEXPlatformTavik::getChannelToken() const
{
    return accountCookie();
}

QString VEXPlatformTavik::getShareUrl()
{
    return getShareUrl(false);
}

QString VEXPlatformTavik::getShareUrlEnc()
{
    return getShareUrl(true);
}

QString VEXPlatformTavik::getServiceRazeLink()
{
    return getShareUrl();
}

QJsonObject VEXPlatformTavik::getRazeStartParams()
{
    const VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = getChannelUUID();
    return QJsonObject{{QStringLiteral("cookie"), getChannelCookie()},
                       {QStringLiteral("simulcastChannel"), store->getValueOfChannel(uuid, g_nickName, QString())},
                       {QStringLiteral("channelId"), store->getValueOfChannel(uuid, g_subChannelId, QString())},
                       {QStringLiteral("partnerRazeId"), selectData.razeId},
                       {QStringLiteral("razeLink"), getShareUrl()}};
}

QJsonObject VEXPlatformTavik::getMqttChatParams()
{
    return QJsonObject{{QStringLiteral("cookie"), getChannelCookie()},
                       {QStringLiteral("accessToken"), accountCookie()}};
}

QJsonObject VEXPlatformTavik::getWebChatParams()
{
    const VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = getChannelUUID();
    return QJsonObject{{QStringLiteral("sub_name"), store->getValueOfChannel(uuid, g_channelName, QString())},
                       {QStringLiteral("name"), tavik::kPlatformName},
                       {QStringLiteral("userId"), store->getValueOfChannel(uuid, g_subChannelId, QString())},
                       {QStringLiteral("access_token"), accountCookie()},
                       {QStringLiteral("x-vexil-access-token"), getChannelCookie()},
                       {QStringLiteral("simulcast_seq"), data().simulcastSeq},
                       {QStringLiteral("global_uri"), std::get<1>(vex_get_kdal_connection())},
                       {QStringLiteral("hmac_salt"), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT}};
}
