// The broadcast's steps: the live-information dialog at prepare, creation on
// the service, the status poll while live, the finish and end steps, the end
// by the service and the values for the chat page and the own live service.
#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "VEXOrbinVudizaraRAZEDataManager.h"
#include "vudizara-constants.h"
#include "vudizara-log.h"

#include <IChannelCommands.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include <channel-data.h>
#include <log-bridge.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-raze-info-runner.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <VEXAlertView.h>

#include <QDialogButtonBox>
#include <QTimeZone>
#include <QJsonArray>
#include <QTimer>

using API = VEXOrbinVudizaraLIVEAPI;
using namespace channel_data;

namespace {

const auto anyReceiver = [](const QObject *receiver) { return receiver != nullptr; };

void deleteTimer(QTimer *&timer)
{
    if (!timer)
        return;
    timer->stop();
    delete timer;
    timer = nullptr;
}

template <typename Receiver>
QTimer *startRepeatingTimer(Receiver *receiver, QTimer *&timer, int milliseconds, void (Receiver::*slot)(),
                            bool singleShot)
{
    deleteTimer(timer);
    timer = new QTimer(receiver);
    timer->setSingleShot(singleShot);
    QObject::connect(timer, &QTimer::timeout, receiver, slot);
    timer->start(milliseconds);
    return timer;
}

QString videoSeq()
{
    return VEXPlatformVexil::instance()->getCharVideoSeq();
}

} // namespace

void VEXPlatformOrbinVudizaraRAZE::onActive()
{
    VEXPlatformBase::onActive();
    if (m_noticeCheckQueued)
        QMetaObject::invokeMethod(this, &VEXPlatformOrbinVudizaraRAZE::onShowScheRazeNotice, Qt::QueuedConnection);
}

void VEXPlatformOrbinVudizaraRAZE::onShowScheRazeNotice()
{
    if (!isActive() || m_noticeShown)
        return;
    VUDIZARA_INFO("Orbin Vudizara RAZE check schedule live notice");
    static quint64 noticeRequests = 0;
    const quint64 requestId = ++noticeRequests;
    getScheduleList(
        [this](VEXAPIOrbinVudizaraType type, const QList<ScheduleInfo> &schedules, int, int, const QByteArray &) {
            if (type == VEXAPIOrbinVudizaraSuccess)
                razeNoticeScheduleListSuccess(schedules);
        },
        1, requestId, QStringLiteral("NOTICE_GET_SCHEDULE_LIST"), this, anyReceiver);
}

void VEXPlatformOrbinVudizaraRAZE::showScheRazeNotice(const ScheduleInfo &schedule)
{
    if (!isActive() || m_noticeShown)
        return;
    VUDIZARA_INFO("Orbin Vudizara RAZE show schedule live notice");
    m_noticeShown = true;
    if (host().showNotice)
        host().showNotice(this, schedule.title, schedule.startTimeUtcText);
}

void VEXPlatformOrbinVudizaraRAZE::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    VUDIZARA_RAZEINFO_INFO("%s %s show liveinfo value(%s)", "prepare status: ", "onPrepareRaze", "true");
    const int result = vex_run_raze_info(VEXServiceType::OrbinVudizaraRaze, getChannelUUID(), getInitData(),
                                         vex_get_main_view().data());
    const bool accepted = result == 1;
    VUDIZARA_RAZEINFO_INFO("%s %s liveinfo closed value(%s)", "prepare status: ", "onPrepareRaze",
                           accepted ? "true" : "false");
    prepareRazeCallback(accepted);

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QVariantMap record = store->getChannelInfo(getChannelUUID());
    if (!record.isEmpty()) {
        if (m_prepareInfo.razeMode == 2) {
            record.remove(g_viewers);
            record.remove(g_likes);
        } else {
            record.insert(g_viewers, QStringLiteral("0"));
            record.insert(g_likes, QStringLiteral("0"));
        }
        store->setChannelInfos(record, true, false);
    }
    if (accepted && m_prepareInfo.razeMode == 2)
        emit store->rehearsalBegin();
}

void VEXPlatformOrbinVudizaraRAZE::createLiving(const LivingCallback &callback, const QObject *receiver,
                                                const ReceiverCheck &check)
{
    m_livingCreated = false;
    setTitle(m_prepareInfo.title.toStdString());
    const bool rehearsal = m_prepareInfo.razeMode == 2;
    const bool immediate = m_prepareInfo.isNowLiving || (rehearsal && m_prepareInfo.releaseLevel == "REAL");

    auto handler = [this, callback, receiver, check, immediate](VEXAPIOrbinVudizaraType type, const LivingInfo &living,
                                                                const QByteArray &reply) {
        if (type != VEXAPIOrbinVudizaraSuccess) {
            if (callback)
                callback(type, m_livingInfo, reply);
            return;
        }
        m_livingCreated = true;
        m_livingInfo = living;
        setStreamUrlAndStreamKey();
        if (!immediate) {
            if (callback)
                callback(VEXAPIOrbinVudizaraSuccess, m_livingInfo, reply);
            return;
        }
        API::getLivingInfo(
            this, false,
            [this, callback, reply](VEXAPIOrbinVudizaraType readType, const LivingInfo &read) {
                if (readType == VEXAPIOrbinVudizaraSuccess)
                    m_prepareInfo.broadcastEndUrl = read.broadcastEndUrl;
                if (callback)
                    callback(readType, m_livingInfo, reply);
            },
            receiver, check);
    };

    if (!immediate) {
        API::createScheduleLiving(this, m_prepareInfo.scheduleId, handler, receiver, check);
        return;
    }
    QJsonArray products;
    for (const API::ProductInfo &product : m_prepareInfo.vudizaraProducts)
        products.append(QJsonObject{{"key", product.key},
                                    {"represent", product.represent},
                                    {"attachmentType", product.attachmentType},
                                    {"attachable", product.attachable}});
    const QJsonObject body{
        {"title", m_prepareInfo.title},
        {"broadcasterId", m_userInfo.broadcasterId},
        {"releaseLevel", rehearsal ? QStringLiteral("TEST") : m_prepareInfo.releaseLevel},
        {"serviceId", m_userInfo.serviceId},
        {"standByImage", m_prepareInfo.standByImage},
        {"description", m_prepareInfo.description},
        {"externalExposeAgreementStatus", m_prepareInfo.externalExposeAgreementStatus},
        {"sendNotification", m_prepareInfo.sendNotification},
        {"vudizaraProducts", products},
        {"searchable", m_prepareInfo.searchable},
    };
    API::createNowLiving(this, body, handler, receiver, check);
}

void VEXPlatformOrbinVudizaraRAZE::getLivingInfo(bool silent, const LivingInfoCallback &callback,
                                                 const QObject *receiver, const ReceiverCheck &check)
{
    API::getLivingInfo(
        this, silent,
        [this, callback, receiver, check](VEXAPIOrbinVudizaraType type, const LivingInfo &living) {
            if (type != VEXAPIOrbinVudizaraSuccess) {
                if (callback)
                    callback(type, living);
                return;
            }
            VEXOrbinVudizaraRAZEDataManager::instance()->downloadImage(
                this, living.standByImage,
                [this, callback, living](bool ok, const QString &file) {
                    if (!ok) {
                        if (callback)
                            callback(VEXAPIOrbinVudizaraFailed, LivingInfo());
                        return;
                    }
                    m_prepareInfo.standByImagePath = file;
                    m_prepareInfo.title = living.title;
                    m_prepareInfo.standByImage = living.standByImage;
                    m_prepareInfo.description = living.description;
                    m_prepareInfo.searchable = living.searchable;
                    m_prepareInfo.vudizaraProducts = living.vudizaraProducts;
                    m_prepareInfo.externalExposeAgreementStatus = living.externalExposeAgreementStatus;
                    m_prepareInfo.sendNotification = living.sendNotification;
                    setScheduleInfoExpectedStartDate(m_prepareInfo.scheduleId, living.expectedStartDate);
                    if (callback)
                        callback(VEXAPIOrbinVudizaraSuccess, living);
                },
                receiver, check, VEXIL_NET_REQUEST_TIMEOUT);
        },
        receiver, check);
}

void VEXPlatformOrbinVudizaraRAZE::setStreamUrlAndStreamKey()
{
    const QString publish = m_livingInfo.publishUrl;
    const qsizetype cut = publish.lastIndexOf(QLatin1Char('/'));
    const QString server = cut < 0 ? QString() : publish.left(cut);
    const QString key = cut < 0 ? publish : publish.mid(cut + 1);
    data().streamServer = server.toStdString();
    data().streamKey = key.toStdString();
}

void VEXPlatformOrbinVudizaraRAZE::setShareLink(const QString &url) const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QVariantMap record = store->getChannelInfo(getChannelUUID());
    if (record.isEmpty())
        return;
    record.insert(g_shareUrl, url);
    store->setChannelInfos(record, true, false);
}

void VEXPlatformOrbinVudizaraRAZE::clearRazeInfo()
{
    m_livingInfo = LivingInfo();
    m_prepareInfo = PrepareInfo();
    const QString uuid = getChannelUUID();
    if (uuid.isEmpty())
        return;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->setValueOfChannel(uuid, g_displayLine2, QString());
    store->setValueOfChannel(uuid, g_shareUrl, QString());
}

void VEXPlatformOrbinVudizaraRAZE::stopOnService(const std::function<void(bool)> &then)
{
    // No broadcast was created on the service: there is nothing to end there.
    if (m_livingInfo.id.isEmpty()) {
        if (then)
            then(true);
        return;
    }
    const bool needVideoSave = m_prepareInfo.razeMode != 2;
    API::stopLiving(
        this, needVideoSave,
        [then](bool ok) {
            if (then)
                then(ok);
            // The broadcast may stay on air when the service did not confirm the end: say so.
            if (!ok) {
                VUDIZARA_ERROR("Orbin Vudizara RAZE the service did not confirm the end of the broadcast");
                VEXAlertView::warning(nullptr, vex_translate_qstr("Alert.Title"),
                                      vex_translate_qstr("orbinshopping.liveinfo.end.unconfirmed"));
            }
        },
        this, anyReceiver);
}

void VEXPlatformOrbinVudizaraRAZE::onAllPrepareRaze(bool value)
{
    if (value || !m_livingCreated)
        return;
    m_livingCreated = false;
    stopOnService({});
}

void VEXPlatformOrbinVudizaraRAZE::onAlRazeStarted(bool value)
{
    if (!value || !isActive())
        return;
    scheduled = !m_prepareInfo.isNowLiving;
    setShareLink(m_prepareInfo.broadcastEndUrl);
    startRepeatingTimer(this, m_statusTimer, 5000, &VEXPlatformOrbinVudizaraRAZE::onCheckStatus, false);
}

void VEXPlatformOrbinVudizaraRAZE::onCheckStatus()
{
    if (m_livingInfo.id.isEmpty())
        return;
    API::getLivingInfo(
        this, true,
        [this](VEXAPIOrbinVudizaraType type, const LivingInfo &living) {
            if (type != VEXAPIOrbinVudizaraSuccess) {
                vex_flow2_log(false, VEX_LOG_LEVEL_ERROR, VUDIZARA_API_MODULE, "RazeStatus",
                              videoSeq().toUtf8().constData(), __FILE__, __LINE__, 1,
                              "Orbin Vudizara Raze call living polling failed, apiType: %d", int(type));
                return;
            }
            if (isInvalidRemoteLiving(living.status.toUpper(), living.displayType.toUpper())) {
                deleteTimer(m_statusTimer);
                return;
            }
            m_prepareInfo.title = living.title;
            m_prepareInfo.standByImage = living.standByImage;
            m_prepareInfo.description = living.description;
            m_prepareInfo.searchable = living.searchable;
            m_prepareInfo.vudizaraProducts = living.vudizaraProducts;
            m_prepareInfo.externalExposeAgreementStatus = living.externalExposeAgreementStatus;
            m_prepareInfo.sendNotification = living.sendNotification;
            setScheduleInfoExpectedStartDate(m_prepareInfo.scheduleId, living.expectedStartDate);
        },
        this, anyReceiver);
}

void VEXPlatformOrbinVudizaraRAZE::onPrepareFinish()
{
    const bool scheduleChanged = !m_prepareInfo.isNowLiving && m_prepareInfo.razeMode == 2 &&
                                 m_prepareInfo.releaseLevel == QLatin1String("REAL") &&
                                 isModified(m_prepareInfo, m_rehearsalPrepareInfo);
    if (!scheduleChanged) {
        prepareFinishCallback();
        return;
    }
    const vex_button_text_map buttons{{QDialogButtonBox::Yes, vex_translate_qstr("Yes")},
                                      {QDialogButtonBox::No, vex_translate_qstr("No")}};
    const QDialogButtonBox::StandardButton answer =
        vex_alert_error_message(nullptr, vex_translate_qstr("Alert.Title"),
                                vex_translate_qstr("orbinshopping.liveinfo.choose.schedule.changed.tip"), buttons);
    if (answer != QDialogButtonBox::Yes) {
        prepareFinishCallback();
        return;
    }
    updateScheduleRequest(
        [this](VEXAPIOrbinVudizaraType type, const QByteArray &reply) {
            if (type == VEXAPIOrbinVudizaraFailed) {
                VEXErrorHandler::ExtraData extra;
                extra.url = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_LIVING_ACT;
                API::showAlertByVexilCodeWithErrorMsg(
                    reply, VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_SCHEDULE_CHANGED_FAILED,
                    vudizara::kPlatformName, QStringLiteral("LoadRazeInfoFailed"), extra, nullptr);
            }
            prepareFinishCallback();
        },
        m_rehearsalPrepareInfo.scheduleId, this, anyReceiver);
}

void VEXPlatformOrbinVudizaraRAZE::onRazeEnded()
{
    deleteTimer(m_statusTimer);
    m_livingCreated = false;
    stopOnService([this](bool) {
        razeEndedCallback();
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        if (m_prepareInfo.razeMode == 2) {
            if (m_prepareInfo.isNowLiving) {
                store->setValueOfChannel(getChannelUUID(), g_shareUrl, QString());
                m_prepareInfo.broadcastEndUrl = QString();
            } else if (m_prepareInfo.releaseLevel == QLatin1String("TEST")) {
                clearRazeInfo();
            } else if (m_prepareInfo.releaseLevel == QLatin1String("REAL")) {
                m_prepareInfo.broadcastEndUrl = m_rehearsalPrepareInfo.broadcastEndUrl;
                store->setValueOfChannel(getChannelUUID(), g_shareUrl, m_prepareInfo.broadcastEndUrl);
            }
        } else if (m_prepareInfo.razeMode == 1) {
            clearRazeInfo();
        }
    });
}

bool VEXPlatformOrbinVudizaraRAZE::onMQTTMessage(VEXPlatformMqttTopic topic, const QJsonObject &)
{
    if (topic != VEXPlatformMqttTopic::RazeFinishedByPlatform)
        return true;
    if (IChannelCommands *commands = VEXChannelDataAPI::getInstance()->channelCommands())
        commands->toStopRaze();
    VEXErrorHandler::showAlertByVexilCode(VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_FINISHED_BY_PLATFORM,
                                          vudizara::kPlatformName, QString(), VEXErrorHandler::ExtraData(), nullptr);
    return false;
}

QJsonObject VEXPlatformOrbinVudizaraRAZE::getWebChatParams()
{
    return QJsonObject{
        {"X-RAZE-COMMERCE-AUTH", getAccessToken()},
        {"broadcastId", m_livingInfo.id},
        {"X-RAZE-COMMERCE-DEVICE-ID", m_deviceId},
        {"name", "orbinshopping"},
        {"host", std::get<1>(vex_get_kdal_connection())},
        {"isRehearsal", m_prepareInfo.razeMode == 2},
        {"hmac", VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT},
        {"isIIMS", m_livingInfo.broadcastType == QLatin1String("PLANNING")},
    };
}

QJsonObject VEXPlatformOrbinVudizaraRAZE::getRazeStartParams()
{
    QJsonObject params = VEXPlatformBase::getRazeStartParams();
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID());
    params.insert("razeId", m_livingInfo.id);
    params.insert("authToken", m_userInfo.accessToken);
    params.insert("deviceId", "VexilRazeStudio");
    params.insert("isRehearsal", m_prepareInfo.razeMode == 2);
    params.insert("scheduled", !m_prepareInfo.isNowLiving);
    params.insert("simulcastChannel", record.value(g_nickName).toString());
    return params;
}

bool VEXPlatformOrbinVudizaraRAZE::isModified(const PrepareInfo &current, const PrepareInfo &saved) const
{
    if (current.standByImage != saved.standByImage || current.title != saved.title ||
        current.description != saved.description || current.searchable != saved.searchable ||
        current.sendNotification != saved.sendNotification ||
        current.vudizaraProducts.size() != saved.vudizaraProducts.size())
        return true;
    for (qsizetype i = 0; i < current.vudizaraProducts.size(); ++i) {
        const API::ProductInfo &a = current.vudizaraProducts.at(i);
        const API::ProductInfo &b = saved.vudizaraProducts.at(i);
        if (a.key != b.key || a.represent != b.represent || a.productType != b.productType)
            return true;
    }
    return false;
}

QJsonObject VEXPlatformOrbinVudizaraRAZE::updateBody() const
{
    QJsonArray products;
    for (const API::ProductInfo &product : m_prepareInfo.vudizaraProducts)
        products.append(QJsonObject{{"key", product.key},
                                    {"represent", product.represent},
                                    {"attachmentType", product.attachmentType},
                                    {"introducing", product.introducing},
                                    {"attachable", product.attachable}});
    return QJsonObject{
        {"title", m_prepareInfo.title},           {"broadcasterId", m_userInfo.broadcasterId},
        {"serviceId", m_userInfo.serviceId},      {"standByImage", m_prepareInfo.standByImage},
        {"vudizaraProducts", products},           {"description", m_prepareInfo.description},
        {"searchable", m_prepareInfo.searchable},
    };
}

void VEXPlatformOrbinVudizaraRAZE::updateLivingRequest(const BodyCallback &callback, const QString &razeId,
                                                       const QObject *receiver, const ReceiverCheck &check)
{
    API::updateNowLiving(
        this, razeId, updateBody(),
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &reply) {
            if (callback)
                callback(type, reply);
        },
        receiver, check);
}

QString VEXPlatformOrbinVudizaraRAZE::expectedStartDateText(const PrepareInfo &info)
{
    // The chosen local instant written as the service's UTC+9 wall clock. The
    // offset of the chosen instant itself is used, so a daylight-saving change
    // between today and that day does not move the schedule.
    const qint64 seconds = API::getLocalTimeStamp(info.startDate, info.startHour, info.startMinute, info.apIndex);
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone(32400))
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

void VEXPlatformOrbinVudizaraRAZE::updateScheduleRequest(const BodyCallback &callback, const QString &scheduleId,
                                                         const QObject *receiver, const ReceiverCheck &check)
{
    QJsonObject body = updateBody();
    body.insert("externalExposeAgreementStatus", m_prepareInfo.externalExposeAgreementStatus);
    if (!m_prepareInfo.isNowLiving)
        body.insert("expectedStartDate", expectedStartDateText(m_prepareInfo));
    API::updateScheduleInfo(
        this, scheduleId, body,
        [this, callback, scheduleId](VEXAPIOrbinVudizaraType type, const ScheduleInfo &schedule,
                                     const QByteArray &reply) {
            if (type == VEXAPIOrbinVudizaraSuccess) {
                for (ScheduleInfo &entry : m_liveInfoSchedules) {
                    if (entry.id == scheduleId) {
                        entry = schedule;
                        break;
                    }
                }
            }
            if (callback)
                callback(type, reply);
        },
        receiver, check);
}
