// The Orbin Vudizara RAZE sign-in descriptor. Its sign-in pages are not known here yet: a
// sign-in says so to the user and adds nothing.
#include <VEXPluginLoginInfo.h>
#include <login-flows.h>
#include <login-module.h>

namespace {

class VEXOrbinShoppingLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXOrbinShoppingLoginInfo()
        : VEXPluginLoginInfo({QStringLiteral("Orbin Vudizara RAZE"), 8, UseFor(Channel | OrbinShoppingStore),
                              QStringLiteral("images/orbin.svg"), 0, QString()})
    {
    }

    bool loginWithAccount(QHash<QString, QVariant> &, UseFor, QWidget *parent) const override
    {
        return vex_login_not_available(name(), parent);
    }
};

VEXOrbinShoppingLoginInfo s_info;

} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "Orbin Vudizara RAZE sign-in")
