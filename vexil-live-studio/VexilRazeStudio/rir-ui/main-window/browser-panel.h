#pragma once
// The browser module of the main window and the cookie stores its panels use
// (main thread): one id ([Panels] "CookieId") names the profile's set of
// stores; a generic store is shared by the window's own pages, and every named
// panel gets a store of its own, made on first request with the login cookies
// of the maker's portals or of the account injected. Without the browser
// module every store operation returns null or does nothing.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

class QCef;
class QCefCookieManager;
class VEXQCef;
struct config_data;
typedef struct config_data config_t;

extern QCef *cef;
extern VEXQCef *vexCef;
extern QCefCookieManager *panel_cookies;

// The cookie id: 16 characters, upper-case hexadecimal digits padded with blanks.
QByteArray vex_format_cookie_id(uint64_t value);
QByteArray GenId();
// Makes and saves the id when the global configuration has none.
void CheckExistingCookieId();
// The stored id, letters and digits after any leading blanks; anything else is replaced and saved.
QString vex_panel_cookie_id();

// True when the browser module is loaded and its browser starts (it is started when it has not).
bool vex_browser_module_ready();
// The generic store, made once the module runs.
void InitPanelCookieManager();
// The panel's store (created with its cookies on the first request); the
// caller does not own it. Null without the module, when the module cannot make
// it, or when the panel's key could not name a folder.
QCefCookieManager *getBrowserPannelCookieMgr(const QString &panel);
// The maker's portal login cookies (the Tavik set for "TAVIK", the Orbin set
// otherwise) and the account's sign-in cookie, into the panel's store.
void setOrbinCookieToChannel(const QString &panel);
void setVexilCookieToChannel(const QString &panel);
void setAllChatCookie();
// Injects again for the four panels that receive cookies; others do nothing.
void setManualPannelCookies(const QString &panel);
// Deletes every cookie of the panel's store.
void delPannelCookies(const QString &panel);
// Deletes every cookie of the generic store.
void DeleteCookies();
// Flushes and deletes the generic store and every panel store.
void DestroyPanelCookieManager();
// A holder of the browser module's objects outside this file (stores kept for the
// program) adds a release here; each runs, the newest first, once per module.
void vex_add_browser_module_release(void (*release)());
// Starts the web view library for the program (the window's init): its factory and stores go
// with vex_release_browser_module. One started elsewhere (a test's suite) is left to its starter.
bool vex_start_web_view_library();
// Runs those releases, then deletes the module that cef names; cef and vexCef are null after.
void vex_release_browser_module();
// Releases the web view library if it was started above: once no browser widget or dialog
// remains (the application object's end; a window's shut-down without one).
void vex_cleanup_web_view_library();
// The new profile's configuration gets the current id, the global
// configuration a fresh one; the generic store's files are copied over.
void DuplicateCurrentCookieProfile(config_t *config);

// The storage path of a panel's store: "vexil_profile_cookies/" + id + key.
std::string vex_panel_cookie_store_path(const QString &key);
// A panel key that may name a store folder: letters, digits,
// blanks, '.', '_' and '-', not empty and without "..".
bool vex_is_plain_cookie_key(const QString &key);
