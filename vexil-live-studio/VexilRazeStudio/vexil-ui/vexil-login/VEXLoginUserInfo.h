#pragma once
// The signed-in user's state (main thread). Not built yet: no login is ever
// stored, so every value is empty.
#include <QByteArray>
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

private:
    VEXLoginUserInfo() = default;
};
