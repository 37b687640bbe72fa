/* The catalogue behind the "rtmp_common" services: what the program sets in it at start-up. */
#pragma once

#include "rir-defs.h"

RIR_C_BEGIN

/* The go-live configuration address of a catalogue service that offers multitrack video; its services carry it
 * as "multitrack_video_configuration_url" from their next creation or update. Null or empty removes it. False for
 * a service the catalogue does not hold or that offers no multitrack video. Any thread. */
EXPORT bool rir_service_catalogue_set_multitrack_configuration_url(const char *service, const char *url);

RIR_C_END
