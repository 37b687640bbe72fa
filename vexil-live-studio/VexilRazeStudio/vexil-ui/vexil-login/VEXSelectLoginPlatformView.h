#pragma once
// The platform selection of the login page (main thread): one large button per login
// platform of the policy, two small buttons for the special logins, the e-mail login
// button and the sign-up link. Facebook, Twitch, ORBIN and LINE sign in through an
// embedded browser; Google through the system browser and a loopback callback; Apple
// through the system browser and the application's custom scheme. A success closes
// the dialog above the login stack with Accepted. The business platform signs in
// through its service's page in the embedded browser.
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ILoginPolicy;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class VEXSelectLoginPlatformView : public QWidget
{
    Q_OBJECT
public:
    enum class VEXILLOGINTYPE {
        Facebook = 1,
        Google = 2,
        Twitch = 3,
        ORBIN = 4,
        Apple = 5,
        LINE = 6,
        ORBIN_Cloud_B2B = 7
    };
    Q_ENUM(VEXILLOGINTYPE)

    // (login name, (policy object, type)); the type is a VEXILLOGINTYPE value or -1.
    using LoginParam = QPair<QString, QPair<QJsonObject, int>>;
    using Completion = std::function<void(bool ok, const QJsonObject &result)>;

    explicit VEXSelectLoginPlatformView(QWidget *parent = nullptr);
    ~VEXSelectLoginPlatformView() override;

    void initUi();
    void setLoginStackWidget(QStackedWidget *stack);
    QString getmoduleName(int type) const;
    bool isSpecialLogin(VEXILLOGINTYPE type) const;
    const QList<VEXILLOGINTYPE> &specialLoginTypes() const { return m_specialLoginTypes; }
    QPair<QJsonObject, int> getLoginParam(const QString &name) const;

    // The policy's login list with each name's settings; filled once per process.
    static QList<LoginParam> getLoginParamInfo();
    static void setLoginPolicy(ILoginPolicy *policy);
    // Forgets the filled list (a new process would read the policy again).
    static void resetLoginParamInfo();
    static QPushButton *creatSnsLoginBtn(const QString &name, const QJsonObject &object, bool special);
    // A policy picture of the downloaded policy folder when it is a plain file name
    // inside that folder and exists; else the built-in picture of the name.
    static QString getLoginIcon(const QString &lowerName, const QString &fileName);
    static void loginResultHandler(QStackedWidget *stack, bool ok);

    void snsLoginHandler(int type, QPushButton *button);
    bool loginWithAccount(int type, QWidget *unused = nullptr);
    void selectB2BLogin(int type);
    void getAuthUrlCallback(const QString &authUrl);
    bool isB2BAccessDenied(const QString &url) const;

    // Google (2) and Apple (5) through the system browser; returns at once.
    void loginWithAccountAsync(const Completion &completion, int type, QPushButton *button, QWidget *unused = nullptr);
    QString localServerAddress() const { return m_localServerAddress; }
    // The state the pending Google or Apple sign-in expects back; empty while none waits.
    QString pendingGoogleState() const { return m_googleState; }
    QString pendingAppleState() const { return m_appleState; }
    // An Apple callback address as the application object hands it over.
    void appleCallbackReceived(const QString &url);

    QVBoxLayout *platformButtonLayout() const { return m_snsLayout; }
    QHBoxLayout *specialButtonLayout() const { return m_specialLayout; }

public slots:
    void on_defaultLoginWithEmailBtn_clicked();
    void on_defaultSignupBtn_clicked();

private:
    void loginAction(int type, QPushButton *button);
    void startGoogleLogin(const Completion &completion, QPushButton *button);
    void startAppleLogin(const Completion &completion, QPushButton *button);

    QStackedWidget *m_loginStackWidget = nullptr;
    QString m_localServerAddress;
    QList<LoginParam> m_loginParams;
    QString m_b2bAuthUrl;
    QList<VEXILLOGINTYPE> m_specialLoginTypes;
    QVBoxLayout *m_snsLayout = nullptr;
    QHBoxLayout *m_specialLayout = nullptr;
    QString m_googleState;
    QString m_appleState;
    Completion m_appleCompletion;
    QPointer<QPushButton> m_appleButton;
};

// Hands an address of the Apple custom scheme to the platform view whose Apple sign-in
// waits; ignored (and logged) when none waits.
void vex_login_deliver_apple_callback(const QString &address);
