#include "LoginWithEmailView.h"

#include "LoginCommonHelpers.h"
#include "LoginPasswordLineEdit.h"
#include "VEXLoginDataHandler.h"
#include "VEXLoginMainView.h"
#include "VEXResetPasswordEmailView.h"
#include "vex-http-api-func.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <VEXAlertView.h>
#include <VEXEdits.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>
#include <vex-network-info.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *linkButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumHeight(14);
    return button;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *widget = new QLabel(text, parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

LoginWithEmailView::LoginWithEmailView(QStackedWidget *loginStack, QWidget *parent)
    : QFrame(parent), m_loginStack(loginStack)
{
    buildForm();
    connect(m_email, &QLineEdit::textEdited, this, &LoginWithEmailView::updateLoginBtnAvailable);
    connect(m_password, &QLineEdit::textEdited, this, &LoginWithEmailView::updateLoginBtnAvailable);
    // Return in either field runs the click's checks, also while the button is disabled.
    const auto pressLogin = [this] { emit m_loginBtn->clicked(false); };
    connect(m_password, &QLineEdit::returnPressed, m_loginBtn, pressLogin);
    connect(m_email, &QLineEdit::returnPressed, m_loginBtn, pressLogin);
    connect(m_loginBtn, &QPushButton::clicked, this, &LoginWithEmailView::on_loginBtn_clicked);
    connect(m_listBtn, &QToolButton::clicked, this, &LoginWithEmailView::on_loginListBtn_clicked);
    connect(m_listBtn2, &QToolButton::clicked, this, &LoginWithEmailView::on_loginListBtn_2_clicked);
    connect(m_forgot, &QToolButton::clicked, this, &LoginWithEmailView::on_loginForgotPasswordBtn_clicked);
    connect(m_tipIconBtn, &QPushButton::clicked, this, &LoginWithEmailView::on_tipIconBtn_clicked);
    initUi();
    m_tipIconBtn->installEventFilter(this);
    m_tipText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tipIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
}

LoginWithEmailView::~LoginWithEmailView() = default;

void LoginWithEmailView::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QLatin1String(vexil_login::kEmailLoginPage));
    resize(985, 458);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setContentsMargins(75, 0, 75, 0);
    auto *page = new QVBoxLayout;
    page->setObjectName(QStringLiteral("verticalLayout_3"));
    page->setSpacing(0);

    auto *titleBox = new QVBoxLayout;
    titleBox->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_title = label(QStringLiteral("loginWithEmailLabel"), tr("login.login.with.email"), this);
    m_title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(m_title);
    titleBox->addLayout(titleRow);
    page->addLayout(titleBox);

    auto *fieldsRow = new QHBoxLayout;
    fieldsRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    fieldsRow->addSpacerItem(new QSpacerItem(155, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *fields = new QVBoxLayout;
    fields->setObjectName(QStringLiteral("verticalLayout"));
    fields->setSpacing(0);
    fields->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_email = new VEXLineEdit(this);
    m_email->setObjectName(QStringLiteral("loginEmailAddressLineEdit"));
    m_email->setMinimumSize(270, 48);
    fields->addWidget(m_email);
    m_afterEmail = new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    fields->addSpacerItem(m_afterEmail);
    m_password = new LoginPasswordLineEdit(this);
    m_password->setObjectName(QStringLiteral("loginPasswordLineEdit"));
    m_password->setMinimumSize(270, 48);
    fields->addWidget(m_password);
    fields->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_loginBtn = new QPushButton(tr("login.login_cap"), this);
    m_loginBtn->setObjectName(QStringLiteral("loginBtn"));
    m_loginBtn->setMinimumSize(270, 48);
    m_loginBtn->setAutoDefault(true);
    m_loginBtn->setDefault(true);
    m_loginBtn->setShortcut(QKeySequence(tr("Return")));
    fields->addWidget(m_loginBtn);
    fields->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *tipRow = new QHBoxLayout;
    tipRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    tipRow->setContentsMargins(0, 0, -1, -1);
    m_tipIconBtn = new QPushButton(this);
    m_tipIconBtn->setObjectName(QStringLiteral("tipIconBtn"));
    auto *tipInner = new QHBoxLayout(m_tipIconBtn);
    tipInner->setObjectName(QStringLiteral("horizontalLayout_5"));
    tipInner->setSpacing(4);
    tipInner->setContentsMargins(0, 0, 0, 0);
    m_tipText = label(QStringLiteral("label_3"), tr("Login.B2b.Shop.Tooltip"), m_tipIconBtn);
    m_tipIcon = label(QStringLiteral("tipIcon"), QString(), m_tipIconBtn);
    m_tipText->setProperty("status", "normal");
    m_tipIcon->setProperty("status", "normal");
    tipInner->addWidget(m_tipText, 0, Qt::AlignCenter);
    tipInner->addWidget(m_tipIcon, 0, Qt::AlignLeft);
    tipRow->addWidget(m_tipIconBtn, 0, Qt::AlignCenter);
    fields->addLayout(tipRow);
    fieldsRow->addLayout(fields);
    fieldsRow->addSpacerItem(new QSpacerItem(155, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    page->addLayout(fieldsRow);

    m_tips = label(QStringLiteral("loginTipsLabel"), QString(), this);
    m_tips->setMinimumSize(580, 31);
    m_tips->setAlignment(Qt::AlignCenter);
    page->addWidget(m_tips);
    page->addSpacerItem(new QSpacerItem(20, 145, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *links = new QHBoxLayout;
    links->setObjectName(QStringLiteral("horizontalLayout"));
    links->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_listBtn2 = linkButton(QStringLiteral("loginListBtn_2"), tr("login.list"), this);
    m_backTips = label(QStringLiteral("loginBackTipsLabel"), tr("login.back.to"), this);
    m_backTips->setAlignment(Qt::AlignCenter);
    m_backTips->setMinimumHeight(14);
    m_label2 = label(QStringLiteral("label_2"), QString(), this);
    m_label2->setFixedWidth(8);
    m_listBtn = linkButton(QStringLiteral("loginListBtn"), tr("login.list"), this);
    m_label = label(QStringLiteral("label"), QString(), this);
    m_label->setFixedWidth(4);
    m_separator = label(QStringLiteral("loginSeparatorLabel"), QString(), this);
    m_separator->setAlignment(Qt::AlignCenter);
    m_forgot = linkButton(QStringLiteral("loginForgotPasswordBtn"), tr("login.forgot.password.question"), this);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_listBtn2), static_cast<QWidget *>(m_backTips), static_cast<QWidget *>(m_label2),
          static_cast<QWidget *>(m_listBtn), static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_separator)})
        links->addWidget(widget);
    links->addSpacerItem(new QSpacerItem(4, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    links->addWidget(m_forgot);
    links->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    page->addLayout(links);
    page->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));
    grid->addLayout(page, 0, 0);
}

void LoginWithEmailView::initUi()
{
    m_loginBtn->blockSignals(false);
    m_afterEmail->changeSize(0, 10, QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_email->clear();
    m_email->setMaxLength(9999);
    m_tipIconBtn->hide();
    m_loginBtn->setEnabled(false);
    m_loginBtn->setProperty("status", "disable");
    m_loginBtn->setDefault(true);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_forgot), static_cast<QWidget *>(m_tips),
          static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_label2), static_cast<QWidget *>(m_separator)})
        widget->show();
    m_business = false;
    translateLanguage();
    initBackButton();
    for (QWidget *widget :
         {static_cast<QWidget *>(m_listBtn), static_cast<QWidget *>(m_listBtn2), static_cast<QWidget *>(m_backTips),
          static_cast<QWidget *>(m_separator), static_cast<QWidget *>(m_forgot)})
        widget->adjustSize();
    m_listBtn->setContentsMargins(0, 0, 0, 0);
    m_title->setText(tr("login.login.with.email"));
    setWindowTitle(m_title->text());
    vex_flush_style(m_loginBtn);
}

void LoginWithEmailView::translateLanguage()
{
    m_email->setPlaceholderText(tr("login.email"));
    m_password->setPlaceholderText(tr("login.password"));
}

void LoginWithEmailView::initBackButton()
{
    if (vex_vexil_get_locale().compare(QLatin1String("ko-KR"), Qt::CaseInsensitive) == 0) {
        m_listBtn->hide();
        m_label->hide();
        m_listBtn2->show();
    } else {
        m_listBtn2->hide();
        m_label2->hide();
        m_listBtn->show();
    }
    vex_flush_style(m_email);
}

void LoginWithEmailView::changeToOCB2BUi()
{
    m_loginBtn->blockSignals(false);
    m_afterEmail->changeSize(0, 0, QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_email->clear();
    m_tips->hide();
    m_business = true;
    m_title->setText(QStringLiteral("ORBIN Cloud B2B"));
    m_tipIconBtn->show();
    m_password->hide();
    m_forgot->hide();
    m_email->setPlaceholderText(tr("Login.Ocb2b.Service.Name.Placehode"));
    m_email->setMaxLength(20);
    m_label->hide();
    m_label2->hide();
    m_separator->hide();
    m_tipIconBtn->setFixedWidth(QFontMetrics(m_tipText->font()).horizontalAdvance(m_tipText->text()) +
                                m_tipIcon->width() + 4);
    setWindowTitle(QStringLiteral("ORBIN Cloud B2B"));
}

void LoginWithEmailView::setLoginButtonStatus(bool blocked)
{
    m_loginBtn->blockSignals(blocked);
}

void LoginWithEmailView::updateLoginBtnAvailable(const QString &)
{
    if (m_business)
        ocB2BLoginBtnCheck();
    else
        emailLoginBtnCheck();
    vex_flush_style(m_loginBtn);
}

void LoginWithEmailView::emailLoginBtnCheck()
{
    const bool ready = !m_password->text().isEmpty() && !m_email->text().isEmpty();
    m_loginBtn->setEnabled(ready);
    m_loginBtn->setProperty("status", ready ? "enable" : "disable");
}

void LoginWithEmailView::ocB2BLoginBtnCheck()
{
    const bool ready = !m_email->text().isEmpty();
    m_loginBtn->setEnabled(ready);
    m_loginBtn->setProperty("status", ready ? "enable" : "disable");
}

void LoginWithEmailView::on_loginBtn_clicked()
{
    if (m_business)
        clickOCB2BLogin();
    else
        clickEmailLogin();
}

void LoginWithEmailView::clickEmailLogin()
{
    LOGIN_PAGE_STEP(" email login Button");
    if (!LoginCommonHelpers::isValidEmailByRegExp(m_email->text())) {
        m_tips->setText(tr("login.vexil.error.invalid.email"));
        return;
    }
    if (m_password->text().isEmpty())
        return;
    m_tips->clear();
    loginRequest();
    m_loginBtn->blockSignals(true);
}

void LoginWithEmailView::clickOCB2BLogin()
{
    LOGIN_PAGE_STEP(" get B2B service ID Button");
    if (!vex::NetworkState::instance()->isAvailable()) {
        VEXAlertView::warning(this, tr("Alert.Title"), tr("login.check.note.network"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
        return;
    }
    const QString name = m_email->text();
    static const QRegularExpression rule(QStringLiteral("^[\\x{AC00}-\\x{D7AF}a-zA-Z0-9]{3,20}$"));
    if (name != name.trimmed() || !rule.match(name).hasMatch()) {
        VEXAlertView::warning(nullptr, tr("Alert.Title"), tr("Ocb2b.Login.Service.No.Found"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
        return;
    }
    // The service's authorisation page opens once its id and address are known; a
    // failure has shown its alert already. The login name stays the one of the platform
    // button that opened this mode: the browser sign-in finds its policy entry by it.
    const QPointer<LoginWithEmailView> self(this);
    VEXLoginDataHandler::instance()->getOCPServiceId(
        name,
        [self](const QString &authUrl) {
            if (self)
                emit self->getOCB2BAuthUrl(authUrl);
        },
        [self](int status, int) {
            // The account client has shown its alert; the button takes the next try.
            LOGIN_PAGE_WARN("the business service lookup failed, status %d", status);
            if (self && !vex_get_app_exiting())
                self->m_loginBtn->blockSignals(false);
        });
    // One lookup at a time: further clicks and Return presses wait for its end.
    m_loginBtn->blockSignals(true);
}

void LoginWithEmailView::loginRequest()
{
    const QUrl url(vex_http_api_func::getVexilAuthGateWay() + QStringLiteral("/auth/email/v2/simple/login"));
    const QJsonObject body{{QStringLiteral("email"), m_email->text()},
                           {QStringLiteral("password"), m_password->text()}};
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    const vex::QObjectPtr<QStackedWidget> stack(m_loginStack);
    const vex::QObjectPtr<LoginWithEmailView> self(this);
    vex::http::request(
        vex::http::Request()
            .method(vex::http::Method::Post)
            .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
            .rawHeaders(VEXLoginDataHandler::instance()->getRequestApiDefaultHeader(true))
            .jsonContentType()
            .body(body)
            .withLog(QString())
            .receiver(VEXLoginMainView::instance())
            .workInMainThread()
            .timeout(vexil_login::kRequestTimeoutMs)
            .checkResult([](const vex::http::Reply &reply) {
                if (reply.statusCode() != 200)
                    return false;
                QJsonParseError error{};
                const QJsonDocument document = QJsonDocument::fromJson(reply.data(), &error);
                return error.error == QJsonParseError::NoError && document.isObject();
            })
            .okResult([app, stack](const vex::http::Reply &reply) {
                LOGIN_PAGE_INFO("login with eamil success");
                VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
                handler->setLoginName(QStringLiteral("email"));
                const QList<QNetworkCookie> cookies =
                    reply.header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
                handler->saveVexilUserInfo(QJsonDocument::fromJson(reply.data()).object(),
                                           QVariant::fromValue(cookies));
                vex_async_call(app, stack, [stack] { LoginCommonHelpers::loginResultHandler(stack.get(), true); });
            })
            .failResult([app, self](const vex::http::Reply &reply) {
                LOGIN_PAGE_INFO("login with eamil failed");
                VEXErrorHandler::NetworkData network;
                network.statusCode = reply.statusCode();
                network.networkError = int(reply.error());
                network.body = reply.data();
                VEXErrorHandler::ExtraData extra;
                extra.errPhase = QStringLiteral("login");
                extra.url = reply.request().originalUrl().path(QUrl::FullyDecoded);
                vex_async_call(app, self, [self, network, extra] { self.get()->responseErrorHandler(network, extra); });
            }));
}

void LoginWithEmailView::responseErrorHandler(const VEXErrorHandler::NetworkData &network,
                                              const VEXErrorHandler::ExtraData &extra)
{
    VEXErrorHandler::ExtraData filled = extra;
    // The blocked-account message names the support address of this deployment.
    filled.values.insert(QStringLiteral("supportEmail"), vex_deployment_value(QStringLiteral("contacts.supportEmail")));
    VEXErrorHandler::showAlert(network, QStringLiteral("Email"), QStringLiteral("VEXILLoginFailedAgain"), filled,
                               nullptr);
    m_loginBtn->blockSignals(false);
}

void LoginWithEmailView::on_loginListBtn_clicked()
{
    LOGIN_PAGE_STEP(" go back loginList Button");
    LoginCommonHelpers::setCurrentStackWidget(m_loginStack, QLatin1String(vexil_login::kBackgroundPage));
    VEXLoginMainView::instance()->setWindowTitle(tr("login.login_cap"));
    m_business = false;
}

void LoginWithEmailView::on_loginListBtn_2_clicked()
{
    on_loginListBtn_clicked();
}

void LoginWithEmailView::on_loginForgotPasswordBtn_clicked()
{
    LOGIN_PAGE_STEP(" reset password with email  Button");
    VEXResetPasswordEmailView reset(nullptr);
    reset.exec();
}

void LoginWithEmailView::on_tipIconBtn_clicked()
{
    QDesktopServices::openUrl(QUrl(vex_deployment_value(QStringLiteral("hosts.userGuide")) +
                                   QStringLiteral("/desktop/announcement/general/orbin-cloud-b2b-product")));
}

bool LoginWithEmailView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tipIconBtn && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        const char *status = event->type() == QEvent::Enter ? "hover" : "normal";
        vex_flush_style(m_tipText, "status", status);
        vex_flush_style(m_tipIcon, "status", status);
    }
    return QFrame::eventFilter(watched, event);
}
