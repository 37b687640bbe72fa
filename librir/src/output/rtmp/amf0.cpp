// AMF0 reading and writing.
#include "output/rtmp/amf0.h"

#include <cstring>

namespace vex::output::rtmp {
namespace {

enum Marker : uint8_t {
    kNumber = 0x00,
    kBoolean = 0x01,
    kString = 0x02,
    kObject = 0x03,
    kNull = 0x05,
    kUndefined = 0x06,
    kEcmaArray = 0x08,
    kObjectEnd = 0x09,
    kStrictArray = 0x0A,
    kDate = 0x0B,
    kLongString = 0x0C,
};

// Nesting deeper than this is refused (a hostile peer could otherwise exhaust the stack).
constexpr int kMaxDepth = 32;

// Folds the bytes in with the first as the most significant, so host byte order and alignment do
// not matter: 01 02 gives 0x0102, or 258. `bytes` may be at most 4, since a fifth would push the
// first out of the 32 bits. The caller must have checked that the bytes exist.
uint32_t be(const uint8_t *p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Builds the big-endian bits as an integer, then copies them into the double; a pointer cast would
// break the aliasing rules. Bytes 3F F0 and six zeros give 1.0.
double read_double(const uint8_t *p)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// `*pos` must not exceed `size`, or the unsigned subtractions wrap. On 00 03 61 62 63 with a
// two-byte length it yields "abc" and moves `*pos` by 5. When the text is cut short, `*pos` has
// already passed the length, so a failed read cannot be resumed from it.
bool read_string_body(const uint8_t *data, size_t size, size_t *pos, int length_bytes, std::string *out)
{
    if (size - *pos < size_t(length_bytes))
        return false;
    const size_t length = be(data + *pos, length_bytes);
    *pos += size_t(length_bytes);
    // Compared with what is left rather than as `*pos + length > size`, a sum that could overflow
    // for a huge length.
    if (size - *pos < length)
        return false;
    out->assign(reinterpret_cast<const char *>(data + *pos), length);
    *pos += length;
    return true;
}

bool read_value(const uint8_t *data, size_t size, size_t *pos, AmfValue *value, int depth);

// Name/value pairs up to the empty name and the end marker.
bool read_properties(const uint8_t *data, size_t size, size_t *pos, AmfValue *value, int depth)
{
    for (;;) {
        std::string name;
        if (!read_string_body(data, size, pos, 2, &name))
            return false;
        // An empty name counts as the end only with the end marker right behind it, so the closing
        // bytes are 00 00 09. A property that really has an empty name makes the read fail.
        if (name.empty()) {
            if (*pos >= size || data[*pos] != kObjectEnd)
                return false;
            ++*pos;
            return true;
        }
        AmfValue item;
        if (!read_value(data, size, pos, &item, depth + 1))
            return false;
        value->properties.emplace_back(std::move(name), std::move(item));
    }
}

bool read_value(const uint8_t *data, size_t size, size_t *pos, AmfValue *value, int depth)
{
    // The outermost value has depth 0 and each container passes `depth + 1` to its children, so
    // depth 32 is still read and 33 is refused. The position check covers the marker byte read
    // next.
    if (depth > kMaxDepth || *pos >= size)
        return false;
    // The position and `*value` change before the payload is checked, so after a failure both hold
    // partial results.
    const uint8_t marker = data[(*pos)++];
    *value = AmfValue{};
    switch (marker) {
    case kNumber:
        if (size - *pos < 8)
            return false;
        value->type = AmfValue::Type::Number;
        value->number = read_double(data + *pos);
        *pos += 8;
        return true;
    case kBoolean:
        if (*pos >= size)
            return false;
        value->type = AmfValue::Type::Boolean;
        // Any non-zero byte counts as true.
        value->boolean = data[(*pos)++] != 0;
        return true;
    case kString:
        value->type = AmfValue::Type::String;
        return read_string_body(data, size, pos, 2, &value->string);
    case kLongString:
        value->type = AmfValue::Type::String;
        return read_string_body(data, size, pos, 4, &value->string);
    case kObject:
        value->type = AmfValue::Type::Object;
        return read_properties(data, size, pos, value, depth);
    case kEcmaArray:
        if (size - *pos < 4)
            return false;
        *pos += 4; // the count is a hint; the end marker ends the array
        value->type = AmfValue::Type::EcmaArray;
        return read_properties(data, size, pos, value, depth);
    case kStrictArray: {
        if (size - *pos < 4)
            return false;
        // The count is taken from the data, so nothing is reserved from it. Each item needs at
        // least its marker byte, so a count larger than the data can hold ends in a failed read.
        const uint32_t count = be(data + *pos, 4);
        *pos += 4;
        value->type = AmfValue::Type::StrictArray;
        for (uint32_t i = 0; i < count; ++i) {
            AmfValue item;
            if (!read_value(data, size, pos, &item, depth + 1))
                return false;
            value->items.push_back(std::move(item));
        }
        return true;
    }
    case kDate:
        if (size - *pos < 10)
            return false;
        value->type = AmfValue::Type::Date;
        value->number = read_double(data + *pos);
        *pos += 10; // milliseconds and a time zone nobody uses
        return true;
    case kNull:
        value->type = AmfValue::Type::Null;
        return true;
    case kUndefined:
        value->type = AmfValue::Type::Undefined;
        return true;
    default:
        return false; // references, AMF3 switch and other rarities
    }
}

void put_u16(std::vector<uint8_t> *out, uint32_t value)
{
    out->push_back(uint8_t(value >> 8));
    out->push_back(uint8_t(value));
}

void put_u32(std::vector<uint8_t> *out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(uint8_t(value >> shift));
}

// Names have no long form, so one over 65535 bytes is cut. The same clipped length is written and
// used for the copy, which keeps the bytes that follow in step. An empty name would read back as
// the start of the object's end.
void put_name(std::vector<uint8_t> *out, const std::string &name)
{
    const size_t length = name.size() > 0xFFFF ? 0xFFFF : name.size();
    put_u16(out, uint32_t(length));
    out->insert(out->end(), name.begin(), name.begin() + std::ptrdiff_t(length));
}

} // namespace

AmfValue::AmfValue() = default;

// A linear search that gives the first match when a name occurs twice. The pointer refers into
// `properties` and is good only until that vector changes.
const AmfValue *AmfValue::get(const std::string &name) const
{
    for (const auto &[key, item] : properties) {
        if (key == name)
            return &item;
    }
    return nullptr;
}

std::string AmfValue::get_string(const std::string &name) const
{
    const AmfValue *item = get(name);
    return item && item->type == Type::String ? item->string : std::string();
}

bool amf0_read(const uint8_t *data, size_t size, size_t *pos, AmfValue *value)
{
    return read_value(data, size, pos, value, 0);
}

// Appends to `*values` without clearing it, and values read before a malformed one stay there.
// Empty data succeeds with nothing added. The loop ends because each successful read takes at
// least a marker byte.
bool amf0_read_all(const uint8_t *data, size_t size, std::vector<AmfValue> *values)
{
    size_t pos = 0;
    while (pos < size) {
        AmfValue value;
        if (!amf0_read(data, size, &pos, &value))
            return false;
        values->push_back(std::move(value));
    }
    return true;
}

// Mirrors read_double(): the bits go out from the top byte down, so 1.0 becomes the marker, 3F F0
// and six zeros.
AmfWriter &AmfWriter::number(double value)
{
    m_out->push_back(kNumber);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 56; shift >= 0; shift -= 8)
        m_out->push_back(uint8_t(bits >> shift));
    return *this;
}

AmfWriter &AmfWriter::boolean(bool value)
{
    m_out->push_back(kBoolean);
    m_out->push_back(value ? 1 : 0);
    return *this;
}

// The length counts bytes, not characters. 65535 still fits the short form; 65536 switches to the
// four-byte length.
AmfWriter &AmfWriter::string(const std::string &value)
{
    if (value.size() > 0xFFFF) {
        m_out->push_back(kLongString);
        put_u32(m_out, uint32_t(value.size()));
    } else {
        m_out->push_back(kString);
        put_u16(m_out, uint32_t(value.size()));
    }
    m_out->insert(m_out->end(), value.begin(), value.end());
    return *this;
}

AmfWriter &AmfWriter::null()
{
    m_out->push_back(kNull);
    return *this;
}

// Writes only the marker. The writer tracks no nesting, so the caller must alternate key() with
// one value and close with object_end().
AmfWriter &AmfWriter::object_begin()
{
    m_out->push_back(kObject);
    return *this;
}

AmfWriter &AmfWriter::key(const std::string &name)
{
    put_name(m_out, name);
    return *this;
}

// An empty name and the end marker, the 00 00 09 that read_properties() stops at.
AmfWriter &AmfWriter::object_end()
{
    put_u16(m_out, 0);
    m_out->push_back(kObjectEnd);
    return *this;
}

} // namespace vex::output::rtmp
