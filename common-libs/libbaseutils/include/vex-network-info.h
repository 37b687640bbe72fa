#pragma once

// Network availability of the machine and its local network identity.
// The path monitor polls the machine's interfaces on a thread of its own;
// tests install a probe of their own or feed paths directly.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// What one look at the machine's network path found.
struct VexNetworkPath
{
    bool satisfied = false;
    bool wifi = false;
    bool cellular = false;
    bool wired = false;
    bool ipv4 = false;
    bool ipv6 = false;
};

// The path of the machine's interfaces right now.
VexNetworkPath vex_read_network_path();

class NetWorkMonitor : public QObject
{
    Q_OBJECT
public:
    using PathProbe = std::function<VexNetworkPath()>;

    explicit NetWorkMonitor(QObject *parent = nullptr);
    ~NetWorkMonitor() override;

    // The process-wide monitor, created once; it lives until the process ends.
    static NetWorkMonitor *shared();

    // Polls the probe every interval on the monitor's own thread; the first
    // path arrives right after the start. A second start begins anew.
    void startNetwrkMonitoring();
    void stopNetwrkMonitoring();
    bool isMonitoring() const;

    // Also while monitoring: the next poll asks the new probe.
    void setPathProbe(PathProbe probe);
    void setPollInterval(int milliseconds);

    // One path update: stores the flags and announces a change of isConnected.
    void applyPath(const VexNetworkPath &path);

    bool isConnected() const { return m_connected.load(); }
    bool isWiFi() const { return m_wifi.load(); }
    bool isCellular() const { return m_cellular.load(); }
    bool isEthernet() const { return m_ethernet.load(); }
    bool hasIPv4() const { return m_ipv4.load(); }
    bool hasIPv6() const { return m_ipv6.load(); }

signals:
    // Emitted on the monitor's thread when isConnected changed.
    void reachabilityChanged();

private:
    struct Poller;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_wifi{false};
    std::atomic<bool> m_cellular{false};
    std::atomic<bool> m_ethernet{false};
    std::atomic<bool> m_ipv4{false};
    std::atomic<bool> m_ipv6{false};
    std::unique_ptr<Poller> m_poller;
    mutable std::mutex m_probeMutex;
    PathProbe m_probe;
    int m_interval = 1000;
};

namespace vex {

class NetworkState : public QObject
{
    Q_OBJECT
public:
    // The single instance; it lives on the main thread.
    static NetworkState *instance();
    bool isAvailable() const;

signals:
    // On the main thread, once per change of availability.
    void stateChanged(bool available);

private:
    NetworkState();
};

bool network_state_start();
void network_state_stop();

} // namespace vex

QString vex_get_local_ip();
QString vex_get_local_mac();
QList<QHostAddress> vex_get_valid_hosts();
QString vex_get_local_hostname();
bool vex_check_local_host();
// Whether an IPv4 text lies in the ranges treated as the internal network.
bool vex_is_internal_address(const QString &address);

VEX_BASEUTILS_END_EXPORTS
