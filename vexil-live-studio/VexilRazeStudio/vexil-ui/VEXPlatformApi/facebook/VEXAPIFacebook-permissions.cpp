// The permission check before a list, a live or a target's data, and the
// re-request through Facebook's authorisation dialog in the browser view.
#include "VEXAPIFacebook.h"

#include "VEXPlatformFacebook.h"
#include "facebook-constants.h"
#include "facebook-log.h"

#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <QJsonArray>
#include <QSet>
#include <QUrlQuery>

using namespace facebook_constants;

namespace {

QString userToken()
{
    VEXPlatformFacebook *platform = VEXPlatformFacebook::first();
    return platform ? platform->getAccessToken() : QString();
}

} // namespace

void VEXAPIFacebook::checkPermission(VEXAPI id, const QList<QString> &permissions, const ResultCallback &callback,
                                     QWidget *parent)
{
    const QString url = getFaceboolURL(QStringLiteral("me/permissions"));
    const vex::http::Request request =
        graphRequest(QStringLiteral("me/permissions")).urlParam(QStringLiteral("access_token"), userToken());
    printRequestStartLog(id, url);
    const QPointer<QWidget> parentGuard(parent);
    startRequestApi(
        id, request,
        [this, id, permissions, callback, parentGuard](const QJsonObject &reply) {
            callback(checkPermissionSuccess(reply, permissions, id, parentGuard.data()));
        },
        callback);
}

VEXErrorHandler::RetData VEXAPIFacebook::checkPermissionSuccess(const QJsonObject &reply,
                                                                const QList<QString> &permissions, VEXAPI id,
                                                                QWidget *parent) const
{
    QStringList all;
    QStringList granted;
    for (const QJsonValue &entry : reply.value(QStringLiteral("data")).toArray()) {
        const QJsonObject object = entry.toObject();
        const QString name = object.value(QStringLiteral("permission")).toString();
        all << name;
        if (object.value(QStringLiteral("status")).toString() == QLatin1String("granted"))
            granted << name;
    }
    const QString requested = QStringList(permissions).join(',');
    QSet<QString> grantedSet(granted.begin(), granted.end());
    const QSet<QString> requestedSet(permissions.begin(), permissions.end());
    if (permissions.isEmpty() || grantedSet.intersect(requestedSet).size() == permissions.size()) {
        FACEBOOK_INFO("VEXAPIFacebook %s Include requested permissions, authorized permissions: [%s], requested "
                      "permissions: [%s], all permissions: [%s]",
                      getApiName(id), qUtf8Printable(granted.join(',')), qUtf8Printable(requested),
                      qUtf8Printable(all.join(',')));
        return makeRetData(VEXErrorHandler::SUCCESS);
    }
    if (goFacebookRequestPermission(permissions, parent)) {
        FACEBOOK_INFO("VEXAPIFacebook %s Go to the Facebook window to re-authorize successfully, authorized "
                      "permissions: [%s], requested permissions: [%s], all permissions: [%s]",
                      getApiName(id), qUtf8Printable(granted.join(',')), qUtf8Printable(requested),
                      qUtf8Printable(all.join(',')));
        return makeRetData(VEXErrorHandler::SUCCESS);
    }
    FACEBOOK_INFO("VEXAPIFacebook %s Go to Facebook window to re-authorize failed", getApiName(id));
    VEXErrorHandler::ExtraData extra;
    extra.url = QStringLiteral("checkPermission");
    return VEXErrorHandler::getAlertStringByVexilCode(VEXErrorHandler::CHANNEL_FACEBOOK_DECLINED, kPlatformName,
                                                      QString(), extra);
}

QUrl VEXAPIFacebook::getPermissionRequestUrl(const QString &scope) const
{
    QUrl url(permissionDialogUrl());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), VEXNetUrlValues::CHANNEL_FACEBOOK_CLIENT_ID_ACT);
    query.addQueryItem(QStringLiteral("redirect_uri"), VEXNetUrlValues::CHANNEL_FACEBOOK_REDIRECTURL_ACT);
    query.addQueryItem(QStringLiteral("auth_type"), QStringLiteral("rerequest"));
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("granted_scopes"));
    query.addQueryItem(QStringLiteral("scope"), scope);
    url.setQuery(query);
    return url;
}

bool VEXAPIFacebook::goFacebookRequestPermission(const QList<QString> &permissions, QWidget *parent) const
{
    const QUrl url = getPermissionRequestUrl(QStringList(permissions).join(','));
    const QString redirect = VEXNetUrlValues::CHANNEL_FACEBOOK_REDIRECTURL_ACT;
    QVariantHash result;
    const vex_page_check_fn check = [this, permissions, redirect](QVariantHash &, const QString &address,
                                                                  const vex_string_map &) {
        if (redirect.isEmpty() || !address.startsWith(redirect))
            return VEXResultCheckingResult(1);
        return VEXResultCheckingResult(containsRequestPermissionList(address, permissions) ? 0 : 2);
    };
    return vex_browser_view(result, url, {}, kPlatformName, std::string(), check, parent, true);
}

bool VEXAPIFacebook::containsRequestPermissionList(const QString &url, const QList<QString> &permissions) const
{
    const QString query = QUrl(url).query(QUrl::FullyDecoded);
    QString grantedPart;
    for (const QString &piece : query.split('&')) {
        if (piece.startsWith(QLatin1String("granted_scopes"), Qt::CaseInsensitive)) {
            grantedPart = piece;
            break;
        }
    }
    if (permissions.isEmpty())
        return false;
    for (const QString &permission : permissions)
        if (!grantedPart.contains(permission, Qt::CaseInsensitive))
            return false;
    return true;
}
