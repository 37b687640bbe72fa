#pragma once
// The e-mail sign-up page of the login stack: e-mail, nickname and password, a row of
// social-login buttons, and the way back. A new account signs in at once.
#include <QFrame>

class LoginPasswordLineEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class VEXLineEdit;
class VEXSelectLoginPlatformView;

class SignupWithEmailView : public QFrame
{
    Q_OBJECT
public:
    SignupWithEmailView(QStackedWidget *loginStack, QWidget *parent = nullptr);
    ~SignupWithEmailView() override;

    void signupRequest(bool agreement);
    void showTermOfAgreeView();
    static VEXSelectLoginPlatformView *findSnsLoginView(const QStackedWidget *loginStack);
    void clearInputInfo();

    VEXLineEdit *emailEdit() const { return m_email; }
    VEXLineEdit *nicknameEdit() const { return m_nickname; }
    LoginPasswordLineEdit *passwordEdit() const { return m_password; }
    QPushButton *createButton() const { return m_create; }
    QLabel *tipsLabel() const { return m_tips; }
    QHBoxLayout *iconRow() const { return m_icons; }

public slots:
    void updateCreateNewAccountBtnAvailable(const QString &text);
    void on_createNewAccountBtn_clicked();
    void on_signLoginBtn_clicked();
    void on_signLoginBtn_2_clicked();

private:
    void initUi();
    void translateLanguage();
    // Shows the message in the tips row; an empty text hides the row.
    void showTip(const QString &text);
    void initBackButton();
    void setConnect();
    void signupFailed(int status, int networkError, const QByteArray &body, const QString &path);

    QStackedWidget *m_loginStack = nullptr;
    VEXLineEdit *m_email = nullptr;
    VEXLineEdit *m_nickname = nullptr;
    LoginPasswordLineEdit *m_password = nullptr;
    QPushButton *m_create = nullptr;
    QLabel *m_tips = nullptr;
    QHBoxLayout *m_icons = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_back2 = nullptr;
    QLabel *m_backLabel = nullptr;
};
