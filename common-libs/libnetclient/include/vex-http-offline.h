#pragma once

// Offline services: a request whose host cannot be reached is no fault of the request.

#include "vex-http-reply.h"

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

namespace vex::http {

// True when the request failed because its host could not be reached at all (no such host, the
// connection refused, no network): the service is offline. The request log names such a host once,
// at INFO, and its later failures below INFO; callers log no error of their own for it.
bool isUnreachable(const Reply &reply);

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
