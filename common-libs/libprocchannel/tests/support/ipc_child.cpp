// A sub-process for the channel tests. Its first argument picks a behaviour:
//   echo      answers custom message 1 with its arguments and attributes (type 2),
//             exits on custom message 3 with the code in "code"; allows a close
//   deny      like echo, but refuses a close request
//   progress  reports 50 % "half" and exits with 0
//   crash     joins, then ends without exit information (status 5)
//   noinfo    prints its join errors and exits with 3
//   claim     joins, then claims the name in its second argument on a new connection
//             and reports on custom message 9 whether that connection was closed
//   idle      never joins
//   alone     without channel arguments: prints whether progress, send and allowClose
//             went through, then exits through the channel's exit with 6
//   closemain joins, asks the main process to close, waiting for the way in its second
//             argument ("known" or "received"), reports the result on custom message 10
//   host FILE acts as a main process: starts "watch FILE" and ends once it has joined
//   watch FILE writes what it learns about the end of its main process to FILE
//   early [connected]  exits on custom message 3 like echo, or with 6 as soon as it has
//             connected (inside its join) when "connected" is given; prints its status
//             when the join has returned and runs its loop whatever the status

#include "vex-ipc-mainproc.h"
#include "vex-ipc-socket.h"
#include "vex-ipc-subproc.h"

#include <vex-cmdline.h>

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace vex::ipc;

namespace {

void writeReport(const QString &path, const QHash<QString, QVariant> &values)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("normal=%1 exitCode=%2")
                       .arg(values.value(QStringLiteral("normal")).toBool())
                       .arg(values.value(QStringLiteral("exitCode")).toInt())
                       .toUtf8());
    }
}

int runHost(QCoreApplication &app, const QString &file)
{
    mainproc::Params params;
    params.name(QStringLiteral("watched"))
        .program(QCoreApplication::applicationFilePath())
        .args({QStringLiteral("watch"), file})
        .autoClose(false, mainproc::CloseWay::Kill, 0, 0);
    params.listen(&app, [](mainproc::Subproc, Event event, const QHash<QString, QVariant> &) {
        if (event == Event::SocketConnected)
            QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
    });
    const mainproc::Subproc sub = mainproc::create(params);
    if (!sub.open())
        return 2;
    const int code = app.exec();
    mainproc::shutdown();
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vex_set_cmdline_args(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);

    if (mode == QLatin1String("idle"))
        return app.exec();
    if (mode == QLatin1String("host"))
        return runHost(app, args.value(2));

    subproc::Params params;
    params.listen(&app, [mode](subproc::Subproc sub, Event event, const QHash<QString, QVariant> &values) {
        if (event == Event::SocketConnected && mode == QLatin1String("early") &&
            QCoreApplication::arguments().value(2) == QLatin1String("connected")) {
            sub.exit(6, {}, QStringLiteral("early"));
        } else if (event == Event::MsgReceived) {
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
            if (mode == QLatin1String("watch"))
                writeReport(QCoreApplication::arguments().value(2), values);
            QCoreApplication::quit();
        }
    });
    subproc::Subproc sub = subproc::init(params);

    if (mode == QLatin1String("noinfo")) {
        std::printf("%s\n", sub.errors().toUtf8().constData());
        std::fflush(stdout);
        return sub ? 0 : 3;
    }
    if (mode == QLatin1String("alone")) {
        std::printf("progress=%d send=%d allow=%d\n", sub.progress(0, 1, "x"), sub.send(1, {}), sub.allowClose(true));
        std::fflush(stdout);
        sub.exit(6, {}, QString());
        return app.exec();
    }
    if (mode == QLatin1String("early")) {
        std::printf("status=%d\n", static_cast<int>(sub.status()));
        std::fflush(stdout);
        const int code = app.exec();
        subproc::cleanup();
        return code;
    }
    if (!sub)
        return 4;
    if (mode == QLatin1String("progress")) {
        sub.progress(0, 50, QStringLiteral("half"));
        sub.exit(0, {{QStringLiteral("answer"), 42}}, QStringLiteral("done"));
    } else if (mode == QLatin1String("crash")) {
        QTimer::singleShot(100, [] { ::_exit(5); });
    } else if (mode == QLatin1String("closemain")) {
        const WaitWay way = args.value(2) == QLatin1String("known") ? WaitWay::WaitKnown : WaitWay::WaitReceived;
        const bool result = sub.closeMain(15000, way);
        sub.send(10, QJsonObject{{QStringLiteral("result"), result}});
        sub.exit(0, {}, QString());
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
