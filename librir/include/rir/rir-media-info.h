/* Media information: size, duration, tags and pictures of a media file, and frames-to-video. */
#pragma once

#include "rir-defs.h"

RIR_C_BEGIN

/* Modes of mi_open. */
#define MI_OPEN_DEFAULT 0
#define MI_OPEN_TAGS_AND_PICTURES 1
#define MI_OPEN_TEST_ONLY 5

/* A picture: 4 bytes per pixel, rows of width * 4 bytes. */
struct mi_obj
{
    uint8_t *data;
    size_t size;
    int width;
    int height;
};

/* A record the caller provides; mi_free releases what mi_open filled in. */
typedef struct media_info
{
    void *opaque;
} media_info_t;

/* Keys: "width", "height", "duration" (ms), "title", "artist", "has_cover", "video_format",
 * "cover_obj", "first_frame_obj". */
EXPORT bool mi_open(media_info_t *info, const char *path, int mode);
EXPORT int64_t mi_get_int(media_info_t *info, const char *key);
EXPORT const char *mi_get_string(media_info_t *info, const char *key);
EXPORT bool mi_get_bool(media_info_t *info, const char *key);
EXPORT struct mi_obj *mi_get_obj(media_info_t *info, const char *key);
EXPORT void mi_free(media_info_t *info);

/* Makes a video at out_path from the frame images in frames_dir. */
EXPORT bool mi_remux_do(const char *frames_dir, const char *out_path, unsigned int fps);

RIR_C_END
