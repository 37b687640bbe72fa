#pragma once
// What the callback tables need of the signed-in account, the policy document and
// the notices. The product layer implements it and installs it at start; until
// then every account value reads as empty.
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <tuple>

class IAccountService
{
public:
    virtual ~IAccountService() = default;

    virtual QString token() const = 0;
    virtual QString email() const = 0;
    virtual QString profileThumbnailUrl() const = 0;
    virtual QString nickname() const = 0;
    virtual QString userCode() const = 0;
    // The session cookie as name=value.
    virtual QByteArray sessionCookie() const = 0;
    // The cloud business service of the account, empty for other accounts.
    virtual QString businessServiceName() const = 0;

    virtual QVariantMap policyCommon() const = 0;
    virtual QMap<QString, QString> policyCallbackUrls() const = 0;
    // (url, ssl, fall-back url, fall-back ssl) of the gateway.
    virtual std::tuple<QString, QString, QString, QString> policyConnection() const = 0;

    // Fetches the notices, then calls back on the main thread with the new one (empty when
    // none) while the receiver lives.
    virtual void fetchNewNotice(const QObject *receiver, const QString &url, const QString &hmacKey,
                                const std::function<void(const QVariantMap &)> &callback) = 0;
};

void SetAccountService(IAccountService *service);
// Null until the product layer installed one.
IAccountService *AccountService();
