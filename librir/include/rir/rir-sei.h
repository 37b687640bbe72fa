/* SEI messages carried inside H.264/HEVC streams, and AV1 metadata OBUs. */
#pragma once

#include "rir-defs.h"

RIR_C_BEGIN

typedef enum {
    sei_type_buffering_period = 0,
    sei_type_pic_timing = 1,
    sei_type_user_data_registered_itu_t_t35 = 4,
    sei_type_user_data_unregistered = 5,
} sei_msgtype_t;

typedef struct sei_message sei_message_t;

typedef struct
{
    double timestamp;
    sei_message_t *head;
    sei_message_t *tail;
} sei_t;

EXPORT void sei_init(sei_t *sei, double timestamp);
/* Frees every message of the list. */
EXPORT void sei_free(sei_t *sei);
/* A message with a copy of size bytes of data (zero-filled when data is null). */
EXPORT sei_message_t *sei_message_new(sei_msgtype_t type, uint8_t *data, size_t size);
EXPORT void sei_message_free(sei_message_t *msg);
EXPORT void sei_message_append(sei_t *sei, sei_message_t *msg);
EXPORT size_t sei_message_size(sei_message_t *msg);
EXPORT uint8_t *sei_message_data(sei_message_t *msg);
/* The SEI NAL unit: header byte 6, the messages, the trailing bits, with emulation
 * prevention bytes; no start code. */
EXPORT size_t sei_render_size(sei_t *sei);
EXPORT size_t sei_render(sei_t *sei, uint8_t *data);

/* Wraps source in an AV1 metadata OBU of metadata_type; *output is freed with bfree. */
EXPORT void metadata_obu(const uint8_t *source, size_t source_size, uint8_t **output, size_t *output_size,
                         uint8_t metadata_type);

RIR_C_END
