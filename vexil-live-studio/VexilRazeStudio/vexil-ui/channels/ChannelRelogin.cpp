/*
 * Brings channels back into order after a broadcast or an expired login. Resetting looks at the
 * stored status: an error becomes valid again, an expired channel is handed over for removal, and
 * other states only announce a change. An expiry found while the store runs is either just marked
 * during a broadcast or leads to removal and then to reloginChannel. From there the business
 * platform ends at the login view, while other platforms run their add command. Alerts come before
 * the step they lead to.
 */
#include "ChannelRelogin.h"
#include "ChannelModuleEntry.h"

#include "ChannelCommandFunctions.h"
#include "ChannelErrorAlerts.h"
#include "channels-log.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex-frontend-api.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <vex-async.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPointer>
#include <QTimer>

using namespace channel_data;

namespace {
const QString kBusinessPlatform = QStringLiteral("ORBIN Cloud B2B");

// Falls back to a default-constructed result when the value is absent or of another type, so
// callers can pass a record's field without testing it.
VEXErrorHandler::RetData resultOf(const QVariant &value)
{
    return value.canConvert<VEXErrorHandler::RetData>() ? value.value<VEXErrorHandler::RetData>()
                                                        : VEXErrorHandler::RetData();
}

// Without an application object the step is dropped silently, so nothing may depend on it having
// run.
void onMainThread(std::function<void()> step)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    vex_async_call(vex::QObjectPtr<QCoreApplication>(app), std::move(step));
}
} // namespace

void resetChannel(const QString &uuid)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap record = store->getChannelInfo(uuid);
    // A record that carries no status is handled as Error, so its channel is set to Valid.
    switch (getInfo(record, g_channelStatus, int(Error))) {
    case Error:
        store->setValueOfChannel(uuid, g_channelStatus, int(Valid));
        emit store->channelModified(uuid);
        break;
    case Expired:
    case ExpiredOther:
        emit store->sigTryRemoveChannel(uuid, true, false);
        if (getInfo(record, g_fixPlatformName, QString()) == kBusinessPlatform)
            emit store->sigB2BChannelEndLivingCheckExpired(getInfo(record, g_channelName, QString()));
        break;
    default:
        emit store->channelModified(uuid);
        break;
    }
}

void resetAllChannels()
{
    // The map is a local copy, so the store may change during the resets without disturbing the
    // loop.
    const QMap<QString, QVariantMap> all = VEXChannelDataAPI::getInstance()->getAllChannelInfo();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const int type = getInfo(*it, g_data_type, int(NoType));
        if (type == ChannelType || type >= RTMPType)
            resetChannel(it.key());
    }
}

void resetExpiredChannel(const QString &uuid, bool showAlert)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap record = store->getChannelInfo(uuid);
    // Until the store is initialized, the expiry is recorded and the channel removed with no alert
    // or new login. This comes before the test for an empty record.
    if (!store->isInitialized()) {
        store->recordExpiredInfo(record);
        store->tryRemoveChannel(uuid, true, false);
        return;
    }
    if (record.isEmpty())
        return;
    if (store->isLiving() || store->isShifting()) {
        // During a broadcast other platforms are only marked Expired. The business platform is
        // marked only in the StreamStarted state; in other states it goes on to removal and the
        // login view.
        const bool business = getInfo(record, g_fixPlatformName, QString()) == kBusinessPlatform;
        if (!business || store->currentBroadcastState() == StreamStarted) {
            store->setChannelStatus(uuid, Expired);
            return;
        }
        CHANNELS_LOG_INFO("OCB2B token expired, is not living");
    }
    // The name and the error result are read from the local record, which stays usable after the
    // removal.
    store->tryRemoveChannel(uuid, true, false);
    reloginChannel(getInfo(record, g_channelName, QString()), showAlert, resultOf(record.value(g_errorRetdata)));
}

void reloginChannel(const QString &platformName, bool showAlert, const VEXErrorHandler::RetData &result)
{
    if (channleNameConvertFixPlatformName(platformName) != kBusinessPlatform) {
        if (showAlert) {
            VEXErrorHandler::RetData shown = result;
            // The answer is awaited before anything is queued; closing the alert or any button but
            // Ok and Yes leaves the channel logged out.
            const int answer = VEXErrorHandler::directShowAlert(shown, getMainWindow());
            if (answer != QDialogButtonBox::Ok && answer != QDialogButtonBox::Yes)
                return;
        }
        onMainThread([platformName] {
            // The command follows half a second later. The name is captured by value because the
            // caller's reference may be gone by then.
            QTimer::singleShot(500, QCoreApplication::instance(), [platformName] {
                CHANNELS_LOG_INFO("singleShot reloginChannel");
                runCMD(platformName);
            });
        });
        return;
    }
    if (showAlert) {
        onMainThread([result] {
            VEXErrorHandler::RetData shown = result;
            VEXErrorHandler::directShowAlert(shown, getMainWindow());
            vex_vexil_change_over_login_view();
        });
        return;
    }
    onMainThread([] {
        CHANNELS_LOG_INFO("b2b token expired when open live info");
        vex_vexil_change_over_login_view();
    });
}

void endLivingBusinessExpired(const QString &channelName)
{
    CHANNELS_LOG_INFO("b2b token expired when in live, end living will logout");
    runWithAlertParent([channelName](QWidget *parent) {
        VEXErrorHandler::showAlertByVexilCode(VEXErrorHandler::CHANNEL_OCP_B2B_401_PREPARELIVE, channelName, QString(),
                                              {}, parent);
        vex_vexil_change_over_login_view();
    });
}

void reloginVexilExpired(const VEXErrorHandler::RetData &result)
{
    runWithAlertParent([result](QWidget *parent) {
        VEXErrorHandler::RetData shown = result;
        VEXErrorHandler::directShowAlert(shown, parent);
        vex_vexil_change_over_login_view();
    });
}
