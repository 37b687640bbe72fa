// A login plug-in for the loader test: registers its descriptor when loaded.
#include <rir/rir-module.h>

#include <VEXLoginInfo.h>
#include <vex-frontend-api.h>
#include <vex-frontend-oauth.h>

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

// What the module gets when it asks for secrets itself: its own platform's
// cookie store, and nothing of the product account or of other platforms.
struct StudioapiTestSecrets
{
    QString token;
    QByteArray cookie;
    QByteArray cookieValue;
    QString ownCookiePath;
    QString otherCookiePath;
    void *cookieConfig = nullptr;
    bool otherBrowserView = true;
    bool b2bToken = true;
};

extern "C" __attribute__((visibility("default"))) void studioapi_test_module_secrets(StudioapiTestSecrets *out)
{
    out->token = vex_get_vexil_token();
    out->cookie = vex_get_vexil_cookie();
    out->cookieValue = vex_get_vexil_cookie_value();
    out->ownCookiePath = get_channel_cookie_path(QStringLiteral("TAVIK"));
    out->otherCookiePath = get_channel_cookie_path(QStringLiteral("YouTube"));
    out->cookieConfig = vex_get_global_cookie_config();
    QVariantHash result;
    // Both forms, with and without a script of the page's own.
    out->otherBrowserView = vex_browser_view(result, QUrl(QStringLiteral("http://127.0.0.1:1/")), {},
                                             QStringLiteral("YouTube"), {}, {}, nullptr, false) ||
                            vex_browser_view(result, QUrl(QStringLiteral("http://127.0.0.1:1/")), {},
                                             QStringLiteral("YouTube"), {}, nullptr, false);
    out->b2bToken = vex_get_b2b_acctoken(QStringLiteral("id"));
}
