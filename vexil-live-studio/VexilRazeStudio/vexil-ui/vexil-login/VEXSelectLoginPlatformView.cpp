/*
 * Builds the platform buttons from the policy's login list and routes each click into one of three
 * sign-in paths. The list is filled into a process-wide static, and a view copies it while it is
 * being built. A click stores the login name in VEXLoginDataHandler, and the business path later
 * looks up type and settings by that name. Google and Apple end in a completion callback, the
 * business login obtains an authorisation address first and goes on in getAuthUrlCallback, and
 * other types block in loginWithAccount. Success hands m_loginStackWidget to loginResultHandler,
 * so setLoginStackWidget has to run before the page is used.
 */
#include "VEXSelectLoginPlatformView.h"

#include "vexil-login-resources.h"

#include "ILoginPolicy.h"
#include "LoginCommonHelpers.h"
#include "LoginCustomButton.h"
#include "LoginWithEmailView.h"
#include "VEXKdalData.h"
#include "VEXLoginDataHandler.h"
#include "VEXLoginMainView.h"
#include "VEXTermsOfAgreeView.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <VEXAlertView.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-network-info.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Borrowed: nothing here deletes it. Null counts as a policy without settings, and types then come
// from the login names alone.
ILoginPolicy *g_loginPolicy = nullptr;

// One list shared by all views, created on first use. It is handed out by reference without a
// lock, so it must stay on the main thread.
QList<VEXSelectLoginPlatformView::LoginParam> &loginParams()
{
    static QList<VEXSelectLoginPlatformView::LoginParam> params;
    return params;
}

// Gives the enum value for a login name, or -1 when no key matches. Enum keys cannot hold spaces,
// so "ORBIN Cloud B2B" is turned into ORBIN_Cloud_B2B and gives 7. The match is case-sensitive:
// "twitch" gives -1.
int typeOfKey(const QString &key)
{
    const QMetaEnum meta = QMetaEnum::fromType<VEXSelectLoginPlatformView::VEXILLOGINTYPE>();
    bool ok = false;
    QString spelled = key;
    spelled.replace(QLatin1Char(' '), QLatin1Char('_'));
    const int value = meta.keyToValue(spelled.toUtf8().constData(), &ok);
    return ok ? value : -1;
}

// Callers return on false without a message of their own, because the user has already seen the
// warning from here.
bool networkAvailable(QWidget *parent)
{
    if (vex::NetworkState::instance()->isAvailable())
        return true;
    VEXAlertView::warning(parent, QCoreApplication::translate("VEXSelectLoginPlatformView", "Alert.Title"),
                          QCoreApplication::translate("VEXSelectLoginPlatformView", "login.check.note.network"),
                          QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    return false;
}

} // namespace

VEXSelectLoginPlatformView::VEXSelectLoginPlatformView(QWidget *parent) : QWidget(parent)
{
    // initUi looks up pictures under :/resource and reads m_specialLoginTypes, so both steps come
    // before it.
    vex_login_resources_init();
    m_specialLoginTypes = {VEXILLOGINTYPE::Apple, VEXILLOGINTYPE::LINE};
    initUi();
}

VEXSelectLoginPlatformView::~VEXSelectLoginPlatformView()
{
    VEX_LOG_INFO(LOGIN_INIT_MODULE, "VEXSelectLoginPlatformView delete");
}

// Takes effect the next time the list is filled. Once getLoginParamInfo has cached entries, a new
// policy shows only after resetLoginParamInfo, and then only in views built later, since a view
// keeps its copy in m_loginParams.
void VEXSelectLoginPlatformView::setLoginPolicy(ILoginPolicy *policy)
{
    g_loginPolicy = policy;
}

void VEXSelectLoginPlatformView::resetLoginParamInfo()
{
    loginParams().clear();
}

// Meant to run once per view, from the constructor: it installs the top layout and expects LINE to
// be in m_specialLoginTypes for the swap further down.
void VEXSelectLoginPlatformView::initUi()
{
    setObjectName(QLatin1String(vexil_login::kPlatformPage));
    resize(355, 546);
    auto *page = new QVBoxLayout(this);
    page->setObjectName(QStringLiteral("verticalLayout_3"));
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QHBoxLayout;
    outer->setObjectName(QStringLiteral("horizontalLayout_5"));
    outer->setSpacing(0);
    outer->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(10);
    column->setContentsMargins(-1, 38, 60, 30);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("platformButtonsScrollArea"));
    // Both bars stay hidden; a list longer than the page can still be scrolled with the mouse
    // wheel.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    // The layout is set on the contents before setWidget, as QScrollArea requires; setWidget then
    // takes ownership of the parentless widget.
    m_snsLayout = new QVBoxLayout(contents);
    m_snsLayout->setObjectName(QStringLiteral("snsLoginButtonLayout"));
    m_snsLayout->setSpacing(10);
    m_snsLayout->setContentsMargins(0, 0, 0, 0);
    m_snsLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(contents);
    column->addWidget(scroll);
    m_specialLayout = new QHBoxLayout;
    m_specialLayout->setObjectName(QStringLiteral("specialLoginLayout"));
    m_specialLayout->setSpacing(10);
    m_specialLayout->setContentsMargins(0, -1, -1, -1);
    column->addLayout(m_specialLayout);
    auto *orLabel = new QLabel(this);
    orLabel->setObjectName(QStringLiteral("orLabel"));
    orLabel->setScaledContents(true);
    column->addWidget(orLabel);
    auto *emailButton = new QPushButton(tr("login.login.with.email"), this);
    emailButton->setObjectName(QStringLiteral("defaultLoginWithEmailBtn"));
    column->addWidget(emailButton);
    auto *signupRow = new QHBoxLayout;
    signupRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    signupRow->setSpacing(0);
    signupRow->setContentsMargins(-1, 36, 2, -1);
    signupRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *notMember = new QLabel(tr("login.not.member"), this);
    notMember->setObjectName(QStringLiteral("defaultNotAMemberLabel"));
    notMember->setMinimumSize(95, 14);
    notMember->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *signup = new QToolButton(this);
    signup->setObjectName(QStringLiteral("defaultSignupBtn"));
    signup->setText(tr("login.signup"));
    signup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    signup->setAutoRaise(true);
    signupRow->addWidget(notMember);
    signupRow->addWidget(signup);
    signupRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(signupRow);
    outer->addLayout(column);
    page->addLayout(outer);
    connect(emailButton, &QPushButton::clicked, this, &VEXSelectLoginPlatformView::on_defaultLoginWithEmailBtn_clicked);
    connect(signup, &QToolButton::clicked, this, &VEXSelectLoginPlatformView::on_defaultSignupBtn_clicked);

    // With KR the second small button stays LINE; elsewhere ORBIN takes its place. As the next
    // loop skips special types, ORBIN then loses its large button and LINE gets one if the policy
    // lists it.
    if (vex_get_gcc() != QLatin1String("KR"))
        m_specialLoginTypes.replace(m_specialLoginTypes.indexOf(VEXILLOGINTYPE::LINE), VEXILLOGINTYPE::ORBIN);
    m_loginParams = getLoginParamInfo();
    for (const LoginParam &param : std::as_const(m_loginParams)) {
        const int type = param.second.second;
        // An unknown platform has type -1. The test for > 0 keeps that value from being cast to
        // the enum, and such an entry still gets a large button.
        if (type > 0 && m_specialLoginTypes.contains(VEXILLOGINTYPE(type)))
            continue;
        QPushButton *button = creatSnsLoginBtn(param.first, param.second.first, false);
        m_snsLayout->addWidget(button);
        snsLoginHandler(type, button);
    }
    for (VEXILLOGINTYPE special : std::as_const(m_specialLoginTypes)) {
        // The key doubles as the login name of the small button, for example "Apple" for 5. The
        // empty object passed next means built-in picture and default size.
        const QString key = getmoduleName(int(special));
        QPushButton *button = creatSnsLoginBtn(key, QJsonObject(), true);
        button->setToolTip(key);
        m_specialLayout->addWidget(button);
        snsLoginHandler(int(special), button);
    }

    // The login stack receives its pages after this view is built.
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    const vex::QObjectPtr<VEXSelectLoginPlatformView> self(this);
    // m_loginStackWidget is still null while the constructor runs, so the lookup is queued instead
    // of done here.
    vex_async_call(app, self, [self] {
        VEXSelectLoginPlatformView *view = self.get();
        auto *email = qobject_cast<LoginWithEmailView *>(LoginCommonHelpers::getWidgetFromStackWidget(
            view->m_loginStackWidget, QLatin1String(vexil_login::kEmailLoginPage)));
        // An address obtained on the e-mail page thus enters getAuthUrlCallback, just like one
        // requested directly by selectB2BLogin. Without a page of this type no connection is made.
        if (email)
            connect(email, &LoginWithEmailView::getOCB2BAuthUrl, view, &VEXSelectLoginPlatformView::getAuthUrlCallback);
    });
}

// Null is ignored, so a stack set earlier stays in use.
void VEXSelectLoginPlatformView::setLoginStackWidget(QStackedWidget *stack)
{
    if (stack)
        m_loginStackWidget = stack;
}

// Inverse of typeOfKey, except that underscores stay: 7 gives "ORBIN_Cloud_B2B". Values outside
// the enum, such as -1, give an empty string.
QString VEXSelectLoginPlatformView::getmoduleName(int type) const
{
    const char *key = QMetaEnum::fromType<VEXILLOGINTYPE>().valueToKey(type);
    return key ? QString::fromLatin1(key) : QString();
}

// The answer depends on the country swap in initUi: ORBIN is special outside KR, LINE within it.
bool VEXSelectLoginPlatformView::isSpecialLogin(VEXILLOGINTYPE type) const
{
    return m_specialLoginTypes.contains(type);
}

// Entries keep the order of getLoginList. An empty result is not remembered, because emptiness is
// also the sign that the list has yet to be filled; the next call reads the policy again.
QList<VEXSelectLoginPlatformView::LoginParam> VEXSelectLoginPlatformView::getLoginParamInfo()
{
    QList<LoginParam> &params = loginParams();
    if (!params.isEmpty())
        return params;
    const QList<QString> names = VEXKdalData::instance()->getLoginList();
    const QJsonObject logins = g_loginPolicy ? g_loginPolicy->loginObject() : QJsonObject();
    for (const QString &name : names) {
        int type = typeOfKey(name);
        QJsonObject object;
        if (logins.contains(name)) {
            object = logins.value(name).toObject();
            const QString platform = object.value(QStringLiteral("platform")).toString().trimmed();
            // A non-blank platform overrides the name: an entry "Studio" with platform "Twitch"
            // gets type 3 but keeps "Studio" as its label. A platform that matches no key gives -1
            // even if the name itself would match.
            if (!platform.isEmpty())
                type = typeOfKey(platform);
        }
        params.append({name, {object, type}});
    }
    return params;
}

// The first match wins, whatever its case. Type 0 means the name is not listed, while -1 means it
// is listed with an unknown platform.
QPair<QJsonObject, int> VEXSelectLoginPlatformView::getLoginParam(const QString &name) const
{
    for (const LoginParam &param : m_loginParams)
        if (param.first.compare(name, Qt::CaseInsensitive) == 0)
            return param.second;
    return {QJsonObject(), 0};
}

// The button is returned without a parent; the caller has to put it into a layout, which then
// gives it one.
QPushButton *VEXSelectLoginPlatformView::creatSnsLoginBtn(const QString &name, const QJsonObject &object, bool special)
{
    const QString lower = name.toLower();
    QPushButton *button = nullptr;
    if (special) {
        button = new QPushButton;
        button->setObjectName(QStringLiteral("signBtn"));
        button->setIcon(QIcon(getLoginIcon(lower, object.value(QStringLiteral("signupButtonIcon")).toString())));
        // Going through QVariant accepts the number 24 as well as the string "24"; text that is no
        // number gives 0.
        const int edge = object.contains(QStringLiteral("iconSize"))
                             ? object.value(QStringLiteral("iconSize")).toVariant().toInt()
                             : 30;
        button->setIconSize(QSize(edge, edge));
    } else {
        auto *custom = new LoginCustomButton;
        custom->setButtonPicture(getLoginIcon(lower, object.value(QStringLiteral("loginButtonIcon")).toString()));
        custom->setText(name);
        button = custom;
    }
    // loginAction reads the login name from this property, since a special button has no text to
    // take it from.
    button->setProperty("name", name);
    return button;
}

QString VEXSelectLoginPlatformView::getLoginIcon(const QString &lowerName, const QString &fileName)
{
    // A policy names a picture inside its own folder; one whose real path leads elsewhere is not used.
    if (!fileName.isEmpty()) {
        const QString folder = vex_get_user_path(QLatin1String(vexil_login::kPolicyIconFolder));
        const QString candidate = QDir(folder).filePath(fileName);
        const QFileInfo info(candidate);
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        // Canonical paths resolve links and "..", so "../a.png" fails the prefix test and falls
        // through to the built-in picture. The added slash keeps a sibling folder such as "icons2"
        // from matching "icons". An empty canonical folder is ruled out first, because the prefix
        // would then be just "/", which starts every absolute Unix path.
        if (!folder.isEmpty() && info.isFile() && !canonicalFolder.isEmpty() &&
            info.canonicalFilePath().startsWith(canonicalFolder + QLatin1Char('/')))
            return QDir::fromNativeSeparators(candidate);
    }
    // Resource paths are case-sensitive, hence the lower-case name: "twitch" looks for
    // login-twitch.svg.
    const QString builtIn = QStringLiteral(":/resource/images/vexil-login/login-%1.svg").arg(lowerName);
    if (QFileInfo::exists(builtIn))
        return builtIn;
    return QStringLiteral(":/resource/images/vexil-login/login-default.svg");
}

void VEXSelectLoginPlatformView::loginResultHandler(QStackedWidget *stack, bool ok)
{
    LoginCommonHelpers::loginResultHandler(stack, ok);
}

// Capturing the raw button works because the connection ends with its sender; with this as context
// it also ends with the view.
void VEXSelectLoginPlatformView::snsLoginHandler(int type, QPushButton *button)
{
    connect(button, &QPushButton::clicked, this, [this, type, button] { loginAction(type, button); });
}

void VEXSelectLoginPlatformView::loginAction(int type, QPushButton *button)
{
    VEX_UI_STEP(LOGIN_PAGE_MODULE, qUtf8Printable(button->text() + QStringLiteral(" Login Button")), "Click");
    // Stored before any path starts: selectB2BLogin, getAuthUrlCallback and the cookie removal
    // below read the name back from the handler.
    VEXLoginDataHandler::instance()->setLoginName(button->property("name").toString());
    VEX_UI_STEP(LOGIN_PAGE_MODULE, qUtf8Printable(getmoduleName(type)), "Click");
    if (!networkAvailable(this))
        return;
    if (type == int(VEXILLOGINTYPE::Google) || type == int(VEXILLOGINTYPE::Apple)) {
        // The completion can arrive after the page has closed, so it holds guarded pointers
        // instead of the captured button and view.
        const QPointer<QPushButton> guarded(button);
        const QPointer<VEXSelectLoginPlatformView> self(this);
        loginWithAccountAsync(
            [guarded, self](bool ok, const QJsonObject &) {
                // Clicks are let through again on either result; after a failure nothing else
                // happens here, and the user can retry.
                if (guarded)
                    guarded->blockSignals(false);
                if (ok && self)
                    loginResultHandler(self->m_loginStackWidget, true);
            },
            type, button);
        return;
    }
    if (type == int(VEXILLOGINTYPE::ORBIN_Cloud_B2B)) {
        selectB2BLogin(type);
        return;
    }
    // Blocking signals swallows further clicks while loginWithAccount runs, without changing how
    // the button looks.
    button->blockSignals(true);
    const QPointer<QPushButton> guarded(button);
    if (loginWithAccount(type)) {
        loginResultHandler(m_loginStackWidget, true);
        return;
    }
    if (guarded)
        guarded->blockSignals(false);
    // Reached only when the blocking sign-in failed; the other paths have returned by now.
    del_pannel_cookies(VEXLoginDataHandler::instance()->getLoginName());
}

// The type argument is unused: the settings are found through the stored login name.
void VEXSelectLoginPlatformView::selectB2BLogin(int)
{
    // The policy may name the service; otherwise the e-mail page asks for its name.
    const QString service = getLoginParam(VEXLoginDataHandler::instance()->getLoginName())
                                .first.value(QStringLiteral("serviceName"))
                                .toString();
    if (!service.isEmpty()) {
        // The reply may come after the view is gone, in which case the address is dropped.
        const QPointer<VEXSelectLoginPlatformView> self(this);
        VEXLoginDataHandler::instance()->getOCPServiceId(service,
                                                         [self](const QString &authUrl) {
                                                             if (self)
                                                                 self->getAuthUrlCallback(authUrl);
                                                         },
                                                         {});
        return;
    }
    auto *email = qobject_cast<LoginWithEmailView *>(
        LoginCommonHelpers::setCurrentStackWidget(m_loginStackWidget, QLatin1String(vexil_login::kEmailLoginPage)));
    if (!email) {
        LOGIN_PAGE_WARN("cannot open input ocb2b name view");
        return;
    }
    email->changeToOCB2BUi();
}

void VEXSelectLoginPlatformView::getAuthUrlCallback(const QString &authUrl)
{
    // Stored before the sign-in starts, because loginWithAccount is given only the type.
    m_b2bAuthUrl = authUrl;
    // The login name must still be the one stored by the click, as the type is looked up from it.
    const int type = getLoginParam(VEXLoginDataHandler::instance()->getLoginName()).second;
    const bool ok = loginWithAccount(type);
    // The e-mail page is brought to the front on either result, so after a failure the user is
    // left there. The success handler comes last because it closes the dialog.
    auto *email = qobject_cast<LoginWithEmailView *>(
        LoginCommonHelpers::setCurrentStackWidget(m_loginStackWidget, QLatin1String(vexil_login::kEmailLoginPage)));
    if (email)
        email->setLoginButtonStatus(ok);
    if (ok)
        loginResultHandler(m_loginStackWidget, true);
}

// Looks only at the query part and compares exactly: "?error=access_denied" is true,
// "?error=server_error" or a missing error item is false.
bool VEXSelectLoginPlatformView::isB2BAccessDenied(const QString &url) const
{
    const QUrlQuery query{QUrl(url)};
    return query.hasQueryItem(QStringLiteral("error")) &&
           query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded) == QLatin1String("access_denied");
}

// Connected explicitly in initUi. The name also fits the pattern of
// QMetaObject::connectSlotsByName, so calling that on this view as well would run the slot twice
// per click.
void VEXSelectLoginPlatformView::on_defaultLoginWithEmailBtn_clicked()
{
    LOGIN_PAGE_STEP(" Login with email Button");
    if (!networkAvailable(this))
        return;
    auto *email = qobject_cast<LoginWithEmailView *>(
        LoginCommonHelpers::setCurrentStackWidget(m_loginStackWidget, QLatin1String(vexil_login::kEmailLoginPage)));
    // The business login shares this page but calls changeToOCB2BUi on it instead.
    if (email)
        email->initUi();
    VEXLoginMainView::instance()->setWindowTitle(tr("login.login.with.email"));
}

void VEXSelectLoginPlatformView::on_defaultSignupBtn_clicked()
{
    LOGIN_PAGE_STEP(" Signup email Button");
    if (!networkAvailable(this))
        return;
    // With KR the terms must be accepted before the sign-up page opens; backing out leaves the
    // current page in place. The empty type gives the dialog a single stage.
    if (vex_get_gcc() == QLatin1String("KR")) {
        VEXTermsOfAgreeView terms(nullptr);
        terms.initUi(QString());
        if (terms.exec() != QDialog::Accepted)
            return;
    }
    LoginCommonHelpers::setCurrentStackWidget(m_loginStackWidget, QLatin1String(vexil_login::kSignupPage));
    VEXLoginMainView::instance()->setWindowTitle(tr("login.sign.up.with.email"));
}
