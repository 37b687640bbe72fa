// The sign-in dialog of an OAuth provider over the browser module.
#include "auth.h"
#include "main-window-calls.h"
#include "main-window-text.h"
#include "browser-panel.h"

#include <RIRApp.h>

#include <liblog.h>

#include <rir-browser-qcef.h>
#include <rir/base.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

QString &redirectPrefix()
{
    static QString prefix = QStringLiteral("https://auth.vexilraze.example/oauth/redirect/");
    return prefix;
}

// The one value of the state in the URL's query; null when it is missing or repeated.
QString stateOf(const QString &url)
{
    const QStringList states =
        QUrlQuery(QUrl(url).query()).allQueryItemValues(QStringLiteral("state"), QUrl::FullyDecoded);
    return states.size() == 1 ? states.front() : QString();
}

} // namespace

void OAuthLogin::SetRedirectPrefix(const QString &prefix)
{
    redirectPrefix() = prefix;
}

QString OAuthLogin::RedirectPrefix()
{
    return redirectPrefix();
}

OAuthLogin::OAuthLogin(QWidget *parent, const std::string &url, bool token) : QDialog(parent), get_token(token)
{
    if (!cef)
        return;
    setWindowTitle(QStringLiteral("Auth"));
    setMinimumSize(400, 400);
    resize(700, 700);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    vex_main_window_init_browser_panel_safe_block();
    QCefWidget *page = cef->create_widget(nullptr, url, panel_cookies);
    if (!page) {
        fail = true;
        return;
    }
    cefWidget = page;
    // By name: the page's meta-object lives in the browser module.
    connect(page, SIGNAL(titleChanged(QString)), this, SLOT(setWindowTitle(QString)));
    connect(page, SIGNAL(urlChanged(QString)), this, SLOT(urlChanged(QString)));

    auto *cancel = new QPushButton(QTStr("Cancel"));
    cancel->setObjectName(QStringLiteral("oauthCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addLayout(buttons);
}

OAuthLogin::~OAuthLogin()
{
    dropBrowser();
}

int OAuthLogin::exec()
{
    if (!cefWidget || fail)
        return QDialog::Rejected;
    return QDialog::exec();
}

void OAuthLogin::dropBrowser()
{
    delete cefWidget.data();
}

void OAuthLogin::accept()
{
    dropBrowser();
    QDialog::accept();
}

void OAuthLogin::reject()
{
    dropBrowser();
    QDialog::reject();
}

void OAuthLogin::urlChanged(const QString &url)
{
    const QString found = vex_oauth_code_from_redirect(url, redirectPrefix(), get_token);
    if (found.isEmpty() || !code.isEmpty())
        return;
    if (!expectedState.isEmpty() && stateOf(url) != expectedState) {
        blog(LOG_WARNING, "state mismatch while handling redirect");
        return;
    }
    code = found;
    // The page that reported the address is torn down outside its own signal.
    QMetaObject::invokeMethod(this, &OAuthLogin::accept, Qt::QueuedConnection);
}
