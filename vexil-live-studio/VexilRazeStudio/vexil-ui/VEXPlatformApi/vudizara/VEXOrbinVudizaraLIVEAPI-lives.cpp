// Broadcasts, schedules, categories, push notifications and notices.
#include "VEXOrbinVudizaraLIVEAPI.h"
#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "vudizara-constants.h"
#include "vudizara-log.h"

#include <vex-net-url-values.h>

using API = VEXOrbinVudizaraLIVEAPI;
using namespace vudizara;

namespace {

// Ids from the service go into paths percent-encoded.
QString segment(const QString &id)
{
    // An id such as a/b becomes a%2Fb and so stays one path segment instead of adding a second.
    // The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

API::Url pathUrl(const QString &path)
{
    return API::Url{QUrl(API::urlForPath(path)), QString()};
}

const QObject *orPlatform(const QObject *receiver, const VEXPlatformOrbinVudizaraRAZE *platform)
{
    // A caller that names no receiver gets the platform in its place, so the request still has an
    // object to be tied to.
    return receiver ? receiver : platform;
}

API::PropertyMap quietSet()
{
    return {{VEXAPIOrbinVudizaraAll, {{kShowAlertProperty, false}}}};
}

API::PropertyMap silentSet()
{
    // Unlike quietSet this turns off the token-expiry handling as well as the alert, so the
    // caller's failure callback has to deal with an expired token itself.
    return {{VEXAPIOrbinVudizaraAll, {{kShowAlertProperty, false}, {kHandleTokenExpireProperty, false}}}};
}

} // namespace

// One callback serves both outcomes: Success comes with the parsed broadcast and empty bytes, a
// failure with its type, a default broadcast and the raw reply. It is called without a null check,
// so it must be set; this holds for the methods below that wrap a callback, except stopLiving.
void API::createNowLiving(VEXPlatformOrbinVudizaraRAZE *platform, const QJsonObject &body,
                          const LivingCallback &callback, const QObject *receiver, const ReceiverCheck &check)
{
    postJson(
        platform, pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_NOW_LIVING_ACT), body,
        UrlType::VEXCreateNowLiving,
        [callback](const QJsonDocument &document) {
            callback(VEXAPIOrbinVudizaraSuccess, OrbinVudizaraLivingInfo(document.object()), {});
        },
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &reply) { callback(type, {}, reply); }, receiver,
        check);
}

// The schedule is named by its id in the path, so unlike createNowLiving this takes no body from
// the caller.
void API::createScheduleLiving(VEXPlatformOrbinVudizaraRAZE *platform, const QString &scheduleId,
                               const LivingCallback &callback, const QObject *receiver, const ReceiverCheck &check)
{
    customJson(
        platform,
        pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_SCHEDULE_LIVING_ACT.arg(segment(scheduleId))),
        UrlType::VEXCreateScheduleLiving,
        [callback](const QJsonDocument &document) {
            callback(VEXAPIOrbinVudizaraSuccess, OrbinVudizaraLivingInfo(document.object()), {});
        },
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &reply) { callback(type, {}, reply); }, receiver,
        check, {}, false);
}

void API::getLivingInfo(VEXPlatformOrbinVudizaraRAZE *platform, bool quiet, const LivingInfoCallback &callback,
                        const QObject *receiver, const ReceiverCheck &check)
{
    getLivingInfo(platform, platform->getLivingInfo().id, quiet, callback, receiver, check);
}

// quiet suppresses the common alert through quietSet, which leaves the token-expiry setting
// untouched. The failure's raw reply is dropped, because this callback has room for a type and a
// broadcast but no bytes.
void API::getLivingInfo(VEXPlatformOrbinVudizaraRAZE *platform, const QString &id, bool quiet,
                        const LivingInfoCallback &callback, const QObject *receiver, const ReceiverCheck &check)
{
    getJson(
        platform, pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_GET_LIVING_INFO_ACT.arg(segment(id))),
        UrlType::VEXGetLivingInfo,
        [callback](const QJsonDocument &document) {
            callback(VEXAPIOrbinVudizaraSuccess, OrbinVudizaraLivingInfo(document.object()));
        },
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &) { callback(type, {}); },
        orPlatform(receiver, platform), check, {}, {}, true, quiet ? quietSet() : PropertyMap());
}

// The reply document of a successful update is ignored: the caller learns of the success but gets
// no refreshed broadcast, and has to call getLivingInfo if it needs one.
void API::updateNowLiving(VEXPlatformOrbinVudizaraRAZE *platform, const QString &id, const QJsonObject &body,
                          const BodyCallback &callback, const QObject *receiver, const ReceiverCheck &check)
{
    putJson(
        platform, pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_LIVING_ACT.arg(segment(id))), body,
        UrlType::VEXUpdateNowLiving, [callback](const QJsonDocument &) { callback(VEXAPIOrbinVudizaraSuccess, {}); },
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &reply) { callback(type, reply); }, receiver, check);
}

// Shares the update path with updateNowLiving; what differs is the UrlType and that the reply is
// parsed into a ScheduleInfo.
void API::updateScheduleInfo(VEXPlatformOrbinVudizaraRAZE *platform, const QString &scheduleId, const QJsonObject &body,
                             const ScheduleCallback &callback, const QObject *receiver, const ReceiverCheck &check)
{
    putJson(
        platform, pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_LIVING_ACT.arg(segment(scheduleId))),
        body, UrlType::VEXUpdateScheduleLiving,
        [callback](const QJsonDocument &document) {
            callback(VEXAPIOrbinVudizaraSuccess, ScheduleInfo(document.object()), {});
        },
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &reply) { callback(type, {}, reply); }, receiver,
        check);
}

void API::stopLiving(const VEXPlatformOrbinVudizaraRAZE *platform, bool saveVideo,
                     const std::function<void(bool)> &callback, const QObject *receiver, const ReceiverCheck &check)
{
    // Both values have to go into a single arg call. An encoded id such as a%2Fb contains %2, and
    // a second, chained arg call would take that for a place marker and put the 1 or 0 of
    // saveVideo there too.
    const QString path = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_STOP_LIVING_ACT.arg(
        segment(platform->getLivingInfo().id), QString::number(saveVideo ? 1 : 0));
    // Built by hand instead of through the JSON helpers, so the auth, device and routing headers
    // are set here. Both handlers reduce the result to a bool, and a null callback is allowed.
    vex::http::Request request;
    request.method("PATCH")
        .id(kPlatformName)
        .hmacUrl(QUrl(urlForPath(path)), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .rawHeader(kAuthHeader, platform->getAccessToken())
        .rawHeader(kDeviceHeader, platform->getSoftwareUUid())
        .rawHeader(kRoutingHeader, VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_HEADER_ACT)
        .userAgent(kUserAgent)
        .workInMainThread()
        .withLog()
        .receiver(receiver, check)
        .okResult([callback](const vex::http::Reply &) {
            VUDIZARA_INFO("Orbin Vudizara Raze stop orbinshopping living success");
            if (callback)
                callback(true);
        })
        .failResult([callback](const vex::http::Reply &) {
            VUDIZARA_INFO("Orbin Vudizara Raze stop orbinshopping living failed");
            if (callback)
                callback(false);
        });
    vex::http::request(request);
}

// quiet changes two things together: the UrlType becomes the filter variant, and silentSet turns
// off the alert and token-expiry handling.
void API::getScheduleList(VEXPlatformOrbinVudizaraRAZE *platform, int page, bool quiet,
                          const ScheduleListCallback &callback, const QObject *receiver, const ReceiverCheck &check)
{
    getJson(
        platform, pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_SCHEDULE_LIST_ACT),
        quiet ? UrlType::VEXGetScheduleListFilter : UrlType::VEXGetScheduleList,
        [callback](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            QList<ScheduleInfo> kept;
            for (const QJsonValue &element : object.value(QStringLiteral("list")).toArray()) {
                // Entries whose presetting is false or missing are dropped. Of three entries with
                // true, false and no value, one is kept, while page and totalCount are still read
                // from the reply without adjustment; the list can therefore be shorter than a full
                // page, and its length says nothing about further pages.
                const QJsonObject entry = element.toObject();
                if (json_getBool(entry, QStringLiteral("presetting"), false))
                    kept.append(ScheduleInfo(entry));
            }
            // Plain integer reading: a numeric text counts as 0 here.
            callback(VEXAPIOrbinVudizaraSuccess, kept, object.value(QStringLiteral("page")).toInt(0),
                     object.value(QStringLiteral("totalCount")).toInt(0), {});
        },
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &reply) { callback(type, {}, 0, 0, reply); },
        orPlatform(receiver, platform), check, {},
        {{QStringLiteral("pageNum"), page}, {QStringLiteral("pageSize"), kSchedulePageSize}}, true,
        quiet ? silentSet() : PropertyMap(), false, true);
}

void API::getCategoryList(VEXPlatformOrbinVudizaraRAZE *platform, const CategoryListCallback &callback,
                          const QObject *receiver, const ReceiverCheck &check)
{
    getJson(
        platform, pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_CATEGORY_LIST_ACT), UrlType::VEXGetCategoryList,
        [callback](const QJsonDocument &document) {
            QList<RazeCategory> categories;
            // The reply is a bare array. Any other JSON value would read as an empty array and
            // give an empty list; an element that is no object still adds a category, built from
            // an empty object.
            for (const QJsonValue &element : document.array())
                categories.append(RazeCategory(element.toObject()));
            callback(VEXAPIOrbinVudizaraSuccess, categories);
        },
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &) { callback(type, {}); },
        orPlatform(receiver, platform), check, {}, {}, true, {}, false, true);
}

void API::sendPushNotification(VEXPlatformOrbinVudizaraRAZE *platform, const QObject *receiver,
                               const SuccessCallback &ok, const FailCallback &fail, const ReceiverCheck &check)
{
    getJson(platform,
            pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_PSUH_NOTIFICATION_ACT.arg(
                segment(platform->getLivingInfo().id))),
            UrlType::VEXSendPushNotification, ok, fail, orPlatform(receiver, platform), check, {},
            {{QStringLiteral("categoryType"), QStringLiteral("RAZE_ONAIR")}}, true, {}, true, false);
}

void API::sendNotice(VEXPlatformOrbinVudizaraRAZE *platform, const QJsonObject &notice, const QObject *receiver,
                     const SuccessCallback &ok, const FailCallback &fail, const ReceiverCheck &check)
{
    // silentSet keeps a failed notice away from the common alert and the token-expiry handling, so
    // fail is where the caller learns of it.
    postJson(platform, pathUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_SEND_NOTICE_ACT), notice,
             UrlType::VEXSendNoticeRequest, ok, fail, orPlatform(receiver, platform), check, {}, silentSet());
}
