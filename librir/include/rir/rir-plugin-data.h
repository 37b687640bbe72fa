#pragma once
/* Reading back a source type's type-wide settings (see vex_plugin_set_private_data). */
#include "rir-data.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Copies the type-wide settings (as set, or as the type changed them since) into data. */
EXPORT void vex_plugin_get_private_data(const char *type_id, rir_data_t *data);

#ifdef __cplusplus
}
#endif
