#include "product-gateway.h"

#include <vex-app-info.h>
#include <vex-deployment.h>

QString vex_product_gateway_url(const QString &pattern)
{
    const QString gateway =
        vex_deployment_value(vex_vexil_is_dev() ? QStringLiteral("hosts.gatewayDev") : QStringLiteral("hosts.gateway"));
    return QString(pattern).arg(gateway);
}
