#pragma once

// The widget library's flat functions.

#include "vex-ui-css.h"
#include "vex-ui-geometry.h"
#include "vex-ui-language.h"
#include "vex-ui-modal.h"
#include "vex-ui-pixmap.h"
#include "vex-ui-step.h"
#include "vex-ui-text.h"

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

VEX_WIDGETS_END_EXPORTS
