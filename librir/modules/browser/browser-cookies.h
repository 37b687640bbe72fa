#pragma once

// The cookie store of one profile. The engine gives no query of its store, so the store keeps a
// mirror fed by the engine's change signals; reads wait until the initial load from disk has
// come in. The profile opens at the store's first use: opening it starts the browser engine, which
// a studio that shows no page never needs. GUI thread, except that read callbacks may be called on
// any thread.

#include "browser-profiles.h"
#include "rir-browser-qcef.h"

#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <vector>

class QWebEngineCookieStore;

namespace rirbrowser {

class CookieStore : public QObject, public VEXQCefCookieManager
{
    Q_OBJECT

public:
    CookieStore(const QString &folder, bool persistSessionCookies);
    ~CookieStore() override;

    // Opens the profile when it is not open yet.
    const ProfileHandle &profile();
    bool isOpen() const { return m_profile != nullptr; }
    QString folder() const { return m_folder; }

    bool DeleteCookies(const std::string &url, const std::string &name) override;
    bool FlushStore() override;
    void ReadCookies(const std::string &url, const CookiesCallback &callback, bool flag) override;
    void ReadAllCookies(const CookiesCallback &callback) override;
    bool SetCookie(const std::string &url, const std::string &name, const std::string &value, const std::string &domain,
                   const std::string &path, bool isOnlyHttp) override;

    // The cookies a request to url would carry (domain, path and the secure flag matched).
    static bool matches(const QNetworkCookie &cookie, const QUrl &url);

private:
    void open();
    void whenLoaded(std::function<void()> work);
    void onAdded(const QNetworkCookie &cookie);
    void onRemoved(const QNetworkCookie &cookie);
    static Cookie toRecord(const QNetworkCookie &cookie);

    ProfileHandle m_profile;
    QString m_folder;
    bool m_persistSessionCookies = false;
    QWebEngineCookieStore *m_store = nullptr;
    std::vector<QNetworkCookie> m_cookies;
    bool m_loaded = false;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace rirbrowser
