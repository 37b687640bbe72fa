/*
 * Decides whether a dump is a repeat to be removed or goes on to send_dump. vex_wait_send_dump
 * enters analysis_stack_and_send_dump, which sets up the log prefix and default names, then lets
 * parse_stacktrace_and_check_repeat refine them from the report, the block list and the crash
 * history in process.json. That history is read, extended and saved in one pass; the plug-in check
 * that follows reads the saved file again, so the save has to come first. The logger and prefix
 * live in StaticValue, shared by the whole process.
 */
#include "crash-internal.h"

#include <vex-app-info.h>
#include <vex-json.h>
#include <vex-path.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace vex::crash {
QJsonObject load_blacklist(QString &language, std::string &default_url);
std::string third_party_key(const ProcessInfo &info);
void record_plugin_crash(const std::string &plugin_name, const std::string &plugin_path);
} // namespace vex::crash

using namespace vex;

namespace {

struct KindNames
{
    std::string event;
    std::string key;
    std::string label;
};

// The labels copy StaticValue::prefix, so the prefix has to be set before this is called. A UI
// block has no classification key, and a dump type outside 1 to 3 yields three empty strings.
KindNames kind_names(const ProcessInfo &info)
{
    switch (info.dump_type) {
    case 1:
        return {"UI block", "", "UI blocked dump"};
    case 2:
        return {"GeneralCrash", info.main_process ? "MainGeneralCrash" : "SubGeneralCrash",
                "Crash Dump File " + StaticValue::prefix};
    case 3:
        return {"GeneralDisappear", info.main_process ? "MainGeneralDisappear" : "SubGeneralDisappear",
                "Disappear Dump File " + StaticValue::prefix};
    default:
        return {};
    }
}

// Builds the form "libfoo.so +16 run +4". A missing key becomes empty text while the separators
// stay.
std::string record_location(const ModuleRecord &record)
{
    auto value = [&](const char *key) {
        const auto it = record.find(key);
        return it == record.end() ? std::string() : it->second;
    };
    return value("object_name") + " +" + value("object_addr") + " " + value("symbol_name") + " +" +
           value("symbol_addr");
}

QString process_file_path()
{
    return vex_join_path(crash::app_support_folder(), QString::fromLatin1(PROCESS_CRASH_FILE));
}

} // namespace

// crash_module, event_name and classification_key may be left as they came in, so the caller
// presets them. Except for UI blocks, the history gains a record even when the answer is true.
bool vex::parse_stacktrace_and_check_repeat(ProcessInfo &info, std::string &crash_module, std::string &event_name,
                                            std::string &classification_key, std::string &location,
                                            std::string &stack_hash)
{
    QString language;
    std::string help_url;
    const QJsonObject blacklist = crash::load_blacklist(language, help_url);

    std::string report_text;
    std::string stack_text;
    ModuleSet modules;
    mac_get_latest_dump_data(info, report_text, location, stack_text, modules);

    bool listed = false;
    std::string plugin_name;
    std::string plugin_path;
    if (!modules.empty()) {
        if (!blacklist.isEmpty()) {
            for (const ModuleRecord &record : modules) {
                const auto name = record.find("object_name");
                std::string crash_type;
                // The first listed module in the set's order decides the event name, key and help
                // link. Without a match help_url keeps the default link from load_blacklist.
                if (check_blacklist(crash::to_qstring(name == record.end() ? std::string() : name->second), blacklist,
                                    info, crash_type, help_url, language)) {
                    listed = true;
                    event_name = crash_type;
                    classification_key = crash::third_party_key(info);
                    location = record_location(record);
                    break;
                }
            }
        }
        // This search runs whether or not a module was listed. A plug-in found here replaces the
        // location chosen above, while the event name and key from the block list stay.
        for (const ModuleRecord &record : modules) {
            const auto path = record.find("object_path");
            if (path == record.end())
                continue;
            std::string candidate = path->second;
            if (is_third_party_plugin(candidate)) {
                plugin_name = record.at("object_name");
                plugin_path = candidate;
                location = record_location(record);
                break;
            }
        }
    }
    if (!listed)
        crash_module = location.substr(0, location.find(" + "));

    crash::log(" BackTrace : " + report_text);
    // The notice goes out before the repeat test, so a repeated crash is announced too.
    if (info.notice_callback && !report_text.empty())
        info.notice_callback(location, help_url);

    // Without stack text the location stands in, so such crashes are still told apart by where
    // they happened.
    const std::string hashed = stack_text.empty() ? location : stack_text;
    stack_hash = mac_get_md5(crash::to_qstring(hashed));
    crash::log(" DumpStackTraceHashkey : " + stack_hash);

    bool repeat = false;
    // UI blocks skip the history: they are neither stored nor counted, and the result for them is
    // false.
    if (info.dump_type != 1) {
        const QString path = process_file_path();
        const QByteArray data = vex_read_data(path);
        if (data.isEmpty())
            crash::log("Read process file failed.(Maybe this is the first crash).");
        QJsonObject file = QJsonDocument::fromJson(data).object();
        QJsonArray records = file.value("Processes").toArray();
        const QString session = crash::to_qstring(info.vexil_session);
        const QString hash = crash::to_qstring(stack_hash);
        const QString version = crash::to_qstring(info.vexil_version);
        bool sameSession = false;
        // This scan has to precede the append below, or the new record would match itself and
        // every crash would look like a repeat.
        for (const QJsonValue &value : records) {
            const QJsonObject record = value.toObject();
            if (record.value("vexilSession").toString() == session && record.value("stackHash").toString() == hash) {
                sameSession = true;
                break;
            }
        }
        crash::log(sameSession ? "Same as the last crash, this is repeated crash." : "Not repeated crash.");
        QJsonObject record{{"vexilSession", session},
                           {"location", crash::to_qstring(location)},
                           {"stackHash", hash},
                           {"version", version}};
        if (!info.source_ptr.empty())
            record.insert("sourcePtr", crash::to_qstring(info.source_ptr));
        records.append(record);
        // The count below runs over every record, the dropped ones included.
        int count = 0;
        for (const QJsonValue &value : records) {
            const QJsonObject r = value.toObject();
            if (r.value("stackHash").toString() == hash && r.value("version").toString() == version)
                ++count;
        }
        // New records go to the end, so removing from the front drops the oldest.
        while (records.size() > PROCESS_RECORD_LIMIT)
            records.removeFirst();
        file.insert("Processes", records);
        const QByteArray written = QJsonDocument(file).toJson(QJsonDocument::Compact);
        vex_mkfiledir(path);
        vex_save_file(path, written);
        crash::log("Writed process json file data : " + written.toStdString());
        // The count includes the record just added: with a limit of 3, three earlier records of
        // the same hash and version plus this one make 4, which is a repeat. One earlier record
        // with the same session and hash is enough by itself.
        repeat = sameSession || count > info.duplicate_crash_limit;
    }
    if (!plugin_name.empty() && !plugin_path.empty())
        crash::record_plugin_crash(plugin_name, plugin_path);
    return repeat;
}

bool vex::analysis_stack_and_send_dump(ProcessInfo info, bool check_repeat)
{
    if (!info.process_name.empty())
        info.main_process = info.process_name != crash::to_std(vex_get_app_pn());
    StaticValue::do_log = info.log_callback;
    // Process "App", pid "12", dump type 2 and thread id 0 give "[App PID : 12] (0) ".
    StaticValue::prefix = "[" + info.process_name + (info.dump_type == 1 ? " UI Block PID : " : " PID : ") +
                          info.vexil_pid + "] (" + std::to_string(StaticValue::thread_id) + ") ";
    crash::log(crash::kind_word(info.dump_type) + " happened ");
    const KindNames names = kind_names(info);
    std::string crash_module = "Unknown";
    std::string event_name = names.event;
    std::string classification_key = names.key;
    std::string location;
    std::string stack_hash;
    // When check_repeat is false the report is not parsed here: the module stays "Unknown", the
    // names are those of kind_names, and location and hash go out empty.
    if (check_repeat &&
        parse_stacktrace_and_check_repeat(info, crash_module, event_name, classification_key, location, stack_hash)) {
        remove_dump_file(info);
        return false;
    }
    return send_dump(info, crash_module, event_name, classification_key, names.label, location, stack_hash);
}

bool vex_wait_send_dump(ProcessInfo info)
{
    return vex::analysis_stack_and_send_dump(std::move(info), true);
}
