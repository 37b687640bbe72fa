// The ORBIN TV sign-in descriptor. Its sign-in pages are not known here yet: a
// sign-in says so to the user and adds nothing.
#include <VEXPluginLoginInfo.h>
#include <login-flows.h>
#include <login-module.h>

namespace {

class VEXOrbinTVLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXOrbinTVLoginInfo()
        : VEXPluginLoginInfo(
              {QStringLiteral("ORBIN TV"), 5, Channel, QStringLiteral("images/orbintv.svg"), 0, QString()})
    {
    }

    bool loginWithAccount(QHash<QString, QVariant> &, UseFor, QWidget *parent) const override
    {
        return vex_login_not_available(name(), parent);
    }
};

VEXOrbinTVLoginInfo s_info;

} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "ORBIN TV sign-in")
