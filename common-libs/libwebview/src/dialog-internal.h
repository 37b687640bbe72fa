#pragma once

// The browser dialog: a top-level window around one browser widget that ends with the code of
// the browser's done protocol, or 0 when the user closes it. Main thread only.

#include "vex-browser.h"

#include <QPointer>

namespace vex::browser {

class BrowserWidgetImpl;

class BrowserDialogImpl : public BrowserDialog
{
public:
    explicit BrowserDialogImpl(const Params &params);
    ~BrowserDialogImpl() override;

    QString url() const override;
    void url(const QString &url) override;
    void doneAlias(int code) override;
    void getAllCookie(QObject *receiver, const CookiesCallback &callback) const override;
    void getCookie(const QString &url, bool flag, QObject *receiver, const CookiesCallback &callback) const override;
    void setCookie(const QString &url, const Cookie &cookie) const override;
    void deleteCookie(const QString &url, const QString &name) const override;
    void flush() const override;
    void send(const QString &type, const QJsonObject &msg) const override;
    void closeBrowser() override;
    void refreshBrowser() override;

    BrowserWidgetImpl *browserWidget() const { return m_widget; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::shared_ptr<ParamsImpl> m_params;
    QPointer<BrowserWidgetImpl> m_widget;
    bool m_doneCalled = false;
    bool m_closing = false;
};

} // namespace vex::browser
