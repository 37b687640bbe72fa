#include "VEXPlatformVexil.h"

#include "vexil-constants.h"
#include "vexil-log.h"

#include <IVEXPlatformHost.h>
#include <VEXPlatformBase.h>
#include <platform-common-constants.h>

#include <VEXLoginUserInfo.h>

#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <rir/rir-vertical.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

VEXPlatformVexil *g_instance = nullptr;
IVEXOwnServiceHost *g_manager = nullptr;

} // namespace

VEXPlatformVexil *VEXPlatformVexil::instance()
{
    if (g_instance)
        return g_instance;
    g_instance = new VEXPlatformVexil;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        g_instance->moveToThread(app->thread());
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, app,
            [] {
                delete g_instance;
                g_instance = nullptr;
            },
            Qt::DirectConnection);
    }
    return g_instance;
}

void VEXPlatformVexil::setManager(IVEXOwnServiceHost *manager)
{
    g_manager = manager;
}

IVEXOwnServiceHost *VEXPlatformVexil::manager()
{
    return g_manager;
}

VEXPlatformVexil::VEXPlatformVexil() : heartbeatTimer(this)
{
    vex_info(false, PLATFORM_MODULE, __FILE__, __LINE__, 2, "%p %s", static_cast<void *>(this), "VEXPlatformVexil");
    heartbeatTimer.setInterval(vexil_constants::kHeartbeatMs);
    connect(&heartbeatTimer, &QTimer::timeout, this, &VEXPlatformVexil::onHeartbeatTick);
}

QString vex_own_service_api_host()
{
    const QString host = std::get<1>(vex_get_kdal_connection());
    if (!host.isEmpty())
        return host;
    // No remote-policy record (a program without the product's frontend):
    // the deployment's gateway.
    return vex_deployment_value(vex_is_dev_server() ? QStringLiteral("hosts.gatewayDev")
                                                    : QStringLiteral("hosts.gateway"));
}

QString VEXPlatformVexil::urlForPath(const QString &path) const
{
    const QString apiHost = vex_own_service_api_host();
    return QStringLiteral("%1%2").arg(VEXNetUrlValues::VEXIL_API_BASE_ACT.arg(apiHost), path);
}

vex::http::Request VEXPlatformVexil::serviceRequest(const QString &url) const
{
    vex::http::Request request;
    request.method(vex::http::Method::Post)
        .hmacUrl(QUrl(url), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .jsonContentType()
        .cookie(QString::fromUtf8(vex_get_vexil_cookie()))
        .cookie(QString::fromUtf8(VEXLoginUserInfo::getInstance()->getSessionCookie()));
    return request;
}

QString VEXPlatformVexil::getCharVideoSeq() const
{
    if (vex_is_dual_output_on())
        return QString::number(horizontalVideoSeq) + QStringLiteral(", ") + QString::number(verticalVideoSeq);
    return QString::number(horizontalVideoSeq);
}

QString VEXPlatformVexil::getPublishingTitle(const PlatformList &platforms) const
{
    auto code = [](const VEXPlatformBase *platform) {
        const int type = platform->getServiceType();
        const char *name = type >= 0 && type < VEXServiceTypeCount ? NamesForRazeStart[type] : "";
        return name[0];
    };
    std::vector<VEXPlatformBase *> ordered(platforms.begin(), platforms.end());
    std::stable_sort(ordered.begin(), ordered.end(), [&code](const VEXPlatformBase *a, const VEXPlatformBase *b) {
        const bool aCustom = a->getServiceType() == int(VEXServiceType::CustomRtmp);
        const bool bCustom = b->getServiceType() == int(VEXServiceType::CustomRtmp);
        if (aCustom != bCustom)
            return bCustom;
        return code(a) < code(b);
    });
    for (const VEXPlatformBase *platform : ordered) {
        if (!platform->title.empty())
            return QString::fromStdString(platform->title);
    }
    return vexil_constants::kDefaultTitle;
}

bool VEXPlatformVexil::isAbpFlag() const
{
    const QString path = g_manager ? g_manager->profileFile(QStringLiteral("streamEncoder.json")) : QString();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
    return settings.value(QLatin1String("rate_control"))
               .toString()
               .compare(QLatin1String("ABR"), Qt::CaseInsensitive) == 0;
}

std::string VEXPlatformVexil::getStreamServer(DualOutputType output) const
{
    const std::string &url = publishUrls[output == Vertical ? 1 : 0];
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? std::string() : url.substr(0, slash);
}

std::string VEXPlatformVexil::getStreamKey(DualOutputType output) const
{
    const std::string &url = publishUrls[output == Vertical ? 1 : 0];
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? std::string() : url.substr(slash + 1);
}

void VEXPlatformVexil::onPrepareFinish() const
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (host && host->getRazeStatus() == 5)
        host->prepareFinishCallback();
}

void VEXPlatformVexil::prepareFinishCallback() const
{
    onPrepareFinish();
}

QString vex_stream_key_hash(const std::string &key)
{
    // The output log's hash of a key (std::hash of its text, 64 bits here).
    return QString::number(quint64(std::hash<std::string>{}(key)));
}

int vex_own_service_error_code(const QJsonObject &reply)
{
    const QJsonValue value = reply.value(QLatin1String("error_code"));
    if (value.isString()) {
        bool ok = false;
        const int code = value.toString().toInt(&ok, 10);
        return ok ? code : 0;
    }
    if (value.isDouble()) {
        // The service sends it as text; a number is read the same way (a
        // refused start must not pass as a success).
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) &&
            number >= double(std::numeric_limits<int>::min()) && number <= double(std::numeric_limits<int>::max()))
            return int(number);
    }
    return 0;
}
