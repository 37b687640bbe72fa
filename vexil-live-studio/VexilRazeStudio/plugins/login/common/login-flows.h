#pragma once
// The sign-ins the login plug-ins run: an OAuth authorise page in the product's
// browser dialog whose redirect carries the code or the token, a platform's own
// sign-in page whose cookies are the account, and the honest "not available".
// They run on the main thread and return when the dialog has closed.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

class QWidget;

using vex_login_result = QHash<QString, QVariant>;
using vex_query_items = QList<QPair<QString, QString>>;

// A fresh, unguessable state value for one sign-in.
QString vex_login_new_state();
// The address with the items appended to its query, each encoded.
QUrl vex_login_url_with_query(const QUrl &base, const vex_query_items &items);
// True when the address is the redirect address: the same scheme, host, port and path.
bool vex_login_is_redirect(const QUrl &address, const QUrl &redirect);

enum class RedirectCarries {
    Code,          // "code" in the query: result "channel_code"
    FragmentToken, // "access_token" in the fragment: result "access_token" and "expires_in"
};

// What one redirect tells, with the state that the authorise address carried.
struct RedirectOutcome
{
    enum Kind { NotTheRedirect, Granted, Refused, WrongState };
    Kind kind = NotTheRedirect;
    vex_login_result values;
};
RedirectOutcome vex_login_read_redirect(const QUrl &address, const QUrl &redirect, const QString &state,
                                        RedirectCarries carries);

struct RedirectLogin
{
    QUrl authorize; // with every item but "state"
    QUrl redirect;
    RedirectCarries carries = RedirectCarries::Code;
};
// Opens the authorise page with a new state in the browser dialog of the
// descriptor's page and takes the code or token from the redirect. False, with
// nothing in the result, when the user closes the dialog, refuses, or the
// redirect carries another state.
bool vex_login_through_redirect(vex_login_result &result, const RedirectLogin &login, const QString &page,
                                QWidget *parent);

// The platform's sign-in page in the browser dialog; once the browser reaches
// the start page, its cookies, in name order, become the result's "cookie".
bool vex_login_through_cookies(vex_login_result &result, const QUrl &loginPage, const QUrl &startPage,
                               const QString &page, QWidget *parent,
                               QString (*joinCookies)(const QMap<QString, QString> &));

// As above, but any page below the start page's path ends the sign-in (a start page whose last
// part names the account).
bool vex_login_through_cookies_below(vex_login_result &result, const QUrl &loginPage, const QUrl &startPage,
                                     const QString &page, QWidget *parent,
                                     QString (*joinCookies)(const QMap<QString, QString> &));
// True when the address has the page's scheme, host and port and its path is the page's or below it.
bool vex_login_is_below(const QUrl &address, const QUrl &page);

// The least sign-in of a platform whose pages are not known here: logged and
// told to the user; false with nothing in the result.
bool vex_login_not_available(const QString &platform, QWidget *parent);
