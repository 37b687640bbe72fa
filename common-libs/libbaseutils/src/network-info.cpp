/*
 * Watches the network from a worker thread and answers questions about the local addresses and
 * host name. A timer on that thread runs a probe, and applyPath stores the result in atomics that
 * other threads can read. When connectivity flips, NetWorkMonitor signals NetworkState, which
 * passes the news on through a queued connection. The cached IP and MAC look-ups compare that
 * availability with the one they last saw to decide whether to search again. Until
 * network_state_start has run, no polling updates the state.
 */
#include "vex-network-info.h"

#include "vex-log-callbacks.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHostInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <exception>
#include <optional>

// The thread and the timer that lives on it, held together so that one reset ends a monitoring
// session. The thread has to be finished before this is destroyed, because Qt aborts when a
// running QThread is deleted.
struct NetWorkMonitor::Poller
{
    QThread thread;
    // Not owned here: the thread's finished signal schedules its deletion.
    QTimer *timer = nullptr;
};

namespace {

bool isUsableAddress(const QHostAddress &address)
{
    if (address.isLoopback() || address.isLinkLocal())
        return false;
    return address.protocol() == QAbstractSocket::IPv4Protocol || address.isGlobal();
}

// The mutex guards both other fields. The availability is the one seen at the last refresh, not
// the current one.
struct AddressCache
{
    QMutex mutex;
    // Stays unset until a look-up has found something; an empty result is not stored.
    std::optional<QString> value;
    bool availability = false;
};

AddressCache &ipCache()
{
    static AddressCache cache;
    return cache;
}

AddressCache &macCache()
{
    static AddressCache cache;
    return cache;
}

// Reuses the value while availability is unchanged and refreshes when it flips. If the refresh
// finds nothing, the previous value stays and is returned; with no previous value, the next call
// searches again. The refresh runs under the lock, so callers arriving together wait and then
// share its result.
QString cachedLookup(AddressCache &cache, const std::function<QString()> &refresh)
{
    const bool available = vex::NetworkState::instance()->isAvailable();
    QMutexLocker lock(&cache.mutex);
    if (cache.value && cache.availability == available)
        return *cache.value;
    cache.availability = available;
    const QString found = refresh();
    if (!found.isEmpty())
        cache.value = found;
    return cache.value.value_or(QString());
}

} // namespace

VexNetworkPath vex_read_network_path()
{
    VexNetworkPath path;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        bool usable = false;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!isUsableAddress(address))
                continue;
            usable = true;
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                path.ipv4 = true;
            else
                path.ipv6 = true;
        }
        // An interface that is up but has only loopback or link-local addresses must not make the
        // path satisfied.
        if (!usable)
            continue;
        path.satisfied = true;
        // Each flag is OR-ed with its earlier value, since a later interface of another type would
        // otherwise clear it.
        path.wifi = path.wifi || iface.type() == QNetworkInterface::Wifi;
        path.wired = path.wired || iface.type() == QNetworkInterface::Ethernet;
        path.cellular = path.cellular || iface.type() == QNetworkInterface::Phonet;
    }
    return path;
}

NetWorkMonitor::NetWorkMonitor(QObject *parent) : QObject(parent), m_probe(&vex_read_network_path) {}

// The poll lambda captures this, so the thread must be joined before the members go away.
NetWorkMonitor::~NetWorkMonitor()
{
    stopNetwrkMonitoring();
}

// The shared object is never deleted, so its destructor does not run; stopNetwrkMonitoring has to
// be called to end its thread.
NetWorkMonitor *NetWorkMonitor::shared()
{
    static NetWorkMonitor *monitor = new NetWorkMonitor();
    return monitor;
}

// Stopping first makes a second call a restart, with one thread left running and the current
// interval applied.
void NetWorkMonitor::startNetwrkMonitoring()
{
    stopNetwrkMonitoring();
    m_poller = std::make_unique<Poller>();
    m_poller->thread.setObjectName(QStringLiteral("vex-network-monitor"));
    m_poller->timer = new QTimer();
    m_poller->timer->setInterval(m_interval);
    // A QTimer may only be started from the thread it lives on, so it is moved before the thread
    // starts and started from the handler below.
    m_poller->timer->moveToThread(&m_poller->thread);
    auto poll = [this] {
        PathProbe probe;
        {
            // Only the copy is made under the lock; the probe runs outside it, so a slow probe
            // does not hold up setPathProbe.
            std::lock_guard lock(m_probeMutex);
            probe = m_probe;
        }
        applyPath(probe ? probe() : VexNetworkPath());
    };
    QObject::connect(m_poller->timer, &QTimer::timeout, m_poller->timer, poll);
    // With the timer as context, the handler runs on the worker thread. It polls once straight
    // away, so the first state does not have to wait a full interval.
    QObject::connect(&m_poller->thread, &QThread::started, m_poller->timer, [timer = m_poller->timer, poll] {
        poll();
        timer->start();
    });
    QObject::connect(&m_poller->thread, &QThread::finished, m_poller->timer, &QObject::deleteLater);
    m_poller->thread.start();
}

// Does nothing when not started. Otherwise wait() also lets a poll in progress finish, and only
// then may the reset destroy the thread.
void NetWorkMonitor::stopNetwrkMonitoring()
{
    if (!m_poller)
        return;
    m_poller->thread.quit();
    m_poller->thread.wait();
    m_poller.reset();
}

bool NetWorkMonitor::isMonitoring() const
{
    return m_poller != nullptr;
}

// Can be called while monitoring runs; the new probe is used from the next poll on.
void NetWorkMonitor::setPathProbe(PathProbe probe)
{
    std::lock_guard lock(m_probeMutex);
    m_probe = std::move(probe);
}

// Read only when monitoring starts, so a running timer keeps its old interval until a restart.
void NetWorkMonitor::setPollInterval(int milliseconds)
{
    m_interval = milliseconds;
}

// All flags are stored before the signal, so a directly connected handler reads the new values.
// Only a change of satisfied is signalled: moving from Wi-Fi to Ethernet while connected emits
// nothing. From the poll timer, the signal is emitted on the worker thread.
void NetWorkMonitor::applyPath(const VexNetworkPath &path)
{
    const bool before = m_connected.load();
    m_wifi.store(path.wifi);
    m_cellular.store(path.cellular);
    m_ethernet.store(path.wired);
    m_ipv4.store(path.ipv4);
    m_ipv6.store(path.ipv6);
    m_connected.store(path.satisfied);
    if (before != path.satisfied)
        emit reachabilityChanged();
}

namespace vex {

NetworkState::NetworkState()
{
    // The first instance() call may come from any thread; moving to the application's thread makes
    // the queued handler run there.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    // Queued, so the handler reads the state when it is delivered, which may already differ from
    // the one that raised the signal.
    connect(
        NetWorkMonitor::shared(), &NetWorkMonitor::reachabilityChanged, this,
        [this] { emit stateChanged(NetWorkMonitor::shared()->isConnected()); }, Qt::QueuedConnection);
}

NetworkState *NetworkState::instance()
{
    static NetworkState *state = new NetworkState();
    return state;
}

bool NetworkState::isAvailable() const
{
    return NetWorkMonitor::shared()->isConnected();
}

// True says that the monitor was started, not that the network is up; the first poll happens later
// on the worker thread.
bool network_state_start()
{
    NetWorkMonitor::shared()->startNetwrkMonitoring();
    return true;
}

void network_state_stop()
{
    NetWorkMonitor::shared()->stopNetwrkMonitoring();
}

} // namespace vex

// Takes the first IPv4 address that is not loopback, in the order Qt lists them.
QString vex_get_local_ip()
{
    return cachedLookup(ipCache(), [] {
        for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
            if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
                return address.toString();
        }
        return QString();
    });
}

QString vex_get_local_mac()
{
    return cachedLookup(macCache(), [] {
        const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
        const auto mask = wanted | QNetworkInterface::IsLoopBack;
        for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
            // Loopback is in the mask but not in the wanted flags, so the comparison requires up
            // and running and rejects loopback in one step.
            if ((iface.flags() & mask) == wanted)
                return iface.hardwareAddress();
        }
        return QString();
    });
}

QList<QHostAddress> vex_get_valid_hosts()
{
    QList<QHostAddress> hosts;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    qDebug() << "net interface fond" << interfaces.size();
    // The mask holds the wanted flags plus loopback and point-to-point. Having either of these two
    // makes the comparison below fail, which drops tunnels as well as the loopback interface.
    const auto mask = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast |
                      QNetworkInterface::IsLoopBack | QNetworkInterface::IsPointToPoint |
                      QNetworkInterface::CanMulticast;
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast |
                        QNetworkInterface::CanMulticast;
    for (const QNetworkInterface &iface : interfaces) {
        if (!iface.isValid()) {
            qDebug() << " invalid interface " << iface;
            continue;
        }
        if (iface.type() != QNetworkInterface::Ethernet && iface.type() != QNetworkInterface::Wifi) {
            qDebug() << " not wifi or ethernet " << iface;
            continue;
        }
        if ((iface.flags() & mask) != wanted) {
            qDebug() << " flags not right " << iface;
            continue;
        }
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!address.isLoopback() && address.isGlobal() && !address.isLinkLocal() && !address.isSiteLocal() &&
                !address.isUniqueLocalUnicast() && !address.isMulticast() && !address.isBroadcast() &&
                address.protocol() == QAbstractSocket::IPv4Protocol)
                hosts.append(address);
            else
                qDebug() << " local address";
        }
    }
    qDebug() << " available ips " << hosts;
    return hosts;
}

QString vex_get_local_hostname()
{
    try {
        return QHostInfo::localHostName();
    } catch (const std::exception &e) {
        VEX_UTIL_WARN("libbaseutils", "Failed to get local hostname: %s", e.what());
    } catch (...) {
        VEX_UTIL_WARN("libbaseutils", "Unknown error when getting local hostname %s", "");
    }
    return {};
}

bool vex_is_internal_address(const QString &address)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("10.(34|25).*")));
    return pattern.match(address).hasMatch();
}

// A failed look-up leaves the address list empty and so gives false, the same answer as for a host
// without an internal IPv4 address.
bool vex_check_local_host()
{
    const QString name = vex_get_local_hostname();
    if (name.isEmpty())
        return false;
    // A blocking look-up of the host's own name.
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && vex_is_internal_address(address.toString()))
            return true;
    }
    return false;
}
