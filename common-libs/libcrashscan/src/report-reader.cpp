/*
 * Reads JSON crash reports and derives from them a crash-log text, the frame to blame, a text of
 * the program's own stack frames and records of the modules involved. Raw bytes go through
 * decode_report, which tries Qt's strict parser first and a tolerant reader second, so the helpers
 * after it work on one null-free object. crash_thread_backtrace then picks the frames that the
 * location, stack and module helpers share, while the dump text walks the whole report. A report
 * comes from bytes handed in, from a named file inside the report folder, or from the newest file
 * that decodes whole and describes a crash. Nothing is kept between calls.
 */
#include "crash-internal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <cxxabi.h>

using namespace vex;

namespace {

// A report's whole number in the range of the type; anything else a report may
// hold (fractions, negative or too large values) is refused, not cast.
std::optional<quint64> unsigned_of(const QJsonValue &value)
{
    // A missing key gives an undefined value and an address stored as text gives a string; both
    // stop here instead of turning into 0.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The test is written as a negated range so that NaN, which fails every comparison, is refused
    // too. The upper bound is 2^64 itself and is excluded, because casting it would overflow. So
    // 12.0 gives 12, while 12.5 and -1 give nothing.
    if (!(number >= 0.0 && number < 18446744073709551616.0) || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<quint64>(number);
}

// Same rule for the signed range: -2^63 is allowed and 2^63 is not. Both limits are exact as
// doubles, so the comparison has no rounding at the edges.
std::optional<qint64> signed_of(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0) || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// Gives numbers as decimal text and passes strings through, so an id or address stored either way
// can be used. The signed attempt matters only for negative values, such as -5 giving "-5"; a
// fraction, a bool or a missing value gives an empty string.
std::string number_text(const QJsonValue &value)
{
    if (value.isString())
        return crash::to_std(value.toString());
    if (const auto number = unsigned_of(value))
        return std::to_string(*number);
    if (const auto number = signed_of(value))
        return std::to_string(*number);
    return {};
}

// A missing key and a value that is not a string both read as the empty string, so callers test
// for empty instead of for presence.
std::string text_of(const QJsonObject &object, const char *key)
{
    return crash::to_std(object.value(QLatin1String(key)).toString());
}

bool contains(const std::string &haystack, const std::string &needle)
{
    // std::string::find reports an empty needle at position 0. Without the first test an empty
    // process or object name would match every image path.
    return !needle.empty() && haystack.find(needle) != std::string::npos;
}

// A tolerant reading of a report: nulls in arrays and objects are left out, and a document
// that breaks off (a reporter killed while writing) keeps everything read up to the break,
// unfinished containers included.
class TolerantReader
{
public:
    // Only pointers are kept, so the byte array must outlive the reader.
    explicit TolerantReader(const QByteArray &data) : m_at(data.constData()), m_end(data.constData() + data.size()) {}

    // False when the text broke off or went wrong; `out` then holds what was read.
    bool value(QJsonValue &out, int depth = 0)
    {
        skip_space();
        // Each nested container adds one to the depth. The limit bounds the recursion between
        // value, object and array, so deeply nested input ends as a failed read and not as a stack
        // overflow.
        if (m_at == m_end || depth > kMaxDepth)
            return false;
        switch (*m_at) {
        case '{':
            return object(out, depth);
        case '[':
            return array(out, depth);
        case '"': {
            // The text goes to `out` only once its closing quote was found. A string cut off in
            // the middle leaves `out` null, and the enclosing container then drops it.
            QString text;
            if (!string(text))
                return false;
            out = text;
            return true;
        }
        case 't':
            return literal("true", QJsonValue(true), out);
        case 'f':
            return literal("false", QJsonValue(false), out);
        case 'n':
            return literal("null", QJsonValue(QJsonValue::Null), out);
        default:
            return number(out);
        }
    }

    // Lets decode_report tell a finished document from one with further text behind its top value;
    // trailing white space is allowed.
    bool at_end()
    {
        skip_space();
        return m_at == m_end;
    }

private:
    static constexpr int kMaxDepth = 1024;

    // A failed read still leaves a usable part in `out` when the item was an object or array.
    // Failed strings, numbers and literals leave nothing worth keeping.
    static bool is_container(const QJsonValue &value) { return value.isObject() || value.isArray(); }

    void skip_space()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // Skips white space and consumes the character only on a match, so a caller can try '}' first
    // and ',' next at the same position.
    bool take(char c)
    {
        skip_space();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // Entered with m_at on the opening brace. `out` is set on failure as well, which is how the
    // part read so far travels up through each enclosing level.
    bool object(QJsonValue &out, int depth)
    {
        ++m_at;
        QJsonObject object;
        bool ok = false;
        if (take('}')) {
            ok = true;
        } else {
            for (;;) {
                QString key;
                skip_space();
                if (m_at == m_end || *m_at != '"' || !string(key) || !take(':'))
                    break;
                QJsonValue item;
                const bool itemOk = value(item, depth + 1);
                // An unfinished container is stored before the loop stops. The text
                // {"a":1,"b":[3,4 gives a = 1 and b = [3]: the 4 touches the end of the text and
                // counts as cut off. A repeated key takes its last value that is not null.
                if (itemOk || is_container(item)) {
                    if (!item.isNull())
                        object.insert(key, item);
                }
                if (!itemOk)
                    break;
                if (take('}')) {
                    ok = true;
                    break;
                }
                // After a comma the loop needs another key, so {"a":1,} keeps a but counts as
                // broken.
                if (!take(','))
                    break;
            }
        }
        out = object;
        return ok;
    }

    // Works like object(), with an unfinished last element kept if it is a container. Dropped
    // nulls close the gap, so [1,null,3] becomes [1,3] and later positions move down.
    bool array(QJsonValue &out, int depth)
    {
        ++m_at;
        QJsonArray array;
        bool ok = false;
        if (take(']')) {
            ok = true;
        } else {
            for (;;) {
                QJsonValue item;
                const bool itemOk = value(item, depth + 1);
                if ((itemOk || is_container(item)) && !item.isNull())
                    array.append(item);
                if (!itemOk)
                    break;
                if (take(']')) {
                    ok = true;
                    break;
                }
                if (!take(','))
                    break;
            }
        }
        out = array;
        return ok;
    }

    bool literal(const char *word, const QJsonValue &meaning, QJsonValue &out)
    {
        const size_t length = std::strlen(word);
        // The length is compared first so that memcmp does not read past the end when the text
        // stops inside a word, as in "tru".
        if (static_cast<size_t>(m_end - m_at) < length || std::memcmp(m_at, word, length) != 0)
            return false;
        m_at += length;
        out = meaning;
        return true;
    }

    bool number(QJsonValue &out)
    {
        const char *start = m_at;
        // Gathers every character a number may contain without checking their order; the
        // conversions below refuse sequences such as "1-2".
        while (m_at != m_end && (std::isdigit(static_cast<unsigned char>(*m_at)) || *m_at == '-' || *m_at == '+' ||
                                 *m_at == '.' || *m_at == 'e' || *m_at == 'E'))
            ++m_at;
        if (m_at == start || m_at == m_end)
            return false; // nothing, or a number cut off by the end of the text
        const QByteArray text(start, m_at - start);
        bool ok = false;
        // The integer reading comes first because a double holds whole numbers exactly only up to
        // 2^53, and addresses can be larger. Text such as "1e3" or "0.5", or a value beyond
        // qint64, falls through to the double.
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            out = QJsonValue(whole);
            return true;
        }
        const double real = text.toDouble(&ok);
        if (!ok || !std::isfinite(real))
            return false;
        out = real;
        return true;
    }

    static int hex_digit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool code_unit(char16_t &unit)
    {
        if (m_end - m_at < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hex_digit(m_at[i]);
            if (digit < 0)
                return false;
            unit = static_cast<char16_t>(unit * 16 + digit);
        }
        m_at += 4;
        return true;
    }

    bool string(QString &out)
    {
        ++m_at;
        QByteArray utf8;
        QString text;
        const auto flush = [&] {
            text += QString::fromUtf8(utf8);
            utf8.clear();
        };
        while (m_at != m_end) {
            const char c = *m_at++;
            if (c == '"') {
                flush();
                out = text;
                return true;
            }
            // Raw control characters are not allowed inside JSON strings. The cast is needed
            // because char may be signed, and bytes from 0x80 up would then be negative and be
            // refused as well.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                utf8.append(c);
                continue;
            }
            if (m_at == m_end)
                return false;
            const char escape = *m_at++;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                utf8.append(escape);
                break;
            case 'b':
                utf8.append('\b');
                break;
            case 'f':
                utf8.append('\f');
                break;
            case 'n':
                utf8.append('\n');
                break;
            case 'r':
                utf8.append('\r');
                break;
            case 't':
                utf8.append('\t');
                break;
            case 'u': {
                char16_t unit = 0;
                if (!code_unit(unit))
                    return false;
                // The bytes gathered so far must be added before the escaped unit, or the
                // characters would change places.
                flush();
                text += QChar(unit);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    const char *m_at;
    const char *m_end;
};

struct Decoded
{
    QJsonObject report;
    bool complete = false; // false: the text broke off and `report` holds the part read
};

// Gives the strictly parsed document the same shape the tolerant reader produces, so that
// contains() means "present with a value" for either source.
QJsonValue without_nulls(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject source = value.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            if (!it.value().isNull())
                object.insert(it.key(), without_nulls(it.value()));
        return object;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            if (!item.isNull())
                array.append(without_nulls(item));
        return array;
    }
    return value;
}

std::optional<Decoded> decode_report(const QByteArray &data)
{
    // A document that is valid JSON but not an object is refused at once. Only text the strict
    // parser rejects goes to the tolerant reader, and that may still count as complete, for
    // instance when the sole objection was invalid UTF-8 inside a string.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError) {
        if (!document.isObject())
            return std::nullopt;
        return Decoded{without_nulls(document.object()).toObject(), true};
    }
    TolerantReader reader(data);
    QJsonValue top;
    const bool ok = reader.value(top) && reader.at_end();
    // Text that breaks off before any field was read is no report.
    if (!top.isObject() || (!ok && top.toObject().isEmpty()))
        return std::nullopt;
    return Decoded{top.toObject(), ok};
}

std::string error_type(const QJsonObject &report)
{
    // Each missing level reads as an empty object, so a report without an error entry gives an
    // empty type.
    return text_of(report.value("crash").toObject().value("error").toObject(), "type");
}

// Picks the frames that the location, stack text and module records are built from. A "user"
// report marks no crash, so its first thread is taken; otherwise the first thread flagged as
// crashed wins, and the first thread stands in when none is flagged.
QJsonArray crash_thread_backtrace(const QJsonObject &report)
{
    const QJsonArray threads = report.value("crash").toObject().value("threads").toArray();
    if (threads.isEmpty())
        return {};
    QJsonObject chosen = threads.first().toObject();
    if (error_type(report) != "user") {
        for (const QJsonValue &thread : threads) {
            if (thread.toObject().value("crashed").toBool()) {
                chosen = thread.toObject();
                break;
            }
        }
    }
    return chosen.value("backtrace").toObject().value("contents").toArray();
}

// Matches by substring and takes the first hit in report order: "libfoo.so" finds
// "/usr/lib/libfoo.so". An empty object name finds nothing.
std::optional<std::string> find_binary_image_path(const QJsonObject &report, const std::string &object_name)
{
    for (const QJsonValue &image : report.value("binary_images").toArray()) {
        const std::string name = text_of(image.toObject(), "name");
        if (contains(name, object_name))
            return name;
    }
    return std::nullopt;
}

// The numbers are the start addresses of object and symbol, in decimal, not the address of the
// instruction. Object "app" at 4096 with symbol "main" at 8192 gives "app +4096 main +8192".
std::string frame_location(const QJsonObject &frame)
{
    return text_of(frame, "object_name") + " +" + number_text(frame.value("object_addr")) + " " +
           text_of(frame, "symbol_name") + " +" + number_text(frame.value("symbol_addr"));
}

// Lets a plugin count as a place to blame although its path need not contain the process name.
bool in_plugin_folder(const std::string &path)
{
    const std::string folder = crash::to_std(crash::app_support_folder()) + "/rir-studio/plugins/";
    return contains(path, folder);
}

// Walks from the innermost frame outwards and stops at the first one whose image belongs to the
// program or a plugin, so system libraries on top of the stack are passed over. The process name
// may occur anywhere in the image path.
std::string get_report_location(const QJsonObject &report, const QJsonArray &frames, const std::string &process)
{
    if (frames.isEmpty())
        return {};
    for (const QJsonValue &value : frames) {
        const QJsonObject frame = value.toObject();
        const std::string object = text_of(frame, "object_name");
        if (object.empty())
            continue;
        const std::optional<std::string> path = find_binary_image_path(report, object);
        if (path && (contains(*path, process) || in_plugin_folder(*path)))
            return frame_location(frame);
    }
    // With no frame of its own to blame, the innermost frame is reported, even if it lies in a
    // system library.
    return frame_location(frames.first().toObject());
}

// Returns plain text, one "object symbol" line for each frame of the process, with repeated frames
// kept. Addresses are left out, so the same stack gives the same text when libraries load
// elsewhere. Plugin frames count only if their path also contains the process name.
std::string get_crash_stack_hash(const QJsonObject &report, const QJsonArray &frames, const std::string &process)
{
    std::string text;
    for (const QJsonValue &value : frames) {
        const QJsonObject frame = value.toObject();
        const std::string object = text_of(frame, "object_name");
        if (object.empty())
            continue;
        const std::optional<std::string> path = find_binary_image_path(report, object);
        if (path && contains(*path, process))
            text += object + " " + text_of(frame, "symbol_name") + "\n";
    }
    return text;
}

ModuleSet get_module_names(const QJsonObject &report, const QJsonArray &frames)
{
    ModuleSet modules;
    const QJsonArray images = report.value("binary_images").toArray();
    for (const QJsonValue &value : frames) {
        const QJsonObject frame = value.toObject();
        // Frames that could not be resolved to a symbol give no record.
        if (!frame.contains("symbol_name"))
            continue;
        ModuleRecord record{{"symbol_name", text_of(frame, "symbol_name")},
                            {"symbol_addr", number_text(frame.value("symbol_addr"))},
                            {"object_name", text_of(frame, "object_name")},
                            {"object_addr", number_text(frame.value("object_addr"))}};
        for (const QJsonValue &image : images) {
            // Both addresses are compared as number_text output. A missing address becomes an
            // empty string, so without the contains test a frame lacking one would match an image
            // lacking one.
            if (frame.contains("object_addr") &&
                number_text(image.toObject().value("image_addr")) == record["object_addr"]) {
                record["object_path"] = text_of(image.toObject(), "name");
                break;
            }
        }
        modules.insert(record);
    }
    return modules;
}

// Stands in the dump wherever a number is missing or unusable, so that it cannot be mistaken for a
// real zero.
const QString kInvalid = QStringLiteral("(invalid)");

// Pads with zeros to the given width: 4096 becomes 0x0000000000001000, which keeps the address
// columns aligned.
QString hex(std::optional<quint64> value, int width = 16)
{
    if (!value)
        return kInvalid;
    return QStringLiteral("0x%1").arg(*value, width, 16, QLatin1Char('0'));
}

QString hex(const QJsonValue &value)
{
    return hex(unsigned_of(value));
}

// The distance of an address from its symbol or image start.
QString offset_text(std::optional<quint64> address, std::optional<quint64> base)
{
    // The subtraction is unsigned, so an address below its base would wrap to a huge number.
    // Address 4198 with base 4096 gives "102".
    if (!address || !base || *address < *base)
        return kInvalid;
    return QString::number(*address - *base);
}

// Seconds since the epoch up to the year 9999.
QString date_text(const QJsonValue &value)
{
    // The result is written in the local time zone of the machine that reads the report.
    const auto seconds = signed_of(value);
    if (!seconds || *seconds < 0 || *seconds > 253402300799)
        return kInvalid;
    return QDateTime::fromSecsSinceEpoch(*seconds).toString(Qt::ISODate);
}

// Also turns type encodings into names, so an exception type recorded as St13runtime_error reads
// std::runtime_error. Names that are not mangled, such as those of C functions, make the call fail
// and come back unchanged.
QString demangled(const QString &symbol)
{
    int status = 0;
    char *plain = abi::__cxa_demangle(symbol.toUtf8().constData(), nullptr, nullptr, &status);
    if (status != 0 || !plain)
        return symbol;
    const QString text = QString::fromUtf8(plain);
    // __cxa_demangle allocates its result with malloc, so the caller has to release it with free.
    free(plain);
    return text;
}

// The report as a crash-log text: header, every thread's frames with symbols, loaded images.
std::string get_dump_data(const QJsonObject &report)
{
    // Missing parts read as empty objects, so a report that broke off still gives a dump with gaps
    // in it.
    const QJsonObject head = report.value("report").toObject();
    const QJsonObject crash = report.value("crash").toObject();
    const QJsonObject error = crash.value("error").toObject();
    const QJsonArray threads = crash.value("threads").toArray();
    QString text;
    text += QStringLiteral("Incident Identifier: %1\n").arg(number_text(head.value("id")).c_str());
    // The form of arg() with several strings fills all places in one pass, so a "%2" inside the
    // process name is not taken for a place to fill.
    text += QStringLiteral("Process:             %1 [%2]\n")
                .arg(head.value("process_name").toString(), number_text(head.value("pid")).c_str());
    text += QStringLiteral("Path:                %1\n").arg(head.value("executable").toString());
    text += QStringLiteral("Date/Time:           %1\n").arg(date_text(head.value("timestamp")));
    const QString type = error.value("type").toString();
    // Only signal reports carry a code and a fault address; other kinds show their type name
    // alone.
    if (type == QLatin1String("signal")) {
        const QJsonObject signal = error.value("signal").toObject();
        text += QStringLiteral("Exception Type:      %1\n").arg(signal.value("name").toString());
        text += QStringLiteral("Exception Codes:     %1 at %2\n")
                    .arg(signal.value("code").toInt())
                    .arg(hex(error.value("address")));
    } else {
        text += QStringLiteral("Exception Type:      %1\n").arg(type.isEmpty() ? QStringLiteral("unknown") : type);
    }
    // Both fields are optional. For a C++ exception they hold its type and message, for an
    // on-demand report the texts its caller gave.
    if (error.contains("name") || error.contains("reason")) {
        text += QStringLiteral("\nApplication Specific Information:\n%1: %2\n")
                    .arg(demangled(error.value("name").toString()), error.value("reason").toString());
    }
    // The index is the position in the threads array, the same number the "Thread" headings below
    // use. It stays -1 when no thread is flagged, and the line is then left out.
    int crashedIndex = -1;
    for (int i = 0; i < threads.size(); ++i) {
        if (threads.at(i).toObject().value("crashed").toBool()) {
            crashedIndex = i;
            break;
        }
    }
    if (crashedIndex >= 0)
        text += QStringLiteral("Crashed Thread:      %1\n").arg(crashedIndex);
    for (int i = 0; i < threads.size(); ++i) {
        const QJsonObject thread = threads.at(i).toObject();
        text += QStringLiteral("\nThread %1%2:\n").arg(i).arg(thread.value("crashed").toBool() ? " Crashed" : "");
        const QJsonArray frames = thread.value("backtrace").toObject().value("contents").toArray();
        for (int f = 0; f < frames.size(); ++f) {
            const QJsonObject frame = frames.at(f).toObject();
            const auto address = unsigned_of(frame.value("instruction_addr"));
            QString where;
            // The offset counts from the symbol when there is one and otherwise from the start of
            // the object. An instruction at 0x1010 in a symbol at 0x1000 shows as "+ 16", in
            // decimal.
            if (frame.contains("symbol_name")) {
                where = QStringLiteral("%1 + %2").arg(demangled(frame.value("symbol_name").toString()),
                                                      offset_text(address, unsigned_of(frame.value("symbol_addr"))));
            } else {
                where = QStringLiteral("%1 + %2").arg(hex(frame.value("object_addr")),
                                                      offset_text(address, unsigned_of(frame.value("object_addr"))));
            }
            // Negative widths align to the left, padding the frame number to 3 and the object name
            // to 35 characters; longer text is not cut.
            text += QStringLiteral("%1 %2 %3 %4\n")
                        .arg(f, -3)
                        .arg(frame.value("object_name").toString(), -35)
                        .arg(hex(frame.value("instruction_addr")), where);
        }
    }
    text += QStringLiteral("\nBinary Images:\n");
    for (const QJsonValue &value : report.value("binary_images").toArray()) {
        const QJsonObject image = value.toObject();
        const auto start = unsigned_of(image.value("image_addr"));
        const auto size = unsigned_of(image.value("image_size"));
        std::optional<quint64> last;
        // The end shown is the last byte, not the one after it: start 0x1000 with size 0x2000 ends
        // at 0x2fff, and size 0 shows the start again. The sum is tested before it is made, so a
        // size that would wrap round leaves the end as "(invalid)".
        if (start && size && (*size == 0 || *size - 1 <= std::numeric_limits<quint64>::max() - *start))
            last = *start + (*size > 0 ? *size - 1 : 0);
        const QString path = image.value("name").toString();
        text += QStringLiteral("%1 - %2 %3 %4\n").arg(hex(start), hex(last), QFileInfo(path).fileName(), path);
    }
    return crash::to_std(text);
}

struct Candidate
{
    QString path;
    QDateTime created;
};

// The report files of "Reports", newest first.
std::vector<Candidate> report_candidates(const ProcessInfo &info)
{
    std::vector<Candidate> candidates;
    const std::string folder = report_folder(info);
    if (folder.empty())
        return candidates;
    QDir dir(crash::to_qstring(folder) + QStringLiteral("/Reports"));
    if (!dir.exists())
        return candidates;
    // Files are not filtered by suffix, so every file in the folder is a candidate, hidden ones
    // included; the caller judges them by content.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Some file systems record no creation time, and the last change then takes its place.
        QDateTime created = file.birthTime();
        if (!created.isValid())
            created = file.lastModified();
        candidates.push_back({file.absoluteFilePath(), created});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        // Equal times are settled by path, which makes the result independent of the order in
        // which the folder is listed.
        if (a.created != b.created)
            return a.created > b.created;
        return a.path > b.path;
    });
    return candidates;
}

std::optional<QJsonObject> get_latest_report(const ProcessInfo &info, std::string *file)
{
    for (const Candidate &candidate : report_candidates(info)) {
        QFile reportFile(candidate.path);
        if (!reportFile.open(QIODevice::ReadOnly))
            continue;
        // The newest report that decodes whole; a partly written one is passed over.
        const std::optional<Decoded> decoded = decode_report(reportFile.readAll());
        // On-demand reports describe no crash and are passed over. `file` is written only for the
        // report returned, so it keeps its value when nothing qualifies.
        if (!decoded || !decoded->complete || !decoded->report.contains("crash") ||
            error_type(decoded->report) == "user")
            continue;
        if (file)
            *file = crash::to_std(candidate.path);
        return decoded->report;
    }
    return std::nullopt;
}

} // namespace

bool vex::crash::dump_path_allowed(const ProcessInfo &info)
{
    // Canonical paths resolve links and "..", so the comparison is made on the real location. They
    // are empty for something that does not exist, and that is refused. The added slash keeps a
    // sibling such as "/a/rep-old/x" from passing as part of "/a/rep".
    const QString folder = QFileInfo(to_qstring(report_folder(info))).canonicalFilePath();
    const QString path = QFileInfo(to_qstring(info.dump_path)).canonicalFilePath();
    return !folder.isEmpty() && !path.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// Gives an empty string when no report qualifies.
std::string vex::crash::latest_report_file(const ProcessInfo &info)
{
    std::string file;
    get_latest_report(info, &file);
    return file;
}

// Accepts a report that broke off, since `complete` is not tested here. On false the outputs stay
// as they were; on true all four are overwritten, with empty results where nothing was found.
bool crash::read_report(const QByteArray &data, const std::string &process, std::string &report_text,
                        std::string &location, std::string &stack_text, ModuleSet &modules)
{
    const std::optional<Decoded> decoded = decode_report(data);
    if (!decoded)
        return false;
    const QJsonObject *report = &decoded->report;
    const QJsonArray frames = crash_thread_backtrace(*report);
    location = get_report_location(*report, frames, process);
    stack_text = get_crash_stack_hash(*report, frames, process);
    report_text = get_dump_data(*report);
    modules = get_module_names(*report, frames);
    return true;
}

void mac_get_latest_dump_data(const ProcessInfo &info, std::string &report_text, std::string &location,
                              std::string &stack_text, ModuleSet &modules, std::string *report_file)
{
    // A given dump path decides alone: if it is refused or cannot be read, there is no fall back
    // to the newest report.
    if (!info.dump_path.empty()) {
        if (!crash::dump_path_allowed(info)) {
            crash::log("Dump path is outside the report folder: " + info.dump_path);
            return;
        }
        QFile file(crash::to_qstring(info.dump_path));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const std::optional<Decoded> decoded = decode_report(file.readAll());
        if (!decoded)
            return;
        const QJsonObject *report = &decoded->report;
        // This branch fills only the location, the dump text and the file name. `stack_text` and
        // `modules` keep what the caller put in, while the location is replaced even by an empty
        // one.
        location = get_report_location(*report, crash_thread_backtrace(*report), info.process_name);
        report_text = get_dump_data(*report);
        if (report_file)
            *report_file = info.dump_path;
        return;
    }
    std::string file;
    const std::optional<QJsonObject> report = get_latest_report(info, &file);
    if (!report)
        return;
    const QJsonArray frames = crash_thread_backtrace(*report);
    const std::string found = get_report_location(*report, frames, info.process_name);
    // Here empty results do not overwrite, so values the caller already has for location, stack
    // text and modules survive a report with no usable frames.
    if (!found.empty())
        location = found;
    const std::string stack = get_crash_stack_hash(*report, frames, info.process_name);
    if (!stack.empty())
        stack_text = stack;
    report_text = get_dump_data(*report);
    const ModuleSet found_modules = get_module_names(*report, frames);
    if (!found_modules.empty())
        modules = found_modules;
    if (report_file)
        *report_file = file;
}
