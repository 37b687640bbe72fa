#include "LoginBackgroundView.h"

#include "vexil-login-resources.h"

#include "VEXLoginFunc.h"
#include "VEXSelectLoginPlatformView.h"
#include "vexil-login-log.h"

#include <VEXLabels.h>
#include <vex-app-info.h>
#include <vex-net-url-values.h>

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kIntroMs = 2700;
const char kIntro[] = ":/resource/images/vexil-login/login-begin/1_login_begin.png";
const char kLoop[] = ":/resource/images/vexil-login/login-loop/2_login_loop.png";

QToolButton *textButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return button;
}

} // namespace

LoginBackgroundView::LoginBackgroundView(QStackedWidget *loginStack, const QString &, QWidget *parent)
    : QFrame(parent), m_loginStack(loginStack)
{
    vex_login_resources_init();
    m_timer = new QTimer(this);
    m_movie = new QMovie(this);
    initUi();
    setConnect();
}

LoginBackgroundView::~LoginBackgroundView() = default;

void LoginBackgroundView::initUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LoginBackgroundView"));
    resize(1365, 584);
    setMinimumSize(752, 447);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, -1, 0, -1);
    auto *topRow = new QHBoxLayout;
    topRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    topRow->addSpacerItem(new QSpacerItem(20, 89, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    column->addLayout(topRow);
    auto *logoRow = new QHBoxLayout;
    logoRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    logoRow->setSpacing(0);
    logoRow->setContentsMargins(74, 2, 63, -1);
    m_logo = new VEXApngLabel(this);
    m_logo->setObjectName(QStringLiteral("loginVexilLogoLabel"));
    m_logo->setScaledContents(true);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFixedSize(255, 230);
    logoRow->addWidget(m_logo, 0, Qt::AlignCenter);
    column->addLayout(logoRow);
    column->addSpacerItem(new QSpacerItem(0, 113, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));

    auto *infoRow = new QHBoxLayout;
    infoRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    infoRow->setSpacing(0);
    infoRow->setContentsMargins(0, -1, 0, -1);
    infoRow->addSpacerItem(new QSpacerItem(42, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_info = new QLabel(tr("login.sign.agreeing"), this);
    m_info->setObjectName(QStringLiteral("loginVexilInfoLabel"));
    m_info->setMinimumHeight(15);
    m_info->setAlignment(Qt::AlignCenter);
    m_terms2 = textButton(QStringLiteral("loginTermsOfUseBtn2"), tr("login.sign.TermOfUse"), this);
    infoRow->addWidget(m_info);
    infoRow->addWidget(m_terms2);
    infoRow->addSpacerItem(new QSpacerItem(42, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(infoRow);

    m_bottomRow = new QHBoxLayout;
    m_bottomRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_bottomRow->setSpacing(0);
    m_bottomRow->setContentsMargins(0, -1, 80, 34);
    m_bottomLead = new QSpacerItem(80, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_bottomRow->addSpacerItem(m_bottomLead);
    m_terms = textButton(QStringLiteral("loginTermsOfUseBtn"), tr("login.sign.TermOfUse"), this);
    m_and = new QLabel(tr("login.sign.and"), this);
    m_and->setObjectName(QStringLiteral("loginAndLabel"));
    m_and->setAlignment(Qt::AlignCenter);
    m_privacy = textButton(QStringLiteral("loginPrivacyPolicyBtn"), tr("login.sign.PrivacyOfPolicy"), this);
    m_end = new QLabel(tr("에 동의하게 됩니다."), this);
    m_end->setObjectName(QStringLiteral("loginEndLabel"));
    for (QWidget *widget : {static_cast<QWidget *>(m_terms), static_cast<QWidget *>(m_and),
                            static_cast<QWidget *>(m_privacy), static_cast<QWidget *>(m_end)})
        m_bottomRow->addWidget(widget);
    column->addLayout(m_bottomRow);
    grid->addLayout(column, 0, 0);

    m_inner = new QStackedWidget(this);
    m_inner->setObjectName(QStringLiteral("loginMainStackedWidget"));
    grid->addWidget(m_inner, 0, 1);

    m_platformView = new VEXSelectLoginPlatformView(nullptr);
    m_platformView->setLoginStackWidget(m_loginStack);
    m_inner->addWidget(m_platformView);
    column->setAlignment(infoRow, Qt::AlignCenter);
    column->setAlignment(m_bottomRow, Qt::AlignCenter);
    translateLanguage();
    for (QWidget *widget :
         {static_cast<QWidget *>(m_terms2), static_cast<QWidget *>(m_terms), static_cast<QWidget *>(m_info),
          static_cast<QWidget *>(m_and), static_cast<QWidget *>(m_privacy), static_cast<QWidget *>(m_end)})
        widget->adjustSize();
    m_logo->setMovie(m_movie);
}

void LoginBackgroundView::translateLanguage()
{
    const QString locale = vex_vexil_get_locale();
    if (locale == QLatin1String("vi-VN") || locale == QLatin1String("es-ES")) {
        QMargins margins = m_bottomRow->contentsMargins();
        margins.setRight(0);
        m_bottomRow->setContentsMargins(margins);
        m_bottomLead->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_bottomRow->invalidate();
    }
    if (locale == QLatin1String("ko-KR")) {
        m_terms->hide();
    } else if (locale == QLatin1String("id-ID")) {
        m_terms->hide();
        m_end->hide();
    } else {
        m_terms2->hide();
        m_end->hide();
    }
}

void LoginBackgroundView::setConnect()
{
    connect(m_privacy, &QToolButton::clicked, this, &LoginBackgroundView::onLoginPrivacyPolicyBtn);
    connect(m_terms, &QToolButton::clicked, this, &LoginBackgroundView::onLoginTermsOfUseBtn);
    connect(m_terms2, &QToolButton::clicked, this, &LoginBackgroundView::onLoginTermsOfUseBtn);
    connect(m_timer, &QTimer::timeout, this, &LoginBackgroundView::startBeginLogo);
}

void LoginBackgroundView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_firstShow) {
        m_movie->setFileName(QLatin1String(kIntro));
        m_movie->setFormat("APNG");
        m_movie->start();
        m_timer->start(kIntroMs);
        m_firstShow = false;
        LOGIN_PAGE_INFO("login gif start show");
    } else {
        m_movie->setFileName(QLatin1String(kLoop));
        m_movie->start();
    }
}

void LoginBackgroundView::startBeginLogo()
{
    m_timer->stop();
    m_movie->stop();
    LOGIN_PAGE_INFO("login gif 1 section play end ");
    m_movie->setFileName(QLatin1String(kLoop));
    m_movie->start();
    LOGIN_PAGE_INFO("login gif 2 section play start");
}

void LoginBackgroundView::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    m_movie->setFileName(QString());
    m_movie->stop();
}

void LoginBackgroundView::onLoginPrivacyPolicyBtn()
{
    LOGIN_PAGE_STEP(" LoginPrivacyPolicy Button");
    QDesktopServices::openUrl(QUrl(VEXNetUrlValues::VEX_PRIVACY_URL_ACT.arg(VEXLoginFunc::getSupportLanguage())));
}

void LoginBackgroundView::onLoginTermsOfUseBtn()
{
    LOGIN_PAGE_STEP(" LoginTermsOfUse Button");
    QDesktopServices::openUrl(QUrl(VEXNetUrlValues::VEX_TERM_OF_USE_URL_ACT.arg(VEXLoginFunc::getSupportLanguage())));
}
