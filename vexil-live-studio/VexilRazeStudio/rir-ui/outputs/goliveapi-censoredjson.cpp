/*
 * Turns JSON from two libraries into text with the authentication strings masked. Each
 * censoredJson overload works on its own copy, runs the matching recursive censor over it and then
 * prints it. The nlohmann overload gets its copy by taking the argument by value, the rir_data_t
 * one by writing and parsing the JSON again.
 */
#include "goliveapi-censoredjson.h"

#include <rir/rir.hpp>

namespace {

void censor(nlohmann::json &value)
{
    if (value.is_object()) {
        auto found = value.find("authentication");
        // Only a string is replaced. An object or array under this key stays, but the loop below
        // still descends into it.
        if (found != value.end() && found->is_string())
            *found = "CENSORED";
        for (auto &member : value.items())
            censor(member.value());
    } else if (value.is_array()) {
        for (auto &element : value)
            censor(element);
    }
}

void censor(rir_data_t *data)
{
    const char *key = rir_data_get_string(data, "authentication");
    // An empty or absent value is left alone, so the key is not added to objects that never had
    // it.
    if (key && *key)
        rir_data_set_string(data, "authentication", "CENSORED");
    for (rir_data_item_t *item = rir_data_first(data); item; rir_data_item_next(&item)) {
        if (rir_data_item_gettype(item) == RIR_DATA_OBJECT) {
            RIRDataAutoRelease child = rir_data_item_get_obj(item);
            if (child)
                censor(child.Get());
        } else if (rir_data_item_gettype(item) == RIR_DATA_ARRAY) {
            RIRDataArrayAutoRelease array = rir_data_item_get_array(item);
            for (size_t i = 0; i < rir_data_array_count(array); ++i) {
                RIRDataAutoRelease element = rir_data_array_item(array, i);
                if (element)
                    censor(element.Get());
            }
        }
    }
}

} // namespace

QString censoredJson(nlohmann::json value, bool pretty)
{
    censor(value);
    // An indent of -1 prints everything on one line.
    return QString::fromStdString(value.dump(pretty ? 4 : -1));
}

QString censoredJson(rir_data_t *data, bool pretty)
{
    if (!data)
        return {};
    // A rir_data_t is passed by pointer, so masking it directly would change the caller's
    // settings. If the copy cannot be made, the result is an empty string.
    RIRDataAutoRelease copy = rir_data_create_from_json(rir_data_get_json(data));
    if (!copy)
        return {};
    censor(copy.Get());
    const char *text = pretty ? rir_data_get_json_pretty(copy) : rir_data_get_json(copy);
    return QString::fromUtf8(text ? text : "");
}
