#pragma once

// A loopback stand-in of the product's services (target vex_product_stand_in):
// app initialisation, session refresh (GET with the session cookie), the
// remote policy document, the action log, notices, the own service's status
// API (analytics records), the application update check with its package
// download and the contact-us upload, answering from the fixture files in
// tests/support/fixtures/product. It writes a deployment file that points
// every host of the bundle's deployment settings at itself.
//
//     vex::test::ProductStandIn services;
//     ASSERT_TRUE(services.start());
//     env.insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
//     ... run the program ...
//     EXPECT_TRUE(services.waitForStatus("/vexilpc/runapp"));

#include "vex-account-store.h"
#include "vex-custom-data-stand-in.h"
#include "vex-wizard-stand-in.h"
#include "vex-stand-in-server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vex::test {

class ProductStandIn
{
public:
    ProductStandIn();
    ~ProductStandIn();

    // Starts the server on 127.0.0.1 and writes the deployment file.
    bool start(QString *error = nullptr);
    void stop();

    StandInServer &server() { return m_server; }
    // The account server's custom channel routes, served from the start (a
    // test may put its own CustomDataStandIn on server() in their place).
    CustomDataStandIn &customData() { return *m_customData; }
    // The launch wizard's banner document (none offered) and pictures, served from the start.
    WizardStandIn &wizard() { return *m_wizard; }
    QString deploymentFile() const;

    // Paths the services answer, as the program requests them.
    static QByteArray appInitPath();
    static QByteArray noticePath();
    // The crash collector's upload of crash, block and disappearance reports.
    static QByteArray crashUploadPath();
    static QByteArray sessionPath();
    static QByteArray statusPrefix();
    static QByteArray appUpdatePath();
    static QByteArray latestUpdatePath();
    static QByteArray contactPath();
    static QByteArray packagePrefix();
    static QByteArray categoriesPath();
    static QByteArray businessServicePath(const QString &serviceId);
    static QByteArray policyPath();
    static QByteArray actionLogPath();
    // The terms agreement of a sign-in: 200 with the account and its "ZEO_SES" cookie.
    static QByteArray joinLoginPath();
    // The e-mail account routes below the auth gateway: sign-in (POST {"email",
    // "password"}), sign-up (POST {"email", "password", "nickname", "agreement"}) and
    // the password-reset mail (GET with the query item "email").
    static QByteArray emailLoginPath();
    static QByteArray emailJoinPath();
    static QByteArray passwordResetPath();

    // The accounts of the e-mail routes (a MemoryAccountStore until another is set).
    // Sign-in answers 200 with the account ({"token", "userCode", "hashedUserCode",
    // "email", "nickname", "authType"}) and a "ZEO_SES" cookie, else 400 with the
    // gateway's "code": "1110" no such account, "1120" blocked, "1210" wrong password,
    // "1220" a fifth wrong password in a row. Sign-up answers like a sign-in, or
    // "2120" when the address has an account, "2400" for a password against the rule.
    // The reset answers 200, or "9010" for an address without an account.
    void setAccountStore(std::shared_ptr<IAccountStore> store);
    std::shared_ptr<IAccountStore> accountStore() const { return m_accounts; }
    // The next sign-up is answered with the gateway's "code" 10000 (the terms must
    // be agreed to first) instead of creating the account.
    void requireTermsOnNextJoin();
    // The addresses the reset mails went to, in order.
    QStringList passwordResetMails() const;

    // The session refresh: 200 with a new token and a "ZEO_CHK" cookie when the request
    // carries the "ZEO_SES" cookie, 401 without it (default token "stand-in-session-token").
    void setSessionToken(const QString &token);
    // Another answer for every session refresh (a status and body, or a stall).
    void setSessionReply(const Reply &reply);
    // The remote policy document: the built-in copy's shape with this version and login list.
    void offerPolicy(int version, const QStringList &logins);
    void setPolicyReply(const Reply &reply);

    // The release the update check answers: version, package file name (its
    // bytes are served below packagePrefix()) and the checksum the reply gives
    // (empty: the SHA-256 of the bytes; "none": no checksum key), its updateType
    // ("NORMAL" or "FORCE"); the information pages are fixed: "en" and "kr" pages.
    void offerRelease(const QString &version, const QString &fileName, const QByteArray &bytes,
                      const QByteArray &checksum = {}, const QString &updateType = QStringLiteral("NORMAL"));
    // The update check answers "no update" (the gateway's error code 2005, status 400).
    void offerNoUpdate();
    // The latest-release page the update check may fetch after "no update".
    void setLatestRelease(const QByteArray &platformType, const QString &enPage, const QString &krPage);
    // The package URL of a file name, as the release names it.
    QString packageUrl(const QString &fileName) const;
    // The notice list the gateway answers (a JSON array of records), "{base}"
    // standing for the server's base URL; kept over start(), which otherwise
    // answers the fixture's record without notices.
    void setNotices(const QByteArray &body);
    // The resource categories list with the "library" category, whose
    // catalogue names the policy library item with this archive (a zip of the
    // folder "Library_Policy_PC"), served at an address of that version.
    void offerPolicyLibrary(const QByteArray &archive, int itemVersion = 1);
    // Adds one entry ({"categoryId", "version", "categoryUniqueKey", "resourceUrl",
    // "fallbackUrl"}) to the categories list, replacing an entry of the same id.
    void offerCategory(const QJsonObject &entry);
    // The cloud business service's configuration with its outro text, and its
    // pictures: the outro and the watermark (PNG bytes); the four logos are
    // the watermark's bytes. supportPages, when given, is the configuration's
    // "serviceSupportUrlPc" (page key to address).
    void offerBusinessService(const QString &serviceId, const QString &outroText, const QByteArray &outroPng,
                              const QByteArray &watermarkPng, const QJsonObject &supportPages = {});
    // The answer of the contact-us upload (default: 200 {"code":0}).
    void setContactReply(int status, const QByteArray &body);

    // The JSON bodies of the status records posted to a path below the status
    // API ("/vexilpc/runapp"), in arrival order.
    QList<QJsonObject> statusRecords(const QString &path) const;
    // The crash reports uploaded to the collector (each answered "Success"), in arrival order.
    QList<QJsonObject> crashUploads() const;
    bool waitForStatus(const QString &path, int count = 1, int timeoutMs = 15000);

    // The business service sign-in: the name route answers idReply as text (the
    // service id, or whatever a test wants the client to refuse); the authorise route
    // of a plain id answers {"oauthAuthorizeUrl": authorizeUrl}; the token route
    // answers 200 {"access_token", "refresh_token", "expires_in"} for "code=ocp-code"
    // and 400 for any other code; the business join answers 200 with an account whose
    // profile picture is "/ocp-profile.png" (not served unless offered) and a "ZEO_SES" cookie.
    void offerBusinessSignIn(const QString &serviceName, const QByteArray &idReply, const QString &authorizeUrl);
    // Paths as the client sends them (the name and id percent-encoded as one segment).
    static QByteArray businessServiceIdPath(const QString &serviceName);
    static QByteArray businessAuthorizePath(const QString &serviceId);
    static QByteArray businessTokenPath();
    static QByteArray businessJoinPath();
    // The e-mail account's password change (PUT): 200 {"code":0} when the request
    // carries the "ZEO_SES" cookie and a JSON body with "oldPw" and "newPw", else 400
    // {"code":"1210"}; setChangePasswordReply answers every change with that reply.
    void offerChangePassword();
    void setChangePasswordReply(const Reply &reply);
    static QByteArray changePasswordPath();
    // A PNG picture of that size (a blue field with a red left half) at the path.
    void offerPicture(const QByteArray &path, const QSize &size);
    static QByteArray pngOfSize(const QSize &size);

private:
    void routeAccounts();

    StandInServer m_server;
    QTemporaryDir m_folder;
    QByteArray m_notices;
    QJsonArray m_categories;
    std::shared_ptr<IAccountStore> m_accounts;
    struct AccountRouteState;
    std::shared_ptr<AccountRouteState> m_accountState;
    std::unique_ptr<CustomDataStandIn> m_customData;
    std::unique_ptr<WizardStandIn> m_wizard;
};

} // namespace vex::test
