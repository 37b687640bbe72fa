// The YouTube sign-in: Google's authorise page in the system browser, whose redirect
// comes back to a one-shot server on 127.0.0.1; the code goes to the channel
// handler with the redirect address it must name in the exchange.
#include <VEXPluginLoginInfo.h>
#include <login-flows.h>
#include <login-module.h>
#include <login-plugin-log.h>

#include <VEXAlertView.h>
#include <vex-deployment.h>
#include <vex-frontend-oauth.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <QDesktopServices>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Runs a sign-in that outlives the call that starts it. loginWithAccountAsync starts the local
// server first, builds the authorise address from the address it reports, opens the browser and
// then arms a timer. Each outcome goes through one answer closure, whose shared flag lets a single
// result reach the caller. The timers are also listed in the instance, so that moduleUnloading can
// delete those still pending.
constexpr const char *kCallbackPath = "/oauth2/callback/google";
// The redirect server gives up after ten minutes without a word: so does the sign-in.
constexpr int kGiveUpMs = 10 * 60 * 1000 + 5000;
// The spelling is part of the key: a change here must be matched wherever the value is read.
const QString kRedirectKey = QStringLiteral("__goole_redirect_uri");

class VEXYoutubeLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXYoutubeLoginInfo()
        : VEXPluginLoginInfo(
              {QStringLiteral("YouTube"), 2, Channel, QStringLiteral("images/youtube.svg"), 0, QString()})
    {
    }

    int loginWithAccountImplementType() const override { return 1; }

    void loginWithAccountAsync(const AsyncDone &done, UseFor, QWidget *parent) const override
    {
        // The first of the redirect, the give-up and a failed start answers; the others do nothing.
        auto answered = std::make_shared<bool>(false);
        // Owned here, not by the application: it must not outlive the module's code.
        m_giveUps.removeIf([](const QPointer<QTimer> &timer) { return timer.isNull(); });
        // The QPointer turns null once the timer is deleted, so an answer that comes later does
        // not touch a dead timer.
        auto giveUp = std::make_shared<QPointer<QTimer>>(new QTimer);
        m_giveUps.append(*giveUp);
        auto answer = [done, answered, giveUp](bool ok, const QHash<QString, QVariant> &values) {
            if (*answered)
                return;
            *answered = true;
            // The answer may be running inside this timer's own timeout signal, so the timer is
            // deleted later, from the event loop, and not on the spot.
            if (*giveUp)
                (*giveUp)->deleteLater();
            if (done)
                done(ok, values);
        };
        // One value goes to both the server and the authorise address; OAuth returns it unchanged
        // in the redirect, which ties a reply to this attempt.
        const QString state = vex_login_new_state();
        // Shared because the server's callback is made before the address is known: the string is
        // filled once the server listens, and the callback reads it when the redirect arrives.
        auto redirect = std::make_shared<QString>();
        QString address;
        const bool listening = vex_run_http_server(
            kCallbackPath, address,
            [answer, redirect](const QString &, const QJsonObject &reply) {
                // Undoes percent encoding, so 4%2Fabc becomes 4/abc. A missing code reads as an
                // empty string and ends the sign-in as failed.
                const QString code = QUrl::fromPercentEncoding(reply.value(QStringLiteral("code")).toString().toUtf8());
                if (code.isEmpty()) {
                    LOGIN_PLUGIN_INFO("YouTube sign-in: the redirect carried no code");
                    answer(false, {});
                    return;
                }
                LOGIN_PLUGIN_INFO("YouTube sign-in granted");
                answer(true, {{channel_data::g_channelCode, code}, {kRedirectKey, *redirect}});
            },
            state);
        if (!listening) {
            LOGIN_PLUGIN_WARN("YouTube sign-in: the redirect server cannot listen");
            VEXAlertView::warning(parent, vex_translate_qstr("Alert.Title"), vex_translate_qstr("host.browser.error"),
                                  QDialogButtonBox::Ok, QDialogButtonBox::Ok);
            answer(false, {});
            return;
        }
        *redirect = QStringLiteral("http://") + address + QLatin1String(kCallbackPath);
        const QUrl authorize = vex_login_url_with_query(
            QUrl(vex_deployment_value(QStringLiteral("hosts.googleAccounts")) + QStringLiteral("/o/oauth2/v2/auth")),
            {{QStringLiteral("client_id"), VEXNetUrlValues::YOUTUBE_CLIENT_ID_ACT},
             {QStringLiteral("redirect_uri"), *redirect},
             {QStringLiteral("response_type"), QStringLiteral("code")},
             {QStringLiteral("scope"), QStringLiteral("https://www.googleapis.com/auth/youtube email")},
             {QStringLiteral("access_type"), QStringLiteral("offline")},
             {QStringLiteral("prompt"), QStringLiteral("consent")},
             {QStringLiteral("state"), state}});
        // With no host configured the address would be a bare path, so it is refused before the
        // browser is asked to open it.
        if (authorize.host().isEmpty() || !QDesktopServices::openUrl(authorize)) {
            LOGIN_PLUGIN_WARN("YouTube sign-in: the system browser did not open the authorise page");
            VEXAlertView::warning(parent, vex_translate_qstr("Alert.Title"), vex_translate_qstr("host.browser.error"),
                                  QDialogButtonBox::Ok, QDialogButtonBox::Ok);
            answer(false, {});
            return;
        }
        LOGIN_PLUGIN_INFO("YouTube sign-in: authorise page opened in the system browser");
        QTimer *timer = *giveUp;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [answer] {
            LOGIN_PLUGIN_INFO("YouTube sign-in: no redirect came back");
            answer(false, {});
        });
        // 605000 ms, five seconds beyond the ten minutes, so the server's own limit passes first.
        timer->start(kGiveUpMs);
    }

    void moduleUnloading() override
    {
        // Deleting a timer also drops its timeout connection, so no closure from this module fires
        // after unloading. Entries already null are harmless to delete.
        for (const QPointer<QTimer> &timer : std::as_const(m_giveUps))
            delete timer.data();
        m_giveUps.clear();
    }

private:
    // Mutable because the const loginWithAccountAsync adds its timer here.
    mutable QList<QPointer<QTimer>> m_giveUps;
};

VEXYoutubeLoginInfo s_info;

} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "YouTube sign-in")
