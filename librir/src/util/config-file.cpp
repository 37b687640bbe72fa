// Ini files: ordered sections of ordered keys; lines split at the first '='.
#include <rir/config-file.h>
#include <rir/base.h>
#include <rir/dstr.h>
#include "util/file-io.h"
#include "util/text-trim.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Entry
{
    std::string name;
    std::string value;
};

// Sections and keys keep their file order; an index by name beside each list
// keeps a load linear in the size of the file.
struct Section
{
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> byName;

    Entry *find(const std::string &key)
    {
        const auto found = byName.find(key);
        return found == byName.end() ? nullptr : &entries[found->second];
    }

    void set(const std::string &key, std::string value)
    {
        if (Entry *entry = find(key)) {
            entry->value = std::move(value);
            return;
        }
        byName.emplace(key, entries.size());
        entries.push_back({key, std::move(value)});
    }

    bool remove(const std::string &key)
    {
        const auto found = byName.find(key);
        if (found == byName.end())
            return false;
        const size_t at = found->second;
        byName.erase(found);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < entries.size(); ++i)
            byName[entries[i].name] = i;
        return true;
    }
};

struct Layer
{
    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> byName;

    Section *find(const std::string &name)
    {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : &sections[found->second];
    }

    Section *findOrAdd(const std::string &name)
    {
        if (Section *found = find(name))
            return found;
        byName.emplace(name, sections.size());
        sections.push_back({name, {}, {}});
        return &sections.back();
    }

    Entry *find(const char *section, const char *name)
    {
        Section *found = find(std::string(section));
        return found ? found->find(name) : nullptr;
    }

    void set(const char *section, const char *name, std::string value)
    {
        findOrAdd(section)->set(name, std::move(value));
    }
};

using rir::util::trim;

bool valid_utf8(const std::string &text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0xE0)
            length = lead <= 0xEF ? 3 : 0;
        else if (lead >= 0xC2)
            length = 2;
        else if (lead >= 0x80)
            length = 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Parses content into layer; the result tells whether it held anything that is no ini text
// (binary bytes, lines that are neither a section, a key nor a comment, a cut last line).
// What can be read is kept either way.
bool parse(Layer *layer, const std::string &content)
{
    bool damaged =
        content.find('\0') != std::string::npos || !valid_utf8(content) || (!content.empty() && content.back() != '\n');
    Section *current = nullptr;
    size_t pos = 0;
    bool first = true;
    while (pos <= content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        const std::string text = trim(line);
        if (text.empty() || text[0] == ';' || text[0] == '#')
            continue;
        if (text[0] == '[') {
            const size_t close = text.find(']');
            if (close == std::string::npos) {
                damaged = true;
                continue;
            }
            current = layer->findOrAdd(text.substr(1, close - 1));
            continue;
        }
        const size_t eq = text.find('=');
        const std::string name = eq == std::string::npos ? std::string() : trim(text.substr(0, eq));
        if (!current || name.empty()) {
            damaged = true;
            continue;
        }
        // Values keep everything after the first '=' (JSON values hold '=' and quotes).
        current->set(name, text.substr(eq + 1));
    }
    return damaged;
}

std::string serialise(const Layer &layer)
{
    std::string out;
    bool first = true;
    for (const Section &section : layer.sections) {
        if (!first)
            out += '\n';
        first = false;
        out += '[';
        out += section.name;
        out += "]\n";
        for (const Entry &entry : section.entries) {
            out += entry.name;
            out += '=';
            out += entry.value;
            out += '\n';
        }
    }
    return out;
}

std::string format_double(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

int64_t parse_int(const char *text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    long long value = 0;
    const char *end = text + std::strlen(text);
    if (*text == '+')
        ++text;
    std::from_chars(text, end, value);
    return value;
}

uint64_t parse_uint(const char *text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '+')
        ++text;
    if (*text == '-')
        return static_cast<uint64_t>(parse_int(text));
    unsigned long long value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

double parse_double(const char *text)
{
    if (!text)
        return 0.0;
    while (*text == ' ' || *text == '\t' || *text == '+')
        ++text;
    double value = 0.0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

bool parse_bool(const char *text)
{
    if (!text)
        return false;
    if (astrcmpi(text, "true") == 0)
        return true;
    return parse_int(text) != 0;
}

} // namespace

struct config_data
{
    std::recursive_mutex lock;
    std::string file;
    Layer user;
    Layer defaults;
    bool damaged = false; // the file opened held text that is no ini text
};

namespace {

int save_to(config_t *config, const char *temp_ext, const char *backup_ext)
{
    if (!config)
        return CONFIG_ERROR;
    std::lock_guard guard(config->lock);
    if (config->file.empty())
        return CONFIG_ERROR;
    if (!rir::util::write_file_safe(config->file, serialise(config->user), temp_ext, backup_ext)) {
        blog(LOG_ERROR, "config: could not save '%s'", config->file.c_str());
        return CONFIG_ERROR;
    }
    return CONFIG_SUCCESS;
}

const char *get_value(config_t *config, Layer config_data::*layer, const char *section, const char *name)
{
    if (!config || !section || !name)
        return nullptr;
    std::lock_guard guard(config->lock);
    Entry *entry = (config->*layer).find(section, name);
    return entry ? entry->value.c_str() : nullptr;
}

const char *get_effective(config_t *config, const char *section, const char *name)
{
    if (const char *value = get_value(config, &config_data::user, section, name))
        return value;
    return get_value(config, &config_data::defaults, section, name);
}

void set_value(config_t *config, Layer config_data::*layer, const char *section, const char *name, std::string value)
{
    if (!config || !section || !name)
        return;
    // A line break would end the value and start a line of its own in the file (another key
    // or section); the format has no way to hold one, so it becomes a blank.
    if (value.find_first_of("\r\n") != std::string::npos) {
        blog(LOG_WARNING, "config: line break in the value of [%s] %s replaced by a blank", section, name);
        for (char &ch : value) {
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        }
    }
    std::lock_guard guard(config->lock);
    (config->*layer).set(section, name, std::move(value));
}

} // namespace

extern "C" {

config_t *config_create(const char *file)
{
    auto *config = new config_data;
    if (file)
        config->file = file;
    return config;
}

int config_open(config_t **config, const char *file, enum config_open_type open_type)
{
    if (!config)
        return CONFIG_ERROR;
    *config = nullptr;
    if (!file)
        return CONFIG_ERROR;
    std::string content;
    if (!rir::util::read_file(file, &content)) {
        if (errno != ENOENT || open_type != CONFIG_OPEN_ALWAYS)
            return errno == ENOENT ? CONFIG_FILENOTFOUND : CONFIG_ERROR;
        *config = config_create(file);
        return CONFIG_SUCCESS;
    }
    config_t *opened = config_create(file);
    opened->damaged = parse(&opened->user, content);
    if (opened->damaged)
        blog(LOG_WARNING, "config: '%s' holds text that is no ini text; what could be read is kept", file);
    *config = opened;
    return CONFIG_SUCCESS;
}

bool config_is_damaged(config_t *config)
{
    if (!config)
        return false;
    std::lock_guard guard(config->lock);
    return config->damaged;
}

int config_open_string(config_t **config, const char *str)
{
    if (!config)
        return CONFIG_ERROR;
    *config = config_create(nullptr);
    if (str)
        parse(&(*config)->user, str);
    return CONFIG_SUCCESS;
}

int config_open_defaults(config_t *config, const char *file)
{
    if (!config || !file)
        return CONFIG_ERROR;
    std::string content;
    if (!rir::util::read_file(file, &content))
        return errno == ENOENT ? CONFIG_FILENOTFOUND : CONFIG_ERROR;
    std::lock_guard guard(config->lock);
    parse(&config->defaults, content);
    return CONFIG_SUCCESS;
}

int config_save(config_t *config)
{
    return save_to(config, "tmp", nullptr);
}

int config_save_safe(config_t *config, const char *temp_ext, const char *backup_ext)
{
    return save_to(config, temp_ext, backup_ext);
}

void config_close(config_t *config)
{
    delete config;
}

const char *config_get_file(config_t *config)
{
    return config && !config->file.empty() ? config->file.c_str() : nullptr;
}

size_t config_num_sections(config_t *config)
{
    if (!config)
        return 0;
    std::lock_guard guard(config->lock);
    return config->user.sections.size();
}

const char *config_get_section(config_t *config, size_t idx)
{
    if (!config)
        return nullptr;
    std::lock_guard guard(config->lock);
    return idx < config->user.sections.size() ? config->user.sections[idx].name.c_str() : nullptr;
}

void config_set_string(config_t *config, const char *section, const char *name, const char *value)
{
    set_value(config, &config_data::user, section, name, value ? value : "");
}

void config_set_int(config_t *config, const char *section, const char *name, int64_t value)
{
    set_value(config, &config_data::user, section, name, std::to_string(value));
}

void config_set_uint(config_t *config, const char *section, const char *name, uint64_t value)
{
    set_value(config, &config_data::user, section, name, std::to_string(value));
}

void config_set_bool(config_t *config, const char *section, const char *name, bool value)
{
    set_value(config, &config_data::user, section, name, value ? "true" : "false");
}

void config_set_double(config_t *config, const char *section, const char *name, double value)
{
    set_value(config, &config_data::user, section, name, format_double(value));
}

void config_set_default_string(config_t *config, const char *section, const char *name, const char *value)
{
    set_value(config, &config_data::defaults, section, name, value ? value : "");
}

void config_set_default_int(config_t *config, const char *section, const char *name, int64_t value)
{
    set_value(config, &config_data::defaults, section, name, std::to_string(value));
}

void config_set_default_uint(config_t *config, const char *section, const char *name, uint64_t value)
{
    set_value(config, &config_data::defaults, section, name, std::to_string(value));
}

void config_set_default_bool(config_t *config, const char *section, const char *name, bool value)
{
    set_value(config, &config_data::defaults, section, name, value ? "true" : "false");
}

void config_set_default_double(config_t *config, const char *section, const char *name, double value)
{
    set_value(config, &config_data::defaults, section, name, format_double(value));
}

const char *config_get_string(config_t *config, const char *section, const char *name)
{
    return get_effective(config, section, name);
}

int64_t config_get_int(config_t *config, const char *section, const char *name)
{
    return parse_int(get_effective(config, section, name));
}

uint64_t config_get_uint(config_t *config, const char *section, const char *name)
{
    return parse_uint(get_effective(config, section, name));
}

bool config_get_bool(config_t *config, const char *section, const char *name)
{
    return parse_bool(get_effective(config, section, name));
}

double config_get_double(config_t *config, const char *section, const char *name)
{
    return parse_double(get_effective(config, section, name));
}

const char *config_get_default_string(config_t *config, const char *section, const char *name)
{
    return get_value(config, &config_data::defaults, section, name);
}

int64_t config_get_default_int(config_t *config, const char *section, const char *name)
{
    return parse_int(get_value(config, &config_data::defaults, section, name));
}

uint64_t config_get_default_uint(config_t *config, const char *section, const char *name)
{
    return parse_uint(get_value(config, &config_data::defaults, section, name));
}

bool config_get_default_bool(config_t *config, const char *section, const char *name)
{
    return parse_bool(get_value(config, &config_data::defaults, section, name));
}

double config_get_default_double(config_t *config, const char *section, const char *name)
{
    return parse_double(get_value(config, &config_data::defaults, section, name));
}

bool config_has_user_value(config_t *config, const char *section, const char *name)
{
    return get_value(config, &config_data::user, section, name) != nullptr;
}

bool config_has_default_value(config_t *config, const char *section, const char *name)
{
    return get_value(config, &config_data::defaults, section, name) != nullptr;
}

bool config_remove_value(config_t *config, const char *section, const char *name)
{
    if (!config || !section || !name)
        return false;
    std::lock_guard guard(config->lock);
    Section *found = config->user.find(section);
    if (!found)
        return false;
    return found->remove(name);
}

} // extern "C"
