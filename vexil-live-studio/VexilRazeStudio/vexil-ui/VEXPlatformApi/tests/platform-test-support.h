#pragma once
// What the platform manager's tests share: the channel records of the store,
// the main window's side of the stream services, and the log lines.
#include <VEXChannelDataAPI.h>
#include <vex-output-settings-host.h>

#include <liblog.h>
#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-service.h>
#include <vex_channel_const.h>
#include <vex-test-log-lines.h>

#include <QMutex>
#include <QStringList>
#include <QTest>

namespace vex::test {

// A channel record as the store keeps it.
inline QVariantMap channelRecord(const QString &uuid, int dataType, const QString &platform, int order, bool selected,
                                 const QString &name = QString())
{
    return QVariantMap{{channel_data::g_channelUUID, uuid},
                       {channel_data::g_data_type, dataType},
                       {channel_data::g_fixPlatformName, platform},
                       {channel_data::g_channelName, name.isEmpty() ? platform : name},
                       {channel_data::g_displayOrder, order},
                       {channel_data::g_channelStatus, 7},
                       {channel_data::g_channelUserStatus, selected ? 1 : 0}};
}

// The main window's stream services and profile, kept here.
class OutputSettingsHost : public IVEXOutputSettingsHost
{
public:
    OutputSettingsHost() { vex_set_output_settings_host(this); }
    ~OutputSettingsHost() override
    {
        vex_set_output_settings_host(nullptr);
        setSaved(nullptr);
        release(horizontal);
        release(vertical);
        if (config)
            config_close(config);
    }

    // The saved service data: {"type", "settings": {"service", "server"}}.
    void saveService(const char *service, const char *server)
    {
        rir_data_t *data = rir_data_create();
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "service", service);
        rir_data_set_string(settings, "server", server);
        rir_data_set_obj(data, "settings", settings);
        rir_data_set_string(data, "type", "rtmp_common");
        rir_data_release(settings);
        setSaved(data);
        rir_data_release(data);
    }
    void setSaved(rir_data_t *data)
    {
        if (saved)
            rir_data_release(saved);
        saved = data;
        if (saved)
            rir_data_addref(saved);
    }

    rir_data_t *loadServiceData() override
    {
        if (saved)
            rir_data_addref(saved);
        return saved;
    }
    void setStreamingService(rir_service_t *service) override { keep(horizontal, service); }
    void setVerticalService(rir_service_t *service) override { keep(vertical, service); }
    config_t *profileConfig() override
    {
        if (!config)
            config = config_create(nullptr);
        return config;
    }
    void changeOutputCount(int step) override { outputCount += step; }

    // A setting of the service as text ("" when absent).
    static QString text(rir_service_t *service, const char *name)
    {
        if (!service)
            return {};
        rir_data_t *settings = rir_service_get_settings(service);
        const QString value = QString::fromUtf8(rir_data_get_string(settings, name));
        rir_data_release(settings);
        return value;
    }
    static bool flag(rir_service_t *service, const char *name)
    {
        rir_data_t *settings = rir_service_get_settings(service);
        const bool value = rir_data_get_bool(settings, name);
        rir_data_release(settings);
        return value;
    }
    static bool has(rir_service_t *service, const char *name)
    {
        rir_data_t *settings = rir_service_get_settings(service);
        const bool value = rir_data_has_user_value(settings, name);
        rir_data_release(settings);
        return value;
    }

    rir_service_t *horizontal = nullptr;
    rir_service_t *vertical = nullptr;
    int outputCount = 0;

private:
    static void keep(rir_service_t *&slot, rir_service_t *service)
    {
        release(slot);
        slot = service;
        rir_service_addref(slot);
    }
    static void release(rir_service_t *&slot)
    {
        if (slot)
            rir_service_release(slot);
        slot = nullptr;
    }
    rir_data_t *saved = nullptr;
    config_t *config = nullptr;
};

} // namespace vex::test
