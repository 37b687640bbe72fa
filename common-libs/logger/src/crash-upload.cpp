/*
 * Turns what is known of the watched process into a ProcessInfo and hands it to the crash dump
 * analyzer, which does the upload. Both uploads build on crash_description and differ in the dump
 * type and, for a block dump, in the path and timing added afterwards. The logger registers a
 * description of itself separately, and session fields that arrive later are passed on as they
 * come.
 */
#include "crash-upload.h"

#include <vex-device-info.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace vex::logger {

namespace {

std::string text(const QString &value)
{
    return value.toUtf8().toStdString();
}

// The log callback given to the analyzer: it prints the "ctx" text and drops a line without one.
// The flush matters when stdout is a pipe, where the text would otherwise wait in the buffer.
void printLine(const std::map<std::string, std::string> &line)
{
    const auto found = line.find("ctx");
    if (found == line.end())
        return;
    std::printf("crash analysis: %s\n", found->second.c_str());
    std::fflush(stdout);
}

} // namespace

vex::ProcessInfo crash_description(const WatchedProcess &process, int dumpType)
{
    const QMap<QString, QString> &fields = process.fields;
    // The name the process gave its crash capture: the logging library's field, else its running name.
    const QString name = fields.value(QStringLiteral("processName"), process.name);
    // The command line's session counts only when the key is missing: a field sent with an empty
    // value still wins.
    const QString session = fields.value(QStringLiteral("vexilSession"), process.args.session);
    vex::ProcessInfo info(text(name), text(process.args.parentPid), text(process.userId), text(process.args.version),
                          text(session), text(fields.value(QStringLiteral("vexilSubSession"))),
                          text(process.args.logSource), text(fields.value(QStringLiteral("OSType"))),
                          text(process.args.projectName), vex_get_cpu_info(), vex_get_gpu_info(), nullptr, printLine,
                          nullptr, 0);
    info.dump_type = dumpType;
    bool ok = false;
    // A missing field, "abc", "0" or "-1" leaves the limit ProcessInfo came with; "3" sets it to
    // 3.
    const int limit = fields.value(QStringLiteral("duplicateCrashLimit")).toInt(&ok);
    if (ok && limit > 0)
        info.duplicate_crash_limit = limit;
    return info;
}

void install_crash_description(const LoggerArgs &args)
{
    vex::ProcessInfo self(text(QStringLiteral("VexilLogger")), std::to_string(::getpid()), {}, text(args.version),
                          text(args.session), {}, text(args.logSource), {}, text(args.projectName), {}, {}, nullptr,
                          printLine, nullptr, 0);
    vex_catch_unhandled_exceptions_and_send_dump(self);
    vex_set_vexil_session(text(args.session));
}

void follow_global_field(const QString &key, const QString &value)
{
    if (key == QLatin1String("vexilSubSession"))
        vex_set_vexil_sub_session(text(value));
    else if (key == QLatin1String("setupSession"))
        vex_set_setup_session(text(value));
    else if (key == QLatin1String("videoAdapter"))
        vex_set_vexil_video_adapter(text(value));
}

bool upload_crash(const WatchedProcess &process)
{
    return vex_wait_send_dump(crash_description(process, 2));
}

bool upload_block_dump(const WatchedProcess &process, const QString &path)
{
    vex::ProcessInfo info = crash_description(process, 1);
    info.dump_path = text(path);
    bool ok = false;
    const qulonglong timeout = process.fields.value(QStringLiteral("blockTimeoutS")).toULongLong(&ok);
    info.block_timeout_s = ok ? timeout : 0;
    // Taken from the monotonic clock, so this is not a time of day and does not jump when the
    // system time is changed.
    info.block_time_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return vex_wait_send_dump(info);
}

} // namespace vex::logger
