// The shopping live slots of the main callback table: the store-login address
// and the error reader of the shopping live client, which sits above this
// layer and installs them.
#include "RIRStudioAPI.h"

#include <liblog.h>

namespace {
constexpr const char *kModule = "main/frontend-api";
// Function-local, so that a module's static initialiser may install them first.
RIRStudioAPI::StoreLoginUrlRunner &storeLoginUrl()
{
    static RIRStudioAPI::StoreLoginUrlRunner runner;
    return runner;
}

RIRStudioAPI::ErrorCodeReader &errorCodeReader()
{
    static RIRStudioAPI::ErrorCodeReader reader;
    return reader;
}
} // namespace

void RIRStudioAPI::SetOrbinShoppingHandlers(const StoreLoginUrlRunner &storeLogin, const ErrorCodeReader &errorReader)
{
    storeLoginUrl() = storeLogin;
    errorCodeReader() = errorReader;
}

void RIRStudioAPI::vex_orbinshopping_get_store_login_url(QWidget *parent, vex_text_fn success, vex_bytes_fn failure)
{
    if (const StoreLoginUrlRunner &runner = storeLoginUrl()) {
        runner(parent, std::move(success), std::move(failure));
        return;
    }
    // The login plug-in waits for one of its callbacks.
    VEX_LOG_WARN(kModule, "%s", "vex_orbinshopping_get_store_login_url: no shopping live client");
    if (failure)
        failure(QByteArray());
}

void RIRStudioAPI::vex_orbinshopping_get_error_code_message(const QByteArray &body, QString &code, QString &message)
{
    if (const ErrorCodeReader &reader = errorCodeReader())
        reader(body, code, message);
}
