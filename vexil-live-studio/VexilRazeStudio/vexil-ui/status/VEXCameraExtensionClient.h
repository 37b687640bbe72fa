#pragma once
// The client of the camera extension: the extension announces a small web
// socket server over DNS service discovery ("_vexilvcam._tcp" in "local");
// the client finds its port, keeps one socket to it on the loopback host and
// asks which applications use the virtual camera. On Linux no extension
// exists and service discovery finds none: the caller hears port 0.
// Main thread only: the discovery answers are read there as well.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QWebSocket;

namespace vex::status {
// The computer's host name, looked up once; empty when it has none.
QString safeHostName();
} // namespace vex::status

class DNSServiceResolver
{
public:
    using PortCallback = std::function<void(uint16_t port)>;

    // Reports the extension's port to the callback: at once when known, else
    // when discovery answers (0: none found). A callback still waiting is
    // dropped by the next Resolve.
    static void Resolve(PortCallback callback);
    // The service name of a host: "<host>.vexil-vcam-info", or "vexil-vcam-info".
    static std::string ServiceName(const QString &hostName);
    static uint16_t Port() { return port_; }
    // What the last resolve found, for the tests.
    static QString LastResult() { return lastResult_; }

private:
    static void finish(uint16_t port, const QString &result);
    static uint16_t port_;
    static PortCallback closure_;
    static QString lastResult_;
};

class DNSServiceResolverSocket : public QObject
{
public:
    using ClientCallback = std::function<void(int pid, const std::string &signingId, const std::string &clientId,
                                              const std::string &date)>;

    static DNSServiceResolverSocket *GetInstance();
    void Init(uint16_t port);
    void RequestExtensionClientInfo(const ClientCallback &callback);
    void deinit() { connected = false; }

    bool isConnected() const { return connected; }
    uint16_t currentPort() const { return port; }
    int socketsMade() const { return socketCount; }

    void onConnected() { connected = true; }
    void onDisconnected() { connected = false; }
    void onTextMessageReceived(const QString &message) { messageDidReceive(message.toUtf8()); }
    void onBinaryMessageReceived(const QByteArray &message) { messageDidReceive(message); }
    void messageDidReceive(const QByteArray &data);

private:
    DNSServiceResolverSocket() = default;

    QWebSocket *socket = nullptr;
    bool connected = false;
    uint16_t port = 0;
    int socketCount = 0;
    ClientCallback callback;
};
