#pragma once

// Shared pieces of the crash tests: running the crashing child, the plug-in
// folder, the block list and descriptions with a captured log.

#include "vex-crashscan.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace crashtest {

struct ChildResult
{
    bool finished = false;
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// Empties the user's configuration, cache, data and state folders, so that the
// reports, records and plug-ins of one test never reach the next.
void reset_user_folders();

// Runs the child with the given arguments; waits up to 60 s.
ChildResult run_child(const QStringList &arguments);
// Copies the test plug-in into the user's plug-in folder as bundle "TestPlug.plugin"
// with the given bundle version; returns the binary's path.
QString install_plugin(const QString &version = QStringLiteral("1.2.3"));
QString plugin_file_name();
// Writes the downloaded block-list copy into the given folder of the policy library.
void write_blacklist(const QByteArray &json, const QString &folder = QStringLiteral("Library_Policy_PC"));
// Points the upload at the given base URL.
void use_upload_host(const QString &baseUrl);

// Log lines of an analysis.
struct LogCapture
{
    std::mutex lock;
    std::vector<std::string> lines;
    bool contains(const std::string &text);
};

vex::ProcessInfo crash_info(const std::string &name, const std::string &pid, const std::shared_ptr<LogCapture> &log,
                            const std::string &session = "session-1");

QStringList report_files(const vex::ProcessInfo &info, const QString &sub = QStringLiteral("Reports"));

} // namespace crashtest
