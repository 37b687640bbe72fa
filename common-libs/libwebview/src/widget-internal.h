#pragma once

// The browser widget: one page of the browser module, its events as signals and callbacks, its
// cookie store and the done protocol. Main thread only.

#include "browser-calls-internal.h"

#include <QPointer>

class QCefWidget;
class VEXQCefCookieManager;

namespace vex::browser {

class BrowserWidgetImpl : public BrowserWidget
{
    Q_OBJECT

public:
    BrowserWidgetImpl(const Params &params, const std::function<void(Browser *, int)> &done);
    ~BrowserWidgetImpl() override;

    VEX_BROWSER_CALLS_OVERRIDE

    // The module's widget while it lives (tests and the dialog look at it).
    QWidget *moduleWidget() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onCefWidgetTitleChanged(const QString &title);
    void onCefWidgetUrlChanged(const QString &url);
    void onCefWidgetLoadEnded();
    void onCefWidgetMsgRecevied(const QString &type, const QString &msg);
    void onCefWidgetClosed();

private:
    void readCookies(const QString *url, QObject *receiver, const CookiesCallback &callback) const;
    void finishDone();

    std::shared_ptr<ParamsImpl> m_params;
    std::function<void(Browser *, int)> m_done;
    // Guarded: the module may destroy its widget (its page gone) before this widget goes.
    QPointer<QCefWidget> m_cefWidget;
    VEXQCefCookieManager *m_cookieManager = nullptr;
    int m_doneCode = 0;
    bool m_doneRequested = false;
};

} // namespace vex::browser
