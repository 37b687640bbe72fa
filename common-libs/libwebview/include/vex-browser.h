#pragma once

// Browser widgets and dialogs over the browser module: the Browser interface callers hold, the
// widget that hosts one page with its messages, cookies and done protocol, and the dialog that
// ends with a result code. Main thread only.

#include "vex-browser-main.h"
#include "vex-browser-params.h"

#include <VEXToplevelView.h>

#include <QDialog>
#include <QJsonObject>
#include <QWidget>

#include <functional>

#include "vex-webview-export.h"

VEX_WEBVIEW_BEGIN_EXPORTS

namespace vex::browser {

using CookiesCallback = std::function<void(const QList<Cookie> &)>;

class Browser
{
public:
    virtual ~Browser() = default;
    virtual QString url() const = 0;
    virtual void url(const QString &url) = 0;
    virtual void done(int code) = 0;
    virtual void getAllCookie(QObject *receiver, const CookiesCallback &callback) const = 0;
    virtual void getCookie(const QString &url, bool flag, QObject *receiver, const CookiesCallback &callback) const = 0;
    virtual void setCookie(const QString &url, const Cookie &cookie) const = 0;
    virtual void deleteCookie(const QString &url, const QString &name) const = 0;
    virtual void flush() const = 0;
    virtual void send(const QString &type, const QJsonObject &msg) const = 0;
    virtual void closeBrowser() = 0;
    virtual void refreshBrowser() = 0;
};

// Keeps Browser::done apart from QDialog::done: implementations define doneAlias.
class BrowserAlias : public Browser
{
public:
    void done(int code) override { doneAlias(code); }
    virtual void doneAlias(int code) = 0;
};

} // namespace vex::browser

// Lets qobject_cast, QObject::inherits and qt_metacast find the interface part of a widget or
// dialog by the name "BrowserAlias".
Q_DECLARE_INTERFACE(vex::browser::BrowserAlias, "BrowserAlias")

namespace vex::browser {

class BrowserWidget : public QWidget, public BrowserAlias
{
    Q_OBJECT
    Q_INTERFACES(vex::browser::BrowserAlias)

public:
    explicit BrowserWidget(QWidget *parent);

signals:
    void titleChanged(const QString &title);
    void loadEnded();
    void msgRecevied(const QString &type, const QJsonObject &msg);
};

class BrowserDialog : public VEXWidgetCloseHookQt<QDialog>, public BrowserAlias
{
    Q_OBJECT
    Q_INTERFACES(vex::browser::BrowserAlias)

public:
    explicit BrowserDialog(QWidget *parent);

signals:
    void loadEnded();
    void msgRecevied(const QString &type, const QJsonObject &msg);
};

// Null when no browser factory is bound. The caller owns the widget.
BrowserWidget *newBrowserWidget(const Params &params, const std::function<void(int)> &done = nullptr);
// Created even without a bound factory (then empty).
BrowserWidget *newBrowserWidgetImpl(const Params &params, const std::function<void(Browser *, int)> &done);
// True while the pointer names a live browser widget or dialog; the object is not touched.
bool isValidBrowser(const Browser *browser);

// A hidden dialog for the caller to show and own; null when no factory is bound.
BrowserDialog *newBrowserDialog(const Params &params);
// Runs a dialog modally and returns its result code; -1 when no factory is bound.
int openBrowser(const Params &params);

} // namespace vex::browser

VEX_WEBVIEW_END_EXPORTS
