#pragma once

// Log lines of the browser module, prefixed with its name.

#include "rir/base.h"

#define browser_log(level, format, ...) blog(level, "[rir-browser] " format, ##__VA_ARGS__)
