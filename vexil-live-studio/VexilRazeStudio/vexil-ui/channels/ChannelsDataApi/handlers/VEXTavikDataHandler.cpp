#include "VEXTavikDataHandler.h"

#include <VEXPlatformApi.h>
#include <VEXPlatformTavik.h>
#include <channel-data.h>
#include <vex_channel_const.h>
#include <vex-ui-pixmap.h>

#include <liblog.h>
#include <vex-async.h>

#include <QDebug>
#include <QThread>

using namespace channel_data;

VEXTavikDataHandler::~VEXTavikDataHandler()
{
    qDebug() << "PlatformAPI VEXTavikDataHandler release";
}

QString VEXTavikDataHandler::getPlatformName() const
{
    return QStringLiteral("TAVIK");
}

bool VEXTavikDataHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    mLastInfo = record;
    const QString uuid = record.value(g_channelUUID).toString();
    const int type = record.value(g_data_type).toInt();
    VEX_LOG_INFO("Platform/Tavik", "PlatformAPI tryToUpdate tavik platform, channel type is %d , channel uuid is %s",
                 type, qUtf8Printable(uuid));
    auto *platform = qobject_cast<VEXPlatformTavik *>(VEXPlatformApi::instance()->getPlatformById(uuid, record));
    if (!platform) {
        VEX_LOG_ERROR("Platform/Tavik", "%s %s Tavik refresh failed, platform not exists",
                      "prepare status: ", "tryToUpdate");
        QVariantMap failed = record;
        failed.insert(g_channelStatus, int(Error));
        if (callback)
            callback({failed});
        return false;
    }
    platform->setInitData(record);
    platform->onInitDataChanged();
    auto run = [platform, record, callback] { platform->requestChannelInfo(record, callback); };
    if (QThread::currentThread() == platform->thread())
        run();
    else
        vex_async_call(platform, run);
    return true;
}

QList<QPair<QString, QPixmap>> VEXTavikDataHandler::getEndRazeViewList(const QVariantMap &record)
{
    const QString icon = record.value(g_viewersPix, g_defaultViewerIcon).toString();
    return {{record.value(g_viewers).toString(), vex_shared_paint_svg(icon, QSize(45, 45))}};
}
