#pragma once
// The product's auth gateway: the API gateway host of the server in use and the auth service path.
#include <QString>

namespace vex_http_api_func {

// "<gateway>/vexil_pc/vexil-auth-api" ("vexil_pc/auth-api" on the development server);
// callers append a path that starts with a slash.
QString getVexilAuthGateWay();

} // namespace vex_http_api_func
