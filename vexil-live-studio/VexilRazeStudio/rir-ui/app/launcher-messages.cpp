#include "launcher-messages.h"

VEXLauncherMsgRegistry *VEXLauncherMsgRegistry::instance()
{
    static auto *registry = new VEXLauncherMsgRegistry;
    return registry;
}

int vex_launcher_msg_type(const QHash<QString, QVariant> &params)
{
    bool ok = false;
    const int type = params.value(QStringLiteral("type")).toInt(&ok);
    return ok ? type : 0;
}

QJsonObject vex_launcher_msg_body(const QHash<QString, QVariant> &params)
{
    const QVariant body = params.value(QStringLiteral("msg"));
    if (body.metaType() == QMetaType::fromType<QJsonObject>())
        return body.toJsonObject();
    return QJsonObject();
}

void readMsgFun(vex::ipc::subproc::Subproc subproc, vex::ipc::Event event, const QHash<QString, QVariant> &params)
{
    readMsgFunImpl<vex::ipc::subproc::Subproc>(subproc, event, params);
}
