// The user's groups and pages and the game search, with and without their
// permission checks.
#include "VEXAPIFacebook.h"

#include "VEXPlatformFacebook.h"
#include "facebook-constants.h"

#include <QJsonArray>

using namespace facebook_constants;

namespace {

QString userToken()
{
    VEXPlatformFacebook *platform = VEXPlatformFacebook::first();
    return platform ? platform->getAccessToken() : QString();
}

template <typename Record> QList<Record> recordsOf(const QJsonObject &reply)
{
    QList<Record> records;
    for (const QJsonValue &entry : reply.value(QStringLiteral("data")).toArray())
        records.append(Record(entry.toObject()));
    return records;
}

} // namespace

template <typename Record>
static void sendList(VEXAPIFacebook *client, VEXAPIFacebook::VEXAPI id, const QString &path,
                     const QMap<QString, QString> &params, const QString &successText,
                     const std::function<void(const VEXErrorHandler::RetData &, const QList<Record> &)> &callback)
{
    QMap<QString, QString> query = params;
    query.insert(QStringLiteral("access_token"), userToken());
    const vex::http::Request request =
        vex::http::Request(vex::http::Exclude::DefaultHeaders).url(QUrl(client->getFaceboolURL(path))).urlParams(query);
    client->printRequestStartLog(id, client->getFaceboolURL(path));
    client->startRequestApi(
        id, request,
        [client, id, successText, callback](const QJsonObject &reply) {
            const QList<Record> records = recordsOf<Record>(reply);
            client->printRequestSuccessLog(id, successText.arg(records.size()));
            callback(VEXAPIFacebook::makeRetData(VEXErrorHandler::SUCCESS), records);
        },
        [callback](const VEXErrorHandler::RetData &failure) { callback(failure, {}); });
}

void VEXAPIFacebook::getMyGroupListRequest(const GroupCallback &callback)
{
    sendList<FacebookGroupInfo>(this, VEXAPIGetMyGroupListRequest, QStringLiteral("me/groups"),
                                {{QStringLiteral("fields"), QStringLiteral("name,picture")}},
                                QStringLiteral("get my group count is %1"), callback);
}

void VEXAPIFacebook::getMyPageListRequest(const PageCallback &callback)
{
    sendList<FacebookPageInfo>(this, VEXAPIGetMyPageListRequest, QStringLiteral("me/accounts"), {},
                               QStringLiteral("get my page count is %1"), callback);
}

void VEXAPIFacebook::searchGameTagListByKeyword(const GameCallback &callback, const QString &keyword)
{
    sendList<FacebookGameInfo>(this, VEXAPIGetMyGameListRequest, QStringLiteral("search"),
                               {{QStringLiteral("type"), QStringLiteral("game")}, {QStringLiteral("q"), keyword}},
                               QStringLiteral("get search game count is %1"), callback);
}

void VEXAPIFacebook::getMyGroupListRequestAndCheckPermission(const GroupCallback &callback, QWidget *parent)
{
    checkPermission(
        VEXAPICheckMyGroupListPermission, kGroupListPermissions,
        [this, callback](const VEXErrorHandler::RetData &result) {
            if (result.vexilCode == VEXErrorHandler::SUCCESS)
                getMyGroupListRequest(callback);
            else
                callback(result, {});
        },
        parent);
}

void VEXAPIFacebook::getMyPageListRequestAndCheckPermission(const PageCallback &callback, QWidget *parent)
{
    checkPermission(
        VEXAPICheckMyPageListPermission, kPageListPermissions,
        [this, callback](const VEXErrorHandler::RetData &result) {
            if (result.vexilCode == VEXErrorHandler::SUCCESS)
                getMyPageListRequest(callback);
            else
                callback(result, {});
        },
        parent);
}
