#include "VEXInitApiFlow.h"

#include "main-log.h"

#include <main-window-text.h>
#include <VEXKdalData.h>
#include <VEXLoginDataHandler.h>
#include <VEXPlatformTwitch.h>
#include <VEXSyncServerManager.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-http-reply.h>
#include <vex-http-requests.h>
#include <vex-json.h>

#include <QFileInfo>
#include <QCoreApplication>
#include <QJsonArray>
#include <QThread>
#include <QUrl>

#include <functional>

namespace {

constexpr int VEXIL_NET_REQUEST_TIMEOUT = 15000;

// The document is replaced on the main thread only.
void onMainThread(std::function<void()> step)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        step();
    else
        vex_async_call(app, std::move(step));
}

QString twitchIngestUrl()
{
    const QString host = vex_deployment_value(QStringLiteral("hosts.twitchIngest"));
    return (host.isEmpty() ? QStringLiteral("https://ingest.twitch.tv") : host) + QStringLiteral("/ingests");
}

} // namespace

VEXInitApiFlow &VEXInitApiFlow::instance()
{
    static VEXInitApiFlow flow;
    return flow;
}

VEXInitApiFlow::VEXInitApiFlow()
{
    reloadTwitchServiceList();
    // The Twitch platform takes the list this flow keeps, not the file again.
    VEXPlatformTwitch::setServiceListSource([this] { return getTwitchServiceList(); });
    VEXKdalData::instance()->getKdalData(QByteArray());
    MAIN_LOG_INFO("init gcc = %s, and init kdal data from local data", qUtf8Printable(vex_get_gcc()));
    VEXSyncServerManager::instance()->updateChatTagIcon();
    VEXLoginDataHandler::instance()->initCustomChannelObj();
    VEXSyncServerManager::instance()->updateSupportedPlatforms();
}

QString VEXInitApiFlow::twitchIngestCachePath()
{
    return vex_get_user_path(QStringLiteral("VexilRazeStudio/plugin_config/rtmp-services/twitch_ingests.json"));
}

bool VEXInitApiFlow::reloadTwitchServiceList()
{
    QJsonObject document;
    const QString path = twitchIngestCachePath();
    // A missing file (a first start) is a failed read too.
    if (!QFileInfo::exists(path) || !vex_read_json(document, path)) {
        MAIN_LOG_ERROR("read local twitch service json failed, path = %s", qUtf8Printable(path));
        m_twitchServiceList = QJsonObject();
        return false;
    }
    m_twitchServiceList = document;
    return true;
}

void VEXInitApiFlow::startInitApisFlow()
{
    MAIN_LOG_INFO("start init api flow");
    requestTwitchServiceData();
    VEXLoginDataHandler::instance()->refreshVexilToken([](bool) {});
    VEXLoginDataHandler::instance()->getAppInitDataFromRemote([this] {
        MAIN_LOG_INFO("All init api have returned");
        m_appInitDone = true;
    });

    vex::http::Requests thumbnails;
    if (const auto ocp = VEXLoginDataHandler::instance()->getOCPThumbnail()) {
        MAIN_LOG_INFO("add ocpThumbnail request");
        thumbnails.add(*ocp);
    }
    if (const auto user = VEXLoginDataHandler::instance()->getUserThumbnail()) {
        MAIN_LOG_INFO("add userThumbnail request");
        thumbnails.add(*user);
    }
    vex::http::requests(thumbnails);
}

void VEXInitApiFlow::requestTwitchServiceData()
{
    m_twitchRequest =
        vex::http::Request()
            .method(vex::http::Method::Get)
            .jsonContentType()
            .withLog(QString())
            .receiver(QCoreApplication::instance())
            .url(QUrl(twitchIngestUrl()))
            .timeout(VEXIL_NET_REQUEST_TIMEOUT)
            .objectOkResult([this](const vex::http::Reply &, const QJsonObject &object) {
                onMainThread([this, object] {
                    QString error;
                    if (!vex_write_json(twitchIngestCachePath(), object, &error))
                        MAIN_LOG_ERROR("write local twitch service json failed: %s", qUtf8Printable(error));
                    m_twitchServiceList = object;
                });
            })
            .failResult([this](const vex::http::Reply &reply) {
                const int status = reply.statusCode();
                const QByteArray body = reply.data();
                onMainThread([this, status, body] {
                    const bool reloaded = reloadTwitchServiceList();
                    MAIN_LOG_ERROR("get twitch service info failed.statusCode = %d, errorData = %s; read "
                                   "local twitch service json is %s",
                                   status, body.constData(), reloaded ? "success" : "falied");
                });
            });
}

QList<QPair<QString, QString>> VEXInitApiFlow::twitchServersOf(const QJsonObject &document)
{
    QList<QPair<QString, QString>> servers;
    const QJsonArray ingests = document.value(QStringLiteral("ingests")).toArray();
    for (const QJsonValue &value : ingests) {
        const QJsonObject ingest = value.toObject();
        QString url = ingest.value(QStringLiteral("url_template")).toString();
        const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            url.truncate(slash);
        servers.append({ingest.value(QStringLiteral("name")).toString(), url});
    }
    if (!servers.isEmpty())
        servers.first().first = QTStr("setting.output.server.auto");
    return servers;
}

QList<QPair<QString, QString>> VEXInitApiFlow::getTwitchServer() const
{
    return twitchServersOf(m_twitchServiceList);
}
