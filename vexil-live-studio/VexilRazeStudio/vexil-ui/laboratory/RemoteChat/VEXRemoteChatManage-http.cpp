// The small HTTP server of remote chat: one GET (or POST) per connection for a
// file of the package's folder.
#include "VEXRemoteChatManage.h"

#include "remote-chat-constants.h"
#include "remote-chat-helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

using namespace remote_chat;

namespace {

// Set on a socket once its answer has begun or it has been dropped, so that data arriving later is
// thrown away instead of being taken for another request.
const char *kAnsweredProperty = "remoteChatAnswered";

// Only host, port and type are written, so a proxy's user name and password stay out of the log.
QString proxyText(const QNetworkProxy &proxy)
{
    return QStringLiteral("hostname: %1 , port : %2 , proxyType : %3")
        .arg(proxy.hostName())
        .arg(proxy.port())
        .arg(int(proxy.type()));
}

// The mark is set before abort(), which can emit signals at once. The socket is released with
// deleteLater() because this may run inside one of its own signal handlers, where a direct delete
// would pull it away from under the caller.
void dropConnection(QTcpSocket *socket)
{
    socket->setProperty(kAnsweredProperty, true);
    socket->abort();
    socket->deleteLater();
}

// File is a regular file inside the folder; Missing is a path inside it that does not exist or is
// a directory. Outside also covers a malformed path and an empty folder name.
enum class Resolved { File, Missing, Outside };

// The file of a request path inside the served folder: "." and ".." resolved
// first, links followed, and nothing outside the folder.
Resolved resolve(const QString &folder, const QString &requestPath, QString &file)
{
    // Decoding comes before the checks, so "%2e%2e" is judged as "..". It is done once: "%252e"
    // becomes the literal text "%2e". If the path is refused here, file keeps the caller's value.
    const QString decoded = QUrl::fromPercentEncoding(requestPath.toUtf8());
    if (folder.isEmpty() || !decoded.startsWith(QLatin1Char('/')) || decoded.contains(QChar(0)) ||
        decoded.contains(QLatin1Char('\\')))
        return Resolved::Outside;
    const QString root = QDir::cleanPath(folder);
    // With the root "/lab", "/a/../b.html" becomes "/lab/b.html" and passes, while "/../lab-old/x"
    // becomes "/lab-old/x". The slash added to the root in the comparison is what refuses the
    // second, since it does begin with "/lab".
    file = QDir::cleanPath(root + decoded);
    if (file != root && !file.startsWith(root + QLatin1Char('/')))
        return Resolved::Outside;
    const QFileInfo info(file);
    if (!info.exists())
        return Resolved::Missing;
    // The root is made canonical too, because it may itself be reached through a link and would
    // then never match the file's real path. Existence is checked earlier since
    // canonicalFilePath() is empty for a missing file.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    if (canonicalRoot.isEmpty() ||
        (canonical != canonicalRoot && !canonical.startsWith(canonicalRoot + QLatin1Char('/'))))
        return Resolved::Outside;
    return info.isFile() ? Resolved::File : Resolved::Missing;
}

} // namespace

bool VEXRemoteChatManage::startWebServer()
{
    printLog(QStringLiteral("start create webserver"));
    stopWebServer();
    const RemoteChatListenAddress address = vex_remote_chat_listen_address();
    if (address.result == RemoteChatAddressResult::NoAddresses) {
        printLog(QStringLiteral("create webserver failed because the ip address list is empty"));
        return false;
    }
    if (address.result == RemoteChatAddressResult::NoSuitableAddress) {
        printLog(QStringLiteral("create webserver failed because the ip address is empty"));
        return false;
    }
    auto *server = new QTcpServer;
    // Port 0 lets the system pick a free port, so the real one is known only after listen() and is
    // read back from the server below. The member is set after success, so a failed start leaves
    // it null.
    if (!server->listen(address.address, 0)) {
        printKRLog(QStringLiteral("create webserver failed because listen { host:%1 , port:%2 } failed")
                       .arg(address.address.toString())
                       .arg(0));
        printLog(QStringLiteral("webserver listen failed"));
        delete server;
        return false;
    }
    m_webServer = server;
    printLog(QStringLiteral("webserver listen success"));
    connect(server, &QObject::destroyed, server, [] { printLog(QStringLiteral("webserver released")); });
    connect(server, &QTcpServer::acceptError, server, [](QAbstractSocket::SocketError error) {
        printLog(QStringLiteral("webserver status: webserver accept error %1").arg(int(error)));
    });
    connect(server, &QTcpServer::newConnection, server, [this, server] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (server->hasPendingConnections())
            receiveWebServerNewConnection(server->nextPendingConnection());
    });
    printKRLog(QStringLiteral("application proxy info {  %1 }").arg(proxyText(QNetworkProxy::applicationProxy())));
    printKRLog(QStringLiteral("webserver proxy info {  %1}").arg(proxyText(server->proxy())));
    printKRLog(QStringLiteral("create webserver success, listen info { host:%1 , port:%2 }")
                   .arg(server->serverAddress().toString())
                   .arg(server->serverPort()));
    // The chat pages this server serves are the only browser pages let onto the web socket.
    if (m_webSocketServer)
        m_webSocketServer->setAllowedOrigins(
            {QStringLiteral("http://%1:%2").arg(server->serverAddress().toString()).arg(server->serverPort())});
    printLog(QStringLiteral("create webserver success"));
    return true;
}

void VEXRemoteChatManage::stopWebServer()
{
    if (!m_webServer)
        return;
    printLog(QStringLiteral("call VEXRemoteChatManage stop webserver method"));
    // The member is cleared before the server goes, so code that runs during the closing finds no
    // server.
    QTcpServer *server = m_webServer;
    m_webServer = nullptr;
    server->close();
    delete server; // its sockets are its children
}

void VEXRemoteChatManage::receiveWebServerNewConnection(QTcpSocket *socket)
{
    if (!socket)
        return;
    // The timer below starts when the connection is accepted and is not restarted by traffic, so
    // it limits the whole life of the connection, sending the answer included. With the socket as
    // its context it lapses if the socket is deleted earlier.
    connect(socket, &QTcpSocket::readyRead, m_webServer, [this, socket] { writeDataToTcpClient(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A connection that says nothing, or too slowly, is dropped.
    QTimer::singleShot(kHttpIdleMs, socket, [socket] { dropConnection(socket); });
}

// Runs whenever data arrives. An unfinished line stays in the socket's buffer until a later call
// finds its line end, so a request may come in several pieces.
void VEXRemoteChatManage::writeDataToTcpClient(QTcpSocket *socket)
{
    if (socket->property(kAnsweredProperty).toBool()) {
        socket->readAll();
        return;
    }
    while (true) {
        if (!socket->canReadLine()) {
            // No request line fits the limit.
            if (socket->bytesAvailable() > kHttpRequestLineLimit)
                dropConnection(socket);
            return;
        }
        // Reading may go past the limit, so a line that is too long comes back larger than the
        // limit and is recognised, instead of being cut to a length that looks valid.
        const QByteArray raw = socket->readLine(kHttpRequestLineLimit + 2);
        if (raw.size() > kHttpRequestLineLimit) {
            dropConnection(socket);
            return;
        }
        const QByteArray line = raw.trimmed();
        // Blank lines and lines that are no GET or POST request are passed over.
        if (line.isEmpty() || !(line.startsWith("POST") || line.startsWith("GET")))
            continue;
        answerRequest(socket, line);
        return;
    }
}

void VEXRemoteChatManage::answerRequest(QTcpSocket *socket, const QByteArray &line)
{
    // Anything but three parts gets no answer (the idle limit ends the connection).
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3)
        return;
    // Whatever else the request holds is not read.
    socket->readAll();
    const QByteArray target = parts.at(1);
    // "/a.html?x=1" is looked up as "/a.html". A target such as "?x=1" leaves nothing before the
    // mark, so the whole of it is used, and resolve() refuses it because it does not begin with a
    // slash.
    const qsizetype mark = target.indexOf('?');
    QString requestPath = QString::fromUtf8(mark < 0 ? target : target.left(mark));
    if (requestPath.isEmpty())
        requestPath = QString::fromUtf8(target);
    // The guide page's address is built with the access token, so the line is masked before it is
    // logged.
    printKRLog(QStringLiteral("webserver receive new connection, receive data is %1")
                   .arg(vex_remote_chat_masked_url(QString::fromUtf8(line))));

    QString file;
    const Resolved resolved = resolve(getAbsolutePath(QString()), requestPath, file);
    // Always status 200: a missing file, or a path outside the folder, has an empty body.
    socket->setProperty(kAnsweredProperty, true);
    socket->write("HTTP/1.1 200 OK\r\n");
    printKRLog(QStringLiteral("webserver file path is %1 , file is %2")
                   .arg(file, resolved == Resolved::File ? QStringLiteral("existed") : QStringLiteral("not existed")));
    // A file that cannot be opened leaves this empty and is answered like a missing one. The type
    // is found from the name and at most the first 4096 bytes.
    QByteArray bytes;
    QFile body(file);
    if (resolved == Resolved::File && body.open(QIODevice::ReadOnly))
        bytes = body.readAll();
    const QString type = QMimeDatabase().mimeTypeForFileNameAndData(file, bytes.left(4096)).name();
    const QByteArray header = QStringLiteral("Content-Type: %1;").arg(type).toUtf8();
    // The first line break ends the header line, the second ends the header block; the body must
    // follow directly.
    socket->write(header + "\r\n\r\n");
    printKRLog(QStringLiteral("webserver response %1").arg(QString::fromUtf8(header)));
    // No other header: the answer ends when the connection closes.
    socket->write(bytes);
    socket->flush();
    // Unlike abort(), this waits until the written data has gone out. The disconnected signal then
    // has the socket deleted.
    socket->disconnectFromHost();
}
