#include "SignupWithEmailView.h"

#include "LoginCommonHelpers.h"
#include "LoginPasswordLineEdit.h"
#include "LoginWithEmailView.h"
#include "VEXLoginDataHandler.h"
#include "VEXLoginMainView.h"
#include "VEXSelectLoginPlatformView.h"
#include "VEXTermsOfAgreeView.h"
#include "vex-http-api-func.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <VEXEdits.h>
#include <VEXErrorHandler.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTermsRequiredCode = 10000;
constexpr int kAccountExistsCode = 25005;
constexpr int kMaxFieldLength = 20;

VEXLineEdit *field(const QString &name, QWidget *parent)
{
    auto *edit = new VEXLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumSize(270, 48);
    return edit;
}

} // namespace

SignupWithEmailView::SignupWithEmailView(QStackedWidget *loginStack, QWidget *parent)
    : QFrame(parent), m_loginStack(loginStack)
{
    initUi();
}

SignupWithEmailView::~SignupWithEmailView() = default;

void SignupWithEmailView::initUi()
{
    if (objectName().isEmpty())
        setObjectName(QLatin1String(vexil_login::kSignupPage));
    resize(773, 442);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *page = new QVBoxLayout;
    page->setObjectName(QStringLiteral("verticalLayout_3"));
    page->setSpacing(0);
    auto *columnRow = new QHBoxLayout;
    columnRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    columnRow->addSpacerItem(new QSpacerItem(219, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(-1, 6, -1, -1);
    auto *title = new QLabel(tr("login.sign.up.with.email"), this);
    title->setObjectName(QStringLiteral("signUpWithEmailLabel"));
    column->addWidget(title, 0, Qt::AlignCenter);
    column->addSpacerItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_email = field(QStringLiteral("signEmailAddressLineEdit"), this);
    m_nickname = field(QStringLiteral("signUsernameLineEdit"), this);
    m_password = new LoginPasswordLineEdit(this);
    m_password->setObjectName(QStringLiteral("lineEdit"));
    m_password->setMinimumSize(270, 48);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_email), static_cast<QWidget *>(m_nickname), static_cast<QWidget *>(m_password)}) {
        column->addWidget(widget);
        column->addSpacerItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
    }
    m_create = new QPushButton(tr("login.create.new.account"), this);
    m_create->setObjectName(QStringLiteral("createNewAccountBtn"));
    m_create->setMinimumSize(270, 48);
    m_create->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_create->setAutoDefault(true);
    m_create->setDefault(true);
    column->addWidget(m_create);
    column->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    columnRow->addLayout(column);
    columnRow->addSpacerItem(new QSpacerItem(219, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    page->addLayout(columnRow);
    auto *tipsRow = new QHBoxLayout;
    tipsRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    tipsRow->addSpacerItem(new QSpacerItem(75, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_tips = new QLabel(this);
    m_tips->setObjectName(QStringLiteral("signTipsLabel"));
    m_tips->setMinimumSize(580, 26);
    m_tips->setAlignment(Qt::AlignCenter);
    // Hidden while it holds no message (showTip), keeping its row so nothing below moves.
    QSizePolicy tipsPolicy = m_tips->sizePolicy();
    tipsPolicy.setRetainSizeWhenHidden(true);
    m_tips->setSizePolicy(tipsPolicy);
    m_tips->hide();
    tipsRow->addWidget(m_tips);
    tipsRow->addSpacerItem(new QSpacerItem(75, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    page->addLayout(tipsRow);
    page->addSpacerItem(new QSpacerItem(20, 46, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *dividerBox = new QVBoxLayout;
    dividerBox->setObjectName(QStringLiteral("verticalLayout_4"));
    dividerBox->setContentsMargins(-1, -1, -1, 0);
    // The divider is a picture of the style sheet: its words stand between its two lines.
    auto *divider = new QLabel(this);
    divider->setObjectName(QStringLiteral("signupWithLabel"));
    divider->setScaledContents(true);
    dividerBox->addWidget(divider, 0, Qt::AlignCenter);
    page->addLayout(dividerBox);
    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_4"));
    auto *bottomColumn = new QVBoxLayout;
    bottomColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    bottomColumn->addSpacerItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_icons = new QHBoxLayout;
    m_icons->setObjectName(QStringLiteral("horizontalLayout"));
    m_icons->setSpacing(14);
    bottomColumn->addLayout(m_icons);
    bottomColumn->setAlignment(m_icons, Qt::AlignCenter);
    bottomColumn->addSpacerItem(new QSpacerItem(20, 33, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *links = new QHBoxLayout;
    links->setObjectName(QStringLiteral("horizontalLayout_2"));
    links->addSpacerItem(new QSpacerItem(95, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_back2 = new QToolButton(this);
    m_back2->setObjectName(QStringLiteral("signLoginBtn_2"));
    m_back2->setText(tr("login.login"));
    m_backLabel = new QLabel(tr("login.back.to"), this);
    m_backLabel->setObjectName(QStringLiteral("signBackToLabel"));
    m_backLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("signLoginBtn"));
    m_back->setText(tr("login.login"));
    m_back->setToolButtonStyle(Qt::ToolButtonTextOnly);
    links->addWidget(m_back2);
    links->addWidget(m_backLabel);
    links->addWidget(m_back);
    links->addSpacerItem(new QSpacerItem(95, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottomColumn->addLayout(links);
    bottomColumn->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));
    bottom->addLayout(bottomColumn);
    page->addLayout(bottom);
    grid->addLayout(page, 0, 0);

    m_create->setEnabled(false);
    m_create->setProperty("status", "disable");

    VEXSelectLoginPlatformView *platforms = findSnsLoginView(m_loginStack);
    for (const VEXSelectLoginPlatformView::LoginParam &param : VEXSelectLoginPlatformView::getLoginParamInfo()) {
        QJsonObject object = param.second.first;
        object.insert(QStringLiteral("iconSize"), 36);
        QPushButton *button = VEXSelectLoginPlatformView::creatSnsLoginBtn(param.first, object, true);
        m_icons->addWidget(button);
        if (platforms)
            platforms->snsLoginHandler(param.second.second, button);
    }
    // Outside Korea the fourth and the sixth buttons change places, when the row has both.
    if (vex_get_gcc() != QLatin1String("KR") && m_icons->count() > 5) {
        QWidget *fourth = m_icons->itemAt(3)->widget();
        QWidget *sixth = m_icons->itemAt(5)->widget();
        auto *placeholder = new QWidget;
        // Each replacement hands back the old item, which the layout no longer owns.
        delete m_icons->replaceWidget(fourth, placeholder);
        delete m_icons->replaceWidget(sixth, fourth);
        delete m_icons->replaceWidget(placeholder, sixth);
        delete placeholder;
    }
    initBackButton();
    setConnect();
    translateLanguage();
    for (QWidget *widget :
         {static_cast<QWidget *>(m_back), static_cast<QWidget *>(m_back2), static_cast<QWidget *>(m_backLabel)})
        widget->adjustSize();
}

void SignupWithEmailView::initBackButton()
{
    if (vex_vexil_get_locale().compare(QLatin1String("ko-KR"), Qt::CaseInsensitive) == 0)
        m_back->hide();
    else
        m_back2->hide();
}

void SignupWithEmailView::setConnect()
{
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_email), static_cast<QLineEdit *>(m_nickname),
                            static_cast<QLineEdit *>(m_password)}) {
        connect(edit, &QLineEdit::textEdited, this, &SignupWithEmailView::updateCreateNewAccountBtnAvailable);
        // Return in any field runs the click's checks, also while the button is disabled.
        connect(edit, &QLineEdit::returnPressed, m_create, [this] { emit m_create->clicked(false); });
    }
    connect(m_create, &QPushButton::clicked, this, &SignupWithEmailView::on_createNewAccountBtn_clicked);
    connect(m_back, &QToolButton::clicked, this, &SignupWithEmailView::on_signLoginBtn_clicked);
    connect(m_back2, &QToolButton::clicked, this, &SignupWithEmailView::on_signLoginBtn_2_clicked);
}

void SignupWithEmailView::showTip(const QString &text)
{
    m_tips->setText(text);
    m_tips->setVisible(!text.isEmpty());
}

void SignupWithEmailView::translateLanguage()
{
    m_email->setPlaceholderText(tr("login.email"));
    m_nickname->setPlaceholderText(tr("login.nickname"));
    m_password->setPlaceholderText(tr("login.password"));
}

void SignupWithEmailView::updateCreateNewAccountBtnAvailable(const QString &)
{
    const bool ready = !m_email->text().isEmpty() && !m_nickname->text().isEmpty() && !m_password->text().isEmpty();
    m_create->setEnabled(ready);
    m_create->setProperty("status", ready ? "enable" : "disable");
    vex_flush_style(m_create);
    if (m_nickname->text().size() > kMaxFieldLength) {
        m_nickname->setText(m_nickname->text().left(kMaxFieldLength));
        showTip(tr("login.vexil.error.invalid.nickname"));
    } else if (m_password->text().size() > kMaxFieldLength) {
        m_password->setText(m_password->text().left(kMaxFieldLength));
        showTip(tr("login.vexil.error.invalid.password"));
    } else {
        showTip(QString());
    }
}

void SignupWithEmailView::on_createNewAccountBtn_clicked()
{
    LOGIN_PAGE_STEP(" create new account button");
    if (!LoginCommonHelpers::isValidEmailByRegExp(m_email->text())) {
        showTip(tr("login.vexil.error.invalid.email"));
        return;
    }
    if (!LoginCommonHelpers::isValidPasswordByRegExp(m_password->text())) {
        showTip(tr("login.vexil.error.invalid.password"));
        return;
    }
    showTip(QString());
    signupRequest(true);
    m_create->blockSignals(true);
}

void SignupWithEmailView::signupRequest(bool agreement)
{
    const QUrl url(vex_http_api_func::getVexilAuthGateWay() + QStringLiteral("/auth/email/v2/simple/join"));
    const QJsonObject body{{QStringLiteral("email"), m_email->text()},
                           {QStringLiteral("password"), m_password->text()},
                           {QStringLiteral("nickname"), m_nickname->text()},
                           {QStringLiteral("agreement"), agreement}};
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    const vex::QObjectPtr<SignupWithEmailView> self(this);
    const vex::QObjectPtr<QStackedWidget> stack(m_loginStack);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .rawHeaders(VEXLoginDataHandler::instance()->getRequestApiDefaultHeader(true))
                           .jsonContentType()
                           .body(body)
                           .withLog(QString())
                           .workInNewThread()
                           .receiver(QCoreApplication::instance())
                           .checkResult([](const vex::http::Reply &reply) {
                               if (reply.statusCode() != 200)
                                   return false;
                               QJsonParseError error{};
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data(), &error);
                               return error.error == QJsonParseError::NoError && document.isObject();
                           })
                           .okResult([app, self, stack](const vex::http::Reply &reply) {
                               const QList<QNetworkCookie> cookies =
                                   reply.header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
                               const QJsonObject account = QJsonDocument::fromJson(reply.data()).object();
                               vex_async_call(app, self, [stack, cookies, account] {
                                   LOGIN_PAGE_INFO("signup with eamil success");
                                   VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
                                   handler->setLoginName(QStringLiteral("sign email"));
                                   handler->saveVexilUserInfo(account, QVariant::fromValue(cookies));
                                   LoginCommonHelpers::loginResultHandler(stack.get(), true);
                               });
                           })
                           .failResult([app, self](const vex::http::Reply &reply) {
                               const int status = reply.statusCode();
                               const int error = int(reply.error());
                               const QByteArray data = reply.data();
                               const QString path = reply.request().originalUrl().path(QUrl::FullyDecoded);
                               vex_async_call(app, self, [self, status, error, data, path] {
                                   self.get()->signupFailed(status, error, data, path);
                               });
                           }));
}

void SignupWithEmailView::signupFailed(int status, int networkError, const QByteArray &body, const QString &path)
{
    LOGIN_PAGE_INFO("vexil sign failed");
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const int code = reply.value(QStringLiteral("code")).toVariant().toInt();
    if (code == kTermsRequiredCode) {
        // Accepted terms send the request again; the button is usable meanwhile.
        const QPointer<SignupWithEmailView> self(this);
        showTermOfAgreeView();
        if (self)
            m_create->blockSignals(false);
        return;
    }
    VEXErrorHandler::NetworkData network;
    network.statusCode = status;
    network.networkError = networkError;
    network.body = body;
    VEXErrorHandler::ExtraData extra;
    extra.errPhase = QStringLiteral("login");
    extra.url = path;
    extra.values.insert(QStringLiteral("supportEmail"), vex_deployment_value(QStringLiteral("contacts.supportEmail")));
    const VEXErrorHandler::RetData record =
        VEXErrorHandler::showAlert(network, QStringLiteral("Email"), QString(), extra, nullptr);
    if (int(record.vexilCode) == kAccountExistsCode) {
        if (record.clickedButton == int(QDialogButtonBox::Ok)) {
            auto *email = qobject_cast<LoginWithEmailView *>(
                LoginCommonHelpers::setCurrentStackWidget(m_loginStack, QLatin1String(vexil_login::kEmailLoginPage)));
            if (email)
                email->initUi();
        } else {
            clearInputInfo();
        }
    }
    m_create->blockSignals(false);
}

void SignupWithEmailView::showTermOfAgreeView()
{
    VEXTermsOfAgreeView terms(nullptr);
    terms.initUi(QString());
    if (terms.exec() == QDialog::Accepted)
        signupRequest(true);
}

VEXSelectLoginPlatformView *SignupWithEmailView::findSnsLoginView(const QStackedWidget *loginStack)
{
    if (!loginStack)
        return nullptr;
    QWidget *background =
        loginStack->findChild<QWidget *>(QLatin1String(vexil_login::kBackgroundPage), Qt::FindChildrenRecursively);
    if (!background)
        return nullptr;
    return background->findChild<VEXSelectLoginPlatformView *>(QLatin1String(vexil_login::kPlatformPage),
                                                               Qt::FindChildrenRecursively);
}

void SignupWithEmailView::clearInputInfo()
{
    m_password->clear();
    m_email->clear();
    m_nickname->clear();
    updateCreateNewAccountBtnAvailable(QString());
    m_email->setFocus(Qt::OtherFocusReason);
}

void SignupWithEmailView::on_signLoginBtn_clicked()
{
    LOGIN_PAGE_STEP(" go back snsLogin Button");
    LoginCommonHelpers::setCurrentStackWidget(m_loginStack, QLatin1String(vexil_login::kBackgroundPage));
    VEXLoginMainView::instance()->setWindowTitle(tr("login.login_cap"));
}

void SignupWithEmailView::on_signLoginBtn_2_clicked()
{
    on_signLoginBtn_clicked();
}
