#include "ChannelCommandFunctions.h"

#include "ChannelsSettingsWidget.h"
#include "VEXChannelCommands.h"
#include "channels-log.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <main-window-text.h>
#include <vex-raze-info.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

using namespace channel_data;

namespace {
constexpr int kMaxChannels = 100;

void record(const QString &call)
{
    channelCommandCalls().append(call);
    CHANNELS_LOG_INFO("%s", call.toUtf8().constData());
}
} // namespace

QStringList &channelCommandCalls()
{
    static QStringList calls;
    return calls;
}

void runCMD(const QString &cmd)
{
    static bool running = false;
    if (running) {
        CHANNELS_LOG_INFO("run add channel twice......%s", cmd.toUtf8().constData());
        return;
    }
    running = true;
    if (VEXChannelDataAPI::getInstance()->count() >= kMaxChannels) {
        VEXAlertView::warning(vex_get_main_view(), QTStr("Alert.Title"), QTStr("Channels.MaxChannels"),
                              QDialogButtonBox::Ok);
    } else {
        record(QStringLiteral("runCMD %1").arg(cmd));
    }
    running = false;
}

void showChannelInfo(const QString &uuid)
{
    const QVariantMap info = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    if (info.isEmpty())
        return;
    const int type = getInfo(info, g_data_type, 0);
    if (type == ChannelType || type >= RTMPType)
        record(QStringLiteral("showChannelInfo %1").arg(uuid));
    if (type == ChannelType)
        vex_exec_raze_Info(info, vex_get_main_view());
}

void showShareView(const QString &uuid)
{
    const QVariantMap info = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    if (info.isEmpty())
        return;
    if (getInfo(info, g_shareUrl, QString()).isEmpty() && getInfo(info, g_shareUrlTemp, QString()).isEmpty()) {
        const QByteArray name = getInfo(info, g_channelName, QString()).toUtf8();
        VEXAlertView::warning(vex_get_main_view(), QTStr("Alert.Title"),
                              QTStr("Channels.EmptyShareUrl").arg(QTStr(name.constData())), QDialogButtonBox::Ok);
        return;
    }
    record(QStringLiteral("showShareView %1").arg(uuid));
}

void childExclusive(const QString &uuid)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap info = store->getChannelInfo(uuid);
    const QString platform = getInfo(info, g_channelName, QString());
    if (info.isEmpty() || !store->isPlatformMultiChildren(platform))
        return;
    const int type = getInfo(info, g_data_type, 0);
    const bool dual = store->isDualOutputOn();
    const auto selected = store->getCurrentSelectedPlatformChannels(platform, type);
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        if (it.key() == uuid)
            continue;
        store->setChannelUserStatus(it.key(), Disabled, true, false);
        if (dual) {
            const auto side = getInfo(*it, g_channelDualOutput, NoSet);
            store->setValueOfChannel(uuid, g_channelDualOutput, side);
            emit store->sigSetChannelDualOutput(uuid, side);
        }
    }
}

void showChannelsSetting(int index)
{
    record(QStringLiteral("showChannelsSetting %1").arg(index));
    ChannelsSettingsWidget window(vex_get_main_view());
    window.setChannelsData(VEXChannelDataAPI::getInstance()->getAllChannelInfo(), index);
    window.exec();
}

void showNetworkErrorAlert()
{
    record(QStringLiteral("showNetworkErrorAlert"));
}

void disableAll(bool immediately)
{
    VEXChannelCommands::instance()->disableAll(immediately);
}

bool isExclusiveChannel(const QString &uuid)
{
    return VEXChannelCommands::instance()->isExclusiveChannel(uuid);
}

QString findExistEnabledExclusiveChannel()
{
    return VEXChannelCommands::instance()->findExistEnabledExclusiveChannel();
}
