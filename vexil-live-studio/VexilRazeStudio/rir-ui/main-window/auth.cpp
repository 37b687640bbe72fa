#include "auth.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "RIRBasic.h"

#include <RIRApp.h>

#include <RemoteTextThread.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-deployment.h>

#include <rir/platform.h>
#include <rir/rir-data.h>
#include <rir/rir-service.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <vector>

#include <sys/stat.h>

void ExecThreadedWithoutBlocking(std::function<void()> func, const QString &title, const QString &text);

namespace {

struct AuthInfo
{
    Auth::Def def;
    Auth::CreateFunction create;
};

struct OAuthInfo
{
    Auth::Def def;
    OAuth::LoginFunction login;
    OAuth::DeleteCookiesFunction deleteCookies;
};

std::vector<AuthInfo> &authDefs()
{
    static std::vector<AuthInfo> defs;
    return defs;
}

std::vector<OAuthInfo> &loginCBs()
{
    static std::vector<OAuthInfo> defs;
    return defs;
}

bool matches(const Auth::Def &def, const std::string &service)
{
    return service.find(def.service) != std::string::npos;
}

config_t *profileConfig()
{
    RIRBasic *window = RIRBasic::Get();
    return window ? static_cast<config_t *>(window->Config) : nullptr;
}

uint64_t nowSeconds()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The credential store: one owner-only file per service below the user's
// configuration folder, so tokens never sit in the profile's basic.ini.
QString credentialPath(const std::string &service)
{
    char path[1024];
    if (GetAppConfigPath(path, sizeof(path), "VexilRazeStudio/credentials") <= 0)
        return {};
    QByteArray safe = QUrl::toPercentEncoding(QString::fromStdString(service));
    return QString::fromUtf8(path) + QLatin1Char('/') + QString::fromLatin1(safe) + QStringLiteral(".json");
}

QJsonObject readCredentials(const std::string &service)
{
    QFile file(credentialPath(service));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeCredentials(const std::string &service, const QJsonObject &values)
{
    const QString path = credentialPath(service);
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), S_IRWXU);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

} // namespace

void Auth::RegisterAuth(const Def &d, CreateFunction create)
{
    authDefs().push_back({d, std::move(create)});
}

std::shared_ptr<Auth> Auth::Create(const std::string &service)
{
    for (const AuthInfo &info : authDefs())
        if (matches(info.def, service))
            return info.create();
    return nullptr;
}

Auth::Type Auth::AuthType(const std::string &service)
{
    for (const AuthInfo &info : authDefs())
        if (matches(info.def, service))
            return info.def.type;
    return Type::None;
}

bool Auth::External(const std::string &service)
{
    for (const AuthInfo &info : authDefs())
        if (matches(info.def, service))
            return info.def.externalOAuth;
    return false;
}

void Auth::Load()
{
    RIRBasic *window = RIRBasic::Get();
    config_t *config = profileConfig();
    if (!window || !config)
        return;
    const char *type = config_get_string(config, config::kSectionAuth, config::kType);
    window->auth = Create(type ? type : "");
    if (!window->auth) {
        window->SetBroadcastFlowEnabled(false);
        return;
    }
    if (!window->auth->LoadInternal())
        return;
    window->auth->LoadUI();
    window->SetBroadcastFlowEnabled(window->auth->broadcastFlow());
}

void Auth::Save()
{
    if (vex_get_app_exiting())
        return;
    RIRBasic *window = RIRBasic::Get();
    config_t *config = profileConfig();
    if (!window || !config)
        return;
    if (window->auth) {
        config_set_string(config, config::kSectionAuth, config::kType, window->auth->service().c_str());
        window->auth->SaveInternal();
        config_save_safe(config, "tmp", nullptr);
    } else if (config_has_user_value(config, config::kSectionAuth, config::kType)) {
        config_remove_value(config, config::kSectionAuth, config::kType);
        config_save_safe(config, "tmp", nullptr);
    }
}

void OAuth::RegisterOAuth(const Def &d, CreateFunction create, LoginFunction login, DeleteCookiesFunction deleteCookies)
{
    loginCBs().push_back({d, std::move(login), std::move(deleteCookies)});
    RegisterAuth(d, std::move(create));
}

std::shared_ptr<Auth> OAuth::Login(QWidget *parent, const std::string &service)
{
    for (const OAuthInfo &info : loginCBs())
        if (matches(info.def, service))
            return info.login(parent, service);
    return nullptr;
}

void OAuth::DeleteCookies(const std::string &service)
{
    for (const OAuthInfo &info : loginCBs())
        if (matches(info.def, service) && info.deleteCookies)
            info.deleteCookies();
}

void OAuth::SaveInternal()
{
    config_t *config = profileConfig();
    if (!config)
        return;
    const char *section = service().c_str();
    writeCredentials(service(), {{QStringLiteral("RefreshToken"), QString::fromStdString(refreshToken)},
                                 {QStringLiteral("Token"), QString::fromStdString(token)}});
    // Tokens that an older version kept in the profile file leave it.
    config_remove_value(config, section, "RefreshToken");
    config_remove_value(config, section, "Token");
    config_set_uint(config, section, "ExpireTime", expire_time);
    config_set_int(config, section, "ScopeVer", currentScopeVer);
}

bool OAuth::LoadInternal()
{
    config_t *config = profileConfig();
    if (!config)
        return false;
    const char *section = service().c_str();
    const QJsonObject stored = readCredentials(service());
    auto secret = [&](const char *key) {
        if (stored.contains(QLatin1String(key)))
            return stored.value(QLatin1String(key)).toString().toStdString();
        const char *value = config_get_string(config, section, key);
        return std::string(value ? value : "");
    };
    refreshToken = secret("RefreshToken");
    token = secret("Token");
    expire_time = config_get_uint(config, section, "ExpireTime");
    currentScopeVer = int(config_get_int(config, section, "ScopeVer"));
    return implicit ? !token.empty() : !refreshToken.empty();
}

bool OAuth::TokenExpired() const
{
    // Added on the left, not subtracted: an expire time below 5 must not wrap round to the far future.
    return token.empty() || nowSeconds() + 5 > expire_time;
}

bool OAuth::GetToken(const char *url, const std::string &clientId, const std::string &secret,
                     const std::string &redirectUri, int scopeVersion, const std::string &authCode, bool retry)
{
    return GetTokenInternal(url, clientId, secret, redirectUri, scopeVersion, authCode, retry);
}

bool OAuth::GetToken(const char *url, const std::string &clientId, int scopeVersion, const std::string &authCode,
                     bool retry)
{
    return GetTokenInternal(url, clientId, {}, {}, scopeVersion, authCode, retry);
}

QByteArray OAuth::TokenRequestBody(const std::string &clientId, const std::string &secret,
                                   const std::string &redirectUri, const std::string &authCode,
                                   const std::string &refresh)
{
    auto enc = [](const std::string &value) { return QUrl::toPercentEncoding(QString::fromStdString(value)); };
    QByteArray body = "action=redirect&client_id=" + enc(clientId);
    if (!secret.empty())
        body += "&client_secret=" + enc(secret);
    if (!redirectUri.empty())
        body += "&redirect_uri=" + enc(redirectUri);
    if (!authCode.empty())
        body += "&grant_type=authorization_code&code=" + enc(authCode);
    else
        body += "&grant_type=refresh_token&refresh_token=" + enc(refresh);
    return body;
}

bool OAuth::GetTokenInternal(const char *url, const std::string &clientId, const std::string &secret,
                             const std::string &redirectUri, int scopeVersion, const std::string &authCode, bool retry)
{
    const QString serviceName = QString::fromStdString(service());
    try {
        if (currentScopeVer > 0 && currentScopeVer < scopeVersion) {
            if (RequestNewLogin())
                return true;
            QMessageBox::warning(RIRBasic::Get(), QTStr("Auth.InvalidScope.Title"),
                                 QTStr("Auth.InvalidScope.Text").arg(serviceName));
        }
        if (authCode.empty() && !TokenExpired())
            return true;

        const QByteArray body = TokenRequestBody(clientId, secret, redirectUri, authCode, refreshToken);
        std::string output;
        std::string error;
        bool success = false;
        auto request = [&] {
            success = GetRemoteFile(url, output, error, nullptr, "application/x-www-form-urlencoded", "",
                                    body.constData(), std::vector<std::string>(), nullptr, 5, true, int(body.size()));
        };
        ExecThreadedWithoutBlocking(request, QTStr("Auth.Authing.Title"), QTStr("Auth.Authing.Text").arg(serviceName));
        if (!success || output.empty())
            throw ErrorInfo{"Failed to get token from remote", error};

        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            throw ErrorInfo{"Failed to parse json", parseError.errorString().toStdString()};
        const QJsonObject reply = document.object();
        const std::string replyError = reply.value(QStringLiteral("error")).toString().toStdString();
        if (!retry && replyError == "invalid_grant") {
            if (RequestNewLogin())
                return true;
        }
        if (!replyError.empty())
            throw ErrorInfo{replyError, reply.value(QStringLiteral("error_description")).toString().toStdString()};

        expire_time = nowSeconds() + uint64_t(reply.value(QStringLiteral("expires_in")).toInteger());
        token = reply.value(QStringLiteral("access_token")).toString().toStdString();
        if (token.empty())
            throw ErrorInfo{"Failed to get token from remote", error};
        if (!authCode.empty()) {
            const std::string refresh = reply.value(QStringLiteral("refresh_token")).toString().toStdString();
            if (refresh.empty())
                throw ErrorInfo{"Failed to get refresh token from remote", error};
            refreshToken = refresh;
            currentScopeVer = scopeVersion;
        }
        return true;
    } catch (const ErrorInfo &info) {
        if (!retry)
            QMessageBox::warning(
                RIRBasic::Get(), QTStr("Auth.AuthFailure.Title"),
                QTStr("Auth.AuthFailure.Text")
                    .arg(serviceName, QString::fromStdString(info.message), QString::fromStdString(info.error)));
        blog(LOG_WARNING, "%s: %s: %s", "GetTokenInternal", info.message.c_str(), info.error.c_str());
        return false;
    }
}

void OAuthStreamKey::OnStreamConfig()
{
    if (key_.empty())
        return;
    RIRBasic *window = RIRBasic::Get();
    rir_service_t *streaming = window ? window->GetService() : nullptr;
    if (!streaming)
        return;
    rir_data_t *settings = rir_service_get_settings(streaming);
    const bool bandwidthTest = rir_data_get_bool(settings, "bwtest");
    if (bandwidthTest && service() == "Twitch")
        rir_data_set_string(settings, "key", (key_ + "?bandwidthtest=true").c_str());
    else
        rir_data_set_string(settings, "key", key_.c_str());
    rir_service_update(streaming, settings);
    rir_data_release(settings);
}

// ---- The redirect listener.

namespace {

const char kResponseHead[] = "HTTP/1.0 200 OK\n"
                             "Connection: close\n"
                             "Content-Type: text/html; charset=UTF-8\n"
                             "Server: RIR Studio\n"
                             "\n"
                             "<html><head><title>RIR Studio</title></head>";
// %1: the icon's address (on the deployment's resource host), %2: the message.
const char kResponseBody[] = "<center><img src=\"%1\" alt=\"RIR\" class=\"center\" width=\"60\" height=\"60\"></center>"
                             "<center><p style=\"font-family:verdana; font-size:13pt\">%2</p></center>";
constexpr qsizetype kMaxRequest = 16 * 1024;

// The value of a query item that occurs exactly once; null otherwise.
QString singleValue(const QUrlQuery &query, const QString &key)
{
    const QStringList values = query.allQueryItemValues(key, QUrl::FullyDecoded);
    return values.size() == 1 ? values.front() : QString();
}

} // namespace

AuthListener::AuthListener(QObject *parent, const QString &expectedPath) : QObject(parent), path(expectedPath)
{
    server = new QTcpServer(this);
    connect(server, &QTcpServer::newConnection, this, &AuthListener::NewConnection);
    if (server->listen(QHostAddress::LocalHost, 0))
        blog(LOG_DEBUG, "Server started at port %d", int(server->serverPort()));
    else
        blog(LOG_DEBUG, "Server could not start");
}

quint16 AuthListener::GetPort() const
{
    return server && server->isListening() ? server->serverPort() : 0;
}

void AuthListener::NewConnection()
{
    QTcpSocket *socket = server->nextPendingConnection();
    if (!socket) {
        emit fail();
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        while (socket->bytesAvailable() > 0 && buffer->size() <= kMaxRequest)
            buffer->append(socket->readAll());
        // The request line and headers end with an empty line.
        if (!buffer->contains("\r\n\r\n") && !buffer->contains("\n\n") && buffer->size() <= kMaxRequest)
            return;
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        Handle(socket, *buffer);
    });
}

void AuthListener::Handle(QTcpSocket *socket, const QByteArray &request)
{
    socket->write(kResponseHead);
    // The request as it came, without the code it carries.
    static const QRegularExpression codeValue(QStringLiteral("([?&]code=)[^&\\s]*"));
    const QString logged = QString::fromLatin1(request).replace(codeValue, QStringLiteral("\\1<removed>"));
    blog(LOG_DEBUG, "redirect: %s", logged.toUtf8().constData());
    QString code;
    // "GET <target> HTTP/1.x" and nothing else on the first line.
    const QByteArray firstLine = request.left(request.indexOf('\n')).trimmed();
    const QList<QByteArray> parts = firstLine.split(' ');
    if (parts.size() != 3 || parts[0] != "GET" || !parts[2].startsWith("HTTP/1.")) {
        blog(LOG_WARNING, "redirect: not a GET request line");
    } else {
        const QUrl target(QString::fromLatin1(parts[1]), QUrl::StrictMode);
        const QUrlQuery query(target);
        if (!target.isValid() || target.path(QUrl::FullyDecoded) != path || !target.host().isEmpty()) {
            blog(LOG_WARNING, "redirect: unexpected path");
        } else {
            const QString state = singleValue(query, QStringLiteral("state"));
            if (state.isEmpty())
                blog(LOG_DEBUG, "no 'state' in server redirect");
            else if (expectedState.isEmpty() || state != expectedState)
                blog(LOG_WARNING, "state mismatch while handling redirect");
            else if ((code = singleValue(query, QStringLiteral("code"))).isEmpty())
                blog(LOG_DEBUG, "no 'code' in server redirect");
        }
    }
    const bool accepted = !code.isEmpty();
    QString host = vex_deployment_value(QStringLiteral("hosts.resource"));
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    const QString icon = host + QStringLiteral("/assets/images/new_icon_small-r.png");
    socket->write(
        QString::fromLatin1(kResponseBody)
            .arg(icon.toHtmlEscaped(), QTStr(accepted ? "YouTube.Auth.Ok" : "YouTube.Auth.NoCode").toHtmlEscaped())
            .toUtf8());
    socket->flush();
    socket->disconnectFromHost();
    if (accepted)
        emit ok(code);
    else
        emit fail();
}

QString vex_oauth_code_from_redirect(const QString &url, const QString &redirectPrefix, bool tokenMode)
{
    const QString key = tokenMode ? QStringLiteral("access_token=") : QStringLiteral("code=");
    if (!url.contains(key) || redirectPrefix.isEmpty() || !url.startsWith(redirectPrefix))
        return {};
    const qsizetype start = url.indexOf(key) + key.size();
    const qsizetype end = url.indexOf(QLatin1Char('&'), start);
    return url.mid(start, end < 0 ? -1 : end - start);
}
