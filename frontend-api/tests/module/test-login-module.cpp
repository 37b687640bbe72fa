// A login plug-in for the loader test: registers its descriptor when loaded.
#include "rir-module.h"

#include <VEXLoginInfo.h>
#include <vex-frontend-api.h>

RIR_DECLARE_MODULE()

namespace {
class TestLoginInfo : public VEXLoginInfo
{
public:
    UseFor useFor() const override { return Channel; }
    int platform() const override { return 10; }
    QString name() const override { return QStringLiteral("TAVIK"); }
    QString icon(UseFor) const override { return {}; }
    bool loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *) const override
    {
        result.insert(QStringLiteral("from"), QStringLiteral("test-login-module"));
        return true;
    }
};

TestLoginInfo s_info;
} // namespace

bool rir_module_load(void)
{
    return vex_register_login_info(&s_info);
}

void rir_module_unload(void)
{
    vex_unregister_login_info(&s_info);
}

const char *rir_module_description(void)
{
    return "Test login plug-in";
}
