// Product slots of the main callback table for outputs, broadcasts and
// queries. The main window and the main frame are asked by operation name
// (the product layer above them adds its own); what no window offers keeps
// the slot's neutral answer, logged.
#include "RIRStudioAPI.h"

#include "RIRApp.h"
#include "RIRMainWindow.h"
#include "global-vars.h"

#include "IAccountService.h"

#include <liblog.h>
#include <vex-frontend-oauth.h>
#include <vex-network-info.h>
#include <vex-ui-pixmap.h>

#include <rir/platform.h>
#include <rir/rir-output.h>
#include <rir/config-file.h>

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPixmap>
#include <QThread>

#include <sys/stat.h>

namespace {

constexpr const char *kModule = "main/frontend-api";

// An operation of the target by name, in place on the main thread and
// waited for from others; false (logged) when the target has none.
template <typename... Args> bool call(QObject *target, const char *name, QGenericReturnArgument result, Args... args)
{
    if (!target) {
        return false;
    }
    const Qt::ConnectionType type =
        target->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    const bool invoked = QMetaObject::invokeMethod(target, name, type, result, args...);
    if (!invoked)
        VEX_LOG_WARN(kModule, "main window has no operation %s", name);
    return invoked;
}

template <typename... Args> bool send(QObject *target, const char *name, Args... args)
{
    const bool invoked = target && QMetaObject::invokeMethod(target, name, Qt::AutoConnection, args...);
    if (target && !invoked)
        VEX_LOG_WARN(kModule, "main window has no operation %s", name);
    return invoked;
}

template <typename T> T ask(QObject *target, const char *name, T fallback = T())
{
    T value = fallback;
    call(target, name, QReturnArgument<T>(QMetaType::fromType<T>().name(), value));
    return value;
}

QObject *frameOf(QMainWindow *window)
{
    QWidget *frame = window ? window->window() : nullptr;
    return frame && frame != window ? frame : nullptr;
}

} // namespace

bool RIRStudioAPI::vex_is_living_or_recording()
{
    return ask<bool>(mainWindow, "IsStreamingActive") || ask<bool>(mainWindow, "IsRecordingActive");
}

bool RIRStudioAPI::vex_is_output_actived()
{
    if (!mainWindow)
        return false;
    return vex_is_without_third_output_actived() || vex_get_active_output_count() > 0;
}

bool RIRStudioAPI::vex_is_without_third_output_actived()
{
    return vex_is_living_or_recording() || ask<bool>(mainWindow, "IsVirtualCamActive");
}

int RIRStudioAPI::vex_get_actived_chat_channel_count()
{
    return ask<int>(mainWindow, "getActivedChatChannelCount");
}

void RIRStudioAPI::vex_network_state_monitor(vex_network_state_fn callback)
{
    if (!callback)
        return;
    QObject::connect(
        vex::NetworkState::instance(), &vex::NetworkState::stateChanged, vex::NetworkState::instance(),
        [callback](bool available) { callback(available); }, Qt::DirectConnection);
}

bool RIRStudioAPI::vex_get_network_state()
{
    return vex::NetworkState::instance()->isAvailable();
}

QPixmap RIRStudioAPI::vex_load_svg(const QString &path, const QSize &size)
{
    return vex_shared_paint_svg(path, size);
}

void RIRStudioAPI::vex_set_bgm_visible(bool visible)
{
    send(mainWindow, "OnSetBgmViewVisible", Q_ARG(bool, visible));
}

bool RIRStudioAPI::vex_set_side_window_visible(int windowId, bool visible)
{
    return send(frameOf(mainWindow), "setSidebarWindowVisible", Q_ARG(int, windowId), Q_ARG(bool, visible));
}

void RIRStudioAPI::vex_mixer_mute_all(bool mute)
{
    send(mainWindow, "SetAllAudioMuted", Q_ARG(bool, mute));
}

bool RIRStudioAPI::vex_mixer_is_all_mute()
{
    return ask<bool>(mainWindow, "IsAllAudioMuted");
}

int RIRStudioAPI::vex_get_toast_message_count()
{
    return ask<int>(frameOf(mainWindow), "getToastMessageCount");
}

QString RIRStudioAPI::vex_get_stream_state()
{
    return ask<QString>(mainWindow, "getStreamState");
}

QString RIRStudioAPI::vex_get_record_state()
{
    return ask<QString>(mainWindow, "getRecordState");
}

int RIRStudioAPI::vex_get_record_duration()
{
    return ask<int>(mainWindow, "getRecordDuration");
}

void RIRStudioAPI::vex_singleton_wakeup()
{
    send(mainWindow, "singletonWakeup");
}

qint64 RIRStudioAPI::vex_get_raze_start_time()
{
    return ask<qint64>(mainWindow, "getStartTimeStamp");
}

bool RIRStudioAPI::vex_click_alert_message()
{
    send(mainWindow, "OnSideBarButtonClicked", Q_ARG(int, 4));
    return true;
}

bool RIRStudioAPI::vex_alert_message_visible()
{
    return ask<bool>(frameOf(mainWindow), "alert_message_visible");
}

int RIRStudioAPI::vex_alert_message_count()
{
    return ask<int>(frameOf(mainWindow), "alert_message_count");
}

bool RIRStudioAPI::vex_get_chat_info(QString &seqText, int &seq, int &seqV, QString &cookie, bool &single)
{
    const int channels = vex_get_actived_chat_channel_count();
    if (channels < 1)
        return false;
    const QString value = QString::fromUtf8(vex_get_vexil_cookie_value());
    if (value.isEmpty())
        return false;
    vex_get_vexil_raze_seq(seq, seqV);
    seqText = QString::number(seq);
    cookie = value;
    single = channels == 1;
    return true;
}

QList<QVariantMap> RIRStudioAPI::vex_get_scene_collections()
{
    return ask<QList<QVariantMap>>(mainWindow, "GetSceneCollectionList");
}

void *RIRStudioAPI::vex_get_global_cookie_config()
{
    static ConfigFile cookies;
    static const bool opened = [] {
        char path[1024];
        if (GetAppConfigPath(path, sizeof(path), "VexilRazeStudio/Cache/cookies.ini") <= 0)
            return false;
        QDir().mkpath(QFileInfo(QString::fromUtf8(path)).absolutePath());
        if (cookies.Open(path, CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS)
            return false;
        // Cookie values are secrets of the account: the file is the owner's only.
        chmod(path, S_IRUSR | S_IWUSR);
        return true;
    }();
    return opened ? static_cast<config_t *>(cookies) : nullptr;
}

void RIRStudioAPI::vex_open_kam_vio(const QList<QString> &args, QWidget *parent, bool show)
{
    send(mainWindow, "OnKamvioClicked", Q_ARG(QList<QString>, args), Q_ARG(QWidget *, parent), Q_ARG(bool, show));
}

bool RIRStudioAPI::vex_show_kam_vio_uninstall(QWidget *parent, const QString &a, const QString &b, const QString &c,
                                              const QString &d)
{
    return send(mainWindow, "ShowInstallKamvioTips", Q_ARG(QWidget *, parent), Q_ARG(QString, a), Q_ARG(QString, b),
                Q_ARG(QString, c), Q_ARG(QString, d));
}

bool RIRStudioAPI::vex_is_install_kam_vio(QString &version)
{
    bool installed = false;
    call(mainWindow, "CheckKamvioInstalled", Q_RETURN_ARG(bool, installed), Q_ARG(QString &, version));
    return installed;
}

bool RIRStudioAPI::vex_is_ocp(QString &name)
{
    return (AccountService() ? AccountService()->businessServiceName() : QString()) == name;
}

bool RIRStudioAPI::vex_is_ocp_first_login(QString &name)
{
    const QString service = AccountService() ? AccountService()->businessServiceName() : QString();
    if (GlobalVars::isLogined || service.isEmpty())
        return false;
    name = service;
    return true;
}

QString RIRStudioAPI::get_channel_cookie_path(const QString &name)
{
    QString path;
    call(mainWindow, "cookiePath", Q_RETURN_ARG(QString, path), Q_ARG(QString, name));
    return path;
}

bool RIRStudioAPI::vex_get_output_stream_dealy_active()
{
    return ask<bool>(mainWindow, "IsStreamDelayActive");
}
