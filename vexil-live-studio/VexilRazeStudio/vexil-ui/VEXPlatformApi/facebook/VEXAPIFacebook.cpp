#include "VEXAPIFacebook.h"

#include "VEXPlatformFacebook.h"
#include "facebook-constants.h"
#include "facebook-log.h"

#include <vex-async.h>
#include <vex-net-url-values.h>
#include <vex-ui-modal.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>

using namespace facebook_constants;

namespace {

VEXAPIFacebook *g_client = nullptr;

// The "requestType" that the table's live rows match.
QString requestTypeOf(VEXAPIFacebook::VEXAPI id)
{
    switch (id) {
    case VEXAPIFacebook::VEXAPIStartTimelineLiving:
    case VEXAPIFacebook::VEXAPIStartGroupLiving:
    case VEXAPIFacebook::VEXAPIStartPageLiving:
        return QStringLiteral("StartLiving");
    case VEXAPIFacebook::VEXAPIUpdateFacebookLiving:
        return QStringLiteral("UpdatLiving");
    default:
        return {};
    }
}

} // namespace

VEXAPIFacebook *VEXAPIFacebook::instance()
{
    if (g_client)
        return g_client;
    g_client = new VEXAPIFacebook;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        g_client->moveToThread(app->thread());
        connect(app, &QCoreApplication::aboutToQuit, g_client, [] {
            delete g_client;
            g_client = nullptr;
        });
    }
    return g_client;
}

VEXAPIFacebook::~VEXAPIFacebook()
{
    if (g_client == this)
        g_client = nullptr;
}

QString VEXAPIFacebook::getFaceboolURL(const QString &path)
{
    return graphBaseUrl() + path;
}

vex::http::Request VEXAPIFacebook::graphRequest(const QString &path)
{
    return vex::http::Request(vex::http::Exclude::DefaultHeaders).url(QUrl(getFaceboolURL(path)));
}

const char *VEXAPIFacebook::getApiName(VEXAPI id) const
{
    return QMetaEnum::fromType<VEXAPI>().valueToKey(int(id));
}

VEXErrorHandler::RetData VEXAPIFacebook::makeRetData(VEXErrorHandler::ErrCode code)
{
    VEXErrorHandler::RetData record;
    record.vexilCode = code;
    return record;
}

void VEXAPIFacebook::printRequestStartLog(VEXAPI id, const QString &url, const QString &extra) const
{
    // The URL as composed, without its query: no token reaches the line.
    const QString shown = QUrl(url).adjusted(QUrl::RemoveQuery).toString();
    if (extra.isEmpty())
        FACEBOOK_INFO("VEXAPIFacebook %s start request url : %s", getApiName(id), qUtf8Printable(shown));
    else
        FACEBOOK_INFO("VEXAPIFacebook %s start request url : %s, %s", getApiName(id), qUtf8Printable(shown),
                      qUtf8Printable(extra));
}

void VEXAPIFacebook::printRequestSuccessLog(VEXAPI id, const QString &extra) const
{
    if (extra.isEmpty())
        FACEBOOK_INFO("VEXAPIFacebook %s request success", getApiName(id));
    else
        FACEBOOK_INFO("VEXAPIFacebook %s request success, %s", getApiName(id), qUtf8Printable(extra));
}

void VEXAPIFacebook::startRequestApi(VEXAPI id, const vex::http::Request &request,
                                     const std::function<void(const QJsonObject &)> &onSuccess,
                                     const std::function<void(const VEXErrorHandler::RetData &)> &onFailure)
{
    if (pendingRequests.contains(id))
        pendingRequests.take(id).abort(false);

    QObject *receiver = nullptr;
    if (VEXPlatformFacebook *platform = VEXPlatformFacebook::first())
        receiver = platform->getParentPointer();
    if (!receiver)
        receiver = vex_get_main_view().data();
    if (receiver)
        request.receiver(receiver);

    const QPointer<VEXAPIFacebook> client(this);
    const QString urlPath = request.originalUrl().path(QUrl::FullyDecoded);
    // The abort of a replaced request can reach the network before the request
    // does and be lost there: a reply of a request that is no longer the one
    // of its id is dropped here as well.
    const vex::http::RequestImpl *sent = request.impl().get();
    const auto replaced = [client, id, sent] {
        const auto pending = client->pendingRequests.constFind(id);
        return pending == client->pendingRequests.cend() || pending->impl().get() != sent;
    };
    request.id(kPlatformName)
        .okResult([client, id, onSuccess, onFailure, urlPath, replaced](const vex::http::Reply &reply) {
            if (vex_get_app_exiting() || !client || replaced())
                return;
            const QJsonDocument document = QJsonDocument::fromJson(reply.data());
            if (document.isObject()) {
                client->pendingRequests.remove(id);
                onSuccess(document.object());
                return;
            }
            FACEBOOK_ERROR("VEXAPIFacebook %s is not object", client->getApiName(id));
            VEXErrorHandler::ExtraData extra;
            extra.url = urlPath;
            client->pendingRequests.remove(id);
            onFailure(VEXErrorHandler::getAlertStringByVexilCode(
                VEXErrorHandler::COMMON_DEFAULT_UPDATELIVEINFOFAILED_NOSERVICE, kPlatformName, kNoServiceName, extra));
        })
        .failResult([client, id, onFailure, replaced](const vex::http::Reply &reply) {
            if (vex_get_app_exiting() || !client || reply.isAborted() || replaced())
                return;
            client->pendingRequests.remove(id);
            onFailure(client->handleApiErrorCode(id, reply.statusCode(), reply.data(), reply.error()));
        })
        .timeout(VEXIL_NET_REQUEST_TIMEOUT)
        .withLog(QString())
        .workInMainThread();
    vex::http::request(request);
    pendingRequests.insert(id, request);
}

VEXErrorHandler::RetData VEXAPIFacebook::handleApiErrorCode(VEXAPI id, int statusCode, const QByteArray &body,
                                                            QNetworkReply::NetworkError error) const
{
    VEXErrorHandler::ExtraData extra;
    extra.url = QString::fromLatin1(getApiName(id));
    extra.values.insert(QStringLiteral("requestType"), requestTypeOf(id));
    VEXErrorHandler::NetworkData network;
    network.statusCode = statusCode;
    network.networkError = int(error);
    network.body = body;
    return VEXErrorHandler::getAlertString(network, kPlatformName, kNoServiceName, extra);
}
