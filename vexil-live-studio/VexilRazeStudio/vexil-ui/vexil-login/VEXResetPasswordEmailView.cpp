/*
 * Asks the account gateway to mail a password-reset link to the address typed in. Typing turns the
 * OK button on or off; a click sends one signed GET request and mutes the button until that
 * request fails. The reply handlers hand their work over through vex_async_call, with guarded
 * pointers to the application and the dialog. Success stores the reply's cookies, shows a notice
 * and accepts the dialog; failure shows the error and makes the button work again, so the user can
 * retry.
 */
#include "VEXResetPasswordEmailView.h"

#include "vexil-login-resources.h"

#include "VEXLoginDataHandler.h"
#include "VEXLoginUserInfo.h"
#include "vex-http-api-func.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <VEXAlertView.h>
#include <VEXEdits.h>
#include <VEXErrorHandler.h>
#include <vex-async.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrlQuery>
#include <QVBoxLayout>

VEXResetPasswordEmailView::VEXResetPasswordEmailView(QWidget *parent) : VEXDialogView(parent)
{
    vex_login_resources_init();
    vex_set_css(this, {QStringLiteral("VexilPasswordView")});
    QWidget *page = content();
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("VEXResetPasswordEmailView"));
    page->resize(366, 357);
    auto *layout = new QVBoxLayout(page);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *inner = new QVBoxLayout(frame);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("login.forgot.password"), frame);
    title->setObjectName(QStringLiteral("forgotPasswordLabel"));
    title->setAlignment(Qt::AlignCenter);
    inner->addWidget(title);
    inner->addSpacerItem(new QSpacerItem(20, 21, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    fieldRow->addSpacerItem(new QSpacerItem(25, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_email = new VEXLineEdit(frame);
    m_email->setObjectName(QStringLiteral("emailAddressLineEdit"));
    m_email->setMinimumSize(292, 48);
    fieldRow->addWidget(m_email);
    fieldRow->addSpacerItem(new QSpacerItem(25, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inner->addLayout(fieldRow);
    inner->addSpacerItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *tipsBox = new QVBoxLayout;
    tipsBox->setObjectName(QStringLiteral("verticalLayout_3"));
    // A margin of -1 leaves the top and bottom at the style's default; only the sides are fixed.
    tipsBox->setContentsMargins(25, -1, 25, -1);
    auto *tips = new QLabel(tr("login.forgot.password.tips"), frame);
    tips->setObjectName(QStringLiteral("resetPasswordTipsLabel"));
    tips->setMinimumSize(292, 26);
    tips->setTextFormat(Qt::PlainText);
    tips->setAlignment(Qt::AlignCenter);
    tips->setWordWrap(true);
    tipsBox->addWidget(tips);
    tipsBox->addSpacerItem(new QSpacerItem(20, 80, QSizePolicy::Minimum, QSizePolicy::Expanding));
    inner->addLayout(tipsBox);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(25, -1, 25, -1);
    m_ok = new QPushButton(tr("OK"), frame);
    m_ok->setObjectName(QStringLiteral("okBtn"));
    m_ok->setAutoDefault(true);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), frame);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    inner->addLayout(buttons);
    inner->addSpacerItem(new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout->addWidget(frame);
    connect(m_ok, &QPushButton::clicked, this, &VEXResetPasswordEmailView::on_okBtn_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &VEXResetPasswordEmailView::on_cancelBtn_clicked);

    setResizeEnabled(false);
    // The field starts empty, so OK starts disabled. The status property repeats that state for
    // the style sheet and has to change together with the enabled flag, as emailEditTextChange
    // does.
    m_ok->setEnabled(false);
    m_ok->setProperty("status", "disable");
    m_email->setPlaceholderText(tr("login.email"));
    tips->adjustSize();
    // textEdited fires for the user's typing but not for setText, so code that fills the field
    // through emailEdit() leaves the OK button as it was.
    connect(m_email, &QLineEdit::textEdited, this, &VEXResetPasswordEmailView::emailEditTextChange);
    addMacTopMargin();
    setWindowTitle(tr("login.forgot.password"));
    // The title bar's height is added so that the content keeps its 348 pixels whatever the bar
    // takes.
    resize(340, 348 + titleBarHeight());
}

VEXResetPasswordEmailView::~VEXResetPasswordEmailView() = default;

void VEXResetPasswordEmailView::emailEditTextChange(const QString &text)
{
    // Only emptiness is tested here; the form of the address is not checked before sending.
    m_ok->setEnabled(!text.isEmpty());
    m_ok->setProperty("status", text.isEmpty() ? "disable" : "enable");
    // Qt does not restyle a widget when a dynamic property changes, so the style has to be
    // refreshed for the new status to show.
    vex_flush_style(m_ok);
}

void VEXResetPasswordEmailView::on_okBtn_clicked()
{
    LOGIN_PAGE_STEP("resetPasswordEmail OKButton");
    loginRequest();
    // Muting the button stops further clicks from sending a second request while one is under way,
    // yet it still looks enabled. The failure handler lifts this; success closes the dialog
    // instead.
    m_ok->blockSignals(true);
}

void VEXResetPasswordEmailView::on_cancelBtn_clicked()
{
    LOGIN_PAGE_STEP("resetPasswordEmail CancelButton");
    reject();
}

void VEXResetPasswordEmailView::loginRequest()
{
    QUrl url(vex_http_api_func::getVexilAuthGateWay() + QStringLiteral("/auth/email/reset/pw"));
    QUrlQuery query;
    // The address is percent-encoded before it enters the query because QUrlQuery leaves a plus
    // sign alone, and many servers read a bare plus as a space. With this, the plus in "a+b"
    // travels as %2B.
    query.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(m_email->text())));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    // The reply may come after the dialog is gone, so the handlers hold this guarded pointer
    // instead of a bare this.
    const vex::QObjectPtr<VEXResetPasswordEmailView> self(this);
    QVariantMap headers = VEXLoginDataHandler::instance()->getRequestApiDefaultHeader(true);
    // The full address, with the e-mail in its query, is what gets signed and sent; withLog is
    // given the gateway and path without that query.
    vex::http::request(
        vex::http::Request()
            .method(vex::http::Method::Get)
            .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
            .rawHeaders(headers)
            .jsonContentType()
            .withLog(vex_http_api_func::getVexilAuthGateWay() + QStringLiteral("/auth/email/reset/pw"))
            .receiver(this)
            .workInMainThread()
            .timeout(vexil_login::kRequestTimeoutMs)
            .checkResult([](const vex::http::Reply &reply) {
                // Success needs both status 200 and a body that parses as JSON. An empty body is a
                // parse error in Qt, so a 200 reply with nothing in it goes to failResult.
                if (reply.statusCode() != 200)
                    return false;
                QJsonParseError error{};
                QJsonDocument::fromJson(reply.data(), &error);
                return error.error == QJsonParseError::NoError;
            })
            .okResult([app, self](const vex::http::Reply &reply) {
                // The cookies are copied out here because the reply is only borrowed by this
                // handler, while the lambda below may run later.
                const QVariant cookies = reply.header(QNetworkRequest::SetCookieHeader);
                vex_async_call(app, self, [self, cookies] {
                    VEXLoginUserInfo::getInstance()->setVexilCookie(cookies);
                    LOGIN_PAGE_INFO("reset password with email success");
                    LOGIN_PAGE_INFO("reset password success please check email.");
                    VEXResetPasswordEmailView *view = self.get();
                    VEXAlertView::information(view, tr("Alert.Title"), tr("login.vexil.sent.reset.password.link"),
                                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
                    // The dialog can be destroyed while the notice is open, so the pointer is
                    // tested again before accept.
                    if (self.isValid())
                        view->accept();
                });
            })
            .failResult([app, self](const vex::http::Reply &reply) {
                LOGIN_PAGE_INFO("reset password with email failed");
                VEXErrorHandler::NetworkData network;
                // The status, error and body are copied into plain values for the same reason as
                // the cookies above: the lambda must not refer to the reply.
                network.statusCode = reply.statusCode();
                network.networkError = int(reply.error());
                network.body = reply.data();
                VEXErrorHandler::ExtraData extra;
                extra.errPhase = QStringLiteral("login");
                // Only the path is kept, which leaves the host and the query with the user's
                // e-mail out of the error data.
                extra.url = reply.request().originalUrl().path(QUrl::FullyDecoded);
                vex_async_call(app, self, [self, network, extra] {
                    VEXErrorHandler::showAlert(network, QStringLiteral("Email"), QString(), extra, nullptr);
                    // Without this the OK button would stay mute after a failure and the user
                    // could not try again. It follows the alert, so the dialog is checked once
                    // more.
                    if (self.isValid())
                        self.get()->m_ok->blockSignals(false);
                });
            }));
}
