// Neutral answers for the rir-core interface until its engine is in place.
#include "rir-core.h"

#include <cstring>

bool rir_startup(const char *locale, const char *module_config_path, profiler_name_store_t *store)
{
    return {};
}

void rir_shutdown(void) {}

bool rir_initialized(void)
{
    return {};
}

const char *rir_get_version_string(void)
{
    return "31.0.3";
}

uint32_t rir_get_version(void)
{
    return LIBRIR_API_VER;
}

void rir_set_cmdline_args(int argc, const char *const *argv) {}

const char *rir_get_locale(void)
{
    return nullptr;
}

void rir_set_locale(const char *locale) {}

void rir_set_ui_task_handler(rir_task_handler_t handler) {}

void rir_queue_ui_task(rir_task_t task, void *param, bool wait) {}

rir_data_t *rir_get_private_data(void)
{
    return nullptr;
}

void rir_apply_private_data(rir_data_t *data) {}

bool rir_wait_for_destroy_queue(void)
{
    return {};
}

bool rir_obj_is_private(void *obj)
{
    return {};
}

const char *rir_obj_get_id(void *obj)
{
    return nullptr;
}

bool rir_obj_invalid(void *obj)
{
    return {};
}

void vex_update_vexil_version(int major, int minor, int patch, int build) {}

void vex_set_rir_exiting(bool exiting) {}

bool vex_get_rir_exiting(void)
{
    return {};
}

void vex_set_design_mode(bool enabled) {}

void vex_set_dev_mode(bool enabled) {}

void vex_set_local_log(bool enabled) {}

int vex_get_func_stacks(char *buf, size_t size, int max_frames)
{
    if (buf && size)
        buf[0] = '\0';
    return 0;
}

int vex_texture_get_max_size(void)
{
    return 16384;
}

void vex_enable_render_drop(bool enabled) {}

void vex_set_all_mute(bool muted) {}

bool vex_get_all_mute(void)
{
    return {};
}

bool vex_is_alive(void *obj)
{
    return {};
}

const char *vex_config_get_file_path(config_t *config)
{
    return nullptr;
}
