#pragma once

// The records that a process hands to its logger program. Each record starts
// with its type word; all integers are native 32-bit values.
//
//   0 type (low 12 bits; bit 0x1000 the KR region) | 4 size | 8 payload
//
// A line record (type 7) continues with level, line, thread id, field count,
// the eight date-time values, and the positions (counted from offset 8) of the
// module (always 64), file (0: none), fields (0: none) and message, followed by
// those NUL-terminated texts. Each field is three positions (key, value, end)
// followed by the key and the value.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <map>
#include <string>

#include "vex-logging-export.h"

VEX_LOGGING_BEGIN_EXPORTS

namespace vex::log {

constexpr int32_t kRecordQuit = 1;
constexpr int32_t kRecordUserId = 2;
constexpr int32_t kRecordAddGlobalField = 3;
constexpr int32_t kRecordRemoveGlobalField = 4;
constexpr int32_t kRecordSubprocessException = 5;
constexpr int32_t kRecordRuntimeStats = 6;
constexpr int32_t kRecordLine = 7;
constexpr int32_t kRegionFlag = 0x1000;
constexpr int32_t kTypeMask = 0x0fff;
constexpr int kMaxFields = 100;
constexpr int kLineHeaderSize = 72;

// The date-time values of a line, in record order.
struct RecordTime
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
    int32_t utc_offset = 0; // seconds, positive east of UTC
};
static_assert(sizeof(RecordTime) == 32);

using ByteFields = QList<QPair<QByteArray, QByteArray>>;

struct LineRecord
{
    int32_t level = 0;
    int32_t line = 0;
    uint32_t thread_id = 0;
    RecordTime time;
    QByteArray module;
    bool has_file = false;
    QByteArray file;
    ByteFields fields;
    QByteArray message;
};

// One record as read back from its bytes.
struct Record
{
    int32_t type = 0; // low 12 bits of the type word
    bool region = false;
    LineRecord line;                          // type 7
    QByteArray text;                          // user id (2) or removed key (4)
    QByteArray key;                           // added field (3)
    QByteArray value;                         // added field (3)
    std::map<std::string, std::string> pairs; // types 5 and 6
};

// A line record read in place: the texts point into the record's bytes (each
// is NUL-terminated there), nothing is copied or allocated.
struct TextView
{
    const char *data = nullptr;
    int32_t size = 0;
};

struct LineView
{
    bool region = false;
    int32_t level = 0;
    int32_t line = 0;
    uint32_t thread_id = 0;
    RecordTime time;
    TextView module;
    bool has_file = false;
    TextView file;
    TextView message;
    int32_t field_count = 0;
    TextView keys[kMaxFields];
    TextView values[kMaxFields];
};

// Reads a line record (type 7) in place, with the checks of parse_record.
bool parse_line_view(const char *data, int length, LineView *out, QString *error = nullptr);

// Reads one record; false with *error for bytes that do not hold a whole,
// consistent record (every position and text is checked against the size).
bool parse_record(const char *data, int length, Record *out, QString *error = nullptr);

// The bytes of a record, for tests and tools; the library builds the same layout in place.
QByteArray encode_line(bool region, const LineRecord &line);
QByteArray encode_quit();
QByteArray encode_text(int32_t type, bool region, const QByteArray &text);
QByteArray encode_add_field(bool region, const QByteArray &key, const QByteArray &value);
QByteArray encode_pairs(int32_t type, const std::map<std::string, std::string> &pairs);

// The date-time text of log lines: 2024-03-05 14:07:09.042+09:00.
QByteArray datetime_to_string(const RecordTime &time);

// True for a non-empty name of [A-Za-z0-9_-] only: the only session ids used as folder names.
bool is_plain_name(const QString &name);

} // namespace vex::log

VEX_LOGGING_END_EXPORTS
