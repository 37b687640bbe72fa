#pragma once

// AMF0 values: the encoding of RTMP commands and of FLV script data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vex::output::rtmp {

struct AmfValue
{
    enum class Type { Number, Boolean, String, Object, Null, Undefined, EcmaArray, StrictArray, Date };

    // Out of line: an implicit one would need the pair of `properties` complete inside this class.
    AmfValue();

    Type type = Type::Undefined;
    double number = 0.0; // Number, Date
    bool boolean = false;
    std::string string;
    std::vector<std::pair<std::string, AmfValue>> properties; // Object, EcmaArray
    std::vector<AmfValue> items;                              // StrictArray

    // The property `name` of an object or ECMA array; null when there is none.
    const AmfValue *get(const std::string &name) const;
    // The string of property `name`, empty when it is missing or not a string.
    std::string get_string(const std::string &name) const;
};

// Reads one value at `*pos` and moves past it; false on malformed or unsupported data.
bool amf0_read(const uint8_t *data, size_t size, size_t *pos, AmfValue *value);
// Reads values up to the end of the data; false when one is malformed.
bool amf0_read_all(const uint8_t *data, size_t size, std::vector<AmfValue> *values);

// Appends values to a byte buffer.
class AmfWriter
{
public:
    explicit AmfWriter(std::vector<uint8_t> *out) : m_out(out) {}
    AmfWriter &number(double value);
    AmfWriter &boolean(bool value);
    AmfWriter &string(const std::string &value);
    AmfWriter &null();
    AmfWriter &object_begin();
    // A property name inside an object; its value follows.
    AmfWriter &key(const std::string &name);
    AmfWriter &object_end();

private:
    std::vector<uint8_t> *m_out;
};

} // namespace vex::output::rtmp
