#pragma once
// What connects the chat pages to the program (main thread): the frontend
// API's page-event dispatcher, which hands "vexil_events" to the product's
// chat pages through the platform manager, and the main window's cookie store
// of each chat panel (browser-panel.h).
#include <QString>

class QCefCookieManager;

// Installs the dispatcher once, unless another one is installed already, and
// what a page's "chatPageLoaded" request runs: the font scale sent to the pages.
void vex_chat_install_page_dispatcher();
// The store of the panel ("ALL CHAT PAGE" or a platform name); null without the browser module.
QCefCookieManager *vex_chat_cookie_manager(const QString &panelName);
// Copies the login cookies of the maker's portals and of the account into the
// panel's store again (the four panels that carry them; others: nothing).
void vex_chat_set_manual_cookies(const QString &panelName);
// Nothing to do: the stores are the main window's and go with the profile.
void vex_chat_release_cookie_managers();
