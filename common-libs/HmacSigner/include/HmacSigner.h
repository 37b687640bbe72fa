#pragma once

// The URL-signing library: everything it offers.

#include "OBase64.h"
#include "OHMacUtil.h"
#include "OMacCommonManager.h"
#include "OMacManager.h"
#include "OPercentEscapedStringFromString.h"
