// Neutral answers for the rir-media-info interface until its engine is in place.
#include "rir-media-info.h"

#include <cstring>

bool mi_open(media_info_t *info, const char *path, int mode)
{
    return {};
}

int64_t mi_get_int(media_info_t *info, const char *key)
{
    return {};
}

const char *mi_get_string(media_info_t *info, const char *key)
{
    return nullptr;
}

bool mi_get_bool(media_info_t *info, const char *key)
{
    return {};
}

struct mi_obj *mi_get_obj(media_info_t *info, const char *key)
{
    return nullptr;
}

void mi_free(media_info_t *info) {}

bool mi_remux_do(const char *frames_dir, const char *out_path, unsigned int fps)
{
    return {};
}
