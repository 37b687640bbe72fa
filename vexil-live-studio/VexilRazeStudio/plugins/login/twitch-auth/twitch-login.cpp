// The Twitch sign-in: Twitch's authorise page in the product's browser dialog; the
// code of its redirect goes to the channel handler, which exchanges it for tokens.
#include <VEXPluginLoginInfo.h>
#include <login-flows.h>
#include <login-module.h>

#include <vex-deployment.h>
#include <vex-net-url-values.h>

namespace {

// Builds the Twitch authorise address and leaves the rest of the sign-in to a shared helper. The
// single static instance is handed to the module macro at the end. loginWithAccount fills a
// RedirectLogin and passes it on with the caller's result; the helper's return value is the
// outcome, so nothing is kept between sign-ins.
class VEXTwitchLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXTwitchLoginInfo()
        : VEXPluginLoginInfo({QStringLiteral("Twitch"), 1, Channel, QStringLiteral("images/twitch.svg"), 0, QString()})
    {
    }

    bool loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *parent) const override
    {
        RedirectLogin login;
        login.redirect = QUrl(VEXNetUrlValues::TWITCH_REDIRECT_URI_ACT);
        // The redirect_uri sent here and login.redirect come from one constant, since Twitch
        // redirects only to an address registered for the client. force_verify asks for consent
        // again even after an earlier grant.
        login.authorize = vex_login_url_with_query(
            QUrl(vex_deployment_value(QStringLiteral("hosts.twitchIdentity")) + QStringLiteral("/oauth2/authorize")),
            {{QStringLiteral("client_id"), VEXNetUrlValues::TWITCH_CLIENT_ID_ACT},
             {QStringLiteral("redirect_uri"), VEXNetUrlValues::TWITCH_REDIRECT_URI_ACT},
             {QStringLiteral("response_type"), QStringLiteral("code")},
             {QStringLiteral("scope"),
              QStringLiteral("user:read:email channel:read:stream_key channel:manage:broadcast")},
             {QStringLiteral("force_verify"), QStringLiteral("true")}});
        login.carries = RedirectCarries::Code;
        return vex_login_through_redirect(result, login, name(), parent);
    }
};

VEXTwitchLoginInfo s_info;

} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "Twitch sign-in")
