#include "login-flows.h"

#include "login-plugin-log.h"

#include <VEXAlertView.h>
#include <vex-frontend-api.h>
#include <vex_channel_const.h>

#include <QRandomGenerator>
#include <QUrlQuery>

namespace {
// The browser dialog's answers to a page check.
constexpr auto kSucceeded = VEXResultCheckingResult(0);
constexpr auto kUndecided = VEXResultCheckingResult(1);
constexpr auto kFailed = VEXResultCheckingResult(2);

QString normalPath(const QUrl &url)
{
    const QString path = url.path();
    return path.isEmpty() ? QStringLiteral("/") : path;
}
} // namespace

QString vex_login_new_state()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (char &byte : bytes)
        byte = char(random->generate() & 0xff);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl vex_login_url_with_query(const QUrl &base, const vex_query_items &items)
{
    QUrl url = base;
    QUrlQuery query(url);
    for (const auto &[key, value] : items)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

bool vex_login_is_redirect(const QUrl &address, const QUrl &redirect)
{
    return address.isValid() && redirect.isValid() && !redirect.host().isEmpty() &&
           address.scheme().compare(redirect.scheme(), Qt::CaseInsensitive) == 0 &&
           address.host().compare(redirect.host(), Qt::CaseInsensitive) == 0 &&
           address.port(address.scheme() == QLatin1String("https") ? 443 : 80) ==
               redirect.port(redirect.scheme() == QLatin1String("https") ? 443 : 80) &&
           normalPath(address) == normalPath(redirect);
}

RedirectOutcome vex_login_read_redirect(const QUrl &address, const QUrl &redirect, const QString &state,
                                        RedirectCarries carries)
{
    RedirectOutcome outcome;
    if (!vex_login_is_redirect(address, redirect))
        return outcome;
    // The implicit grant answers in the fragment, the code grant in the query.
    const QUrlQuery items(carries == RedirectCarries::FragmentToken ? address.fragment(QUrl::FullyEncoded)
                                                                    : address.query(QUrl::FullyEncoded));
    const auto value = [&items](const char *key) {
        return items.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    if (state.isEmpty() || value("state") != state) {
        outcome.kind = RedirectOutcome::WrongState;
        return outcome;
    }
    const QString granted = value(carries == RedirectCarries::FragmentToken ? "access_token" : "code");
    if (granted.isEmpty() || items.hasQueryItem(QStringLiteral("error"))) {
        outcome.kind = RedirectOutcome::Refused;
        return outcome;
    }
    outcome.kind = RedirectOutcome::Granted;
    if (carries == RedirectCarries::FragmentToken) {
        outcome.values.insert(channel_data::g_channelToken, granted);
        if (items.hasQueryItem(QStringLiteral("expires_in")))
            outcome.values.insert(channel_data::g_expires_in, value("expires_in").toLongLong());
    } else {
        outcome.values.insert(channel_data::g_channelCode, granted);
    }
    return outcome;
}

bool vex_login_through_redirect(vex_login_result &result, const RedirectLogin &login, const QString &page,
                                QWidget *parent)
{
    const QString state = vex_login_new_state();
    const QUrl authorize = vex_login_url_with_query(login.authorize, {{QStringLiteral("state"), state}});
    if (!login.redirect.isValid() || login.redirect.host().isEmpty() || login.authorize.host().isEmpty()) {
        LOGIN_PLUGIN_WARN("%s sign-in: no authorise or redirect address is set", qUtf8Printable(page));
        return false;
    }
    LOGIN_PLUGIN_INFO("%s sign-in: authorise page at %s", qUtf8Printable(page),
                      qUtf8Printable(login.authorize.toString(QUrl::RemoveQuery)));
    QVariantHash found;
    const QUrl redirect = login.redirect;
    const RedirectCarries carries = login.carries;
    const vex_page_check_fn check = [redirect, state, carries, page](QVariantHash &table, const QString &address,
                                                                     const vex_string_map &) {
        const RedirectOutcome outcome = vex_login_read_redirect(QUrl(address), redirect, state, carries);
        switch (outcome.kind) {
        case RedirectOutcome::NotTheRedirect:
            return kUndecided;
        case RedirectOutcome::WrongState:
            LOGIN_PLUGIN_WARN("%s sign-in: the redirect carries another state, refused", qUtf8Printable(page));
            return kFailed;
        case RedirectOutcome::Refused:
            LOGIN_PLUGIN_INFO("%s sign-in: the platform gave no grant", qUtf8Printable(page));
            return kFailed;
        case RedirectOutcome::Granted:
            for (auto it = outcome.values.cbegin(); it != outcome.values.cend(); ++it)
                table.insert(it.key(), it.value());
            return kSucceeded;
        }
        return kUndecided;
    };
    if (!vex_browser_view(found, authorize, {}, page, std::string(), check, parent, false) || found.isEmpty()) {
        LOGIN_PLUGIN_INFO("%s sign-in ended without a grant", qUtf8Printable(page));
        return false;
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        result.insert(it.key(), it.value());
    LOGIN_PLUGIN_INFO("%s sign-in granted", qUtf8Printable(page));
    return true;
}

bool vex_login_is_below(const QUrl &address, const QUrl &page)
{
    QUrl origin = address;
    origin.setPath(normalPath(page));
    if (!vex_login_is_redirect(origin, page))
        return false;
    // "/a/b" is below "/a/" and "/a", not below "/ab".
    const QString top = normalPath(page);
    const QString path = normalPath(address);
    return path == top || path.startsWith(top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/'));
}

namespace {
bool loginThroughCookies(vex_login_result &result, const QUrl &loginPage, const QUrl &startPage, bool below,
                         const QString &page, QWidget *parent, QString (*joinCookies)(const QMap<QString, QString> &))
{
    if (loginPage.host().isEmpty() || startPage.host().isEmpty()) {
        LOGIN_PLUGIN_WARN("%s sign-in: no sign-in page is set", qUtf8Printable(page));
        return false;
    }
    LOGIN_PLUGIN_INFO("%s sign-in: sign-in page at %s", qUtf8Printable(page),
                      qUtf8Printable(loginPage.toString(QUrl::RemoveQuery)));
    QVariantHash found;
    const vex_page_check_fn check = [startPage, below, joinCookies](QVariantHash &table, const QString &address,
                                                                    const vex_string_map &cookies) {
        const bool reached =
            below ? vex_login_is_below(QUrl(address), startPage) : vex_login_is_redirect(QUrl(address), startPage);
        if (!reached || cookies.isEmpty())
            return kUndecided;
        table.insert(channel_data::g_channelCookie, joinCookies(cookies));
        return kSucceeded;
    };
    // The dialog hands the check the cookies of the page's store.
    if (!vex_browser_view(found, loginPage, {}, page, std::string(), check, parent, true) || found.isEmpty()) {
        LOGIN_PLUGIN_INFO("%s sign-in ended without an account", qUtf8Printable(page));
        return false;
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        result.insert(it.key(), it.value());
    LOGIN_PLUGIN_INFO("%s sign-in reached the start page", qUtf8Printable(page));
    return true;
}
} // namespace

bool vex_login_through_cookies(vex_login_result &result, const QUrl &loginPage, const QUrl &startPage,
                               const QString &page, QWidget *parent,
                               QString (*joinCookies)(const QMap<QString, QString> &))
{
    return loginThroughCookies(result, loginPage, startPage, false, page, parent, joinCookies);
}

bool vex_login_through_cookies_below(vex_login_result &result, const QUrl &loginPage, const QUrl &startPage,
                                     const QString &page, QWidget *parent,
                                     QString (*joinCookies)(const QMap<QString, QString> &))
{
    return loginThroughCookies(result, loginPage, startPage, true, page, parent, joinCookies);
}

bool vex_login_not_available(const QString &platform, QWidget *parent)
{
    LOGIN_PLUGIN_WARN("login not available: %s", qUtf8Printable(platform));
    VEXAlertView::warning(parent, vex_translate_qstr("Alert.Title"),
                          vex_translate_qstr("LoginPlugin.NotAvailable").arg(platform), QDialogButtonBox::Ok,
                          QDialogButtonBox::Ok);
    return false;
}
