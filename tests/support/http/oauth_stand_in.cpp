/*
 * Plays the authorize and token endpoints of several OAuth providers on one HTTP server, and takes
 * the place of the desktop browser that would open the sign-in page. An authorize request is
 * redirected back with a code, and a token request trades that code, or a refresh token, for
 * tokens; both work on one State guarded by a mutex. pointDeploymentAt() rewrites a deployment
 * file so that its provider hosts lead here. SystemBrowser collects the URLs the program opens,
 * and visit() can then fetch one and follow the redirect back.
 */
#include "vex-oauth-stand-in.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrlQuery>

namespace vex::test {

// A code enters issued when it is handed out and spent when it is exchanged; it is never removed
// from either. Refresh tokens also stay listed, which is what lets them be used again.
struct OAuthStandIn::State
{
    mutable QMutex mutex;
    QStringList issued;
    QStringList spent;
    QStringList refreshTokens;
    OAuthStandIn::TokensHook tokensHook;
    bool denyNext = false;
    bool holdNext = false;
    int next = 1;
};

namespace {

// Answers an authorize request with a held page, a denial or a code. The hold is tested first and
// each flag clears itself when used, so with both set the first request gets the sign-in page and
// the second is denied.
Reply redirectBack(const std::shared_ptr<OAuthStandIn::State> &state, const RecordedRequest &request)
{
    const QUrlQuery asked(QString::fromUtf8(request.query));
    QUrl target(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    // A missing or relative redirect_uri has no scheme and ends here, before the flags are read,
    // so a pending hold or denial waits for the next usable request.
    if (!target.isValid() || target.scheme().isEmpty())
        return Reply::text("no redirect_uri", 400);
    // Starting from the target's own query keeps parameters that were already part of
    // redirect_uri.
    QUrlQuery answer(target);
    {
        QMutexLocker lock(&state->mutex);
        if (state->holdNext) {
            state->holdNext = false;
            return Reply::text("<html><head><title>Sign in</title></head><body><form>"
                               "<input name=\"user\"><input name=\"password\" type=\"password\">"
                               "<button>Sign in</button></form></body></html>")
                .header("Content-Type", "text/html; charset=utf-8");
        }
        if (state->denyNext) {
            state->denyNext = false;
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        } else {
            // The first code is "code/1+x" and travels as "code%2F1%2Bx". A client that fails to
            // decode it sends back a code that is not in issued.
            const QString code = QStringLiteral("code/%1+x").arg(state->next++); // needs encoding on the way back
            state->issued.append(code);
            answer.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
        }
    }
    // The value is decoded and then encoded again, so a "&" or "=" inside it cannot split the
    // query. A request without state gets none back, whereas scope is always added, even when
    // empty or after a denial.
    if (asked.hasQueryItem(QStringLiteral("state")))
        answer.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(asked.queryItemValue(
                                                         QStringLiteral("state"), QUrl::FullyDecoded))));
    answer.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(QUrl::toPercentEncoding(asked.queryItemValue(
                                                     QStringLiteral("scope"), QUrl::FullyDecoded))));
    // The values are already percent-encoded, so strict parsing is used instead of the tolerant
    // mode, which tries to repair the text.
    target.setQuery(answer.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return Reply::withStatus(302).header("Location", target.toEncoded());
}

// Trades a code or a refresh token for tokens whose text shows where they came from. Code
// "code/1+x" gives "access-code/1+x" and "refresh-code/1+x"; using that refresh token gives
// "access-refresh-code/1+x".
Reply exchange(const std::shared_ptr<OAuthStandIn::State> &state, const RecordedRequest &request)
{
    const QUrlQuery form(QString::fromUtf8(request.body));
    const QString grant = form.queryItemValue(QStringLiteral("grant_type"));
    QString access;
    QString refresh;
    OAuthStandIn::TokensHook hook;
    {
        QMutexLocker lock(&state->mutex);
        if (grant == QLatin1String("refresh_token")) {
            // A refresh token it issued gives a new access token and stays valid.
            refresh = form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
            if (!state->refreshTokens.contains(refresh))
                return Reply::json(R"({"error":"invalid_grant"})", 400);
            // Derived from the refresh token alone, so repeated refreshes with one token return
            // the same text.
            access = QStringLiteral("access-") + refresh;
        } else {
            const QString code = form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
            // An unknown code, a code used before and any other grant type all get the same
            // invalid_grant. The code is marked spent only after this check, so a wrong grant type
            // does not use it up.
            if (!state->issued.contains(code) || state->spent.contains(code) ||
                grant != QLatin1String("authorization_code"))
                return Reply::json(R"({"error":"invalid_grant"})", 400);
            state->spent.append(code);
            access = QStringLiteral("access-") + code;
            refresh = QStringLiteral("refresh-") + code;
            state->refreshTokens.append(refresh);
        }
        // Copied under the lock but called after it is released, so the hook can call
        // issuedCodes() or denyNext() without deadlocking. It runs before the reply is built, so a
        // test learns the tokens before the client receives them.
        hook = state->tokensHook;
    }
    if (hook)
        hook(access, refresh);
    const QJsonObject tokens{{QStringLiteral("access_token"), access},
                             {QStringLiteral("refresh_token"), refresh},
                             {QStringLiteral("token_type"), QStringLiteral("bearer")},
                             {QStringLiteral("expires_in"), 3600}};
    return Reply::json(QJsonDocument(tokens).toJson(QJsonDocument::Compact));
}

} // namespace

OAuthStandIn::OAuthStandIn() : m_state(std::make_shared<State>()) {}

OAuthStandIn::~OAuthStandIn()
{
    stop();
}

QByteArray OAuthStandIn::googleAuthorizePath()
{
    return "/o/oauth2/v2/auth";
}

QByteArray OAuthStandIn::googleTokenPath()
{
    return "/token";
}

QByteArray OAuthStandIn::facebookDialogPath()
{
    return "/v18.0/dialog/oauth";
}

QByteArray OAuthStandIn::facebookTokenPath()
{
    return "/v18.0/oauth/access_token";
}

QByteArray OAuthStandIn::twitchAuthorizePath()
{
    return "/oauth2/authorize";
}

QByteArray OAuthStandIn::twitchTokenPath()
{
    return "/oauth2/token";
}

QByteArray OAuthStandIn::appleAuthorizePath()
{
    return "/auth/authorize";
}

// Authorize paths answer GET and token paths answer POST; tokenRequests() relies on that split.
// The handlers capture the shared state instead of this, so they do not depend on the object's
// lifetime.
bool OAuthStandIn::start(QString *error)
{
    const std::shared_ptr<State> state = m_state;
    for (const QByteArray &path :
         {googleAuthorizePath(), facebookDialogPath(), twitchAuthorizePath(), appleAuthorizePath()})
        m_server.route("GET", path, [state](const RecordedRequest &request) { return redirectBack(state, request); });
    for (const QByteArray &path : {googleTokenPath(), facebookTokenPath(), twitchTokenPath()})
        m_server.route("POST", path, [state](const RecordedRequest &request) { return exchange(state, request); });
    return m_server.start(0, error);
}

void OAuthStandIn::stop()
{
    m_server.stop();
}

// Changes only the listed host entries and keeps the file's other keys and hosts. The address is
// baseUrl() as it stands at the time of the call. Content that is not a JSON object counts as
// empty, so the result then holds nothing but these hosts.
bool OAuthStandIn::pointDeploymentAt(const QString &deploymentFile, QString *error) const
{
    QFile in(deploymentFile);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QJsonObject deployment = QJsonDocument::fromJson(in.readAll()).object();
    // Closed before the save because the same path is replaced below, and Windows refuses to
    // replace a file that is still open.
    in.close();
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    for (const char *key :
         {"googleAccounts", "googleOauth", "facebookWeb", "facebookGraph", "twitchIdentity", "appleId"})
        hosts.insert(QLatin1String(key), baseUrl());
    deployment.insert(QStringLiteral("hosts"), hosts);
    // QSaveFile writes to a temporary file and swaps it in on commit(), so a failed write leaves
    // the old deployment file as it was.
    QSaveFile out(deploymentFile);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    out.write(QJsonDocument(deployment).toJson());
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

// Affects one authorize request only. It is sent back with error=access_denied and no code, and
// the code counter does not move.
void OAuthStandIn::denyNext()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->denyNext = true;
}

// The next authorize request gets a sign-in page in place of a redirect, as if the user had not
// finished, so the program's redirect address is not called.
void OAuthStandIn::holdNext()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->holdNext = true;
}

// Replaces the earlier hook; an empty one turns the call off. An exchange that has already copied
// the old hook still runs it.
void OAuthStandIn::onTokensIssued(TokensHook hook)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->tokensHook = std::move(hook);
}

QStringList OAuthStandIn::issuedCodes() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->issued;
}

// Selects by method alone, so code exchanges and refreshes both appear, in the order the server
// lists them.
QList<RecordedRequest> OAuthStandIn::tokenRequests() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server.requests())
        if (request.method == "POST")
            found.append(request);
    return found;
}

// URL handlers are global to the process: while this object lives, QDesktopServices::openUrl() for
// http and https calls open() by name instead of starting a browser. The destructor unsets both
// schemes whoever registered them, so two of these objects should not overlap.
SystemBrowser::SystemBrowser()
{
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

SystemBrowser::~SystemBrowser()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// Only records the URL. Nothing is fetched until a test calls visit(), which lets it inspect the
// address first.
void SystemBrowser::open(const QUrl &url)
{
    m_opened.append(url);
}

// The count is the total since construction, not the number of new URLs: after one has been
// opened, pass 2 to wait for the next.
bool SystemBrowser::waitForOpened(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_opened.size() < count && !deadline.hasExpired()) {
        // Runs the event loop in slices of 20 ms, so that the program's own events, including the
        // one that leads to open(), are handled while waiting. The size and the deadline are
        // checked again between slices.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_opened.size() >= count;
}

// Fetches the URL as a browser would and blocks in a local event loop until the reply finishes or
// the time is up. If no response has arrived by then, the status attribute is unset and status
// becomes 0.
SystemBrowser::Visit SystemBrowser::visit(const QUrl &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Follows redirects except from https to http, so an authorize URL leads on to the program's
    // redirect address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    Visit visit;
    visit.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    visit.body = reply->readAll();
    // After redirects this is the last address reached, so a test can read the code, state or
    // error from its query.
    visit.finalUrl = reply->url();
    reply->deleteLater();
    return visit;
}

} // namespace vex::test
