/* Life cycle of the core and process-wide switches. */
#pragma once

#include "rir-defs.h"

RIR_C_BEGIN

/* Exit code of the program when the core fails to start. */
#define RIR_STARTUP_FAILED_EXIT_CODE 115

typedef void (*rir_task_t)(void *param);
typedef void (*rir_task_handler_t)(rir_task_t task, void *param, bool wait);

EXPORT bool rir_startup(const char *locale, const char *module_config_path, profiler_name_store_t *store);
EXPORT void rir_shutdown(void);
EXPORT bool rir_initialized(void);
EXPORT const char *rir_get_version_string(void);
EXPORT uint32_t rir_get_version(void);
EXPORT void rir_set_cmdline_args(int argc, const char *const *argv);
EXPORT const char *rir_get_locale(void);
EXPORT void rir_set_locale(const char *locale);
EXPORT void rir_set_ui_task_handler(rir_task_handler_t handler);
EXPORT void rir_queue_ui_task(rir_task_t task, void *param, bool wait);

/* The core's own settings object ("AbsoluteCoordinates" and friends); new reference. */
EXPORT rir_data_t *rir_get_private_data(void);
/* Applies the keys of data to the core's own settings ("BrowserHWAccel"). */
EXPORT void rir_apply_private_data(rir_data_t *data);

/* Waits until the destroy queue is empty; true when it still held work. */
EXPORT bool rir_wait_for_destroy_queue(void);

/* Object helpers shared by every reference-counted handle. */
EXPORT bool rir_obj_is_private(void *obj);
EXPORT const char *rir_obj_get_id(void *obj);
EXPORT bool rir_obj_invalid(void *obj);

/* Product switches. */
EXPORT void vex_update_vexil_version(int major, int minor, int patch, int build);
EXPORT void vex_set_rir_exiting(bool exiting);
EXPORT bool vex_get_rir_exiting(void);
EXPORT void vex_set_design_mode(bool enabled);
EXPORT void vex_set_dev_mode(bool enabled);
EXPORT void vex_set_local_log(bool enabled);
/* Writes up to max_frames frames of the current call stack as text into buf. */
EXPORT int vex_get_func_stacks(char *buf, size_t size, int max_frames);
EXPORT int vex_texture_get_max_size(void);
EXPORT void vex_enable_render_drop(bool enabled);
EXPORT void vex_set_all_mute(bool muted);
EXPORT bool vex_get_all_mute(void);
/* True while the object (source, scene, item, output) is alive. */
EXPORT bool vex_is_alive(void *obj);
/* Adds a font file (by absolute path) to the fonts the text sources can use; false when
 * the file cannot be read. */
EXPORT bool vex_freetype_add_font(const char *path);
/* The path a configuration was loaded from, or null. */
EXPORT const char *vex_config_get_file_path(config_t *config);

RIR_C_END
