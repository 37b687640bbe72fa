// Live videos: create on a timeline, group or page, the share link, a target's
// name and picture, the running video's title, description and privacy, the
// update and the end.
#include "VEXAPIFacebook.h"

#include "VEXPlatformFacebook.h"
#include "facebook-constants.h"
#include "facebook-image.h"

#include <VEXAPICommon.h>

#include <vex-net-url-values.h>
#include <vex-ui-modal.h>

#include <QPointer>
#include <QUrlQuery>

using namespace facebook_constants;

namespace {

VEXPlatformFacebook *platform()
{
    return VEXPlatformFacebook::first();
}

VEXAPIFacebook::FacebookPrepareRazeInfo prepared()
{
    VEXPlatformFacebook *facebook = platform();
    return facebook ? facebook->getPrepareInfo() : VEXAPIFacebook::FacebookPrepareRazeInfo();
}

QString userToken()
{
    VEXPlatformFacebook *facebook = platform();
    return facebook ? facebook->getAccessToken() : QString();
}

QString razeToken()
{
    VEXPlatformFacebook *facebook = platform();
    return facebook ? facebook->getRazeAccessToken() : QString();
}

QString orEmptyWord(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("empty") : text;
}

// The form of a create or an update: every field is sent, empty ones too.
QMap<QString, QVariant> liveForm(const VEXAPIFacebook::FacebookPrepareRazeInfo &info, const QString &privacy,
                                 const QString &token)
{
    return {{QStringLiteral("title"), info.title},
            {QStringLiteral("description"), info.description},
            {QStringLiteral("privacy"), privacy},
            {QStringLiteral("access_token"), token},
            {QStringLiteral("fields"), QStringLiteral("embed_html,secure_stream_url,video")},
            {QStringLiteral("game_id"), info.gameId}};
}

} // namespace

void VEXAPIFacebook::startLiving(VEXAPI id, const QString &targetId, const QString &privacy, const QString &accessToken,
                                 const StartCallback &callback)
{
    const FacebookPrepareRazeInfo info = prepared();
    const QString path = targetId + QStringLiteral("/raze_videos");
    QMap<QString, QVariant> form = liveForm(info, privacy, accessToken);
    form.insert(QStringLiteral("status"), QStringLiteral("RAZE_NOW"));
    const vex::http::Request request = graphRequest(path).method(vex::http::Method::Post).form(form);
    printRequestStartLog(id, getFaceboolURL(path),
                         QStringLiteral("first name is %1, second name is %2, title is %3, description is %4, "
                                        "privacy is %5, gameName is %6")
                             .arg(info.firstName, info.secondName, orEmptyWord(info.title),
                                  orEmptyWord(info.description), orEmptyWord(privacy), orEmptyWord(info.gameName)));
    startRequestApi(
        id, request,
        [this, id, callback](const QJsonObject &reply) {
            const QString streamUrl = reply.value(QStringLiteral("secure_stream_url")).toString();
            const QString razeId = reply.value(QStringLiteral("id")).toString();
            const QString videoId =
                reply.value(QStringLiteral("video")).toObject().value(QStringLiteral("id")).toString();
            QString shareLink;
            getFacebookShareLink(reply, shareLink);
            printRequestSuccessLog(id, QStringLiteral("razeId: %1, videoId: %2").arg(razeId, videoId));
            callback(makeRetData(VEXErrorHandler::SUCCESS), streamUrl, razeId, videoId, shareLink);
        },
        [callback](const VEXErrorHandler::RetData &failure) { callback(failure, {}, {}, {}, {}); });
}

void VEXAPIFacebook::getFacebookShareLink(const QJsonObject &reply, QString &link) const
{
    const QString html = reply.value(QStringLiteral("embed_html")).toString();
    for (const QString &piece : html.split(QLatin1Char(' '))) {
        if (!piece.startsWith(QLatin1String("src=")))
            continue;
        QString decoded = QUrl::fromPercentEncoding(piece.toUtf8());
        decoded.remove(QStringLiteral("src="));
        const QUrl url(decoded, QUrl::TolerantMode);
        for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            if (key.compare(QLatin1String("href"), Qt::CaseInsensitive) == 0) {
                link = QString(value).remove(QLatin1Char('"'));
                break;
            }
        }
    }
}

void VEXAPIFacebook::getFacebookItemUserInfo(const QString &itemId, const ItemInfoCallback &callback)
{
    const vex::http::Request request = graphRequest(itemId).urlParams(
        QMap<QString, QString>{{QStringLiteral("access_token"), razeToken()},
                               {QStringLiteral("fields"), QStringLiteral("name,picture.type(large)")}});
    printRequestStartLog(VEXAPIGetFacebookItemUserInfo, getFaceboolURL(itemId));
    startRequestApi(
        VEXAPIGetFacebookItemUserInfo, request,
        [this, callback](const QJsonObject &reply) {
            const QString name = reply.value(QStringLiteral("name")).toString();
            const auto [ok, downloaded] = VEXAPICommon::downloadImageSync(this, vex_facebook_picture_url(reply));
            const QString path = ok ? downloaded : QString();
            printRequestSuccessLog(
                VEXAPIGetFacebookItemUserInfo,
                QStringLiteral("title: %1, download image is succeed: %2").arg(name).arg(path.isEmpty() ? 0 : 1));
            callback(makeRetData(VEXErrorHandler::SUCCESS), name, path);
        },
        [callback](const VEXErrorHandler::RetData &failure) { callback(failure, {}, {}); });
}

void VEXAPIFacebook::getRazeVideoTitleDesRequest(const QString &razeId, const TitleDescCallback &callback)
{
    const vex::http::Request request = graphRequest(razeId).urlParams(
        QMap<QString, QString>{{QStringLiteral("access_token"), userToken()},
                               {QStringLiteral("fields"), QStringLiteral("title,description")}});
    printRequestStartLog(VEXAPIGetRazeVideoTitleDescRequest, getFaceboolURL(razeId));
    startRequestApi(
        VEXAPIGetRazeVideoTitleDescRequest, request,
        [this, callback](const QJsonObject &reply) {
            const QString title = reply.value(QStringLiteral("title")).toString();
            const QString description = reply.value(QStringLiteral("description")).toString();
            printRequestSuccessLog(
                VEXAPIGetRazeVideoTitleDescRequest,
                QStringLiteral("title is %1, description is %2").arg(orEmptyWord(title), description));
            callback(makeRetData(VEXErrorHandler::SUCCESS), title, description);
        },
        [callback](const VEXErrorHandler::RetData &failure) { callback(failure, {}, {}); });
}

void VEXAPIFacebook::getTimelinePrivacyRequest(const QString &razeId, const PrivacyCallback &callback)
{
    const vex::http::Request request = graphRequest(razeId).urlParams(QMap<QString, QString>{
        {QStringLiteral("access_token"), userToken()}, {QStringLiteral("fields"), QStringLiteral("privacy")}});
    printRequestStartLog(VEXAPIGetRazeVideoPrivacyRequest, getFaceboolURL(razeId));
    startRequestApi(
        VEXAPIGetRazeVideoPrivacyRequest, request,
        [this, callback](const QJsonObject &reply) {
            QString privacyId = TimelineOnlymeId;
            if (reply.contains(QStringLiteral("privacy"))) {
                const QString value =
                    reply.value(QStringLiteral("privacy")).toObject().value(QStringLiteral("value")).toString();
                if (value == QLatin1String("ALL_FRIENDS"))
                    privacyId = TimelineFriendId;
                else if (value == QLatin1String("EVERYONE"))
                    privacyId = TimelinePublicId;
                printRequestSuccessLog(VEXAPIGetRazeVideoPrivacyRequest, QStringLiteral(" privacy:%1").arg(value));
            }
            callback(makeRetData(VEXErrorHandler::SUCCESS), privacyId);
        },
        [callback](const VEXErrorHandler::RetData &failure) { callback(failure, {}); });
}

void VEXAPIFacebook::updateFacebookLiving(const QString &razeId, const QString &privacy, const ResultCallback &callback)
{
    const FacebookPrepareRazeInfo info = prepared();
    const vex::http::Request request =
        graphRequest(razeId).method(vex::http::Method::Post).form(liveForm(info, privacy, razeToken()));
    printRequestStartLog(
        VEXAPIUpdateFacebookLiving, getFaceboolURL(razeId),
        QStringLiteral("first public name %1, second public name %2, title %3, description %4, "
                       "privacy %5, gameName %6")
            .arg(info.firstName, info.secondName, info.title, info.description, privacy, info.gameName));
    startRequestApi(
        VEXAPIUpdateFacebookLiving, request,
        [this, callback](const QJsonObject &) {
            printRequestSuccessLog(VEXAPIUpdateFacebookLiving);
            callback(makeRetData(VEXErrorHandler::SUCCESS));
        },
        callback);
}

void VEXAPIFacebook::stopFacebookLiving(const QString &razeId, const ResultCallback &callback) const
{
    const vex::http::Request request =
        graphRequest(razeId)
            .method(vex::http::Method::Post)
            .urlParams(QMap<QString, QString>{{QStringLiteral("access_token"), razeToken()},
                                              {QStringLiteral("end_raze_video"), QStringLiteral("true")}});
    printRequestStartLog(VEXAPIStopFacebookLiving, getFaceboolURL(razeId));
    const QPointer<const VEXAPIFacebook> client(this);
    if (QWidget *mainView = vex_get_main_view().data())
        request.receiver(mainView);
    // The end is reported on the main thread, where the platform manager runs.
    request.withLog(QString())
        .timeout(VEXIL_NET_REQUEST_TIMEOUT)
        .workInMainThread()
        .okResult([client, callback](const vex::http::Reply &) {
            if (client)
                client->printRequestSuccessLog(VEXAPIStopFacebookLiving);
            callback(makeRetData(VEXErrorHandler::SUCCESS));
        })
        .failResult([client, callback](const vex::http::Reply &reply) {
            callback(client ? client->handleApiErrorCode(VEXAPIStopFacebookLiving, reply.statusCode(), reply.data(),
                                                         reply.error())
                            : makeRetData(VEXErrorHandler::COMMON_UNKNOWN_ERROR));
        });
    vex::http::request(request);
}

void VEXAPIFacebook::downloadSyncImage(const QString &url, QString &path) const
{
    const auto [ok, downloaded] = VEXAPICommon::downloadImageSync(this, url);
    path = ok ? downloaded : QString();
}
