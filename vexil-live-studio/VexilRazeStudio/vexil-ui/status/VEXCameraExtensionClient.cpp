#include "VEXCameraExtensionClient.h"

#include <dns_sd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QUrl>
#include <QWebSocket>

#include <arpa/inet.h>
#include <syslog.h>

#include <mutex>

namespace {

constexpr const char *kServiceType = "_vexilvcam._tcp";
constexpr const char *kDomain = "local";
constexpr const char *kRequest = "POP_EXTENSION_CLIENT_INFO_REQ";
constexpr const char *kReply = "POP_EXTENSION_CLIENT_INFO_RSP";

// The running resolve: its reference and the notifier that reads its answers
// on the main thread. It stays open, so that a later answer (the extension
// restarting on another port) updates the port for the next Resolve.
DNSServiceRef sdRef = nullptr;
QSocketNotifier *sdNotifier = nullptr;

void releaseResolve()
{
    delete sdNotifier;
    sdNotifier = nullptr;
    if (sdRef)
        DNSServiceRefDeallocate(sdRef);
    sdRef = nullptr;
}

} // namespace

QString vex::status::safeHostName()
{
    static std::once_flag once;
    static QString cached;
    std::call_once(once, [] {
        // A line for this machine's system log only; the product log does not carry it.
        syslog(LOG_NOTICE, "getSafeHostName");
        cached = QSysInfo::machineHostName();
    });
    return cached;
}

uint16_t DNSServiceResolver::port_ = 0;
DNSServiceResolver::PortCallback DNSServiceResolver::closure_;
QString DNSServiceResolver::lastResult_;

std::string DNSServiceResolver::ServiceName(const QString &hostName)
{
    return hostName.isEmpty() ? std::string("vexil-vcam-info") : hostName.toStdString() + ".vexil-vcam-info";
}

void DNSServiceResolver::finish(uint16_t port, const QString &result)
{
    // The outcome stays silent: a caller only hears the port (0 when none was found).
    port_ = port;
    lastResult_ = result;
    if (closure_) {
        PortCallback callback = std::move(closure_);
        closure_ = nullptr;
        callback(port);
    }
}

void DNSServiceResolver::Resolve(PortCallback callback)
{
    if (!callback)
        return;
    if (port_ != 0) {
        callback(port_);
        return;
    }
    closure_ = std::move(callback);
    releaseResolve();
    const QString host = vex::status::safeHostName();
    const std::string name = ServiceName(host);
    auto reply = [](DNSServiceRef, DNSServiceFlags, uint32_t, DNSServiceErrorType error, const char *, const char *,
                    uint16_t port, uint16_t, const unsigned char *, void *) {
        if (error != kDNSServiceErr_NoError)
            finish(0, QStringLiteral("none found (discovery answered with error %1)").arg(error));
        else
            finish(ntohs(port), QStringLiteral("found on port %1").arg(ntohs(port)));
    };
    const DNSServiceErrorType started =
        DNSServiceResolve(&sdRef, 0, 0, name.c_str(), kServiceType, kDomain, reply, nullptr);
    if (started != kDNSServiceErr_NoError || !sdRef) {
        sdRef = nullptr;
        finish(0, QStringLiteral("none found (service discovery is not available, error %1)").arg(started));
        return;
    }
    const int fd = DNSServiceRefSockFD(sdRef);
    if (fd < 0) {
        releaseResolve();
        finish(0, QStringLiteral("none found (service discovery gave no socket)"));
        return;
    }
    sdNotifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(sdNotifier, &QSocketNotifier::activated, [] {
        if (sdRef && DNSServiceProcessResult(sdRef) != kDNSServiceErr_NoError) {
            releaseResolve();
            finish(0, QStringLiteral("none found (service discovery ended)"));
        }
    });
}

// ---- the socket

DNSServiceResolverSocket *DNSServiceResolverSocket::GetInstance()
{
    static DNSServiceResolverSocket *instance = new DNSServiceResolverSocket;
    return instance;
}

void DNSServiceResolverSocket::Init(uint16_t newPort)
{
    if (newPort == port)
        return;
    port = newPort;
    if (socket) {
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
    connected = false;
    socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, this);
    ++socketCount;
    connect(socket, &QWebSocket::connected, this, &DNSServiceResolverSocket::onConnected);
    connect(socket, &QWebSocket::disconnected, this, &DNSServiceResolverSocket::onDisconnected);
    connect(socket, &QWebSocket::textMessageReceived, this, &DNSServiceResolverSocket::onTextMessageReceived);
    connect(socket, &QWebSocket::binaryMessageReceived, this, &DNSServiceResolverSocket::onBinaryMessageReceived);
    socket->open(QUrl(QStringLiteral("ws://localhost:%1").arg(newPort)));
}

void DNSServiceResolverSocket::RequestExtensionClientInfo(const ClientCallback &newCallback)
{
    callback = newCallback;
    if (connected && socket)
        socket->sendTextMessage(QString::fromLatin1(kRequest));
}

void DNSServiceResolverSocket::messageDidReceive(const QByteArray &data)
{
    if (data.isEmpty() || !connected || !callback)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject reply = document.object();
    if (reply.value(QStringLiteral("commandType")).toString() != QLatin1String(kReply) ||
        !reply.value(QStringLiteral("data")).isArray())
        return;
    for (const QJsonValue &element : reply.value(QStringLiteral("data")).toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        const QJsonValue pid = entry.value(QStringLiteral("pid"));
        const QJsonValue signingId = entry.value(QStringLiteral("signingId"));
        const QJsonValue clientId = entry.value(QStringLiteral("clientId"));
        const QJsonValue date = entry.value(QStringLiteral("date"));
        if (!pid.isDouble() || !signingId.isString() || !clientId.isString() || !date.isString())
            break;
        callback(pid.toInt(), signingId.toString().toStdString(), clientId.toString().toStdString(),
                 date.toString().toStdString());
    }
}
