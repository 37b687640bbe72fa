#pragma once

// Crash capture, crash report analysis and dump upload.
//
// A process installs crash capture once at start (vex_catch_unhandled_exceptions);
// its crashes then leave JSON reports in "<caches>/<process>/<sub-session>/<pid>/Reports".
// The watching program hands a ProcessInfo of a crashed or blocked process to
// vex_wait_send_dump, which reads the latest report, classifies it, checks for
// repeats and uploads it.

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "vex-crashscan-export.h"

VEX_CRASHSCAN_BEGIN_EXPORTS

namespace vex {

using CrashExitCallback = std::function<void(const std::string &, const std::string &)>;
using CrashLogCallback = std::function<void(const std::map<std::string, std::string> &)>;
using CrashNoticeCallback = std::function<void(const std::string &location, const std::string &help_url)>;
using ModuleRecord = std::map<std::string, std::string>;
using ModuleSet = std::set<ModuleRecord>;

struct ProcessInfo
{
    ProcessInfo();
    ProcessInfo(const std::string &process_name, const std::string &pid, const std::string &user_id,
                const std::string &version, const std::string &session, const std::string &sub_session,
                const std::string &log_from, const std::string &os_type, const std::string &project_name,
                const std::string &cpu_name, const std::string &video_adapter, CrashExitCallback exit_callback,
                CrashLogCallback log_callback, CrashNoticeCallback notice_callback, uint32_t caller_flag);
    ProcessInfo(const ProcessInfo &) = default;
    ProcessInfo &operator=(const ProcessInfo &) = default;
    ~ProcessInfo() = default;

    bool main_process = false;
    bool test_dump = false;
    bool send_dump_on_crash = false;
    bool analysed = true;
    uint32_t caller_flag = 0;
    std::string install_text;
    std::string dump_path;
    std::string vexil_user_id;
    std::string vexil_version;
    std::string vexil_session;
    std::string project_name;
    std::string cpu_name;
    std::string vexil_video_adapter;
    std::string vexil_pid;
    std::string process_name;
    std::string source_ptr;
    std::string log_from;
    std::string setup_session;
    std::string vexil_sub_session;
    std::string os_type;
    int32_t dump_type = 0; // 1 UI block, 2 crash, 3 disappear
    uint64_t block_timeout_s = 0;
    int64_t block_time_ns = 0;
    CrashExitCallback exit_callback;
    CrashLogCallback log_callback;
    CrashNoticeCallback notice_callback;
    int32_t duplicate_crash_limit = 2;
};

struct ThirdPartyPlugin
{
    std::string name;
    bool confirmed = false;
    std::string version;
};

namespace StaticValue {
extern ProcessInfo info;
extern CrashLogCallback do_log;
extern std::string prefix;
extern uint64_t thread_id;
} // namespace StaticValue

// Relative to the user's application-support folder.
extern const char *const PROCESS_CRASH_FILE;
extern const char *const THIRD_PARTY_CRASH_FILE;
// Keep this many newest records in the repeat record file.
constexpr int PROCESS_RECORD_LIMIT = 200;
// The longest an upload waits for its answer.
constexpr int UPLOAD_TIMEOUT_MS = 30000;

// Capture and the process-wide description.
void catch_unhandled_exceptions(const std::string &process_name, const std::string &install_text);
void catch_unhandled_exceptions_and_send_dump(const ProcessInfo &info);
void set_vexil_user_id(const std::string &value);
void set_vexil_session(const std::string &value);
void set_vexil_video_adapter(const std::string &value);
void set_setup_session(const std::string &value);
void set_vexil_sub_session(const std::string &value);
void set_vexil_pid(const std::string &value);
std::string generate_dump_file(const std::string &name, const std::string &reason);

// The base folder of a process's reports ("Reports" and "BlockDump" lie inside).
std::string report_folder(const ProcessInfo &info);

QString get_app_run_dir(const QString &relative);
QString get_app_data_dir(const QString &relative);
std::string get_os_version();
std::string get_device_model();
std::string get_device_name();

// Analysis.
bool analysis_stack_and_send_dump(ProcessInfo info, bool check_repeat);
bool parse_stacktrace_and_check_repeat(ProcessInfo &info, std::string &crash_module, std::string &event_name,
                                       std::string &classification_key, std::string &location, std::string &stack_hash);
std::map<std::string, std::string> log_ctx(const std::string &message);

// Block list and plug-ins.
bool check_blacklist(const QString &module_name, const QJsonObject &blacklist, const ProcessInfo &info,
                     std::string &crash_type, std::string &help_url, const QString &language);
std::optional<ThirdPartyPlugin> check_third_party_crash(std::string &module_path);
bool is_third_party_plugin(std::string &path);
std::string get_plugin_version(std::string &path);

// Upload.
bool send_dump(const ProcessInfo &info, std::string &crash_module, std::string &event_name,
               const std::string &classification_key, const std::string &label, const std::string &location,
               const std::string &stack_hash);
void remove_dump_file(const ProcessInfo &info);

} // namespace vex

// Flat forms.
void vex_catch_unhandled_exceptions(const std::string &process_name, const std::string &install_text);
void vex_catch_unhandled_exceptions_and_send_dump(const vex::ProcessInfo &info);
void vex_set_vexil_user_id(const std::string &value);
void vex_set_vexil_session(const std::string &value);
void vex_set_vexil_video_adapter(const std::string &value);
void vex_set_setup_session(const std::string &value);
void vex_set_vexil_sub_session(const std::string &value);
void vex_set_vexil_pid(const std::string &value);
bool vex_wait_send_dump(vex::ProcessInfo info);
std::string vex_generate_dump_file(const std::string &name, const std::string &reason);
QString vex_get_app_run_dir(const QString &relative);
QString vex_get_app_data_dir(const QString &relative);
std::string vex_get_os_version();
std::string vex_get_device_model();
std::string vex_get_device_name();
std::optional<vex::ThirdPartyPlugin> vex_check_third_party_crash(std::string &module_path);

// Platform layer.
void mac_install_crash_reporter(const vex::ProcessInfo &info);
std::string mac_get_app_run_dir(const std::string &relative);
std::string mac_get_app_data_dir(const std::string &relative);
std::string mac_get_os_version();
std::string mac_get_device_model();
std::string mac_get_device_name();
std::string mac_generate_dump_file(const std::string &reason);
std::string mac_get_md5(const QString &text);
bool mac_is_third_party_plugin(const std::string &path);
std::string mac_get_plugin_version(const std::string &path);
// Fills the results from the latest report; *report_file receives the file that was read.
void mac_get_latest_dump_data(const vex::ProcessInfo &info, std::string &report_text, std::string &location,
                              std::string &stack_text, vex::ModuleSet &modules, std::string *report_file = nullptr);
// Posts one body; true when the answer's text contains "Success", whatever its status code. *error gets the
// reason otherwise.
bool mac_send_data(const std::string &body, std::string *error = nullptr);
// Removes the folder of the description's on-demand report (only inside its report folder) and the whole
// "Reports" folder; true when "Reports" was removed.
bool mac_remove_crash_logs(const vex::ProcessInfo &info, const std::string &report_file);

VEX_CRASHSCAN_END_EXPORTS
