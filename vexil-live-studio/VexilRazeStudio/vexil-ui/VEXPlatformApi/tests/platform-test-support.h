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

// Log lines, caught from the logging library's handler. The handler and the
// lines live as long as the process: the log thread may still be writing a
// line when a test ends.
class LogLines
{
public:
    LogLines()
    {
        static const bool installed = [] {
            vex_set_log_handler(&LogLines::collect, nullptr);
            return true;
        }();
        Q_UNUSED(installed);
        clear();
    }

    // The number of lines holding the text, waiting a little for the log thread.
    int count(const QString &text, int atLeast = 1)
    {
        int found = 0;
        (void)QTest::qWaitFor(
            [&] {
                found = countNow(text);
                return found >= atLeast;
            },
            2000);
        return found;
    }
    int countNow(const QString &text) { return int(matching(text).size()); }
    // The lines holding the text, in the order they were written.
    QStringList matching(const QString &text)
    {
        QMutexLocker locker(&store().lock);
        QStringList found;
        for (const QString &line : std::as_const(store().lines)) {
            if (line.contains(text))
                found.append(line);
        }
        return found;
    }
    void clear()
    {
        QMutexLocker locker(&store().lock);
        store().lines.clear();
    }

private:
    struct Store
    {
        QMutex lock;
        QStringList lines;
    };
    static Store &store()
    {
        static Store *lines = new Store; // never destroyed: see above
        return *lines;
    }
    static void collect(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
                        const char *message, void *)
    {
        QMutexLocker locker(&store().lock);
        store().lines.append(QString::fromUtf8(message));
    }
};

} // namespace vex::test
