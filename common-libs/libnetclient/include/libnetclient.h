/*
 * Pulls in the client's public headers with one include, so callers need not choose among them; it
 * declares nothing itself.
 */
#pragma once

// The HTTP client library.

#include "vex-http-client.h"
#include "vex-http-hook.h"
#include "vex-http-log.h"
#include "vex-http-network-reply.h"
#include "vex-http-reply.h"
#include "vex-http-request.h"
#include "vex-http-requests.h"
#include "vex-http-types.h"
#include "vex-http-worker.h"

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

VEX_NETCLIENT_END_EXPORTS
