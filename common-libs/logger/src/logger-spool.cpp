/*
 * Turns channel records into JSON lines and gathers them in m_out, which goes to the file in large
 * pieces. Text that repeats from line to line is encoded beforehand and kept per project, so a log
 * line is mostly joined from ready fragments. A record that changes a user id or a global field
 * therefore has to rebuild those fragments before anything is written with them. Memory holds the
 * pending text until flush() runs, at the size limit, on the quit record, in the destructor or
 * when the caller asks.
 */
#include "logger-spool.h"

#include "spool-json.h"

#include <vex-mac-api.h>

#include <QDir>

#include <cstring>

namespace vex::logger {

namespace {

// Indexed by the record's level, 0 to 3; handle_record rejects other values before writeLine reads
// this table.
constexpr const char *kLevelNames[] = {"ERROR", "WARN", "INFO", "DEBUG"};

// Writes a spool file of many megabytes at once rather than line by line.
constexpr qsizetype kWriteChunk = qsizetype(1) << 20;

} // namespace

VEXLoggerSpool::VEXLoggerSpool(const LoggerArgs &args) : m_args(args), m_view(std::make_unique<vex::log::LineView>())
{
    m_default.name = args.projectName;
    m_kr.name = args.krProjectName;
    json::append_string(&m_sourceJson, args.logSource);
    json::append_string(&m_versionJson, args.version);
    // refresh() copies m_sourceJson and m_versionJson into each project's fragments, so both must
    // be encoded before this loop.
    for (Project *p : {&m_default, &m_kr}) {
        p->nameJson.clear();
        json::append_string(&p->nameJson, p->name);
        refresh(*p);
    }
    m_tail = "\"source\":" + m_sourceJson + ",\"version\":" + m_versionJson + "}\n";
    // A flush comes only after the entry that reaches 1 MiB is complete. The extra 64 KiB lets
    // that last entry run over without the buffer growing: 1048576 + 65536 = 1114112 bytes.
    m_out.reserve(size_t(kWriteChunk) + (size_t(1) << 16));
}

// Members are destroyed after this body, so m_file is still open for the pending text.
VEXLoggerSpool::~VEXLoggerSpool()
{
    flush();
}

// Pid 4242 and uuid ab12 give logger_4242_ab12.jsonl, while a stem that is not plain gives
// logger_unnamed.jsonl. The session is used unchecked here: parse_logger_args has already made it
// a plain name.
QString VEXLoggerSpool::spool_path(const LoggerArgs &args)
{
    QString stem = args.parentPid + QLatin1Char('_') + args.uuid;
    // The name parts come from the command line: only a plain name is used as a file name.
    if (!vex::log::is_plain_name(stem))
        stem = QStringLiteral("unnamed");
    return vex_libutil_api_mac::vex_get_mac_app_data_dir() + QStringLiteral("/VexilRazeStudio/logger-spool/") +
           args.session + QStringLiteral("/logger_") + stem + QStringLiteral(".jsonl");
}

bool VEXLoggerSpool::open(QString *error)
{
    const QString path = spool_path(m_args);
    // The result is not looked at: if the folder cannot be made, the open below fails and reports
    // the error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_file.setFileName(path);
    // Append keeps the lines of an earlier run with the same path. Unbuffered, because m_out
    // already does the gathering; a second buffer would hold text back after flush().
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Affects only lines written afterwards. The head ends right after "fields": so that writeLine can
// append the fields object directly, with or without attributes in front.
void VEXLoggerSpool::setAttributes(const QMap<QString, QString> &attributes)
{
    std::string object;
    if (!attributes.isEmpty())
        json::append_object(&object, attributes);
    m_lineHead = object.empty() ? std::string("{\"fields\":") : "{\"attributes\":" + object + ",\"fields\":";
}

void VEXLoggerSpool::flush()
{
    if (!m_out.empty() && m_file.isOpen())
        m_file.write(m_out.data(), qint64(m_out.size()));
    // Cleared even when the file is not open: main goes on after a failed open(), and the text
    // would otherwise pile up in memory.
    m_out.clear();
}

// Must run after each change to the project's userId or globalFields, since writeLine uses only
// the encoded copies and would go on writing the old values.
void VEXLoggerSpool::refresh(Project &project)
{
    project.userIdJson.clear();
    json::append_string(&project.userIdJson, project.userId);
    project.globalFieldsJson.clear();
    json::append_object(&project.globalFieldsJson, project.globalFields);
    project.lineMiddle =
        ",\"project\":" + project.nameJson + ",\"record\":\"line\",\"source\":" + m_sourceJson + ",\"thread\":";
    // Starts with the quote that closes the time text, which writeLine opens just before
    // appendTime.
    project.lineTail = "\",\"userId\":" + project.userIdJson + ",\"version\":" + m_versionJson + "}\n";
}

void VEXLoggerSpool::begin()
{
    m_out.push_back('{');
}

// Closes an entry whose last keys are "source" and "version". Entries with a key that sorts
// between these two, "userId" or "value", write their ending themselves to keep the alphabetical
// order.
void VEXLoggerSpool::end()
{
    m_out.append(m_tail);
    if (m_out.size() >= size_t(kWriteChunk))
        flush();
}

void VEXLoggerSpool::appendProject(const Project &project)
{
    json::append_key(&m_out, "project");
    m_out.append(project.nameJson);
    m_out.push_back(',');
}

void VEXLoggerSpool::appendRecord(const char *record)
{
    json::append_key(&m_out, "record");
    m_out.push_back('"');
    m_out.append(record);
    m_out.append("\",");
}

void VEXLoggerSpool::appendTime(const vex::log::RecordTime &time)
{
    // Lines of one second share all but the milliseconds: the text is made once a second.
    vex::log::RecordTime second = time;
    // With the milliseconds zeroed, the bytewise comparison tells whether everything else about
    // the time is unchanged.
    second.millisecond = 0;
    if (m_timeText.empty() || std::memcmp(&second, &m_timeSecond, sizeof second) != 0 || time.millisecond < 0 ||
        time.millisecond > 999) {
        m_timeSecond = second;
        m_timeText = vex::log::datetime_to_string(second).toStdString();
        // Patching needs three digits at a fixed place. If the milliseconds are out of range or
        // the text has another layout, the time is formatted in full, and the emptied cache makes
        // the next call start afresh.
        if (time.millisecond < 0 || time.millisecond > 999 || m_timeText.size() < 23 || m_timeText[19] != '.') {
            m_out.append(vex::log::datetime_to_string(time).toStdString());
            m_timeText.clear();
            return;
        }
    }
    // "2024-03-05 14:07:09.042+09:00": the milliseconds are characters 20 to 22.
    char *ms = m_timeText.data() + 20;
    // The digits are overwritten in place: 42 gives 0, 4 and 2, so ".000" or the previous line's
    // value becomes ".042".
    ms[0] = char('0' + time.millisecond / 100);
    ms[1] = char('0' + time.millisecond / 10 % 10);
    ms[2] = char('0' + time.millisecond % 10);
    m_out.append(m_timeText);
}

void VEXLoggerSpool::writeLine(const vex::log::LineView &line)
{
    const Project &p = project(line.region);
    // Keys in QJsonObject's order: attributes, fields, file, globalFields, level, line,
    // message, module, project, record, source, thread, time, userId, version.
    m_out.append(m_lineHead);
    // A line without fields still carries an empty object, whereas a missing file leaves out the
    // "file" key altogether.
    if (line.field_count == 0) {
        m_out.append("{}");
    } else {
        std::vector<json::Pair> fields;
        fields.reserve(size_t(line.field_count));
        for (int32_t i = 0; i < line.field_count; ++i)
            fields.push_back({line.keys[i].data, line.keys[i].size, line.values[i].data, line.values[i].size});
        json::append_object(&m_out, std::move(fields));
    }
    if (line.has_file) {
        m_out.append(",\"file\":");
        json::append_string(&m_out, line.file.data, line.file.size);
    }
    m_out.append(",\"globalFields\":");
    m_out.append(p.globalFieldsJson);
    m_out.append(",\"level\":\"");
    m_out.append(kLevelNames[line.level]);
    m_out.append("\",\"line\":");
    m_out.append(std::to_string(line.line));
    m_out.append(",\"message\":");
    json::append_string(&m_out, line.message.data, line.message.size);
    m_out.append(",\"module\":");
    json::append_string(&m_out, line.module.data, line.module.size);
    m_out.append(p.lineMiddle);
    m_out.append(std::to_string(qint64(line.thread_id)));
    m_out.append(",\"time\":\"");
    appendTime(line.time);
    m_out.append(p.lineTail);
    if (m_out.size() >= size_t(kWriteChunk))
        flush();
}

// True means quit and makes the caller stop; malformed, skipped and handled records all return
// false. Log lines take a shorter path of their own with a reused view, and the other kinds go
// through parse_record.
bool VEXLoggerSpool::handle_record(const char *data, int length)
{
    if (length >= 8) {
        int32_t typeWord = 0;
        // Copied rather than cast, because records lie back to back in the caller's buffer and may
        // start at an unaligned address.
        std::memcpy(&typeWord, data, 4);
        if ((typeWord & vex::log::kTypeMask) == vex::log::kRecordLine) {
            if (!vex::log::parse_line_view(data, length, m_view.get()))
                return false;
            if (m_view->level < 0 || m_view->level > 3)
                return false; // not uploaded
            // Level 0 is ERROR. The newest such text becomes the context of the crash record if
            // the studio ends without quitting.
            if (m_view->level == 0)
                m_lastError = QString::fromUtf8(m_view->module.data, m_view->module.size) + QStringLiteral(": ") +
                              QString::fromUtf8(m_view->message.data, m_view->message.size);
            writeLine(*m_view);
            return false;
        }
    }

    vex::log::Record record;
    if (!vex::log::parse_record(data, length, &record))
        return false;
    Project &p = project(record.region);
    switch (record.type) {
    case vex::log::kRecordQuit:
        begin();
        appendRecord("quit");
        end();
        // Written at once, without waiting for the size limit, as the caller handles no record
        // after this one.
        flush();
        return true;
    case vex::log::kRecordUserId:
        p.userId = QString::fromUtf8(record.text);
        // Comes before the entry is built, which takes the new id from userIdJson.
        refresh(p);
        begin();
        appendProject(p);
        appendRecord("userId");
        json::append_key(&m_out, "source");
        m_out.append(m_sourceJson);
        m_out.push_back(',');
        json::append_key(&m_out, "userId");
        m_out.append(p.userIdJson);
        m_out.push_back(',');
        json::append_key(&m_out, "version");
        m_out.append(m_versionJson);
        m_out.append("}\n");
        return false;
    case vex::log::kRecordAddGlobalField:
        p.globalFields.insert(QString::fromUtf8(record.key), QString::fromUtf8(record.value));
        // Lines already in m_out keep the old fields; the new value shows from the next line on.
        refresh(p);
        begin();
        json::append_key(&m_out, "key");
        json::append_string(&m_out, QString::fromUtf8(record.key));
        m_out.push_back(',');
        appendProject(p);
        appendRecord("addGlobalField");
        json::append_key(&m_out, "source");
        m_out.append(m_sourceJson);
        m_out.push_back(',');
        json::append_key(&m_out, "value");
        json::append_string(&m_out, QString::fromUtf8(record.value));
        m_out.push_back(',');
        json::append_key(&m_out, "version");
        m_out.append(m_versionJson);
        m_out.append("}\n");
        if (m_fieldHook)
            m_fieldHook(QString::fromUtf8(record.key), QString::fromUtf8(record.value));
        return false;
    case vex::log::kRecordRemoveGlobalField:
        // Removing an unknown key changes nothing in the map, but the entry is still written.
        p.globalFields.remove(QString::fromUtf8(record.text));
        refresh(p);
        begin();
        json::append_key(&m_out, "key");
        json::append_string(&m_out, QString::fromUtf8(record.text));
        m_out.push_back(',');
        appendProject(p);
        appendRecord("removeGlobalField");
        end();
        return false;
    case vex::log::kRecordSubprocessException:
    case vex::log::kRecordRuntimeStats: {
        const char *kind = record.type == vex::log::kRecordSubprocessException ? "subprocessException" : "runtimeStats";
        begin();
        json::append_key(&m_out, "pairs");
        json::append_object(&m_out, record.pairs);
        m_out.push_back(',');
        // These two kinds are filed under the default project whatever region the record names.
        appendProject(m_default);
        appendRecord(kind);
        end();
        return false;
    }
    // Kinds not listed leave no entry and do not stop the receive loop.
    default:
        return false;
    }
}

} // namespace vex::logger
