#pragma once
// The one manager of remote chat (main thread): opens the feature's web socket
// server, its small HTTP server of the package's pages and the remote chat view,
// relays the broadcast's start and end and the live chat to the clients, sends
// the clients' chat to the live platforms and keeps the common terms file.
#include "VEXRemoteChatWebSocketServer.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QWidget;
class VEXRemoteChatView;

class VEXRemoteChatManage : public QObject
{
    Q_OBJECT
public:
    static VEXRemoteChatManage *instance();
    ~VEXRemoteChatManage() override;

    void openRemoteChat();
    void closeRemoteChat();
    bool showRemoteChatView();
    void closeRemoteChatView();
    bool startWebsocketServer();
    bool startWebServer();
    void stopWebsocketServer();
    void stopWebServer();
    void closeAllServer();

    void sendWebSocketEvent(const QJsonObject &message);
    void sendWebSocketEvent(const QJsonObject &data, const QString &type);
    void sendWebSocketIsLivingEvent(bool isLiving);
    void sendOrbinVudizaraNotice(const QJsonObject &data);

    void receiveWebServerNewConnection(QTcpSocket *socket);
    void writeDataToTcpClient(QTcpSocket *socket);
    QString getAbsolutePath(const QString &path);

    static QJsonObject stringToJson(const QString &text);
    QString getDownloadRemoteChatCommonTermJsonPath() const;
    bool checkCommonTersmJsonValid(const QString &path);
    void readCommonTermJson(QJsonObject &object);
    bool saveCommonTermJson(const QJsonObject &object);

    static void printLog(const QString &text);
    static void printKRLog(const QString &text);

    // The open view, the running servers and this opening's token (empty while closed).
    static VEXRemoteChatView *remoteChatView();
    VEXRemoteChatWebSocketServer *webSocketServer() const { return m_webSocketServer; }
    QTcpServer *webServer() const { return m_webServer; }
    QString accessToken() const { return m_accessToken; }
    // Where the product keeps its laboratory dialog, the parent of the alerts.
    static void setLaboratoryDialogGetter(const std::function<QWidget *()> &getter);
    // The laboratory dialog open now, or null.
    static QWidget *laboratoryDialog();

private:
    VEXRemoteChatManage();

    void showOpenFailedAlert();
    void dispatchClientText(const QString &text);
    // Answers one parsed request line; false when the line is not one to answer.
    void answerRequest(QTcpSocket *socket, const QByteArray &line);

    QPointer<VEXRemoteChatWebSocketServer> m_webSocketServer;
    QTcpServer *m_webServer = nullptr;
    QString m_accessToken;
};
