#include "PasswordReset.h"

#include "OwnerOnlyFile.h"
#include "PasswordHash.h"
#include "local-services-constants.h"
#include "local-services-log.h"

#include <vex-account-store.h>
#include <vex-product-stand-in.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace vex::localsvc {

namespace {

constexpr qint64 kLinkLifetimeMs = 3600 * 1000;

QByteArray tokenHash(const QString &token)
{
    return QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex();
}

test::Reply gatewayError(const char *code, const char *message, int status = 400)
{
    const QJsonObject body{{QStringLiteral("code"), QLatin1String(code)},
                           {QStringLiteral("message"), QLatin1String(message)}};
    return test::Reply::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

test::Reply html(const QString &title, const QString &content, int status = 200)
{
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                        "<body><h1>%1</h1>%2</body></html>")
                             .arg(title, content);
    return test::Reply::withStatus(status, page.toUtf8()).header("Content-Type", "text/html; charset=utf-8");
}

// A token as issued: hex only, so that it can stand in the page as it is.
bool isToken(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

// The fields of a form body ("+" is a blank there).
QUrlQuery formFields(const QByteArray &body)
{
    QByteArray text = body;
    text.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(text));
}

} // namespace

PasswordReset::PasswordReset(AccountFile &accounts, const QString &mailFolder)
    : m_accounts(accounts), m_mailFolder(mailFolder)
{
    m_clock.start();
}

QByteArray PasswordReset::pagePath()
{
    return "/local/reset-password";
}

void PasswordReset::install(test::StandInServer &server)
{
    const QString pageUrl = server.baseUrl() + QString::fromLatin1(pagePath());
    server.route("GET", test::ProductStandIn::passwordResetPath(),
                 [this, pageUrl](const test::RecordedRequest &request) { return sendMail(request, pageUrl); });
    server.route("GET", pagePath(), [this](const test::RecordedRequest &request) { return page(request); });
    server.route("POST", pagePath(), [this](const test::RecordedRequest &request) { return setPassword(request); });
}

test::Reply PasswordReset::sendMail(const test::RecordedRequest &request, const QString &pageUrl)
{
    const QString email = request.queryValue(QStringLiteral("email")).trimmed();
    if (!m_accounts.hasAccount(email))
        return gatewayError("9010", "email not found");
    const QString token = QString::fromLatin1(randomBytes(32).toHex());
    const QString when = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString text = QStringLiteral("To: %1\nSubject: Reset your VexilRazeStudio password\n\n"
                                        "Open this link to choose a new password (it holds for one hour, once):\n"
                                        "%2?token=%3\n")
                             .arg(email, pageUrl, token);
    // Owner-only: the link is as good as the password.
    QDir().mkpath(m_mailFolder);
    QFile::setPermissions(m_mailFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile mail(QDir(m_mailFolder).filePath(QStringLiteral("reset-%1.txt").arg(when)));
    if (!mail.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !mail.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        mail.write(text.toUtf8()) != text.toUtf8().size()) {
        LOCALSVC_WARN("the reset mail could not be written to %s", qUtf8Printable(m_mailFolder));
        return gatewayError("-1", "the reset mail could not be delivered", 500);
    }
    {
        QMutexLocker lock(&m_mutex);
        m_links.insert(tokenHash(token), {email, m_clock.elapsed()});
    }
    LOCALSVC_INFO("reset mail delivered to %s", qUtf8Printable(mail.fileName()));
    return test::Reply::json(R"({"code":0})");
}

QString PasswordReset::emailOfToken(const QString &token)
{
    if (!isToken(token))
        return {};
    QMutexLocker lock(&m_mutex);
    const auto it = m_links.constFind(tokenHash(token));
    if (it == m_links.constEnd() || m_clock.elapsed() - it->issuedMs > kLinkLifetimeMs)
        return {};
    return it->email;
}

test::Reply PasswordReset::page(const test::RecordedRequest &request)
{
    const QString token = request.queryValue(QStringLiteral("token"));
    if (emailOfToken(token).isEmpty())
        return html(QStringLiteral("Reset your password"),
                    QStringLiteral("<p>This link is no longer valid. Ask for a new one in the studio.</p>"), 404);
    return html(QStringLiteral("Reset your password"),
                QStringLiteral("<form method=\"post\" action=\"%1\">"
                               "<input type=\"hidden\" name=\"token\" value=\"%2\">"
                               "<p><label>New password <input type=\"password\" name=\"password\"></label></p>"
                               "<p><label>Again <input type=\"password\" name=\"repeat\"></label></p>"
                               "<p>8 to 20 characters with a letter, a digit and a symbol.</p>"
                               "<p><button type=\"submit\">Set the password</button></p></form>")
                    .arg(QString::fromLatin1(pagePath()), token));
}

test::Reply PasswordReset::setPassword(const test::RecordedRequest &request)
{
    const QUrlQuery fields = formFields(request.body);
    const QString token = fields.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    const QString password = fields.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    const QString repeat = fields.queryItemValue(QStringLiteral("repeat"), QUrl::FullyDecoded);
    const QString title = QStringLiteral("Reset your password");
    const QString email = emailOfToken(token);
    if (email.isEmpty())
        return html(title, QStringLiteral("<p>This link is no longer valid. Ask for a new one in the studio.</p>"),
                    404);
    if (password != repeat || !test::passwordFollowsRule(password))
        return html(title,
                    QStringLiteral("<p>The two passwords differ or do not follow the rule (8 to 20 characters with a "
                                   "letter, a digit and a symbol). <a href=\"%1?token=%2\">Try again</a>.</p>")
                        .arg(QString::fromLatin1(pagePath()), token),
                    400);
    QString error;
    if (m_accounts.resetPassword(email, password, &error) != AccountFile::Outcome::Done) {
        LOCALSVC_WARN("the password could not be reset: %s", qUtf8Printable(error));
        return html(title, QStringLiteral("<p>The password could not be changed. Please try again.</p>"), 500);
    }
    {
        QMutexLocker lock(&m_mutex);
        m_links.remove(tokenHash(token));
    }
    return html(title, QStringLiteral("<p>Your password was changed. Sign in with it in the studio.</p>"));
}

} // namespace vex::localsvc
