#pragma once
// The web socket server of remote chat (main thread): listens on the remote chat
// address with a port the system picks, keeps the clients that present the
// opening's token (from an allowed origin, or from no browser at all), each
// client's user data and the shared common terms, and hands every client text
// to the remote chat manager.
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QWebSocketProtocol>
#include <QAbstractSocket>

class QWebSocket;
class QWebSocketServer;
class QWebSocketCorsAuthenticator;

class VEXRemoteChatWebSocketServer : public QObject
{
    Q_OBJECT
public:
    VEXRemoteChatWebSocketServer(const QString &serverName, QObject *parent = nullptr);
    ~VEXRemoteChatWebSocketServer() override;

    bool startWebsocketServer();
    bool stopWebsocketServer();
    bool running() const { return m_running; }
    int getListenPort() const { return m_listenPort; }
    QString getListenHostHost() const { return m_listenHost; }

    void sendData(const QString &text);
    void sendGroupMemberInfo();
    void sendCommonTermsInfo();

    // The token a client must give in the query of its address ("token").
    void setAccessToken(const QString &token) { m_accessToken = token; }
    // Browser origins allowed besides none ("http://host:port" of the chat pages).
    void setAllowedOrigins(const QStringList &origins) { m_allowedOrigins = origins; }
    int clientCount() const { return int(m_clients.size()); }
    QJsonObject commonTerms() const { return m_commonTerms; }

signals:
    void signal_conncted(QString ip, int port);
    void signal_disconncted(QString ip, int port);
    void signal_error(QString ip, unsigned port, QString errorString);
    void signal_close();
    void signal_textMessageReceived(QString ip, unsigned port, QString message);

private slots:
    void slot_newConnection();
    void slot_serverError(QWebSocketProtocol::CloseCode closeCode);
    void slot_closed();
    void slot_disconnected();
    void slot_error(QAbstractSocket::SocketError error);
    void slot_textMessageReceived(const QString &message);

private:
    void checkOrigin(QWebSocketCorsAuthenticator *authenticator) const;
    bool admitted(QWebSocket *client) const;

    QString m_serverName;
    QWebSocketServer *m_webSocketServer = nullptr;
    bool m_running = false;
    QString m_listenHost;
    int m_listenPort = -1;
    QList<QWebSocket *> m_clients;
    QMap<QWebSocket *, QJsonObject> m_clientUserData;
    QJsonObject m_commonTerms;
    QString m_accessToken;
    QStringList m_allowedOrigins;
};
