#pragma once

// The crash reporter: signal and terminate handlers that write a JSON report of
// the crashing process, and on-demand reports of all threads.
//
// Reports are files "<base>/Reports/<id>.json". A report holds "report" (id, time,
// process), "crash" ("error" with its "type": "signal", "cpp_exception" or "user";
// "threads", each with "crashed" and "backtrace"/"contents" frames innermost first)
// and "binary_images" (the loaded modules with "name" and "image_addr").

#include <cstdint>
#include <string>

namespace vex::reporter {

using ReportWrittenCallback = void (*)(int64_t id);

// Sets the base folder of the reports (created when missing) and the process name written into them.
bool set_base_folder(const std::string &folder, const std::string &process_name, std::string *error = nullptr);
std::string base_folder();
// Installs the signal handlers (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) on an
// alternate stack and the terminate handler. Later calls only keep the new folder.
bool install(std::string *error = nullptr);
bool installed();
// Called with the id of each on-demand report once it is written; crash reports are not handed over.
void set_report_written_callback(ReportWrittenCallback callback);
// Full path of the report with this id (whether it exists or not).
std::string report_path(int64_t id);
// Writes a report of all threads of this process without stopping it; the main
// thread comes first. Returns the report id, or -1 with *error set.
int64_t write_user_report(const std::string &name, const std::string &reason, std::string *error = nullptr);

} // namespace vex::reporter
