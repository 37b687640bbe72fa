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

// Two requests ask the same when method, address, query and body agree.
bool sameRequest(const vex::http::Request &a, const vex::http::Request &b)
{
    return a.method() == b.method() && a.originalUrl() == b.originalUrl() && a.urlParams() == b.urlParams() &&
           a.body() == b.body() && a.form() == b.form();
}

// One request per id is in flight: a later one replaces the earlier, whose
// asker hears nothing. Only the token exchange and the user read, which
// channel refreshes wait for, answer every asker.
bool laterReplacesEarlier(VEXAPIFacebook::VEXAPI id)
{
    return id != VEXAPIFacebook::VEXAPIGetLongRazeUserAccessToken && id != VEXAPIFacebook::VEXAPIGetUserInfo;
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
    QObject *receiver = nullptr;
    if (VEXPlatformFacebook *platform = VEXPlatformFacebook::first())
        receiver = platform->getParentPointer();
    if (!receiver)
        receiver = vex_get_main_view().data();
    QList<Waiter> waiters{Waiter{onSuccess, onFailure, receiver, receiver != nullptr}};

    QList<Pending> &running = pendingRequests[id];
    // A request whose receiver went is never answered: it no longer runs for anyone.
    running.removeIf([](const Pending &pending) { return pending.guarded && !pending.receiver; });
    // The earlier request of the id is aborted, and its asker hears nothing.
    if (laterReplacesEarlier(id)) {
        for (const Pending &earlier : std::as_const(running))
            earlier.request.abort(false);
        running.clear();
    }
    for (qsizetype i = 0; i < running.size(); ++i) {
        if (!sameRequest(running.at(i).request, request))
            continue;
        // The same request asked again while it runs: the asker waits for its answer.
        if (running.at(i).receiver == receiver) {
            running[i].waiters.append(waiters);
            return;
        }
        // Under another receiver it is sent again for all its askers, so that the
        // earlier receiver going does not silence the later asker.
        Pending earlier = running.takeAt(i);
        earlier.request.abort(false);
        waiters = earlier.waiters + waiters;
        break;
    }
    if (receiver)
        request.receiver(receiver);

    const QPointer<VEXAPIFacebook> client(this);
    const QString urlPath = request.originalUrl().path(QUrl::FullyDecoded);
    // The abort of a replaced request can reach the network before the request
    // does and be lost there: a reply of a request that is no longer pending
    // under its id is dropped here as well.
    const vex::http::RequestImpl *sent = request.impl().get();
    request.id(kPlatformName)
        .okResult([client, id, sent, urlPath](const vex::http::Reply &reply) {
            if (vex_get_app_exiting() || !client)
                return;
            const std::optional<QList<Waiter>> waiters = client->takeWaiters(id, sent);
            if (!waiters)
                return;
            const QJsonDocument document = QJsonDocument::fromJson(reply.data());
            if (document.isObject()) {
                const QJsonObject object = document.object();
                client->answer(*waiters, [&object](const Waiter &waiter) { waiter.onSuccess(object); });
                return;
            }
            FACEBOOK_ERROR("VEXAPIFacebook %s is not object", client->getApiName(id));
            VEXErrorHandler::ExtraData extra;
            extra.url = urlPath;
            const VEXErrorHandler::RetData failure = VEXErrorHandler::getAlertStringByVexilCode(
                VEXErrorHandler::COMMON_DEFAULT_UPDATELIVEINFOFAILED_NOSERVICE, kPlatformName, kNoServiceName, extra);
            client->answer(*waiters, [&failure](const Waiter &waiter) { waiter.onFailure(failure); });
        })
        .failResult([client, id, sent](const vex::http::Reply &reply) {
            if (vex_get_app_exiting() || !client || reply.isAborted())
                return;
            const std::optional<QList<Waiter>> waiters = client->takeWaiters(id, sent);
            if (!waiters)
                return;
            const VEXErrorHandler::RetData failure =
                client->handleApiErrorCode(id, reply.statusCode(), reply.data(), reply.error());
            client->answer(*waiters, [&failure](const Waiter &waiter) { waiter.onFailure(failure); });
        })
        .timeout(VEXIL_NET_REQUEST_TIMEOUT)
        .withLog(QString())
        .workInMainThread();
    running.append(Pending{request, receiver, receiver != nullptr, waiters});
    vex::http::request(request);
}

std::optional<QList<VEXAPIFacebook::Waiter>> VEXAPIFacebook::takeWaiters(VEXAPI id, const vex::http::RequestImpl *sent)
{
    const auto running = pendingRequests.find(id);
    if (running == pendingRequests.end())
        return std::nullopt;
    for (qsizetype i = 0; i < running->size(); ++i) {
        if (running->at(i).request.impl().get() != sent)
            continue;
        QList<Waiter> waiters = running->takeAt(i).waiters;
        if (running->isEmpty())
            pendingRequests.erase(running);
        return waiters;
    }
    return std::nullopt;
}

void VEXAPIFacebook::answer(const QList<Waiter> &waiters, const std::function<void(const Waiter &)> &deliver)
{
    const QPointer<VEXAPIFacebook> client(this);
    for (const Waiter &waiter : waiters) {
        // An answer may run an event loop: the client or the application can go meanwhile.
        if (!client || vex_get_app_exiting())
            return;
        if (waiter.guarded && !waiter.receiver)
            continue;
        deliver(waiter);
    }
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
