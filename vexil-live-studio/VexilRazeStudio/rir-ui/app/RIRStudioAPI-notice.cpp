// The newest service notice of the main callback table.
#include "RIRStudioAPI.h"

#include "product-gateway.h"

#include "IAccountService.h"

#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QMainWindow>

void RIRStudioAPI::vex_get_new_notice_Info(vex_notice_fn callback)
{
    // The frame that hosts the main window bounds the request's answer.
    const QObject *receiver = mainWindow ? static_cast<QObject *>(mainWindow->window()) : QCoreApplication::instance();
    IAccountService *account = AccountService();
    if (!account) {
        if (callback)
            callback({});
        return;
    }
    account->fetchNewNotice(receiver, vex_policy_gateway_url(VEXNetUrlValues::VEX_NOTICE_URL_ACT),
                            VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT, [callback](const QVariantMap &notice) {
                                if (callback)
                                    callback(notice);
                            });
}
