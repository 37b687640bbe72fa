/*
 * Fills the %1 of an address template with a gateway: the policy connection's when it is not
 * empty, else the deployment setting that the dev flag picks.
 */
#include "product-gateway.h"

#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>

QString vex_product_gateway_url(const QString &pattern)
{
    const QString gateway =
        vex_deployment_value(vex_vexil_is_dev() ? QStringLiteral("hosts.gatewayDev") : QStringLiteral("hosts.gateway"));
    return QString(pattern).arg(gateway);
}

QString vex_policy_gateway_url(const QString &pattern)
{
    const QString gateway = std::get<1>(vex_get_kdal_connection());
    if (gateway.isEmpty())
        return vex_product_gateway_url(pattern);
    return QString(pattern).arg(gateway);
}
