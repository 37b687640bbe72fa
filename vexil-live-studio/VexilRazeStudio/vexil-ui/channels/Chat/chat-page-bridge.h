#pragma once
// What connects the chat pages to the program (main thread): the frontend
// API's page-event dispatcher, which hands "vexil_events" to the product's
// chat pages through the platform manager, and the browser module's cookie
// store kept per chat panel name.
#include <QString>

class QCefCookieManager;

// Installs the dispatcher once, unless another one is installed already.
void vex_chat_install_page_dispatcher();
// The store of the panel ("ALL CHAT PAGE" or a platform name); null without the browser module.
QCefCookieManager *vex_chat_cookie_manager(const QString &panelName);
// Copies the signed-in login cookies into the panel's store. Not built yet: the
// account keeps no platform login cookies that a chat page could use; logged only.
void vex_chat_set_manual_cookies(const QString &panelName);
// Writes out and deletes every store (after the pages went).
void vex_chat_release_cookie_managers();
