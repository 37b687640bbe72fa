// Neutral answers for the rir-sei interface until its engine is in place.
#include "rir-sei.h"

#include <cstring>

void sei_init(sei_t *sei, double timestamp) {}

void sei_free(sei_t *sei) {}

sei_message_t *sei_message_new(sei_msgtype_t type, uint8_t *data, size_t size)
{
    return nullptr;
}

void sei_message_free(sei_message_t *msg) {}

void sei_message_append(sei_t *sei, sei_message_t *msg) {}

size_t sei_message_size(sei_message_t *msg)
{
    return {};
}

uint8_t *sei_message_data(sei_message_t *msg)
{
    return nullptr;
}

size_t sei_render_size(sei_t *sei)
{
    return {};
}

size_t sei_render(sei_t *sei, uint8_t *data)
{
    return {};
}
