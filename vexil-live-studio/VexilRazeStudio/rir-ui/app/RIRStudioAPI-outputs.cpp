// Product slots of the main callback table for outputs, broadcasts and
// queries: the main window's frontend host and the product layer's host, each
// on the main thread; without a product host the answers are neutral.
#include "RIRStudioAPI.h"

#include "RIRApp.h"
#include "RIRMainWindow.h"
#include "VEXChannelDataAPI.h"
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

bool RIRStudioAPI::vex_is_living_or_recording()
{
    bool active = false;
    waitProduct([&active](IFrontendProductHost &product) { active = product.PlatformLivingOrRecording(); });
    return active;
}

bool RIRStudioAPI::vex_is_output_actived()
{
    if (!mainWindow)
        return false;
    return vex_is_without_third_output_actived() || vex_get_active_output_count() > 0;
}

bool RIRStudioAPI::vex_is_without_third_output_actived()
{
    const VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    return store->isLiving() || store->isRecording() || (hostReady() && host->IsVirtualCamActive());
}

int RIRStudioAPI::vex_get_actived_chat_channel_count()
{
    int count = 0;
    waitProduct([&count](IFrontendProductHost &product) { count = product.ActiveChatChannelCount(); });
    return count;
}

ITextMotionTemplateHelper *RIRStudioAPI::vex_get_chat_template_helper_instance()
{
    ITextMotionTemplateHelper *helper = nullptr;
    waitProduct([&helper](IFrontendProductHost &product) { helper = product.ChatTemplateHelper(); });
    return helper;
}

ITextMotionTemplateHelper *RIRStudioAPI::vex_get_text_motion_template_helper_instance()
{
    ITextMotionTemplateHelper *helper = nullptr;
    waitProduct([&helper](IFrontendProductHost &product) { helper = product.TextMotionTemplateHelper(); });
    return helper;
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
    postProduct([visible](IFrontendProductHost &product) { product.SetBgmViewVisible(visible); });
}

QWidget *RIRStudioAPI::vex_create_virtual_background_resource_widget(QWidget *parent, vex_widget_select_fn init,
                                                                     bool forProperties, const QString &itemId,
                                                                     bool checked, bool checkEnabled, bool)
{
    QWidget *view = nullptr;
    waitProduct([&](IFrontendProductHost &product) {
        view =
            product.CreateVirtualBackgroundResourceWidget(parent, init, forProperties, itemId, checked, checkEnabled);
    });
    return view;
}

bool RIRStudioAPI::vex_set_side_window_visible(int windowId, bool visible)
{
    bool shown = false;
    waitProduct([&shown, windowId, visible](IFrontendProductHost &product) {
        shown = product.SetSideWindowVisible(windowId, visible);
    });
    return shown;
}

void RIRStudioAPI::vex_mixer_mute_all(bool mute)
{
    post([mute](IFrontendHost &main) { main.SetAllAudioMuted(mute); });
}

bool RIRStudioAPI::vex_mixer_is_all_mute()
{
    bool muted = false;
    wait([&muted](IFrontendHost &main) { muted = main.IsAllAudioMuted(); });
    return muted;
}

int RIRStudioAPI::vex_get_toast_message_count()
{
    int count = 0;
    waitProduct([&count](IFrontendProductHost &product) { count = product.ToastMessageCount(); });
    return count;
}

QString RIRStudioAPI::vex_get_stream_state()
{
    QString state;
    waitProduct([&state](IFrontendProductHost &product) { state = product.StreamState(); });
    return state;
}

QString RIRStudioAPI::vex_get_record_state()
{
    QString state;
    waitProduct([&state](IFrontendProductHost &product) { state = product.RecordState(); });
    return state;
}

int RIRStudioAPI::vex_get_record_duration()
{
    int duration = 0;
    waitProduct([&duration](IFrontendProductHost &product) { duration = product.RecordDuration(); });
    return duration;
}

void RIRStudioAPI::vex_singleton_wakeup()
{
    postProduct([](IFrontendProductHost &product) { product.SingletonWakeup(); });
}

qint64 RIRStudioAPI::vex_get_raze_start_time()
{
    qint64 stamp = 0;
    waitProduct([&stamp](IFrontendProductHost &product) { stamp = product.StartTimeStamp(); });
    return stamp;
}

bool RIRStudioAPI::vex_click_alert_message()
{
    // 4: the alert messages of the side bar.
    postProduct([](IFrontendProductHost &product) { product.SideBarButtonClicked(4); });
    return true;
}

bool RIRStudioAPI::vex_alert_message_visible()
{
    bool visible = false;
    waitProduct([&visible](IFrontendProductHost &product) { visible = product.AlertMessageVisible(); });
    return visible;
}

int RIRStudioAPI::vex_alert_message_count()
{
    int count = 0;
    waitProduct([&count](IFrontendProductHost &product) { count = product.AlertMessageCount(); });
    return count;
}

bool RIRStudioAPI::vex_get_laboratory_status(const QString &id)
{
    bool on = false;
    waitProduct([&on, &id](IFrontendProductHost &product) { on = product.LaboratoryStatus(id); });
    return on;
}

void RIRStudioAPI::vex_set_laboratory_status(const QString &id, bool on)
{
    postProduct([id, on](IFrontendProductHost &product) { product.SetLaboratoryStatus(id, on); });
}

void RIRStudioAPI::vex_laboratory_click_open_button(const QString &id, bool open)
{
    postProduct([id, open](IFrontendProductHost &product) { product.LaboratoryOpenSwitch(id, open); });
}

void RIRStudioAPI::vex_laboratory_detail_page_js_event(const QString &page, const QString &action, const QString &info)
{
    postProduct(
        [page, action, info](IFrontendProductHost &product) { product.LaboratoryDetailPageEvent(page, action, info); });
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

QStringList RIRStudioAPI::vex_get_scene_collections()
{
    QStringList list;
    wait([&list](IFrontendHost &main) { list = main.SceneCollectionList(); });
    return list;
}

void *RIRStudioAPI::vex_get_global_cookie_config()
{
    // The application's own handle; a handle of this table's only where no application holds one.
    config_t *application = nullptr;
    waitProduct([&application](IFrontendProductHost &product) { application = product.CookieConfig(); });
    if (application)
        return application;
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
    const QPointer<QWidget> owner(parent);
    postProduct([args, owner, show](IFrontendProductHost &product) { product.OpenKamvio(args, owner, show); });
}

bool RIRStudioAPI::vex_show_kam_vio_uninstall(QWidget *parent, const QString &a, const QString &b, const QString &c,
                                              const QString &d)
{
    if (!hostReady())
        return false;
    const QPointer<QWidget> owner(parent);
    postProduct(
        [owner, a, b, c, d](IFrontendProductHost &product) { product.ShowInstallKamvioTips(owner, a, b, c, d); });
    return true;
}

bool RIRStudioAPI::vex_is_install_kam_vio(QString &version)
{
    bool installed = false;
    waitProduct(
        [&installed, &version](IFrontendProductHost &product) { installed = product.CheckKamvioInstalled(version); });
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
    wait([&path, name](IFrontendHost &main) { path = main.CookiePath(name); });
    return path;
}

void RIRStudioAPI::del_pannel_cookies(const QString &name)
{
    wait([name](IFrontendHost &main) { main.DeletePanelCookies(name); });
}

void RIRStudioAPI::vex_set_manual_cookies(const QString &name)
{
    wait([name](IFrontendHost &main) { main.SetManualPanelCookies(name); });
}

bool RIRStudioAPI::vex_get_output_stream_dealy_active()
{
    bool active = false;
    wait([&active](IFrontendHost &main) { active = main.IsStreamDelayActive(); });
    return active;
}
