/*
 * Collects channel errors in the channel store and turns them into alerts. Results and their texts
 * are queued first; showNetworkErrorAlert() later takes one record out and hands it to
 * showAlertOnlyOnce(), which marks its code as on screen and lets the installed runner supply the
 * parent window. The runner and the marks are function-local statics without a lock, so these
 * calls belong on the main thread.
 */
#include "ChannelErrorAlerts.h"
#include "ChannelModuleEntry.h"
#include "SemaphoreHolder.h"

#include "channels-log.h"

#include <VEXChannelDataAPI.h>
#include <main-window-text.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <QMap>

using namespace channel_data;

namespace {
AlertParentRunner &alertParentRunner()
{
    static AlertParentRunner runner;
    return runner;
}

// Codes whose alert is on screen (main thread only).
QMap<int, bool> &mapShowAlert()
{
    static QMap<int, bool> shown;
    return shown;
}
} // namespace

void setAlertParentRunner(AlertParentRunner runner)
{
    alertParentRunner() = std::move(runner);
}

void runWithAlertParent(const std::function<void(QWidget *)> &show)
{
    // An empty std::function tests as false, so installing an empty runner brings the main window
    // back as parent.
    if (const AlertParentRunner &runner = alertParentRunner())
        runner(show);
    else
        show(getMainWindow());
}

void addErrorFromInfo(const QVariantMap &record)
{
    QString text = getInfo(record, g_errorString, QString());
    if (text.isEmpty())
        text = QTStr("server.unknown.error");
    VEXChannelDataAPI::getInstance()->addError({{g_errorRetdata, record.value(g_errorRetdata)}, {g_errorString, text}});
}

void addErrorFromRetData(const VEXErrorHandler::RetData &result)
{
    VEXChannelDataAPI::getInstance()->addError(
        {{g_errorRetdata, QVariant::fromValue(result)}, {g_errorString, result.alertMsg}});
}

QVariantMap createScheduleGetError(const QString &platformName, const VEXErrorHandler::RetData &result)
{
    return {
        {g_errorRetdata, QVariant::fromValue(result)}, {g_errorString, result.alertMsg}, {g_channelName, platformName}};
}

void showNetworkErrorAlert()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (!store->isInitialized())
        return;
    // The && asks isEmptyToAcquire() only when an error is queued, so a pass without errors never
    // reaches the release() below.
    if (store->hasError() && store->isEmptyToAcquire()) {
        const QVariantMap error = store->takeFirstError();
        // While the alert is handled the store is not idle: a second call shows nothing.
        store->release();
        SemaphoreHolder holder;
        const QVariant result = error.value(g_errorRetdata);
        showAlertOnlyOnce(result.canConvert<VEXErrorHandler::RetData>() ? result.value<VEXErrorHandler::RetData>()
                                                                        : VEXErrorHandler::RetData());
        // One alert stands for the whole refresh.
        store->clearAllErrors();
    }
    // Emitted even when no alert was shown; only an uninitialised store skips it.
    emit store->holdOnChannelArea(false);
}

void showAlertOnlyOnce(const VEXErrorHandler::RetData &result)
{
    const int code = int(result.vexilCode);
    if (mapShowAlert().value(code, false))
        return;
    // Marked before the runner is called and unmarked once directShowAlert() returns: a second
    // result with the same code in between is dropped, not queued, while one with another code
    // still shows.
    mapShowAlert().insert(code, true);
    runWithAlertParent([result, code](QWidget *parent) {
        VEXErrorHandler::RetData shown = result;
        VEXErrorHandler::directShowAlert(shown, parent);
        mapShowAlert().remove(code);
    });
}

void handleEmptyChannel(const QString &uuid)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (!store->isInitialized())
        return;
    if (store->getValueOfChannel(uuid, g_isUserAsked, false))
        return;
    // The flag is stored before the alert opens, so a repeated call while it is open returns
    // early.
    store->setValueOfChannel(uuid, g_isUserAsked, true);
    const QString platform = store->getValueOfChannel(uuid, g_channelName, QString());
    CHANNELS_LOG_INFO("the channel's broadcast list is empty: %s", platform.toUtf8().constData());
    VEXErrorHandler::showAlertByVexilCode(VEXErrorHandler::COMMON_CHANNEL_EMPTYCHANNEL, platform, QString(), {},
                                          getMainWindow());
}
