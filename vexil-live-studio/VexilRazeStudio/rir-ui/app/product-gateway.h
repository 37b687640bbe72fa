#pragma once
// The product's API gateway: the bundle's deployment settings (fixed for the
// bundle, never a user setting), or the policy connection's where one answers.
#include <QString>

// The template (with "%1" for the gateway) filled with the gateway address.
QString vex_product_gateway_url(const QString &pattern);

// The template filled with the policy connection's gateway; the deployment's
// while no general table answers one.
QString vex_policy_gateway_url(const QString &pattern);
