/*
 * Keeps a copy in memory of the cookies in one web engine profile, so that they can be looked up
 * by address or listed. The profile opens on first use: the engine's signals are connected, the
 * stored cookies requested, and then a mark cookie is set whose arrival ends the loading phase.
 * Reads wait for that moment and answer through a callback. Sets and deletes act at once, on the
 * engine and on the copy. The engine's added and removed signals keep the copy current afterwards.
 */
#include "browser-cookies.h"

#include "browser-log.h"

#include <QDateTime>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace rirbrowser {

namespace {

// A session cookie on a host that cannot exist: its arrival tells that the cookies loaded from
// disk before it have all come in. It is removed again at once.
const QByteArray kLoadMarkName = "rir-browser-load-mark";
const QUrl kLoadMarkOrigin(QStringLiteral("https://load-mark.invalid"));

// Cap on the wait for the initial load, for an engine that never answers.
constexpr int kLoadWaitMs = 5000;

// The value isn't part of a cookie's identity, so a new value replaces the old entry. The domain
// is compared as written, which keeps a cookie for one host apart from one with a leading dot.
bool same_cookie(const QNetworkCookie &a, const QNetworkCookie &b)
{
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

QString host_of(const QString &domain)
{
    return domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
}

} // namespace

CookieStore::CookieStore(const QString &folder, bool persistSessionCookies)
    : m_folder(folder), m_persistSessionCookies(persistSessionCookies)
{
}

// Opens the profile if nothing has done so yet, so the handle returned has been through open.
const ProfileHandle &CookieStore::profile()
{
    open();
    return m_profile;
}

// Runs once; later calls return at the first test. The signals are connected before the load is
// requested, since a cookie that arrived earlier would be missing from the copy. The mark is set
// after the request.
void CookieStore::open()
{
    if (m_profile)
        return;
    m_profile = profile_for_folder(m_folder, m_persistSessionCookies);
    m_store = m_profile->cookieStore();
    connect(m_store, &QWebEngineCookieStore::cookieAdded, this, &CookieStore::onAdded);
    connect(m_store, &QWebEngineCookieStore::cookieRemoved, this, &CookieStore::onRemoved);
    m_store->loadAllCookies();
    QNetworkCookie mark(kLoadMarkName, "1");
    mark.setDomain(kLoadMarkOrigin.host());
    mark.setPath(QStringLiteral("/"));
    m_store->setCookie(mark, kLoadMarkOrigin);
    // With this as its context, the timer dies with the store. On a time-out it plays the mark's
    // arrival itself, so waiting reads are answered with the cookies that have come in so far.
    QTimer::singleShot(kLoadWaitMs, this, [this] {
        if (!m_loaded) {
            browser_log(LOG_WARNING, "cookies of '%s' did not load in time", qUtf8Printable(m_folder));
            onAdded(QNetworkCookie(kLoadMarkName));
        }
    });
}

CookieStore::~CookieStore() = default;

void CookieStore::onAdded(const QNetworkCookie &cookie)
{
    if (cookie.name() == kLoadMarkName) {
        // The mark can still arrive after a time-out. It is ignored then, and either way it never
        // gets into m_cookies.
        if (m_loaded)
            return;
        QNetworkCookie mark(kLoadMarkName, "1");
        mark.setDomain(kLoadMarkOrigin.host());
        mark.setPath(QStringLiteral("/"));
        m_store->deleteCookie(mark, kLoadMarkOrigin);
        // The flag is set and the list moved out before the work runs. Work that calls whenLoaded
        // then goes to the timer and doesn't change the list being walked.
        m_loaded = true;
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (auto &work : waiting)
            work();
        return;
    }
    // Removing first makes this a replacement, so the copy has one entry for each name, domain and
    // path.
    onRemoved(cookie);
    m_cookies.push_back(cookie);
}

void CookieStore::onRemoved(const QNetworkCookie &cookie)
{
    std::erase_if(m_cookies, [&](const QNetworkCookie &c) { return same_cookie(c, cookie); });
}

// Work that arrives before the load is run in the order of its arrival. After the load it runs
// from the event loop, and is dropped if the store is destroyed first.
void CookieStore::whenLoaded(std::function<void()> work)
{
    // Answers always come later, never inside the call.
    if (m_loaded)
        QTimer::singleShot(0, this, std::move(work));
    else
        m_waiting.push_back(std::move(work));
}

VEXQCefCookieManager::Cookie CookieStore::toRecord(const QNetworkCookie &cookie)
{
    Cookie record;
    record.name = cookie.name().toStdString();
    record.value = cookie.value().toStdString();
    record.domain = cookie.domain().toStdString();
    record.path = cookie.path().toStdString();
    record.isOnlyHttp = cookie.isHttpOnly();
    record.isSecure = cookie.isSecure();
    return record;
}

bool CookieStore::matches(const QNetworkCookie &cookie, const QUrl &url)
{
    const QString host = url.host().toLower();
    const QString domain = host_of(cookie.domain().toLower());
    const bool hostOnly = !cookie.domain().startsWith(QLatin1Char('.'));
    // A domain without a leading dot needs the very same host. With the dot, subdomains match too,
    // and the dot put before the domain here keeps "myshop.test" from matching ".shop.test".
    const bool domainOk = host == domain || (!hostOnly && host.endsWith(QLatin1Char('.') + domain));
    if (!domainOk)
        return false;
    const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    const QString cookiePath = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
    // A cookie for /docs goes to /docs and /docs/a, but not to /docsearch. The index is in range,
    // because a path that starts with the cookie's path and isn't equal to it must be longer.
    const bool pathOk = path == cookiePath ||
                        (path.startsWith(cookiePath) &&
                         (cookiePath.endsWith(QLatin1Char('/')) || path.at(cookiePath.size()) == QLatin1Char('/')));
    if (!pathOk)
        return false;
    return !cookie.isSecure() || url.scheme() == QLatin1String("https");
}

// Wider than matches: the path and the secure flag play no part, and an empty name stands for all
// names. The result is true even if nothing was found.
bool CookieStore::DeleteCookies(const std::string &url, const std::string &name)
{
    open();
    const QUrl target(QString::fromStdString(url));
    const QString wanted = QString::fromStdString(name);
    QString host = target.host().toLower();
    if (host.isEmpty())
        host = host_of(QString::fromStdString(url).toLower()); // a bare domain
    // No URL: the cookies of every host.
    const bool anyHost = url.empty();
    // The loop walks a copy, because onRemoved erases from m_cookies.
    const std::vector<QNetworkCookie> all = m_cookies;
    for (const QNetworkCookie &cookie : all) {
        const QString domain = host_of(cookie.domain().toLower());
        const bool hostOk = anyHost || domain == host || host.endsWith(QLatin1Char('.') + domain) ||
                            domain.endsWith(QLatin1Char('.') + host);
        if (!hostOk || (!wanted.isEmpty() && QString::fromUtf8(cookie.name()) != wanted))
            continue;
        m_store->deleteCookie(cookie);
        // The copy is updated without waiting for the engine, so a read right after doesn't show
        // the cookie. The engine's own signal then finds nothing left to erase.
        onRemoved(cookie);
    }
    return true;
}

bool CookieStore::FlushStore()
{
    // The engine writes its store on its own schedule and when the profile closes; there is no
    // call to hurry it in this engine version.
    return true;
}

void CookieStore::ReadCookies(const std::string &url, const CookiesCallback &callback, bool)
{
    open();
    const QUrl target(QString::fromStdString(url));
    // The cookies are filtered when the work runs, not when it is asked for, so changes made in
    // between are included. Without a match the callback gets an empty list.
    whenLoaded([this, target, callback] {
        CookieList list;
        for (const QNetworkCookie &cookie : m_cookies)
            if (matches(cookie, target))
                list.push_back(toRecord(cookie));
        if (callback)
            callback(list);
    });
}

void CookieStore::ReadAllCookies(const CookiesCallback &callback)
{
    open();
    whenLoaded([this, callback] {
        CookieList list;
        for (const QNetworkCookie &cookie : m_cookies)
            list.push_back(toRecord(cookie));
        if (callback)
            callback(list);
    });
}

bool CookieStore::SetCookie(const std::string &url, const std::string &name, const std::string &value,
                            const std::string &domain, const std::string &path, bool isOnlyHttp)
{
    const QUrl origin(QString::fromStdString(url));
    // An empty address is invalid too, so it is turned down here, before the profile is opened.
    if (!origin.isValid() || name.empty())
        return false;
    open();
    QNetworkCookie cookie(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Without a domain the cookie gets the bare host, which matches treats as valid for that host
    // alone.
    cookie.setDomain(domain.empty() ? origin.host() : QString::fromStdString(domain));
    cookie.setPath(path.empty() ? QStringLiteral("/") : QString::fromStdString(path));
    cookie.setHttpOnly(isOnlyHttp);
    // A cookie set from an https address is held back from http pages by matches.
    cookie.setSecure(origin.scheme() == QLatin1String("https"));
    // Kept for a year, as a login session is.
    cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(365));
    m_store->setCookie(cookie, origin);
    // Puts the cookie in the copy at once, so the next read has it. When the engine reports the
    // same cookie, onAdded replaces this entry and doesn't add a second.
    onAdded(cookie);
    return true;
}

} // namespace rirbrowser
