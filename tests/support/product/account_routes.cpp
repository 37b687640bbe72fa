// The product stand-in's e-mail account routes: sign-in, sign-up and the password-reset mail.
#include "vex-product-stand-in.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QUuid>

namespace vex::test {

struct ProductStandIn::AccountRouteState
{
    mutable QMutex mutex;
    std::shared_ptr<IAccountStore> store;
    bool termsOnNextJoin = false;
    QStringList resetMails;

    std::shared_ptr<IAccountStore> accounts() const
    {
        QMutexLocker lock(&mutex);
        return store;
    }
};

namespace {

constexpr int kRetryLimit = 5;

Reply gatewayError(const char *code, const char *message, int status = 400)
{
    const QJsonObject body{{QStringLiteral("code"), QLatin1String(code)},
                           {QStringLiteral("message"), QLatin1String(message)}};
    return Reply::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

Reply signedIn(const StandInAccount &account, const QByteArray &session)
{
    const QByteArray hashed =
        QCryptographicHash::hash(account.userCode.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QJsonObject body{{QStringLiteral("token"), QString::fromLatin1(session)},
                           {QStringLiteral("userCode"), account.userCode},
                           {QStringLiteral("hashedUserCode"), QString::fromLatin1(hashed)},
                           {QStringLiteral("email"), account.email},
                           {QStringLiteral("nickname"), account.nickname},
                           {QStringLiteral("authType"), QStringLiteral("email")}};
    return Reply::json(QJsonDocument(body).toJson(QJsonDocument::Compact))
        .header("Set-Cookie", "ZEO_SES=" + session + "; Path=/; HttpOnly");
}

QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

bool passwordFollowsRule(const QString &password)
{
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression symbol(QStringLiteral("[^A-Za-z0-9]"));
    return password.size() >= 8 && password.size() <= 20 && password.contains(letter) && password.contains(digit) &&
           password.contains(symbol);
}

QByteArray ProductStandIn::emailLoginPath()
{
    return "/vexil_pc/vexil-auth-api/auth/email/v2/simple/login";
}

QByteArray ProductStandIn::emailJoinPath()
{
    return "/vexil_pc/vexil-auth-api/auth/email/v2/simple/join";
}

QByteArray ProductStandIn::passwordResetPath()
{
    return "/vexil_pc/vexil-auth-api/auth/email/reset/pw";
}

void ProductStandIn::setAccountStore(std::shared_ptr<IAccountStore> store)
{
    if (!m_accountState)
        routeAccounts();
    QMutexLocker lock(&m_accountState->mutex);
    m_accountState->store = store ? std::move(store) : std::make_shared<MemoryAccountStore>();
    m_accounts = m_accountState->store;
}

void ProductStandIn::requireTermsOnNextJoin()
{
    if (!m_accountState)
        routeAccounts();
    QMutexLocker lock(&m_accountState->mutex);
    m_accountState->termsOnNextJoin = true;
}

QStringList ProductStandIn::passwordResetMails() const
{
    if (!m_accountState)
        return {};
    QMutexLocker lock(&m_accountState->mutex);
    return m_accountState->resetMails;
}

void ProductStandIn::routeAccounts()
{
    if (!m_accountState) {
        m_accountState = std::make_shared<AccountRouteState>();
        m_accountState->store = m_accounts ? m_accounts : std::make_shared<MemoryAccountStore>();
        m_accounts = m_accountState->store;
    }
    const std::shared_ptr<AccountRouteState> state = m_accountState;

    m_server.route("POST", emailLoginPath(), [state](const RecordedRequest &request) {
        const QJsonObject body = bodyOf(request);
        const std::shared_ptr<IAccountStore> accounts = state->accounts();
        std::optional<StandInAccount> account = accounts->find(body.value(QStringLiteral("email")).toString());
        if (!account)
            return gatewayError("1110", "user not exist");
        if (account->blocked)
            return gatewayError("1120", "account blocked");
        if (account->failedSignIns >= kRetryLimit)
            return gatewayError("1220", "password retry exceeded");
        if (!accounts->passwordMatches(*account, body.value(QStringLiteral("password")).toString())) {
            ++account->failedSignIns;
            accounts->update(*account);
            return account->failedSignIns >= kRetryLimit ? gatewayError("1220", "password retry exceeded")
                                                         : gatewayError("1210", "id and password not match");
        }
        account->failedSignIns = 0;
        accounts->update(*account);
        const QByteArray session = accounts->openSession(*account);
        if (session.isEmpty())
            return gatewayError("-1", "no session");
        return signedIn(*account, session);
    });

    m_server.route("POST", emailJoinPath(), [state](const RecordedRequest &request) {
        const QJsonObject body = bodyOf(request);
        {
            QMutexLocker lock(&state->mutex);
            if (state->termsOnNextJoin) {
                state->termsOnNextJoin = false;
                return gatewayError("10000", "agreement required");
            }
        }
        const std::shared_ptr<IAccountStore> accounts = state->accounts();
        StandInAccount account;
        account.email = body.value(QStringLiteral("email")).toString();
        account.password = body.value(QStringLiteral("password")).toString();
        account.nickname = body.value(QStringLiteral("nickname")).toString();
        if (accounts->find(account.email))
            return gatewayError("2120", "already signed up");
        if (!passwordFollowsRule(account.password))
            return gatewayError("2400", "invalid password");
        if (account.email.isEmpty() || account.nickname.isEmpty() || !body.value(QStringLiteral("agreement")).toBool())
            return gatewayError("-1", "bad request");
        StandInAccount stored;
        if (!accounts->add(account, &stored))
            return gatewayError("2120", "already signed up");
        const QByteArray session = accounts->openSession(stored);
        if (session.isEmpty())
            return gatewayError("-1", "no session");
        return signedIn(stored, session);
    });

    m_server.route("GET", passwordResetPath(), [state](const RecordedRequest &request) {
        const QString email = request.queryValue(QStringLiteral("email"));
        if (!state->accounts()->find(email))
            return gatewayError("9010", "email not found");
        QMutexLocker lock(&state->mutex);
        state->resetMails.append(email);
        return Reply::json(R"({"code":0})");
    });
}

} // namespace vex::test
