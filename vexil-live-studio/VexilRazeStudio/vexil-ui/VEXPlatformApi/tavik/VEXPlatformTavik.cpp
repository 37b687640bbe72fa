#include "VEXPlatformTavik.h"

#include "partner-gateway.h"
#include "tavik-constants.h"
#include "tavik-log.h"

#include <VEXAPICommon.h>
#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <platform-common-log.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>

#include <vex-async.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

VEX_REGISTER_PLATFORM(VEXServiceType::Tavik, VEXPlatformTavik)

using namespace channel_data;

VEXPlatformTavik::VEXPlatformTavik()
{
    partner_gateway::reInitOnChannelChanges(this, tavik::kPlatformName, [this] { reInitRazeInfo(); });
}

VEXPlatformTavik::~VEXPlatformTavik() = default;

VEXPlatformTavik::RazeInfoRunner &VEXPlatformTavik::razeInfoRunner()
{
    static RazeInfoRunner runner;
    return runner;
}

void VEXPlatformTavik::setRazeInfoRunner(const RazeInfoRunner &runner)
{
    razeInfoRunner() = runner;
}

void VEXPlatformTavik::reInitRazeInfo()
{
    selectData = VEXTavikLiveinfoData(getChannelUUID());
    pendingData = selectData;
}

QString VEXPlatformTavik::subChannelID() const
{
    return VEXChannelDataAPI::getInstance()->getValueOfChannel(getChannelUUID(), g_subChannelId, QString());
}

// ---- channel list ------------------------------------------------------------------

void VEXPlatformTavik::requestChannelInfo(const QMap<QString, QVariant> &srcInfo, const ChannelsCallback &finishedCall)
{
    VEXAPITavik::requestChannelList(
        this, this,
        [this, srcInfo, finishedCall](const QByteArray &body) {
            PLATFORM_INFO("requestChannelInfo succeed");
            dealRequestChannelInfoSucceed(srcInfo, body, finishedCall);
        },
        [this, srcInfo, finishedCall](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            PLATFORM_ERROR("requestChannelInfo failed");
            VEXErrorHandler::ExtraData extra = getErrorExtraData(TK_API_GetChannelList);
            extra.errPhase = QStringLiteral("login");
            const VEXErrorHandler::RetData ret = VEXErrorHandler::getAlertString(
                {status, int(error), body}, srcInfo.value(g_channelName).toString(), QString(), extra);
            QVariantMap record = srcInfo;
            record.insert(g_channelSreLoginFailed,
                          QStringLiteral("Get Channel List Failed, result:%1").arg(ret.vexilCode));
            record.insert(g_channelStatus, ret.errorType == VEXErrorHandler::TokenExpired ? int(Expired) : int(Error));
            record.insert(g_errorRetdata, QVariant::fromValue(ret));
            record.insert(g_errorString, ret.alertMsg);
            finishedCall({record});
        });
}

void VEXPlatformTavik::dealRequestChannelInfoSucceed(const QMap<QString, QVariant> &srcInfo, const QByteArray &data,
                                                     const ChannelsCallback &finishedCall)
{
    QJsonArray channels;
    QString errMsg;
    QList<QMap<QString, QVariant>> records;
    if (partner_gateway::arrayMember(data, channels, errMsg, QStringLiteral("channels"))) {
        for (const QJsonValue &value : channels) {
            const QJsonObject channel = value.toObject();
            const QString channelId = channel.value(QStringLiteral("channelId")).toString();
            if (!channel.value(QStringLiteral("channelEnabled")).toBool(true)) {
                TAVIK_INFO("requestChannelInfo channel not enable, id: %s", qUtf8Printable(channelId));
                continue;
            }
            const QString thumbnail = channel.value(QStringLiteral("channelThumbnailUrl")).toString();
            QString cachePath;
            if (!thumbnail.isEmpty() && QFileInfo::exists(VEXAPICommon::getMd5ImagePath(thumbnail)))
                cachePath = VEXAPICommon::getMd5ImagePath(thumbnail);
            records.append({{g_channelCookie, srcInfo.value(g_channelCookie)},
                            {g_channelName, srcInfo.value(g_channelName).toString()},
                            {g_shareUrl, channel.value(QStringLiteral("channelLink")).toString()},
                            {g_subChannelId, channelId},
                            {g_userProfileImg, thumbnail},
                            {g_nickName, channel.value(QStringLiteral("channelName")).toString()},
                            {g_catogry, channel.value(QStringLiteral("defaultRazeCategory"))
                                            .toObject()
                                            .value(QStringLiteral("name"))
                                            .toString()},
                            {g_channelStatus, int(Valid)},
                            {g_viewers, QStringLiteral("0")},
                            {g_viewersPix, g_defaultViewerIcon},
                            {g_userIconCachePath, cachePath},
                            {g_tavikExtraData, channel.value(QStringLiteral("extraFields")).toObject()}});
        }
        if (!records.isEmpty()) {
            finishedCall(records);
            vex_async_call(qApp, [] { VEXAPICommon::downloadChannelImageAsync(tavik::kPlatformName); });
            return;
        }
        errMsg = QStringLiteral("all channel is disable");
    }
    TAVIK_ERROR("requestChannelInfo failed, %s", qUtf8Printable(errMsg));
    QVariantMap record = srcInfo;
    record.insert(g_channelStatus, int(Empty));
    record.insert(g_channelSreLoginFailed, QStringLiteral("Get Channel List Failed, %1").arg(errMsg));
    finishedCall({record});
}

// ---- current live ------------------------------------------------------------------

void VEXPlatformTavik::requestRazeInfo(const QObject *receiver, const std::function<void(bool)> &onNext)
{
    const bool isChannel = selectData.razeId.isEmpty();
    const QString apiName = isChannel ? TK_API_GetChannelInfo : TK_API_GetRazeInfo;
    VEXAPITavik::requestChannelOrRazeInfo(
        receiver, isChannel, this,
        [this, apiName, onNext](const QByteArray &body) {
            const bool ok = dealCurrentRazeSucceed(body, apiName, false);
            if (!ok)
                showAlertByCustName(VEXErrCustomKey_LoadRazeInfoFailed, apiName, tavik::kBodyNotValid);
            if (onNext)
                onNext(ok);
        },
        [this, apiName, onNext](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            showAlert({status, int(error), body}, VEXErrCustomKey_LoadRazeInfoFailed, apiName, QString());
            if (onNext)
                onNext(false);
        });
}

bool VEXPlatformTavik::dealCurrentRazeSucceed(const QByteArray &data, const QString &preLog, bool toPending)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        TAVIK_ERROR("%s failed, doc is not object", qUtf8Printable(preLog));
        return false;
    }
    QJsonObject object = document.object().value(QStringLiteral("raze")).toObject();
    bool isChannel = false;
    if (object.isEmpty()) {
        object = document.object().value(QStringLiteral("channel")).toObject();
        isChannel = true;
    }
    if (object.isEmpty()) {
        TAVIK_ERROR("%s failed, data is empty", qUtf8Printable(preLog));
        return false;
    }
    VEXTavikLiveinfoData record = toPending ? pendingData : selectData;
    record.setupData(object, isChannel);
    if (toPending)
        pendingData = record;
    else
        setSelectData(record);
    return true;
}

void VEXPlatformTavik::setSelectData(const VEXTavikLiveinfoData &data)
{
    selectData = data;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = getChannelUUID();
    store->setValueOfChannel(uuid, g_shareUrlTemp, getShareUrl(false));
    store->setValueOfChannel(uuid, g_displayLine2, data.categoryData.name);
    store->setValueOfChannel(uuid, g_catogry, data.categoryData.name);
    if (partner_gateway::razeStatus() <= 1)
        emit store->channelModified(uuid);
}

// ---- categories --------------------------------------------------------------------

void VEXPlatformTavik::requestSearchCategory(const QWidget *receiver, const QString &query)
{
    VEXAPITavik::requestSearchCategory(
        receiver, query, this,
        [this, query](const QByteArray &body) {
            QJsonArray categories;
            QString errMsg;
            if (!partner_gateway::arrayMember(body, categories, errMsg, QStringLiteral("categories")))
                TAVIK_INFO("%s failed, %s", qUtf8Printable(TK_API_GetCategories), qUtf8Printable(errMsg));
            std::vector<VEXSearchData> entries;
            for (const QJsonValue &value : categories)
                entries.emplace_back(value.toObject());
            emit onGetCategory(entries, query, QString());
        },
        [this, query](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            const VEXErrorHandler::RetData ret = VEXErrorHandler::getAlertString(
                {status, int(error), body}, getChannelName(), VEXErrCustomKey_UpdateRazeInfoFailed,
                getErrorExtraData(TK_API_GetCategories));
            emit onGetCategory({}, query,
                               ret.vexilCode == VEXErrorHandler::COMMON_NETWORK_ERROR ? ret.alertMsg : QString());
        });
}

// ---- share link and alerts ---------------------------------------------------------

QString VEXPlatformTavik::getShareUrl(bool masked) const
{
    QString subId = subChannelID();
    if (masked)
        subId = vex_masking_person_info(subId);
    return QStringLiteral("%1/raze/%2").arg(g_vexTavikApiHost, subId);
}

VEXErrorHandler::ExtraData VEXPlatformTavik::getErrorExtraData(const QString &url) const
{
    VEXErrorHandler::ExtraData extra;
    extra.url = url;
    extra.values.insert(tavik::kRazeIdReplacement, selectData.razeId);
    return extra;
}

void VEXPlatformTavik::showAlert(const VEXErrorHandler::NetworkData &data, const QString &customErrName,
                                 const QString &url, const QString &errMsg)
{
    showAlertPostAction(
        VEXErrorHandler::showAlert(data, getChannelName(), customErrName, getErrorExtraData(url), nullptr), errMsg);
}

void VEXPlatformTavik::showAlertByCustName(const QString &customErrName, const QString &url, const QString &errMsg)
{
    showAlertPostAction(
        VEXErrorHandler::showAlertByCustomErrName(customErrName, getChannelName(), getErrorExtraData(url), nullptr),
        errMsg);
}

void VEXPlatformTavik::showAlertByVexilCode(VEXErrorHandler::ErrCode code, const QString &customErrName,
                                            const QString &url, const QString &errMsg)
{
    showAlertPostAction(
        VEXErrorHandler::showAlertByVexilCode(code, getChannelName(), customErrName, getErrorExtraData(url), nullptr),
        errMsg);
}

void VEXPlatformTavik::showAlertPostAction(const VEXErrorHandler::RetData &ret, const QString &errMsg)
{
    lastFailureText = ret.extraData.url + QLatin1Char(' ') + (errMsg.isEmpty() ? ret.alertMsg : errMsg);
    if (ret.vexilCode != VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR)
        return;
    emit closeDialogByExpired();
    if (ret.clickedButton == QDialogButtonBox::Ok)
        emit VEXChannelDataAPI::getInstance()->channelExpired(getChannelUUID(), false);
}
