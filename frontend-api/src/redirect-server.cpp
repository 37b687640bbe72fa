// The loopback server that receives an OAuth login's redirect.

#include "vex-frontend-oauth.h"

#include "frontend-internal.h"

#include <vex-async.h>
#include <vex-frontend-paths.h>
#include <vex-path.h>

#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {
constexpr qint64 kMaxRequestLine = 8192;
constexpr int kIdleMs = 30 * 1000;
constexpr int kLifetimeMs = 10 * 60 * 1000;

QString pagesFolder()
{
    return vex_get_app_data_path(QStringLiteral("vexil-studio/webpage")) + QLatin1Char('/');
}

// Read once and kept; an empty page is tried again next time.
QString pageText(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, QString> pages;
    QMutexLocker lock(&mutex);
    // Creates an empty entry for a new name and fills it in place; the reference stays valid as
    // long as the lock keeps others from adding entries.
    QString &text = pages[name];
    if (text.isEmpty()) {
        QFile file(pagesFolder() + name);
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
    }
    return text;
}

void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &body)
{
    // No length is sent, so the closed connection marks the end of the body.
    socket->write("HTTP/1.1 " + status + "\n");
    socket->write("Content-Type: text/html; charset=UTF-8\n");
    socket->write("\n");
    socket->write(body);
    // Lives on its own until the bytes are out; disconnected deletes it.
    socket->setParent(nullptr);
    socket->disconnectFromHost();
}

// Serves one login. Connections are read line by line until a request for m_path arrives; its
// code, or the lack of one, goes to the callback, and the server closes and deletes itself. It
// must therefore be created with new. A wrong state or another target leaves it listening until
// kLifetimeMs has passed, and then it ends without calling the callback.
class RedirectServer : public QTcpServer
{
public:
    // Owned by the application: a server still waiting when the program ends goes with it.
    RedirectServer(QString path, vex_http_server_callback callback, QString state,
                   const vex_http_server_log_modules &modules)
        : QTcpServer(QCoreApplication::instance()), m_path(std::move(path)), m_callback(std::move(callback)),
          m_state(std::move(state)), m_readingModule(modules.reading ? modules.reading : vex::frontend::kModule),
          m_linesModule(modules.lines ? modules.lines : vex::frontend::kModule)
    {
        connect(this, &QTcpServer::acceptError, this, &QObject::deleteLater);
        connect(this, &QTcpServer::newConnection, this, &RedirectServer::takeConnections);
        QTimer::singleShot(kLifetimeMs, this, [this] {
            vex_warn(false, vex::frontend::kModule, __FILE__, __LINE__, 0, "Redirect server gave up waiting");
            finish();
        });
    }

    QString addressText() const
    {
        return serverAddress().toString() + QLatin1Char(':') + QString::number(serverPort());
    }

private:
    void takeConnections()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            // A child of the socket, so both go together.
            auto *idle = new QTimer(socket);
            idle->setSingleShot(true);
            idle->start(kIdleMs);
            connect(idle, &QTimer::timeout, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The server is the context here: a socket that outlives it while sending no longer
            // calls into it.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle] {
                idle->start(kIdleMs);
                readRequest(socket);
            });
        }
    }

    // Runs again for every batch of bytes on the same socket. An unfinished line stays in the
    // buffer until the rest arrives, unless it has already grown past the limit.
    void readRequest(QTcpSocket *socket)
    {
        // A redirect that arrives while the program shuts down starts no login.
        if (vex_get_app_exiting())
            return;
        vex_info(false, m_readingModule.constData(), __FILE__, __LINE__, 0,
                 "VEXSelectLoginPlatformView readyRead enter");
        while (!m_done) {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequestLine)
                    answer(socket, "414 URI Too Long", {});
                return;
            }
            // Two bytes more than the limit leave room for the line ending; a longer line comes
            // back without its line feed and is refused.
            const QByteArray raw = socket->readLine(kMaxRequestLine + 2);
            if (!raw.endsWith('\n')) {
                answer(socket, "414 URI Too Long", {});
                return;
            }
            const QByteArray line = raw.trimmed();
            // Header lines and blank lines are skipped here.
            if (line.isEmpty() || !(line.startsWith("GET") || line.startsWith("POST"))) {
                vex_info(false, m_linesModule.constData(), __FILE__, __LINE__, 0, "line invalid");
                continue;
            }
            // Another request line, or a request for another target (the browser's icon, say),
            // leaves the connection open and the server waiting.
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3)
                return;
            // A prefix match, because the query follows the path: /cb has to accept /cb?code=1.
            if (!parts.at(1).startsWith(m_path.toUtf8())) {
                vex_info(false, m_linesModule.constData(), __FILE__, __LINE__, 0, "urls invalid");
                return;
            }
            handleRequestLine(socket, line);
            return;
        }
    }

    void handleRequestLine(QTcpSocket *socket, const QByteArray &line)
    {
        const QList<QByteArray> parts = line.split(' ');
        // Another request (the browser's icon, say) gets no answer; the server keeps waiting.
        if (parts.size() != 3 || !QString::fromUtf8(parts.at(1)).startsWith(m_path))
            return;
        const QUrl target(QString::fromUtf8(parts.at(1)), QUrl::TolerantMode);
        const QUrlQuery query(target);
        // The state is compared only when one was given. After a mismatch the server keeps
        // waiting, so the expected redirect can still arrive.
        if (!m_state.isEmpty() && query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != m_state) {
            vex_warn(false, vex::frontend::kModule, __FILE__, __LINE__, 0, "Redirect with a foreign state refused");
            answer(socket, "400 Bad Request", {});
            return;
        }
        // Taken in encoded form, so a code sent as 4%2Fa is passed on as 4%2Fa and not as 4/a.
        const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyEncoded);
        QJsonObject result;
        QString page;
        if (!code.isEmpty()) {
            result.insert("code", code);
            result.insert("path", m_path);
            result.insert("scope", query.queryItemValue(QStringLiteral("scope"), QUrl::FullyEncoded));
            page = QStringLiteral("login.html");
        } else {
            // A redirect without a code still reports: the callback gets a message instead of a
            // code, and the server ends as well.
            result.insert("message", "code is empty");
            page = QStringLiteral("loginFail.html");
        }
        QString text = pageText(page);
        // The page speaks the studio's language, not the system's.
        text.replace(QStringLiteral("$(lang)"), vex_get_current_language_short_str());
        socket->write("HTTP/1.1 200 OK\n");
        socket->write("Content-Type: text/html; charset=UTF-8\n");
        socket->write("\n");
        socket->write(text.toUtf8());
        // Read before finish, because a closed server has no address or port.
        const QString address = addressText();
        const vex_http_server_callback callback = m_callback;
        if (callback)
            callback(address, result);
        socket->flush();
        // Sockets start as children of the server; without this the deletion in finish would take
        // the socket before its bytes are out.
        socket->setParent(nullptr);
        socket->disconnectFromHost();
        finish();
    }

    // m_done stops the loop in readRequest, and deletion is deferred because this runs inside the
    // server's own handlers.
    void finish()
    {
        m_done = true;
        close();
        deleteLater();
    }

    QString m_path;
    vex_http_server_callback m_callback;
    QString m_state;
    QByteArray m_readingModule;
    QByteArray m_linesModule;
    bool m_done = false;
};
} // namespace

bool vex_http_server_listens(const QString &address)
{
    if (address.isEmpty() || !QCoreApplication::instance())
        return false;
    // RedirectServer makes itself a direct child of the application, which is why this search
    // finds it. The text has to match the format of addressText.
    for (const QTcpServer *server :
         QCoreApplication::instance()->findChildren<QTcpServer *>(Qt::FindDirectChildrenOnly))
        if (server->isListening() &&
            server->serverAddress().toString() + QLatin1Char(':') + QString::number(server->serverPort()) == address)
            return true;
    return false;
}

bool vex_run_http_server(const char *path, QString &address, const vex_http_server_callback &callback,
                         const QString &expectedState, const vex_http_server_log_modules &modules)
{
    auto *server = new RedirectServer(QString::fromUtf8(path ? path : ""), callback, expectedState, modules);
    // Port 0 lets the system choose a free port, so address is filled in only after listen has
    // succeeded. True means waiting, not logged in.
    if (!server->listen(QHostAddress::LocalHost, 0)) {
        server->deleteLater();
        return false;
    }
    address = server->addressText();
    return true;
}
