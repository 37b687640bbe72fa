#pragma once

// The deployment settings of the bundle: server hosts, client ids and keys.
// Read from <bundle>/data/deployment.json, or from the file that the
// environment variable VEXIL_DEPLOYMENT_FILE names (tests point hosts at
// their loopback stand-ins this way). Values are never logged.

#include <QJsonObject>
#include <QString>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// The path of the deployment settings file in use.
QString vex_deployment_file_path();

// The whole settings object; empty with *error set when the file is missing or
// is not a JSON object.
QJsonObject vex_deployment_settings(QString *error = nullptr);

// One value by dotted path ("hosts.gateway"); empty when absent or not text.
QString vex_deployment_value(const QString &dottedPath);

// Drops the cached settings so the next call reads the file again.
void vex_deployment_reload();

VEX_BASEUTILS_END_EXPORTS
