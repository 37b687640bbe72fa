// Neutral answers for the object helpers until the object registry is in place.
#include "rir-core.h"

bool rir_obj_is_private(void *obj)
{
    return false;
}

const char *rir_obj_get_id(void *obj)
{
    return nullptr;
}

bool rir_obj_invalid(void *obj)
{
    return obj == nullptr;
}

bool vex_is_alive(void *obj)
{
    return false;
}

const char *vex_config_get_file_path(config_t *config)
{
    return nullptr;
}
