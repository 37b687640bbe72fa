#include "VEXOCB2BDataHandler.h"

#include <VEXPlatformApi.h>
#include <VEXPlatformOCB2B.h>
#include <channel-data.h>
#include <vex-ui-pixmap.h>
#include <vex_channel_const.h>

#include <liblog.h>
#include <vex-async.h>

#include <QThread>

using namespace channel_data;

QString VEXOCB2BDataHandler::getPlatformName() const
{
    return QStringLiteral("ORBIN Cloud B2B");
}

bool VEXOCB2BDataHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    const QString uuid = record.value(g_channelUUID).toString();
    auto *platform = qobject_cast<VEXPlatformOCB2B *>(VEXPlatformApi::instance()->getPlatformById(uuid, record));
    if (!platform) {
        VEX_LOG_ERROR("Platform/ocb2b", "%s %s OCB2B refresh failed, platform not exists",
                      "prepare status: ", "tryToUpdate");
        QVariantMap failed = record;
        failed.insert(g_channelStatus, int(Error));
        if (callback)
            callback({failed});
        return false;
    }
    VEX_LOG_INFO("Platform/ocb2b", "%s %s channelUUID(%s) OCB2B platform(%p) refresh",
                 "prepare status: ", "tryToUpdate", qUtf8Printable(uuid), static_cast<void *>(platform));
    platform->setInitData(record);
    platform->onInitDataChanged();
    auto run = [platform, record, callback] {
        platform->reInitRazeInfo();
        platform->requestChannelInfo(record, callback);
    };
    if (QThread::currentThread() == platform->thread())
        run();
    else
        vex_async_call(platform, run);
    return true;
}

QList<QPair<QString, QPixmap>> VEXOCB2BDataHandler::getEndRazeViewList(const QVariantMap &record)
{
    static const QString kCommentsIcon =
        QStringLiteral(":/channels/resource/images/ChannelsSource/statistics/ic-liveend-chat-fb.svg");
    auto row = [&record](const QString &text, const QString &icon, const QString &fallback) {
        return QPair<QString, QPixmap>(record.value(text).toString(),
                                       vex_shared_paint_svg(record.value(icon, fallback).toString(), QSize(45, 45)));
    };
    return {row(g_viewers, g_viewersPix, g_defaultViewerIcon), row(g_likes, g_likesPix, g_defaultLikeIcon),
            row(g_comments, g_commentsPix, kCommentsIcon)};
}
