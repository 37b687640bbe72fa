#pragma once

/* The graphics context: one recursive mutex that guards all gs_* state.
 * The render thread holds it while it renders; other threads take it around
 * every texture or effect operation. */

#ifdef __cplusplus
extern "C" {
#endif

void rir_enter_graphics(void);
void rir_leave_graphics(void);

#ifdef __cplusplus
}
#endif
