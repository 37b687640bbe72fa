// Forwarders that add a rule of their own to the table call.

#include "frontend-internal.h"

#include <VEXAlertView.h>
#include <vex-ui-modal.h>

#include <QDebug>

using vex::frontend::generalTable;
using vex::frontend::mainTable;
using vex::frontend::warnNoCallbacks;

namespace {
// Failure code of the contact form (the sent form's code is 1). Without a table no form
// was sent, so answering 1 would report an unsent form as sent.
constexpr int kContactFormFailed = 2;
constexpr vex_check_update_result_t kUpdateCheckNoAnswer = 1;

ControlSrcType broadcastControl = ControlSrcApp;
ControlSrcType recordControl = ControlSrcApp;
ControlSrcType razeControlType = ControlSrcApp;
bool bInstalling = false;
} // namespace

const char *vex_basic_config_get_string(const char *section, const char *name, const char *def)
{
    if (auto *table = mainTable())
        return table->vex_basic_config_get_string(section, name, def);
    warnNoCallbacks("vex_basic_config_get_string");
    return def;
}

int64_t vex_basic_config_get_int(const char *section, const char *name, int64_t def)
{
    if (auto *table = mainTable())
        return table->vex_basic_config_get_int(section, name, def);
    warnNoCallbacks("vex_basic_config_get_int");
    return def;
}

uint64_t vex_basic_config_get_uint(const char *section, const char *name, uint64_t def)
{
    if (auto *table = mainTable())
        return table->vex_basic_config_get_uint(section, name, def);
    warnNoCallbacks("vex_basic_config_get_uint");
    return def;
}

bool vex_basic_config_get_bool(const char *section, const char *name, bool def)
{
    if (auto *table = mainTable())
        return table->vex_basic_config_get_bool(section, name, def);
    warnNoCallbacks("vex_basic_config_get_bool");
    return def;
}

double vex_basic_config_get_double(const char *section, const char *name, double def)
{
    if (auto *table = mainTable())
        return table->vex_basic_config_get_double(section, name, def);
    warnNoCallbacks("vex_basic_config_get_double");
    return def;
}

vex_check_update_result_t vex_check_app_update(bool &isForce, QString &version, QString &fileUrl,
                                               QString &updateInfoUrl, VEXErrorHandler::RetData &result, bool manual)
{
    if (auto *table = mainTable())
        return table->vex_check_app_update(isForce, version, fileUrl, updateInfoUrl, result, manual);
    warnNoCallbacks("vex_check_app_update");
    return kUpdateCheckNoAnswer;
}

int vex_upload_contactus_files(VEX_CONTACTUS_QUESTION_TYPE type, const QString &email, const QString &question,
                               QList<QFileInfo> files)
{
    if (auto *table = mainTable())
        return table->vex_upload_contactus_files(type, email, question, files);
    warnNoCallbacks("vex_upload_contactus_files");
    return kContactFormFailed;
}

bool vex_get_network_state()
{
    if (auto *table = mainTable())
        return table->vex_get_network_state();
    warnNoCallbacks("vex_get_network_state");
    return true;
}

void vex_orbinshopping_get_store_login_url(QWidget *parent, vex_text_fn success, vex_bytes_fn failure)
{
    if (auto *table = mainTable()) {
        table->vex_orbinshopping_get_store_login_url(parent, success, failure);
        return;
    }
    warnNoCallbacks("vex_orbinshopping_get_store_login_url");
    if (failure)
        failure(QByteArray());
}

QObject *vex_get_property_model(rir_source_t *source, rir_data_t *settings, rir_properties_t *props,
                                rir_property_t *prop)
{
    if (!source || !settings || !props || !prop)
        return nullptr;
    if (auto *table = mainTable())
        return table->vex_get_property_model(source, settings, props, prop);
    warnNoCallbacks("vex_get_property_model");
    return nullptr;
}

void vex_open_kam_vio(QList<QString> args, QWidget *parent, bool show)
{
    if (auto *table = mainTable()) {
        table->vex_open_kam_vio(args, parent, show);
        return;
    }
    warnNoCallbacks("vex_open_kam_vio");
}

void vex_show_kam_vio_uninstall(QWidget *parent, QString a, QString b, QString c, QString d)
{
    if (auto *table = mainTable()) {
        table->vex_show_kam_vio_uninstall(parent, a, b, c, d);
        return;
    }
    warnNoCallbacks("vex_show_kam_vio_uninstall");
}

vex_string_map vex_http_request_default_headers(bool withCountry)
{
    if (auto *table = mainTable())
        return table->vex_http_request_head(withCountry);
    warnNoCallbacks("vex_http_request_default_headers");
    return {};
}

void vex_start_broadcast(bool start, const ControlSrcType &by)
{
    auto *table = mainTable();
    if (!table) {
        warnNoCallbacks("vex_start_broadcast");
        return;
    }
    broadcastControl = by;
    if (start)
        razeControlType = by;
    table->vex_start_broadcast(start);
}

void vex_start_record(bool start, const ControlSrcType &by)
{
    auto *table = mainTable();
    if (!table) {
        warnNoCallbacks("vex_start_record");
        return;
    }
    recordControl = by;
    table->vex_start_record(start);
}

void vex_set_broadcast_control(const ControlSrcType &by)
{
    broadcastControl = by;
}

ControlSrcType vex_previous_broadcast_control_by()
{
    return broadcastControl;
}

ControlSrcType vex_previous_record_control_by()
{
    return recordControl;
}

ControlSrcType vex_get_current_raze_control_type()
{
    return razeControlType;
}

bool vex_install_scene_template(const SceneTemplateItem &item)
{
    if (bInstalling)
        return false;
    struct Guard
    {
        Guard() { bInstalling = true; }
        ~Guard() { bInstalling = false; }
    } guard;
    if (auto *table = mainTable())
        return table->vex_install_scene_template(item);
    warnNoCallbacks("vex_install_scene_template");
    return false;
}

namespace {
QString userCode()
{
    if (auto *table = generalTable())
        return table->vex_get_vexil_usercode();
    warnNoCallbacks("vex_get_vexil_usercode");
    return {};
}
} // namespace

QDialogButtonBox::StandardButton
vex_alert_error_message(QWidget *parent, const QString &title, const QString &message, const QString &errorCode,
                        QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton defaultButton,
                        const std::optional<int> &timeout, const QVariantMap &properties)
{
    const QString code = userCode();
    if (auto *table = mainTable())
        return table->vex_alert_error_message(parent, title, message, errorCode, code, buttons, defaultButton, timeout,
                                              properties);
    warnNoCallbacks("vex_alert_error_message");
    return VEXAlertView::warning(parent, title, message, buttons, defaultButton, timeout, properties);
}

QDialogButtonBox::StandardButton vex_alert_error_message(QWidget *parent, const QString &title, const QString &message,
                                                         QDialogButtonBox::StandardButtons buttons,
                                                         QDialogButtonBox::StandardButton defaultButton,
                                                         const std::optional<int> &timeout,
                                                         const QVariantMap &properties)
{
    return vex_alert_error_message(parent, title, message, QString(), buttons, defaultButton, timeout, properties);
}

QDialogButtonBox::StandardButton vex_alert_error_message(QWidget *parent, const QString &title, const QString &message,
                                                         const QString &errorCode, const vex_button_text_map &buttons,
                                                         QDialogButtonBox::StandardButton defaultButton,
                                                         const std::optional<int> &timeout,
                                                         const QVariantMap &properties)
{
    const QString code = userCode();
    if (auto *table = mainTable())
        return table->vex_alert_error_message(parent, title, message, errorCode, code, buttons, defaultButton, timeout,
                                              properties);
    warnNoCallbacks("vex_alert_error_message");
    return VEXAlertView::warning(parent, title, message, buttons, defaultButton, timeout, properties);
}

QDialogButtonBox::StandardButton vex_alert_error_message(QWidget *parent, const QString &title, const QString &message,
                                                         const vex_button_text_map &buttons,
                                                         QDialogButtonBox::StandardButton defaultButton,
                                                         const std::optional<int> &timeout,
                                                         const QVariantMap &properties)
{
    return vex_alert_error_message(parent, title, message, QString(), buttons, defaultButton, timeout, properties);
}

extern "C" {
int vex_get_actived_chat_channel_count_c()
{
    return vex_get_actived_chat_channel_count();
}

bool vex_is_create_souce_in_loading_c()
{
    return vex_is_create_souce_in_loading();
}

void vex_network_state_monitor_c(void (*callback)(bool))
{
    if (!callback)
        return;
    vex_network_state_monitor([callback](bool state) { callback(state); });
}

bool vex_get_network_state_c()
{
    return vex_get_network_state();
}

void vex_get_vexil_usercode_c(QString *out)
{
    if (out)
        *out = vex_get_vexil_usercode();
}

QWidget *vex_get_toplevel_view_c(QWidget *widget)
{
    return vex_get_toplevel_view(widget, vex_get_main_view());
}
}
