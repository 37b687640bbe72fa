#pragma once

// How plug-ins and libraries reach the main program: the two callback tables that it
// installs, one forwarder per table operation, translation and the functions with
// logic of their own. A forwarder without a table logs
// "Tried to call %s with no callbacks!" and returns its neutral value.

#include "VEXErrorHandler.h"
#include "VEXLoginInfo.h"
#include "vex-frontend-constants.h"
#include "vex-frontend-callbacks.h"

#include <QByteArray>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include <rir-frontend-api.h>

class QAbstractButton;
class QWidget;
class ITextMotionTemplateHelper;

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

enum vex_frontend_event : int {};
enum vex_toast_info_type : int {};
// The kind of a contact-us inquiry.
enum VEX_CONTACTUS_QUESTION_TYPE : int {
    VEX_CONTACTUS_ERROR_REPORT = 0,
    VEX_CONTACTUS_ADVICE = 1,
    VEX_CONTACTUS_CONSULTATION = 2,
    VEX_CONTACTUS_OTHER = 3,
};
enum AnalogType : int {};
enum VEXResultCheckingResult : int {};
using vex_check_update_result_t = int;

// Who asked for a broadcast or recording.
enum ControlSrcType : int32_t {
    ControlSrcApp = 0,
    ControlSrcRemoteControl = 1,
    ControlSrcOutputTimer = 2,
    ControlSrcStreamDeck = 3,
};

struct SceneTemplateItem
{
    QString itemId;
    QString title;
    QString folder;
    QString versionLimit;
    int width = 0;
    int height = 0;
};

// Remote-policy records of the general table, passed through unchanged.
using Common = QVariantMap;
using Connection = std::tuple<QString, QString, QString, QString>;

using vex_string_map = QMap<QString, QString>;
using vex_std_header_map = std::map<std::string, std::string>;
using vex_button_text_map = QMap<QDialogButtonBox::StandardButton, QString>;
using vex_page_check_fn =
    std::function<VEXResultCheckingResult(QVariantHash &, const QString &, const vex_string_map &)>;
using vex_notice_fn = std::function<void(const QVariantMap &)>;
using vex_network_state_fn = std::function<void(bool)>;
using vex_widget_select_fn = std::function<void(QWidget *)>;
using vex_text_fn = std::function<void(const QString &)>;
using vex_bytes_fn = std::function<void(const QByteArray &)>;
using vex_channel_share_list = QList<std::tuple<QString, QString>>;
using vex_frontend_event_cb = void (*)(vex_frontend_event event, const QList<QVariant> &params, void *data);

// The main table: the RIR table's slots, then the product's.
struct vex_frontend_callbacks : rir_frontend_callbacks
{
    ~vex_frontend_callbacks() override;
    // The product's on_event overloads the RIR table's; both stay callable.
    using rir_frontend_callbacks::on_event;
#define VEX_FRONTEND_DECLARE_SLOT(kind, result, name, forwarder, parameters, arguments)                                \
    virtual result name parameters = 0;
    VEX_FRONTEND_CALLBACK_LIST(VEX_FRONTEND_DECLARE_SLOT)
};

struct vex_frontend_general_callbacks
{
    virtual ~vex_frontend_general_callbacks();
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(VEX_FRONTEND_DECLARE_SLOT)
#undef VEX_FRONTEND_DECLARE_SLOT
};

// Installation (main thread, at start-up). The main table is not owned; the general
// table is owned from here on and the one it replaces is deleted.
void vex_frontend_set_callbacks_internal(vex_frontend_callbacks *callbacks);
void vex_frontend_set_general_callbacks_internal(vex_frontend_general_callbacks *callbacks);

using vex_translate_cb = const char *(*)(const char *key);
void vex_set_translate_cb(vex_translate_cb cb);
// The callback's text; "" without a callback (never the key itself).
const char *vex_translate(const char *key);
QString vex_translate_qstr(const char *key);

// Forwarders with the slot's form.
#define VEX_FRONTEND_DECLARE_FORWARDER(kind, result, name, forwarder, parameters, arguments)                           \
    VEX_FRONTEND_DECLARE_FORWARDER_##kind(result, forwarder, parameters)
#define VEX_FRONTEND_DECLARE_FORWARDER_plain(result, forwarder, parameters) result forwarder parameters;
#define VEX_FRONTEND_DECLARE_FORWARDER_custom(result, forwarder, parameters)
VEX_FRONTEND_CALLBACK_LIST(VEX_FRONTEND_DECLARE_FORWARDER)
VEX_FRONTEND_GENERAL_CALLBACK_LIST(VEX_FRONTEND_DECLARE_FORWARDER)

// Forwarders written by hand.

// Secrets: a platform's tokens, cookies and cookie stores reach a plug-in module
// only when that module registered the login descriptor of the platform; the
// product account's own ("VEXIL") and the whole cookie configuration reach no
// module. The program and its own libraries get them all. A refused call logs a
// warning and answers the empty value.
QString vex_get_vexil_token();
QByteArray vex_get_vexil_cookie();
bool vex_get_b2b_acctoken(const QString &id);
bool vex_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
                      const std::string &script, vex_page_check_fn check, QWidget *parent, bool flag);
// The same page without a script of its own.
bool vex_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
                      vex_page_check_fn check, QWidget *parent, bool flag);
bool vex_get_chat_info(QString &seqText, int &seq, int &seqV, QString &cookie, bool &single);
void *vex_get_global_cookie_config();
QString get_channel_cookie_path(const QString &name);
// The platform name of the product account's own secrets.
inline constexpr const char *VEX_OWN_PLATFORM_NAME = "VEXIL";
// True when the code at the return address may receive the platform's secrets.
bool vex_frontend_caller_may_receive(const void *returnAddress, const QString &platform, const char *what);
const char *vex_basic_config_get_string(const char *section, const char *name, const char *def);
int64_t vex_basic_config_get_int(const char *section, const char *name, int64_t def);
uint64_t vex_basic_config_get_uint(const char *section, const char *name, uint64_t def);
bool vex_basic_config_get_bool(const char *section, const char *name, bool def);
double vex_basic_config_get_double(const char *section, const char *name, double def);
vex_check_update_result_t vex_check_app_update(bool &isForce, QString &version, QString &fileUrl,
                                               QString &updateInfoUrl, VEXErrorHandler::RetData &result, bool manual);
// 1 sent, 2 failed (also without a table), 3/4/5 for the server's codes.
int vex_upload_contactus_files(VEX_CONTACTUS_QUESTION_TYPE type, const QString &email, const QString &question,
                               QList<QFileInfo> files);
// True without a table: the network counts as available.
bool vex_get_network_state();
void vex_orbinshopping_get_store_login_url(QWidget *parent, vex_text_fn success, vex_bytes_fn failure);
QObject *vex_get_property_model(rir_source_t *source, rir_data_t *settings, rir_properties_t *props,
                                rir_property_t *prop);
void vex_open_kam_vio(QList<QString> args, QWidget *parent, bool show);
void vex_show_kam_vio_uninstall(QWidget *parent, QString a, QString b, QString c, QString d);
vex_string_map vex_http_request_default_headers(bool withCountry);

// Who controls a broadcast or recording.
void vex_start_broadcast(bool start, const ControlSrcType &by);
void vex_start_record(bool start, const ControlSrcType &by);
void vex_set_broadcast_control(const ControlSrcType &by);
ControlSrcType vex_previous_broadcast_control_by();
ControlSrcType vex_previous_record_control_by();
ControlSrcType vex_get_current_raze_control_type();

// False at once while another installation runs.
bool vex_install_scene_template(const SceneTemplateItem &item);

// Error alerts with the signed-in user's code; without an error code an empty one is passed.
QDialogButtonBox::StandardButton
vex_alert_error_message(QWidget *parent, const QString &title, const QString &message,
                        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
                        QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton,
                        const std::optional<int> &timeout = {}, const QVariantMap &properties = {});
QDialogButtonBox::StandardButton
vex_alert_error_message(QWidget *parent, const QString &title, const QString &message, const QString &errorCode,
                        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
                        QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton,
                        const std::optional<int> &timeout = {}, const QVariantMap &properties = {});
QDialogButtonBox::StandardButton
vex_alert_error_message(QWidget *parent, const QString &title, const QString &message,
                        const vex_button_text_map &buttons,
                        QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton,
                        const std::optional<int> &timeout = {}, const QVariantMap &properties = {});
QDialogButtonBox::StandardButton
vex_alert_error_message(QWidget *parent, const QString &title, const QString &message, const QString &errorCode,
                        const vex_button_text_map &buttons,
                        QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton,
                        const std::optional<int> &timeout = {}, const QVariantMap &properties = {});

// Runs the named platform's sign-in. The callback is called exactly once: with false and
// an empty hash when the network is down or no descriptor has that name.
using vex_login_done_fn = std::function<void(bool, const QHash<QString, QVariant> &)>;
void vex_login_async(const vex_login_done_fn &callback, const QString &platformName, QWidget *parent,
                     VEXLoginInfo::UseFor useFor);
void vex_channel_login_async(const vex_login_done_fn &callback, const QString &platformName, QWidget *parent);

// Account sign-out through the main table, at the remote policy's account service.
void vex_vexil_logout();
void vex_vexil_signout();
// The signed-in user's picture: a file holding a PNG in Base64.
bool vex_get_vexil_user_thumbnail(QPixmap &pixmap);

// Windows and screens (main thread).
bool vex_inside_visible_screen_area(QRect rect);
// Moves the widget left when it reaches past the right edge of every screen.
void vex_window_right_margin_fit(QWidget *widget);
// The files' contents joined in order; a file that cannot be read adds nothing.
void vex_load_stylesheet(QWidget *widget, const QList<QString> &files);
bool vex_is_always_on_top(const QWidget *widget);

// Whether the frontend's streaming or recording output exists and is active.
bool vex_is_streaming();
bool vex_is_recording();

// Registers the folder's *.ttf, *.otf and *.ttc files with Qt and librir.
void vex_add_custom_font(const QString &dir);
bool vex_get_media_size(QSize &size, const char *path);

using vex_load_ndi_runtime_fn = int (*)();
void vex_set_load_ndi_runtime(vex_load_ndi_runtime_fn fn);
vex_load_ndi_runtime_fn vex_get_load_ndi_runtime();

// Retry (Ok) or OK (Cancel) after a failed resource download.
QDialogButtonBox::StandardButton vex_show_download_failed_alert(QWidget *parent);

// Plain-symbol forms.
extern "C" {
void vex_get_chat_source_url_c(QString *out);
int vex_get_actived_chat_channel_count_c();
bool vex_is_create_souce_in_loading_c();
void vex_network_state_monitor_c(void (*callback)(bool));
bool vex_get_network_state_c();
void vex_get_vexil_usercode_c(QString *out);
// The nearest frameless top-level view above the widget, else the main view.
QWidget *vex_get_toplevel_view_c(QWidget *widget);
}

// Analytics names of filters.
QString vex_get_analog_filter_id(const char *id);
bool vex_source_support_rnnoise(const char *id);

VEX_FRONTEND_END_EXPORTS

// Paths and language, source and scene look-ups, remote-control information.
#include "vex-frontend-lookup.h"
#include "vex-frontend-paths.h"
#include "vex-frontend-remote.h"
