#pragma once
// The login page of the login window: a stack of the background page (with the
// platform selection), the e-mail login page and the e-mail sign-up page, and
// the Ctrl+Q quit command.
#include <QWidget>

class QStackedWidget;
class LoginBackgroundView;
class LoginWithEmailView;
class SignupWithEmailView;

class VEXLoginView : public QWidget
{
    Q_OBJECT
public:
    explicit VEXLoginView(QWidget *parent = nullptr);
    ~VEXLoginView() override;

    QStackedWidget *stackedWidget() const { return m_stack; }
    LoginBackgroundView *backgroundView() const { return m_background; }
    LoginWithEmailView *emailView() const { return m_email; }
    SignupWithEmailView *signupView() const { return m_signup; }

public slots:
    void macQuitWithCommand_Q();

private:
    void initUi();

    QStackedWidget *m_stack = nullptr;
    LoginBackgroundView *m_background = nullptr;
    LoginWithEmailView *m_email = nullptr;
    SignupWithEmailView *m_signup = nullptr;
};
