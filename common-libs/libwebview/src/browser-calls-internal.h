/*
 * Holds a single macro that a class body expands to declare its overrides, so a change to the
 * interface is made once for the implementing classes. The class must derive from BrowserAlias,
 * which introduces doneAlias; each class still writes its own definitions.
 */
#pragma once

// The calls of the Browser interface, declared alike by the classes that implement it: the widget
// carries them out, the dialog hands them to its widget.

#include "vex-browser.h"

// Sets no access specifier, so the members take the one in force where it is expanded. The last
// declaration brings its own semicolon, and the use needs none.
#define VEX_BROWSER_CALLS_OVERRIDE                                                                                     \
    QString url() const override;                                                                                      \
    void url(const QString &url) override;                                                                             \
    void doneAlias(int code) override;                                                                                 \
    void getAllCookie(QObject *receiver, const CookiesCallback &callback) const override;                              \
    void getCookie(const QString &url, bool flag, QObject *receiver, const CookiesCallback &callback) const override;  \
    void setCookie(const QString &url, const Cookie &cookie) const override;                                           \
    void deleteCookie(const QString &url, const QString &name) const override;                                         \
    void flush() const override;                                                                                       \
    void send(const QString &type, const QJsonObject &msg) const override;                                             \
    void closeBrowser() override;                                                                                      \
    void refreshBrowser() override;
