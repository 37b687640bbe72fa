#pragma once

/* The graphics context: one recursive mutex that guards all gs_* state.
 * The render thread holds it while it renders; other threads take it around
 * every texture or effect operation. */

#include "rir-defs.h"

#ifdef __cplusplus
extern "C" {
#endif

EXPORT void rir_enter_graphics(void);
EXPORT void rir_leave_graphics(void);

#ifdef __cplusplus
}
#endif
