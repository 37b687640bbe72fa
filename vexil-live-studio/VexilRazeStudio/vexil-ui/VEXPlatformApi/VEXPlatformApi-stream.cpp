// The stream service of an output that streams to one platform (or to the own
// service's relay), adjusted to the service the user saved in the settings.
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-log.h"
#include "VEXSyncServerManager.h"
#include "vex-output-settings-host.h"

#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <log-bridge.h>
#include <vex-http-log.h>
#include <platform-common-constants.h>

#include <rir/rir-data.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-properties.h>
#include <rir/rir-service.h>
#include <rir/rir-vertical.h>

namespace {

// A stream address may carry its key (some platforms put it in the path or the query): the log
// shows the address with its secrets masked.
void flowLog(const char *format, const std::string &name, const std::string &url)
{
    const QByteArray seq = VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8();
    const QByteArray shown = vex::http::maskSecrets(QString::fromStdString(url)).toUtf8();
    vex_flow2_log(false, VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, "RazeStatus", seq.constData(), __FILE__, __LINE__, 2,
                  format, name.c_str(), shown.constData());
    PLATFORM_API_INFO(format, name.c_str(), shown.constData());
}

bool isAutoServer(const std::string &server)
{
    return server == "auto" || server == "ServerAuto";
}

std::string lower(const std::string &text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

// The saved service's "settings" child: its "service" and "server".
struct SavedService
{
    bool exists = false;
    std::string service;
    std::string server;
};

SavedService loadSavedService()
{
    SavedService saved;
    rir_data_t *data = vex_output_settings_host()->loadServiceData();
    if (!data)
        return saved;
    saved.exists = true;
    rir_data_t *settings = rir_data_get_obj(data, "settings");
    if (settings) {
        const char *service = rir_data_get_string(settings, "service");
        const char *server = rir_data_get_string(settings, "server");
        saved.service = service ? service : "";
        saved.server = server ? server : "";
        rir_data_release(settings);
    }
    rir_data_release(data);
    return saved;
}

} // namespace

QString FindProtocol(const std::string &serviceName)
{
    rir_properties_t *props = rir_get_service_properties("rtmp_common");
    if (!props)
        return QStringLiteral("RTMP");
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", serviceName.c_str());
    bool listed = false;
    if (rir_property_t *service = rir_properties_get(props, "service")) {
        rir_property_modified(service, settings);
        for (size_t i = 0; i < rir_property_list_item_count(service) && !listed; ++i) {
            const char *name = rir_property_list_item_string(service, i);
            listed = name && serviceName == name;
        }
    }
    rir_properties_destroy(props);
    QString protocol = QString::fromUtf8(rir_data_get_string(settings, "protocol"));
    if (protocol.isEmpty() && listed) {
        // The property callback leaves "protocol" alone: the service of that
        // name knows its own.
        if (rir_service_t *probe = rir_service_create_private("rtmp_common", "protocol_probe", settings)) {
            protocol = QString::fromUtf8(rir_service_get_protocol(probe));
            rir_service_release(probe);
        }
    }
    rir_data_release(settings);
    return protocol.isEmpty() ? QStringLiteral("RTMP") : protocol;
}

void VEXPlatformApi::saveStreamSettings(std::string name, std::string streamUrl, std::string_view streamKey,
                                        bool vertical, const QString &user, const QString &password)
{
    const std::string passedName = name;
    flowLog("save streaming before info name=%s, StreamUrl=%s", name, streamUrl);
    if (razeStatus == 4)
        return;

    const SavedService saved = loadSavedService();
    const bool dualOutput = vex_is_dual_output_on();
    if (!dualOutput && !name.empty() && name != "Vexil" && saved.exists) {
        PLATFORM_API_INFO("LoadServiceData  service=%s, chServer=%s", saved.service.c_str(), saved.server.c_str());
        if (name == "Twitch") {
            if (isTwitchWHIP()) {
                name = "WHIP";
                streamUrl = VEXSyncServerManager::instance()->getTwitchWhipServer().toStdString();
            } else if (saved.service == "Twitch" && !isAutoServer(saved.server)) {
                streamUrl = saved.server;
            }
        } else {
            if (lower(saved.service).find(lower(name)) != std::string::npos) {
                name = saved.service;
                if (!isAutoServer(saved.server))
                    streamUrl = saved.server;
            }
            if (name == "YouTube")
                name = "YouTube - RTMPS";
        }
    }
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (!saved.exists) {
        PLATFORM_API_INFO("LoadServiceData  serviceData is null");
        if (active.size() == 1 && name == "YouTube")
            name = "YouTube - RTMPS";
    }
    flowLog("save streaming after info name=%s, StreamUrl=%s", name, streamUrl);

    const char *kind = name.empty() ? "rtmp_custom" : "rtmp_common";
    if (active.size() == 1 && active.front()->getChannelType() >= 3 &&
        active.front()->getChannelName() == QLatin1String("Twitch")) {
        name = "Twitch";
        kind = "rtmp_common";
    }
    rir_data_t *settings = rir_data_create();
    if (!name.empty()) {
        rir_data_set_string(settings, "service", name.c_str());
        streamUrls.insert(QString::fromStdString(passedName), QString::fromStdString(streamUrl));
        if (name != "WHIP")
            rir_data_set_string(settings, "protocol", FindProtocol(name).toUtf8().constData());
    }
    rir_data_set_string(settings, "server", streamUrl.c_str());
    const std::string key(streamKey);
    if (name == "WHIP") {
        rir_data_set_string(settings, "bearer_token", key.c_str());
        kind = "whip_custom";
    } else {
        rir_data_set_string(settings, "key", key.c_str());
    }
    if (!user.isEmpty() && !password.isEmpty()) {
        rir_data_set_bool(settings, "use_auth", true);
        rir_data_set_string(settings, "username", user.toUtf8().constData());
        rir_data_set_string(settings, "password", password.toUtf8().constData());
    }
    saveStreamSettings(kind, settings, vertical);
    rir_data_release(settings);
}

void VEXPlatformApi::saveStreamSettings(const char *serviceKind, rir_data_t *settings, bool vertical) const
{
    rir_service_t *current = rir_frontend_get_streaming_service();
    rir_data_t *hotkeys = current ? rir_hotkeys_save_service(current) : nullptr;
    rir_service_t *service = rir_service_create(serviceKind, "default_service", settings, hotkeys);
    if (hotkeys)
        rir_data_release(hotkeys);
    if (!service) {
        PLATFORM_API_WARN("stream service %s could not be created", serviceKind);
        return;
    }
    IVEXOutputSettingsHost *host = vex_output_settings_host();
    if (vertical && vex_is_dual_output_on())
        host->setVerticalService(service);
    else
        host->setStreamingService(service);
    rir_service_release(service);
}

void VEXPlatformApi::setPlatformUrl()
{
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (active.size() != 1 || active.front()->getServiceType() == int(VEXServiceType::CustomRtmp))
        return;
    VEXPlatformBase *platform = active.front();
    const QString url = streamUrls.value(QString::fromLatin1(NamesForSettingId[platform->getServiceType()]));
    if (!url.isEmpty())
        platform->data().streamServer = url.toStdString();
}

bool VEXPlatformApi::isTwitchWHIP()
{
    if (vex_is_dual_output_on())
        return false;
    VEXPlatformBase *twitch = getExistedPlatformByType(VEXServiceType::Twitch);
    if (!twitch)
        return false;
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    const bool alone = getAllPlatforms().size() == 1 || (active.size() == 1 && twitch->isActive());
    if (!alone)
        return false;
    const SavedService saved = loadSavedService();
    return saved.exists && saved.service == "WHIP";
}

bool VEXPlatformApi::AllowsMultiTrack() const
{
    if (vex_is_dual_output_on())
        return false;
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (active.size() != 1 || active.front()->getServiceType() != int(VEXServiceType::CustomRtmp))
        return false;
    const QString url = active.front()->getStreamServerFromInitData().toLower();
    return url.startsWith(QLatin1String("srt://")) || url.startsWith(QLatin1String("rist://"));
}
