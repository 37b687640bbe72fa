// The Facebook sign-in: Facebook's login dialog in the product's browser dialog;
// its redirect to the desktop success page carries a user token in the fragment,
// which the Facebook platform exchanges for a long-lived one.
#include <VEXPluginLoginInfo.h>
#include <login-flows.h>
#include <login-module.h>

#include <vex-deployment.h>
#include <vex-net-url-values.h>

namespace {

class VEXFacebookLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXFacebookLoginInfo()
        : VEXPluginLoginInfo(
              {QStringLiteral("Facebook"), 3, Channel, QStringLiteral("images/facebook.svg"), 0, QString()})
    {
    }

    bool loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *parent) const override
    {
        RedirectLogin login;
        login.redirect = QUrl(VEXNetUrlValues::CHANNEL_FACEBOOK_REDIRECTURL_ACT);
        login.authorize = vex_login_url_with_query(
            QUrl(vex_deployment_value(QStringLiteral("hosts.facebookWeb")) + QStringLiteral("/v18.0/dialog/oauth")),
            {{QStringLiteral("client_id"), VEXNetUrlValues::CHANNEL_FACEBOOK_CLIENT_ID_ACT},
             {QStringLiteral("redirect_uri"), VEXNetUrlValues::CHANNEL_FACEBOOK_REDIRECTURL_ACT},
             {QStringLiteral("response_type"), QStringLiteral("token")},
             {QStringLiteral("scope"), QStringLiteral("public_profile,publish_video,pages_show_list")}});
        login.carries = RedirectCarries::FragmentToken;
        return vex_login_through_redirect(result, login, name(), parent);
    }
};

VEXFacebookLoginInfo s_info;

} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "Facebook sign-in")
