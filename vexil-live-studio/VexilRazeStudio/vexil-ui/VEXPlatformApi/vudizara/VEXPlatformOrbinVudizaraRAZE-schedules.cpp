// The schedule lists: pages per request kind with stale answers dropped, the
// dialog's stand-by images, the manager's schedule maps, the notice's pick and
// the scaled copies of stand-by images.
#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "VEXOrbinVudizaraRAZEDataManager.h"
#include "vudizara-constants.h"
#include "vudizara-log.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <QDateTime>
#include <QFileInfo>

using API = VEXOrbinVudizaraLIVEAPI;
using namespace channel_data;

namespace {

const QString kLiveInfoKind = QStringLiteral("LIVEINFO_GET_SCHEDULE_LIST");
const QString kLauncherKind = QStringLiteral("LAUNCHER_GET_SCHEDULE_LIST");

QVariantMap scheduleError(const QString &channelName, const VEXErrorHandler::RetData &record)
{
    return {
        {g_errorRetdata, QVariant::fromValue(record)}, {g_errorString, record.alertMsg}, {g_channelName, channelName}};
}

} // namespace

void VEXPlatformOrbinVudizaraRAZE::getScheduleList(const ScheduleListCallback &callback, int page, quint64 requestId,
                                                   const QString &kind, const QObject *receiver,
                                                   const ReceiverCheck &check)
{
    if (page == 1) {
        m_requestIds.insert(kind, requestId);
        m_pages.insert(kind, {});
    }
    API::getScheduleList(
        this, page, kind != kLiveInfoKind,
        [this, requestId, callback, page, kind, receiver, check](VEXAPIOrbinVudizaraType type,
                                                                 const QList<ScheduleInfo> &schedules, int reportedPage,
                                                                 int totalCount, const QByteArray &reply) {
            getSchduleListRequestSuccess(requestId, type, callback, reportedPage, totalCount, schedules, page, kind,
                                         receiver, check, reply);
        },
        receiver, check);
}

void VEXPlatformOrbinVudizaraRAZE::getSchduleListRequestSuccess(quint64 requestId, VEXAPIOrbinVudizaraType type,
                                                                const ScheduleListCallback &callback, int page,
                                                                int totalCount, const QList<ScheduleInfo> &schedules,
                                                                int requestedPage, const QString &kind,
                                                                const QObject *receiver, const ReceiverCheck &check,
                                                                const QByteArray &reply)
{
    if (m_requestIds.value(kind, 0) != requestId)
        return;
    if (type != VEXAPIOrbinVudizaraSuccess) {
        if (callback)
            callback(type, {}, page, totalCount, reply);
        return;
    }
    // A page number below 1 cannot be continued: end the request with what
    // arrived instead of leaving the requester waiting for a callback.
    const bool broken = page < 1;
    if (!broken)
        m_pages[kind].append(schedules);
    if (!broken && (page > requestedPage ||
                    (page == requestedPage && qint64(requestedPage) * vudizara::kSchedulePageSize < totalCount))) {
        getScheduleList(callback, requestedPage + 1, requestId, kind, receiver, check);
        return;
    }
    if (broken)
        VUDIZARA_WARN("Orbin Vudizara RAZE schedule list answered page %d; the list ends here", page);
    if (kind == kLiveInfoKind) {
        m_liveInfoSchedules = m_pages.value(kind);
        downloadScheduleListImage(callback, page, totalCount, receiver, check);
        return;
    }
    if (callback)
        callback(VEXAPIOrbinVudizaraSuccess, m_pages.value(kind), page, totalCount, {});
}

void VEXPlatformOrbinVudizaraRAZE::downloadScheduleListImage(const ScheduleListCallback &callback, int page,
                                                             int totalCount, const QObject *receiver,
                                                             const ReceiverCheck &check)
{
    QStringList urls;
    for (const ScheduleInfo &schedule : std::as_const(m_liveInfoSchedules))
        if (!schedule.standByImage.isEmpty() && schedule.standByImage != QLatin1String("noImage"))
            urls.append(schedule.standByImage);
    VEXOrbinVudizaraRAZEDataManager::instance()->downloadImages(
        this, urls,
        [this, callback, page, totalCount](const QMap<QString, QString> &files) {
            for (ScheduleInfo &schedule : m_liveInfoSchedules)
                schedule.standByImagePath = files.value(schedule.standByImage);
            if (callback)
                callback(VEXAPIOrbinVudizaraSuccess, m_liveInfoSchedules, page, totalCount, {});
        },
        receiver, check, VEXIL_NET_REQUEST_TIMEOUT);
}

void VEXPlatformOrbinVudizaraRAZE::updateScheduleList()
{
    static quint64 flag = 0;
    const quint64 requestId = ++flag;
    getScheduleList(
        [this](VEXAPIOrbinVudizaraType type, const QList<ScheduleInfo> &schedules, int, int, const QByteArray &reply) {
            emit scheduleListUpdateFinished();
            if (type == VEXAPIOrbinVudizaraSuccess) {
                m_launcherSchedules = schedules;
                return;
            }
            m_launcherSchedules.clear();
            QString code;
            QString message;
            API::getErrorCodeOrErrorMessage(reply, code, message);
            VEXErrorHandler::ExtraData extra;
            extra.url = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_SCHEDULE_LIST_ACT;
            extra.values.insert(QStringLiteral("errorCode"), code);
            extra.values.insert(QStringLiteral("errorMessage"), message);
            if (type == VEXAPIOrbinVudizaraTokenExpired || type == VEXAPIOrbinVudizaraNetworkError) {
                const VEXErrorHandler::ErrCode errorCode =
                    type == VEXAPIOrbinVudizaraTokenExpired ? VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_TOKEN_EXPIRED
                                                            : VEXErrorHandler::COMMON_NETWORK_ERROR;
                const VEXErrorHandler::RetData record =
                    VEXErrorHandler::getAlertStringByVexilCode(errorCode, vudizara::kPlatformName, QString(), extra);
                getLastError() = scheduleError(getChannelName(), record);
            }
        },
        1, requestId, kLauncherKind, this, [](const QObject *receiver) { return receiver != nullptr; });
}

void VEXPlatformOrbinVudizaraRAZE::convertScheduleListToMapList()
{
    QVariantList &list = data().scheduleList;
    list.clear();
    for (const ScheduleInfo &schedule : std::as_const(m_launcherSchedules))
        list.append(QVariantMap{{g_timeStamp, schedule.timeStamp},
                                {g_nickName, schedule.title},
                                {g_channelUUID, getChannelUUID()},
                                {g_channelName, vudizara::kPlatformName}});
}

void VEXPlatformOrbinVudizaraRAZE::razeNoticeScheduleListSuccess(const QList<ScheduleInfo> &schedules)
{
    QList<ScheduleInfo> soon;
    for (const ScheduleInfo &schedule : schedules)
        if (schedule.checkStartTime(0, 900))
            soon.append(schedule);
    if (soon.isEmpty()) {
        VUDIZARA_INFO("There is no Orbin Vudizara RAZE schedule live notice need to show");
        return;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const ScheduleInfo *chosen = nullptr;
    qint64 best = 0;
    for (const ScheduleInfo &schedule : std::as_const(soon)) {
        if (schedule.expectedStartDate.isEmpty() || schedule.timeStamp == 0)
            continue;
        const qint64 distance = qAbs(now - qint64(schedule.timeStamp));
        if (!chosen || distance < best) {
            chosen = &schedule;
            best = distance;
        }
    }
    if (chosen)
        showScheRazeNotice(*chosen);
}

VEXPlatformOrbinVudizaraRAZE::ScheduleInfo
VEXPlatformOrbinVudizaraRAZE::getSelectedScheduleInfo(const QString &id) const
{
    for (const ScheduleInfo &schedule : m_liveInfoSchedules)
        if (schedule.id == id)
            return schedule;
    return ScheduleInfo();
}

void VEXPlatformOrbinVudizaraRAZE::setScheduleInfoExpectedStartDate(const QString &id, const QString &date)
{
    for (ScheduleInfo &schedule : m_liveInfoSchedules) {
        if (schedule.id == id) {
            schedule.setExpectedStartDate(date);
            return;
        }
    }
}

QString VEXPlatformOrbinVudizaraRAZE::getScaleImagePath(const QString &path)
{
    const QFileInfo info(path);
    return QStringLiteral("%1/%2-scaled.%3").arg(info.absolutePath(), info.baseName(), info.suffix());
}

bool VEXPlatformOrbinVudizaraRAZE::getScalePixmapPath(QString &out, const QString &path)
{
    {
        QReadLocker reader(&m_scaledImagesLock);
        if (auto found = m_scaledImages.constFind(path); found != m_scaledImages.constEnd()) {
            out = found.value();
            return true;
        }
        for (const QString &scaled : std::as_const(m_scaledImages)) {
            if (scaled == path) {
                out = path;
                return true;
            }
        }
    }
    const QString scaled = getScaleImagePath(path);
    if (!QFileInfo::exists(scaled))
        return false;
    QWriteLocker writer(&m_scaledImagesLock);
    m_scaledImages.insert(path, scaled);
    out = scaled;
    return true;
}

void VEXPlatformOrbinVudizaraRAZE::setScalePixmapPath(const QString &path, const QString &scaledPath)
{
    QWriteLocker writer(&m_scaledImagesLock);
    m_scaledImages.insert(path, scaledPath);
}
