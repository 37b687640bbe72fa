#pragma once
// The Facebook platform of one channel (service type 3; main thread). It keeps
// the working copy of the channel record that a refresh fills, the share
// targets with their item lists (privacy options, groups, pages, games), the
// prepared and running live video and the open live-information dialog, and
// takes part in a broadcast: it creates the live video from its dialog, hands
// the stream server and key on, and ends the video at the end.
#include "IVEXFacebookHost.h"
#include "VEXAPIFacebook.h"
#include "facebook-constants.h"
#include "facebook-records.h"

#include <VEXPlatformBase.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class VEXPlatformFacebook : public VEXPlatformBase
{
    Q_OBJECT
public:
    using Callback = std::function<void(const VEXErrorHandler::RetData &)>;
    using PrivacyCallback = std::function<void(const VEXErrorHandler::RetData &, const QString &)>;

    VEXPlatformFacebook();
    ~VEXPlatformFacebook() override;

    // The first Facebook platform that exists (the one the Graph client
    // serves), or null.
    static VEXPlatformFacebook *first();
    // Installed by the live-information layer; not owned. The layer installs its host as the
    // default during static initialisation: a host set by name (a test's, or none) wins whichever
    // initialiser runs first.
    static void setHost(IVEXFacebookHost *host);
    static void setDefaultHost(IVEXFacebookHost *host);
    static IVEXFacebookHost *facebookHost();

    // ---- the broadcast steps
    int getServiceType() const override { return int(VEXServiceType::Facebook); }
    void onPrepareRaze(bool value) override;
    void onAlRazeStarted(bool value) override;
    void onRazeEnded() override;
    QString getServiceRazeLink() override;
    QJsonObject getWebChatParams() override;
    QJsonObject getRazeStartParams() override;

    void startLiving(const Callback &callback);
    void updateLiving(const Callback &callback);
    void setStreamUrlAndStreamKey();
    bool isPrivateChat() const;

    // ---- source record and state
    void setSrcInfo(const QMap<QString, QVariant> &record);
    const QMap<QString, QVariant> &getSrcInfo() const { return srcInfo; }
    void insertSrcInfo(const QString &key, const QVariant &value) { srcInfo.insert(key, value); }
    void clearInfoData();
    QString getAccessToken() const;
    QString getRazeAccessToken() const;
    QString getTimelinePrivacy() const;
    QString getGameId(const QString &gameName) const;
    QStringList getShareObjectList() const { return shareObjectList; }
    QStringList getItemNameList(const QString &itemType) const;
    QStringList getItemIdList(const QString &itemType) const;
    void getItemInfo(const QString &itemType, const int &index, QString &name, QString &id) const;
    QString getItemName(const QString &id, const QString &itemType) const;
    void setPrepareInfo(const VEXAPIFacebook::FacebookPrepareRazeInfo &info) { prepareInfo = info; }
    const VEXAPIFacebook::FacebookPrepareRazeInfo &getPrepareInfo() const { return prepareInfo; }
    void insertParentPointer(QWidget *dialog) { parentPointer = dialog; }
    QWidget *getParentPointer() const { return parentPointer.data(); }
    QString getUserName() const { return userName; }
    QString getUserId() const { return userId; }
    QString getLivingPrivacy() const { return livingPrivacy; }

    // The share target of the prepared record, by its shown name.
    bool isTimelineTarget() const;
    bool isGroupTarget() const;
    bool isPageTarget() const;

    // ---- requests
    void getLongLivedUserAccessToken(const Callback &callback);
    void getUserInfo(const Callback &callback);
    void getMyGroupListRequestAndCheckPermission(const Callback &callback, QWidget *parent);
    void getMyPageListRequestAndCheckPermission(const Callback &callback, QWidget *parent);
    void getGameTagListByKeyword(const Callback &callback, const QString &keyword);
    void requestItemInfoRequest(const Callback &callback);
    void getLivingVideoTitleDescRequest(const Callback &callback);
    void getTimelinePrivacyRequest(const Callback &callback);
    void getLivingTimelinePrivacyRequest(const PrivacyCallback &callback);

    // ---- the stored channel record
    void getUserInfoSuccess(const QString &userId, const QString &name, const QString &iconPath);
    void getFacebookItemUserInfoFinished(const VEXErrorHandler::RetData &result, const QString &name,
                                         const QString &iconPath, const QString &targetName);
    void updateChannelInfos(const QMap<QString, QVariant> &values, bool notify) const;
    void updateChannelInfo(const QString &key, const QVariant &value, bool notify) const;
    void currentPrivacyInconsistentDisplay(const QString &privacyId);
    void setPrivacyToTimeline();
    void resetRazeInfo();

signals:
    // The running video's chat turned private or public (the chat window's notice).
    void privateChatChanged(bool oldPrivate, bool newPrivate);

private:
    void writeRefreshError(const VEXErrorHandler::RetData &result);
    // What a live video is created with: the share target and its choice, the
    // title, the description and the game.
    QString targetKey() const;
    // Runs the reads that follow a create (privacy for a timeline, the target's data).
    void readBackCreated(bool timeline, const Callback &callback);
    // Ends the live video a prepare step created and did not take live.
    void endUnusedLive();

    QStringList shareObjectList;
    QList<FacebookPrivacyInfo> privacyItemList;
    QList<FacebookGroupInfo> groupItemList;
    QList<FacebookPageInfo> pageItemList;
    QList<FacebookGameInfo> gameItemList;
    QMap<QString, QVariant> srcInfo;
    QPointer<QWidget> parentPointer;
    QString userName;
    QString userIconPath;
    QString livingPrivacy;
    // Whether the chat of the video was private when last told to the chat page.
    bool chatPrivate = false;
    QString userId;
    VEXAPIFacebook::FacebookPrepareRazeInfo prepareInfo;
    // Set while the live video created by the running prepare step has not gone
    // live: an OK pressed again with the same values reuses it.
    QString createdTarget;
};

// A shown text of the platform: the locale's text of the key, or the key.
QString vex_facebook_text(const char *key);
