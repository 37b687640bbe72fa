#pragma once
// The e-mail login page of the login stack: e-mail and password, the forgot-password
// link and the way back. In business mode the same field asks for a business
// service's name, whose lookup leads to the service's browser sign-in.
#include <QFrame>

#include <VEXErrorHandler.h>

class LoginPasswordLineEdit;
class QLabel;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QToolButton;
class VEXLineEdit;

class LoginWithEmailView : public QFrame
{
    Q_OBJECT
public:
    LoginWithEmailView(QStackedWidget *loginStack, QWidget *parent = nullptr);
    ~LoginWithEmailView() override;

    void initUi();
    void changeToOCB2BUi();
    void setLoginButtonStatus(bool blocked);
    bool isBusinessMode() const { return m_business; }

    VEXLineEdit *emailEdit() const { return m_email; }
    LoginPasswordLineEdit *passwordEdit() const { return m_password; }
    QPushButton *loginButton() const { return m_loginBtn; }
    QLabel *tipsLabel() const { return m_tips; }

signals:
    void getOCB2BAuthUrl(const QString &authUrl);

public slots:
    void updateLoginBtnAvailable(const QString &text);
    void responseErrorHandler(const VEXErrorHandler::NetworkData &network, const VEXErrorHandler::ExtraData &extra);
    void on_loginBtn_clicked();
    void on_loginListBtn_clicked();
    void on_loginListBtn_2_clicked();
    void on_loginForgotPasswordBtn_clicked();
    void on_tipIconBtn_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void translateLanguage();
    void initBackButton();
    void loginRequest();
    void clickEmailLogin();
    void clickOCB2BLogin();
    void emailLoginBtnCheck();
    void ocB2BLoginBtnCheck();

    QStackedWidget *m_loginStack = nullptr;
    bool m_business = false;
    QLabel *m_title = nullptr;
    VEXLineEdit *m_email = nullptr;
    LoginPasswordLineEdit *m_password = nullptr;
    QPushButton *m_loginBtn = nullptr;
    QPushButton *m_tipIconBtn = nullptr;
    QLabel *m_tipText = nullptr;
    QLabel *m_tipIcon = nullptr;
    QLabel *m_tips = nullptr;
    QToolButton *m_listBtn2 = nullptr;
    QLabel *m_backTips = nullptr;
    QLabel *m_label2 = nullptr;
    QToolButton *m_listBtn = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_separator = nullptr;
    QToolButton *m_forgot = nullptr;
    QSpacerItem *m_afterEmail = nullptr;
};
