// The platform view's browser sign-ins: the embedded browser (Facebook, Twitch, ORBIN,
// LINE) and the system browser (Google with a loopback callback, Apple with the
// application's custom scheme).
#include "VEXSelectLoginPlatformView.h"

#include "VEXLoginDataHandler.h"
#include "VEXLoginFunc.h"
#include "vex-http-api-func.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"
#include "vexil-login-signin-errors.h"

#include <VEXAlertView.h>
#include <VEXToplevelView.h>
#include <vex-ui-modal.h>
#include <vex-app-info.h>
#include <vex-browser-main.h>
#include <vex-browser-params.h>
#include <vex-browser.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-frontend-oauth.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace {

// A fresh, unguessable state for one sign-in.
QString newState()
{
    // The 16 bytes start uninitialised, so the fill must cover them all: 16 / 4 gives four 32-bit
    // words. The hex form is 32 characters and needs no escaping in a query. The system generator
    // draws on the operating system's random source, not on a seeded sequence.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

QString authBase()
{
    return vex_http_api_func::getVexilAuthGateWay();
}

// The view whose Apple sign-in started last, shared by the whole process because the callback
// arrives through a free function that knows no view. The QPointer turns null by itself when the
// view is destroyed.
QPointer<VEXSelectLoginPlatformView> g_appleWaiter;

} // namespace

// Runs one sign-in in the embedded browser and blocks until it ends. The switch picks the page to
// open and the address prefix that marks its end; the dialog then records the address and cookies
// reached there. Facebook, Twitch and B2B trade that address for tokens first, and all types
// finish in getVexilUserInfoFromRemote. False covers a closed window as well as a failure.
bool VEXSelectLoginPlatformView::loginWithAccount(int type, QWidget *)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    const QString key = getmoduleName(type);
    // ORBIN and LINE keep this prefix; the other types replace it with the redirect address of
    // their own request.
    QString prefix = handler->getSnsCallbackUrl(key);
    QString authUrl;
    QByteArray method = "POST";
    bool clearCookies = false;
    QString tokenUrl, clientId, clientSecret, redirect;
    // The log names the gateway (and the path for ORBIN and LINE), never a signed or OAuth query.
    QString requestedUrl = authBase();
    switch (VEXILLOGINTYPE(type)) {
    case VEXILLOGINTYPE::Facebook:
        clientId = VEXNetUrlValues::CHANNEL_FACEBOOK_CLIENT_ID_ACT;
        clientSecret = VEXNetUrlValues::CHANNEL_FACEBOOK_SECRET_ACT;
        redirect = VEXNetUrlValues::CHANNEL_FACEBOOK_REDIRECTURL_ACT;
        authUrl = handler
                      ->getSnsAuthUrl(vex_deployment_value(QStringLiteral("hosts.facebookWeb")) +
                                          QStringLiteral("/v18.0/dialog/oauth"),
                                      clientId, clientSecret, redirect, QString(), QStringLiteral("rerequest"))
                      .toString(QUrl::FullyEncoded);
        tokenUrl =
            vex_deployment_value(QStringLiteral("hosts.facebookGraph")) + QStringLiteral("/v18.0/oauth/access_token");
        prefix = redirect;
        break;
    case VEXILLOGINTYPE::Twitch:
        clientId = VEXNetUrlValues::TWITCH_CLIENT_ID_ACT;
        clientSecret = VEXNetUrlValues::TWITCH_CLIENT_SECRET_ACT;
        redirect = VEXNetUrlValues::TWITCH_REDIRECT_URI_ACT;
        authUrl = handler
                      ->getSnsAuthUrl(vex_deployment_value(QStringLiteral("hosts.twitchIdentity")) +
                                          QStringLiteral("/oauth2/authorize"),
                                      clientId, clientSecret, redirect,
                                      QStringLiteral("channel_read+chat_login+channel_editor"), QString())
                      .toString(QUrl::FullyEncoded);
        tokenUrl = g_vexTwitchAuthTokenUrl;
        prefix = redirect;
        break;
    case VEXILLOGINTYPE::ORBIN:
    case VEXILLOGINTYPE::LINE: {
        const QString path = VEXILLOGINTYPE(type) == VEXILLOGINTYPE::ORBIN ? QStringLiteral("/auth/sns/v2/orbin")
                                                                           : QStringLiteral("/auth/sns/v2/line");
        requestedUrl += path;
        authUrl = vex::browser::Params()
                      .hmacUrl(authBase() + path, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                      .url()
                      .toString(QUrl::FullyEncoded);
        // These two finish by requesting the captured callback address itself, with the browser's
        // cookies, hence GET; the other types post to a gateway address.
        method = "GET";
        clearCookies = true;
        break;
    }
    case VEXILLOGINTYPE::ORBIN_Cloud_B2B:
        authUrl = m_b2bAuthUrl;
        // The end of the sign-in is read from the sign-in address itself, so m_b2bAuthUrl must be
        // set before this call. Decoding matters: the query holds "%3A%2F%2F" where the browser
        // reports "://". If there is no redirect_uri the prefix is empty and the dialog closes as
        // rejected.
        prefix = QUrlQuery(QUrl(m_b2bAuthUrl)).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
        clearCookies = true;
        break;
    // Google and Apple use the system browser through loginWithAccountAsync and have no case here.
    default:
        LOGIN_PAGE_ERROR("invaild login button");
        return false;
    }
    LOGIN_PAGE_INFO("start request sns login url = %s", qUtf8Printable(requestedUrl));

    // The callbacks may outlive this call (the dialog closes later), so they share what they capture.
    const auto captured = std::make_shared<QPair<QString, QList<QNetworkCookie>>>();
    const vex::browser::Params params =
        vex::browser::Params()
            .cookieStoragePath(get_channel_cookie_path(handler->getLoginName()))
            .url(authUrl)
            .size(QSize(800, 600))
            .autoSetTitle(false)
            .title(QStringLiteral(" "))
            .parent(vex_get_toplevel_view(this, vex_get_main_view()))
            .showAtLoadEnded(true)
            .urlChanged([prefix, key, captured](vex::browser::Browser *browser, const QString &url,
                                                const QList<vex::browser::Cookie> &cookies) {
                // Every string starts with an empty prefix, so without this test the first page
                // loaded would pass for the callback.
                if (prefix.isEmpty()) {
                    LOGIN_PAGE_ERROR("login name %s,callback url is empty!", qUtf8Printable(key));
                    browser->done(0);
                    return;
                }
                // Pages on the way, such as the provider's own forms, are passed over. The match
                // is by prefix since the provider appends its answer: a prefix ending in "/cb"
                // matches "/cb?code=1".
                if (!url.startsWith(prefix, Qt::CaseSensitive))
                    return;
                // Both values are stored before done, because the code after exec reads them as
                // soon as the dialog returns.
                captured->first = url;
                captured->second = vex::browser::toNetworkCookieList(cookies);
                // The query is cut from the logged address, as it can hold the authorisation code.
                LOGIN_PAGE_INFO("login callback address reached: %s",
                                qUtf8Printable(QUrl(url).adjusted(QUrl::RemoveQuery).toString()));
                // 1 is the value of QDialog::Accepted, which the test after exec looks for; the 0
                // above is Rejected.
                browser->done(1);
            })
            .browserDone([clearCookies](vex::browser::Browser *browser, int) {
                // The cookies the sign-in needs were already copied into captured, so clearing the
                // browser's own does not affect the request that follows.
                if (clearCookies)
                    browser->deleteCookie(QString(), QString());
            });
    vex::browser::BrowserDialog *dialog = vex::browser::newBrowserDialog(params);
    if (!dialog) {
        LOGIN_PAGE_ERROR("init login browser error");
        return false;
    }
    // The dialog deletes itself once closed, so nothing after exec may touch it; results are read
    // from captured.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The checker does not hold the window open: it uses the moment before closing to clear
    // cookies and shut the browser down, then returns true.
    dialog->addCanCloseChecker([dialog, clearCookies] {
        LOGIN_PAGE_INFO("close browser dialog");
        if (clearCookies)
            dialog->deleteCookie(QString(), QString());
        dialog->closeBrowser();
        return true;
    });
    // A window the user closes ends here quietly, without an alert.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    QString finalUrl = captured->first;
    QList<QNetworkCookie> finalCookies = captured->second;

    if (VEXILLOGINTYPE(type) == VEXILLOGINTYPE::Facebook || VEXILLOGINTYPE(type) == VEXILLOGINTYPE::Twitch) {
        // The code arrives in the redirect's query and is traded for an access token, using the
        // same redirect address as the sign-in page was given, which OAuth requires.
        const QString code = QUrlQuery(QUrl(finalUrl)).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (!handler->getSNSAccessToken(tokenUrl, clientId, clientSecret, redirect, code)) {
            LOGIN_PAGE_ERROR("%s get accesstoken failed", qUtf8Printable(handler->getLoginName()));
            return false;
        }
        // The captured address belongs to the provider's redirect and has done its work, so the
        // request goes to the gateway instead. The cookies collected in the browser are dropped
        // rather than sent along.
        finalUrl = authBase() + QStringLiteral("/auth/sns/v2/joinLogin");
        finalCookies.clear();
    } else if (VEXILLOGINTYPE(type) == VEXILLOGINTYPE::ORBIN_Cloud_B2B) {
        // Refusal is tested before the token exchange so that the user gets this specific warning
        // and not just a failed sign-in.
        if (isB2BAccessDenied(finalUrl)) {
            // The final address as it came back; an authorisation code in it is masked.
            QUrl logged(finalUrl);
            QUrlQuery query(logged);
            if (query.hasQueryItem(QStringLiteral("code"))) {
                // Removing and adding puts the mask at the end: "code=abc&x=1" is logged as
                // "x=1&code=***". Only this copy changes, not finalUrl.
                query.removeAllQueryItems(QStringLiteral("code"));
                query.addQueryItem(QStringLiteral("code"), QStringLiteral("***"));
                logged.setQuery(query);
            }
            LOGIN_PAGE_ERROR("B2B access denied, vexil callbackUrl = %s", qUtf8Printable(logged.toString()));
            VEXAlertView::warning(this, tr("Alert.Title"), tr("Login.B2B.Access.Denied"), QDialogButtonBox::Ok,
                                  QDialogButtonBox::Ok);
            return false;
        }
        // The page's redirect gives the tokens; the product sign-in follows with them.
        if (!handler->getOCPAccessToken(finalUrl)) {
            LOGIN_PAGE_ERROR("B2B get accesstoken failed");
            return false;
        }
        finalUrl = VEXNetUrlValues::VEXIL_OCP_AUTH_JOIN_API_ACT.arg(vexil_login::gatewayBase());
        finalCookies.clear();
    }
    // ORBIN and LINE arrive here with the callback address, its cookies and GET; the others with a
    // gateway address, no cookies and POST.
    return handler->getVexilUserInfoFromRemote(finalCookies, finalUrl, method);
}

// Returns before the user has signed in; the outcome comes through the completion. Types other
// than Google and Apple do nothing here, and their completion is not called.
void VEXSelectLoginPlatformView::loginWithAccountAsync(const Completion &completion, int type, QPushButton *button,
                                                       QWidget *)
{
    if (type == int(VEXILLOGINTYPE::Google))
        startGoogleLogin(completion, button);
    else if (type == int(VEXILLOGINTYPE::Apple))
        startAppleLogin(completion, button);
}

// Opens Google's page in the system browser and waits for the redirect on a local HTTP server.
// m_localServerAddress and m_googleState are set together and cleared together; a non-empty
// address means a server is waiting. A click that reuses a listening server also keeps the
// completion and button of the click that started it, since the server's callback captured those.
void VEXSelectLoginPlatformView::startGoogleLogin(const Completion &completion, QPushButton *button)
{
    // A server that gave up waiting leaves its address behind: the next click starts a new one.
    if (!m_localServerAddress.isEmpty() && !vex_http_server_listens(m_localServerAddress)) {
        m_localServerAddress.clear();
        m_googleState.clear();
    }
    // One callback server at a time, with its own state: a second click while it listens
    // opens the page again with the same address, so that an earlier tab still signs in.
    if (m_localServerAddress.isEmpty()) {
        const QString state = newState();
        QString address;
        // The callback can run after the view or the button is gone, so both are held through
        // QPointer and tested before use.
        const QPointer<VEXSelectLoginPlatformView> self(this);
        const QPointer<QPushButton> guarded(button);
        const bool listening = vex_run_http_server(
            vexil_login::kGoogleCallbackPath, address,
            [self, guarded, completion, state](const QString &serverAddress, const QJsonObject &record) {
                // The state captured when this server started must still be the view's current
                // one. If a later click has started a server with another state, or a callback has
                // already cleared it, this one is ignored.
                if (!self || self->m_googleState != state)
                    return;
                // Cleared before the code is looked at, so that success and failure alike let the
                // next click start a new server, and a repeated callback no longer matches.
                self->m_googleState.clear();
                self->m_localServerAddress.clear();
                // The code is percent-decoded before use: "4%2Fab" becomes "4/ab".
                const QString code =
                    QUrl::fromPercentEncoding(record.value(QStringLiteral("code")).toString().toUtf8());
                // No code means that the sign-in did not go through; the record's message goes to
                // the log and the completion, if one was given, hears false.
                if (code.isEmpty()) {
                    VEX_LOG_WARN("frontend-plugins/google-login", "%s",
                                 qUtf8Printable(record.value(QStringLiteral("message")).toString()));
                    if (completion)
                        completion(false, QJsonObject());
                    return;
                }
                // From here the exchange is under way, so further clicks on the button are muted.
                // This function does not unmute it.
                if (guarded)
                    guarded->blockSignals(true);
                // The redirect address is rebuilt exactly as the page's query gave it, since
                // Google compares the two when the code is exchanged.
                VEXLoginDataHandler::instance()->vex_google_user_info(
                    completion,
                    QStringLiteral("http://%1%2").arg(serverAddress, QLatin1String(vexil_login::kGoogleCallbackPath)),
                    code);
            },
            state, vex_http_server_log_modules{LOGIN_INIT_MODULE, LOGIN_PAGE_MODULE});
        // The members change only when the server is really listening; otherwise the address stays
        // empty and the test below ends the attempt.
        if (listening) {
            m_localServerAddress = address;
            m_googleState = state;
        }
    }
    // Without a server the redirect would have nowhere to arrive, so the page is not opened.
    if (m_localServerAddress.isEmpty()) {
        LOGIN_PAGE_WARN("%s", qUtf8Printable(tr("host.browser.error")));
        return;
    }
    QUrl url(vex_deployment_value(QStringLiteral("hosts.googleAccounts")) + QStringLiteral("/o/oauth2/v2/auth"));
    // The production client, whatever the server kind: the token exchange names the same one.
    const QString clientId = vex_deployment_value(QStringLiteral("ids.googleLoginClientId"));
    // The three values are filled in by one arg call, so percent sequences in the encoded client
    // id are not mistaken for place markers.
    const QString query = QStringLiteral("client_id=%1&redirect_uri=http://%2%3&scope=profile&email&response_type=code")
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(clientId)), m_localServerAddress,
                                   QLatin1String(vexil_login::kGoogleCallbackPath));
    // The state ties the callback to this server.
    url.setQuery(query + QStringLiteral("&state=") + m_googleState, QUrl::StrictMode);
    QDesktopServices::openUrl(url);
}

void VEXSelectLoginPlatformView::startAppleLogin(const Completion &completion, QPushButton *button)
{
    // One Apple sign-in waits at a time: a new click replaces the one before, whose
    // callback then no longer matches.
    if (m_appleCompletion)
        m_appleCompletion(false, QJsonObject());
    // All of this is stored before the browser opens, because the callback finds the sign-in
    // through these members and g_appleWaiter. Any earlier completion has been told false by now,
    // so replacing it leaves no caller waiting.
    m_appleState = newState();
    m_appleCompletion = completion;
    m_appleButton = button;
    g_appleWaiter = this;
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    const QUrl url = handler->getSnsAuthUrl(g_vexAppleIDAuthUrl, VEXNetUrlValues::APPLE_ID_CLIENT_ID_ACT, QString(),
                                            VEXNetUrlValues::APPLE_ID_REDIRECT_URI_ACT, QStringLiteral("email name"),
                                            QString(), m_appleState);
    QDesktopServices::openUrl(url);
}

// Finishes the sign-in that startAppleLogin began, given the whole callback address. The request
// to the gateway is made here, and the completion is called before this returns.
void VEXSelectLoginPlatformView::appleCallbackReceived(const QString &address)
{
    const QUrlQuery query{QUrl(address)};
    // The gateway may leave the state out of its callback; one it sends must be this sign-in's.
    const bool stateSent = query.hasQueryItem(QStringLiteral("state"));
    // An absent state and an empty one both read as an empty string, which is why stateSent is
    // taken separately. With "ab12" pending, "state=ab12" and no state at all go on, while
    // "state=cd34" and "state=" are refused.
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (!m_appleCompletion || m_appleState.isEmpty() || (stateSent && state != m_appleState)) {
        // A refusal leaves the pending sign-in as it is, so the right callback can still complete
        // it later. The alert appears only if a sign-in is waiting.
        LOGIN_PAGE_WARN("an Apple callback without a matching sign-in is refused");
        if (m_appleCompletion)
            VEXAlertView::warning(this, tr("Alert.Title"), tr("login.apple.callback.refused"), QDialogButtonBox::Ok,
                                  QDialogButtonBox::Ok);
        return;
    }
    // The completion is moved to a local and the members are cleared before it runs. A repeated
    // callback then finds nothing pending, and a completion that starts a new sign-in does not
    // have its state wiped afterwards.
    const Completion completion = m_appleCompletion;
    m_appleCompletion = nullptr;
    m_appleState.clear();
    // Another view may have become the waiter in the meantime, and its claim must stay.
    if (g_appleWaiter == this)
        g_appleWaiter = nullptr;
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // A callback without a code ends as a failure before the button is muted or the gateway is
    // asked.
    if (code.isEmpty()) {
        completion(false, QJsonObject());
        return;
    }
    if (m_appleButton)
        m_appleButton->blockSignals(true);
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    // The code has to be in the handler first: the request below takes no code as an argument.
    handler->setAppleAuthCode(code);
    const bool ok =
        handler->getVexilUserInfoFromRemote({}, authBase() + QStringLiteral("/auth/sns/joinLogin"), QByteArray("POST"));
    completion(ok, QJsonObject());
}

// Entry point for the custom-scheme address. It goes to the view that last started an Apple
// sign-in; when that view is destroyed or has finished, the address is dropped with a warning in
// the log.
void vex_login_deliver_apple_callback(const QString &address)
{
    if (g_appleWaiter)
        g_appleWaiter->appleCallbackReceived(address);
    else
        LOGIN_PAGE_WARN("an Apple callback arrived while no sign-in waits");
}
