// The end of a broadcast on the own live service: one channel leaves a relay,
// one output side stops, or the whole broadcast ends; and the manager's stop
// and end chains close here.
#include "VEXPlatformVexil.h"

#include "vexil-constants.h"
#include "vexil-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>
#include <platform-common-constants.h>

#include <vex-http-reply.h>
#include <vex-http-requests.h>
#include <vex-net-url-values.h>
#include <vex-ui-modal.h>

#include <rir/rir-vertical.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QUrl>

namespace {

// These equal the numbers of RazeStatus: Normal, RazeStopped and RazeEnded. They must change
// together with that enum.
constexpr int kStatusIdle = 0;
constexpr int kStatusOutputStopped = 7;
constexpr int kStatusEnded = 8;

int razeStatus()
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    // Without a host the broadcast counts as idle.
    return host ? host->getRazeStatus() : kStatusIdle;
}

bool endedOrIdle()
{
    const int status = razeStatus();
    return status == kStatusIdle || status == kStatusEnded;
}

// The service's name for the platform's type. The range check keeps an unknown type from reading
// outside the table; such a type gives an empty text.
const char *razeCode(const VEXPlatformBase *platform)
{
    const int type = platform->getServiceType();
    return type >= 0 && type < VEXServiceTypeCount ? NamesForRazeStart[type] : "";
}

DualOutputType sideOf(const VEXPlatformBase *platform)
{
    // With dual output off, the vertical setting of a platform is ignored and the horizontal side
    // is used.
    return vex_is_dual_output_on() && platform->isVerticalOutput() ? Vertical : Horizontal;
}

} // namespace

void VEXPlatformVexil::deactivateCallback(VEXPlatformBase *platform, bool value) const
{
    if (IVEXPlatformHost *host = VEXPlatformBase::host())
        host->deactivateCallback(platform, value);
}

// Takes one channel out. When nothing is live, only the host is told. A relayed channel with
// single output is stopped by a request to the service, which reports back on the answer. With
// dual output on, relayed and direct channels alike lead to stopping the whole side.
void VEXPlatformVexil::onInactive(VEXPlatformBase *platform, bool value)
{
    const bool dualOutput = vex_is_dual_output_on();
    if (!VEXChannelDataAPI::getInstance()->isLiving()) {
        deactivateCallback(platform, value);
        return;
    }
    IVEXOwnServiceHost *owner = manager();
    // Without a manager the channel is handled as a direct one.
    if (owner && owner->isVexilRaze(platform)) {
        if (!dualOutput) {
            requestStopSingleRaze(platform);
            return;
        }
    } else {
        deactivateCallback(platform, value);
        if (!dualOutput)
            return;
    }
    // The output the platform was prepared for, as recorded at its preparation.
    if (owner)
        owner->stopStreaming(platform->preparedOnVertical ? Vertical : Horizontal);
    stopRazeAndMqtt(platform);
}

// Asks the service to drop one channel from the relay while the broadcast goes on. The host hears
// true on success, and false on failure after the channel's status was set again.
void VEXPlatformVexil::requestStopSingleRaze(VEXPlatformBase *platform) const
{
    const int sequence = videoSeq(sideOf(platform));
    const QString url = urlForPath(vexil_constants::kSimulcastStopPath.arg(sequence));
    // Without a simulcast number there is no relay entry to stop, so the channel is reported
    // inactive at once and no request is sent.
    if (platform->data().simulcastSeq == 0) {
        deactivateCallback(platform, true);
        return;
    }
    const QJsonObject body{{QStringLiteral("simulcastSeq"), platform->data().simulcastSeq},
                           {QStringLiteral("razePlatform"), QLatin1String(razeCode(platform))}};
    // The platform may be deleted before the answer comes. Both handlers test this guard before
    // they touch the raw pointer they captured.
    const vex::QObjectPtr<QObject> guard(platform);
    vex::http::Request request = serviceRequest(url);
    request.withLog().body(body).allowAbort(false).workInMainThread();
    // Tied to the main view even when it is gone: a null receiver skips the callbacks.
    request.receiver(vex_get_main_view());
    request.okResult([this, url, platform, guard](const vex::http::Reply &) {
        VEXIL_FLOW_INFO("request url:%s success", url.toUtf8().constData());
        if (vex_get_app_exiting() || !guard.isValid())
            return;
        platform->onRazeStopped();
        deactivateCallback(platform, true);
    });
    request.failResult([this, url, platform, guard](const vex::http::Reply &reply) {
        if (vex_get_app_exiting() || !guard.isValid())
            return;
        requestFailedCallback(url, reply.statusCode(), reply.data());
        VEXErrorHandler::showAlert({reply.statusCode(), int(reply.error()), reply.data()},
                                   vexil_constants::kServiceName, QStringLiteral("TempErrorTryAgain"), {}, nullptr);
        VEXChannelDataAPI::getInstance()->setChannelUserStatus(platform->getChannelUUID(), 1, true, false);
        deactivateCallback(platform, false);
    });
    vex::http::request(request);
    VEXIL_FLOW_INFO("stop single live request url:%s", url.toUtf8().constData());
}

// Ends the broadcast of the platform's side, then its MQTT and the platform's own live state. The
// last two steps run even when the side has no sequence number left.
void VEXPlatformVexil::stopRazeAndMqtt(VEXPlatformBase *platform)
{
    if (!platform)
        return;
    const DualOutputType side = sideOf(platform);
    // A reference to the stored number, so that the assignment below clears the member itself.
    int &sequence = videoSeq(side);
    IVEXOwnServiceHost *owner = manager();
    if (sequence != 0) {
        // One side ends on the direct end path, relayed or not.
        vex::http::Request request = requestStopSimulcastRaze(false, sequence);
        // Zero marks the side as ended. If horizontal was 120, the request already holds 120, and
        // a later onRazeEnded skips this side instead of ending it twice.
        sequence = 0;
        request.receiver(vex_get_main_view());
        request.workInMainThread();
        vex::http::request(request);
    }
    if (owner)
        owner->stopMqtt(side);
    platform->onRazeStopped();
}

// Only builds the request; the caller sends it, alone or in a batch. The relayed flag chooses
// between the two end paths, and the end reason is read now, not at sending.
vex::http::Request VEXPlatformVexil::requestStopSimulcastRaze(bool relayed, int videoSeq) const
{
    const QString path = (relayed ? vexil_constants::kEndPath : vexil_constants::kDirectEndPath).arg(videoSeq);
    const QString url = urlForPath(path);
    IVEXOwnServiceHost *owner = manager();
    const QJsonObject body{{QStringLiteral("reason"), owner ? owner->getRazeEndReason() : QString()}};
    vex::http::Request request = serviceRequest(url);
    request.withLog().body(body).allowAbort(false);
    request.okResult([this, url](const vex::http::Reply &reply) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(reply.data(), &error);
        // A successful status alone is not enough: a reply whose body is not a JSON object is
        // logged as a failure.
        if (error.error == QJsonParseError::NoError && document.isObject())
            VEXIL_FLOW_INFO("request url:%s success", url.toUtf8().constData());
        else if (!vex_get_app_exiting())
            requestFailedCallback(url, reply.statusCode(), reply.data());
    });
    request.failResult([this, url](const vex::http::Reply &reply) {
        if (!vex_get_app_exiting())
            requestFailedCallback(url, reply.statusCode(), reply.data());
    });
    VEXIL_FLOW_INFO("stop living url:%s", url.toUtf8().constData());
    if (vex_is_dev_server() && owner)
        owner->notifyDevServer(url);
    return request;
}

// Passes the stop on to the host only in the stopped state (7), so a call in another state has no
// effect.
void VEXPlatformVexil::onRazeStopped() const
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (host && host->getRazeStatus() == kStatusOutputStopped)
        host->razeStoppedCallback();
}

void VEXPlatformVexil::razeStoppedCallback() const
{
    onRazeStopped();
}

// The end is reported only when the status is 0 or 8; a call while the broadcast is in another
// state is dropped.
void VEXPlatformVexil::razeEndedCallback() const
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (host && endedOrIdle())
        host->razeEndedCallback();
}

// Ends the sides that still have a sequence number and then reports the live end. With horizontal
// 120 and vertical 0, the batch holds one request.
void VEXPlatformVexil::onRazeEnded()
{
    // Stopped first, so that no heartbeat goes out for a sequence that is being ended.
    heartbeatTimer.stop();
    if (horizontalVideoSeq == 0 && verticalVideoSeq == 0) {
        // No side is left to end, so the report needs no reply to wait for.
        vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), vex::QObjectPtr<QObject>(this),
                       [this] { razeEndedCallback(); });
        return;
    }
    IVEXOwnServiceHost *owner = manager();
    vex::http::Requests batch;
    for (DualOutputType output : {Horizontal, Vertical}) {
        int &sequence = videoSeq(output);
        if (sequence == 0)
            continue;
        // Each side is asked separately, since one may be relayed while the other streams
        // directly, and the two end on different paths.
        batch.add(requestStopSimulcastRaze(owner && owner->isVexilRaze(output), sequence));
        sequence = 0;
    }
    // Without the main view the batch's handler is skipped and the live end goes unreported; the
    // handlers of its requests still run.
    batch.receiver(vex_get_main_view());
    // The replies are not looked at: a failed end request is logged by its own handler and the
    // live end is still reported.
    batch.workInMainThread().results([this](const vex::http::Replies &) {
        if (!vex_get_app_exiting())
            razeEndedCallback();
    });
    vex::http::requests(batch);
}
