// Inner shape of data objects, arrays and items.
#pragma once

#include <rir/rir-data.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

namespace rir::data {

using Json = nlohmann::ordered_json;

// One layer of an item. Kind None means the layer is not set.
struct Value
{
    enum class Kind { None, Null, String, Int, Double, Bool, Object, Array };
    Kind kind = Kind::None;
    std::string text;
    long long integer = 0;
    double number = 0.0;
    bool boolean = false;
    rir_data_t *object = nullptr;      // owned reference (may be null for a null object)
    rir_data_array_t *array = nullptr; // owned reference (may be null)

    Value() = default;
    Value(const Value &) = delete;
    Value &operator=(const Value &) = delete;
    ~Value() { reset(); }

    bool isSet() const { return kind != Kind::None; }
    void reset();
};

} // namespace rir::data

struct rir_data_item
{
    std::atomic<long> refs{1}; // the owning object holds one
    rir_data_t *parent = nullptr;
    size_t position = 0; // in the parent's items while it has one
    std::string name;
    rir_data_type type = RIR_DATA_NULL;
    rir::data::Value user;
    rir::data::Value def;
    rir::data::Value autoselect;
};

struct rir_data
{
    std::atomic<long> refs{1};
    std::vector<rir_data_item *> items;                     // insertion order
    std::unordered_map<std::string, rir_data_item *> index; // the same items by name
    std::string json;
    bool has_json = false;
};

struct rir_data_array_element
{
    rir_data_t *object = nullptr; // owned reference; null for a kept non-object value
    rir::data::Json raw;
};

struct rir_data_array
{
    std::atomic<long> refs{1};
    std::vector<rir_data_array_element> elements;
};

namespace rir::data {

// with_defaults: items without a user value write their default value.
Json to_json(rir_data_t *data, bool with_defaults = false);
rir_data_t *from_json(const Json &object);
} // namespace rir::data
