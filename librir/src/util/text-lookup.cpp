// Locale text tables: key="text" lines, later files override earlier keys.
#include <rir/text-lookup.h>
#include <rir/base.h>
#include "util/text-trim.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

// Loads key and text pairs into a hash map and looks them up by key. File content and direct text
// both go through parse_into, which adds to the same map, so the order of the add calls decides
// which text a key ends up with. No lock guards the map, so adding must not overlap with other
// calls on the same table.
struct text_lookup
{
    std::unordered_map<std::string, std::string> texts;
};

namespace {

using rir::util::trim;

std::string unquote(const std::string &value)
{
    // Without a quote at both ends the value is kept as it is, backslashes included.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    std::string out;
    out.reserve(value.size());
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        char ch = value[i];
        // The bound keeps the closing quote from being taken as an escaped character: in "C:\" the
        // backslash is the last one inside, so it stays and the result is C:\.
        if (ch == '\\' && i + 2 < value.size()) {
            const char next = value[++i];
            switch (next) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += next; // \" and \\ and anything else: the character itself
                break;
            }
            continue;
        }
        out += ch;
    }
    return out;
}

void parse_into(text_lookup *lookup, const std::string &content)
{
    std::istringstream stream(content);
    std::string line;
    bool first = true;
    while (std::getline(stream, line)) {
        // The byte order mark would otherwise become part of the first key. Each content parsed
        // may start with one.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        const std::string text = trim(line);
        if (text.empty() || text[0] == ';' || text[0] == '#' || text[0] == '[')
            continue;
        // The first equals sign splits the line, so a text may contain more: a="x=y" gives key a
        // and text x=y.
        const size_t eq = text.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trim(text.substr(0, eq));
        if (key.empty())
            continue;
        lookup->texts[key] = unquote(trim(text.substr(eq + 1)));
    }
}

bool read_file(const char *path, std::string &content)
{
    if (!path)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    // An empty file sets only the fail state of buffer; content becomes empty and the read still
    // succeeds.
    buffer << file.rdbuf();
    content = buffer.str();
    return true;
}

} // namespace

extern "C" {

lookup_t *text_lookup_create(const char *path)
{
    std::string content;
    if (!read_file(path, content))
        return nullptr;
    auto *lookup = new text_lookup;
    parse_into(lookup, content);
    return lookup;
}

bool text_lookup_add(lookup_t *lookup, const char *path)
{
    if (!lookup)
        return false;
    std::string content;
    // The file is read in full before parsing, so one that can't be opened leaves the table as it
    // was.
    if (!read_file(path, content))
        return false;
    parse_into(lookup, content);
    return true;
}

bool text_lookup_add_text(lookup_t *lookup, const char *text)
{
    if (!lookup || !text)
        return false;
    parse_into(lookup, text);
    return true;
}

void text_lookup_destroy(lookup_t *lookup)
{
    delete lookup;
}

bool text_lookup_getstr(lookup_t *lookup, const char *lookup_val, const char **out)
{
    if (!lookup || !lookup_val)
        return false;
    const auto it = lookup->texts.find(lookup_val);
    if (it == lookup->texts.end())
        return false;
    // The pointer leads into the table: it holds until the key gets a new text or the table is
    // destroyed. A miss leaves out untouched, and a null out just tests for the key.
    if (out)
        *out = it->second.c_str();
    return true;
}

} // extern "C"
