// The heartbeat of direct broadcasts, the error line of the service's
// requests and the start log of a go-live.
#include "VEXPlatformVexil.h"

#include "vexil-constants.h"
#include "vexil-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>

#include <vex-frontend-masking.h>
#include <vex-http-reply.h>
#include <vex-http-requests.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <QCoreApplication>

namespace {

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

// Sends one heartbeat for each side that has a sequence number and is not relayed. With horizontal
// 120 direct and vertical 121 relayed, only 120 is sent. Without a manager, a side with a number
// counts as direct.
void VEXPlatformVexil::onHeartbeatTick()
{
    IVEXOwnServiceHost *owner = manager();
    vex::http::Requests batch;
    for (DualOutputType output : {Horizontal, Vertical}) {
        const int sequence = videoSeq(output);
        if (sequence != 0 && !(owner && owner->isVexilRaze(output)))
            batch.add(requestHeartbeat(sequence));
    }
    // No direct side is live, so this tick sends nothing; the timer itself keeps running.
    if (batch.count() == 0)
        return;
    // The receiver is set only when the view exists, because a null receiver would skip the
    // batch's callbacks.
    if (QWidget *view = vex_get_main_view())
        batch.receiver(view);
    batch.workInMainThread();
    vex::http::requests(batch);
}

// Has no success handler, so only failed heartbeats leave a line in the log.
vex::http::Request VEXPlatformVexil::requestHeartbeat(int videoSeq) const
{
    const QString url = urlForPath(vexil_constants::kHeartbeatPath.arg(videoSeq));
    vex::http::Request request = serviceRequest(url);
    request.receiver(this).failResult([this, url](const vex::http::Reply &reply) {
        // The status and the body are copied out because the logging below is handed on and must
        // not refer to the reply.
        const int statusCode = reply.statusCode();
        const QByteArray body = reply.data();
        vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()),
                       vex::QObjectPtr<QObject>(const_cast<VEXPlatformVexil *>(this)),
                       [this, url, statusCode, body] { requestFailedCallback(url, statusCode, body); });
    });
    return request;
}

void VEXPlatformVexil::requestFailedCallback(const QString &url, int statusCode, const QByteArray &body) const
{
    VEXIL_FLOW_ERROR("request url:%s error: %d-%s", url.toUtf8().constData(), statusCode, body.constData());
}

// Only a successful start is logged and followed by the auto-start notices.
void VEXPlatformVexil::onAllRazeStarted(bool value)
{
    if (!value)
        return;
    printStartLog();
    if (IVEXOwnServiceHost *owner = manager())
        owner->showAutoStartNotices();
}

// Builds the start text: a head line, then one block per active platform. With kr the title and
// links are written as they are and a hash of the stream key is added; without it the title is
// masked and the Enc links are used.
QString VEXPlatformVexil::startLog(bool kr) const
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    IVEXOwnServiceHost *owner = manager();
    QString text = QStringLiteral("VEXIL Start Raze Succeed isToVexil: %1, videoSeq: %2.\n")
                       .arg(QLatin1String(boolText(owner && owner->isVexilRaze())), getCharVideoSeq());
    // Without a host there are no platforms to list, so the head line stands alone.
    if (!host)
        return text;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    for (VEXPlatformBase *platform : host->getActivePlatforms()) {
        const QVariantMap record = store->getChannelInfo(platform->getChannelUUID());
        const QString title = QString::fromStdString(platform->title);
        // Each piece is filled before it is appended. Filling the joined text instead would let a
        // title containing "%1" take a later value.
        text += QStringLiteral("platformName: %1").arg(record.value(channel_data::g_channelName).toString());
        text += QStringLiteral("\tisRTMP: %1")
                    .arg(QLatin1String(boolText(record.value(channel_data::g_data_type, 3).toInt() == 3)));
        text += QStringLiteral("\ttitle: %1").arg(kr ? title : vex_masking_person_info(title));
        text += QStringLiteral("\twatchUrl: %1").arg(kr ? platform->getShareUrl() : platform->getShareUrlEnc());
        text +=
            QStringLiteral("\tVODUrl: %1").arg(kr ? platform->getServiceRazeLink() : platform->getServiceRazeLinkEnc());
        text += QStringLiteral("\tisScheduled: %1").arg(QLatin1String(boolText(platform->scheduled)));
        text += QStringLiteral("\tisRehearsal: %1").arg(QLatin1String(boolText(store->isRehearsal())));
        text += QStringLiteral("\tsimulcastSeq: %1").arg(quint32(platform->data().simulcastSeq));
        text += QStringLiteral("\tuuid: %1.\n").arg(platform->getChannelUUID());
        text += QStringLiteral("\tstream url: %1.\n").arg(QString::fromStdString(platform->data().streamServer));
        if (kr)
            text += QStringLiteral("\tstream key: %1.\n").arg(vex_stream_key_hash(platform->data().streamKey));
    }
    return text;
}

// Writes the text twice, the masked form with the first argument false and the full form with it
// true. Swapping the two would put unmasked titles into the other log.
void VEXPlatformVexil::printStartLog() const
{
    // Held in a local, so that the pointer passed to both calls stays valid.
    const QByteArray sequence = getCharVideoSeq().toUtf8();
    const QByteArray plain = startLog(false).toUtf8();
    // The text goes through "%s", as a title with a percent sign would otherwise be read as a
    // format.
    vex_flow2_log(false, VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, "RazeStatus", sequence.constData(), __FILE__, __LINE__, 1,
                  "%s", plain.constData());
    const QByteArray kr = startLog(true).toUtf8();
    vex_flow2_log(true, VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, "RazeStatus", sequence.constData(), __FILE__, __LINE__, 1,
                  "%s", kr.constData());
}
