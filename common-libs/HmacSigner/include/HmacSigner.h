#pragma once

// The URL-signing library: everything it offers.

#include "OBase64.h"
#include "OHMacUtil.h"
#include "OMacCommonManager.h"
#include "OMacManager.h"
#include "OPercentEscapedStringFromString.h"

#include "vex-hmacsigner-export.h"

VEX_HMACSIGNER_BEGIN_EXPORTS

VEX_HMACSIGNER_END_EXPORTS
