#include "studioapi-test-support.h"

#include <vex-frontend-remote.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <rir/calldata.h>
#include <rir/config-file.h>
#include <rir/signal.h>

#include <string>
#include <vector>

using namespace studioapi_test;

namespace {

// A main table with a real global configuration file that records frontend events.
struct ConfigTable : NeutralMainTable
{
    config_t *config = nullptr;
    std::vector<std::pair<int, QList<QVariant>>> events;
    config_t *rir_frontend_get_global_config() override { return config; }
    using NeutralMainTable::on_event;
    void on_event(vex_frontend_event event, const QList<QVariant> &params) override
    {
        events.emplace_back(int(event), params);
    }
};

class RemoteControl : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startCapture(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = (dir.path() + "/global.ini").toStdString();
        table.config = config_create(file.c_str());
        ASSERT_NE(table.config, nullptr);
        vex_frontend_set_callbacks_internal(&table);
    }
    void TearDown() override
    {
        vex_frontend_set_callbacks_internal(nullptr);
        config_close(table.config);
    }

    // The saved file as another reader sees it.
    config_t *reopen()
    {
        config_t *saved = nullptr;
        EXPECT_EQ(config_open(&saved, file.c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
        return saved;
    }

    QTemporaryDir dir;
    std::string file;
    ConfigTable table;
};

struct PortListener
{
    std::vector<long long> ports;
    static void received(void *param, calldata_t *data)
    {
        static_cast<PortListener *>(param)->ports.push_back(calldata_int(data, "port"));
    }
};

TEST_F(RemoteControl, ServerPortIsSavedAndAnnouncedToListeners)
{
    PortListener listener;
    signal_handler_t *handler = rir_get_signal_handler();
    vex_set_remote_control_server_info(4000); // declares the signal for listeners
    signal_handler_connect(handler, "remote_control_socket_initialized", PortListener::received, &listener);

    vex_set_remote_control_server_info(5000);
    signal_handler_disconnect(handler, "remote_control_socket_initialized", PortListener::received, &listener);
    EXPECT_EQ(listener.ports, std::vector<long long>{5000});

    unsigned short port = 0;
    vex_get_remote_control_server_info(port);
    EXPECT_EQ(port, 5000);
    config_t *saved = reopen();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(config_get_int(saved, "RemoteControlConfig", "port"), 5000);
    config_close(saved);

    vex_set_remote_control_server_info(65535);
    vex_get_remote_control_server_info(port);
    EXPECT_EQ(port, 65535);
}

TEST_F(RemoteControl, AnAddressStoredWithThePortGoesWhenAServiceStoresItsPortAlone)
{
    PortListener listener;
    signal_handler_t *handler = rir_get_signal_handler();
    vex_set_remote_control_server_info(4000); // declares the signal for listeners
    signal_handler_connect(handler, "remote_control_socket_initialized", PortListener::received, &listener);
    vex_set_remote_control_server_address(QStringLiteral("127.0.0.1"), 4100);
    signal_handler_disconnect(handler, "remote_control_socket_initialized", PortListener::received, &listener);
    EXPECT_EQ(listener.ports, std::vector<long long>{4100});
    QString host;
    unsigned short port = 0;
    vex_get_remote_control_server_host(host);
    vex_get_remote_control_server_info(port);
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, 4100);
    config_t *saved = reopen();
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(config_get_string(saved, "RemoteControlConfig", "host"), "127.0.0.1");
    config_close(saved);

    // A service that listens on every address stores its port alone: no old address stays.
    vex_set_remote_control_server_info(4200);
    vex_get_remote_control_server_host(host);
    EXPECT_TRUE(host.isEmpty());
}

TEST_F(RemoteControl, ClientInfoIsSavedAndRaisesTheFrontendEvent)
{
    QString peer = QStringLiteral("untouched");
    bool connected = true;
    vex_get_remote_control_client_info(peer, connected);
    EXPECT_EQ(peer, QString()) << "a missing peer name reads as empty";
    EXPECT_FALSE(connected);

    const QString name = QStringLiteral("Phone \u00e9\u4e2d");
    vex_set_remote_control_client_info(name, true);
    ASSERT_EQ(table.events.size(), 1u);
    EXPECT_EQ(table.events[0].first, 21);
    EXPECT_EQ(table.events[0].second, (QList<QVariant>{QVariant(name), QVariant(true)}));

    vex_get_remote_control_client_info(peer, connected);
    EXPECT_EQ(peer, name);
    EXPECT_TRUE(connected);
    config_t *saved = reopen();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(QString::fromUtf8(config_get_string(saved, "RemoteControlConfig", "peerName")), name);
    EXPECT_TRUE(config_get_bool(saved, "RemoteControlConfig", "connected"));
    config_close(saved);
}

TEST_F(RemoteControl, LogFilePathRoundTrips)
{
    QString path = QStringLiteral("untouched");
    vex_get_remote_control_log_file(path);
    EXPECT_EQ(path, QString());

    const QString logFile = dir.path() + QStringLiteral("/remote \u00fc.log");
    EXPECT_TRUE(vex_set_remote_control_log_file(logFile));
    vex_get_remote_control_log_file(path);
    EXPECT_EQ(path, logFile);
    config_t *saved = reopen();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(QString::fromUtf8(config_get_string(saved, "RemoteControlConfig", "logFile")), logFile);
    config_close(saved);
}

TEST_F(RemoteControl, WithoutTableOrConfigurationNothingChanges)
{
    vex_set_remote_control_server_info(5000);
    for (bool withTable : {false, true}) {
        SCOPED_TRACE(withTable ? "table without configuration" : "no table");
        NeutralMainTable empty;
        vex_frontend_set_callbacks_internal(withTable ? &empty : nullptr);

        unsigned short port = 1234;
        QString peer = QStringLiteral("peer");
        bool connected = true;
        QString path = QStringLiteral("path");
        vex_get_remote_control_server_info(port);
        vex_get_remote_control_client_info(peer, connected);
        vex_get_remote_control_log_file(path);
        EXPECT_EQ(port, 1234);
        EXPECT_EQ(peer, QStringLiteral("peer"));
        EXPECT_TRUE(connected);
        EXPECT_EQ(path, QStringLiteral("path"));

        EXPECT_FALSE(vex_set_remote_control_log_file(QStringLiteral("/tmp/x.log")));
        vex_set_remote_control_server_info(7000);
        vex_set_remote_control_client_info(QStringLiteral("ghost"), true);
    }
    vex_frontend_set_callbacks_internal(&table);
    unsigned short port = 0;
    vex_get_remote_control_server_info(port);
    EXPECT_EQ(port, 5000) << "setters without a configuration changed nothing";
    EXPECT_TRUE(table.events.empty());
}

} // namespace
