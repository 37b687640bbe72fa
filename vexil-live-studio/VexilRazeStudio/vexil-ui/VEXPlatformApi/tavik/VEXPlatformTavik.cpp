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
            finishedCall({channelListFailedRecord(srcInfo, ret)});
        });
}

void VEXPlatformTavik::dealRequestChannelInfoSucceed(const QMap<QString, QVariant> &srcInfo, const QByteArray &data,
                                                     const ChannelsCallback &finishedCall)
{
    readChannelList(
        srcInfo, data, tavik::kPlatformName, TAVIK_MODULE, __FILE__,
        [&srcInfo](const QJsonObject &channel, const QString &cachePath) {
            return QVariantMap{{g_channelCookie, srcInfo.value(g_channelCookie)},
                               {g_channelName, srcInfo.value(g_channelName).toString()},
                               {g_shareUrl, channel.value(QStringLiteral("channelLink")).toString()},
                               {g_subChannelId, channel.value(QStringLiteral("channelId")).toString()},
                               {g_userProfileImg, channel.value(QStringLiteral("channelThumbnailUrl")).toString()},
                               {g_nickName, channel.value(QStringLiteral("channelName")).toString()},
                               {g_catogry, channel.value(QStringLiteral("defaultRazeCategory"))
                                               .toObject()
                                               .value(QStringLiteral("name"))
                                               .toString()},
                               {g_channelStatus, int(Valid)},
                               {g_viewers, QStringLiteral("0")},
                               {g_viewersPix, g_defaultViewerIcon},
                               {g_userIconCachePath, cachePath},
                               {g_tavikExtraData, channel.value(QStringLiteral("extraFields")).toObject()}};
        },
        finishedCall);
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
