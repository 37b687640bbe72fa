#pragma once
// The product's API gateway of the bundle's deployment settings: fixed for
// the bundle, never taken from a server record or a user setting.
#include <QString>

// The template (with "%1" for the gateway) filled with the gateway address.
QString vex_product_gateway_url(const QString &pattern);
