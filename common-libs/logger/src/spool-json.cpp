/*
 * Builds JSON by appending to the caller's string, so whatever that string already holds stays in
 * front. Text with bytes outside ASCII takes a round trip through QString, which turns invalid
 * UTF-8 into U+FFFD before appendEscaped copies it; plain ASCII skips that cost. The object
 * writers differ in how they reach the key order: the QMap one trusts the map's own order, while
 * the std::map one passes views of its strings to the Pair one, which sorts them and drops
 * duplicates.
 */
#include "spool-json.h"

#include <algorithm>
#include <cstring>

namespace vex::logger::json {

namespace {

bool isAscii(const char *data, qsizetype size)
{
    // The cast matters where char is signed: a byte such as 0xc3 would be negative there and pass
    // as ASCII.
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

bool needsEscape(unsigned char c)
{
    // Slash, 0x7f and bytes from 0x80 up go out unchanged, so multi-byte characters stay raw
    // UTF-8.
    return c < 0x20 || c == '"' || c == '\\';
}

void appendEscaped(std::string *out, const char *data, qsizetype size)
{
    static const char hex[] = "0123456789abcdef";
    // Start of the bytes not yet written. For ab"c the quote at 2 flushes "ab", run becomes 3, and
    // the append after the loop writes "c".
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (!needsEscape(c))
            continue;
        out->append(data + run, size_t(i - run));
        run = i + 1;
        switch (c) {
        case '"':
            out->append("\\\"");
            break;
        case '\\':
            out->append("\\\\");
            break;
        case '\b':
            out->append("\\b");
            break;
        case '\f':
            out->append("\\f");
            break;
        case '\n':
            out->append("\\n");
            break;
        case '\r':
            out->append("\\r");
            break;
        case '\t':
            out->append("\\t");
            break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            out->append(escape, 6);
        }
        }
    }
    out->append(data + run, size_t(size - run));
}

// A key as QJsonObject orders it: by UTF-16 code units of the decoded text.
struct Key
{
    QByteArray utf8; // decoded and encoded again when not plain ASCII
    bool ascii;
};

Key keyOf(const char *data, qsizetype size)
{
    // fromRawData copies nothing, so an ASCII Key is valid only as long as the caller's bytes are.
    if (isAscii(data, size))
        return Key{QByteArray::fromRawData(data, size), true};
    return Key{QString::fromUtf8(data, size).toUtf8(), false};
}

int compareKeys(const Key &a, const Key &b)
{
    // Byte order and UTF-16 order agree for ASCII but not beyond it: U+FF21 (ef bc a1) is below
    // U+1F600 (f0 9f 98 80) by bytes, yet above it in UTF-16, where the latter starts with d83d.
    if (a.ascii && b.ascii) {
        const int c =
            std::memcmp(a.utf8.constData(), b.utf8.constData(), size_t(std::min(a.utf8.size(), b.utf8.size())));
        if (c != 0)
            return c;
        // With an equal common part the shorter key comes first, "a" before "ab".
        return a.utf8.size() < b.utf8.size() ? -1 : (a.utf8.size() > b.utf8.size() ? 1 : 0);
    }
    return QString::fromUtf8(a.utf8).compare(QString::fromUtf8(b.utf8));
}

} // namespace

void append_string(std::string *out, const char *data, qsizetype size)
{
    out->push_back('"');
    if (isAscii(data, size)) {
        appendEscaped(out, data, size);
    } else {
        const QByteArray clean = QString::fromUtf8(data, size).toUtf8();
        appendEscaped(out, clean.constData(), clean.size());
    }
    out->push_back('"');
}

void append_string(std::string *out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out->push_back('"');
    appendEscaped(out, utf8.constData(), utf8.size());
    out->push_back('"');
}

void append_key(std::string *out, const char *key)
{
    out->push_back('"');
    // Copied without escaping, so a quote or backslash in the key would break the JSON.
    out->append(key);
    out->append("\":");
}

void append_object(std::string *out, std::vector<Pair> pairs)
{
    out->push_back('{');
    if (pairs.size() > 1) {
        std::vector<Key> keys;
        keys.reserve(pairs.size());
        for (const Pair &p : pairs)
            keys.push_back(keyOf(p.key, p.key_size));
        std::vector<size_t> order(pairs.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Stable: of equal keys the later one stays last, and wins below.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return compareKeys(keys[a], keys[b]) < 0; });
        // The comma can't depend on i == 0, because the first sorted entry may be a skipped
        // duplicate.
        bool first = true;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i + 1 < order.size() && compareKeys(keys[order[i]], keys[order[i + 1]]) == 0)
                continue;
            const Pair &p = pairs[order[i]];
            if (!first)
                out->push_back(',');
            first = false;
            append_string(out, p.key, p.key_size);
            out->push_back(':');
            append_string(out, p.value, p.value_size);
        }
    } else if (pairs.size() == 1) {
        append_string(out, pairs[0].key, pairs[0].key_size);
        out->push_back(':');
        append_string(out, pairs[0].value, pairs[0].value_size);
    }
    out->push_back('}');
}

void append_object(std::string *out, const QMap<QString, QString> &map)
{
    // QMap's order of QString keys is QJsonObject's.
    out->push_back('{');
    bool first = true;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!first)
            out->push_back(',');
        first = false;
        append_string(out, it.key());
        out->push_back(':');
        append_string(out, it.value());
    }
    out->push_back('}');
}

// std::map's byte order isn't enough here: it differs from UTF-16 order for some keys, and two
// distinct invalid keys, such as the single bytes fe and ff, both decode to U+FFFD and become
// duplicates. The pairs point into the map, which outlives the call.
void append_object(std::string *out, const std::map<std::string, std::string> &map)
{
    std::vector<Pair> pairs;
    pairs.reserve(map.size());
    for (const auto &[key, value] : map)
        pairs.push_back({key.data(), qsizetype(key.size()), value.data(), qsizetype(value.size())});
    append_object(out, std::move(pairs));
}

} // namespace vex::logger::json
