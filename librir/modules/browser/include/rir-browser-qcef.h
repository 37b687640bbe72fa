#pragma once

// The browser module's panel interface ("rir-browser"): the factory that starts the engine and
// makes page widgets and cookie stores. Programs reach it through the module's exported
// rir_browser_create_qcef() and ask for the interface version with
// rir_browser_qcef_version_export(). Every object lives on the GUI thread; cookie reads
// answer on any thread.

#include <QColor>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

// A store of cookies kept in one folder.
class QCefCookieManager
{
public:
    virtual ~QCefCookieManager() = default;

    // Removes the cookies of that name set for the URL's host; an empty name removes all of them.
    virtual bool DeleteCookies(const std::string &url, const std::string &name) = 0;
    // Asks the engine to write pending changes to the store's folder.
    virtual bool FlushStore() = 0;
};

// The product's store: cookies can also be read and set.
class VEXQCefCookieManager : public QCefCookieManager
{
public:
    struct Cookie
    {
        std::string name;
        std::string value;
        std::string domain;
        std::string path;
        bool isOnlyHttp = false;
        bool isSecure = false;
    };
    using CookieList = std::vector<Cookie>;
    // Called once per read, on any thread.
    using CookiesCallback = std::function<void(const CookieList &)>;

    // The cookies that a request to the URL would carry; the flag is kept for callers and
    // selects nothing.
    virtual void ReadCookies(const std::string &url, const CookiesCallback &callback, bool flag = false) = 0;
    virtual void ReadAllCookies(const CookiesCallback &callback) = 0;
    virtual bool SetCookie(const std::string &url, const std::string &name, const std::string &value,
                           const std::string &domain, const std::string &path, bool isOnlyHttp) = 0;
};

// One page. The page talks to the program through window.vexilBrowser.send(type, msg) (msg is a
// string or an object, sent as JSON); the program's messages arrive in the page as a DOM
// CustomEvent named after the type on window, its detail the message (parsed when it is JSON).
class QCefWidget : public QWidget
{
    Q_OBJECT

protected:
    explicit QCefWidget(QWidget *parent) : QWidget(parent) {}

public:
    ~QCefWidget() override = default;

    virtual void setURL(const std::string &url) = 0;
    // Runs in every page of the widget's own host before the page's scripts.
    virtual void setStartupScript(const std::string &script) = 0;
    virtual void allowAllPopups(bool allow) = 0;
    // Closes the page (its unload handlers run); browserClosed() follows once it has closed.
    virtual void closeBrowser() = 0;
    virtual void reloadPage() = 0;
    virtual void executeJavaScript(const std::string &script) = 0;
    virtual void sendMsg(const std::wstring &type, const std::wstring &msg) = 0;

signals:
    void titleChanged(const QString &title);
    void urlChanged(const QString &url);
    void loadEnded();
    void msgRecevied(const QString &type, const QString &msg);
    void browserClosed();
};

// The factory of the module.
class QCef
{
public:
    virtual ~QCef() = default;

    // Starts the engine; true when it is ready without waiting.
    virtual bool init_browser() = 0;
    virtual bool initialized() = 0;
    // Returns once the engine has started.
    virtual bool wait_for_browser_init() = 0;

    // A page widget, child of parent; null store: the module's default store.
    virtual QCefWidget *create_widget(QWidget *parent, const std::string &url,
                                      QCefCookieManager *cookie_manager = nullptr) = 0;
    // A store in the folder of the storage path: relative paths lie below the module's cookie
    // folder, absolute ones must lie inside the user's folders. With persist_session_cookies,
    // cookies without an expiry date are kept too. Null when the path is refused.
    virtual QCefCookieManager *create_cookie_manager(const std::string &storage_path,
                                                     bool persist_session_cookies = false) = 0;
    // The absolute folder of a storage path (free with bfree), or null when it is refused.
    virtual char *get_cookie_path(const std::string &storage_path) = 0;
};

// The product's factory: widgets with the full set of page options.
class VEXQCef : public QCef
{
public:
    using Headers = std::map<std::string, std::string>;

    // headers go with the requests to the URL's own host only; css is added to every page of
    // that host; with show_at_load_ended the page stays hidden (showing init_bkg_color)
    // until its first load has ended.
    virtual QCefWidget *create_widget_ex(QWidget *parent, const std::string &url, const std::string &script,
                                         QCefCookieManager *cookie_manager, const Headers &headers, bool allow_popups,
                                         const QColor &init_bkg_color, const std::string &css,
                                         bool show_at_load_ended) = 0;
};

// The module's exports.
extern "C" {
typedef QCef *(*rir_browser_create_qcef_t)(void);
typedef int (*rir_browser_qcef_version_export_t)(void);
}
