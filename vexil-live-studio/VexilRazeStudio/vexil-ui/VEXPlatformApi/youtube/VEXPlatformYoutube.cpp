// The YouTube platform object: construction, the four broadcast records and
// the selection, share links and chat parameters.
#include "VEXPlatformYoutube.h"

#include "VEXAPIYoutube.h"
#include "youtube-constants.h"
#include "youtube-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXKdalData.h>
#include <VEXPlatformVexil.h>
#include <platform-common-constants.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>
#include <vex-platform-registry.h>
#include <vex-platform-text.h>
#include <vex_channel_const.h>

#include <rir-frontend-api.h>

#include <QTimer>

#include <cmath>

VEX_REGISTER_PLATFORM(VEXServiceType::YouTube, VEXPlatformYoutube)

namespace {

// The own live service's relay refreshes a YouTube token through the platform's refresh.
const bool kTokenRefresherRegistered = [] {
    VEXPlatformVexil::setTokenRefresher(
        VEXServiceType::YouTube, [](VEXPlatformBase *platform, bool force, const auto &done) {
            VEXAPIYoutube::refreshYoutubeTokenBeforeRequest(
                force ? VEXAPIYoutube::RefreshAlways : VEXAPIYoutube::RefreshNever, {}, platform,
                [done](const QByteArray &) { done(true, 200, 0); },
                [done](int status, const QByteArray &, QNetworkReply::NetworkError error) {
                    done(false, status, int(error));
                });
        });
    return true;
}();

} // namespace

using namespace youtube_constants;

namespace {

IVEXYoutubeHost *g_youtubeHost = nullptr;
QList<QPointer<VEXPlatformYoutube>> &livingPlatforms()
{
    static QList<QPointer<VEXPlatformYoutube>> list;
    return list;
}

} // namespace

void VEXPlatformYoutube::setHost(IVEXYoutubeHost *host)
{
    g_youtubeHost = host;
}

IVEXYoutubeHost *VEXPlatformYoutube::youtubeHost()
{
    return g_youtubeHost;
}

VEXPlatformYoutube *VEXPlatformYoutube::current()
{
    QList<QPointer<VEXPlatformYoutube>> &list = livingPlatforms();
    list.removeAll(nullptr);
    return list.isEmpty() ? nullptr : list.first().data();
}

VEXPlatformYoutube::VEXPlatformYoutube()
{
    livingPlatforms().append(this);
    privacyDatas = {platformText("youtube.privacy.public"), platformText("youtube.privacy.unlisted"),
                    platformText("youtube.privacy.private")};
    privacyEnglishDatas = {QStringLiteral("Public"), QStringLiteral("Unlisted"), s_youtube_private_en};
    statusTimer = new QTimer(this);
    statusTimer->setInterval(kStatusIntervalMs);
    healthTickPeriod = int(std::ceil(VEXKdalData::instance()->getYoutubeHealthStatusInterval() / 5.0));
    connect(statusTimer, &QTimer::timeout, this, &VEXPlatformYoutube::onStatusTick);
    if (g_youtubeHost)
        g_youtubeHost->attach(this);
}

VEXPlatformYoutube::~VEXPlatformYoutube()
{
    livingPlatforms().removeAll(this);
}

int VEXPlatformYoutube::razeStatus() const
{
    return host() ? host()->getRazeStatus() : 0;
}

void VEXPlatformYoutube::onManagerChannelRemoved(const QVariantMap &record)
{
    if (record.value(channel_data::g_data_type, 3).toInt() == 1 &&
        record.value(channel_data::g_channelName).toString() == kYoutubeName)
        reInitRazeInfo();
}

void VEXPlatformYoutube::onManagerRazeEnded(bool, bool allStarted)
{
    isRazeStopped = false;
    if (!allStarted || !g_youtubeHost || !g_youtubeHost->razeChannelUuids().contains(getChannelUUID()))
        return;
    YOUTUBE_INFO("Youtube get razeEnded signals to reinit liveinfo data");
    if (isRehearsal)
        resetRazeInfoAfterRehearsal();
    else
        reInitRazeInfo();
}

void VEXPlatformYoutube::createNewNormalData()
{
    normalRazeData = VEXYoutubeLiveinfoData();
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID());
    if (record.isEmpty())
        return;
    normalRazeData.title =
        platformText("RazeInfo.raze.title.suffix").arg(record.value(channel_data::g_nickName).toString());
    normalRazeData.privacyStatus = privacyEnglishDatas.first();
    normalRazeData.categoryId = kDefaultCategoryID;
    normalRazeData.latency = Latency(record.value(QStringLiteral("youtube_latency"), 1).toInt());
}

void VEXPlatformYoutube::razeInfoIsShowing()
{
    if (selectData.isNormalRaze && selectData.title.isEmpty())
        createNewNormalData();
    tempSelectID = selectData.id;
    tempNormalData = normalRazeData;
    if (!selectData.id.isEmpty() && thumbnailCache.contains(selectData.id)) {
        selectData.thumbnailPixmap = thumbnailCache.value(selectData.id).pixmap;
        getTempSelectData().thumbnailPixmap = selectData.thumbnailPixmap;
    }
}

VEXYoutubeLiveinfoData &VEXPlatformYoutube::getTempSelectData()
{
    for (VEXYoutubeLiveinfoData &record : scheduleDatas) {
        if (record.id == tempSelectID && !tempSelectID.isEmpty())
            return record;
    }
    return tempNormalData;
}

void VEXPlatformYoutube::setSelectData(VEXYoutubeLiveinfoData record)
{
    const QString previousId = selectData.id;
    const QString previousPrivacy = selectData.privacyStatus.toLower();
    const bool previousKids = selectData.madeForKids;
    if (record.id.isEmpty())
        record.thumbnailUrl.clear();
    tempSelectID = record.id;
    selectData = record;
    if (record.isNormalRaze) {
        normalRazeData = record;
        tempNormalData = record;
    } else {
        for (VEXYoutubeLiveinfoData &entry : scheduleDatas) {
            if (entry.id == record.id)
                entry = record;
        }
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = getChannelUUID();
    store->setValueOfChannel(uuid, QStringLiteral("broadcast_id"), record.id);
    store->setValueOfChannel(uuid, channel_data::g_shareUrlTemp, getShareUrl(isLiving(), false));
    if (record.isNormalRaze)
        store->setValueOfChannel(uuid, QStringLiteral("youtube_latency"), int(record.latency));
    for (const QString &privacy : std::as_const(privacyEnglishDatas)) {
        if (privacy.compare(record.privacyStatus, Qt::CaseInsensitive) != 0)
            continue;
        store->setValueOfChannel(uuid, channel_data::g_displayLine2, privacy);
        if (razeStatus() <= 0 || isPreparing())
            emit store->channelModified(uuid);
        break;
    }
    title = record.title.toStdString();
    data().streamKey = record.streamKey.toStdString();
    data().streamServer = streamServerOf(record).toStdString();
    if (record.id != previousId)
        emit selectIDChanged();
    const bool leftPrivate =
        previousPrivacy == QLatin1String("private") && record.privacyStatus.toLower() != previousPrivacy;
    if (record.isNormalRaze
            ? leftPrivate
            : (record.id == previousId ? (leftPrivate || record.madeForKids != previousKids) : leftPrivate))
        emit privateChangedToOther();
}

void VEXPlatformYoutube::reInitRazeInfo()
{
    isRehearsal = false;
    tempSelectID.clear();
    createNewNormalData();
    setSelectData(normalRazeData);
    tempNormalData = VEXYoutubeLiveinfoData();
}

void VEXPlatformYoutube::resetRazeInfoAfterRehearsal()
{
    if (selectData.isNormalRaze) {
        VEXYoutubeLiveinfoData kept;
        kept.title = selectData.title;
        kept.description = selectData.description;
        kept.privacyStatus = selectData.privacyStatus;
        kept.categoryId = selectData.categoryId;
        kept.latency = selectData.latency;
        kept.madeForKids = selectData.madeForKids;
        kept.isKidsChosen = selectData.isKidsChosen;
        kept.thumbnailPixmap = thumbnailCache[selectData.id].pixmap;
        normalRazeData = kept;
        tempSelectID.clear();
        setSelectData(normalRazeData);
        tempNormalData = VEXYoutubeLiveinfoData();
    }
    isRehearsal = false;
}

void VEXPlatformYoutube::updateSettingIngestionType()
{
    if (!isPreparing())
        return;
    settingIngestionType = IngestionType::Rtmps;
    if (host() && host()->getActivePlatforms().size() > 1) {
        YOUTUBE_INFO("preRaze to check ingestionType, for set rtmp, because is multi broadcast");
        return;
    }
    rir_service_t *service = rir_frontend_get_streaming_service();
    if (!service)
        return;
    rir_data_t *settings = rir_service_get_settings(service);
    const QString name = QString::fromUtf8(rir_data_get_string(settings, "service"));
    rir_data_release(settings);
    if (name == QLatin1String("YouTube - HLS"))
        settingIngestionType = IngestionType::Hls;
    YOUTUBE_INFO("preRaze to check ingestionType, service:%s \tgenerate type:%s", name.toUtf8().constData(),
                 settingIngestionType == IngestionType::Hls ? "Hls" : "Rtmps");
}

QString VEXPlatformYoutube::getShareUrl(bool living, bool masked) const
{
    if (selectData.isNormalRaze && !living)
        return VEXChannelDataAPI::getInstance()
            ->getChannelInfo(getChannelUUID())
            .value(channel_data::g_shareUrl)
            .toString();
    const QString id = masked ? vex_masking_person_info(selectData.id) : selectData.id;
    return (isRehearsal ? g_vexYoutubeRehearsalUrl : g_vexYoutubeShareUrl).arg(id);
}

QString VEXPlatformYoutube::getShareUrl()
{
    return getShareUrl(isLiving(), false);
}

QString VEXPlatformYoutube::getShareUrlEnc()
{
    return getShareUrl(isLiving(), true);
}

QJsonObject VEXPlatformYoutube::getWebChatParams()
{
    // The chat pages get no token of YouTube's: the video sequence comes with
    // the own service's start message.
    const int type = getServiceType();
    return QJsonObject{
        {QStringLiteral("name"), type >= 0 && type < VEXServiceTypeCount ? NamesForRazeStart[type] : ""},
        {QStringLiteral("isPrivate"), isPrivateStatus()},
        {QStringLiteral("isKids"), selectData.madeForKids},
    };
}

bool VEXPlatformYoutube::isPrivateStatus() const
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID());
    QString text = record.value(channel_data::g_displayLine2).toString();
    if (text.isEmpty())
        text = record.value(channel_data::g_catogry).toString();
    return text == s_youtube_private_en;
}

void VEXPlatformYoutube::onChannelTokenUpdated()
{
    // The copy of the record takes the store's new token.
    getInitData();
}
