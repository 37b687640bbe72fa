// The TRIBU sign-in: TRIBU's authorise page in the product's browser dialog; the
// code of its redirect goes to the TRIBU platform, which exchanges it for tokens.
#include <VEXPluginLoginInfo.h>
#include <login-flows.h>
#include <login-module.h>

#include <vex-net-url-values.h>

namespace {

class VEXTribuLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXTribuLoginInfo()
        : VEXPluginLoginInfo({QStringLiteral("TRIBU"), 6, Channel, QStringLiteral("images/tribu.svg"), 0, QString()})
    {
    }

    bool loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *parent) const override
    {
        RedirectLogin login;
        login.redirect = QUrl(VEXNetUrlValues::CHANNEL_TRIBU_REDIRECTURL_ACT);
        const auto encoded = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
        login.authorize =
            QUrl(VEXNetUrlValues::CHANNEL_TRIBU_LOGIN_ACT.arg(encoded(VEXNetUrlValues::CHANNEL_TRIBU_ID_ACT),
                                                              encoded(VEXNetUrlValues::CHANNEL_TRIBU_REDIRECTURL_ACT)),
                 QUrl::StrictMode);
        login.carries = RedirectCarries::Code;
        return vex_login_through_redirect(result, login, name(), parent);
    }
};

VEXTribuLoginInfo s_info;

} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "TRIBU sign-in")
