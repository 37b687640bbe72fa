// JSON text and files of data objects, with the safe save and the safe load.
#include "data-internal.h"
#include <rir/base.h>
#include "util/file-io.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using rir::data::Json;
using rir::data::Value;
using Kind = rir::data::Value::Kind;

namespace rir::data {
namespace {

Json array_to_json(rir_data_array_t *array)
{
    Json out = Json::array();
    for (const rir_data_array_element &element : array->elements)
        out.push_back(element.object ? to_json(element.object) : element.raw);
    return out;
}

Json value_to_json(const Value &value)
{
    switch (value.kind) {
    case Kind::String:
        return value.text;
    case Kind::Int:
        return value.integer;
    case Kind::Double:
        return value.number;
    case Kind::Bool:
        return value.boolean;
    case Kind::Object:
        return value.object ? to_json(value.object) : Json(nullptr);
    case Kind::Array:
        return value.array ? array_to_json(value.array) : Json(nullptr);
    default:
        return nullptr;
    }
}

rir_data_array_t *array_from_json(const Json &array)
{
    rir_data_array_t *out = rir_data_array_create();
    for (const Json &element : array) {
        rir_data_array_element entry;
        if (element.is_object())
            entry.object = from_json(element);
        else
            entry.raw = element;
        out->elements.push_back(std::move(entry));
    }
    return out;
}

} // namespace

Json to_json(rir_data_t *data, bool with_defaults)
{
    Json out = Json::object();
    // Item names are unique: appending skips the ordered map's linear search for each name.
    auto &members = static_cast<Json::object_t::Container &>(out.get_ref<Json::object_t &>());
    members.reserve(data->items.size());
    for (rir_data_item_t *item : data->items) {
        if (item->user.isSet())
            members.emplace_back(item->name, value_to_json(item->user));
        else if (with_defaults && item->def.isSet())
            members.emplace_back(item->name, value_to_json(item->def));
    }
    return out;
}

rir_data_t *from_json(const Json &object)
{
    rir_data_t *data = rir_data_create();
    for (const auto &[key, value] : object.items()) {
        const char *name = key.c_str();
        switch (value.type()) {
        case Json::value_t::string:
            rir_data_set_string(data, name, value.get_ref<const std::string &>().c_str());
            break;
        case Json::value_t::number_integer:
            rir_data_set_int(data, name, value.get<long long>());
            break;
        case Json::value_t::number_unsigned: {
            const auto number = value.get<unsigned long long>();
            if (number <= static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
                rir_data_set_int(data, name, static_cast<long long>(number));
            else
                rir_data_set_double(data, name, static_cast<double>(number));
            break;
        }
        case Json::value_t::number_float:
            rir_data_set_double(data, name, value.get<double>());
            break;
        case Json::value_t::boolean:
            rir_data_set_bool(data, name, value.get<bool>());
            break;
        case Json::value_t::object: {
            rir_data_t *child = from_json(value);
            rir_data_set_obj(data, name, child);
            rir_data_release(child);
            break;
        }
        case Json::value_t::array: {
            rir_data_array_t *array = array_from_json(value);
            rir_data_set_array(data, name, array);
            rir_data_array_release(array);
            break;
        }
        default: {
            // null (and anything else) is kept as a null user value
            rir_data_item_t *item = rir_data_item_byname(data, name);
            if (!item) {
                rir_data_set_bool(data, name, false);
                item = rir_data_item_byname(data, name);
            }
            item->user.reset();
            item->user.kind = Kind::Null;
            item->type = RIR_DATA_NULL;
            rir_data_item_release(&item);
            break;
        }
        }
    }
    return data;
}

} // namespace rir::data

namespace {

const char *store_json(rir_data_t *data, int indent, bool with_defaults = false)
{
    if (!data)
        return nullptr;
    data->json = rir::data::to_json(data, with_defaults).dump(indent, ' ', false, Json::error_handler_t::replace);
    data->has_json = true;
    return data->json.c_str();
}

// Objects and arrays nest no deeper than this; the conversions and the writer recurse.
constexpr size_t k_max_depth = 512;

// Builds the parsed document in one pass. The ordered map's own insertion
// searches the members for the name each time; here a member is appended and a
// repeated name is left for from_json, where the last value wins in the first
// one's place, as the map would have it.
class Builder : public nlohmann::json_sax<Json>
{
public:
    Json root;
    bool too_deep = false;

    bool null() override { return put(nullptr) != nullptr; }
    bool boolean(bool value) override { return put(value) != nullptr; }
    bool number_integer(number_integer_t value) override { return put(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return put(value) != nullptr; }
    bool number_float(number_float_t value, const string_t &) override { return put(value) != nullptr; }
    bool string(string_t &value) override { return put(std::move(value)) != nullptr; }
    bool binary(binary_t &value) override { return put(Json::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t &value) override
    {
        m_key = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    template <typename V> Json *put(V &&value)
    {
        if (m_open.empty()) {
            root = Json(std::forward<V>(value));
            return &root;
        }
        Json &top = *m_open.back();
        if (top.is_array()) {
            auto &elements = top.get_ref<Json::array_t &>();
            elements.emplace_back(std::forward<V>(value));
            return &elements.back();
        }
        auto &members = static_cast<Json::object_t::Container &>(top.get_ref<Json::object_t &>());
        members.emplace_back(std::move(m_key), Json(std::forward<V>(value)));
        return &members.back().second;
    }

    bool open(Json &&container)
    {
        if (m_open.size() >= k_max_depth) {
            too_deep = true;
            return false;
        }
        // Only the innermost container grows, so the pointers to the outer ones stay valid.
        m_open.push_back(put(std::move(container)));
        return true;
    }

    bool close()
    {
        m_open.pop_back();
        return true;
    }

    std::vector<Json *> m_open;
    std::string m_key;
};

rir_data_t *parse_text(const std::string &text, const char *what)
{
    Builder builder;
    const bool parsed = Json::sax_parse(text, &builder);
    if (builder.too_deep) {
        blog(LOG_ERROR, "rir_data: JSON of %s nests deeper than %zu levels", what, k_max_depth);
        return nullptr;
    }
    if (!parsed || !builder.root.is_object()) {
        blog(LOG_ERROR, "rir_data: failed to parse JSON of %s", what);
        return nullptr;
    }
    return rir::data::from_json(builder.root);
}

rir_data_t *load_file(const char *json_file)
{
    if (!json_file)
        return nullptr;
    std::string text;
    if (!rir::util::read_file(json_file, &text))
        return nullptr;
    return parse_text(text, json_file);
}

bool save(rir_data_t *data, const char *file, int indent)
{
    if (!data || !file)
        return false;
    const std::string text = store_json(data, indent);
    if (!rir::util::write_file(file, text)) {
        blog(LOG_ERROR, "rir_data: could not write '%s': %s", file, std::strerror(errno));
        return false;
    }
    return true;
}

bool save_safe(rir_data_t *data, const char *file, const char *temp_ext, const char *backup_ext, int indent)
{
    if (!data || !file)
        return false;
    const std::string text = store_json(data, indent);
    return rir::util::write_file_safe(file, text, temp_ext, backup_ext);
}

} // namespace

extern "C" {

rir_data_t *rir_data_create_from_json(const char *json_string)
{
    if (!json_string)
        return nullptr;
    return parse_text(json_string, "a text");
}

rir_data_t *rir_data_create_from_json_file(const char *json_file)
{
    return load_file(json_file);
}

rir_data_t *rir_data_create_from_json_file_safe(const char *json_file, const char *backup_ext)
{
    rir_data_t *data = load_file(json_file);
    if (data || !json_file || !backup_ext || !*backup_ext)
        return data;
    std::string backup = json_file;
    if (backup_ext[0] != '.')
        backup += '.';
    backup += backup_ext;
    data = load_file(backup.c_str());
    if (data)
        blog(LOG_WARNING, "rir_data: '%s' could not be read, loaded its backup '%s'", json_file, backup.c_str());
    return data;
}

const char *rir_data_get_json(rir_data_t *data)
{
    return store_json(data, -1);
}

const char *rir_data_get_json_pretty(rir_data_t *data)
{
    return store_json(data, 4);
}

const char *rir_data_get_json_with_defaults(rir_data_t *data)
{
    return store_json(data, -1, true);
}

const char *rir_data_get_last_json(rir_data_t *data)
{
    return data && data->has_json ? data->json.c_str() : nullptr;
}

bool rir_data_save_json(rir_data_t *data, const char *file)
{
    return save(data, file, -1);
}

bool rir_data_save_json_pretty(rir_data_t *data, const char *file)
{
    return save(data, file, 4);
}

bool rir_data_save_json_safe(rir_data_t *data, const char *file, const char *temp_ext, const char *backup_ext)
{
    return save_safe(data, file, temp_ext, backup_ext, -1);
}

bool rir_data_save_json_pretty_safe(rir_data_t *data, const char *file, const char *temp_ext, const char *backup_ext)
{
    return save_safe(data, file, temp_ext, backup_ext, 4);
}

} // extern "C"
