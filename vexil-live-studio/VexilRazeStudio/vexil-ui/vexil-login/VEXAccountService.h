#pragma once
// The account, policy and notice facts that the lower callback tables read,
// answered by the account store, the policy data and the notice handler.
#include <IAccountService.h>

class VEXAccountService : public IAccountService
{
public:
    // Installs the one service for the process, and the channel-login dialog of the frontend API.
    static void install();

    QString token() const override;
    QString email() const override;
    QString profileThumbnailUrl() const override;
    QString nickname() const override;
    QString userCode() const override;
    QByteArray sessionCookie() const override;
    QString businessServiceName() const override;
    QVariantMap policyCommon() const override;
    QMap<QString, QString> policyCallbackUrls() const override;
    std::tuple<QString, QString, QString, QString> policyConnection() const override;
    void fetchNewNotice(const QObject *receiver, const QString &url, const QString &hmacKey,
                        const std::function<void(const QVariantMap &)> &callback) override;
};
