#pragma once
// The one client of the Facebook Graph API (main thread). Every request is
// built by one of its operations and sent by startRequestApi under a request
// id. The same request asked again while it runs gives its answer to every
// asker. A different one beside it is sent as well and answers its own asker,
// except where it carries a later choice of the user (a game search, a live
// video): it then aborts the earlier, whose caller hears nothing. Replies
// reach the open Facebook dialog or the main frame only while it lives, and
// every failure becomes an error record through the Facebook section of the
// error-code table. Access tokens and the app secret travel as query or form
// values only and never reach a log line.
#include "facebook-records.h"

#include <VEXErrorHandler.h>
#include <libnetclient.h>

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

class VEXAPIFacebook : public QObject
{
    Q_OBJECT
public:
    enum VEXAPI {
        VEXAPIGetLongRazeUserAccessToken = 0,
        VEXAPIGetUserInfo,
        VEXAPIGetMyGroupListRequest,
        VEXAPIGetMyPageListRequest,
        VEXAPIGetMyGameListRequest,
        VEXAPICheckMyGroupListPermission,
        VEXAPICheckMyPageListPermission,
        VEXAPICheckTimelineLivingPermission,
        VEXAPICheckGroupLivingPermission,
        VEXAPICheckGroupGetInfoPermission,
        VEXAPICheckPageLivingPermission,
        VEXAPICheckPageGetInfoPermission,
        VEXAPIStartTimelineLiving,
        VEXAPIStartGroupLiving,
        VEXAPIStartPageLiving,
        VEXAPIGetFacebookItemUserInfo,
        VEXAPIGetRazeVideoStatisticRequest,
        VEXAPIGetRazeVideoTitleDescRequest,
        VEXAPIGetRazeVideoPrivacyRequest,
        VEXAPIUpdateFacebookLiving,
        VEXAPIStopFacebookLiving,
    };
    Q_ENUM(VEXAPI)

    // The prepared and running broadcast.
    struct FacebookPrepareRazeInfo
    {
        QString title;
        QString description;
        QString firstName;
        QString secondName;
        QString secondId;
        QString gameName;
        QString gameId;
        QString razeId;
        QString videoId;
        QString shareLink;
        QString streamUrl;
    };

    using ResultCallback = std::function<void(const VEXErrorHandler::RetData &)>;
    using TokenCallback = std::function<void(const VEXErrorHandler::RetData &, const QString &token)>;
    using UserCallback = std::function<void(const VEXErrorHandler::RetData &, const QString &name,
                                            const QString &picturePath, const QString &userId)>;
    using GroupCallback = std::function<void(const VEXErrorHandler::RetData &, const QList<FacebookGroupInfo> &)>;
    using PageCallback = std::function<void(const VEXErrorHandler::RetData &, const QList<FacebookPageInfo> &)>;
    using GameCallback = std::function<void(const VEXErrorHandler::RetData &, const QList<FacebookGameInfo> &)>;
    using StartCallback = std::function<void(const VEXErrorHandler::RetData &, const QString &streamUrl,
                                             const QString &razeId, const QString &videoId, const QString &shareLink)>;
    using ItemInfoCallback = std::function<void(const VEXErrorHandler::RetData &, QString name, QString picturePath)>;
    using TitleDescCallback =
        std::function<void(const VEXErrorHandler::RetData &, const QString &title, const QString &description)>;
    using PrivacyCallback = std::function<void(const VEXErrorHandler::RetData &, QString privacyId)>;

    static VEXAPIFacebook *instance();
    ~VEXAPIFacebook() override;

    static QString getFaceboolURL(const QString &path);
    void startRequestApi(VEXAPI id, const vex::http::Request &request,
                         const std::function<void(const QJsonObject &)> &onSuccess,
                         const std::function<void(const VEXErrorHandler::RetData &)> &onFailure);
    VEXErrorHandler::RetData handleApiErrorCode(VEXAPI id, int statusCode, const QByteArray &body,
                                                QNetworkReply::NetworkError error) const;
    void printRequestStartLog(VEXAPI id, const QString &url, const QString &extra = {}) const;
    void printRequestSuccessLog(VEXAPI id, const QString &extra = {}) const;
    const char *getApiName(VEXAPI id) const;
    static VEXErrorHandler::RetData makeRetData(VEXErrorHandler::ErrCode code);

    // ---- permissions
    void checkPermission(VEXAPI id, const QList<QString> &permissions, const ResultCallback &callback, QWidget *parent);
    VEXErrorHandler::RetData checkPermissionSuccess(const QJsonObject &reply, const QList<QString> &permissions,
                                                    VEXAPI id, QWidget *parent) const;
    bool goFacebookRequestPermission(const QList<QString> &permissions, QWidget *parent) const;
    QUrl getPermissionRequestUrl(const QString &scope) const;
    bool containsRequestPermissionList(const QString &url, const QList<QString> &permissions) const;

    // ---- groups, pages, games
    void getMyGroupListRequest(const GroupCallback &callback);
    void getMyPageListRequest(const PageCallback &callback);
    void searchGameTagListByKeyword(const GameCallback &callback, const QString &keyword);
    void getMyGroupListRequestAndCheckPermission(const GroupCallback &callback, QWidget *parent);
    void getMyPageListRequestAndCheckPermission(const PageCallback &callback, QWidget *parent);

    // ---- token and user
    void getLongRazeUserAccessToken(const TokenCallback &callback);
    void getUserInfo(const UserCallback &callback);

    // ---- live videos
    void startLiving(VEXAPI id, const QString &targetId, const QString &privacy, const QString &accessToken,
                     const StartCallback &callback);
    void getFacebookShareLink(const QJsonObject &reply, QString &link) const;
    void getFacebookItemUserInfo(const QString &itemId, const ItemInfoCallback &callback);
    void getRazeVideoTitleDesRequest(const QString &razeId, const TitleDescCallback &callback);
    void getTimelinePrivacyRequest(const QString &razeId, const PrivacyCallback &callback);
    void updateFacebookLiving(const QString &razeId, const QString &privacy, const ResultCallback &callback);
    void stopFacebookLiving(const QString &razeId, const ResultCallback &callback) const;
    void downloadSyncImage(const QString &url, QString &path) const;

private:
    VEXAPIFacebook() = default;
    // A Graph request without the product's default headers: they carry the
    // product's device and user identifiers, which are not Facebook's to see.
    static vex::http::Request graphRequest(const QString &path);

    // One asker of a running request: its callbacks and the receiver that guards them.
    struct Waiter
    {
        std::function<void(const QJsonObject &)> onSuccess;
        std::function<void(const VEXErrorHandler::RetData &)> onFailure;
        QPointer<QObject> receiver;
        bool guarded = false;
    };
    struct Pending
    {
        vex::http::Request request;
        QPointer<QObject> receiver;
        bool guarded = false;
        QList<Waiter> waiters;
    };
    // The askers of a request still pending under its id, which it no longer is then.
    std::optional<QList<Waiter>> takeWaiters(VEXAPI id, const vex::http::RequestImpl *sent);
    void answer(const QList<Waiter> &waiters, const std::function<void(const Waiter &)> &deliver);

    QMap<VEXAPI, QList<Pending>> pendingRequests;
};
