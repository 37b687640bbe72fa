// A sub-process for the channel tests. Its first argument picks a behaviour:
//   echo      answers custom message 1 with its arguments and attributes (type 2),
//             exits on custom message 3 with the code in "code"; allows a close
//   deny      like echo, but refuses a close request
//   progress  reports 50 % "half" and exits with 0
//   crash     joins, then ends without exit information (status 5)
//   noinfo    prints its join errors and exits with 3
//   claim     joins, then claims the name in its second argument on a new connection
//             and reports on custom message 9 whether that connection was closed

#include "vex-ipc-socket.h"
#include "vex-ipc-subproc.h"

#include <vex-cmdline.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace vex::ipc;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vex_set_cmdline_args(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);

    subproc::Params params;
    params.listen(&app, [mode](subproc::Subproc sub, Event event, const QHash<QString, QVariant> &values) {
        if (event == Event::MsgReceived) {
            const int type = values.value(QStringLiteral("type")).toInt();
            const QJsonObject msg = values.value(QStringLiteral("msg")).toJsonObject();
            if (type == 1) {
                sub.send(2, QJsonObject{{QStringLiteral("args"), QJsonArray::fromStringList(sub.args())},
                                        {QStringLiteral("attrs"), QJsonObject::fromVariantHash(sub.attrs())}});
            } else if (type == 3) {
                sub.exit(msg.value(QStringLiteral("code")).toInt(), {{QStringLiteral("done"), true}},
                         QStringLiteral("bye"));
            }
        } else if (event == Event::RequireClose) {
            if (mode == QLatin1String("deny")) {
                sub.allowClose(false);
            } else {
                sub.allowClose(true);
                sub.exit(7, {{QStringLiteral("closed"), true}}, QStringLiteral("closed"));
            }
        } else if (event == Event::MainprocExited) {
            QCoreApplication::quit();
        }
    });
    subproc::Subproc sub = subproc::init(params);

    if (mode == QLatin1String("noinfo")) {
        std::printf("%s\n", sub.errors().toUtf8().constData());
        std::fflush(stdout);
        return sub ? 0 : 3;
    }
    if (!sub)
        return 4;
    if (mode == QLatin1String("progress")) {
        sub.progress(0, 50, QStringLiteral("half"));
        sub.exit(0, {{QStringLiteral("answer"), 42}}, QStringLiteral("done"));
    } else if (mode == QLatin1String("crash")) {
        QTimer::singleShot(100, [] { ::_exit(5); });
    } else if (mode == QLatin1String("claim")) {
        const QString other = args.value(2);
        auto *raw = new QTcpSocket(&app);
        const uint16_t port =
            vex_cmdline_get_uint16_arg(args, QStringLiteral("--libipc-mainproc-server-port=")).value_or(0);
        QObject::connect(raw, &QTcpSocket::connected, raw, [raw, other] {
            raw->write(TcpSocket::buildMsg(AttrsReq, 0, QJsonObject{{QStringLiteral("name"), other}}));
        });
        QObject::connect(raw, &QTcpSocket::disconnected, raw, [sub] {
            sub.send(9, QJsonObject{{QStringLiteral("closed"), true}});
        });
        QObject::connect(raw, &QTcpSocket::readyRead, raw, [raw, sub] {
            raw->readAll();
            sub.send(9, QJsonObject{{QStringLiteral("closed"), false}});
        });
        raw->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }
    const int code = app.exec();
    subproc::cleanup();
    return code;
}
