// The cookie stores of the main window's browser panels: the profile's cookie
// id, the generic store, one store per panel with its login cookies, and their
// teardown with a profile change.
#include "RIRBasic.h"
#include "browser-panel.h"
#include "main-window-constants.h"
#include "main-window-text.h"

#include <IAccountService.h>
#include <RIRApp.h>
#include <channel-data.h>
#include <qt-wrappers.h>

#include <liblog.h>
#include <vex-browser-main.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <rir-browser-qcef.h>

#include <rir/bmem.h>
#include <rir/config-file.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <vector>

// The generic store, owned by this pointer. It is null until InitPanelCookieManager succeeds and
// again after DestroyPanelCookieManager.
QCefCookieManager *panel_cookies = nullptr;

namespace {

constexpr char kCookieModule[] = "Cookie Manager Module";
// A relative prefix: the cookie id follows it for the generic store, the id and the panel key for
// a panel's store.
constexpr char kStoreFolder[] = "vexil_profile_cookies/";
constexpr char kOrbinTv[] = "ORBIN TV";
constexpr char kOrbinB2B[] = "ORBIN Cloud B2B";
constexpr char kTavik[] = "TAVIK";
constexpr char kAllChat[] = "ALL CHAT PAGE";
// The first name doubles as the sign of a stored login: setOrbinCookieToChannel sets none of the
// three when it is missing.
const char *const kPortalCookies[] = {"OID_SES", "OID_AUT", "oid_inf"};
constexpr char kAccountCookie[] = "ZEO_SES";

// The panel stores by panel key; they own their stores.
QMap<QString, QCefCookieManager *> &panelStores()
{
    static QMap<QString, QCefCookieManager *> stores;
    return stores;
}

bool isCookieId(const QString &id)
{
    // Leading blanks come from the padding of a made id.
    static const QRegularExpression plain(QStringLiteral("^ *[A-Za-z0-9]+$"));
    // One to 64 characters, with blanks at the front only. Slashes and dots do not match, as the
    // id becomes part of a folder name.
    return id.size() <= 64 && plain.match(id).hasMatch();
}

// Changes the value in memory; a caller that wants it on disk saves the configuration itself.
void storeCookieId(config_t *config, const QByteArray &id)
{
    config_set_string(config, config::kSectionPanels, config::kCookieId, id.constData());
}

QString policyConnectionUrl()
{
    return AccountService() ? std::get<0>(AccountService()->policyConnection()) : QString();
}

std::string portalCookieDomain()
{
    return vex_deployment_value(QStringLiteral("hosts.portalCookieDomain")).toStdString();
}

config_t *cookieConfig()
{
    return static_cast<config_t *>(vex_get_global_cookie_config());
}

// The module's initialisation, waited for on a worker while events run.
void waitForBrowser()
{
    // init_browser returning true means the module is ready and there is nothing to wait for.
    if (!cef || cef->init_browser())
        return;
    // The worker gets its own copy of the pointer. Events run during the wait, so cef itself may
    // have changed by the time this returns, and callers have to test it again.
    QCef *module = cef;
    ExecThreadedWithoutBlocking([module] { module->wait_for_browser_init(); }, QTStr("BrowserPanelInit.Title"),
                                QTStr("BrowserPanelInit.Text"));
}

VEXQCefCookieManager *injectable(const QString &panel)
{
    // Looking the store up also makes it when there is none yet. The cast gives null for a store
    // of another type, and the setters then do nothing.
    return dynamic_cast<VEXQCefCookieManager *>(getBrowserPannelCookieMgr(panel));
}

} // namespace

bool vex_browser_module_ready()
{
    // The module's own start: a browser not started yet starts here.
    return cef && cef->init_browser();
}

QByteArray vex_format_cookie_id(uint64_t value)
{
    // Sixteen characters, padded with blanks (the id check keeps such ids).
    char text[20];
    // Upper-case hexadecimal: 0xABC becomes thirteen blanks and "ABC". The buffer has room for the
    // sixteen digits of the largest value and the terminating zero.
    snprintf(text, sizeof(text), "%16" PRIX64, value);
    return QByteArray(text);
}

QByteArray GenId()
{
    std::random_device device("/dev/urandom");
    std::mt19937_64 generator(device());
    std::uniform_int_distribution<uint64_t> any(0, UINT64_MAX);
    return vex_format_cookie_id(any(generator));
}

void CheckExistingCookieId()
{
    config_t *global = GetGlobalConfig();
    if (!global || config_has_user_value(global, config::kSectionPanels, config::kCookieId))
        return;
    const QByteArray id = GenId();
    VEX_LOG_INFO(kCookieModule, "create a new CookieId = %s", id.constData());
    storeCookieId(global, id);
    // Saved at once, so that the next start finds the same id and with it the same cookie folders.
    config_save_safe(global, "tmp", nullptr);
}

QString vex_panel_cookie_id()
{
    config_t *global = GetGlobalConfig();
    // Without a global configuration each call makes a new id that is stored nowhere.
    if (!global)
        return QString::fromLatin1(GenId());
    CheckExistingCookieId();
    const char *stored = config_get_string(global, config::kSectionPanels, config::kCookieId);
    const QString id = QString::fromUtf8(stored ? stored : "");
    // The id names folders: anything but plain characters is replaced.
    if (isCookieId(id))
        return id;
    // The new id names other folders, so cookies kept under the rejected id are no longer found.
    const QByteArray made = GenId();
    storeCookieId(global, made);
    config_save_safe(global, "tmp", nullptr);
    return QString::fromLatin1(made);
}

bool vex_is_plain_cookie_key(const QString &key)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 ._-]+$"));
    // The pattern lets single dots through, so "a.b" passes; "a..b" fails the second test, and
    // "a/b" and an empty key fail the first.
    return plain.match(key).hasMatch() && !key.contains(QLatin1String(".."));
}

std::string vex_panel_cookie_store_path(const QString &key)
{
    // Id and key are joined without a separator into one folder name, so a panel's store lies
    // beside the generic one, not inside it.
    return kStoreFolder + vex_panel_cookie_id().toStdString() + key.toStdString();
}

void InitPanelCookieManager()
{
    // An existing store is kept, so repeated calls do no harm. After a failure the pointer is
    // still null and the next call tries again.
    if (!cef || panel_cookies)
        return;
    panel_cookies = cef->create_cookie_manager(kStoreFolder + vex_panel_cookie_id().toStdString());
    if (!panel_cookies)
        blog(LOG_WARNING, "panel cookie store could not be made");
}

void RIRBasic::InitBrowserPanelSafeBlock()
{
    if (!cef)
        return;
    // The wait comes first because the store is made by the browser module, which has to be
    // initialised by then.
    waitForBrowser();
    InitPanelCookieManager();
}

QCefCookieManager *getBrowserPannelCookieMgr(const QString &panel)
{
    if (!cef)
        return nullptr;
    // Stores are filed under the converted name, so different spellings that convert to the same
    // key share one store.
    const QString key = channel_data::channleNameConvertFixPlatformName(panel);
    if (QCefCookieManager *store = panelStores().value(key)) {
        VEX_LOG_INFO(kCookieModule, "the cookie manager has been exist, the pannel name is %s", qUtf8Printable(key));
        return store;
    }
    waitForBrowser();
    // The key comes from the platform policy: it must not lead out of the cookie folder.
    if (cef && !vex_is_plain_cookie_key(key)) {
        VEX_LOG_WARN(kCookieModule, "the pannel name %s cannot name a cookie folder", qUtf8Printable(key));
    } else if (cef) {
        const std::string path = vex_panel_cookie_store_path(key);
        if (QCefCookieManager *store = cef->create_cookie_manager(path)) {
            // The entry has to be in the map before the login cookies are set: the setters look
            // the panel up through this method again, and without the entry each lookup would make
            // another store and call them once more.
            panelStores().insert(key, store);
            if (key.compare(QLatin1String(kOrbinTv), Qt::CaseInsensitive) == 0)
                setOrbinCookieToChannel(QLatin1String(kOrbinTv));
            else if (key.compare(QLatin1String(kOrbinB2B), Qt::CaseInsensitive) == 0)
                setVexilCookieToChannel(QLatin1String(kOrbinB2B));
            else if (key.compare(QLatin1String(kTavik), Qt::CaseInsensitive) == 0)
                setOrbinCookieToChannel(QLatin1String(kTavik));
            else if (key.compare(QLatin1String(kAllChat), Qt::CaseInsensitive) == 0)
                setAllChatCookie();
            const std::string::size_type slash = path.rfind('/');
            VEX_LOG_INFO(kCookieModule, "create new cookie mangaer ; save path = %s",
                         path.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
        }
    }
    VEX_LOG_INFO(kCookieModule, "the cookie manager is new create, the pannel name is %s", qUtf8Printable(key));
    // Null when the key was refused or the store could not be made; nothing is filed then, so a
    // later call tries again.
    return panelStores().value(key);
}

void setOrbinCookieToChannel(const QString &panel)
{
    VEXQCefCookieManager *store = injectable(panel);
    if (!store)
        return;
    // TAVIK has its own host and its own section of the cookie configuration; the other panels
    // that come here use the policy address and "orbinCookie".
    const bool tavik = panel == QLatin1String(kTavik);
    const std::string url = (tavik ? g_vexTavikApiHost + QLatin1Char('/') : policyConnectionUrl()).toStdString();
    const char *section = tavik ? "TavikCookie" : "orbinCookie";
    // The old cookies go first, whether or not new ones follow. After a logout the panel is thus
    // left without the former login.
    for (const char *name : kPortalCookies)
        store->DeleteCookies(url, name);
    config_t *cookies = cookieConfig();
    if (!cookies || !config_has_user_value(cookies, section, kPortalCookies[0]))
        return;
    const std::string domain = portalCookieDomain();
    for (const char *name : kPortalCookies) {
        const char *value = config_get_string(cookies, section, name);
        store->SetCookie(url, name, value ? value : "", domain, "/", false);
    }
}

void setVexilCookieToChannel(const QString &panel)
{
    VEXQCefCookieManager *store = injectable(panel);
    if (!store)
        return;
    const std::string url = policyConnectionUrl().toStdString();
    store->DeleteCookies(url, kAccountCookie);
    QString value = AccountService() ? QString::fromUtf8(AccountService()->sessionCookie()) : QString();
    // The session cookie may come with its name in front: "ZEO_SES=abc" becomes "abc". An empty
    // rest means no login, and the panel then just keeps the deletion above.
    value.remove(QLatin1String(kAccountCookie) + QLatin1Char('='));
    if (!value.isEmpty())
        store->SetCookie(url, kAccountCookie, value.toStdString(), portalCookieDomain(), "/", false);
}

// The chat page gets both logins in its one store. If that store does not exist yet, the first
// lookup makes it and runs this method from within; the cookies are then simply set again.
void setAllChatCookie()
{
    setOrbinCookieToChannel(QLatin1String(kAllChat));
    setVexilCookieToChannel(QLatin1String(kAllChat));
}

// Refreshes the login cookies of a panel by its exact name, while the creation of a store ignores
// case. Other names are left alone.
void setManualPannelCookies(const QString &panel)
{
    if (panel == QLatin1String(kOrbinTv))
        setOrbinCookieToChannel(QLatin1String(kOrbinTv));
    else if (panel == QLatin1String(kOrbinB2B))
        setVexilCookieToChannel(QLatin1String(kOrbinB2B));
    else if (panel == QLatin1String(kTavik))
        setOrbinCookieToChannel(QLatin1String(kTavik));
    else if (panel == QLatin1String(kAllChat))
        setAllChatCookie();
}

void delPannelCookies(const QString &panel)
{
    VEX_LOG_INFO(kCookieModule, "delete pannel cookie: paltform/channel name is %s", qUtf8Printable(panel));
    // The lookup makes the store if this run has not used it yet, so cookies kept on disk from an
    // earlier run are reached as well.
    if (QCefCookieManager *store = getBrowserPannelCookieMgr(panel))
        store->DeleteCookies("", "");
}

void DeleteCookies()
{
    // Touches the generic store alone; a panel's store is emptied through delPannelCookies.
    if (panel_cookies)
        panel_cookies->DeleteCookies("", "");
}

void DestroyPanelCookieManager()
{
    if (panel_cookies) {
        // Flushed before it is deleted, so that cookies still in memory reach the disk. The null
        // pointer lets InitPanelCookieManager make a store for the next profile.
        panel_cookies->FlushStore();
        delete panel_cookies;
        panel_cookies = nullptr;
    }
    QMap<QString, QCefCookieManager *> &stores = panelStores();
    while (!stores.isEmpty()) {
        // take removes the entry before the store is deleted, so the map never holds a dangling
        // pointer.
        QCefCookieManager *store = stores.take(stores.firstKey());
        if (store) {
            store->FlushStore();
            delete store;
        }
    }
}

namespace {

std::vector<void (*)()> &browserModuleReleases()
{
    static std::vector<void (*)()> releases;
    return releases;
}

bool webViewLibraryStarted = false;

} // namespace

bool vex_start_web_view_library()
{
    // Set before the start and kept whatever init returns, so the cleanup also follows a start
    // that failed.
    webViewLibraryStarted = true;
    return vex::browser::init();
}

void vex_cleanup_web_view_library()
{
    // The web view library's own factory and stores, made with the module at start.
    if (webViewLibraryStarted)
        vex::browser::cleanup();
    webViewLibraryStarted = false;
}

void vex_add_browser_module_release(void (*release)())
{
    std::vector<void (*)()> &releases = browserModuleReleases();
    // Null and functions already listed are ignored, so adding the same release twice still runs
    // it once.
    if (release && std::find(releases.begin(), releases.end(), release) == releases.end())
        releases.push_back(release);
}

void vex_release_browser_module()
{
    std::vector<void (*)()> releases;
    // The list is emptied before the calls: a release that adds another cannot disturb the loop,
    // and a second call of this method repeats none.
    releases.swap(browserModuleReleases());
    // Last added, first released, and all of them run while cef is still set.
    for (auto it = releases.rbegin(); it != releases.rend(); ++it)
        (*it)();
    QCef *module = cef;
    // The globals are cleared before the module is deleted, so code that tests cef during the
    // teardown finds null and not a dying object.
    cef = nullptr;
    vexCef = nullptr;
    delete module;
}

void DuplicateCurrentCookieProfile(config_t *config)
{
    config_t *global = GetGlobalConfig();
    if (!cef || !global || !config)
        return;
    // Read before anything is stored, as it may itself create or replace the id in the global
    // configuration.
    const QString oldId = vex_panel_cookie_id();
    const QByteArray newId = GenId();
    // The generic store's folder is what the new profile starts from.
    const auto absolute = [](const std::string &path) {
        char *folder = cef->get_cookie_path(path);
        const QString result = QString::fromUtf8(folder ? folder : "");
        // The path is the module's allocation and is released here; a null path turns into an
        // empty one, which the test below rejects.
        bfree(folder);
        return result;
    };
    const QString source = absolute(kStoreFolder + oldId.toStdString());
    const QString target = absolute(kStoreFolder + newId.toStdString());
    // If the current profile has no store folder yet, nothing is copied, but the ids are still
    // assigned.
    if (!source.isEmpty() && !target.isEmpty() && QFileInfo(source).isDir()) {
        // QFile::copy makes no folders, so the target has to exist first. It does not overwrite
        // existing files either. Subfolders and symbolic links are left out.
        QDir().mkpath(target);
        const QStringList files = QDir(source).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QString &file : files)
            QFile::copy(source + QLatin1Char('/') + file, target + QLatin1Char('/') + file);
    }
    // From here config names the original folder and the global configuration the copy. Neither
    // file is saved here.
    storeCookieId(config, oldId.toUtf8());
    storeCookieId(global, newId);
}
