/*
 * Unpacks the ten positional arguments into LoggerArgs and derives the channel name from them. An
 * empty token argument is replaced from the environment, and a session that is not a plain name
 * gives way to a new id, because the spool uses it as a folder name.
 */
#include "logger-args.h"

#include <vex-log-record.h>
#include <vex-shm.h>

#include <QtGlobal>

namespace vex::logger {

namespace {

QString tokenFrom(const char *argument, const char *environmentName)
{
    const QString given = QString::fromUtf8(argument);
    if (!given.isEmpty())
        return given;
    return qEnvironmentVariable(environmentName);
}

} // namespace

bool parse_logger_args(int argc, const char *const *argv, LoggerArgs *out)
{
    // argc counts the program name, so 11 is the least accepted. Below that *out stays untouched;
    // arguments past the tenth are ignored.
    if (argc - 1 < kArgumentCount)
        return false;
    out->projectName = QString::fromUtf8(argv[1]);
    out->projectToken = tokenFrom(argv[2], "VEXIL_LOGGER_PROJECT_TOKEN");
    out->krProjectName = QString::fromUtf8(argv[3]);
    out->krProjectToken = tokenFrom(argv[4], "VEXIL_LOGGER_KR_PROJECT_TOKEN");
    out->version = QString::fromUtf8(argv[5]);
    out->logSource = QString::fromUtf8(argv[6]);
    out->parentPid = QString::fromUtf8(argv[7]);
    out->uuid = QString::fromUtf8(argv[8]);
    out->originalSession = QString::fromUtf8(argv[9]);
    out->spillPath = QString::fromUtf8(argv[10]);
    out->session = out->originalSession;
    if (!vex::log::is_plain_name(out->session)) {
        out->session = vex_gen_uuid();
        out->sessionReplaced = true;
    }
    return true;
}

QString logger_channel_name(const LoggerArgs &args)
{
    // Both values are filled in one pass, so a "%2" inside the pid text is not expanded: 4242 and
    // ab12 give VexilLoggerShm_4242_ab12.
    return QStringLiteral("VexilLoggerShm_%1_%2").arg(args.parentPid, args.uuid);
}

} // namespace vex::logger
