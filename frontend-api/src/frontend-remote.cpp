// Remote-control state in the global configuration.

#include "frontend-internal.h"
#include "vex-frontend-paths.h"
#include "vex-frontend-remote.h"

#include <rir/calldata.h>
#include <rir/signal.h>

namespace {
constexpr const char *kSignal = "remote_control_socket_initialized";
constexpr int kClientInfoEvent = 21;

config_t *globalConfig()
{
    vex_frontend_callbacks *table = vex::frontend::mainTable();
    return table ? table->rir_frontend_get_global_config() : nullptr;
}

const char *section()
{
    return ConfigKey(WindowConfigEnum::RemoteControlConfig);
}

void saveConfig(config_t *config)
{
    if (config_save(config) != CONFIG_SUCCESS)
        VEX_LOG_WARN(vex::frontend::kModule, "Saving the remote-control settings failed");
}

void emitServerInfo(unsigned short port)
{
    signal_handler_t *handler = rir_get_signal_handler();
    // Declared here so that listeners can connect to it by name.
    if (!signal_handler_has_signal(handler, kSignal))
        signal_handler_add(handler, "void remote_control_socket_initialized(int port)");
    calldata_t data;
    calldata_init(&data);
    calldata_set_int(&data, "port", static_cast<long long>(port));
    signal_handler_signal(handler, kSignal, &data);
    calldata_free(&data);
}
} // namespace

void vex_set_remote_control_server_info(unsigned short port)
{
    config_t *config = globalConfig();
    if (!config)
        return;
    // A service that stores only its port answers on every address of the machine.
    config_remove_value(config, section(), "host");
    config_set_int(config, section(), "port", port);
    saveConfig(config);
    emitServerInfo(port);
}

void vex_set_remote_control_server_address(const QString &host, unsigned short port)
{
    config_t *config = globalConfig();
    if (!config)
        return;
    config_set_string(config, section(), "host", host.toUtf8().constData());
    config_set_int(config, section(), "port", port);
    saveConfig(config);
    emitServerInfo(port);
}

void vex_get_remote_control_server_host(QString &host)
{
    config_t *config = globalConfig();
    if (!config)
        return;
    const char *value = config_get_string(config, section(), "host");
    host = value ? QString::fromUtf8(value) : QString();
}

void vex_get_remote_control_server_info(unsigned short &port)
{
    config_t *config = globalConfig();
    if (!config)
        return;
    port = static_cast<unsigned short>(config_get_int(config, section(), "port"));
}

void vex_set_remote_control_client_info(const QString &peerName, bool connected)
{
    config_t *config = globalConfig();
    if (!config)
        return;
    config_set_string(config, section(), "peerName", peerName.toUtf8().constData());
    config_set_bool(config, section(), "connected", connected);
    saveConfig(config);
    vex_frontend_callbacks *table = vex::frontend::mainTable();
    if (!table) {
        vex::frontend::warnNoCallbacks("vex_set_remote_control_client_info");
        return;
    }
    table->on_event(static_cast<vex_frontend_event>(kClientInfoEvent), {QVariant(peerName), QVariant(connected)});
}

void vex_get_remote_control_client_info(QString &peerName, bool &connected)
{
    config_t *config = globalConfig();
    if (!config)
        return;
    const char *name = config_get_string(config, section(), "peerName");
    peerName = name ? QString::fromUtf8(name) : QString();
    connected = config_get_bool(config, section(), "connected");
}

bool vex_set_remote_control_log_file(const QString &path)
{
    config_t *config = globalConfig();
    if (!config)
        return false;
    config_set_string(config, section(), "logFile", path.toUtf8().constData());
    saveConfig(config);
    return true;
}

void vex_get_remote_control_log_file(QString &path)
{
    config_t *config = globalConfig();
    if (!config)
        return;
    const char *file = config_get_string(config, section(), "logFile");
    path = file ? QString::fromUtf8(file) : QString();
}
