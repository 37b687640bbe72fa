// The main callback table's shopping live slots, carried out by this client:
// the store-login address for the login plug-in and its error reader.
#include "VEXOrbinVudizaraLIVEAPI.h"
#include "vudizara-log.h"

#include <RIRStudioAPI.h>

#include <QWidget>

namespace {

[[maybe_unused]] const bool kSlotsInstalled = [] {
    RIRStudioAPI::SetOrbinShoppingHandlers(
        [](QWidget *parent, vex_text_fn success, vex_bytes_fn failure) {
            // The answer is bound to the plug-in's widget; without one it could never arrive.
            if (!parent) {
                VUDIZARA_ERROR("Orbin Vudizara Raze get store login url failed, no widget to answer");
                if (failure)
                    failure(QByteArray());
                return;
            }
            VEXOrbinVudizaraLIVEAPI::getStoreLoginUrl(
                parent,
                [success](const QString &address) {
                    if (success)
                        success(address);
                },
                [failure](const QByteArray &body) {
                    if (failure)
                        failure(body);
                });
        },
        [](const QByteArray &body, QString &code, QString &message) {
            VEXOrbinVudizaraLIVEAPI::getErrorCodeOrErrorMessage(body, code, message);
        });
    return true;
}();

} // namespace
