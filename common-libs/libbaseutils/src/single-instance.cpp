/*
 * Keeps a program to one running process per name by means of a lock file, with a local socket for
 * reaching the holder. A process that finds the lock taken sends one line of JSON through the
 * socket and learns that it is not the first. checkOtherInstance has to run before
 * activateOtherInstance, because it stores the name from which send builds the socket path. In the
 * holder, acceptConnections turns each readable request into a signal.
 */
#include "vex-single-instance.h"

#include "vex-log-callbacks.h"
#include "vex-path.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

namespace {

constexpr qint64 kMaxRequestBytes = 64 * 1024;
// Applies to each of the three waits in send() separately, so one call can block for about 9
// seconds.
constexpr int kSocketWaitMs = 3000;

} // namespace

VEXSingleInstance::VEXSingleInstance()
{
    // The first call of instance() may come from another thread; signals of the server and its
    // sockets are to be handled in the application's thread.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

VEXSingleInstance::~VEXSingleInstance() = default;

VEXSingleInstance *VEXSingleInstance::instance()
{
    static VEXSingleInstance *single = new VEXSingleInstance();
    return single;
}

bool VEXSingleInstance::isValidProgramName(const QString &programName)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // The pattern admits dots, so two in a row need their own test: "a.b" passes, "a..b" does not.
    return plain.match(programName).hasMatch() && !programName.contains(QStringLiteral(".."));
}

QString VEXSingleInstance::lockPath(const QString &programName)
{
    return vex_get_user_folder(VexUserFolder::Runtime) + QLatin1Char('/') + programName + QStringLiteral(".lock");
}

QString VEXSingleInstance::socketPath(const QString &programName)
{
    return vex_get_user_folder(VexUserFolder::Runtime) + QLatin1Char('/') + programName + QStringLiteral(".socket");
}

bool VEXSingleInstance::isPrimary() const
{
    return m_server != nullptr;
}

// True as soon as the lock cannot be taken, whether or not the wake-up got through.
bool VEXSingleInstance::checkOtherInstance(const QString &programName, const QStringList &arguments)
{
    if (!isValidProgramName(programName)) {
        VEX_UTIL_WARN("Process", "single instance check refused a program name that is no plain file name%s", "");
        return false;
    }
    // A second QLockFile on the same path would fail against this process's own lock and report it
    // as another instance.
    if (m_server && m_name == programName)
        return false;
    // Stored before the lock is tried, since send() reads it.
    m_name = programName;
    vex_mkdir(vex_get_user_folder(VexUserFolder::Runtime));
    auto lock = std::make_unique<QLockFile>(lockPath(programName));
    // Zero turns off expiry by age; with Qt's default of 30 seconds a long-running holder could
    // lose its lock.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        const bool woken = send(QStringLiteral("wake"), arguments);
        VEX_UTIL_INFO("Process", "another instance runs, wake-up %s", woken ? "sent" : "failed");
        return true;
    }
    m_lock = std::move(lock);
    // A socket file left by a crash would make listen() fail. Removing it is right only with the
    // lock held, or a running instance would lose its socket.
    QLocalServer::removeServer(socketPath(programName));
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath(programName)))
        VEX_UTIL_WARN("Process", "single instance server failed: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &VEXSingleInstance::acceptConnections);
    return false;
}

bool VEXSingleInstance::activateOtherInstance()
{
    if (m_name.isEmpty() || isPrimary())
        return false;
    return send(QStringLiteral("activate"), {});
}

bool VEXSingleInstance::send(const QString &command, const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(m_name));
    if (!socket.waitForConnected(kSocketWaitMs))
        return false;
    QJsonObject request{{QStringLiteral("command"), command},
                        {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}};
    // The reader waits for a full line; compact JSON contains no line break of its own, so this
    // one marks the end.
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(kSocketWaitMs))
        return false;
    // The server closes the connection once it has read the request.
    socket.waitForDisconnected(kSocketWaitMs);
    return true;
}

void VEXSingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMaxRequestBytes) {
                socket->abort();
                return;
            }
            // Only part of the line has come; the next readyRead tries again.
            if (!socket->canReadLine())
                return;
            // Malformed JSON gives an empty object, hence an empty command and no signal.
            const QJsonObject request = QJsonDocument::fromJson(socket->readLine(kMaxRequestBytes)).object();
            // Closed before the signals go out, so the waiting sender is not held up by the slots.
            socket->disconnectFromServer();
            const QString command = request.value(QStringLiteral("command")).toString();
            if (command == QLatin1String("wake")) {
                QStringList arguments;
                for (const QJsonValue &value : request.value(QStringLiteral("arguments")).toArray())
                    arguments.append(value.toString());
                emit wakeUpRequested(arguments);
            } else if (command == QLatin1String("activate")) {
                emit activationRequested();
            }
        });
    }
}
