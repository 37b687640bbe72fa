#pragma once
// A modal dialog with one page of the browser module (main thread). After each
// address change of the page a caller's check decides: accepted, rejected, or
// keep browsing. With the cookie flag the check also gets the page's cookies.
#include <rir-browser-qcef.h>
#include <vex-frontend-api.h>
#include <vex-ui-modal.h>

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <string>

// The answers of a page check.
inline constexpr VEXResultCheckingResult VEXResultCheckingSucceeded = VEXResultCheckingResult(0);
inline constexpr VEXResultCheckingResult VEXResultCheckingUndecided = VEXResultCheckingResult(1);
inline constexpr VEXResultCheckingResult VEXResultCheckingFailed = VEXResultCheckingResult(2);

class VEXBrowserView : public QDialog, public vex::ICloseDialog
{
    Q_OBJECT
public:
    using Headers = std::map<std::string, std::string>;
    using Check = vex_page_check_fn;
    struct EventLoop;

    VEXBrowserView(bool cookies, const QString &url, QWidget *parent = nullptr);
    VEXBrowserView(bool cookies, QHash<QString, QVariant> *result, const QString &url, const Check &check,
                   QWidget *parent = nullptr);
    VEXBrowserView(bool cookies, const QString &url, const Headers &headers, QWidget *parent = nullptr);
    VEXBrowserView(bool cookies, QHash<QString, QVariant> *result, const QString &url, const Headers &headers,
                   const QString &panelName, const Check &check, QWidget *parent = nullptr);
    VEXBrowserView(bool cookies, QHash<QString, QVariant> *result, const QString &url, const Headers &headers,
                   const QString &panelName, const std::string &script, const Check &check, QWidget *parent = nullptr);
    ~VEXBrowserView() override;

    int exec() override;
    void done(int result) override;
    void closeBrowser();
    void closeNoButton() override;
    QCefWidget *browserWidget() const { return m_browser ? m_widget : nullptr; }

    // The product browser interface that the main window obtained; null without the module.
    static VEXQCef *productBrowser();
    // The main window's cookie store of the panel (getBrowserPannelCookieMgr); null for a panel
    // it keeps no store for, and then a page in cookie mode is never checked.
    static QCefCookieManager *panelCookieManager(const QString &panelName);
    // The browser module's panel version: read once, 0 without the module or its export.
    static int panelVersion();

public slots:
    void urlChanged(const QString &url);

signals:
    void doneSignal(int result);
    void closeSignal();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void runCheck(const QString &url, const QMap<QString, QString> &cookies);

    QHash<QString, QVariant> *m_result = nullptr;
    std::string m_url;
    Check m_check;
    // The module's widget type has no meta-object here: it is watched as a plain widget.
    QPointer<QWidget> m_browser;
    QCefWidget *m_widget = nullptr;
    QCefCookieManager *m_cookieManager = nullptr;
    bool m_cookies = false;
    bool m_closed = false;
    std::weak_ptr<EventLoop> m_wait;
};
