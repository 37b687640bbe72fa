#include "VEXChangePasswordView.h"

#include "LoginCommonHelpers.h"
#include "LoginPasswordLineEdit.h"
#include "VEXLoginDataHandler.h"
#include "VEXLoginUserInfo.h"
#include "VEXResetPasswordEmailView.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"
#include "vexil-login-resources.h"
#include "vexil-login-signin-errors.h"

#include <VEXErrorHandler.h>
#include <vex-async.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

VEXChangePasswordView::VEXChangePasswordView(QWidget *parent) : VEXDialogView(parent)
{
    vex_login_resources_init();
    vex_set_css(this, {QStringLiteral("VexilPasswordView")});
    buildForm();
    setResizeEnabled(false);
    setConnect();
    translateLanguage();
    m_ok->setEnabled(false);
    m_ok->setProperty("status", false);
    addMacTopMargin();
    setWindowTitle(tr("login.change.password"));
    resize(405, 237 + titleBarHeight());
}

VEXChangePasswordView::~VEXChangePasswordView() = default;

void VEXChangePasswordView::buildForm()
{
    QWidget *page = content();
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("VEXChangePasswordView"));
    page->resize(405, 237);
    auto *outer = new QVBoxLayout(page);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *layout = new QVBoxLayout(frame);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(25, 0, 25, 24);
    m_heading = new QLabel(tr("login.change.password"), frame);
    m_heading->setObjectName(QStringLiteral("changePasswordLabel"));
    m_heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_heading);
    layout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *fields = new QVBoxLayout;
    fields->setObjectName(QStringLiteral("verticalLayout_2"));
    fields->setSpacing(8);
    fields->setContentsMargins(0, 0, 0, 0);
    m_current = new LoginPasswordLineEdit(frame);
    m_current->setObjectName(QStringLiteral("currentPasswordLineEdit"));
    m_new = new LoginPasswordLineEdit(frame);
    m_new->setObjectName(QStringLiteral("newPasswordLineEdit"));
    fields->addWidget(m_current);
    fields->addWidget(m_new);
    layout->addLayout(fields);
    layout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_tips = new QLabel(frame);
    m_tips->setObjectName(QStringLiteral("changepasswordTipsLabel"));
    m_tips->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_tips->setWordWrap(true);
    layout->addWidget(m_tips, 1);
    m_forgot = new QPushButton(tr("login.forgot.password.question"), frame);
    m_forgot->setObjectName(QStringLiteral("forgotPasswordBtn"));
    m_forgot->setFlat(true);
    m_forgot->setMaximumHeight(30);
    layout->addWidget(m_forgot);
    layout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    m_ok = new QPushButton(QStringLiteral("OK"), frame);
    m_ok->setObjectName(QStringLiteral("okBtn"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), frame);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    outer->addWidget(frame);
}

void VEXChangePasswordView::setConnect()
{
    connect(m_current, &QLineEdit::textEdited, this, &VEXChangePasswordView::editTextChange);
    connect(m_new, &QLineEdit::textEdited, this, &VEXChangePasswordView::editTextChange);
    connect(m_ok, &QPushButton::clicked, this, &VEXChangePasswordView::onOkButtonClicked);
    connect(m_cancel, &QPushButton::clicked, this, &VEXChangePasswordView::onCancelButtonClicked);
    connect(m_forgot, &QPushButton::clicked, this, &VEXChangePasswordView::on_forgotPasswordBtn_clicked);
}

void VEXChangePasswordView::translateLanguage()
{
    m_current->setPlaceholderText(tr("login.old.password"));
    m_new->setPlaceholderText(tr("login.new.password"));
}

void VEXChangePasswordView::changeEvent(QEvent *event)
{
    VEXDialogView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        translateLanguage();
}

void VEXChangePasswordView::editTextChange(const QString &)
{
    const bool filled = !m_current->text().isEmpty() && !m_new->text().isEmpty();
    m_ok->setEnabled(filled);
    m_ok->setProperty("status", filled);
    LoginCommonHelpers::refreshStyle(m_ok);
}

void VEXChangePasswordView::onOkButtonClicked()
{
    if (!LoginCommonHelpers::isValidPasswordByRegExp(m_new->text())) {
        m_tips->setText(tr("login.vexil.error.invalid.password"));
        return;
    }
    const QJsonObject body{{QStringLiteral("oldPw"), m_current->text()}, {QStringLiteral("newPw"), m_new->text()}};
    const QUrl url(VEXNetUrlValues::VEX_CHANGE_PASSWORD_ACT.arg(vexil_login::gatewayBase()));
    const QString path = url.path();
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    const vex::QObjectPtr<VEXChangePasswordView> self(this);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Put)
                           .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .rawHeaders(VEXLoginDataHandler::instance()->getRequestApiDefaultHeader(true))
                           .cookie(QStringLiteral("ZEO_SES"), VEXLoginUserInfo::getInstance()->getToken())
                           .jsonContentType()
                           .body(body)
                           .withLog()
                           .receiver(this)
                           .workInMainThread()
                           .timeout(vexil_login::kRequestTimeoutMs)
                           // A 200 whose body is not JSON is a failure too, so that the form never stays blocked.
                           .checkResult([](const vex::http::Reply &reply) {
                               QJsonParseError error{};
                               QJsonDocument::fromJson(reply.data(), &error);
                               return reply.statusCode() == 200 && error.error == QJsonParseError::NoError;
                           })
                           .okResult([app, self](const vex::http::Reply &) {
                               vex_async_call(app, self, [self] {
                                   LOGIN_PAGE_INFO("change password success.");
                                   self->done(1);
                                   self->m_ok->blockSignals(false);
                               });
                           })
                           .failResult([app, self, path](const vex::http::Reply &reply) {
                               const int status = reply.statusCode();
                               const int error = int(reply.error());
                               const QByteArray data = reply.data();
                               vex_async_call(app, self, [self, status, error, data, path] {
                                   self->requestFailed(status, error, data, path);
                               });
                           }));
    m_ok->blockSignals(true);
}

void VEXChangePasswordView::requestFailed(int status, int networkError, const QByteArray &body, const QString &path)
{
    VEXErrorHandler::NetworkData network;
    network.statusCode = status;
    network.networkError = networkError;
    network.body = body;
    VEXErrorHandler::ExtraData extra;
    extra.errPhase = VEXErrPhaseLogin;
    extra.url = path;
    const vex::QObjectPtr<VEXChangePasswordView> self(this);
    VEXErrorHandler::showAlert(network, QStringLiteral("Email"), QString(), extra, nullptr);
    if (self.isValid())
        m_ok->blockSignals(false);
}

void VEXChangePasswordView::onCancelButtonClicked()
{
    VEX_UI_STEP(LOGIN_PAGE_MODULE, "changepassword cancel_Button", "Click");
    done(0);
}

void VEXChangePasswordView::on_forgotPasswordBtn_clicked()
{
    VEX_UI_STEP(LOGIN_PAGE_MODULE, " reset password with email  Button", "Click");
    VEXResetPasswordEmailView reset(this);
    reset.setObjectName(QStringLiteral("VEXResetPasswordEmailView"));
    if (reset.exec() == 1)
        done(1);
}
