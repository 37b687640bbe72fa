/* Rewriting a media file into another container without re-encoding (stream copy). */
#pragma once

#include "rir-defs.h"

RIR_C_BEGIN

typedef struct media_remux_job media_remux_job_t;

/* Called with the share done (0 to 100); returning false stops the job. */
typedef bool(media_remux_progress_callback)(void *data, float percent);

/* Opens the input and prepares the output; false (and *job null) when the input cannot
 * be read or no stream of it fits the target's container. */
EXPORT bool media_remux_job_create(media_remux_job_t **job, const char *in_filename, const char *out_filename);

/* Copies every stream. The target appears only when the whole file was written: the job
 * writes a temporary file beside it and renames it into place, replacing an existing
 * target only then; a failed or stopped job leaves no file of its own behind. */
EXPORT bool media_remux_job_process(media_remux_job_t *job, media_remux_progress_callback callback, void *data);

EXPORT void media_remux_job_destroy(media_remux_job_t *job);

RIR_C_END
