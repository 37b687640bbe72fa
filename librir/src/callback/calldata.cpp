// Calldata keeps its values in one byte buffer of records:
//   [name size][name + 0][value size][value bytes]
// Setting a name again replaces its value.
#include <rir/calldata.h>
#include <rir/base.h>

#include <cstring>

namespace {

// Stores named values in one flat buffer and finds them by walking it from the start. The typed
// setters go through calldata_set_data and the typed getters, strings aside, through
// calldata_get_data; both look the name up with find_record, whose Record points into the buffer
// and is stale once the buffer moves or shifts. Sizes are stored but types are not, so a reader
// must ask for the type that was written. A heap buffer grows as needed, a fixed one does not.
struct Record
{
    const char *name;
    size_t name_size; // with the terminating zero
    const uint8_t *value;
    size_t value_size;
    size_t offset; // of the record
    size_t total;  // bytes of the whole record
};

// Names vary in length, so a size field may be unaligned; memcpy reads it at any address.
bool read_size(const calldata_t *data, size_t pos, size_t *out)
{
    if (pos + sizeof(size_t) > data->size)
        return false;
    std::memcpy(out, data->stack + pos, sizeof(size_t));
    return true;
}

bool find_record(const calldata_t *data, const char *name, Record *record)
{
    if (!data || !data->stack || !name)
        return false;
    size_t pos = 0;
    while (pos < data->size) {
        size_t name_size = 0;
        size_t value_size = 0;
        if (!read_size(data, pos, &name_size))
            return false;
        const size_t name_pos = pos + sizeof(size_t);
        if (!read_size(data, name_pos + name_size, &value_size))
            return false;
        const size_t value_pos = name_pos + name_size + sizeof(size_t);
        const size_t end = value_pos + value_size;
        // A record that runs past the used size ends the search as not found, before its name is
        // compared.
        if (end > data->size)
            return false;
        const char *record_name = reinterpret_cast<const char *>(data->stack + name_pos);
        if (std::strcmp(record_name, name) == 0) {
            *record = {record_name, name_size, data->stack + value_pos, value_size, pos, end - pos};
            return true;
        }
        pos = end;
    }
    return false;
}

bool reserve(calldata_t *data, size_t needed)
{
    if (needed <= data->capacity)
        return true;
    if (data->fixed)
        return false;
    size_t capacity = data->capacity ? data->capacity : 128;
    // Starting from 128, a need of 300 bytes doubles twice and gives 512.
    while (capacity < needed)
        capacity *= 2;
    data->stack = static_cast<uint8_t *>(brealloc(data->stack, capacity));
    data->capacity = capacity;
    return true;
}

void append(calldata_t *data, const char *name, const void *in, size_t size)
{
    const size_t name_size = std::strlen(name) + 1;
    // Where size_t has 8 bytes, a double named "volume" takes 8 + 7 + 8 + 8 = 31 bytes.
    const size_t total = sizeof(size_t) * 2 + name_size + size;
    if (!reserve(data, data->size + total)) {
        blog(LOG_ERROR, "calldata: no room for '%s' in fixed storage", name);
        return;
    }
    uint8_t *pos = data->stack + data->size;
    std::memcpy(pos, &name_size, sizeof(size_t));
    pos += sizeof(size_t);
    std::memcpy(pos, name, name_size);
    pos += name_size;
    std::memcpy(pos, &size, sizeof(size_t));
    pos += sizeof(size_t);
    if (size)
        std::memcpy(pos, in, size);
    data->size += total;
}

} // namespace

extern "C" {

// The caller keeps ownership of the memory, which must outlive its use here; calldata_free does
// not release it.
void calldata_init_fixed(calldata_t *data, uint8_t *stack, size_t size)
{
    data->stack = stack;
    data->size = 0;
    data->capacity = size;
    data->fixed = true;
}

void calldata_free(calldata_t *data)
{
    if (!data)
        return;
    if (!data->fixed)
        bfree(data->stack);
    data->stack = nullptr;
    data->size = 0;
    data->capacity = 0;
    // With capacity 0 and fixed unset, the struct can be used again and then allocates from the
    // heap.
    data->fixed = false;
}

void calldata_clear(calldata_t *data)
{
    // Keeps the buffer and its capacity for reuse.
    if (data)
        data->size = 0;
}

void calldata_set_data(calldata_t *data, const char *name, const void *in, size_t size)
{
    if (!data || !name || !*name)
        return;
    Record record;
    if (find_record(data, name, &record)) {
        // A value of equal size is overwritten in place; memmove allows in to overlap the stored
        // value.
        if (record.value_size == size) {
            if (size)
                std::memmove(const_cast<uint8_t *>(record.value), in, size);
            return;
        }
        // Closes the gap, and append then puts the new value at the end. With 100 bytes used,
        // removing a 40-byte record at offset 31 moves a tail of 29 bytes, and size becomes 60.
        std::memmove(data->stack + record.offset, data->stack + record.offset + record.total,
                     data->size - record.offset - record.total);
        data->size -= record.total;
    }
    append(data, name, in, size);
}

bool calldata_get_data(const calldata_t *data, const char *name, void *out, size_t size)
{
    Record record;
    // The size must match exactly, so a bool cannot be read from a long long record. With a null
    // out the call just tests for a match.
    if (!find_record(data, name, &record) || record.value_size != size)
        return false;
    if (size && out)
        std::memcpy(out, record.value, size);
    return true;
}

void calldata_set_int(calldata_t *data, const char *name, long long val)
{
    calldata_set_data(data, name, &val, sizeof(val));
}

void calldata_set_float(calldata_t *data, const char *name, double val)
{
    calldata_set_data(data, name, &val, sizeof(val));
}

void calldata_set_bool(calldata_t *data, const char *name, bool val)
{
    calldata_set_data(data, name, &val, sizeof(val));
}

void calldata_set_ptr(calldata_t *data, const char *name, void *ptr)
{
    calldata_set_data(data, name, &ptr, sizeof(ptr));
}

void calldata_set_string(calldata_t *data, const char *name, const char *str)
{
    // The terminating zero is stored too, so calldata_get_string can hand out the bytes as a C
    // string. A null string becomes a value of size 0.
    if (str)
        calldata_set_data(data, name, str, std::strlen(str) + 1);
    else
        calldata_set_data(data, name, nullptr, 0);
}

bool calldata_get_int(const calldata_t *data, const char *name, long long *val)
{
    return calldata_get_data(data, name, val, sizeof(*val));
}

bool calldata_get_float(const calldata_t *data, const char *name, double *val)
{
    return calldata_get_data(data, name, val, sizeof(*val));
}

bool calldata_get_bool(const calldata_t *data, const char *name, bool *val)
{
    return calldata_get_data(data, name, val, sizeof(*val));
}

bool calldata_get_ptr(const calldata_t *data, const char *name, void *p_ptr)
{
    return calldata_get_data(data, name, p_ptr, sizeof(void *));
}

bool calldata_get_string(const calldata_t *data, const char *name, const char **str)
{
    Record record;
    if (!find_record(data, name, &record))
        return false;
    // Points into the buffer without a copy, so the string holds only until the data is changed or
    // freed.
    if (str)
        *str = record.value_size ? reinterpret_cast<const char *>(record.value) : nullptr;
    return true;
}

long long calldata_int(const calldata_t *data, const char *name)
{
    // The default stays when the name is missing or the size differs; calldata_get_int tells that
    // apart from a stored 0.
    long long val = 0;
    calldata_get_int(data, name, &val);
    return val;
}

double calldata_float(const calldata_t *data, const char *name)
{
    double val = 0.0;
    calldata_get_float(data, name, &val);
    return val;
}

bool calldata_bool(const calldata_t *data, const char *name)
{
    bool val = false;
    calldata_get_bool(data, name, &val);
    return val;
}

void *calldata_ptr(const calldata_t *data, const char *name)
{
    void *val = nullptr;
    calldata_get_ptr(data, name, &val);
    return val;
}

const char *calldata_string(const calldata_t *data, const char *name)
{
    // Null comes back both for a missing name and for a stored null string.
    const char *val = nullptr;
    calldata_get_string(data, name, &val);
    return val;
}

} // extern "C"
