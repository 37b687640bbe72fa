#pragma once

#include "vex-frontend-api.h"

#include <liblog.h>

namespace vex::frontend {
inline constexpr const char *kModule = "main/frontend-api";

vex_frontend_callbacks *mainTable();
vex_frontend_general_callbacks *generalTable();
// The warning of a call made while its table is missing.
void warnNoCallbacks(const char *name);
} // namespace vex::frontend
