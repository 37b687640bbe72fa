#include <gtest/gtest.h>

#include "vex-network-info.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

namespace {

VexNetworkPath connectedPath(bool wifi)
{
    VexNetworkPath path;
    path.satisfied = true;
    path.wifi = wifi;
    path.wired = !wifi;
    path.ipv4 = true;
    return path;
}

} // namespace

TEST(NetworkState, SignalsOnlyChangesOfAvailability)
{
    vex::NetworkState *state = vex::NetworkState::instance();
    NetWorkMonitor *monitor = NetWorkMonitor::shared();
    QSignalSpy spy(state, &vex::NetworkState::stateChanged);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state->isAvailable()) << "nothing is known before a path arrives";
    EXPECT_EQ(spy.count(), 0);

    monitor->applyPath(connectedPath(true));
    ASSERT_TRUE(spy.wait(5000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(monitor->isWiFi());

    monitor->applyPath(connectedPath(false));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1) << "a switch from Wi-Fi to wired keeps the state";
    EXPECT_TRUE(monitor->isEthernet());
    EXPECT_FALSE(monitor->isWiFi());

    // The monitor thread polls the probe; a lost network arrives from there.
    QMutex mutex;
    VexNetworkPath current = connectedPath(false);
    monitor->setPathProbe([&] {
        QMutexLocker lock(&mutex);
        return current;
    });
    monitor->setPollInterval(20);
    ASSERT_TRUE(vex::network_state_start());
    EXPECT_TRUE(monitor->isMonitoring());
    {
        QMutexLocker lock(&mutex);
        current = VexNetworkPath();
    }
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_FALSE(spy.last().at(0).toBool());
    vex::network_state_stop();
    EXPECT_FALSE(monitor->isMonitoring());
    EXPECT_FALSE(state->isAvailable()) << "the last known state stays after a stop";
    monitor->setPathProbe(&vex_read_network_path);
}

TEST(NetworkState, AProbeSetWhileMonitoringIsAskedByTheNextPoll)
{
    NetWorkMonitor *monitor = NetWorkMonitor::shared();
    monitor->setPathProbe([] { return connectedPath(false); });
    monitor->setPollInterval(20);
    ASSERT_TRUE(vex::network_state_start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor->isConnected(); }, 5000));

    monitor->setPathProbe([] { return VexNetworkPath(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor->isConnected(); }, 5000))
        << "the running poller still asks the probe it started with";
    vex::network_state_stop();
    monitor->setPathProbe(&vex_read_network_path);
}

TEST(NetworkState, MachinePathAndAddresses)
{
    const VexNetworkPath path = vex_read_network_path();
    if (path.satisfied) {
        EXPECT_TRUE(path.ipv4 || path.ipv6);
    }
    const QString ip = vex_get_local_ip();
    if (!ip.isEmpty()) {
        const QHostAddress address(ip);
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_FALSE(address.isLoopback());
    }
    EXPECT_EQ(vex_get_local_ip(), ip) << "the cache answers while availability is unchanged";
    for (const QHostAddress &host : vex_get_valid_hosts()) {
        EXPECT_EQ(host.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_FALSE(host.isLinkLocal());
    }
    EXPECT_FALSE(vex_get_local_hostname().isEmpty());
}

TEST(NetworkState, InternalAddressPattern)
{
    const std::pair<const char *, bool> cases[] = {{"10.34.1.2", true},   {"10.25.0.9", true},   {"10.251.0.1", true},
                                                   {"10.3.4.5", false},   {"110.34.1.2", false}, {"10x34.1.2", true},
                                                   {"192.168.1.1", false}};
    for (const auto &[address, internal] : cases)
        EXPECT_EQ(vex_is_internal_address(address), internal) << address;
}
