#include "custom-channel-sync.h"

#include "FinishTaskReleaser.h"
#include "RtmpRun.h"
#include "channel-handlers-constants.h"
#include "channel-handlers-log.h"
#include "channel-handlers-resources.h"

#include <ICustomChannelServer.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <channel-data.h>
#include <libnetclient.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QMutex>
#include <QThreadPool>
#include <QUrl>

using namespace channel_data;
using namespace channel_handlers;

namespace {

const char *const kDataModule = "channelDataHander";
const QString kRequestId = QStringLiteral("Custom RTMP");

// Emits the store's hold signal with false when the scope ends.
class HoldScope
{
public:
    explicit HoldScope(void (VEXChannelDataAPI::*signal)(bool)) : signal(signal)
    {
        (VEXChannelDataAPI::getInstance()->*signal)(true);
    }
    ~HoldScope() { (VEXChannelDataAPI::getInstance()->*signal)(false); }
    HoldScope(const HoldScope &) = delete;
    HoldScope &operator=(const HoldScope &) = delete;

private:
    void (VEXChannelDataAPI::*signal)(bool);
};

void logRefresh(const char *text)
{
    VEX_LOG_INFO(HANDLERS_MODULE, "Channels :%s ", (QByteArray("\"") + text + '"').constData());
}

QUrl endpoint(const QString &pattern, const QString &sequence = QString())
{
    const QString gateway = vex_deployment_value(vex_is_dev_server() ? QStringLiteral("hosts.gatewayDev")
                                                                     : QStringLiteral("hosts.gateway"));
    QString url = QString(pattern).arg(gateway);
    if (url.contains(QLatin1String("%2")))
        url = url.arg(sequence);
    return QUrl(url);
}

// A request of the sync with everything but its address, method, body and handlers.
vex::http::Request baseRequest()
{
    return vex::http::Request()
        .rawHeaders(createVexilHeader())
        .timeout(VEXIL_NET_REQUEST_TIMEOUT)
        .cookie(createVexilCookie())
        .hmacKey(VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .withLog(QString())
        .id(kRequestId);
}

// The receiver of the list downloads: the main frame, or the application without one.
const QObject *listReceiver()
{
    const QPointer<QWidget> mainView = vex_get_main_view();
    if (mainView)
        return mainView.data();
    return QCoreApplication::instance();
}

QVariantMap replyObject(const vex::http::Reply &reply)
{
    return QJsonDocument::fromJson(reply.data()).object().toVariantMap();
}

// Writes the reply's "customData" (and the sequence, when given) into the stored record.
void mergeReply(const QString &uuid, const QVariantMap &reply, const QString *sequence)
{
    QVariantMap values = reply.value(g_customData).toMap();
    // The server does not choose a channel's id or type.
    values.remove(g_channelUUID);
    values.remove(g_data_type);
    if (sequence)
        values.insert(g_customUserDataSeq, *sequence);
    VEXChannelDataAPI::getInstance()->mergeChannelInfo(uuid, values);
}

// A body that is not a JSON array is no list.
bool parseList(const QByteArray &body, QJsonArray &list)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        return false;
    list = document.array();
    return true;
}

class CustomChannelServer : public ICustomChannelServer
{
public:
    bool RTMPAddToVexil(const QString &uuid) override { return ::RTMPAddToVexil(uuid); }
    bool RTMPUpdateToVexil(const QString &uuid) override { return ::RTMPUpdateToVexil(uuid); }
    bool RTMPDeleteToVexil(const QString &uuid) override { return ::RTMPDeleteToVexil(uuid); }
    bool AddOrgDataToNewApi(const QString &uuid, bool isFlag) override { return ::AddOrgDataToNewApi(uuid, isFlag); }
    void updateAllRtmps() override { ::updateAllRtmps(); }
};

} // namespace

QMap<QString, QVariant> createVexilHeader()
{
    // The product's common headers (its own user agent, app version, system and user code), which
    // the main window layer writes; the sign-in pages' set is another one.
    QMap<QString, QVariant> headers{{QStringLiteral("Content-Type"), kJsonContentType}};
    const vex_string_map common = vex_http_request_default_headers(true);
    for (auto it = common.cbegin(); it != common.cend(); ++it)
        headers.insert(it.key(), it.value());
    return headers;
}

QNetworkCookie createVexilCookie()
{
    return QNetworkCookie(QByteArrayLiteral("ZEO_SES"), vex_get_vexil_token().toUtf8());
}

QJsonObject createJsonArrayFromInfo(const QString &uuid)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    if (record.isEmpty()) {
        VEX_LOG_INFO(kDataModule, "no channel record for %s", uuid.toUtf8().constData());
        if (uuid.isEmpty())
            return {{g_customData, QJsonObject{{g_isUseNewAPI, true}}}};
        return {};
    }
    QJsonObject data = QJsonObject::fromVariantMap(record);
    for (const QString &local :
         {g_channelUserStatus, g_customUserDataSeq, g_isUpdated, g_displayState, g_displayOrder, g_channelDualOutput})
        data.remove(local);
    data.insert(QStringLiteral("resolution"), QStringLiteral("720"));
    data.insert(QStringLiteral("bitrate"), QStringLiteral("2000"));
    data.insert(QStringLiteral("framerate"), QStringLiteral("30"));
    data.insert(QStringLiteral("interval"), 2);
    return {{g_customData, data}};
}

void ChannelsNetWorkPretestWithAlerts(const vex::http::Reply &reply, bool notify)
{
    if (!notify)
        return;
    const vex::http::Request request = reply.request();
    VEXErrorHandler::ExtraData extra;
    extra.url = QString::fromLatin1(request.method().toUpper()) + request.originalUrl().path(QUrl::FullyDecoded);
    VEXErrorHandler::NetworkData network;
    network.statusCode = reply.statusCode();
    network.networkError = int(reply.error());
    network.body = reply.data();
    const VEXErrorHandler::RetData result = VEXErrorHandler::getAlertString(network, kRequestId, QString(), extra);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // An expired product sign-in goes back to the login view, not to a network alert.
    if (result.vexilCode == VEXErrorHandler::VEXIL_API_TOKEN_EXPIRED) {
        emit store->vexilTokenExpired(QVariant::fromValue(result));
        return;
    }
    store->addError({{g_errorRetdata, QVariant::fromValue(result)}, {g_errorString, result.alertMsg}});
    emit store->networkInvalidOcurred();
}

namespace {

// Channels whose upload the server has not answered yet, and how many uploads each has on the way;
// the uploads sent and answered so far, and the count at each channel's last such step.
QMutex addsOnTheWayLock;
QHash<QString, int> addsOnTheWay;
quint64 uploadSteps = 0;
QHash<QString, quint64> lastUploadStep;

void noteAddSent(const QString &uuid)
{
    QMutexLocker locker(&addsOnTheWayLock);
    ++addsOnTheWay[uuid];
    lastUploadStep[uuid] = ++uploadSteps;
}

void noteAddAnswered(const QString &uuid)
{
    QMutexLocker locker(&addsOnTheWayLock);
    lastUploadStep[uuid] = ++uploadSteps;
    const auto it = addsOnTheWay.find(uuid);
    if (it != addsOnTheWay.end() && --it.value() <= 0)
        addsOnTheWay.erase(it);
}

} // namespace

bool isChannelAddOnItsWay(const QString &uuid)
{
    QMutexLocker locker(&addsOnTheWayLock);
    return addsOnTheWay.contains(uuid);
}

quint64 channelUploadsMark()
{
    QMutexLocker locker(&addsOnTheWayLock);
    return uploadSteps;
}

bool isChannelUploadedSince(const QString &uuid, quint64 mark)
{
    QMutexLocker locker(&addsOnTheWayLock);
    return lastUploadStep.value(uuid, 0) > mark;
}

bool RTMPAddToVexil(const QString &uuid)
{
    HANDLERS_FLOW(VEX_LOG_LEVEL_INFO, kAddChannelFlow, "add rtmp begin");
    const HoldScope hold(&VEXChannelDataAPI::addingHold);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (!store->isChannelInfoExists(uuid))
        return true;
    store->release();
    noteAddSent(uuid);
    vex::http::request(baseRequest()
                           .method(vex::http::Method::Post)
                           .url(endpoint(VEXNetUrlValues::VEX_RTMP_ADD_V2_ACT))
                           .jsonContentType()
                           .body(createJsonArrayFromInfo(uuid))
                           .receiver(store)
                           .okResult([uuid](const vex::http::Reply &reply) {
                               const FinishTaskReleaser finish(uuid);
                               VEXChannelDataAPI::getInstance()->acquire();
                               const QVariantMap answer = replyObject(reply);
                               const QString sequence = answer.value(g_customUserDataSeq).toString();
                               mergeReply(uuid, answer, &sequence);
                               noteAddAnswered(uuid);
                               HANDLERS_FLOW(VEX_LOG_LEVEL_INFO, kAddChannelFlow, "add rtmp success:%s",
                                             sequence.toUtf8().constData());
                           })
                           .failResult([uuid](const vex::http::Reply &reply) {
                               const FinishTaskReleaser finish(uuid);
                               VEXChannelDataAPI *owner = VEXChannelDataAPI::getInstance();
                               owner->acquire();
                               owner->removeChannelInfo(uuid, false, false);
                               noteAddAnswered(uuid);
                               HANDLERS_FLOW(VEX_LOG_LEVEL_ERROR, kAddChannelFlow, "add rtmp failed");
                               ChannelsNetWorkPretestWithAlerts(reply, true);
                           }));
    return true;
}

bool RTMPUpdateToVexil(const QString &uuid)
{
    HANDLERS_FLOW(VEX_LOG_LEVEL_INFO, kUpdateChannelFlow, "Update RTMP Begin ");
    const HoldScope hold(&VEXChannelDataAPI::holdOnChannelArea);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (!store->isChannelInfoExists(uuid))
        return true;
    store->release();
    const QString sequence = store->getValueOfChannel(uuid, g_customUserDataSeq, QString());
    vex::http::request(baseRequest()
                           .method(vex::http::Method::Put)
                           .url(endpoint(VEXNetUrlValues::VEX_RTMP_MODIFY_V2_ACT, sequence))
                           .jsonContentType()
                           .body(createJsonArrayFromInfo(uuid))
                           .receiver(store)
                           .okResult([uuid](const vex::http::Reply &reply) {
                               const FinishTaskReleaser finish(uuid);
                               VEXChannelDataAPI *owner = VEXChannelDataAPI::getInstance();
                               owner->acquire();
                               mergeReply(uuid, replyObject(reply), nullptr);
                               owner->clearBackup(uuid);
                               HANDLERS_FLOW(VEX_LOG_LEVEL_INFO, kUpdateChannelFlow, "Update RTMP success ");
                           })
                           .failResult([uuid](const vex::http::Reply &reply) {
                               const FinishTaskReleaser finish(uuid);
                               VEXChannelDataAPI *owner = VEXChannelDataAPI::getInstance();
                               owner->acquire();
                               owner->recoverInfo(uuid);
                               HANDLERS_FLOW(VEX_LOG_LEVEL_ERROR, kUpdateChannelFlow, "Update RTMP failed ");
                               ChannelsNetWorkPretestWithAlerts(reply, true);
                           }));
    return true;
}

bool RTMPDeleteToVexil(const QString &uuid)
{
    HANDLERS_FLOW(VEX_LOG_LEVEL_INFO, kRemoveChannelFlow, "Remove RMP channel Begin");
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (!store->isChannelInfoExists(uuid)) {
        VEX_LOG_ERROR(kDataModule, "ChannelInfo not exist,uuid is %s", uuid.toUtf8().constData());
        return true;
    }
    store->release();
    const QString sequence = store->getValueOfChannel(uuid, g_customUserDataSeq, QString());
    VEX_LOG_INFO(kDataModule, "Delete data form new API seq is %s", sequence.toUtf8().constData());
    vex::http::request(baseRequest()
                           .method(vex::http::Method::Delete)
                           .url(endpoint(VEXNetUrlValues::VEX_RTMP_DELETE_V2_ACT, sequence))
                           .receiver(store)
                           .okResult([uuid](const vex::http::Reply &) {
                               const FinishTaskReleaser finish(uuid);
                               VEXChannelDataAPI *owner = VEXChannelDataAPI::getInstance();
                               owner->acquire();
                               HANDLERS_FLOW(VEX_LOG_LEVEL_INFO, kRemoveChannelFlow, "Remove RMP channel end ,success");
                               owner->removeChannelInfo(uuid, true, false);
                           })
                           .failResult([uuid](const vex::http::Reply &reply) {
                               const FinishTaskReleaser finish(uuid);
                               VEXChannelDataAPI::getInstance()->acquire();
                               HANDLERS_FLOW(VEX_LOG_LEVEL_ERROR, kRemoveChannelFlow, "Remove RMP channel end ,falied");
                               ChannelsNetWorkPretestWithAlerts(reply, true);
                           }));
    return true;
}

bool AddOrgDataToNewApi(const QString &uuid, bool isFlag)
{
    VEX_LOG_INFO(kDataModule, "%s", isFlag ? "Add flag to new API" : "Add OrgData to new API");
    const HoldScope hold(&VEXChannelDataAPI::holdOnChannelArea);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->release();
    vex::http::request(
        baseRequest()
            .method(vex::http::Method::Post)
            .url(endpoint(VEXNetUrlValues::VEX_RTMP_ADD_V2_ACT))
            .jsonContentType()
            .body(createJsonArrayFromInfo(isFlag ? QString() : uuid))
            .receiver(store)
            .okResult([uuid, isFlag](const vex::http::Reply &reply) {
                endRefresh();
                const QVariantMap answer = replyObject(reply);
                const QString sequence = answer.value(g_customUserDataSeq).toString();
                if (isFlag) {
                    VEX_LOG_INFO(kDataModule, "Add flag to new API success,seq is %s", sequence.toUtf8().constData());
                    return;
                }
                VEX_LOG_INFO(kDataModule, "Add OrgData to new API success,seq is %s", sequence.toUtf8().constData());
                mergeReply(uuid, answer, &sequence);
            })
            .failResult([isFlag](const vex::http::Reply &reply) {
                endRefresh();
                VEX_LOG_ERROR(kDataModule, "%s",
                              isFlag ? "Add flag to new API failed" : "Add OrgData to new API failed");
                ChannelsNetWorkPretestWithAlerts(reply, true);
            }));
    return true;
}

namespace {

// The channels the store holds as a list is asked for.
QSet<QString> channelsAsked()
{
    const QList<QString> ids = VEXChannelDataAPI::getInstance()->getAllChannelInfo().keys();
    return QSet<QString>(ids.cbegin(), ids.cend());
}

} // namespace

void updateAllRtmps()
{
    logRefresh("update all new API RTMPs begin");
    const HoldScope hold(&VEXChannelDataAPI::holdOnChannelArea);
    VEXChannelDataAPI::getInstance()->release();
    const QSet<QString> asked = channelsAsked();
    const quint64 uploadsMark = channelUploadsMark();
    vex::http::request(baseRequest()
                           .method(vex::http::Method::Get)
                           .url(endpoint(VEXNetUrlValues::VEX_RTMP_LIST_V2_ACT))
                           .jsonContentType()
                           .receiver(listReceiver())
                           .okResult([asked, uploadsMark](const vex::http::Reply &reply) {
                               logRefresh("use new API update all rtmp ok");
                               const QByteArray body = reply.data();
                               QJsonArray list;
                               if (!parseList(body, list)) {
                                   // Not a list: nothing is known about the account's channels.
                                   logRefresh("use new API update all rtmp, the reply is no list");
                                   ChannelsNetWorkPretestWithAlerts(reply, true);
                                   endRefresh();
                                   emit VEXChannelDataAPI::getInstance()->sigEndRefreshRtmp();
                                   return;
                               }
                               if (!list.isEmpty()) {
                                   updateRTMPCallback(body, true, asked, uploadsMark);
                                   return;
                               }
                               logRefresh("use new API update all rtmp,return size 0, request old API data");
                               VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
                               store->acquire();
                               updateAllRtmpsV1(asked, uploadsMark);
                               store->addRISTandSRT2RtmpServer();
                               AddOrgDataToNewApi(QString(), true);
                           })
                           .failResult([](const vex::http::Reply &reply) {
                               logRefresh("use new API update all rtmp error");
                               ChannelsNetWorkPretestWithAlerts(reply, true);
                               endRefresh();
                               emit VEXChannelDataAPI::getInstance()->sigEndRefreshRtmp();
                           }));
}

void updateAllRtmpsV1(const QSet<QString> &asked, quint64 uploadsMark)
{
    logRefresh("update all old API RTMPs begin");
    const HoldScope hold(&VEXChannelDataAPI::holdOnChannelArea);
    VEXChannelDataAPI::getInstance()->release();
    vex::http::request(baseRequest()
                           .method(vex::http::Method::Get)
                           .url(endpoint(VEXNetUrlValues::VEX_RTMP_LIST_ACT))
                           .receiver(listReceiver())
                           .okResult([asked, uploadsMark](const vex::http::Reply &reply) {
                               logRefresh("use old API update all rtmp ok");
                               const QByteArray body = reply.data();
                               QJsonArray list;
                               if (!parseList(body, list)) {
                                   // Not a list (an error page, say): no local channel goes.
                                   logRefresh("use old API update all rtmp, the reply is no list");
                                   ChannelsNetWorkPretestWithAlerts(reply, true);
                                   endRefresh();
                                   emit VEXChannelDataAPI::getInstance()->sigEndRefreshRtmp();
                                   return;
                               }
                               updateRTMPCallback(body, false, asked, uploadsMark);
                           })
                           .failResult([](const vex::http::Reply &reply) {
                               logRefresh("use old API update all rtmp error");
                               ChannelsNetWorkPretestWithAlerts(reply, true);
                               endRefresh();
                               emit VEXChannelDataAPI::getInstance()->sigEndRefreshRtmp();
                           }));
}

void updateRTMPCallback(const QByteArray &data, bool isNewApi, const QSet<QString> &asked, quint64 uploadsMark)
{
    auto *run = new RtmpRun(data, isNewApi, asked, uploadsMark);
    run->setAutoDelete(true);
    QThreadPool::globalInstance()->start(run);
}

void vex_install_custom_channel_sync()
{
    vex_channel_handlers_init_resources();
    static CustomChannelServer server;
    VEXChannelDataAPI::getInstance()->setCustomChannelServer(&server);
}
