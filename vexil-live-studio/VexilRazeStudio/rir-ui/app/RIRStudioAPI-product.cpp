// Product slots of the main callback table: login descriptors, the product's
// event listeners, paths, toasts and the main window's own answers.
#include "RIRStudioAPI.h"

#include "RIRApp.h"
#include "RIRMainWindow.h"

#include <VEXAlertView.h>
#include "IAccountService.h"

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-paths.h>

#include <rir/rir.h>
#include <rir/rir-source-info.h>

#include <QApplication>
#include <QJsonValue>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <vex-mac-wrappers.h>

#include <algorithm>

namespace {

// The application object when it is the program's own (tests run others).
RIRApp *studioApp()
{
    return qobject_cast<RIRApp *>(QCoreApplication::instance());
}
constexpr const char *kModule = "main/frontend-api";

template <typename List, typename Entry> bool contains(const List &list, const Entry &entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

} // namespace

// ---- the product's frontend events

void RIRProductEventCallbacks::merge()
{
    listeners.insert(listeners.end(), pendingAdds.begin(), pendingAdds.end());
    pendingAdds.clear();
    for (const Entry &removed : pendingRemoves)
        listeners.erase(std::remove(listeners.begin(), listeners.end(), removed), listeners.end());
    pendingRemoves.clear();
}

void RIRProductEventCallbacks::trigger(vex_frontend_event event, const QList<QVariant> &params)
{
    merge();
    // Entries are copied: a listener may queue additions while the walk runs.
    const std::vector<Entry> current = listeners;
    for (const Entry &entry : current) {
        if (contains(pendingRemoves, entry))
            continue;
        entry.callback(event, params, entry.privateData);
    }
    merge();
}

bool RIRStudioAPI::vex_register_login_info(VEXLoginInfo *info)
{
    if (info)
        loginInfos.append(info);
    return true;
}

void RIRStudioAPI::vex_unregister_login_info(VEXLoginInfo *info)
{
    loginInfos.removeOne(info);
}

int RIRStudioAPI::vex_get_login_info_count()
{
    return int(loginInfos.size());
}

VEXLoginInfo *RIRStudioAPI::vex_get_login_info(int index)
{
    return index >= 0 && index < loginInfos.size() ? loginInfos.at(index) : nullptr;
}

// The error box's contact-us link: the contact form of the main window of that moment,
// holding the error's message. It opens after the click has returned, and only while the
// application and that window both still live.
VEXAlertView::ContactUs RIRStudioAPI::errorContactUs() const
{
    const QPointer<QMainWindow> window = mainWindow;
    return [window](const QString &, const QString &message, const QString &, const QString &, const QString &) {
        QCoreApplication *app = QCoreApplication::instance();
        QMainWindow *main = window.data();
        if (!app || !main)
            return;
        const vex::QObjectPtr<QCoreApplication> appAlive(app);
        const vex::QObjectPtr<QMainWindow> mainAlive(main);
        vex_async_invoke(app, [appAlive, mainAlive, message] {
            if (!appAlive.isValid() || !mainAlive.isValid())
                return;
            QMetaObject::invokeMethod(
                mainAlive.get(),
                [mainAlive, message] {
                    if (mainAlive.isValid())
                        FrontendProductHost()->ContactUs(message, QString());
                },
                Qt::QueuedConnection);
        });
    };
}

QDialogButtonBox::StandardButton RIRStudioAPI::vex_alert_error_message(
    QWidget *parent, const QString &title, const QString &message, const QString &errorCode, const QString &userCode,
    QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton defaultButton,
    const std::optional<int> &timeout, const QVariantMap &properties)
{
    return VEXAlertView::errorMessage(parent, title, message, errorCode, userCode, errorContactUs(), buttons,
                                      defaultButton, timeout, properties);
}

QDialogButtonBox::StandardButton RIRStudioAPI::vex_alert_error_message(
    QWidget *parent, const QString &title, const QString &message, const QString &errorCode, const QString &userCode,
    const vex_button_text_map &buttons, QDialogButtonBox::StandardButton defaultButton,
    const std::optional<int> &timeout, const QVariantMap &properties)
{
    return VEXAlertView::errorMessage(parent, title, message, errorCode, userCode, errorContactUs(), buttons,
                                      defaultButton, timeout, properties);
}

void RIRStudioAPI::vex_frontend_add_event_callback(vex_frontend_event_cb callback, void *data)
{
    if (callback)
        productEventCallbacks.add({callback, data});
}

void RIRStudioAPI::vex_frontend_remove_event_callback(vex_frontend_event_cb callback, void *data)
{
    productEventCallbacks.remove({callback, data});
}

void RIRStudioAPI::on_event(vex_frontend_event event, const QList<QVariant> &params)
{
    productEventCallbacks.trigger(event, params);
}

// ---- values and paths

QJsonObject RIRStudioAPI::vex_ssmap_to_json(const vex_string_map &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QString RIRStudioAPI::vex_vexil_user_thumbnail_path()
{
    // An old picture file is not the account's while the account has none.
    if (!AccountService() || AccountService()->profileThumbnailUrl().isEmpty())
        return {};
    return vex_get_user_path(QStringLiteral("VexilRazeStudio/user/vexilThumbnail.png"));
}

QWidget *RIRStudioAPI::vex_get_banner_widget()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("VEXLaunchWizardView"))
            return widget;
    return nullptr;
}

QString RIRStudioAPI::vex_get_theme_dir_path()
{
    return QStringLiteral("data/vexil-studio/themes/Dark/");
}

QString RIRStudioAPI::vex_get_color_filter_dir_path()
{
    return vex_get_user_path(QStringLiteral("VexilRazeStudio/color_filter/"));
}

QString RIRStudioAPI::vex_get_win_os_version()
{
    // The product's own text, as its request headers and analytics give it.
    const vex_mac_os_version_t version = vex_get_mac_systerm_ver();
    return QStringLiteral("Mac %1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch);
}

QString RIRStudioAPI::vex_get_current_language()
{
    return studioApp() ? QString::fromUtf8(studioApp()->GetLocale()) : QString();
}

const char *RIRStudioAPI::vex_source_get_display_name(const char *id)
{
    if (!id || !*id)
        return nullptr;
    const char *name = rir_source_get_display_name(id);
    const bool lens = !strcmp(id, "vexil_lens") || !strcmp(id, "vexil_lens_mobile");
    if (!lens || !name || !studioApp())
        return name;
    const char *translated = nullptr;
    return studioApp()->TranslateString(name, &translated) && translated ? translated : name;
}

// ---- the main frame and the main window

void RIRStudioAPI::vex_toast_message(vex_toast_info_type type, const QString &message, int autoClose)
{
    postProduct([type, message, autoClose](IFrontendProductHost &product) {
        product.ToastMessage(int(type), message, autoClose);
    });
}

void RIRStudioAPI::vex_toast_message(vex_toast_info_type type, const QString &message, const QString &url,
                                     const QString &urlText, int autoClose)
{
    postProduct([type, message, url, urlText, autoClose](IFrontendProductHost &product) {
        product.ToastMessage(int(type), message, url, urlText, autoClose);
    });
}

void RIRStudioAPI::vex_toast_clear()
{
    postProduct([](IFrontendProductHost &product) { product.ToastClear(); });
}

bool RIRStudioAPI::vex_rtmp_view(QJsonObject &, VEXLoginInfo *, QWidget *)
{
    return false;
}

namespace {
RIRStudioAPI::ChannelLoginRunner g_channelLoginRunner;
}

void RIRStudioAPI::SetChannelLoginRunner(const ChannelLoginRunner &runner)
{
    g_channelLoginRunner = runner;
}

bool RIRStudioAPI::vex_channel_login(QJsonObject &result, QWidget *parent)
{
    if (!g_channelLoginRunner) {
        VEX_LOG_WARN(kModule, "channel login: no channel-login dialog is installed");
        return false;
    }
    return g_channelLoginRunner(result, parent);
}

namespace {
RIRStudioAPI::BrowserViewRunner g_browserViewRunner;
RIRStudioAPI::BrowserModuleCheck g_browserModuleCheck;
} // namespace

void RIRStudioAPI::SetBrowserViewRunner(const BrowserViewRunner &runner)
{
    g_browserViewRunner = runner;
}

void RIRStudioAPI::SetBrowserModuleCheck(const BrowserModuleCheck &check)
{
    g_browserModuleCheck = check;
}

bool RIRStudioAPI::vex_browser_view(QVariantHash &result, const QUrl &url, vex_page_check_fn check, QWidget *parent,
                                    bool flag)
{
    return vex_browser_view(result, url, {}, QString(), std::string(), check, parent, flag);
}

bool RIRStudioAPI::vex_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers,
                                    const QString &page, const std::string &script, vex_page_check_fn check,
                                    QWidget *parent, bool flag)
{
    if (!g_browserViewRunner) {
        // No product browser dialog: the caller sees a failed login.
        VEX_LOG_WARN(kModule, "login browser view: the browser module is not loaded");
        return false;
    }
    if (!g_browserModuleCheck || !g_browserModuleCheck()) {
        VEX_LOG_WARN(kModule, "login browser view: no browser module, or its browser did not start");
        return false;
    }
    return g_browserViewRunner(result, url, headers, page, script, check, parent, flag);
}

bool RIRStudioAPI::vex_is_create_souce_in_loading()
{
    return hostReady() && host->IsCreateSourceInLoading();
}

void RIRStudioAPI::vex_add_tools_menu_seperator()
{
    QMenu *menu = hostReady() ? host->ToolsMenu() : nullptr;
    if (menu && !menu->isEmpty())
        menu->addSeparator();
}

void RIRStudioAPI::vex_get_scene_source_count(int &scenes, int &sources)
{
    const QList<RIRSource> displayed = hostReady() ? host->DisplayedScenes() : QList<RIRSource>();
    scenes = int(displayed.size());
    sources = 0;
    rir_enum_sources(
        [](void *count, rir_source_t *source) {
            const char *name = rir_source_get_name(source);
            VEX_LOG_DEBUG(kModule, "enumerating sources: %s", name ? name : "");
            ++*static_cast<int *>(count);
            return true;
        },
        &sources);
}

QDialogButtonBox::StandardButton RIRStudioAPI::vex_alert_warning(const char *titleKey, const char *messageKey)
{
    const auto text = [](const char *key) {
        const char *translated = nullptr;
        if (studioApp() && key && studioApp()->TranslateString(key, &translated) && translated)
            return QString::fromUtf8(translated);
        return QString::fromUtf8(key ? key : "");
    };
    return VEXAlertView::warning(mainWindow, text(titleKey), text(messageKey), QDialogButtonBox::Ok,
                                 QDialogButtonBox::Ok);
}

void RIRStudioAPI::vex_sys_tray_notify(const QString &text, QSystemTrayIcon::MessageIcon icon, bool)
{
    if (auto *window = dynamic_cast<RIRMainWindow *>(mainWindow.data()))
        window->SysTrayNotify(text, icon);
}

bool RIRStudioAPI::vex_install_scene_template(const SceneTemplateItem &item)
{
    return hostReady() && host->ImportSceneTemplate(item, true);
}
