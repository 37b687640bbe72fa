#pragma once
// What the remote chat tests share: a web socket client of the chat pages, a
// raw HTTP exchange, and a deployment file that makes both servers listen on
// 127.0.0.1 (the tests never talk to another address).
#include <remote-chat-constants.h>

#include <vex-deployment.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <memory>

namespace vex::test {

// A client of the chat pages: keeps every message the studio sends.
class ChatClient
{
public:
    explicit ChatClient(const QString &origin = QString()) : socket(origin)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
    }

    // Connects and waits for the studio's first message, or for the refusal.
    bool open(const QUrl &url, int timeoutMs = 5000)
    {
        socket.open(url);
        return QTest::qWaitFor([this] { return !messages.isEmpty() || closed; }, timeoutMs) && !messages.isEmpty();
    }

    // The next message of the type after those taken before; an empty object when none comes.
    QJsonObject next(const char *type, int timeoutMs = 5000)
    {
        QJsonObject found;
        (void)QTest::qWaitFor(
            [&] {
                for (; taken < messages.size(); ++taken) {
                    if (messages.at(taken).value(QLatin1String(remote_chat::kTypeKey)).toString() ==
                        QLatin1String(type)) {
                        found = messages.at(taken++);
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    // The types of the messages not taken yet, after a short wait.
    QStringList pendingTypes(int waitMs = 300)
    {
        QTest::qWait(waitMs);
        QStringList types;
        for (qsizetype i = taken; i < messages.size(); ++i)
            types << messages.at(i).value(QLatin1String(remote_chat::kTypeKey)).toString();
        return types;
    }

    void send(const char *type, const QJsonValue &data)
    {
        socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QLatin1String(remote_chat::kTypeKey), QLatin1String(type)},
                                                        {QLatin1String(remote_chat::kDataKey), data}})
                                  .toJson(QJsonDocument::Compact)));
    }

    QWebSocket socket;
    QList<QJsonObject> messages;
    qsizetype taken = 0;
    bool closed = false;
};

// One raw exchange with an HTTP server: what came back before the server closed
// (or the time ran out), and whether it closed.
struct RawReply
{
    QByteArray bytes;
    bool closed = false;
    int status() const
    {
        const QList<QByteArray> parts = bytes.left(bytes.indexOf('\n')).split(' ');
        return parts.size() > 1 ? parts.at(1).toInt() : 0;
    }
    QByteArray body() const
    {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : bytes.mid(end + 4);
    }
};

inline RawReply rawRequest(const QHostAddress &host, quint16 port, const QByteArray &request, int waitMs = 3000)
{
    RawReply reply;
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply.bytes += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { reply.closed = true; });
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(3000))
        return reply;
    socket.write(request);
    (void)QTest::qWaitFor([&] { return reply.closed; }, waitMs);
    return reply;
}

// Whether anything accepts a connection on the port of 127.0.0.1.
inline bool listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// A copy of the deployment file with remote chat listening on 127.0.0.1, in use
// (VEXIL_DEPLOYMENT_FILE) while it lives.
class LoopbackChatDeployment
{
public:
    explicit LoopbackChatDeployment(const QString &base, const QString &address = QStringLiteral("127.0.0.1"))
    {
        QFile source(base);
        QJsonObject deployment;
        if (source.open(QIODevice::ReadOnly))
            deployment = QJsonDocument::fromJson(source.readAll()).object();
        deployment.insert(QStringLiteral("remoteChat"), QJsonObject{{QStringLiteral("listenAddress"), address}});
        m_path = m_folder.filePath(QStringLiteral("deployment.json"));
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(deployment).toJson());
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", m_path.toUtf8());
        vex_deployment_reload();
    }
    ~LoopbackChatDeployment()
    {
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace vex::test
