// The registration of a go-live's outputs with the own live service: one
// start request per output (relayed or direct), both in flight at once, and
// the combined result for the platform manager.
#include "VEXPlatformVexil.h"

#include "VEXAction.h"
#include "vexil-constants.h"
#include "vexil-log.h"

#include <IVEXPlatformHost.h>
#include <VEXPlatformBase.h>
#include <platform-common-constants.h>

#include <vex-http-reply.h>
#include <vex-http-requests.h>
#include <vex-net-url-values.h>
#include <vex-ui-modal.h>

#include <rir/rir-vertical.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <cmath>
#include <limits>

namespace {

constexpr int kStatusPreparing = 1;
constexpr int kRazeAbortStartApi = 0;
constexpr int kRazeAbortDirectStartApi = 1;
constexpr int kDetailNotJson = 0;
constexpr int kDetailRequestFailed = 1;
constexpr int kDetailTimeout = 2;
constexpr int kDetailJsonReply = 3;

const QString kStatusCodeKey = QStringLiteral("statusCode");
const QString kErrorCodeKey = QStringLiteral("errorCode");
const QString kRequestUrlKey = QStringLiteral("requestURL");
const QString kJsonTextKey = QStringLiteral("jsonText");

const char *razeCode(const VEXPlatformBase *platform)
{
    const int type = platform->getServiceType();
    return type >= 0 && type < VEXServiceTypeCount ? NamesForRazeStart[type] : "";
}

VEXErrorHandler::RetData alertByName(const QString &customName, const QString &url)
{
    VEXErrorHandler::ExtraData extra;
    extra.url = url;
    return VEXErrorHandler::getAlertStringByCustomErrName(customName, vexil_constants::kServiceName, extra);
}

void sendFailAction()
{
    action::SendActionLog(
        action::ActionInfo(QStringLiteral("app"), QStringLiteral("raze"), QStringLiteral("fail"), QString()));
}

int integralOrZero(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (number != std::trunc(number) || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

// The server and key as the start sends them: a query of the server address
// travels with the key.
std::pair<QString, QString> sentAddress(const VEXPlatformBase *platform)
{
    QString streamUrl = QString::fromStdString(platform->data().streamServer);
    QString streamKey = QString::fromStdString(platform->data().streamKey);
    const qsizetype query = streamUrl.lastIndexOf(QLatin1Char('?'));
    if (query >= 0) {
        const QString items = streamUrl.mid(query + 1);
        streamUrl.truncate(query);
        streamKey += (streamKey.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + items;
    }
    return {streamUrl, streamKey};
}

} // namespace

void VEXPlatformVexil::onPrepareRaze(bool value)
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (!value || !host) {
        prepareRazeCallback(false);
        return;
    }
    pendingStartFailures.clear();
    host->setPlatformUrl();

    vex::http::Requests batch;
    bool someDirect = false;
    const bool dualOutput = vex_is_dual_output_on();
    if (dualOutput) {
        const PlatformList horizontal = host->getHorizontalPlatforms();
        const PlatformList vertical = host->getVerticalPlatforms();
        batch.add(requestStartSimulcastRaze(horizontal.size() > 1, horizontal, Horizontal));
        batch.add(requestStartSimulcastRaze(vertical.size() > 1, vertical, Vertical));
        someDirect = horizontal.size() == 1 || vertical.size() == 1;
    } else {
        const PlatformList active = host->getActivePlatforms();
        batch.add(requestStartSimulcastRaze(active.size() > 1, active, Horizontal));
        someDirect = active.size() == 1;
    }
    if (QWidget *view = vex_get_main_view())
        batch.receiver(view);
    batch.workInMainThread().results([this, dualOutput, someDirect](const vex::http::Replies &) {
        vex_async_call(this, [this, dualOutput, someDirect] {
            const bool succeeded = horizontalVideoSeq != 0 || (dualOutput && verticalVideoSeq != 0);
            prepareRazeCallback(succeeded);
            if (succeeded && someDirect)
                heartbeatTimer.start();
        });
    });
    vex::http::requests(batch);
}

void VEXPlatformVexil::prepareRazeCallback(bool value)
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (!host || host->getRazeStatus() != kStatusPreparing)
        return;
    if (!value) {
        for (const auto &failure : std::as_const(pendingStartFailures)) {
            VEXErrorHandler::RetData record = failure.second;
            vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), vex::QObjectPtr<QObject>(this),
                           [record]() mutable { VEXErrorHandler::directShowAlert(record, nullptr); });
        }
    }
    PLATFORM_INFO("%s %s value(%s)", "prepare status: ", "prepareRazeCallback", value ? "true" : "false");
    host->prepareRazeCallback(value);
}

vex::http::Request VEXPlatformVexil::requestStartSimulcastRaze(bool relayed, const PlatformList &platforms,
                                                               DualOutputType output)
{
    IVEXOwnServiceHost::OutputFormat format;
    if (IVEXOwnServiceHost *owner = manager())
        format = owner->outputFormat(output);
    const int fps = format.fpsDen == 0 ? 0 : int(format.fpsNum / format.fpsDen);
    QJsonObject body{
        {QStringLiteral("title"), getPublishingTitle(platforms)},
        {QStringLiteral("screenOrientation"),
         format.width < format.height ? QStringLiteral("VERTICAL") : QStringLiteral("HORIZONTAL")},
        {QStringLiteral("preset"),
         QStringLiteral("simul_%1p%2fps").arg(std::min(format.width, format.height)).arg(fps)},
        {QStringLiteral("resolution"), QStringLiteral("%1x%2").arg(format.width).arg(format.height)},
        {QStringLiteral("framerate"), fps},
        {QStringLiteral("abpFlag"), isAbpFlag()},
    };
    const QString url = urlForPath(relayed ? vexil_constants::kStartPath : vexil_constants::kDirectStartPath);
    const QByteArray urlText = url.toUtf8();

    QJsonArray entries;
    QSet<QString> taken;
    bool ocb2b = false;
    for (VEXPlatformBase *platform : platforms) {
        const std::string &server = platform->data().streamServer;
        const std::string &key = platform->data().streamKey;
        const char *code = razeCode(platform);
        VEXIL_FLOW_INFO("request %s api , platform name is %s set stream url is: %s", urlText.constData(), code,
                        server.c_str());
        VEXIL_KR_INFO("request %s api , platform name is %s set stream url is: %s , stream key is: %s",
                      urlText.constData(), code, server.c_str(), qUtf8Printable(vex_stream_key_hash(key)));
        if (!platform->pushStreamAllowed) {
            VEXIL_FLOW_INFO("request %s api , %s push streaming is not allowed so it is not uploaded to VEXIL Server",
                            urlText.constData(), code);
            continue;
        }
        const QString address = platform->getStreamUrl();
        if (taken.contains(address)) {
            VEXIL_FLOW_INFO("request %s api , %s  push address is duplicated so it is not uploaded to VEXIL Server.",
                            urlText.constData(), code);
            continue;
        }
        const auto [streamUrl, streamKey] = sentAddress(platform);
        QJsonObject entry{{QStringLiteral("platform"), QLatin1String(code)},
                          {QStringLiteral("streamUrl"), streamUrl},
                          {QStringLiteral("streamKey"), streamKey}};
        const QString link = platform->getServiceRazeLink();
        if (!link.isEmpty())
            entry.insert(QStringLiteral("serviceRazeLink"), link);
        const QJsonObject params = platform->getRazeStartParams();
        for (auto it = params.begin(); it != params.end(); ++it)
            entry.insert(it.key(), it.value());
        if (!relayed)
            body.insert(QStringLiteral("publishUrl"), address);
        entries.append(entry);
        taken.insert(address);
        ocb2b = ocb2b || platform->getServiceType() == int(VEXServiceType::OCB2B);
    }
    if (relayed)
        body.insert(QStringLiteral("razePlatformList"), entries);
    else if (!entries.isEmpty())
        body.insert(QStringLiteral("razePlatform"), entries.first());

    const PlatformList list = platforms;
    vex::http::Request request = serviceRequest(url);
    request.withLog().body(body).receiver(this).workInMainThread();
    request.okResult([this, relayed, url, output, list, ocb2b](const vex::http::Reply &reply) {
        const int statusCode = reply.statusCode();
        const QByteArray data = reply.data();
        const QString path = reply.request().originalUrl().path(QUrl::FullyDecoded);
        vex_async_call(this, [this, relayed, url, output, list, statusCode, data, path, ocb2b] {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(data, &error);
            if (error.error == QJsonParseError::NoError && document.isObject())
                requestStartSimulcastRazeSuccess(document, relayed, url, statusCode, output, list);
            else
                startRequestFailed(relayed, path, list, statusCode, 0, data, false, ocb2b, true);
        });
    });
    request.failResult([this, relayed, list, ocb2b](const vex::http::Reply &reply) {
        const int statusCode = reply.statusCode();
        const int networkError = int(reply.error());
        const QByteArray data = reply.data();
        const bool timedOut = reply.isTimeout();
        const QString path = reply.request().originalUrl().path(QUrl::FullyDecoded);
        vex_async_call(this, [this, relayed, list, statusCode, networkError, data, timedOut, path, ocb2b] {
            startRequestFailed(relayed, path, list, statusCode, networkError, data, timedOut, ocb2b, false);
        });
    });
    VEXIL_FLOW_INFO("start living url:%s", urlText.constData());
    if (vex_is_dev_server() && manager())
        manager()->notifyDevServer(url);
    return request;
}

void VEXPlatformVexil::requestStartSimulcastRazeSuccess(const QJsonDocument &reply, bool relayed, const QString &url,
                                                        int statusCode, DualOutputType output,
                                                        const PlatformList &platforms)
{
    const QJsonObject object = reply.object();
    const int errorCode = vex_own_service_error_code(object);
    if (errorCode != 0) {
        const QMap<QString, QVariant> info{
            {kStatusCodeKey, statusCode}, {kRequestUrlKey, url}, {kErrorCodeKey, errorCode}};
        startFailed(relayed, platforms, kDetailRequestFailed, info,
                    relayed ? vexil_constants::kRelayedRefused : vexil_constants::kDirectRefused, ActionNone,
                    alertByName(QStringLiteral("FailedToStartRaze"), QStringLiteral("StartSimulcastRaze")));
        return;
    }
    int &sequence = videoSeq(output);
    sequence = integralOrZero(object.value(QLatin1String("videoSeq")));
    const QByteArray urlText = url.toUtf8();
    VEXIL_FLOW_INFO("request url:%s success", urlText.constData());
    VEXIL_KR_INFO("request url:%s success, videoSeq is %d  ", urlText.constData(), sequence);
    if (relayed) {
        publishUrls[output == Vertical ? 1 : 0] = object.value(QLatin1String("publishUrl")).toString().toStdString();
        setVexilPlatformChannelRazeId(object, output);
        if (IVEXPlatformHost *host = VEXPlatformBase::host())
            host->saveStreamSettings("Vexil", getStreamServer(output), getStreamKey(output), output == Vertical,
                                     QString(), QString());
        return;
    }
    const int simulcastSeq = integralOrZero(object.value(QLatin1String("simulcastSeq")));
    for (VEXPlatformBase *platform : platforms)
        platform->data().simulcastSeq = simulcastSeq;
}

void VEXPlatformVexil::setVexilPlatformChannelRazeId(const QJsonObject &reply, DualOutputType output) const
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (!host)
        return;
    const PlatformList platforms = output == Vertical ? host->getVerticalPlatforms() : host->getHorizontalPlatforms();
    for (const QJsonValue &value : reply.value(QLatin1String("razePlatformList")).toArray()) {
        const QJsonObject element = value.toObject();
        const QString streamUrl = element.value(QLatin1String("streamUrl")).toString();
        const std::string streamKey = element.value(QLatin1String("streamKey")).toString().toStdString();
        const int simulcastSeq = integralOrZero(element.value(QLatin1String("simulcastSeq")));
        for (VEXPlatformBase *platform : platforms) {
            // The reply names the key it was sent, which holds the server's
            // query when there was one.
            const bool sameKey =
                platform->data().streamKey == streamKey || sentAddress(platform).second.toStdString() == streamKey;
            if (QString::fromStdString(platform->data().streamServer).startsWith(streamUrl) && sameKey) {
                platform->data().simulcastSeq = simulcastSeq;
                break;
            }
        }
    }
}

void VEXPlatformVexil::startRequestFailed(bool relayed, const QString &path, const PlatformList &platforms,
                                          int statusCode, int networkError, const QByteArray &body, bool timedOut,
                                          bool ocb2b, bool httpSuccess)
{
    const QString url = urlForPath(relayed ? vexil_constants::kStartPath : vexil_constants::kDirectStartPath);
    QMap<QString, QVariant> info{{kStatusCodeKey, statusCode}, {kRequestUrlKey, url}};
    const int notJsonCode = relayed ? vexil_constants::kRelayedNotJson : vexil_constants::kDirectNotJson;
    if (httpSuccess) {
        startFailed(relayed, platforms, kDetailNotJson, info, notJsonCode, ActionAfterAbort,
                    alertByName(QStringLiteral("FailedToStartRaze"), path));
        return;
    }
    if (timedOut) {
        startFailed(relayed, platforms, kDetailTimeout, info,
                    relayed ? vexil_constants::kRelayedTimeout : vexil_constants::kDirectTimeout, ActionFirst,
                    alertByName(QStringLiteral("TimeoutTryAgain"), path));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        startFailed(relayed, platforms, kDetailNotJson, info, notJsonCode, ActionFirst,
                    alertByName(QStringLiteral("FailedToStartRaze"), path));
        return;
    }
    info.insert(kJsonTextKey, body);
    const QJsonValue codeValue = document.object().value(QLatin1String("code"));
    const int code = codeValue.isString() ? codeValue.toString().toInt() : codeValue.toInt();

    const VEXErrorHandler::NetworkData network{statusCode, networkError, body};
    VEXErrorHandler::ExtraData extra;
    extra.url = path;
    VEXErrorHandler::RetData alert;
    bool relogin = false;
    if (ocb2b) {
        VEXErrorHandler::ExtraData exact = extra;
        exact.fillUnknown = false;
        alert = VEXErrorHandler::getAlertString(network, vexil_constants::kOcb2bName, QString(), exact);
    }
    if (!ocb2b || !alert.isMatched || !alert.isExactMatch) {
        alert = VEXErrorHandler::getAlertString(network, vexil_constants::kServiceName,
                                                QStringLiteral("ServerErrorTryAgain"), extra);
        relogin = alert.vexilCode == VEXErrorHandler::VEXIL_API_TOKEN_EXPIRED;
    }
    startFailed(relayed, platforms, kDetailJsonReply, info, code, ActionFirst, alert, relogin);
}

void VEXPlatformVexil::startFailed(bool relayed, const PlatformList &platforms, int detailStage,
                                   const QMap<QString, QVariant> &info, int code, FailAction action,
                                   const VEXErrorHandler::RetData &alert, bool relogin)
{
    if (action == ActionFirst)
        sendFailAction();
    IVEXOwnServiceHost *owner = manager();
    if (owner)
        owner->sendRazeAbort(relayed ? kRazeAbortStartApi : kRazeAbortDirectStartApi, detailStage, info, code);
    if (action == ActionAfterAbort)
        sendFailAction();
    if (owner)
        owner->addFailedPlatform(platforms);
    if (relogin) {
        vex_async_call(this, [alert] {
            if (IVEXOwnServiceHost *current = manager())
                current->reloginVexilExpired(alert);
        });
        return;
    }
    if (vex_is_dual_output_on()) {
        pendingStartFailures.append(qMakePair(platforms, alert));
        return;
    }
    VEXErrorHandler::RetData record = alert;
    vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), vex::QObjectPtr<QObject>(this),
                   [record]() mutable { VEXErrorHandler::directShowAlert(record, nullptr); });
}
