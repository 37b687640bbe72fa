/*
 * Holds the process-wide crash description and connects it to the crash reporter, along with
 * helpers for folders, text conversion, logging and device names. The setters and catch functions
 * fill StaticValue::info, from which the report folder is derived. A dump requested by the program
 * is written by the reporter, moved to a BlockDump folder by a callback, and its final path is
 * handed back through a locked global. Public calls pass through layers: a vex_ function at global
 * scope forwards to the vex namespace, which in many cases forwards to a mac_ function.
 */
#include "crash-internal.h"
#include "reporter/vex-crash-reporter.h"

#include <vex-mac-api.h>
#include <vex-mac-wrappers.h>
#include <vex-path.h>
#include <vex-system-info.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>

#include <mutex>

namespace vex {

ProcessInfo::ProcessInfo() = default;

// Fields without a parameter, such as dump_type, setup_session and source_ptr, keep their defaults
// and have to be set afterwards.
ProcessInfo::ProcessInfo(const std::string &process_name_, const std::string &pid, const std::string &user_id,
                         const std::string &version, const std::string &session, const std::string &sub_session,
                         const std::string &log_from_, const std::string &os_type_, const std::string &project_name_,
                         const std::string &cpu_name_, const std::string &video_adapter,
                         CrashExitCallback exit_callback_, CrashLogCallback log_callback_,
                         CrashNoticeCallback notice_callback_, uint32_t caller_flag_)
    : caller_flag(caller_flag_), vexil_user_id(user_id), vexil_version(version), vexil_session(session),
      project_name(project_name_), cpu_name(cpu_name_), vexil_video_adapter(video_adapter), vexil_pid(pid),
      process_name(process_name_), log_from(log_from_), vexil_sub_session(sub_session), os_type(os_type_),
      exit_callback(std::move(exit_callback_)), log_callback(std::move(log_callback_)),
      notice_callback(std::move(notice_callback_))
{
}

namespace StaticValue {
ProcessInfo info;
// analysis_stack_and_send_dump overwrites the logger and the prefix at the start of each run, so
// log lines carry the details of the latest run.
CrashLogCallback do_log;
std::string prefix;
uint64_t thread_id = 0;
} // namespace StaticValue

// Both paths are relative to the application-support folder and are joined to it at each use.
const char *const PROCESS_CRASH_FILE = "VexilRazeStudio/crashDump/process.json";
const char *const THIRD_PARTY_CRASH_FILE = "VexilRazeStudio/crashDump/third_party_crash.json";

namespace {
// Written by the report callback and read by mac_generate_dump_file, both under g_latest_lock.
std::string g_latest_report_path;
std::mutex g_latest_lock;

// Moves a report into a sibling of its own folder: "/r/Reports/7.crash" becomes
// "/r/BlockDump/7.crash". A path with fewer than two slashes stays where it is.
void crash_report_written_callback(int64_t id)
{
    const std::string path = reporter::report_path(id);
    std::string target = path;
    const size_t last = path.rfind('/');
    if (last != std::string::npos) {
        // The inner choice keeps last - 1 from wrapping round when the only slash is the first
        // character. previous then equals last, and the test below leaves the target alone.
        const size_t previous = path.rfind('/', last == 0 ? 0 : last - 1);
        if (previous != std::string::npos && previous < last) {
            const std::string folder = path.substr(0, previous) + "/BlockDump";
            // Created here: without it every move would fail and the dump would stay among the crash reports.
            vex_mkdir(QString::fromStdString(folder));
            target = folder + path.substr(last);
        }
    }
    // A failed move keeps the path where the report really lies: the destination would name no file and
    // the dump would be read as empty and deleted unsent.
    if (std::rename(path.c_str(), target.c_str()) != 0)
        target = path;
    std::lock_guard<std::mutex> lock(g_latest_lock);
    g_latest_report_path = target;
}
} // namespace

namespace crash {

// Works byte by byte, so a two-byte UTF-8 letter becomes two underscores. "a b/c" gives "a_b_c",
// ".." gives "_", and empty text stays empty. Replacing the slash keeps one component from adding
// folder levels.
std::string safe_component(const std::string &text)
{
    std::string out = text;
    bool dotsOnly = !out.empty();
    for (char &c : out) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed)
            c = '_';
        if (c != '.')
            dotsOnly = false;
    }
    return dotsOnly ? std::string("_") : out;
}

QString caches_folder()
{
    return vex_get_user_folder(VexUserFolder::Cache);
}

QString app_support_folder()
{
    return vex_get_user_folder(VexUserFolder::Config);
}

void log(const std::string &message)
{
    if (StaticValue::do_log)
        StaticValue::do_log(log_ctx(message));
}

std::string kind_word(int dump_type)
{
    switch (dump_type) {
    case 1:
        return "UI Block";
    case 2:
        return "Crash";
    case 3:
        return "Disappear";
    default:
        return {};
    }
}

QString to_qstring(const std::string &text)
{
    // Passing the length keeps text that follows an embedded zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string to_std(const QString &text)
{
    return text.toUtf8().toStdString();
}

} // namespace crash

// The logger receives a map, not a string; the whole line, prefix first, sits under the single key
// "ctx".
std::map<std::string, std::string> log_ctx(const std::string &message)
{
    return {{"ctx", StaticValue::prefix + message}};
}

// Joins caches folder, process name, sub-session and pid, leaving out empty parts: "/c", "My App",
// no sub-session and pid "42" give "/c/My_App/42". The result is empty only when there is no
// caches folder, and callers have to expect that.
std::string report_folder(const ProcessInfo &info)
{
    const QString caches = crash::caches_folder();
    if (caches.isEmpty())
        return {};
    std::string name = info.process_name;
    if (name.empty()) {
        // The application name is asked for only once an application object exists; without one
        // the name falls back to "Unknown".
        name = QCoreApplication::instance() ? crash::to_std(QCoreApplication::applicationName()) : std::string();
        if (name.empty())
            name = "Unknown";
    }
    std::string folder = crash::to_std(caches);
    for (const std::string &part : {name, info.vexil_sub_session, info.vexil_pid}) {
        if (!part.empty())
            folder += "/" + crash::safe_component(part);
    }
    return folder;
}

// Changes three fields and keeps the rest of the shared description. The folder is built during
// this call, so sub-session and pid have to be set before it to become part of the path.
void catch_unhandled_exceptions(const std::string &process_name, const std::string &install_text)
{
    StaticValue::info.send_dump_on_crash = false;
    StaticValue::info.install_text = install_text;
    StaticValue::info.process_name = process_name;
    mac_install_crash_reporter(StaticValue::info);
}

// Replaces the whole shared description, so values given to the setters earlier are lost unless
// info carries them too.
void catch_unhandled_exceptions_and_send_dump(const ProcessInfo &info)
{
    StaticValue::info = info;
    StaticValue::info.send_dump_on_crash = true;
}

// Like the setters below, this changes only the shared description. Copies of it made earlier keep
// their old values, and the reporter is not told.
void set_vexil_user_id(const std::string &value)
{
    StaticValue::info.vexil_user_id = value;
}

void set_vexil_session(const std::string &value)
{
    StaticValue::info.vexil_session = value;
}

void set_vexil_video_adapter(const std::string &value)
{
    StaticValue::info.vexil_video_adapter = value;
}

void set_setup_session(const std::string &value)
{
    StaticValue::info.setup_session = value;
}

void set_vexil_sub_session(const std::string &value)
{
    StaticValue::info.vexil_sub_session = value;
}

void set_vexil_pid(const std::string &value)
{
    StaticValue::info.vexil_pid = value;
}

// The first argument is ignored; the dump goes to the reporter's base folder.
std::string generate_dump_file(const std::string &, const std::string &reason)
{
    return mac_generate_dump_file(reason);
}

QString get_app_run_dir(const QString &relative)
{
    return crash::to_qstring(mac_get_app_run_dir(crash::to_std(relative)));
}

QString get_app_data_dir(const QString &relative)
{
    return crash::to_qstring(mac_get_app_data_dir(crash::to_std(relative)));
}

std::string get_os_version()
{
    return mac_get_os_version();
}

std::string get_device_model()
{
    return mac_get_device_model();
}

std::string get_device_name()
{
    return mac_get_device_name();
}

} // namespace vex

using namespace vex;

// Failures go to stderr and are not returned, so the caller cannot tell whether capture is active.
// Without a caches folder the reporter is installed with no base folder set here.
void mac_install_crash_reporter(const ProcessInfo &info)
{
    const std::string folder = report_folder(info);
    if (folder.empty()) {
        fprintf(stderr, "Could not locate cache directory path.\n");
        reporter::install();
        return;
    }
    std::string name = info.process_name.empty() ? std::string("Unknown") : info.process_name;
    std::string error;
    // A refused folder is only reported; installation still goes ahead.
    if (!reporter::set_base_folder(folder, name, &error))
        fprintf(stderr, "crash reporter: %s\n", error.c_str());
    if (!reporter::install(&error))
        fprintf(stderr, "crash reporter: %s\n", error.c_str());
}

std::string mac_generate_dump_file(const std::string &reason)
{
    // A process that never installed capture still writes into its own folder.
    if (reporter::base_folder().empty()) {
        const std::string folder = report_folder(StaticValue::info);
        reporter::set_base_folder(folder, StaticValue::info.process_name);
    }
    // Registered before the write, because the callback moves the file and stores the path
    // returned below. That path is current only if the callback has run by the time
    // write_user_report returns.
    reporter::set_report_written_callback(crash_report_written_callback);
    std::string error;
    // A negative result means no report was written. Returning empty here keeps the path of an
    // earlier dump from being passed off as the new one.
    if (reporter::write_user_report("UNKNOWN", reason, &error) < 0) {
        fprintf(stderr, "crash reporter: %s\n", error.c_str());
        return {};
    }
    std::lock_guard<std::mutex> lock(g_latest_lock);
    return g_latest_report_path;
}

// Leading slashes are stripped so that exactly one separates the two parts: "/b" with "//data/x"
// gives "/b/data/x". An empty relative path gives the base without a trailing slash.
static std::string join_relative(const QString &base, const std::string &relative)
{
    QString rel = crash::to_qstring(relative);
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return crash::to_std(rel.isEmpty() ? base : base + QLatin1Char('/') + rel);
}

std::string mac_get_app_run_dir(const std::string &relative)
{
    return join_relative(vex_libutil_api_mac::vex_get_bundle_dir(), relative);
}

std::string mac_get_app_data_dir(const std::string &relative)
{
    return join_relative(crash::app_support_folder(), relative);
}

std::string mac_get_os_version()
{
    return crash::to_std(vex_get_os_ver_string());
}

std::string mac_get_device_model()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The kernel ends this value with a newline; without trimming, the model would not match its
    // key in the device name table.
    return file.readAll().trimmed().toStdString();
}

// ok tells a valid empty object from a failure, since both return an empty object. Valid JSON that
// is not an object, such as an array, counts as a failure.
static QJsonObject read_json_object(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = false;
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

// Looks the model up in a table of names. The shipped table is required: without it the answer is
// "Unknown" even if a downloaded one exists.
std::string mac_get_device_name()
{
    const QString model = QString::fromStdString(mac_get_device_model());
    bool shippedOk = false;
    bool downloadedOk = false;
    const QJsonObject shipped = read_json_object(vex_libutil_api_mac::vex_get_app_resource_dir() +
                                                     QStringLiteral("/data/vexil-studio/user/mac/DeviceNames.json"),
                                                 &shippedOk);
    if (!shippedOk)
        return "Unknown";
    const QJsonObject downloaded = read_json_object(
        crash::app_support_folder() + QStringLiteral("/library/Library_Policy_PC/DeviceNames.json"), &downloadedOk);
    // The downloaded table wins on an equal or higher version: 3 against a shipped 3 is used, 2 is
    // not. Only the chosen table is searched, so a model missing from it is not looked up in the
    // other.
    const QJsonObject &table = downloadedOk && downloaded.value("version").toInt(0) >= shipped.value("version").toInt(0)
                                   ? downloaded
                                   : shipped;
    const QJsonValue name = table.value(QStringLiteral("deviceNames")).toObject().value(model);
    return name.isString() ? crash::to_std(name.toString()) : std::string("Unknown");
}

// Gives 32 lower-case hex digits over the UTF-8 bytes. The result is stored in process.json as the
// stack hash, so another digest or encoding would stop new crashes from matching saved records.
std::string mac_get_md5(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toStdString();
}

void vex_catch_unhandled_exceptions(const std::string &process_name, const std::string &install_text)
{
    vex::catch_unhandled_exceptions(process_name, install_text);
}

void vex_catch_unhandled_exceptions_and_send_dump(const ProcessInfo &info)
{
    vex::catch_unhandled_exceptions_and_send_dump(info);
}

void vex_set_vexil_user_id(const std::string &value)
{
    vex::set_vexil_user_id(value);
}

void vex_set_vexil_session(const std::string &value)
{
    vex::set_vexil_session(value);
}

void vex_set_vexil_video_adapter(const std::string &value)
{
    vex::set_vexil_video_adapter(value);
}

void vex_set_setup_session(const std::string &value)
{
    vex::set_setup_session(value);
}

void vex_set_vexil_sub_session(const std::string &value)
{
    vex::set_vexil_sub_session(value);
}

void vex_set_vexil_pid(const std::string &value)
{
    vex::set_vexil_pid(value);
}

std::string vex_generate_dump_file(const std::string &name, const std::string &reason)
{
    return vex::generate_dump_file(name, reason);
}

// The path goes from QString to UTF-8 and back on its way through the mac_ function, and
// join_relative does the joining.
QString vex_get_app_run_dir(const QString &relative)
{
    return vex::get_app_run_dir(relative);
}

QString vex_get_app_data_dir(const QString &relative)
{
    return vex::get_app_data_dir(relative);
}

std::string vex_get_os_version()
{
    return vex::get_os_version();
}

std::string vex_get_device_model()
{
    return vex::get_device_model();
}

// Nothing is cached: a call reads the model file and the name tables from disk again, so frequent
// callers should keep the result.
std::string vex_get_device_name()
{
    return vex::get_device_name();
}
