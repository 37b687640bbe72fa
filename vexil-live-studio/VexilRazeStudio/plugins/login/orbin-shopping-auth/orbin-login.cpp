// The Orbin Vudizara RAZE sign-in: the shopping live service names the store's login page; it
// opens in the product's browser dialog, and once the store sends the browser back to the live
// commerce bridge page, that page's cookies are the account.
#include <VEXAlertView.h>
#include <VEXPluginLoginInfo.h>
#include <login-flows.h>
#include <login-module.h>
#include <login-plugin-log.h>

#include <vex-deployment.h>
#include <vex-frontend-api.h>

#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// The store login address request has no time-out of its own: the sign-in waits this long at most.
constexpr int kStoreLoginUrlWaitMs = 30000;

QString joinCookies(const QMap<QString, QString> &cookies)
{
    QStringList pairs;
    for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    return pairs.join(QLatin1Char(';'));
}

struct StoreLoginAnswer
{
    bool answered = false;
    QString address;
    QByteArray failure;
};

// Asks the shopping live service for the store's login page and waits for its answer. The answer is
// tied to a widget of this call: one that comes after the wait is dropped with it.
StoreLoginAnswer askStoreLoginUrl()
{
    auto answer = std::make_shared<StoreLoginAnswer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    QWidget receiver;
    vex_orbinshopping_get_store_login_url(
        &receiver,
        [answer, waiting](const QString &address) {
            answer->answered = true;
            answer->address = address;
            if (waiting)
                waiting->quit();
        },
        [answer, waiting](const QByteArray &body) {
            answer->answered = true;
            answer->failure = body;
            if (waiting)
                waiting->quit();
        });
    if (!answer->answered) {
        QTimer::singleShot(kStoreLoginUrlWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *answer;
}

void showStoreLoginFailure(const QByteArray &body, QWidget *parent)
{
    QString code;
    QString message;
    if (!body.isEmpty())
        vex_orbinshopping_get_error_code_message(body, code, message);
    LOGIN_PLUGIN_WARN("Orbin Vudizara RAZE sign-in: no store login page (code %s)", qUtf8Printable(code));
    QString text = vex_translate_qstr("LoginPlugin.StoreLoginUnavailable");
    // The service's own words below, escaped: they may not mark up the alert.
    if (!message.isEmpty())
        text = QStringLiteral("<qt>%1<br>%2</qt>").arg(text.toHtmlEscaped(), message.toHtmlEscaped());
    VEXAlertView::warning(parent, vex_translate_qstr("Alert.Title"), text, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

class VEXOrbinShoppingLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXOrbinShoppingLoginInfo()
        : VEXPluginLoginInfo({QStringLiteral("Orbin Vudizara RAZE"), 8, UseFor(Channel | OrbinShoppingStore),
                              QStringLiteral("images/orbin.svg"), 0, QString()})
    {
    }

    bool loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *parent) const override
    {
        const StoreLoginAnswer answer = askStoreLoginUrl();
        if (!answer.answered)
            LOGIN_PLUGIN_WARN("Orbin Vudizara RAZE sign-in: the store login page was not named in time");
        if (answer.address.isEmpty()) {
            showStoreLoginFailure(answer.failure, parent);
            return false;
        }
        const QUrl bridge(vex_deployment_value(QStringLiteral("hosts.vudizaraWeb")) +
                          QStringLiteral("/bridge/mercavo-auth/"));
        return vex_login_through_cookies_below(result, QUrl(answer.address), bridge, name(), parent, &joinCookies);
    }
};

VEXOrbinShoppingLoginInfo s_info;

} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "Orbin Vudizara RAZE sign-in")
