/*
 * Reads the text member from a JSON setting and copies it into a string before the parsed object
 * is released.
 */
#include "config-text.h"

#include <rir/rir-data.h>

std::string DeserializeConfigText(const char *value)
{
    if (!value)
        return {};
    rir_data_t *data = rir_data_create_from_json(value);
    if (!data)
        return {};
    const char *text = rir_data_get_string(data, "text");
    std::string result = text ? text : "";
    rir_data_release(data);
    return result;
}
