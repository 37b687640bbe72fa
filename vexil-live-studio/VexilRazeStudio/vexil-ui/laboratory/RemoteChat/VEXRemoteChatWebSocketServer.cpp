/*
 * Runs the web socket side of remote chat, from listening to the last client's release. A
 * connection passes the origin check during the handshake and the token check once it is pending;
 * then it gets the common terms and joins m_clients, the list that sendData writes to. Client
 * texts update the member data or the terms, which go back out through the manager, and each text
 * is also passed on as a signal. Stopping closes the listening socket, and the resulting closed
 * signal releases the clients.
 */
#include "VEXRemoteChatWebSocketServer.h"

#include "VEXRemoteChatManage.h"
#include "remote-chat-constants.h"
#include "remote-chat-helpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

using namespace remote_chat;

namespace {

void printLog(const QString &text)
{
    VEXRemoteChatManage::printLog(text);
}

// Takes the messages that carry hosts, ports and client text; printLog gets the same events
// without them.
void printKRLog(const QString &text)
{
    VEXRemoteChatManage::printKRLog(text);
}

QString peerText(const QWebSocket *client)
{
    return QStringLiteral("host is %1 , port is %2").arg(client->peerAddress().toString()).arg(client->peerPort());
}

} // namespace

VEXRemoteChatWebSocketServer::VEXRemoteChatWebSocketServer(const QString &serverName, QObject *parent)
    : QObject(parent), m_serverName(serverName)
{
    printLog(QStringLiteral("VEXRemoteChatWebSocketServer websocket server init"));
    // Loaded before any client can connect, because slot_newConnection sends m_commonTerms to each
    // newcomer.
    VEXRemoteChatManage::instance()->readCommonTermJson(m_commonTerms);
}

VEXRemoteChatWebSocketServer::~VEXRemoteChatWebSocketServer()
{
    printLog(QStringLiteral("VEXRemoteChatWebSocketServer websocket server released"));
}

// Returns true only when this call began listening; a call while already running returns false and
// leaves the server untouched. After a failed address lookup or listen, m_running stays false, so
// the call can simply be repeated.
bool VEXRemoteChatWebSocketServer::startWebsocketServer()
{
    if (m_running) {
        printLog(QStringLiteral("start websocket server failed, because it's already running"));
        return false;
    }
    // Created once and kept across stop and start. The connections are made in this block so that
    // a restart does not connect the slots a second time and run them twice per event.
    if (!m_webSocketServer) {
        m_webSocketServer = new QWebSocketServer(m_serverName, QWebSocketServer::NonSecureMode, this);
        m_webSocketServer->setHandshakeTimeout(std::chrono::milliseconds(kWebSocketHandshakeMs));
        connect(m_webSocketServer, &QWebSocketServer::newConnection, this,
                &VEXRemoteChatWebSocketServer::slot_newConnection);
        connect(m_webSocketServer, &QWebSocketServer::closed, this, &VEXRemoteChatWebSocketServer::slot_closed);
        connect(m_webSocketServer, &QWebSocketServer::serverError, this,
                &VEXRemoteChatWebSocketServer::slot_serverError);
        connect(m_webSocketServer, &QWebSocketServer::originAuthenticationRequired, this,
                &VEXRemoteChatWebSocketServer::checkOrigin);
        printKRLog(QStringLiteral("create websocket server object, server name is %1").arg(m_serverName));
        printLog(QStringLiteral("create websocket server object"));
    }
    const RemoteChatListenAddress address = vex_remote_chat_listen_address();
    if (address.result == RemoteChatAddressResult::NoAddresses) {
        printLog(QStringLiteral("create websocket server failed, because ip address is empty"));
        return false;
    }
    if (address.result == RemoteChatAddressResult::NoSuitableAddress) {
        printLog(QStringLiteral("create websocket server failed, because web server ip address is empty"));
        return false;
    }
    // Port 0 lets the system choose a free port, so the real one is known only after listen
    // succeeds and is read back from serverUrl below.
    if (!m_webSocketServer->listen(address.address, 0)) {
        printLog(QStringLiteral("websocket server listen failed"));
        return false;
    }
    const QUrl url = m_webSocketServer->serverUrl();
    m_listenHost = url.host(QUrl::FullyDecoded);
    m_listenPort = url.port();
    m_running = true;
    printKRLog(QStringLiteral("websocket server listen success, listen info { host:%1 , port:%2 }")
                   .arg(m_listenHost)
                   .arg(m_listenPort));
    printLog(QStringLiteral("websocket server listen success"));
    return true;
}

bool VEXRemoteChatWebSocketServer::stopWebsocketServer()
{
    if (!m_running) {
        printLog(QStringLiteral("stop websocket server failed, because it's not running"));
        return false;
    }
    printLog(QStringLiteral("call VEXRemoteChatWebSocketServer close websocket server method"));
    // Cleared before close(), which emits closed and so runs slot_closed directly: a receiver of
    // signal_close already sees running() as false.
    m_running = false;
    m_webSocketServer->close();
    return true;
}

void VEXRemoteChatWebSocketServer::checkOrigin(QWebSocketCorsAuthenticator *authenticator) const
{
    const QString origin = authenticator->origin();
    const bool allowed = origin.isEmpty() || m_allowedOrigins.contains(origin);
    if (!allowed)
        printKRLog(QStringLiteral("websocket server refused a client of origin %1").arg(origin));
    authenticator->setAllowed(allowed);
}

bool VEXRemoteChatWebSocketServer::admitted(QWebSocket *client) const
{
    const QString token = QUrlQuery(client->requestUrl()).queryItemValue(QLatin1String(kTokenKey), QUrl::FullyDecoded);
    // A missing query item reads as an empty string, which would equal an unset token; the first
    // test therefore refuses every client until setAccessToken has given a non-empty one.
    return !m_accessToken.isEmpty() && token == m_accessToken;
}

void VEXRemoteChatWebSocketServer::slot_newConnection()
{
    QWebSocket *client = m_webSocketServer->nextPendingConnection();
    if (!client)
        return;
    if (!admitted(client)) {
        printLog(QStringLiteral("websocket server refused a client without the opening's token"));
        printKRLog(QStringLiteral("websocket server refused client { host:%1 , port:%2 }")
                       .arg(client->peerAddress().toString())
                       .arg(client->peerPort()));
        // A refused client never enters m_clients and gets none of the slots below, so it needs
        // its own way to be deleted. The connection is made before close() so that the disconnect
        // cannot be missed.
        connect(client, &QWebSocket::disconnected, client, &QObject::deleteLater);
        client->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("refused"));
        return;
    }
    // The socket came as a child of the QWebSocketServer; from here this object owns it until
    // slot_disconnected or slot_closed lets it go.
    client->setParent(this);
    // Both limits are 256 * 1024 = 262144 bytes, so neither a single frame nor a message put
    // together from many can grow past that.
    client->setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingMessageBytes));
    client->setMaxAllowedIncomingFrameSize(quint64(kMaxIncomingMessageBytes));
    connect(client, &QWebSocket::disconnected, this, &VEXRemoteChatWebSocketServer::slot_disconnected);
    connect(client, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &VEXRemoteChatWebSocketServer::slot_error);
    connect(client, &QWebSocket::textMessageReceived, this, &VEXRemoteChatWebSocketServer::slot_textMessageReceived);
    printKRLog(QStringLiteral("websocket server receive new client connection, client info { host:%1 , port:%2 }")
                   .arg(client->peerAddress().toString())
                   .arg(client->peerPort()));
    printLog(QStringLiteral("websocket server receive new client connection"));

    const QJsonObject message{{QLatin1String(kTypeKey), QLatin1String(kStorageData)},
                              {QLatin1String(kDataKey), m_commonTerms}};
    printLog(QStringLiteral("websocket server receive new client connection , send common term message"));
    // Sent to this client alone and before it joins m_clients, so the terms are the first message
    // it gets from here.
    client->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented)));
    m_clients.append(client);
    emit signal_conncted(client->peerAddress().toString(), client->peerPort());
}

void VEXRemoteChatWebSocketServer::slot_serverError(QWebSocketProtocol::CloseCode closeCode)
{
    const QString error = m_webSocketServer ? m_webSocketServer->errorString() : QString();
    printLog(QStringLiteral("websocket server receive error %1").arg(error));
    printKRLog(QStringLiteral("websocket server receive error %1 , host is %2 , port is %3 ")
                   .arg(error, m_listenHost)
                   .arg(m_listenPort));
    emit signal_error(m_listenHost, unsigned(m_listenPort), error + QStringLiteral(" (%1)").arg(int(closeCode)));
}

void VEXRemoteChatWebSocketServer::slot_closed()
{
    printLog(QStringLiteral("websocket server receive closed message"));
    // The list is copied and emptied first, so nothing that runs during the closing finds these
    // clients in m_clients.
    const QList<QWebSocket *> clients = m_clients;
    m_clients.clear();
    m_clientUserData.clear();
    for (QWebSocket *client : clients) {
        // Cuts the clients off from slot_disconnected, which would otherwise send a new member
        // list and emit signal_disconncted for each of them; a shutdown is reported once, by
        // signal_close.
        disconnect(client, nullptr, this, nullptr);
        connect(client, &QWebSocket::disconnected, client, &QObject::deleteLater);
        client->close(QWebSocketProtocol::CloseCodeNormal, QString());
        // Deleted with this object at the latest.
    }
    emit signal_close();
}

void VEXRemoteChatWebSocketServer::slot_disconnected()
{
    auto *client = qobject_cast<QWebSocket *>(sender());
    if (!client)
        return;
    printLog(QStringLiteral("client websocket disconnected"));
    printKRLog(QStringLiteral("client websocket disconnected , ") + peerText(client));
    // Both removals come before sendGroupMemberInfo, so the list that goes out no longer names the
    // leaving client and is not written to its socket. A client that never sent its user data has
    // no map entry, and remove does nothing.
    m_clients.removeAll(client);
    m_clientUserData.remove(client);
    sendGroupMemberInfo();
    const QString ip = client->peerAddress().toString();
    const int port = client->peerPort();
    // Deferred because this slot runs inside a signal of the same socket; deleting it at once
    // would destroy the sender in the middle of its emit.
    client->deleteLater();
    emit signal_disconncted(ip, port);
}

// Only reports the error. The client stays in m_clients until its disconnected signal reaches
// slot_disconnected.
void VEXRemoteChatWebSocketServer::slot_error(QAbstractSocket::SocketError error)
{
    auto *client = qobject_cast<QWebSocket *>(sender());
    if (!client)
        return;
    printLog(QStringLiteral("client websocket receive error , socket error string is %1 , socket error code is %2 ")
                 .arg(client->errorString())
                 .arg(int(error)));
    printKRLog(QStringLiteral("client websocket receive error , socket error string is %1 , socket error code is %2 , "
                              "host is %3 , port is %4")
                   .arg(client->errorString())
                   .arg(int(error))
                   .arg(client->peerAddress().toString())
                   .arg(client->peerPort()));
    emit signal_error(client->peerAddress().toString(), client->peerPort(), client->errorString());
}

// Handles two message types itself, user data and common terms. Texts of any type, those two and
// refused terms included, still leave through signal_textMessageReceived in their original form.
void VEXRemoteChatWebSocketServer::slot_textMessageReceived(const QString &message)
{
    auto *client = qobject_cast<QWebSocket *>(sender());
    if (!client)
        return;
    const RemoteChatClientMessage received = vex_remote_chat_client_message(message);
    const QString &type = received.type;
    const QJsonObject &data = received.data;
    if (type == QLatin1String(kLocalUserAdd)) {
        // Keyed by socket, so a client that sends its data again replaces its entry instead of
        // appearing twice.
        m_clientUserData.insert(client, data);
        sendGroupMemberInfo();
    } else if (type == QLatin1String(kStorageUpdate)) {
        // Measured in compact form, so the sender's spacing does not count: exactly 262144 bytes
        // is accepted, 262145 is refused and the old terms stay in force.
        if (QJsonDocument(data).toJson(QJsonDocument::Compact).size() > kMaxCommonTermsBytes) {
            printLog(QStringLiteral("websocket server refused common terms over the size limit"));
        } else {
            m_commonTerms = data;
            VEXRemoteChatManage::instance()->saveCommonTermJson(m_commonTerms);
            // Goes to all clients, the sender too, so that they share one state.
            sendCommonTermsInfo();
        }
    }
    printKRLog(QStringLiteral("websocket server receive client send text is ") + vex_remote_chat_masked(message) +
               peerText(client));
    printLog(QStringLiteral("websocket server receive client send text"));
    emit signal_textMessageReceived(client->peerAddress().toString(), client->peerPort(), message);
}

void VEXRemoteChatWebSocketServer::sendData(const QString &text)
{
    // Masked once before the loop, since the logged text is the same for each client; the clients
    // themselves get the unmasked text.
    const QString logged = vex_remote_chat_masked(text);
    for (QWebSocket *client : std::as_const(m_clients)) {
        client->sendTextMessage(text);
        printKRLog(QStringLiteral("websocket server send data is") + logged + peerText(client));
    }
}

// Lists only clients that have sent their user data: with three connected and two of them
// announced, the array has two entries, and with none it is empty. The order follows the map's
// socket pointers, not the order of joining.
void VEXRemoteChatWebSocketServer::sendGroupMemberInfo()
{
    QJsonArray users;
    for (const QJsonObject &user : std::as_const(m_clientUserData))
        users.append(user);
    const QJsonObject message{{QLatin1String(kTypeKey), QLatin1String(kLocalUserData)},
                              {QLatin1String(kDataKey), users}};
    printLog(QStringLiteral("websocket server send group member info"));
    VEXRemoteChatManage::instance()->sendWebSocketEvent(message);
}

// Uses the same message form that slot_newConnection sends to a newcomer, so a client can treat
// the first terms and later updates alike.
void VEXRemoteChatWebSocketServer::sendCommonTermsInfo()
{
    const QJsonObject message{{QLatin1String(kTypeKey), QLatin1String(kStorageData)},
                              {QLatin1String(kDataKey), m_commonTerms}};
    printLog(QStringLiteral("websocket server send common term info"));
    VEXRemoteChatManage::instance()->sendWebSocketEvent(message);
}
