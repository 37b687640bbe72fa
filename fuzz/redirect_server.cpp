// What the browser (or any program on this machine) sends to the sign-in's
// loopback redirect server, sent through a real connection on 127.0.0.1. The
// server answers once it has a GET or POST line for a target under its path (or
// a line too long to read), leaves other request lines unanswered, calls back
// only with a "200 OK" for its own path and state, and only once; a server that
// called back is replaced by a new one.
#include "vex-frontend-oauth.h"

#include "scratch-home.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTcpSocket>

#include <cstdlib>

namespace {

constexpr char kPath[] = "/oauth2/callback/google";
const QString kState = QStringLiteral("s-fuzz");

struct Server
{
    QString address;
    int calls = 0;
    QJsonObject result;
};
Server *current = nullptr;

void startServer()
{
    delete current;
    current = new Server;
    Server *server = current;
    if (!vex_run_http_server(
            kPath, server->address,
            [server](const QString &, const QJsonObject &result) {
                ++server->calls;
                server->result = result;
            },
            kState))
        std::abort();
}

// True when the bytes hold a whole request line the server answers, or more than it reads as one.
bool answerExpected(const QByteArray &bytes)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            return bytes.size() - start > 8192;
        if (end - start + 1 > 8193)
            return true;
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || !(line.startsWith("GET") || line.startsWith("POST")))
            continue;
        // The first request line decides: only a target under the path is answered.
        const QList<QByteArray> parts = line.split(' ');
        return parts.size() == 3 && parts.at(1).startsWith(kPath);
    }
}

void runEvents(QTcpSocket &socket, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vex_fuzz_start_in_scratch_home<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    vex_get_code_from_url(QString::fromUtf8(bytes));
    vex_get_oauth_token_from_url(QString::fromUtf8(bytes));

    if (!current || current->calls > 0)
        startServer();
    Server *server = current;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(server->address.section(QLatin1Char(':'), 1).toUInt()));
    if (!socket.waitForConnected(5000))
        std::abort();
    socket.write(bytes);
    socket.flush();
    const bool expected = answerExpected(bytes);
    // An answer ends the connection; without one, the server is left waiting and the connection dropped.
    runEvents(socket, expected ? 20000 : 2);
    const QByteArray reply = socket.readAll();
    if (expected && (socket.state() != QAbstractSocket::UnconnectedState || !reply.startsWith("HTTP/1.1 ")))
        std::abort();
    socket.abort();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (server->calls > 1 || (server->calls == 1) != reply.startsWith("HTTP/1.1 200 OK"))
        std::abort();
    if (server->calls == 1 && server->result.contains(QLatin1String("code")) &&
        server->result.value(QLatin1String("path")).toString() != QLatin1String(kPath))
        std::abort();
    return 0;
}
