/*
 * Packs log lines and control messages into flat byte records, each in one heap block, and reads
 * such bytes back. A builder adds up the exact size, takes a zeroed block from msg_alloc and
 * writes at fixed offsets; the encode functions copy that block into a QByteArray and free it. A
 * record starts with a type word and a size word, and the positions stored in line and add-field
 * records count from byte 8, just after those two. The offsets are written out by hand in both
 * builders and parsers, so a layout change must be made on both sides.
 */
#include "log-msg.h"

#include <QRegularExpression>

#include <atomic>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace vex::log {

namespace {

// The link comes first, so a vex_list_t pointer is also the address of the allocation. The
// record's bytes follow the block directly, and msg_record and msg_free depend on both facts.
struct Block
{
    vex_list_t link;
};

// Goes through memcpy because texts of any length precede some words, so an offset need not be a
// multiple of four. Words are in the machine's own byte order.
void putInt(char *record, int32_t offset, int32_t value)
{
    std::memcpy(record + offset, &value, 4);
}

int32_t getInt(const char *record, int32_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, record + offset, 4);
    return value;
}

// Copies a text with its NUL; returns the offset after it.
int32_t putText(char *record, int32_t offset, const char *text, size_t length)
{
    // A null text arrives here with length 0, and memcpy must not be given a null pointer even for
    // no bytes.
    if (length)
        std::memcpy(record + offset, text, length);
    record[offset + int32_t(length)] = '\0';
    return offset + int32_t(length) + 1;
}

size_t textLength(const char *text)
{
    return text ? std::strlen(text) : 0;
}

// Lengths without the NUL, measured once so that lineSize and fillLine work from the same numbers.
struct FieldSizes
{
    size_t key;
    size_t value;
};

// Fills the layout of a line record whose message bytes the caller writes at the returned offset.
int32_t fillLine(char *record, bool region, int32_t level, const char *module, size_t moduleLen, const char *file,
                 size_t fileLen, int32_t line, uint32_t threadId, const RecordTime &time,
                 const std::vector<std::pair<const char *, const char *>> &fields, const std::vector<FieldSizes> &sizes)
{
    putInt(record, 0, kRecordLine | (region ? kRegionFlag : 0));
    putInt(record, 8, level);
    putInt(record, 12, line);
    std::memcpy(record + 16, &threadId, 4);
    putInt(record, 20, int32_t(fields.size()));
    std::memcpy(record + 24, &time, sizeof time);
    int32_t offset = kLineHeaderSize;
    // Always 64, since the module directly follows the header; parse_line_view rejects a line with
    // another value here.
    putInt(record, 56, offset - 8);
    offset = putText(record, offset, module, moduleLen);
    // Without a file the word at 60 keeps the zero from calloc, which the parser reads as no file.
    // An empty but non-null file name is still stored as present.
    if (file) {
        putInt(record, 60, offset - 8);
        offset = putText(record, offset, file, fileLen);
    }
    if (!fields.empty())
        putInt(record, 64, offset - 8);
    // A field is three position words (key, value, end) followed by the two texts. With key "id"
    // and value "42" at offset 80 the words are 84, 87 and 90, and the next field starts at 90 + 8
    // = 98.
    for (size_t i = 0; i < fields.size(); ++i) {
        const int32_t keyPos = offset + 12 - 8;
        const int32_t valuePos = keyPos + int32_t(sizes[i].key) + 1;
        const int32_t endPos = valuePos + int32_t(sizes[i].value) + 1;
        putInt(record, offset, keyPos);
        putInt(record, offset + 4, valuePos);
        putInt(record, offset + 8, endPos);
        offset += 12;
        offset = putText(record, offset, fields[i].first, sizes[i].key);
        offset = putText(record, offset, fields[i].second, sizes[i].value);
    }
    // The message comes last, so the caller can format it straight into the rest of the block.
    putInt(record, 68, offset - 8);
    return offset;
}

// Size of a line record without its message text.
bool lineSize(size_t moduleLen, const char *file, size_t fileLen, const std::vector<FieldSizes> &sizes,
              size_t messageLen, int32_t *out)
{
    // Must match what fillLine and the message copy write, byte for byte. Module "net" and message
    // "ok" with no file and no fields give 72 + 4 + 0 + 3 = 79.
    size_t size = kLineHeaderSize + moduleLen + 1 + (file ? fileLen + 1 : 0) + messageLen + 1;
    for (const FieldSizes &s : sizes)
        size += 12 + s.key + 1 + s.value + 1;
    // The sum is made in size_t and tested before it is narrowed, because sizes and positions in
    // the record are 32-bit signed.
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return false;
    *out = int32_t(size);
    return true;
}

// A NUL-terminated text starting at offset inside [0, size).
bool readText(const char *record, int32_t size, int32_t offset, QByteArray *out)
{
    if (offset < 0 || offset >= size)
        return false;
    // The search stops at the record's end, so a text that lacks its NUL is refused instead of
    // being read past the record.
    const void *nul = std::memchr(record + offset, '\0', size_t(size - offset));
    if (!nul)
        return false;
    *out = QByteArray(record + offset, int(static_cast<const char *>(nul) - (record + offset)));
    return true;
}

// Returns false in every case, so a parser can report and leave in one statement; a null error
// just drops the reason.
bool fail(QString *error, const char *why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return false;
}

// A NUL-terminated text starting at offset inside [0, size), read in place.
bool viewText(const char *record, int32_t size, int32_t offset, TextView *out)
{
    if (offset < 0 || offset >= size)
        return false;
    const void *nul = std::memchr(record + offset, '\0', size_t(size - offset));
    if (!nul)
        return false;
    // Points into the record without copying, so the view is valid only while the record's bytes
    // are.
    out->data = record + offset;
    out->size = int32_t(static_cast<const char *>(nul) - (record + offset));
    return true;
}

QByteArray bytesOf(const TextView &text)
{
    return QByteArray(text.data, text.size);
}

// Turns the in-place view into owned copies, so the result outlives the record. The region flag is
// not copied here because parse_record has already set it.
bool parseLine(const char *r, int32_t size, Record *out, QString *error)
{
    auto view = std::make_unique<LineView>();
    if (!parse_line_view(r, size, view.get(), error))
        return false;
    LineRecord &line = out->line;
    line.level = view->level;
    line.line = view->line;
    line.thread_id = view->thread_id;
    line.time = view->time;
    line.module = bytesOf(view->module);
    line.has_file = view->has_file;
    if (view->has_file)
        line.file = bytesOf(view->file);
    for (int32_t i = 0; i < view->field_count; ++i)
        line.fields.append({bytesOf(view->keys[i]), bytesOf(view->values[i])});
    line.message = bytesOf(view->message);
    return true;
}

// Pairs are stored by length, not by position: a count at byte 8, then for each pair two lengths
// that include the NUL, then both texts. A repeated key keeps its last value, and pairs read
// before a failure stay in out.
bool parsePairs(const char *r, int32_t size, Record *out, QString *error)
{
    if (size < 12)
        return fail(error, "pair record too short");
    const int32_t count = getInt(r, 8);
    if (count < 0)
        return fail(error, "bad pair count");
    int32_t at = 12;
    for (int32_t i = 0; i < count; ++i) {
        // Both length words must fit. This also ends the loop early when the count is larger than
        // the record can hold.
        if (at > size - 8)
            return fail(error, "pair outside record");
        const int32_t keyLen = getInt(r, at);
        const int32_t valueLen = getInt(r, at + 4);
        at += 8;
        // Lengths are compared with the room left rather than added up, which could overflow. The
        // key is tested first, so the room left for the value is not negative. A length of at
        // least 1 is needed for the NUL looked up next.
        if (keyLen < 1 || valueLen < 1 || keyLen > size - at || valueLen > size - at - keyLen)
            return fail(error, "pair outside record");
        if (r[at + keyLen - 1] != '\0' || r[at + keyLen + valueLen - 1] != '\0')
            return fail(error, "pair text not terminated");
        out->pairs[std::string(r + at, size_t(keyLen - 1))] = std::string(r + at + keyLen, size_t(valueLen - 1));
        at += keyLen + valueLen;
    }
    return true;
}

// Takes ownership of the block: the bytes are copied before it is freed. A builder's null becomes
// an empty array, which is how the encode functions report failure.
QByteArray blockBytes(vex_list_t *msg)
{
    if (!msg)
        return QByteArray();
    QByteArray bytes(msg_record(msg), msg_size(msg));
    msg_free(msg);
    return bytes;
}

// Bytes of all records alive in this process.
std::atomic<int64_t> &liveBytes()
{
    static std::atomic<int64_t> bytes{0};
    return bytes;
}

} // namespace

int64_t msg_live_bytes()
{
    // Relaxed order is enough for a plain counter; the value orders no other memory and may be out
    // of date once returned.
    return liveBytes().load(std::memory_order_relaxed);
}

// The size counts the record with its two leading words, but not the Block before it. Returns null
// for a size below 8 or when memory runs out; otherwise the caller owns the block and releases it
// with msg_free.
vex_list_t *msg_alloc(int32_t type, int32_t size)
{
    if (size < 8)
        return nullptr;
    // Zeroed memory matters: the link starts out null, and position words left unwritten read as
    // absent.
    void *memory = std::calloc(1, sizeof(Block) + size_t(size));
    if (!memory)
        return nullptr;
    liveBytes().fetch_add(size, std::memory_order_relaxed);
    auto *block = static_cast<Block *>(memory);
    char *record = reinterpret_cast<char *>(block + 1);
    putInt(record, 0, type);
    putInt(record, 4, size);
    return &block->link;
}

void msg_free(vex_list_t *msg)
{
    if (!msg)
        return;
    // The amount is read back from the record's size word, so that word must still hold what
    // msg_alloc added.
    liveBytes().fetch_sub(msg_size(msg), std::memory_order_relaxed);
    std::free(msg);
}

char *msg_record(vex_list_t *msg)
{
    return reinterpret_cast<char *>(reinterpret_cast<Block *>(msg) + 1);
}

int32_t msg_size(vex_list_t *msg)
{
    return getInt(msg_record(msg), 4);
}

// Masks off the region flag, so a line has the same kind with or without it.
int32_t msg_kind(vex_list_t *msg)
{
    return getInt(msg_record(msg), 0) & kTypeMask;
}

// Returns null when the format fails, the record would be too large or memory runs out. A null
// module is stored as an empty text, a null file as no file.
vex_list_t *build_line(bool region, int32_t level, const char *module, const char *file, int32_t line,
                       uint32_t thread_id, const RecordTime &time, const vex_log_fields_t &fields, const char *format,
                       va_list args)
{
    // Most messages fit the stack buffer and are formatted once; a longer one
    // is formatted again into the record.
    char shortText[1024];
    va_list measure;
    // Formatting uses up a va_list, and args may be needed again below for a long message.
    va_copy(measure, args);
    const int messageLen = std::vsnprintf(shortText, sizeof shortText, format, measure);
    va_end(measure);
    if (messageLen < 0)
        return nullptr;

    // Holds only pointers to the texts, which must stay unchanged until fillLine has copied them.
    std::vector<std::pair<const char *, const char *>> list(fields.begin(), fields.end());
    std::vector<FieldSizes> sizes;
    sizes.reserve(list.size());
    for (const auto &f : list)
        sizes.push_back({textLength(f.first), textLength(f.second)});
    const size_t moduleLen = textLength(module);
    const size_t fileLen = textLength(file);
    int32_t size = 0;
    if (!lineSize(moduleLen, file, fileLen, sizes, size_t(messageLen), &size))
        return nullptr;
    // Type 0 is a placeholder; fillLine writes the real type word with the region flag.
    vex_list_t *msg = msg_alloc(0, size);
    if (!msg)
        return nullptr;
    char *record = msg_record(msg);
    const int32_t at = fillLine(record, region, level, module ? module : "", moduleLen, file, fileLen, line, thread_id,
                                time, list, sizes);
    putInt(record, 4, size);
    // vsnprintf returns the full length without the NUL, so 1023 characters still fit the buffer
    // and 1024 are the first to be formatted again.
    if (size_t(messageLen) < sizeof shortText)
        std::memcpy(record + at, shortText, size_t(messageLen) + 1);
    else
        std::vsnprintf(record + at, size_t(messageLen) + 1, format, args);
    return msg;
}

// Same layout as build_line, from a message that is already text. Lengths come from the byte
// arrays, so a NUL inside a text is copied, but the parser ends the text there.
vex_list_t *build_line_text(bool region, const LineRecord &line)
{
    std::vector<std::pair<const char *, const char *>> list;
    std::vector<FieldSizes> sizes;
    for (const auto &f : line.fields) {
        list.emplace_back(f.first.constData(), f.second.constData());
        sizes.push_back({size_t(f.first.size()), size_t(f.second.size())});
    }
    const char *file = line.has_file ? line.file.constData() : nullptr;
    int32_t size = 0;
    if (!lineSize(size_t(line.module.size()), file, size_t(line.file.size()), sizes, size_t(line.message.size()),
                  &size))
        return nullptr;
    vex_list_t *msg = msg_alloc(0, size);
    if (!msg)
        return nullptr;
    char *record = msg_record(msg);
    const int32_t at = fillLine(record, region, line.level, line.module.constData(), size_t(line.module.size()), file,
                                size_t(line.file.size()), line.line, line.thread_id, line.time, list, sizes);
    putInt(record, 4, size);
    putText(record, at, line.message.constData(), size_t(line.message.size()));
    return msg;
}

vex_list_t *build_quit()
{
    return msg_alloc(kRecordQuit, 8);
}

// The text starts right after the two leading words; a null text is stored as an empty one.
vex_list_t *build_text(int32_t type, bool region, const char *text)
{
    const size_t length = textLength(text);
    vex_list_t *msg = msg_alloc(type | (region ? kRegionFlag : 0), int32_t(8 + length + 1));
    if (msg)
        putText(msg_record(msg), 8, text, length);
    return msg;
}

vex_list_t *build_add_field(bool region, const char *key, const char *value)
{
    const size_t keyLen = textLength(key);
    const size_t valueLen = textLength(value);
    vex_list_t *msg =
        msg_alloc(kRecordAddGlobalField | (region ? kRegionFlag : 0), int32_t(16 + keyLen + 1 + valueLen + 1));
    if (!msg)
        return nullptr;
    char *record = msg_record(msg);
    putInt(record, 8, 8);
    // The value follows the key's NUL: key "id" gives 8 + 2 + 1 = 11, which is byte 19 of the
    // record.
    putInt(record, 12, int32_t(8 + keyLen + 1));
    const int32_t at = putText(record, 16, key, keyLen);
    putText(record, at, value, valueLen);
    return msg;
}

vex_list_t *build_pairs(int32_t type, const std::map<std::string, std::string> &pairs)
{
    // Twelve bytes hold the type, size and count words. One pair "a" = "bc" adds 8 + 2 + 3, so the
    // record has 25 bytes.
    size_t size = 12;
    for (const auto &[key, value] : pairs)
        size += 8 + key.size() + 1 + value.size() + 1;
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return nullptr;
    vex_list_t *msg = msg_alloc(type, int32_t(size));
    if (!msg)
        return nullptr;
    char *record = msg_record(msg);
    putInt(record, 8, int32_t(pairs.size()));
    int32_t at = 12;
    for (const auto &[key, value] : pairs) {
        putInt(record, at, int32_t(key.size() + 1));
        putInt(record, at + 4, int32_t(value.size() + 1));
        at = putText(record, at + 8, key.c_str(), key.size());
        at = putText(record, at, value.c_str(), value.size());
    }
    return msg;
}

// Reads a line without copying its texts, so r must outlive out. It checks type and size itself
// because it is also called directly, not only through parse_record. On failure out may be partly
// filled.
bool parse_line_view(const char *r, int length, LineView *out, QString *error)
{
    const int32_t size = length;
    // The least a line can hold after its header is the two NULs of an empty module and an empty
    // message.
    if (!r || size < kLineHeaderSize + 2)
        return fail(error, "line record too short");
    const int32_t typeWord = getInt(r, 0);
    if ((typeWord & kTypeMask) != kRecordLine)
        return fail(error, "not a line record");
    if (getInt(r, 4) != size)
        return fail(error, "size word differs from record length");
    out->region = (typeWord & kRegionFlag) != 0;
    out->level = getInt(r, 8);
    out->line = getInt(r, 12);
    std::memcpy(&out->thread_id, r + 16, 4);
    const int32_t fieldCount = getInt(r, 20);
    std::memcpy(&out->time, r + 24, sizeof out->time);
    const int32_t modulePos = getInt(r, 56);
    const int32_t filePos = getInt(r, 60);
    const int32_t fieldsPos = getInt(r, 64);
    const int32_t messagePos = getInt(r, 68);
    // The cap also bounds the indexes used for out->keys and out->values below.
    if (modulePos != 64 || fieldCount < 0 || fieldCount > kMaxFields)
        return fail(error, "bad line header");
    if (!viewText(r, size, modulePos + 8, &out->module))
        return fail(error, "bad module text");
    out->has_file = filePos > 0;
    out->file = TextView{};
    if (out->has_file && !viewText(r, size, filePos + 8, &out->file))
        return fail(error, "bad file text");
    // The count stays 0 until every field has been read, so a failed parse does not announce
    // half-read fields.
    out->field_count = 0;
    if (fieldCount > 0) {
        if (fieldsPos <= 0)
            return fail(error, "fields without position");
        int32_t at = fieldsPos + 8;
        for (int32_t i = 0; i < fieldCount; ++i) {
            if (at < 0 || at > size - 12)
                return fail(error, "field outside record");
            const int32_t keyPos = getInt(r, at);
            const int32_t valuePos = getInt(r, at + 4);
            const int32_t endPos = getInt(r, at + 8);
            if (!viewText(r, size, keyPos + 8, &out->keys[i]) || !viewText(r, size, valuePos + 8, &out->values[i]))
                return fail(error, "bad field text");
            // Each field must start after the one before it, so a position that points back or at
            // itself is refused.
            if (endPos + 8 <= at)
                return fail(error, "field does not advance");
            at = endPos + 8;
        }
        out->field_count = fieldCount;
    }
    if (!viewText(r, size, messagePos + 8, &out->message))
        return fail(error, "bad message text");
    return true;
}

// Clears out first, so nothing from an earlier record remains. The length given must equal the
// stored size word, so a cut or padded record fails.
bool parse_record(const char *data, int length, Record *out, QString *error)
{
    *out = Record{};
    if (!data || length < 8)
        return fail(error, "record too short");
    const int32_t typeWord = getInt(data, 0);
    const int32_t size = getInt(data, 4);
    if (size != length)
        return fail(error, "size word differs from record length");
    out->type = typeWord & kTypeMask;
    out->region = (typeWord & kRegionFlag) != 0;
    switch (out->type) {
    case kRecordQuit:
        return true;
    case kRecordUserId:
    case kRecordRemoveGlobalField:
        if (!readText(data, size, 8, &out->text))
            return fail(error, "bad text");
        return true;
    case kRecordAddGlobalField: {
        // Two leading words, two position words and two NULs make 18 bytes, the size of a record
        // whose key and value are both empty.
        if (size < 18)
            return fail(error, "field record too short");
        if (!readText(data, size, getInt(data, 8) + 8, &out->key) ||
            !readText(data, size, getInt(data, 12) + 8, &out->value))
            return fail(error, "bad field text");
        return true;
    }
    case kRecordSubprocessException:
    case kRecordRuntimeStats:
        return parsePairs(data, size, out, error);
    case kRecordLine:
        return parseLine(data, size, out, error);
    default:
        return true; // unknown types are left to the reader to ignore
    }
}

QByteArray encode_line(bool region, const LineRecord &line)
{
    return blockBytes(build_line_text(region, line));
}

QByteArray encode_quit()
{
    return blockBytes(build_quit());
}

// Only the bytes up to the first NUL are kept, as build_text measures the text itself;
// encode_pairs goes by the strings' sizes instead.
QByteArray encode_text(int32_t type, bool region, const QByteArray &text)
{
    return blockBytes(build_text(type, region, text.constData()));
}

QByteArray encode_add_field(bool region, const QByteArray &key, const QByteArray &value)
{
    return blockBytes(build_add_field(region, key.constData(), value.constData()));
}

QByteArray encode_pairs(int32_t type, const std::map<std::string, std::string> &pairs)
{
    return blockBytes(build_pairs(type, pairs));
}

// The sign is taken from the whole offset, not from the hours, so -1800 prints as -00:30. An
// offset of -12600 gives 3 hours and 1800 seconds, printed as -03:30; left-over seconds are
// dropped.
QByteArray datetime_to_string(const RecordTime &t)
{
    const int32_t offset = t.utc_offset;
    const char sign = offset < 0 ? '-' : '+';
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const int64_t magnitude = offset < 0 ? -int64_t(offset) : int64_t(offset);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u.%03u%c%02u:%02u", unsigned(t.year),
                  unsigned(t.month), unsigned(t.day), unsigned(t.hour), unsigned(t.minute), unsigned(t.second),
                  unsigned(t.millisecond), sign, unsigned(magnitude / 3600), unsigned((magnitude % 3600) / 60));
    return QByteArray(buffer);
}

// An empty name fails, and so does one with a dot, slash or space. The \z anchor also refuses a
// trailing newline, which $ would let through.
bool is_plain_name(const QString &name)
{
    // Braces let the program's braced UUID session ids name their folders.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_{}-]+\\z"));
    return plain.match(name).hasMatch();
}

} // namespace vex::log
