// The product stand-in's business sign-in, password change and picture routes.
#include "vex-product-stand-in.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace vex::test {

QByteArray ProductStandIn::businessServiceIdPath(const QString &serviceName)
{
    return "/vexil_pc/vexil-api/partner/ocp/name/" + QUrl::toPercentEncoding(serviceName);
}

QByteArray ProductStandIn::businessAuthorizePath(const QString &serviceId)
{
    return "/vexil_pc/vexil-auth-api/oauth/partner/" + QUrl::toPercentEncoding(serviceId) + "/authorize";
}

QByteArray ProductStandIn::businessTokenPath()
{
    return "/vexil_pc/vexil-auth-api/oauth/partner/callback";
}

QByteArray ProductStandIn::businessJoinPath()
{
    return "/vexil_pc/vexil-auth-api/auth/ocp/v1/joinLogin";
}

QByteArray ProductStandIn::changePasswordPath()
{
    return "/vexil_pc/vexil-auth-api/auth/email/v2/change/pw";
}

void ProductStandIn::offerBusinessSignIn(const QString &serviceName, const QByteArray &idReply,
                                         const QString &authorizeUrl)
{
    m_server.route("GET", businessServiceIdPath(serviceName), Reply::text(idReply));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (plain.match(QString::fromUtf8(idReply)).hasMatch())
        m_server.route(
            "GET", businessAuthorizePath(QString::fromUtf8(idReply)),
            Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("oauthAuthorizeUrl"), authorizeUrl}}).toJson()));
    m_server.route("GET", businessTokenPath(), [](const RecordedRequest &request) {
        if (request.queryValue(QStringLiteral("code")) != QLatin1String("ocp-code"))
            return Reply::json(R"({"code":"1301","message":"invalid code"})", 400);
        return Reply::json(R"({"access_token":"ocp-access","refresh_token":"ocp-refresh","expires_in":3600})");
    });
    const QJsonObject account{
        {QStringLiteral("token"), QStringLiteral("ocp-session-token")},
        {QStringLiteral("userCode"), QStringLiteral("U-ocp-1")},
        {QStringLiteral("hashedUserCode"), QStringLiteral("H-ocp-1")},
        {QStringLiteral("nickname"), serviceName},
        {QStringLiteral("authType"), QStringLiteral("ocp")},
        {QStringLiteral("profileThumbnailUrl"), m_server.baseUrl() + QStringLiteral("/ocp-profile.png")}};
    m_server.route("POST", businessJoinPath(),
                   Reply::json(QJsonDocument(account).toJson()).header("Set-Cookie", "ZEO_SES=ocp-ses; Path=/"));
}

void ProductStandIn::offerChangePassword()
{
    m_server.route("PUT", changePasswordPath(), [](const RecordedRequest &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (!request.header("Cookie").contains("ZEO_SES=") ||
            body.value(QStringLiteral("oldPw")).toString().isEmpty() ||
            body.value(QStringLiteral("newPw")).toString().isEmpty())
            return Reply::json(R"({"code":"1210","message":"wrong password"})", 400);
        return Reply::json(R"({"code":0})");
    });
}

void ProductStandIn::setChangePasswordReply(const Reply &reply)
{
    m_server.route("PUT", changePasswordPath(), reply);
}

QByteArray ProductStandIn::pngOfSize(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void ProductStandIn::offerPicture(const QByteArray &path, const QSize &size)
{
    m_server.route("GET", path, Reply::withStatus(200, pngOfSize(size)).header("Content-Type", "image/png"));
}

} // namespace vex::test
