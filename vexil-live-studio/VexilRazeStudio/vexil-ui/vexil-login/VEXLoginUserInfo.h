#pragma once
// The signed-in user's state (main thread). Not built yet: no login window
// stores one, so every value is empty unless set below.
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class VEXLoginUserInfo : public QObject
{
    Q_OBJECT
public:
    static VEXLoginUserInfo *getInstance();

    QString getAuthType() const;
    QString getUserCodeWithEncode() const;
    QString getToken() const;
    QString getprofileThumbanilUrl() const;
    QString getEmail() const;
    QString getNickname() const;
    QString getUserCode() const;
    // The UTF-8 value of the account cookie "ZEO_SES".
    QByteArray getVexilCookie() const;
    // The cloud business service the account belongs to, empty for other accounts.
    QString getOCPPlatformServiceName() const;

    // The session token, the profile image's address and the cloud business
    // service id of the signed-in account (in memory only).
    void setToken(const QString &token) { m_token = token; }
    void setProfileThumbnailUrl(const QString &url) { m_thumbnailUrl = url; }
    void setOCPServiceId(const QString &id) { m_ocpServiceId = id; }
    QString getOCPServiceId() const { return m_ocpServiceId; }
    // The stored account object ("token", "email", "profileThumbnailUrl",
    // "nickname", "userCode", "authType", "OCP_service_name", "ZEO_SES"); the
    // token and picture set above take precedence over its values.
    void setUserData(const QJsonObject &data) { m_data = data; }
    const QJsonObject &userData() const { return m_data; }

private:
    VEXLoginUserInfo() = default;

    QString m_token;
    QString m_thumbnailUrl;
    QString m_ocpServiceId;
    QJsonObject m_data;
};
