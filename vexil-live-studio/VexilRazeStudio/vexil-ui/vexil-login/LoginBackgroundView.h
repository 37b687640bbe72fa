#pragma once
// The first page of the login stack: the animated logo, the sentence by which signing
// in accepts the terms and the privacy policy (both as links), and the platform selection.
#include <QFrame>

class QHBoxLayout;
class QLabel;
class QMovie;
class QSpacerItem;
class QStackedWidget;
class QTimer;
class QToolButton;
class VEXSelectLoginPlatformView;

class LoginBackgroundView : public QFrame
{
    Q_OBJECT
public:
    LoginBackgroundView(QStackedWidget *loginStack, const QString &text, QWidget *parent = nullptr);
    ~LoginBackgroundView() override;

    VEXSelectLoginPlatformView *platformView() const { return m_platformView; }
    QMovie *logoMovie() const { return m_movie; }
    QTimer *introTimer() const { return m_timer; }

public slots:
    void onLoginPrivacyPolicyBtn();
    void onLoginTermsOfUseBtn();
    void startBeginLogo();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void initUi();
    void translateLanguage();
    void setConnect();

    VEXSelectLoginPlatformView *m_platformView = nullptr;
    QStackedWidget *m_loginStack = nullptr;
    QTimer *m_timer = nullptr;
    QMovie *m_movie = nullptr;
    bool m_firstShow = true;
    QLabel *m_logo = nullptr;
    QLabel *m_info = nullptr;
    QToolButton *m_terms2 = nullptr;
    QToolButton *m_terms = nullptr;
    QLabel *m_and = nullptr;
    QToolButton *m_privacy = nullptr;
    QLabel *m_end = nullptr;
    QHBoxLayout *m_bottomRow = nullptr;
    QSpacerItem *m_bottomLead = nullptr;
    QStackedWidget *m_inner = nullptr;
};
