// The memory serializer used to build byte payloads.
#include <rir/rir-serializer.h>

#include <rir/bmem.h>

#include <cstring>

namespace {

// Doubles the capacity from a start of 64, or goes straight to the needed size if that is larger:
// with 64 held and 200 needed, 128 is too small and 200 is used.
void reserve_bytes(array_output_data *out, size_t needed)
{
    if (needed <= out->bytes.capacity)
        return;
    size_t capacity = out->bytes.capacity ? out->bytes.capacity * 2 : 64;
    if (capacity < needed)
        capacity = needed;
    out->bytes.array = static_cast<uint8_t *>(brealloc(out->bytes.array, capacity));
    out->bytes.capacity = capacity;
}

// Overwrites at the current position and lengthens the data only when the write passes its end.
// With 4 bytes stored and the position at 10, writing 2 zeroes bytes 4 to 9 and leaves 12 stored.
// An empty write returns early and fills nothing.
size_t array_output_write(void *param, const void *data, size_t size)
{
    auto *out = static_cast<array_output_data *>(param);
    if (!size)
        return 0;
    const size_t end = out->cur_pos + size;
    reserve_bytes(out, end);
    if (out->cur_pos > out->bytes.num) // writing after a seek past the end fills with zeros
        std::memset(out->bytes.array + out->bytes.num, 0, out->cur_pos - out->bytes.num);
    std::memcpy(out->bytes.array + out->cur_pos, data, size);
    out->cur_pos = end;
    if (end > out->bytes.num)
        out->bytes.num = end;
    return size;
}

int64_t array_output_get_pos(void *param)
{
    return static_cast<int64_t>(static_cast<array_output_data *>(param)->cur_pos);
}

// A target before the start returns -1 and leaves the position alone. A target past the end is
// accepted, and the data grows only at the next write. With 10 bytes stored, -4 from the end gives
// position 6.
int64_t array_output_seek(void *param, int64_t offset, enum serialize_seek_type seek_type)
{
    auto *out = static_cast<array_output_data *>(param);
    int64_t base = 0;
    switch (seek_type) {
    case SERIALIZE_SEEK_START:
        base = 0;
        break;
    case SERIALIZE_SEEK_CURRENT:
        base = static_cast<int64_t>(out->cur_pos);
        break;
    case SERIALIZE_SEEK_END:
        base = static_cast<int64_t>(out->bytes.num);
        break;
    }
    const int64_t position = base + offset;
    if (position < 0)
        return -1;
    out->cur_pos = static_cast<size_t>(position);
    return position;
}

} // namespace

// The serializer keeps a pointer to data, so data must outlive it. Both are cleared without
// freeing, so a buffer already held by data has to be freed first.
void array_output_serializer_init(serializer *s, array_output_data *data)
{
    std::memset(s, 0, sizeof(*s));
    std::memset(data, 0, sizeof(*data));
    s->data = data;
    s->write = array_output_write;
    s->seek = array_output_seek;
    s->get_pos = array_output_get_pos;
}

// Leaves data in the state that init gives it, so a later write starts a new buffer.
void array_output_serializer_free(array_output_data *data)
{
    if (!data)
        return;
    bfree(data->bytes.array);
    std::memset(data, 0, sizeof(*data));
}

// Keeps the buffer and its capacity for reuse; only the length and position go back to 0.
void array_output_serializer_reset(array_output_data *data)
{
    if (!data)
        return;
    data->bytes.num = 0;
    data->cur_pos = 0;
}

// Returns 0 when there is no serializer or no write callback, the same as for an empty write.
size_t s_write(serializer *s, const void *data, size_t size)
{
    return s && s->write ? s->write(s->data, data, size) : 0;
}

int64_t s_seek(serializer *s, int64_t offset, enum serialize_seek_type seek_type)
{
    return s && s->seek ? s->seek(s->data, offset, seek_type) : -1;
}

int64_t s_tell(serializer *s)
{
    return s && s->get_pos ? s->get_pos(s->data) : -1;
}

// Like the other fixed-width writers below, this drops the result of s_write, so a short write
// goes unnoticed by the caller.
void s_w8(serializer *s, uint8_t u8)
{
    s_write(s, &u8, 1);
}

void s_wb16(serializer *s, uint16_t u16)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(u16 >> 8), static_cast<uint8_t>(u16)};
    s_write(s, bytes, sizeof(bytes));
}

// The top eight bits are dropped: 0x12345678 is written as 34 56 78.
void s_wb24(serializer *s, uint32_t u24)
{
    const uint8_t bytes[3] = {static_cast<uint8_t>(u24 >> 16), static_cast<uint8_t>(u24 >> 8),
                              static_cast<uint8_t>(u24)};
    s_write(s, bytes, sizeof(bytes));
}

// High half first, which keeps the whole value big-endian: 0x12345678 is written as 12 34 56 78.
void s_wb32(serializer *s, uint32_t u32)
{
    s_wb16(s, static_cast<uint16_t>(u32 >> 16));
    s_wb16(s, static_cast<uint16_t>(u32));
}

void s_wb64(serializer *s, uint64_t u64)
{
    s_wb32(s, static_cast<uint32_t>(u64 >> 32));
    s_wb32(s, static_cast<uint32_t>(u64));
}
