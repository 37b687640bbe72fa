/*
 * Runs what the channel widgets ask for, from adding and editing to sharing and deselecting. The
 * shared store is the meeting point: the information, edit and share commands read the channel's
 * record from it as a snapshot, stop quietly when there is none, open a window, and where
 * something changed write it back or emit a store signal. runCMD leads to the custom-server editor
 * or to a platform login. initChannelUI builds the bar and connects the output and sign-in events.
 */
#include "ChannelCommandFunctions.h"

#include "ChannelGoLiveChecks.h"
#include "ChannelModuleEntry.h"
#include "ChannelRefresh.h"
#include "ChannelsSettingsWidget.h"
#include "LoadingFrame.h"
#include "VEXRtmpChannelView.h"
#include "VEXChannelCommands.h"
#include "VEXChannelsArea.h"
#include "channels-log.h"

#include <vex-performance.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXShareSourceItem.h>
#include <channel-data.h>
#include <rir-frontend-api.h>
#include <channel-images.h>
#include <channel-names.h>
#include <log-bridge.h>
#include <chat-platforms.h>
#include <main-window-text.h>
#include <vex-frontend-api.h>
#include <vex-platform-names.h>
#include <vex-raze-info.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <QCursor>
#include <QHBoxLayout>

using namespace channel_data;

namespace {
// At 99 stored channels one more can be added; at 100 runCMD shows the warning and starts nothing.
constexpr int kMaxChannels = 100;

// Passed through %s so that a percent sign in a command is logged as text. The local maps named
// record in addRTMP and editRTMP hide this function inside those bodies.
void record(const QString &call)
{
    CHANNELS_LOG_INFO("%s", call.toUtf8().constData());
}

// A line of the add-channel flow.
void addFlowLog(vex_log_level_t level, const QString &text)
{
    const QByteArray line = text.toUtf8();
    vex_flow_log(false, level, CHANNELS_MODULE, "Add Channel", __FILE__, __LINE__, 1, "%s", line.constData());
}
} // namespace

// The tests run in order: the channel limit, the plain custom server, a preset server, then a
// platform account. The static flag drops a nested call, which can arrive because the dialogs
// opened here run their own event loop. Call it on the GUI thread.
void runCMD(const QString &cmd)
{
    static bool running = false;
    CHANNELS_LOG_INFO("begin runcmd %s", cmd.toUtf8().constData());
    if (running) {
        addFlowLog(VEX_LOG_LEVEL_WARN, QStringLiteral("run add channel twice......") + cmd);
        return;
    }
    // Cleared on the last line of the function, so a return added in between would block later
    // adds until the program restarts.
    running = true;
    record(QStringLiteral("runCMD %1").arg(cmd));
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (store->count() >= kMaxChannels) {
        VEXAlertView::warning(getMainWindow(), QTStr("Alert.Title"), QTStr("Channels.MaxChannels"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    } else if (cmd == QLatin1String("Custom RTMP")) {
        // Noted before the editor opens, so the transaction is already there when addRTMP stores
        // the new channel.
        store->addTransaction(channel_transactions_keys::g_CMDType,
                              QVariant::fromValue(channel_transactions_keys::AddChannelCmd));
        addFlowLog(VEX_LOG_LEVEL_INFO, QStringLiteral(" show UI add RTMP "));
        addRTMP(QString());
    } else if (channleNameConvertFixPlatformName(cmd) == QLatin1String("Custom RTMP")) {
        store->addTransaction(channel_transactions_keys::g_CMDType,
                              QVariant::fromValue(channel_transactions_keys::AddChannelCmd));
        addFlowLog(VEX_LOG_LEVEL_INFO, QStringLiteral(" show UI add %1 RTMP ").arg(cmd));
        // The preset's name goes along so that the editor opens on it; the branch for the plain
        // custom server passes an empty one.
        addRTMP(cmd);
    } else if (store->getChanelInfosByPlatformName(cmd, ChannelType).isEmpty() &&
               isCurrentVersionCanDoNext(cmd, nullptr)) {
        // Reached when the store holds no account of this platform and the version check passes;
        // the && skips that check for a platform already added.
        const QStringList platforms = getDefaultPlatforms(VEXChannelCommands::instance()->supportedPlatforms());
        if (platforms.contains(cmd, Qt::CaseInsensitive)) {
            store->addTransaction(channel_transactions_keys::g_CMDType,
                                  QVariant::fromValue(channel_transactions_keys::AddChannelCmd));
            // The login runs on the handler's thread, the store's.
            const QSharedPointer<IChannelHandler> handler = store->getPlatformHandler(cmd);
            // Both the handler and the callback can be missing; then a warning is logged and no
            // login starts.
            if (handler && channelHandlerCalls().startLogin)
                channelHandlerCalls().startLogin(handler.data(), cmd);
            else
                CHANNELS_LOG_WARN("no handler to log in to %s", cmd.toUtf8().constData());
        }
        CHANNELS_LOG_INFO("end runcmd");
    }
    running = false;
}

void addRTMP(const QString &presetName)
{
    // The default record gives the editor its starting fields. The store gets the channel after
    // the dialog is accepted, so cancelling adds none.
    QVariantMap record = createDefaultChannelInfoMap(QStringLiteral("Select"), RTMPType, QString());
    VEXRtmpChannelView editor(record, getMainWindow());
    if (!presetName.isEmpty())
        editor.setPlatformCombboxIndex(presetName);
    if (editor.exec() != QDialog::Accepted)
        return;
    record = editor.SaveResult();
    record.insert(g_displayLine1, record.value(g_nickName));
    record.insert(g_channelStatus, int(Valid));
    VEXChannelDataAPI::getInstance()->addChannelInfo(record, true);
}

void editRTMP(const QString &uuid)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap stored = store->getChannelInfo(uuid);
    if (stored.isEmpty())
        return;
    VEXRtmpChannelView editor(stored, getMainWindow());
    if (editor.exec() != QDialog::Accepted)
        return;
    QVariantMap record = editor.SaveResult();
    record.insert(g_displayLine1, record.value(g_nickName));
    // The backup has to come before the overwrite, or it would hold the edited values.
    store->backupInfo(uuid);
    store->setChannelInfos(record, false, false);
    emit store->sigTryToUpdateChannel(uuid);
}

void showChannelInfo(const QString &uuid)
{
    const QVariantMap info = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    if (info.isEmpty())
        return;
    const int type = getInfo(info, g_data_type, 0);
    // Types from RTMPType upwards count as custom servers. A type that is neither is not logged
    // and opens nothing.
    if (type == ChannelType || type >= RTMPType)
        record(QStringLiteral("showChannelInfo %1").arg(uuid));
    if (type == ChannelType)
        showRazeInfo(uuid);
    else if (type >= RTMPType)
        editRTMP(uuid);
}

void showRazeInfo(const QString &uuid)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // This copy is the baseline: after the dialog closes, the store is read again and compared
    // with it, so an unchanged channel causes no signal.
    const QVariantMap info = store->getChannelInfo(uuid);
    if (info.isEmpty())
        return;
    vex_exec_raze_Info(info, getMainWindow());
    // What the dialog changed reaches the bar and the saved channels.
    if (store->getChannelInfo(uuid) != info)
        emit store->channelModified(uuid);
}

void showShareView(const QString &uuid)
{
    const QVariantMap info = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    if (info.isEmpty())
        return;
    // One address is enough: with g_shareUrl empty and g_shareUrlTemp filled the share window
    // still opens.
    if (getInfo(info, g_shareUrl, QString()).isEmpty() && getInfo(info, g_shareUrlTemp, QString()).isEmpty()) {
        const QString name = getInfo(info, g_channelName, QString());
        vex_alert_error_message(getMainWindow(), QTStr("Alert.Title"),
                                QTStr("Channels.EmptyShareUrl").arg(translatePlatformName(name)), QDialogButtonBox::Ok,
                                QDialogButtonBox::Ok);
        return;
    }
    record(QStringLiteral("showShareView %1").arg(uuid));
    vex_show_share_source_item(info, getMainWindow());
}

// Deselects the siblings but does not select uuid; doChildrenExclusive does that afterwards. An
// unknown id, or a platform the store does not count as multi-children, changes nothing.
void childExclusive(const QString &uuid)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap info = store->getChannelInfo(uuid);
    const QString platform = getInfo(info, g_channelName, QString());
    if (info.isEmpty() || !store->isPlatformMultiChildren(platform))
        return;
    const int type = getInfo(info, g_data_type, 0);
    const bool dual = store->isDualOutputOn();
    // Every other selected sub-channel of the platform, by its id.
    for (const QVariantMap &other : store->getChanelInfosByPlatformName(platform, type)) {
        const QString id = getInfo(other, g_channelUUID, QString());
        if (id == uuid || getInfo(other, g_channelUserStatus, -1) != Enabled)
            continue;
        store->setChannelUserStatus(id, Disabled, true, false);
        if (dual) {
            // The channel taking over inherits the side of the one it replaces, so a sibling on
            // VerticalOutput puts uuid on VerticalOutput. With several siblings the last one in
            // the loop decides.
            const auto side = getInfo(other, g_channelDualOutput, NoSet);
            store->setValueOfChannel(uuid, g_channelDualOutput, side);
            emit store->sigSetChannelDualOutput(uuid, side);
        }
    }
}

void showChannelsSetting(int index)
{
    record(QStringLiteral("showChannelsSetting %1").arg(index));
    ChannelsSettingsWidget window(getMainWindow());
    window.setChannelsData(VEXChannelDataAPI::getInstance()->getAllChannelInfo(), index);
    window.exec();
}

void showChannelsSetting(const QString &platformName)
{
    record(QStringLiteral("showChannelsSetting %1").arg(platformName));
    ChannelsSettingsWidget window(getMainWindow());
    window.setChannelsData(VEXChannelDataAPI::getInstance()->getAllChannelInfo(), platformName);
    window.exec();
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

bool isEnabledExclusiveChannelExist()
{
    return !findExistEnabledExclusiveChannel().isEmpty();
}

// The parent, when given, owns the frame; without one the caller has to delete it.
QPointer<LoadingFrame> createBusyFrame(QWidget *parent)
{
    auto *frame = new LoadingFrame(parent);
    frame->initialize(QStringLiteral(":/resource/images/loading/loading-1.svg"), 500);
    frame->show();
    if (parent) {
        const QPoint centre = parent->mapToGlobal(parent->rect().center());
        // With the parent's centre at (500, 300) and a 40 by 40 frame this gives (480, 280) on the
        // screen. A top-level frame moves there directly; a child widget needs the point in its
        // parent's coordinates.
        const QPoint at = centre - QPoint(frame->width() / 2, frame->height() / 2);
        frame->move(frame->isWindow() ? at : parent->mapFromGlobal(at));
    } else {
        frame->move(QCursor::pos());
    }
    return frame;
}

namespace {

// The chat platforms in the policy's order, with the names and pictures the user knows them by.
QList<VEXChatPlatform> chatPlatforms()
{
    QList<VEXChatPlatform> platforms;
    for (const QString &name : getChatChannelNameList(false))
        platforms.append({name, translatePlatformName(name),
                          getPlatformImageFromName(name, 0, QString(), QStringLiteral(".*profile"))});
    return platforms;
}

// The outputs' progress moves the store's machines on.
void onRazeStateChanged(enum rir_frontend_event event, void *)
{
    VEXChannelCommands::onFrontendEvent(int(event));
}

} // namespace

bool initChannelUI(QWidget *channelsContainer)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "initChannelUI", __FILE__, __LINE__,
                                              "");
    if (!channelsContainer)
        return false;
    VEXChannelDataAPI::getInstance()->connectUIsignals();
    // Qt allows one layout per widget, so the container must arrive without one.
    auto *layout = new QHBoxLayout(channelsContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Made without a parent; adding it to the layout gives it to the container, which then deletes
    // it.
    layout->addWidget(new VEXChannelsArea(nullptr));
    // The outputs' events reach the store from here, once there is a bar (one listener);
    // the sign-in events load and clear the channels.
    rir_frontend_remove_event_callback(&onRazeStateChanged, nullptr);
    rir_frontend_add_event_callback(&onRazeStateChanged, nullptr);
    vex_frontend_add_event_callback(&onUserLoginStateChanged, nullptr);
    // The chat template's display section offers the chat platforms.
    vex::properties::SetChatPlatformLister(&chatPlatforms);
    return true;
}
