/* Serializers: writing bytes and big-endian numbers into a growing memory buffer. */
#pragma once

#include "rir-defs.h"

RIR_C_BEGIN

enum serialize_seek_type {
    SERIALIZE_SEEK_START = 0,
    SERIALIZE_SEEK_CURRENT = 1,
    SERIALIZE_SEEK_END = 2,
};

struct serializer
{
    void *data;
    size_t (*read)(void *data, void *ptr, size_t size);
    size_t (*write)(void *data, const void *ptr, size_t size);
    int64_t (*seek)(void *data, int64_t offset, enum serialize_seek_type seek_type);
    int64_t (*get_pos)(void *data);
};

struct array_output_data
{
    struct
    {
        uint8_t *array;
        size_t num;
        size_t capacity;
    } bytes;
    size_t cur_pos;
};

EXPORT void array_output_serializer_init(struct serializer *s, struct array_output_data *data);
EXPORT void array_output_serializer_free(struct array_output_data *data);
EXPORT void array_output_serializer_reset(struct array_output_data *data);

EXPORT size_t s_write(struct serializer *s, const void *data, size_t size);
EXPORT int64_t s_seek(struct serializer *s, int64_t offset, enum serialize_seek_type seek_type);
EXPORT int64_t s_tell(struct serializer *s);
EXPORT void s_w8(struct serializer *s, uint8_t u8);
EXPORT void s_wb16(struct serializer *s, uint16_t u16);
EXPORT void s_wb24(struct serializer *s, uint32_t u24);
EXPORT void s_wb32(struct serializer *s, uint32_t u32);
EXPORT void s_wb64(struct serializer *s, uint64_t u64);

RIR_C_END
