#pragma once
// The browser module of the main window and the cookie store its panels
// share (main thread). The store's folder is named by the global
// [Panels] "CookieId".
#include <QString>

class QCef;
class QCefCookieManager;
class VEXQCef;

extern QCef *cef;
extern VEXQCef *vexCef;
extern QCefCookieManager *panel_cookies;

// Flushes and deletes the panel cookie store.
void DestroyPanelCookieManager();
// The cookie id: letters and digits only, made and stored once.
QString vex_panel_cookie_id();
