/*
 * Connects the product's sign-in, the launcher and the launch wizard to the channel store. A
 * sign-in event queues initChannelsData on the store's thread, which sets up the platform
 * handlers, loads the records and then announces the first refresh. Launcher messages go the other
 * way, to the main thread, and so do the messages for the wizard. The platform and sign-in hooks
 * must be set before the first sign-in event, as they are read while the channels load.
 */
#include "ChannelModuleEntry.h"
#include "channel-names.h"

#include "ChannelCommandFunctions.h"
#include "channels-log.h"

#include <VEXChannelDataAPI.h>
#include <VEXLaunchWizardView.h>
#include <channel-data.h>
#include <global-vars.h>
#include <launcher-messages.h>
#include <vex-raze-info-runner.h>
#include <vex_channel_const.h>

#include <vex-async.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>

using namespace channel_data;

namespace {
// The first two are compared with the frontend event, the last two with the launcher's message
// type; the two sets are unrelated.
constexpr int kSignedIn = 5;
constexpr int kSignedOut = 1;
constexpr int kRefreshSchedules = 3;
constexpr int kSelectChannel = 4;

// A static inside a function is made on first use, so the hook can be set whatever the order in
// which other globals are built.
PlatformRegistration &platformRegistration()
{
    static PlatformRegistration registration;
    return registration;
}

struct SignInChannel
{
    SignInChannelPlatform platform;
    SignInChannelMaker maker;
};

SignInChannel &signInChannel()
{
    static SignInChannel hooks;
    return hooks;
}

// After a sign-in through the login window, the platform signed in with
// gives its channel from the account data; a platform without a handler
// gives none.
void addSignInChannel(VEXChannelDataAPI *store)
{
    const SignInChannel &hooks = signInChannel();
    if (GlobalVars::isLogined || !hooks.platform)
        return;
    const QString name = hooks.platform();
    if (name.isEmpty())
        return;
    const QSharedPointer<IChannelHandler> handler = store->getPlatformHandler(name);
    // The lookup needs the handlers to be registered already. Without a handler or a maker the
    // sign-in goes on, just without the extra channel.
    if (!handler || !hooks.maker) {
        CHANNELS_LOG_WARN("no handler makes the sign-in channel of %s", qUtf8Printable(name));
        return;
    }
    CHANNELS_LOG_INFO("the sign-in adds the channel of %s", qUtf8Printable(name));
    // The maker gets a bare pointer; the shared pointer here keeps the handler alive for the
    // length of the call.
    hooks.maker(handler.data(), name);
}

// Emits holdOnChannelArea(false) when it ends.
class AreaHold
{
public:
    AreaHold() { emit VEXChannelDataAPI::getInstance()->holdOnChannelArea(true); }
    ~AreaHold() { emit VEXChannelDataAPI::getInstance()->holdOnChannelArea(false); }
    // A copy would emit the release a second time.
    AreaHold(const AreaHold &) = delete;
    AreaHold &operator=(const AreaHold &) = delete;
};

void registerLauncherHandlers()
{
    // The initializer of a static runs once, so later sign-ins pass here without adding the
    // handlers again and no message is handled twice.
    static const bool registered = [] {
        // The launcher's channel may deliver on any thread: the handling runs
        // on the main thread, where the live-information dialog opens.
        const LauncherMsgHandler handler = [](vex::ipc::subproc::Subproc, vex::ipc::Event,
                                              const QHash<QString, QVariant> &params) {
            const int type = vex_launcher_msg_type(params);
            const QJsonObject msg = vex_launcher_msg_body(params);
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            // Type and body are captured by value, since the parameters belong to the delivering
            // call and may be gone when this runs.
            vex_async_call(vex::QObjectPtr<QCoreApplication>(app), [type, msg] { handleLauncherMsg(type, msg); });
        };
        VEXLauncherMsgRegistry *registry = VEXLauncherMsgRegistry::instance();
        // Every launcher message is logged first, then handed to the channels' own handling.
        for (const int type : {kLauncherRunningPathMsg, kRefreshSchedules, kSelectChannel}) {
            registry->add(type, readMsgFun);
            registry->add(type, handler);
        }
        return true;
    }();
    Q_UNUSED(registered);
}
} // namespace

void setPlatformRegistration(PlatformRegistration registration)
{
    platformRegistration() = std::move(registration);
}

void setSignInChannel(SignInChannelPlatform platform, SignInChannelMaker maker)
{
    signInChannel() = {std::move(platform), std::move(maker)};
}

void initChannelsData()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    CHANNELS_LOG_INFO("signed in: loading the account's channels");
    // Lasts to the end of the function, so the area is released only after the refresh signal
    // below has been emitted.
    AreaHold hold;
    // The business platform's records are kept under the account's service name.
    VEXChannelDataAPI::setPlatformNameConversion([](const QString &name) { return OCB2BConvertChannelName(name); });
    if (const PlatformRegistration &registration = platformRegistration())
        registration(store);
    registerLauncherHandlers();
    store->reloadData();
    // Comes after the registration, because it asks the store for the platform's handler and adds
    // nothing when there is none.
    addSignInChannel(store);
    store->resetInitializeState(false);
    store->updatePlatformsStates();
    emit store->sigRefreshAllChannels();
}

void onUserLoginStateChanged(vex_frontend_event event, const QList<QVariant> &, void *)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (int(event) == kSignedIn) {
        CHANNELS_LOG_INFO("sign-in event: the channels load next");
        // Queued, so the event's sender is not held up by the loading, which runs when the store's
        // thread returns to its event loop.
        QMetaObject::invokeMethod(store, &initChannelsData, Qt::QueuedConnection);
    } else if (int(event) == kSignedOut) {
        // Emptied before it is saved; the other way round the signed-out account's channels would
        // stay in the saved data.
        store->clearAll();
        store->saveData();
    }
}

QWidget *getMainWindow()
{
    return vex_raze_info_main_window();
}

bool hasModalityWindow()
{
    return QGuiApplication::modalWindow() != nullptr;
}

void handleLauncherMsg(int type, const QJsonObject &msg)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (type == kSelectChannel) {
        // A message that comes at a bad moment is dropped, not kept for later.
        if (!store->isLiving() && !store->isShifting() && !hasModalityWindow())
            selectChannel(msg);
    } else if (type == kRefreshSchedules) {
        store->startUpdateScheduleList();
    }
}

void selectChannel(const QJsonObject &msg)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = msg.value(g_channelUUID).toString();
    QVariantMap record = store->getChannelInfo(uuid);
    // The launcher may name a channel that is no longer stored; nothing is changed then.
    if (record.isEmpty())
        return;
    record.insert(g_displayState, true);
    record.insert(g_channelUserStatus, int(Enabled));
    // The whole message serves as the chosen schedule while showRazeInfo runs and is cleared after
    // it returns, so a later opening does not start with it.
    record.insert(g_selectedSchedule, msg);
    store->setChannelInfos(record, true, false);
    showRazeInfo(uuid);
    store->setValueOfChannel(uuid, g_selectedSchedule, QJsonObject());
}

void sendInfoToWidzard(const QVariantMap &info, int type)
{
    // The wizard is a window of the main thread: told there, and only when it
    // is open (made here it would hold back every alert that waits for it).
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    vex_async_call(vex::QObjectPtr<QCoreApplication>(app), [info, type] {
        // Asked again inside the posted call, as the exit may have begun after it was posted.
        if (vex_get_app_exiting())
            return;
        // The cast gives null both when there is no banner widget and when it is some other
        // window, and the message is then dropped.
        if (auto *wizard = qobject_cast<VEXLaunchWizardView *>(vex_get_banner_widget()))
            wizard->onVexilMessageCome({{QStringLiteral("type"), type}, {QStringLiteral("msg"), info}});
    });
}

void sendChannelData(const QVariantMap &info)
{
    sendInfoToWidzard(info, 1);
}

void sendLoadingState(bool loading)
{
    // The wizard's value is the reverse of the flag: loading sends 0, finished sends 1.
    sendInfoToWidzard({{QStringLiteral("vexil_state"), loading ? 0 : 1}}, 5);
}
