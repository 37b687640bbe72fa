// The remote-control service's side for a studio on this machine, as a plug-in module that
// ./scripts/run has the studio load with the local services. It listens on a port of
// 127.0.0.1 only, stores that address and port, the log file and each phone connection
// through the frontend API (the "RemoteControlConfig" values "host", "port", "peerName",
// "connected" and "logFile", with the signal and event the remote-control window follows), and lets the
// phone go when the window asks (product frontend event 20).
//
// A phone stand-in connects and sends its name as the first line; every further line is an
// operation, written to the log. One phone at a time: a second connection is closed.

#include <rir/rir-module.h>
#include <rir-frontend-api.h>
#include <vex-frontend-api.h>
#include <vex-frontend-remote.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

RIR_DECLARE_MODULE()

namespace {

constexpr int kReleaseEvent = 20;
constexpr int kRetryMs = 200;
constexpr int kMaxNameLength = 64;

class RemoteControlStandIn : public QObject
{
public:
    RemoteControlStandIn()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/vexil-local-services/remote-control");
        QDir().mkpath(folder);
        m_logFile = folder + QStringLiteral("/operations.log");
        connect(&m_server, &QTcpServer::newConnection, this, &RemoteControlStandIn::accept);
    }

    ~RemoteControlStandIn() override
    {
        if (m_stored) {
            vex_frontend_remove_event_callback(&RemoteControlStandIn::eventReceived, this);
            // The port is stale once this process ends: no code for a service that no longer runs.
            if (m_phone)
                vex_set_remote_control_client_info(m_name, false);
            vex_set_remote_control_server_info(0);
        }
    }

    // Listens, then stores the values once the studio's global configuration exists.
    void start()
    {
        if (!m_server.isListening() && !m_server.listen(QHostAddress::LocalHost, 0)) {
            log(QStringLiteral("cannot listen: %1").arg(m_server.errorString()));
            return;
        }
        if (!rir_frontend_get_global_config()) {
            QTimer::singleShot(kRetryMs, this, &RemoteControlStandIn::start);
            return;
        }
        // The studio's frontend table exists from here on: the release requests can be followed.
        vex_frontend_add_event_callback(&RemoteControlStandIn::eventReceived, this);
        vex_set_remote_control_log_file(m_logFile);
        vex_set_remote_control_client_info(QString(), false);
        // The address goes with the port: the pairing code names where this stand-in answers.
        vex_set_remote_control_server_address(m_server.serverAddress().toString(), m_server.serverPort());
        m_stored = true;
        log(QStringLiteral("listening on 127.0.0.1 port %1").arg(m_server.serverPort()));
    }

private:
    static void eventReceived(vex_frontend_event event, const QList<QVariant> &, void *context)
    {
        if (int(event) != kReleaseEvent || !context)
            return;
        QPointer<RemoteControlStandIn> self(static_cast<RemoteControlStandIn *>(context));
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self && self->m_phone) {
                    self->log(QStringLiteral("released %1").arg(self->m_name));
                    self->m_phone->disconnectFromHost();
                }
            },
            Qt::QueuedConnection);
    }

    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            if (m_phone) {
                socket->close();
                socket->deleteLater();
                continue;
            }
            m_phone = socket;
            m_name.clear();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                socket->deleteLater();
                if (m_phone != socket)
                    return;
                m_phone = nullptr;
                if (!m_name.isEmpty()) {
                    log(QStringLiteral("disconnected %1").arg(m_name));
                    vex_set_remote_control_client_info(m_name, false);
                }
            });
        }
    }

    void read(QTcpSocket *socket)
    {
        while (socket->canReadLine()) {
            const QString line = QString::fromUtf8(socket->readLine()).trimmed();
            if (m_name.isEmpty()) {
                // The name is shown in the window: printable and short.
                QString name;
                for (const QChar c : line)
                    if (c.isPrint())
                        name += c;
                m_name = name.left(kMaxNameLength);
                if (m_name.isEmpty()) {
                    socket->disconnectFromHost();
                    return;
                }
                log(QStringLiteral("connected %1").arg(m_name));
                vex_set_remote_control_client_info(m_name, true);
            } else if (!line.isEmpty()) {
                log(QStringLiteral("%1: %2").arg(m_name, line.left(200)));
            }
        }
    }

    void log(const QString &text) const
    {
        QFile file(m_logFile);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text + '\n').toUtf8());
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_phone;
    QString m_name;
    QString m_logFile;
    bool m_stored = false;
};

RemoteControlStandIn *g_standIn = nullptr;

} // namespace

bool rir_module_load(void)
{
    return true;
}

void rir_module_post_load(void)
{
    if (g_standIn || !QCoreApplication::instance())
        return;
    g_standIn = new RemoteControlStandIn;
    QTimer::singleShot(0, g_standIn, [] { g_standIn->start(); });
}

void rir_module_unload(void)
{
    delete g_standIn;
    g_standIn = nullptr;
}

const char *rir_module_description(void)
{
    return "Remote-control service stand-in of the local services";
}
