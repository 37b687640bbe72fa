// Product slots of the main callback table for the account, the channels and the
// product's shared objects, each carried out by the product layer's host on the main
// thread (neutral answers without one), and the slots that do nothing by design.
#include "RIRStudioAPI.h"

#include <vex-async.h>

#include <QIcon>

QString RIRStudioAPI::vex_get_b2b_auth_url()
{
    QString url;
    waitProduct([&url](IFrontendProductHost &product) { url = product.BusinessAuthUrl(); });
    return url;
}

bool RIRStudioAPI::vex_get_b2b_acctoken(const QString &id)
{
    // Waits for the gateway in a local event loop: main thread only.
    bool stored = false;
    waitProduct([&stored, id](IFrontendProductHost &product) { stored = product.BusinessAccessToken(id); });
    return stored;
}

void RIRStudioAPI::vex_vexil_logout(const QString &url)
{
    waitProduct([url](IFrontendProductHost &product) { product.Logout(url); });
}

void RIRStudioAPI::vex_vexil_change_over_login_view()
{
    waitProduct([](IFrontendProductHost &product) { product.ChangeOverToLoginView(); });
}

void RIRStudioAPI::vex_set_main_view_side_bar_user_button_icon(const QIcon &icon)
{
    postProduct([icon](IFrontendProductHost &product) { product.SetUserButtonIcon(icon); });
}

void RIRStudioAPI::vex_get_vexil_raze_seq(int &seq, int &seqV)
{
    int horizontal = 0;
    int vertical = 0;
    waitProduct([&](IFrontendProductHost &product) { product.RazeSequences(horizontal, vertical); });
    seq = horizontal;
    seqV = vertical;
}

QList<QVariantMap> RIRStudioAPI::vex_get_side_windows_info()
{
    QList<QVariantMap> windows;
    waitProduct([&windows](IFrontendProductHost &product) { windows = product.SideWindowsInfo(); });
    return windows;
}

vex_channel_share_list RIRStudioAPI::vex_get_user_active_channles_info()
{
    vex_channel_share_list channels;
    waitProduct([&channels](IFrontendProductHost &product) { channels = product.ActiveChannelsShareInfo(); });
    return channels;
}

QString RIRStudioAPI::vex_get_remote_control_mobile_name(const QString &name)
{
    QString mobile;
    waitProduct([&mobile, name](IFrontendProductHost &product) { mobile = product.RemoteControlMobileName(name); });
    return mobile;
}

QObject *RIRStudioAPI::vex_get_property_model(rir_source_t *source, rir_data_t *, rir_properties_t *,
                                              rir_property_t *prop)
{
    // The shared models are widgets' models: none off the main thread.
    if (!vex_current_is_main_thread())
        return nullptr;
    return FrontendProductHost()->PropertyModel(source, prop);
}

vex_string_map RIRStudioAPI::vex_http_request_head(bool withCountry)
{
    vex_string_map headers;
    waitProduct(
        [&headers, withCountry](IFrontendProductHost &product) { headers = product.HttpRequestHead(withCountry); });
    return headers;
}

QList<QString> RIRStudioAPI::getChannelWithChatList(bool living)
{
    QStringList names;
    waitProduct([&names, living](IFrontendProductHost &product) { names = product.ChatChannelNames(living); });
    return names;
}

bool RIRStudioAPI::vex_is_tavik_checked(bool horizontal)
{
    bool checked = false;
    waitProduct([&checked, horizontal](IFrontendProductHost &product) { checked = product.TavikChecked(horizontal); });
    return checked;
}

// Kept in the table for the modules that call them; they have nothing to do here.
void RIRStudioAPI::vex_del_specific_url_cookie(const QString &, const QString &) {}

void RIRStudioAPI::vex_unload_chat_dock(const QString &) {}

void RIRStudioAPI::vex_show_virtual_background() {}

void RIRStudioAPI::vex_template_button_refresh_gif_geometry(QAbstractButton *) {}
