// The chat-page bridge: requests of the product's chat pages and the
// "vexil_events" they receive (main thread). Pages are answered only when they
// are the product's own chat pages: the events carry the platforms' tokens,
// so a page of another site (a browser source, say) never receives them, and
// its requests are not acted upon.
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-constants.h"
#include "chat-page-request.h"
#include "VEXPlatformApi-log.h"

#include "vex-platform-main-window.h"
#include <VEXPlatformBase.h>
#include <VEXPlatformLookups.h>
#include <VEXPlatformVexil.h>
#include <platform-common-constants.h>

#include <rir/rir-vertical.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const char *razeStartName(const VEXPlatformBase *platform)
{
    const int type = platform->getServiceType();
    return type >= 0 && type < VEXServiceTypeCount ? NamesForRazeStart[type] : "";
}

void pageLog(const QString &module, vex_log_level_t level, bool region, const QString &text)
{
    const QByteArray name = module.toUtf8();
    const vex_log_fields_t fields{{"flow", platform_api_constants::kFlowEvent}};
    vex_logex(region, level, name.constData(), __FILE__, __LINE__, fields, 1, "%s", qUtf8Printable(text));
}

} // namespace

// ---- which pages are the product's chat pages --------------------------------------

namespace {

QStringList &localChatFolders()
{
    static QStringList folders;
    return folders;
}

} // namespace

void VEXPlatformApi::addLocalChatPageFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!clean.isEmpty() && !localChatFolders().contains(clean))
        localChatFolders().append(clean);
}

bool VEXPlatformApi::isProductChatPage(const QUrl &page)
{
    if (page.isLocalFile()) {
        // A file of the product's own chat folders (the bundle's, the downloaded library's).
        const QString path = QDir::cleanPath(QFileInfo(page.toLocalFile()).absoluteFilePath());
        for (const QString &folder : std::as_const(localChatFolders()))
            if (path.startsWith(folder + QLatin1Char('/')))
                return true;
        return false;
    }
    if (!page.isValid() || (page.scheme() != QLatin1String("https") && page.scheme() != QLatin1String("http")))
        return false;
    for (const char *setting : {"hosts.widget", "hosts.widgetDev"}) {
        const QUrl widget(vex_deployment_value(QLatin1String(setting)));
        if (widget.isValid() && !widget.host().isEmpty() && widget.scheme() == page.scheme() &&
            widget.host().compare(page.host(), Qt::CaseInsensitive) == 0 && widget.port() == page.port())
            return true;
    }
    return false;
}

void VEXPlatformApi::registerChatPage(QObject *page, const QUrl &url, ChatPageSink sink)
{
    if (!page || !sink)
        return;
    if (!isProductChatPage(url)) {
        PLATFORM_API_WARN("chat bridge: %s is not a chat page of the product; it gets no events",
                          qUtf8Printable(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString()));
        return;
    }
    chatPages.insert(page, sink);
    connect(page, &QObject::destroyed, this, [this, page] { chatPages.remove(page); });
}

void VEXPlatformApi::unregisterChatPage(QObject *page)
{
    chatPages.remove(page);
}

const char *VEXPlatformApi::invokedByWeb(const char *json)
{
    static const char answer[] = "{}";
    if (VEXPlatformApi *manager = instance())
        emit manager->onWebRequest(QString::fromUtf8(json ? json : ""));
    return answer;
}

void VEXPlatformApi::onUnknownPageRequest(const QString &)
{
    // The shared bridge does not say which page asked: nothing is answered.
    PLATFORM_API_WARN("chat bridge: a request from a page the bridge cannot name is ignored");
}

void VEXPlatformApi::invokedByChatPage(const QUrl &page, const QString &text)
{
    if (!isProductChatPage(page)) {
        PLATFORM_API_WARN("chat bridge: request of a page that is not a chat page of the product ignored");
        return;
    }
    doWebRequest(text);
}

void VEXPlatformApi::sendWebEvent(const QString &type, const QJsonObject &data) const
{
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("data"), data}})
                                .toJson(QJsonDocument::Indented);
    for (auto it = chatPages.begin(); it != chatPages.end(); ++it)
        it.value()(QByteArray(platform_api_constants::kWebEventName), json);
}

// ---- requests ---------------------------------------------------------------------------

void VEXPlatformApi::doWebRequest(const QString &text)
{
    const std::optional<VEXChatPageRequest> request = vex_chat_page_request(text);
    if (!request)
        return;
    const QString &type = request->type;
    const QJsonObject &data = request->data;

    if (type == QLatin1String("token")) {
        doWebTokenRequest(data);
    } else if (type == QLatin1String("send")) {
        doWebSendChatRequest(data);
    } else if (type == QLatin1String("broadcast")) {
        doWebBroadcastMessage(data);
    } else if (type == QLatin1String("onReady")) {
        if (razeStatus == RazeStarted || razeStatus == AllRazeStarted)
            sendWebVexilInit();
    } else if (type == QLatin1String("addChannel")) {
        platformAddSourceLater("vexil_chatv2_source");
    } else if (type == QLatin1String("chatPageLoaded")) {
        if (chatPageLoaded)
            chatPageLoaded();
    } else if (type.compare(QLatin1String("webPageLogs"), Qt::CaseInsensitive) == 0) {
        doWebPageLogsMessage(data);
    }
}

void VEXPlatformApi::doWebTokenRequest(const QJsonObject &data)
{
    VEXPlatformBase *platform = getExistedPlatformByRazeStartName(data.value(QLatin1String("platform")).toString());
    if (!platform)
        return;
    QPointer<VEXPlatformBase> guard(platform);
    VEXPlatformVexil::instance()->mqttRequestRefreshToken(platform, [this, guard](bool ok) {
        if (!guard)
            return;
        if (ok)
            sendWebVexilToken(guard);
        else
            sendWebVexilPlatformClose(guard);
    });
}

void VEXPlatformApi::doWebSendChatRequest(const QJsonObject &data) const
{
    const QString message = data.value(QLatin1String("message")).toString();
    const QString named = data.value(QLatin1String("platform")).toString();
    VEXPlatformVexil *service = VEXPlatformVexil::instance();
    if (vex_is_dual_output_on()) {
        if (service->horizontalVideoSeq > 0)
            sendChatRequest(service->horizontalVideoSeq, getHorizontalPlatforms(), message, named);
        if (service->verticalVideoSeq > 0)
            sendChatRequest(service->verticalVideoSeq, getVerticalPlatforms(), message, named);
    } else {
        sendChatRequest(service->horizontalVideoSeq, getActivePlatforms(), message, named);
    }
}

void VEXPlatformApi::sendChatRequest(int videoSeq, const std::list<VEXPlatformBase *> &list, const QString &message,
                                     const QString &named) const
{
    QJsonArray messages;
    for (VEXPlatformBase *platform : list) {
        if (!platform->isSendChatToMqtt() || platform->apiStarted != 1)
            continue;
        if (auto *youtube = dynamic_cast<VEXPlatformYoutube *>(platform);
            youtube && (youtube->isPrivateStatus() || youtube->isKidsLiving()))
            continue;
        if (!named.isEmpty() && named.compare(QLatin1String(razeStartName(platform)), Qt::CaseInsensitive) != 0)
            continue;
        QJsonObject entry{{QStringLiteral("platform"), QLatin1String(razeStartName(platform))},
                          {QStringLiteral("simulcastSeq"), platform->data().simulcastSeq},
                          {QStringLiteral("message"), message}};
        const QJsonObject extra = platform->getMqttChatParams();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            entry.insert(it.key(), it.value());
        messages.append(entry);
    }
    const QString apiHost = std::get<1>(vex_get_kdal_connection());
    const QUrl url(QStringLiteral("%1/chat/%2/write")
                       .arg(QString(VEXNetUrlValues::VEXIL_API_BASE_ACT).arg(apiHost))
                       .arg(videoSeq));
    const QString shown = url.toString(QUrl::RemoveQuery);
    vex::http::Request request;
    request.method(vex::http::Method::Put)
        .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .jsonContentType()
        .cookie(QString::fromUtf8(vex_get_vexil_cookie()))
        .body(QJsonObject{{QStringLiteral("messages"), messages}})
        .receiver(this)
        .result([shown](const vex::http::Reply &reply) {
            if (reply.isOk())
                PLATFORM_API_INFO("request send chat url:%s success", qUtf8Printable(shown));
            else
                PLATFORM_API_INFO("request send chat url error: %d-%d", reply.statusCode(), int(reply.error()));
        });
    vex_platform_flow_log(false, QStringLiteral("request send chat url:%1").arg(shown), QByteArray::number(videoSeq));
    vex::http::request(request);
}

void VEXPlatformApi::doWebBroadcastMessage(const QJsonObject &data) const
{
    sendWebEvent(QStringLiteral("broadcast"), data);
}

void VEXPlatformApi::doWebPageLogsMessage(const QJsonObject &data) const
{
    const QString module = data.value(QLatin1String("module")).toString();
    const QString level = data.value(QLatin1String("level")).toString();
    vex_log_level_t logLevel = VEX_LOG_LEVEL_INFO;
    if (level.compare(QLatin1String("WARNING"), Qt::CaseInsensitive) == 0)
        logLevel = VEX_LOG_LEVEL_WARN;
    else if (level.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0)
        logLevel = VEX_LOG_LEVEL_ERROR;
    pageLog(module, logLevel, false, data.value(QLatin1String("value")).toString());
    pageLog(module, logLevel, true, data.value(QLatin1String("valueKr")).toString());
}

// ---- events -----------------------------------------------------------------------------

QJsonObject VEXPlatformApi::getWebVexilInit() const
{
    VEXPlatformVexil *service = VEXPlatformVexil::instance();
    const bool dualOutput = vex_is_dual_output_on();
    QJsonArray seqs{service->horizontalVideoSeq};
    if (dualOutput)
        seqs.append(service->verticalVideoSeq);
    QJsonObject init{{QStringLiteral("hasRtmp"), false},
                     {QStringLiteral("videoSeq"), service->horizontalVideoSeq},
                     {QStringLiteral("videoSeqs"), seqs}};
    QJsonArray list;
    for (VEXPlatformBase *platform : getActivePlatforms()) {
        const int type = platform->getServiceType();
        if (type == int(VEXServiceType::CustomRtmp) || type == int(VEXServiceType::Tribu) || platform->apiStarted != 1)
            continue;
        QJsonObject params = platform->getWebChatParams();
        const bool vertical = dualOutput && platform->isVerticalOutput();
        params.insert(QStringLiteral("videoSeq"), vertical ? service->verticalVideoSeq : service->horizontalVideoSeq);
        list.append(params);
    }
    if (!list.isEmpty())
        init.insert(QStringLiteral("platforms"), list);
    return init;
}

void VEXPlatformApi::sendWebVexilInit() const
{
    sendWebEvent(QStringLiteral("init"), getWebVexilInit());
}

void VEXPlatformApi::sendWebVexilToken(const VEXPlatformBase *platform) const
{
    sendWebEvent(QStringLiteral("token"), {{QStringLiteral("platform"), QLatin1String(razeStartName(platform))},
                                           {QStringLiteral("token"), platform->getChannelToken()}});
}

void VEXPlatformApi::sendWebVexilPlatformClose(const VEXPlatformBase *platform) const
{
    sendWebEvent(QStringLiteral("platform_close"),
                 {{QStringLiteral("platform"), QLatin1String(razeStartName(platform))}});
}

void VEXPlatformApi::forwardWebMessagePrivateChanged(const VEXPlatformBase *platform, bool isPrivate) const
{
    sendWebEvent(QStringLiteral("permission"), {{QStringLiteral("isPrivate"), isPrivate},
                                                {QStringLiteral("platform"), QLatin1String(razeStartName(platform))}});
}

void VEXPlatformApi::sendWebChatTabShown(const QString &channelName, bool isAllTab) const
{
    QString name;
    for (const VEXPlatformBase *platform : getAllPlatforms()) {
        if (platform->getServiceType() == int(VEXServiceType::CustomRtmp))
            continue;
        if (platform->getChannelName() == channelName) {
            name = QLatin1String(razeStartName(platform));
            break;
        }
    }
    if (isAllTab)
        name = QStringLiteral("ALL");
    if (!name.isEmpty())
        sendWebEvent(QStringLiteral("showTab"), {{QStringLiteral("platform"), name}});
}
