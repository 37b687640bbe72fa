// The reserved-live lists, saving an edited live, the broadcast steps and the
// parameter sets of the cloud business platform.
#include "VEXPlatformOCB2B.h"

#include "ocb2b-constants.h"
#include "ocb2b-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXLoginUserInfo.h>
#include <platform-common-log.h>
#include <partner-gateway.h>
#include <vex_channel_const.h>

#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <deque>

using namespace channel_data;

namespace {

constexpr int kStatusPreparing = 1;
const QString kScheduleRequest = QStringLiteral("requestScheduleList");
// The save and broadcast steps log under the platform unit's name, as its other lines do.
constexpr const char *kUnitSource = "vexil-ui/VEXPlatformApi/ocb2b/VEXPlatformOCB2B.cpp";

// The store's schedule error of a channel (the channel commands' form).
QVariantMap scheduleError(const QString &channelName, const VEXErrorHandler::RetData &ret)
{
    return {{g_errorRetdata, QVariant::fromValue(ret)}, {g_errorString, ret.alertMsg}, {g_channelName, channelName}};
}

} // namespace

// ---- reserved lives ----------------------------------------------------------------

void VEXPlatformOCB2B::requestScheduleList(const std::function<void(bool)> &onFinished, const QObject *receiver)
{
    const qint64 seq = ++scheduleRequestSeq;
    VEXAPIOCB2B::requestScheduleList(
        receiver, subChannelID(), this,
        [this, seq, onFinished, receiver](const QByteArray &body) {
            if (seq == scheduleRequestSeq)
                dealScheduleListSucceed(body, onFinished, receiver);
        },
        [this, seq, onFinished](int, const QByteArray &, QNetworkReply::NetworkError) {
            if (seq != scheduleRequestSeq)
                return;
            showAlertByCustName(VEXErrCustomKey_LoadRazeInfoFailed, kScheduleRequest, QString());
            if (onFinished)
                onFinished(false);
        });
}

void VEXPlatformOCB2B::dealScheduleListSucceed(const QByteArray &data, const std::function<void(bool)> &onFinished,
                                               const QObject *)
{
    QJsonArray lives;
    QString errMsg;
    if (!partner_gateway::arrayMember(data, lives, errMsg, QStringLiteral("lives"))) {
        vex_error(false, OCB2B_MODULE, kUnitSource, __LINE__, 1, "dealScheduleListSucceed failed, %s",
                  qUtf8Printable(errMsg));
        if (onFinished)
            onFinished(false);
        return;
    }
    const VEXOCB2BLiveinfoData chosen = getTempSelectData();
    scheduleDatas.clear();
    vex_info(false, OCB2B_MODULE, kUnitSource, __LINE__, 1, "dealScheduleListSucceed succeed with itemCount:%i",
             int(lives.size()));
    bool chosenListed = false;
    for (const QJsonValue &value : lives) {
        scheduleDatas.emplace_back(value.toObject());
        chosenListed = chosenListed || scheduleDatas.back().razeId == chosen.razeId;
    }
    // A reserved live the user chose stays selectable.
    if (!chosenListed && !chosen.isNormalRaze)
        scheduleDatas.push_back(chosen);
    if (onFinished)
        onFinished(true);
}

void VEXPlatformOCB2B::requestScheduleListByGuidePage(const std::function<void(bool)> &onFinished,
                                                      const QObject *receiver)
{
    VEXAPIOCB2B::requestScheduleList(
        receiver, subChannelID(), this,
        [this, onFinished](const QByteArray &body) {
            {
                std::lock_guard<std::mutex> locker(guidePageMutex);
                guidePageDatas.clear();
            }
            dealScheduleListGuidePageSucceed(body, onFinished);
        },
        [this, onFinished](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            {
                std::lock_guard<std::mutex> locker(guidePageMutex);
                guidePageDatas.clear();
            }
            const VEXErrorHandler::RetData ret = VEXErrorHandler::getAlertString(
                {status, int(error), body}, ocb2b::kPlatformName, VEXErrCustomKey_LoadRazeInfoFailed,
                getErrorExtraData(QStringLiteral("requestScheduleListByGuidePage")));
            getLastError() = scheduleError(getChannelName(), ret);
            if (onFinished)
                onFinished(false);
        });
}

void VEXPlatformOCB2B::dealScheduleListGuidePageSucceed(const QByteArray &data,
                                                        const std::function<void(bool)> &onFinished)
{
    QJsonArray lives;
    QString errMsg;
    bool ok = partner_gateway::arrayMember(data, lives, errMsg, QStringLiteral("lives"));
    if (!ok) {
        vex_error(false, OCB2B_MODULE, kUnitSource, __LINE__, 1, "dealScheduleListGuidePageSucceed failed, %s",
                  qUtf8Printable(errMsg));
    } else {
        vex_info(false, OCB2B_MODULE, kUnitSource, __LINE__, 1,
                 "dealScheduleListGuidePageSucceed succeed with itemCount:%i", int(lives.size()));
        // The list is filled under the lock and the lock is let go before the
        // callback: a reader reached from it must not wait on the lock.
        std::lock_guard<std::mutex> locker(guidePageMutex);
        for (const QJsonValue &value : lives)
            guidePageDatas.emplace_back(value.toObject());
    }
    if (onFinished)
        onFinished(ok);
}

void VEXPlatformOCB2B::updateScheduleList()
{
    requestScheduleListByGuidePage([this](bool) { emit scheduleListUpdateFinished(); }, this);
}

void VEXPlatformOCB2B::convertScheduleListToMapList()
{
    std::vector<VEXOCB2BLiveinfoData> copy;
    {
        std::lock_guard<std::mutex> locker(guidePageMutex);
        copy = guidePageDatas;
    }
    QVariantList list;
    for (const VEXOCB2BLiveinfoData &record : copy)
        list.append(QVariantMap{{g_timeStamp, record.timeStamp},
                                {g_nickName, record.title},
                                {g_channelUUID, getChannelUUID()},
                                {g_channelName, getChannelName()}});
    data().scheduleList = list;
}

void VEXPlatformOCB2B::updateScheduleListAndSort()
{
    if (selectData.isNormalRaze || selectData.razeId.isEmpty())
        return;
    const auto found =
        std::find_if(scheduleDatas.begin(), scheduleDatas.end(),
                     [this](const VEXOCB2BLiveinfoData &record) { return record.razeId == selectData.razeId; });
    if (found != scheduleDatas.end())
        scheduleDatas.erase(found);
    scheduleDatas.push_back(selectData);
    sortScheduleLists(scheduleDatas);
}

void VEXPlatformOCB2B::sortScheduleLists(std::vector<VEXOCB2BLiveinfoData> &list)
{
    std::sort(list.begin(), list.end(),
              [](const VEXOCB2BLiveinfoData &a, const VEXOCB2BLiveinfoData &b) { return a.timeStamp > b.timeStamp; });
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    std::deque<VEXOCB2BLiveinfoData> ordered;
    for (const VEXOCB2BLiveinfoData &record : list) {
        if (record.timeStamp < now)
            ordered.push_back(record);
        else
            ordered.push_front(record);
    }
    list.assign(ordered.begin(), ordered.end());
}

// ---- saving ------------------------------------------------------------------------

void VEXPlatformOCB2B::saveSettings(const std::function<void(bool)> &onFinished, const VEXOCB2BLiveinfoData &data,
                                    const QObject *receiver)
{
    vex_info(false, OCB2B_MODULE, kUnitSource, __LINE__, 0, "saveSettings");
    auto commit = [this, onFinished](bool ok) {
        if (ok)
            setSelectData(getTempSelectData());
        if (onFinished)
            onFinished(ok);
    };
    if (partner_gateway::razeStatus() == kStatusPreparing && data.isNormalRaze) {
        requestCreateRaze(receiver, data, commit);
        return;
    }
    VEXOCB2BLiveinfoData &target = getTempSelectData();
    if (data.isNeedUpdate(target) && !data.razeId.isEmpty()) {
        updateLiveinfo(receiver, data, commit);
        return;
    }
    target = data;
    setSelectData(getTempSelectData());
    if (onFinished)
        onFinished(true);
}

void VEXPlatformOCB2B::requestCreateRaze(const QObject *receiver, const VEXOCB2BLiveinfoData &data,
                                         const std::function<void(bool)> &onFinished)
{
    const QString name = QStringLiteral("requestCreateRaze");
    VEXAPIOCB2B::requestCreateRaze(
        receiver, data, this,
        [this, name, onFinished](const QByteArray &body) {
            const bool ok = dealCurrentRazeSucceed(body, name);
            if (!ok)
                showAlertByCustName(VEXErrCustomKey_StartRazeFailed_Single, name, ocb2b::kBodyNotValid);
            if (onFinished)
                onFinished(ok);
        },
        [this, name, onFinished](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            showAlert({status, int(error), body}, VEXErrCustomKey_StartRazeFailed_Single, name, QString());
            if (onFinished)
                onFinished(false);
        });
}

void VEXPlatformOCB2B::updateLiveinfo(const QObject *receiver, const VEXOCB2BLiveinfoData &data,
                                      const std::function<void(bool)> &onFinished)
{
    const QString name = QStringLiteral("updateLiveinfo");
    VEXAPIOCB2B::requestUpdateRaze(
        receiver, data, this,
        [this, name, onFinished](const QByteArray &body) {
            const bool ok = dealCurrentRazeSucceed(body, name);
            if (!ok)
                showAlertByCustName(VEXErrCustomKey_UpdateRazeInfoFailed, name, ocb2b::kBodyNotValid);
            if (onFinished)
                onFinished(ok);
        },
        [this, name, onFinished](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            showAlert({status, int(error), body}, VEXErrCustomKey_UpdateRazeInfoFailed, name, QString());
            if (onFinished)
                onFinished(false);
        });
}

void VEXPlatformOCB2B::razeInfoIsShowing()
{
    if (selectData.isNormalRaze && selectData.title.isEmpty())
        normalRazeData = VEXOCB2BLiveinfoData(getChannelUUID());
    tempSelectId = selectData.razeId;
    tempNormalRazeData = normalRazeData;
}

// ---- broadcast steps ---------------------------------------------------------------

void VEXPlatformOCB2B::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    vex_info(false, OCB2B_MODULE, kUnitSource, __LINE__, 0, "onPrepareRaze show liveinfo");
    const RazeInfoRunner runner = razeInfoRunner();
    const bool accepted = runner && runner(this) == 1;
    vex_info(false, OCB2B_MODULE, kUnitSource, __LINE__, 1, "onPrepareRaze liveinfo closed with:%d", accepted ? 1 : 0);
    data().streamKey = selectData.streamKey.toStdString();
    data().streamServer = selectData.streamUrl.toStdString();
    title = selectData.title.toStdString();
    prepareRazeCallback(accepted);
}

void VEXPlatformOCB2B::onRazeEnded()
{
    razeEndedCallback();
}

void VEXPlatformOCB2B::onBroadcastEnded(bool, bool apiStarted)
{
    // After a broadcast that started on this channel, its normal live is chosen again.
    const IVEXPlatformHost *manager = host();
    if (!apiStarted || !manager || !manager->broadcastChannelUuids().contains(getChannelUUID()))
        return;
    OCB2B_INFO("OCB2B get razeEnded signals to reinit liveinfo data");
    reInitRazeInfo();
}

QString VEXPlatformOCB2B::getChannelToken() const
{
    return VEXLoginUserInfo::getInstance()->getSNSPlatformToken();
}

QString VEXPlatformOCB2B::getShareUrl()
{
    return getShareUrl(false);
}

QString VEXPlatformOCB2B::getShareUrlEnc()
{
    return getShareUrl(true);
}

QString VEXPlatformOCB2B::getServiceRazeLink()
{
    return getShareUrl();
}

QJsonObject VEXPlatformOCB2B::getRazeStartParams()
{
    const VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    const QString uuid = getChannelUUID();
    return QJsonObject{{QStringLiteral("cookie"), getChannelCookie()},
                       {QStringLiteral("channelId"), store->getValueOfChannel(uuid, g_subChannelId, QString())},
                       {QStringLiteral("simulcastChannel"), store->getValueOfChannel(uuid, g_nickName, QString())},
                       {QStringLiteral("serviceId"), account->getOCPPlatformServiceId()},
                       {QStringLiteral("accessToken"), account->getSNSPlatformToken()},
                       {QStringLiteral("ocpRazeId"), selectData.razeId}};
}

QJsonObject VEXPlatformOCB2B::getMqttChatParams()
{
    const VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    return QJsonObject{{QStringLiteral("cookie"), getChannelCookie()},
                       {QStringLiteral("serviceId"), account->getOCPPlatformServiceId()},
                       {QStringLiteral("accessToken"), account->getSNSPlatformToken()}};
}

QJsonObject VEXPlatformOCB2B::getWebChatParams()
{
    const VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    const QString uuid = getChannelUUID();
    return QJsonObject{{QStringLiteral("sub_name"), store->getValueOfChannel(uuid, g_channelName, QString())},
                       {QStringLiteral("name"), QStringLiteral("OCP")},
                       {QStringLiteral("userId"), store->getValueOfChannel(uuid, g_subChannelId, QString())},
                       {QStringLiteral("access_token"), QString::fromUtf8(account->getVexilCookie())},
                       {QStringLiteral("service_id"), account->getOCPPlatformServiceId()},
                       {QStringLiteral("simulcast_seq"), data().simulcastSeq},
                       {QStringLiteral("global_uri"), std::get<1>(vex_get_kdal_connection())},
                       {QStringLiteral("hmac_salt"), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT}};
}
