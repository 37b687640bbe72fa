#pragma once
// The shopping live platform (main thread): the account's token (the channel
// record's), device id and user record, the refresh of its channel through the
// service, the current broadcast record and the common handling of failures
// the error table knows. Not yet: the broadcast's life cycle, schedules,
// go-live checks and their dialogs; those steps run the base class's defaults.
#include "VEXOrbinVudizaraLIVEAPI.h"

#include <VEXPlatformBase.h>

#include <QList>
#include <QVariantMap>

#include <functional>

class VEXPlatformOrbinVudizaraRAZE : public VEXPlatformBase
{
    Q_OBJECT
public:
    using UserInfo = VEXOrbinVudizaraLIVEAPI::OrbinVudizaraUserInfo;
    using LivingInfo = VEXOrbinVudizaraLIVEAPI::OrbinVudizaraLivingInfo;
    using RecordsCallback = std::function<void(const QList<QVariantMap> &)>;

    VEXPlatformOrbinVudizaraRAZE();

    int getServiceType() const override { return int(VEXServiceType::OrbinVudizaraRaze); }

    // The prepared broadcast's schedule is a planned high-resolution one.
    bool isHighResolutionSlvByPrepareInfo() const { return false; }

    QString getAccessToken() const;
    // Stores the token in the channel record and tells the channel store.
    void setAccessToken(const QString &token);
    QString getSoftwareUUid() const { return m_deviceId; }

    const UserInfo &getUserInfo() const { return m_userInfo; }
    // Refreshes the account through the service and hands the callback the
    // updated channel record, once.
    void getUserInfo(const QString &platformName, const QVariantMap &record, const RecordsCallback &callback,
                     bool clearRazeInfo);
    QVariantMap getUserInfoFinished(const QVariantMap &record, VEXAPIOrbinVudizaraType type, const UserInfo &user,
                                    const QString &platformName, const QByteArray &reply, int statusCode,
                                    QNetworkReply::NetworkError networkError);

    const LivingInfo &getLivingInfo() const { return m_livingInfo; }
    void setLivingInfo(const LivingInfo &info) { m_livingInfo = info; }
    void clearRazeInfo();

    // A failure the error table knew exactly: the expired-token handling or its alert.
    void handleCommonApiType(const VEXErrorHandler::RetData &record, VEXAPIOrbinVudizaraType type,
                             VEXOrbinVudizaraLIVEAPI::UrlType urlType,
                             const VEXOrbinVudizaraLIVEAPI::PropertyMap &properties);

signals:
    void closeDialogByExpired();

private:
    void onTokenExpired(const VEXErrorHandler::RetData &record);

    QString m_deviceId;
    UserInfo m_userInfo;
    LivingInfo m_livingInfo;
    bool m_tokenAlertShowing = false;
};
