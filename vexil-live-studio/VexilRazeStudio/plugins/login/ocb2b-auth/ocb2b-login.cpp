// The ORBIN Cloud B2B descriptor. The frontend API answers this platform's sign-in
// itself (its account is the product's own), so the descriptor only names it.
#include <VEXPluginLoginInfo.h>
#include <login-module.h>
#include <login-plugin-log.h>

namespace {

class VEXOCB2BLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXOCB2BLoginInfo()
        : VEXPluginLoginInfo(
              {QStringLiteral("ORBIN Cloud B2B"), 11, Channel, QStringLiteral("images/ocb2b.svg"), 0, QString()})
    {
    }

    bool loginWithAccount(QHash<QString, QVariant> &, UseFor, QWidget *) const override
    {
        LOGIN_PLUGIN_WARN("ORBIN Cloud B2B sign-in asked of its descriptor: the product account signs it in");
        return false;
    }
};

VEXOCB2BLoginInfo s_info;

} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "ORBIN Cloud B2B sign-in")
