#pragma once
// Messages of a launcher that started this program as its sub-process: a
// registry of handlers by message type ("type" of the parameters) and the
// handler that logs the running path of type 8. Handlers run on the thread
// the channel delivers on.
#include <vex-ipc-subproc.h>

#include <QDebug>
#include <QHash>
#include <QJsonObject>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

constexpr int kLauncherRunningPathMsg = 8;

template <typename Subproc, typename Params, typename Handler> class VEXIPCHandler
{
public:
    void add(int type, Handler handler) { handlers.insert(type, std::move(handler)); }
    QList<Handler> handlersOf(int type) const { return handlers.values(type); }
    // Calls every handler of the message's type, in the order they were added.
    void dispatch(Subproc subproc, vex::ipc::Event event, const QHash<QString, QVariant> &params) const
    {
        const int type = params.value(QStringLiteral("type")).toInt();
        QList<Handler> list = handlers.values(type);
        // QMultiMap gives the newest first.
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            (*it)(subproc, event, params);
    }

private:
    QMultiMap<int, Handler> handlers;
};

using LauncherMsgHandler =
    std::function<void(vex::ipc::subproc::Subproc, vex::ipc::Event, const QHash<QString, QVariant> &)>;

class VEXLauncherMsgRegistry
    : public QObject,
      public VEXIPCHandler<vex::ipc::subproc::Subproc, vex::ipc::subproc::Params, LauncherMsgHandler>
{
    Q_OBJECT
public:
    // Created on first use, never destroyed.
    static VEXLauncherMsgRegistry *instance();
};

// The message's type and body, as the log line shows them.
int vex_launcher_msg_type(const QHash<QString, QVariant> &params);
QJsonObject vex_launcher_msg_body(const QHash<QString, QVariant> &params);

template <typename Subproc> void readMsgFunImpl(Subproc, vex::ipc::Event, const QHash<QString, QVariant> &params)
{
    qDebug() << " proc "
             << " params " << vex_launcher_msg_type(params) << " body " << vex_launcher_msg_body(params);
}

void readMsgFun(vex::ipc::subproc::Subproc subproc, vex::ipc::Event event, const QHash<QString, QVariant> &params);
