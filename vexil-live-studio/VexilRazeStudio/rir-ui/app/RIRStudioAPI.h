#pragma once
// The main callback table of the frontend API library. Every plug-in call lands
// in one slot and is carried out on the main window through its frontend host:
// reads are answered in place, work that touches widgets runs on the main thread
// (waited for where the caller needs the result).
#include <vex-frontend-api.h>

#include "frontend-host.h"
#include "rir-metatypes.h"

#include <VEXAlertView.h>

#include <rir/rir.hpp>

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

class QEventLoop;
class QMainWindow;

Q_DECLARE_METATYPE(RIRUndoFunction)

// One registered listener: its function and the private data handed back to it.
template <typename Callback> struct RIRStudioCallback
{
    Callback callback;
    void *privateData;
    bool operator==(const RIRStudioCallback &other) const = default;
};

// The product's frontend event listeners. Registration and removal only queue;
// a delivery first merges them (additions, then removals), so listeners may add
// and remove listeners, themselves included, while they are called.
class RIRProductEventCallbacks
{
public:
    using Entry = RIRStudioCallback<vex_frontend_event_cb>;
    void add(const Entry &entry) { pendingAdds.push_back(entry); }
    void remove(const Entry &entry) { pendingRemoves.push_back(entry); }
    void trigger(vex_frontend_event event, const QList<QVariant> &params);
    size_t activeCount() const { return listeners.size(); }

private:
    void merge();
    std::vector<Entry> listeners;
    std::vector<Entry> pendingAdds;
    std::vector<Entry> pendingRemoves;
};

// Product slots of subsystems the program does not have yet: each logs the call
// and answers its neutral value. RIRStudioAPI overrides the ones it carries out.
class RIRStudioProductSlots : public vex_frontend_callbacks
{
public:
    // The product's on_event overload must not hide the RIR table's.
    using rir_frontend_callbacks::on_event;
#define RIR_STUDIO_DECLARE_PRODUCT(kind, result, name, forwarder, parameters, arguments)                               \
    result name parameters override;
    VEX_FRONTEND_CALLBACK_LIST(RIR_STUDIO_DECLARE_PRODUCT)
#undef RIR_STUDIO_DECLARE_PRODUCT
};

class RIRStudioAPI final : public RIRStudioProductSlots
{
public:
    // Without a host (tests of other slots) every main-window call is neutral.
    explicit RIRStudioAPI(QMainWindow *main, IFrontendHost *host = nullptr);
    ~RIRStudioAPI() override;

    // The product's browser dialog, run by both browser views; without one they report failure.
    using BrowserViewRunner = std::function<bool(
        QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
        const std::string &script, vex_page_check_fn check, QWidget *parent, bool cookies)>;
    static void SetBrowserViewRunner(const BrowserViewRunner &runner);
    // Whether the browser module is loaded and its browser starts; without one that answers
    // true the browser views show nothing and report failure.
    using BrowserModuleCheck = std::function<bool()>;
    static void SetBrowserModuleCheck(const BrowserModuleCheck &check);
    // The host while its main window lives, else null.
    IFrontendHost *LiveHost() const;
    // The product's update dialog: true when the user chose to update now; without one, false.
    using UpdateViewRunner = std::function<bool(bool force, const QString &version, const QString &fileUrl,
                                                const QString &updateInfoUrl, bool manual, QWidget *parent)>;
    static void SetUpdateViewRunner(const UpdateViewRunner &runner);
    // The product's channel-login dialog: true when it ended accepted; without one, false.
    using ChannelLoginRunner = std::function<bool(QJsonObject &description, QWidget *parent)>;
    static void SetChannelLoginRunner(const ChannelLoginRunner &runner);

#define RIR_STUDIO_DECLARE_STANDARD(kind, result, name, parameters, arguments) result name parameters override;
    RIR_FRONTEND_CALLBACK_LIST(RIR_STUDIO_DECLARE_STANDARD)
#undef RIR_STUDIO_DECLARE_STANDARD

    // Product slots carried out here.
    bool vex_register_login_info(VEXLoginInfo *info) override;
    void vex_unregister_login_info(VEXLoginInfo *info) override;
    int vex_get_login_info_count() override;
    VEXLoginInfo *vex_get_login_info(int index) override;
    // Error alerts: the error form with the error code, the user code, the time and the
    // contact-us link that opens the product's contact form with the message.
    QDialogButtonBox::StandardButton
    vex_alert_error_message(QWidget *parent, const QString &title, const QString &message, const QString &errorCode,
                            const QString &userCode, QDialogButtonBox::StandardButtons buttons,
                            QDialogButtonBox::StandardButton defaultButton, const std::optional<int> &timeout,
                            const QVariantMap &properties) override;
    QDialogButtonBox::StandardButton
    vex_alert_error_message(QWidget *parent, const QString &title, const QString &message, const QString &errorCode,
                            const QString &userCode, const vex_button_text_map &buttons,
                            QDialogButtonBox::StandardButton defaultButton, const std::optional<int> &timeout,
                            const QVariantMap &properties) override;
    void vex_frontend_add_event_callback(vex_frontend_event_cb callback, void *data) override;
    void vex_frontend_remove_event_callback(vex_frontend_event_cb callback, void *data) override;
    void on_event(vex_frontend_event event, const QList<QVariant> &params) override;
    QJsonObject vex_ssmap_to_json(const vex_string_map &map) override;
    QString vex_vexil_user_thumbnail_path() override;
    QString vex_get_theme_dir_path() override;
    // The launch wizard window when one exists, else null.
    QWidget *vex_get_banner_widget() override;
    QString vex_get_color_filter_dir_path() override;
    void vex_toast_message(vex_toast_info_type type, const QString &message, int autoClose) override;
    void vex_toast_message(vex_toast_info_type type, const QString &message, const QString &url, const QString &urlText,
                           int autoClose) override;
    void vex_toast_clear() override;
    bool vex_rtmp_view(QJsonObject &result, VEXLoginInfo *info, QWidget *parent) override;
    bool vex_channel_login(QJsonObject &result, QWidget *parent) override;
    bool vex_browser_view(QVariantHash &result, const QUrl &url, vex_page_check_fn check, QWidget *parent,
                          bool flag) override;
    bool vex_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
                          const std::string &script, vex_page_check_fn check, QWidget *parent, bool flag) override;
    QString vex_get_win_os_version() override;
    QString vex_get_current_language() override;
    ITextMotionTemplateHelper *vex_get_chat_template_helper_instance() override;
    ITextMotionTemplateHelper *vex_get_text_motion_template_helper_instance() override;
    bool vex_show_update_info_view(bool isForce, const QString &version, const QString &fileUrl,
                                   const QString &updateInfoUrl, bool manual, QWidget *parent) override;
    bool vex_is_create_souce_in_loading() override;
    // The newest notice not shown yet, through the product's notice handler (RIRStudioAPI-notice.cpp).
    void vex_get_new_notice_Info(vex_notice_fn callback) override;
    void vex_add_tools_menu_seperator() override;
    void vex_get_scene_source_count(int &scenes, int &sources) override;
    const char *vex_source_get_display_name(const char *id) override;
    QDialogButtonBox::StandardButton vex_alert_warning(const char *titleKey, const char *messageKey) override;
    void vex_sys_tray_notify(const QString &text, QSystemTrayIcon::MessageIcon icon, bool always) override;
    const char *vex_basic_config_get_string(const char *section, const char *name, const char *def) override;
    int64_t vex_basic_config_get_int(const char *section, const char *name, int64_t def) override;
    uint64_t vex_basic_config_get_uint(const char *section, const char *name, uint64_t def) override;
    bool vex_basic_config_get_bool(const char *section, const char *name, bool def) override;
    double vex_basic_config_get_double(const char *section, const char *name, double def) override;
    bool vex_frontend_set_preview_program_mode(bool on) override;
    bool vex_get_hotkey_enable() override;
    rir_output_t *vex_frontend_get_streaming_output_v() override;
    bool vex_install_scene_template(const SceneTemplateItem &item) override;
    // Outputs, broadcasts and queries (RIRStudioAPI-outputs.cpp).
    bool vex_is_living_or_recording() override;
    bool vex_is_output_actived() override;
    bool vex_is_without_third_output_actived() override;
    int vex_get_actived_chat_channel_count() override;
    void vex_network_state_monitor(vex_network_state_fn callback) override;
    bool vex_get_network_state() override;
    QPixmap vex_load_svg(const QString &path, const QSize &size) override;
    void vex_set_bgm_visible(bool visible) override;
    QWidget *vex_create_virtual_background_resource_widget(QWidget *parent, vex_widget_select_fn init,
                                                           bool forProperties, const QString &itemId, bool checked,
                                                           bool checkEnabled, bool unused) override;
    bool vex_set_side_window_visible(int windowId, bool visible) override;
    void vex_mixer_mute_all(bool mute) override;
    bool vex_mixer_is_all_mute() override;
    int vex_get_toast_message_count() override;
    QString vex_get_stream_state() override;
    QString vex_get_record_state() override;
    int vex_get_record_duration() override;
    void vex_singleton_wakeup() override;
    qint64 vex_get_raze_start_time() override;
    bool vex_click_alert_message() override;
    bool vex_alert_message_visible() override;
    int vex_alert_message_count() override;
    bool vex_get_laboratory_status(const QString &id) override;
    void vex_set_laboratory_status(const QString &id, bool on) override;
    void vex_laboratory_click_open_button(const QString &id, bool open) override;
    void vex_laboratory_detail_page_js_event(const QString &page, const QString &action, const QString &info) override;
    bool vex_get_chat_info(QString &seqText, int &seq, int &seqV, QString &cookie, bool &single) override;
    QStringList vex_get_scene_collections() override;
    void *vex_get_global_cookie_config() override;
    void vex_open_kam_vio(const QList<QString> &args, QWidget *parent, bool show) override;
    bool vex_show_kam_vio_uninstall(QWidget *parent, const QString &a, const QString &b, const QString &c,
                                    const QString &d) override;
    bool vex_is_install_kam_vio(QString &version) override;
    bool vex_is_ocp(QString &name) override;
    bool vex_is_ocp_first_login(QString &name) override;
    QString get_channel_cookie_path(const QString &name) override;
    void del_pannel_cookies(const QString &name) override;
    void vex_set_manual_cookies(const QString &name) override;
    bool vex_get_output_stream_dealy_active() override;
    // The account, the channels and the product's shared objects (RIRStudioAPI-account.cpp).
    QString vex_get_b2b_auth_url() override;
    bool vex_get_b2b_acctoken(const QString &id) override;
    void vex_vexil_logout(const QString &url) override;
    void vex_vexil_change_over_login_view() override;
    void vex_set_main_view_side_bar_user_button_icon(const QIcon &icon) override;
    void vex_get_vexil_raze_seq(int &seq, int &seqV) override;
    QList<QVariantMap> vex_get_side_windows_info() override;
    vex_channel_share_list vex_get_user_active_channles_info() override;
    QString vex_get_remote_control_mobile_name(const QString &name) override;
    QObject *vex_get_property_model(rir_source_t *source, rir_data_t *settings, rir_properties_t *props,
                                    rir_property_t *prop) override;
    vex_string_map vex_http_request_head(bool withCountry) override;
    QList<QString> getChannelWithChatList(bool living) override;
    bool vex_is_tavik_checked(bool horizontal) override;
    void vex_del_specific_url_cookie(const QString &url, const QString &name) override;
    void vex_unload_chat_dock(const QString &name) override;
    void vex_show_virtual_background() override;
    void vex_template_button_refresh_gif_geometry(QAbstractButton *button) override;
    // Broadcasts, rehearsals and records through the channel store
    // (RIRStudioAPI-channels.cpp).
    void vex_start_broadcast(bool start) override;
    void vex_start_broadcast_in_info(bool start) override;
    void vex_start_rehearsal(bool start) override;
    void vex_start_record(bool start) override;
    bool vex_is_rehearsal_info_display() override;
    bool vex_is_rehearsaling() override;
    int vex_get_current_selected_channel_count() override;

    // The update check and the contact-us upload (main thread; each waits for
    // the gateway's answer with events flowing).
    vex_check_update_result_t vex_check_app_update(bool &isForceUpdate, QString &version, QString &fileUrl,
                                                   QString &updateInfoUrl, VEXErrorHandler::RetData &error,
                                                   bool latestOnNoUpdate) override;
    int vex_upload_contactus_files(VEX_CONTACTUS_QUESTION_TYPE questionType, const QString &replyEmailAddress,
                                   const QString &question, const QList<QFileInfo> &files) override;

    static void checkUpdateAppHandle(const QByteArray &body, const QString &softwareVersion,
                                     vex_check_update_result_t &result, bool &isForceUpdate, QString &version,
                                     QString &fileUrl, QString &updateInfoUrl);
    static void checkLastestVersion(QEventLoop &loop, QString &updateInfoUrl);
    static void checkLastVersionRequestSuccess(const QByteArray &body, QString &updateInfoUrl);
    static QString getUpdateInfoUrl(const QJsonObject &updateInfoUrlList);
    // The "serviceType" of a contact-us form for the account and the held platforms' service types.
    static QString contactServiceType(const QString &cloudServiceName, const QList<int> &platformServiceTypes);
    // Service types of the platforms the platform manager holds; the product
    // application sets the reader (none: no platform held).
    static void setHeldPlatformTypesReader(const std::function<QList<int>()> &reader);

    // The shopping live client's store-login address and error reader (RIRStudioAPI-shopping.cpp); the
    // shopping live module installs them. Without them the address request fails at once.
    using StoreLoginUrlRunner = std::function<void(QWidget *parent, vex_text_fn success, vex_bytes_fn failure)>;
    using ErrorCodeReader = std::function<void(const QByteArray &body, QString &code, QString &message)>;
    static void SetOrbinShoppingHandlers(const StoreLoginUrlRunner &storeLogin, const ErrorCodeReader &errorReader);
    void vex_orbinshopping_get_store_login_url(QWidget *parent, vex_text_fn success, vex_bytes_fn failure) override;
    void vex_orbinshopping_get_error_code_message(const QByteArray &body, QString &code, QString &message) override;

private:
    // False (logged) while there is no main window.
    bool hostReady() const;
    // In place on the main thread; from another thread queued (post) or waited for (wait).
    void post(const std::function<void(IFrontendHost &)> &work);
    void wait(const std::function<void(IFrontendHost &)> &work);
    // The same for the product layer's host (the neutral one while none is installed).
    void postProduct(const std::function<void(IFrontendProductHost &)> &work);
    void waitProduct(const std::function<void(IFrontendProductHost &)> &work);
    rir_output_t *hostOutput(RIROutput (IFrontendHost::*output)());
    VEXAlertView::ContactUs errorContactUs() const;
    bool dockNameUsed(const QString &name);

    QPointer<QMainWindow> mainWindow;
    IFrontendHost *host = nullptr;
    std::vector<RIRStudioCallback<rir_frontend_event_cb>> eventCallbacks;
    std::vector<RIRStudioCallback<rir_frontend_save_cb>> saveCallbacks;
    std::vector<RIRStudioCallback<rir_frontend_save_cb>> preloadCallbacks;
    QList<VEXLoginInfo *> loginInfos;
    RIRProductEventCallbacks productEventCallbacks;
};

// Creates the table for the main window and installs it into the frontend API
// library, which keeps it for the rest of the process.
RIRStudioAPI *InitializeAPIInterface(QMainWindow *main, IFrontendHost *host);
// Unregisters and deletes every table made; after librir's shut-down, when no module calls any more.
void ReleaseAPIInterfaces();
// Unregisters and deletes one table; the newest table left (or none) serves the frontend API.
// For a main window that no application object releases with the rest (a window of its own).
void ReleaseAPIInterface(RIRStudioAPI *table);
