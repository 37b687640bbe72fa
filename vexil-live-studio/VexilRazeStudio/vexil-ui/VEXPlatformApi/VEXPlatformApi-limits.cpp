// The live-time limits of the publish policy: armed when the outputs start,
// a notice at every minutes-left mark, and the end (or the one platform
// dropped) when the time is up (main thread).
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"
#include "VEXSyncServerManager.h"
#include "vex-platform-text.h"

#include "vex-platform-main-window.h"
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformRtmp.h>
#include <platform-common-constants.h>

#include <rir/rir-vertical.h>
#include <vex-frontend-api.h>

#include <QJsonObject>

namespace {

// Limits how long a broadcast may run, with timers on the platforms or with notices that come in
// as messages. doStartKdalMaxTimeRazeTimer, called once the outputs have started, arms a timer for
// each service type that has its own limit and one shared timer for the remaining platforms.
// notifyRazeLeftMinutes handles each mark: it shows a toast while minutes are left, and at 0 it
// ends the broadcast or drops the one platform. doOCPMaxRazeTime does similar work for OCB2B from
// the values in a notice. Where the whole broadcast ends, the live-status clients stop and the end
// reason is set before the stop signal goes out.
void warningToast(const QString &text)
{
    vex_toast_message(vex_toast_info_type(3), text, platform_api_constants::kToastMs);
}

// Separates the services whose limit concerns just themselves from those that fall under the
// general limit.
bool isOwnLimitType(int type)
{
    return type == int(VEXServiceType::Tribu) || type == int(VEXServiceType::OrbinVudizaraRaze) ||
           type == int(VEXServiceType::OCB2B);
}

} // namespace

// First sorts the active platforms, then starts the timers, so that an OCB2B platform found late
// in the list still prevents all of them. With OCB2B present no timer runs here, and the limit is
// taken from the notices handled in doOCPMaxRazeTime.
void VEXPlatformApi::doStartKdalMaxTimeRazeTimer()
{
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    VEXPlatformBase *tribu = nullptr;
    VEXPlatformBase *shopping = nullptr;
    bool other = false;
    for (VEXPlatformBase *platform : active) {
        const int type = platform->getServiceType();
        if (type == int(VEXServiceType::OCB2B))
            return;
        if (type == int(VEXServiceType::Tribu))
            tribu = platform;
        else if (type == int(VEXServiceType::OrbinVudizaraRaze))
            shopping = platform;
        else
            other = true;
    }
    VEXSyncServerManager *policy = VEXSyncServerManager::instance();
    if (tribu) {
        // The first argument is true when the platform's output feeds a single platform. With two
        // platforms on one output isVexilRaze is true, so false is passed and the policy can give
        // another limit.
        const PlatformRazeTime limit = policy->getPlatformRazeTime(!isVexilRaze(tribu), QStringLiteral("TRIBU"));
        PLATFORM_API_INFO("mqtt max live time status: start tribu platform max live timer, maxRazeMinutes is %d",
                          limit.maxRazeMinutes);
        tribu->startMaxRazeTimer(limit.maxRazeMinutes, limit.countdownReminderMinutesList);
    }
    if (shopping) {
        const PlatformRazeTime limit =
            policy->getPlatformRazeTime(!isVexilRaze(shopping), QStringLiteral("Orbin Vudizara RAZE"));
        PLATFORM_API_INFO(
            "mqtt max live time status: start orbinshopping platform max live timer, maxRazeMinutes is %d",
            limit.maxRazeMinutes);
        shopping->startMaxRazeTimer(limit.maxRazeMinutes, limit.countdownReminderMinutesList);
    }
    // However many other platforms there are, they share one timer.
    if (other)
        startGeneralMaxTimeRazeTimer();
}

// Stops an earlier timer first, which also deletes its holder, so repeated starts leave one holder
// at most.
void VEXPlatformApi::startGeneralMaxTimeRazeTimer()
{
    stopGeneralMaxTimeRazeTimer();
    const bool direct = !isVexilRaze();
    const PlatformRazeTime limit =
        VEXSyncServerManager::instance()->getPlatformRazeTime(direct, QStringLiteral("General_Platform"));
    PLATFORM_API_INFO("mqtt max live time status: start general platform max live timer, maxRazeMinutes is %d",
                      limit.maxRazeMinutes);
    // This object exists to carry the shared timer and is not added to the platform list here.
    // notifyRazeLeftMinutes recognises it by its address.
    generalLimitHolder = new VEXPlatformRtmp;
    // Qt timers must be started in the thread their object lives in, so the holder is moved to the
    // manager's thread before the timer starts.
    generalLimitHolder->moveToThread(thread());
    generalLimitHolder->startMaxRazeTimer(limit.maxRazeMinutes, limit.countdownReminderMinutesList);
}

// Can be called when no timer runs. Clearing the pointer makes a second call harmless and keeps
// notifyRazeLeftMinutes from comparing against a deleted object.
void VEXPlatformApi::stopGeneralMaxTimeRazeTimer()
{
    if (!generalLimitHolder)
        return;
    generalLimitHolder->stopMaxRazeTimer();
    delete generalLimitHolder;
    generalLimitHolder = nullptr;
}

// Handles one mark of a limit timer, where 0 minutes left means the time is up. Platforms with
// their own limit and the shared holder differ in wording, in end type and in whether a single
// platform can be dropped.
void VEXPlatformApi::notifyRazeLeftMinutes(VEXPlatformBase *platform, int maxMinutes, int leftMinutes)
{
    const QString display = displayNameOf(platform);
    const int type = platform->getServiceType();
    // The type is tested against the bounds of the name array before it is used as an index;
    // outside them the log shows an empty name.
    PLATFORM_API_INFO("mqtt max live time status: notifyRazeLeftMinutes channel name is %s , maxRazeTime is %d , "
                      "leftMinutes is %d",
                      type >= 0 && type < VEXServiceTypeCount ? NamesForChannelType[type] : "", maxMinutes,
                      leftMinutes);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString reason = QStringLiteral("end live because %1 live reach max live time").arg(display);
    // The address test comes first, so the shared holder is treated as general whatever service
    // type it reports.
    if (platform != generalLimitHolder && isOwnLimitType(type)) {
        if (leftMinutes != 0) {
            // The limit is shown in whole hours: 720 minutes appear as 12.
            warningToast(platformText("MQTT.Max.Raze.Time.Tribu.OrbinVudizara.Left.Minute")
                             .arg(display)
                             .arg(maxMinutes / 60)
                             .arg(leftMinutes));
        } else if (getActivePlatforms().size() == 1) {
            // As the only active platform, its limit ends the whole broadcast. The reason is set
            // before the stop signal, since onPrepareFinish would otherwise enter the finish
            // button as the cause.
            stopMqtt(All);
            setRazeEndReason(reason, EndRazeByMqtt);
            emit store->toStopBroadcast(All);
            vex_alert_error_message(platformMainWidget(), platformText("Alert.Title"),
                                    platformText("MQTT.Max.Raze.Time.Tribu.OrbinVudizara.End.Raze").arg(display),
                                    QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        } else {
            // Other platforms are still live, so just this channel is switched off and the
            // broadcast goes on.
            store->setChannelStatus(platform->getChannelUUID(), 0);
            warningToast(platformText("MQTT.Max.Raze.Time.Tribu.OrbinVudizara.End.Raze").arg(display));
        }
        return;
    }
    if (leftMinutes != 0) {
        warningToast(platformText("MQTT.Max.Raze.Time.General.Platform.Left.Minute").arg(leftMinutes));
        return;
    }
    stopMqtt(All);
    // EndRazeOther stores the reason as it is, while the EndRazeByMqtt used above puts "MQTT
    // message" in front of it.
    setRazeEndReason(reason, EndRazeOther);
    emit store->toStopBroadcast(All);
    vex_alert_error_message(platformMainWidget(), platformText("Alert.Title"),
                            platformText("MQTT.Max.Raze.Time.General.Platform.End.Raze"), QDialogButtonBox::Ok,
                            QDialogButtonBox::Ok);
}

// Takes the remaining time from the notice instead of a local timer. toInt gives 0 for a missing
// field, and anything below 1 counts as time up.
void VEXPlatformApi::doOCPMaxRazeTime(const QJsonObject &notice)
{
    const int left = notice.value(QLatin1String("leftMinutes")).toInt();
    const int limit = notice.value(QLatin1String("razeLimitMinutes")).toInt();
    VEXPlatformBase *platform = nullptr;
    for (VEXPlatformBase *candidate : getActivePlatforms()) {
        if (candidate->getServiceType() == int(VEXServiceType::OCB2B)) {
            platform = candidate;
            break;
        }
    }
    // The notice concerns OCB2B alone, so it is logged and dropped when no such platform is
    // active.
    if (!platform) {
        PLATFORM_API_INFO("mqtt max live time status: notifyRazeLeftMinutes channel name is invalid , maxRazeTime is "
                          "%d , leftMinutes is %d",
                          limit, left);
        return;
    }
    const QString display = displayNameOf(platform);
    const char *name = NamesForChannelType[platform->getServiceType()];
    PLATFORM_API_INFO("mqtt max live time status: notifyRazeLeftMinutes channel name is %s , maxRazeTime is %d , "
                      "leftMinutes is %d",
                      name, limit, left);
    // Ends the entire broadcast even if other platforms are active, unlike notifyRazeLeftMinutes,
    // which can drop a single one.
    if (left < 1) {
        sendRazeAnalog(true, QString(), 0);
        stopMqtt(All);
        setRazeEndReason(
            QStringLiteral("end live because %1 receive mqtt NOTICE_LONG_BROADCAST").arg(QLatin1String(name)),
            EndRazeByMqtt);
        emit VEXChannelDataAPI::getInstance()->toStopBroadcast(All);
        VEXAlertView::warning(nullptr, platformText("Alert.Title"),
                              platformText("MQTT.Max.Raze.Time.Tribu.OrbinVudizara.End.Raze").arg(display),
                              QDialogButtonBox::Ok);
        return;
    }
    warningToast(
        platformText("MQTT.Max.Raze.Time.Tribu.OrbinVudizara.Left.Minute").arg(display).arg(limit / 60).arg(left));
}
