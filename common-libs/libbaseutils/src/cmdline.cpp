/*
 * Keeps the program's arguments, finds an argument by its prefix and turns the rest into text or a
 * number, and records a daemon's exit code for other processes. vex_set_cmdline_args must run
 * before the getters of the stored arguments, which are empty until then; the prefix lookups work
 * on the list they are given instead. The exit code travels as a short text in shared memory,
 * under a key built from the process id.
 */
#include "vex-cmdline.h"
#include "vex-daemon-key.h"
#include "vex-process-identity.h"
#include "vex-process.h"
#include "vex-shm.h"

#include "vex-log-callbacks.h"

#include <cstring>
#include <limits>

namespace shared_values {
const QString errorContent = QStringLiteral("context");
const QString errorTitle = QStringLiteral("location");
const QString errorTime = QStringLiteral("timestamp");
// A name that ends in = is a prefix for vex_cmdline_get_arg, which returns what follows it:
// --from-type=restart gives restart, one of the values below.
const QString k_launcher_command_type = QStringLiteral("--from-type=");
const QString k_launcher_command_normal = QStringLiteral("normal-start");
const QString k_launcher_command_restart = QStringLiteral("restart");
const QString k_launcher_command_update = QStringLiteral("update");
const QString k_launcher_command_launcher = QStringLiteral("launcher");
const QString k_launcher_command_daemon = QStringLiteral("daemon");
const QString k_launcher_command_update_file = QStringLiteral("--update-file-url=");
const QString k_launcher_command_update_version = QStringLiteral("--update--version=");
const QString k_launcher_command_update_gcc = QStringLiteral("--gcc=");
const QString k_launcher_command_log_vexil_session = QStringLiteral("--log-vexil-session=");
const QString k_launcher_command_running_path = QStringLiteral("--running-path=");
const QString k_launcher_command_log_sub_vexil_session = QStringLiteral("--log-vexil-sub-session=");
const QString vexil_user_image_path = QStringLiteral("user/vexilThumbnail.png");
const QString k_launcher_command_restarted_session = QStringLiteral("--log-restarted-vexil-session=");
const QString k_launcher_command_log_process_ids = QStringLiteral("--log-process-ids=");
const QString k_launcher_command_vexil_pid = QStringLiteral("--vexil-pid=");
const QString k_launcher_command_loading_app_pid = QStringLiteral("--loading-app-pid=");
const QString k_launcher_vexil_version = QStringLiteral("--vexil-version=");
const QString k_launcher_command_locale = QStringLiteral("--locale=");
const QString k_launcher_command_parent_geometry = QStringLiteral("--geometry=");
const QString k_daemon_limit_retry_count = QStringLiteral("--vexil-daemon-limit-retry-count=");
// Has no = part: finding it yields an empty text, so test whether the optional holds something,
// not its content.
const QString k_daemon_parent_is_debugger = QStringLiteral("--vexil-daemon-parent-is-debugger");
const QString k_auth2_apple_id_callback = QStringLiteral("--auth-callback=");
const QString k_daemon_sm_key = QStringLiteral("vexil_daemon_exit_key");
} // namespace shared_values

namespace {

int g_argc = 0;
char **g_argv = nullptr;
QStringList g_args;

// Parses in the widest type and then checks the range of T, so a large number is not cut to a
// wrong small one. An absent argument gives nothing; one that is malformed or out of range gives
// 0, the same as a real 0. For uint16_t, 8080 gives 8080, 70000 gives 0, and -1 gives 0 because
// the unsigned parse rejects it.
template <typename T, typename Wide>
std::optional<T> typedArg(const QStringList &args, const QString &prefix, Wide (QString::*convert)(bool *, int) const)
{
    const std::optional<QString> text = vex_cmdline_get_arg(args, prefix);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const Wide value = ((*text).*convert)(&ok, 10);
    if (!ok || value < static_cast<Wide>(std::numeric_limits<T>::min()) ||
        value > static_cast<Wide>(std::numeric_limits<T>::max()))
        return T(0);
    return static_cast<T>(value);
}

} // namespace

// Keeps the argv pointer itself, so the array must outlive its users; the QStringList is a decoded
// copy. A second call replaces the first.
void vex_set_cmdline_args(int argc, char **argv)
{
    g_argc = argc;
    g_argv = argv;
    g_args.clear();
    for (int i = 0; i < argc && argv; ++i) {
        g_args.append(QString::fromLocal8Bit(argv[i]));
        VEX_UTIL_INFO("cmdline", "cmd = %s", argv[i]);
    }
}

std::pair<int, char **> vex_get_cmdline_args()
{
    return {g_argc, g_argv};
}

QStringList vex_cmdline_args()
{
    return g_args;
}

std::optional<const char *> vex_cmdline_get_arg(int argc, char **argv, const char *prefix)
{
    if (!argv || !prefix)
        return std::nullopt;
    const size_t length = std::strlen(prefix);
    // Starts at 1 to skip the program name. The result points into argv and is not to be freed;
    // the first match wins.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && std::strncmp(argv[i], prefix, length) == 0)
            return argv[i] + length;
    }
    return std::nullopt;
}

std::optional<QString> vex_cmdline_get_arg(const QStringList &args, const QString &prefix)
{
    for (const QString &arg : args) {
        if (arg.startsWith(prefix, Qt::CaseSensitive))
            return arg.mid(prefix.size());
    }
    return std::nullopt;
}

std::optional<int16_t> vex_cmdline_get_int16_arg(const QStringList &args, const QString &prefix)
{
    return typedArg<int16_t, qlonglong>(args, prefix, &QString::toLongLong);
}

std::optional<uint16_t> vex_cmdline_get_uint16_arg(const QStringList &args, const QString &prefix)
{
    return typedArg<uint16_t, qulonglong>(args, prefix, &QString::toULongLong);
}

std::optional<int32_t> vex_cmdline_get_int32_arg(const QStringList &args, const QString &prefix)
{
    return typedArg<int32_t, qlonglong>(args, prefix, &QString::toLongLong);
}

std::optional<uint32_t> vex_cmdline_get_uint32_arg(const QStringList &args, const QString &prefix)
{
    return typedArg<uint32_t, qulonglong>(args, prefix, &QString::toULongLong);
}

std::optional<int64_t> vex_cmdline_get_int64_arg(const QStringList &args, const QString &prefix)
{
    return typedArg<int64_t, qlonglong>(args, prefix, &QString::toLongLong);
}

std::optional<uint64_t> vex_cmdline_get_uint64_arg(const QStringList &args, const QString &prefix)
{
    return typedArg<uint64_t, qulonglong>(args, prefix, &QString::toULongLong);
}

// A reader must pass the id of the process that wrote the record, not its own.
QString vex_daemon_exit_key(uint32_t processId)
{
    return shared_values::k_daemon_sm_key + QLatin1Char('_') + vex::processIdentityTag(processId);
}

namespace {
const QString kExitCodeStagePrefix = QStringLiteral("exit:");
} // namespace

QString vex_daemon_exit_code_stage(int code)
{
    return kExitCodeStagePrefix + QString::number(code);
}

// Reads back what vex_daemon_exit_code_stage writes: exit:3 gives 3, and over counts as 0. Other
// text, such as exit:abc, gives nothing, which a caller must keep apart from code 0.
std::optional<int> vex_daemon_exit_code_of_stage(const QString &stage)
{
    if (stage == QLatin1String("over"))
        return 0;
    if (!stage.startsWith(kExitCodeStagePrefix))
        return std::nullopt;
    bool ok = false;
    const int code = stage.mid(kExitCodeStagePrefix.size()).toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

// Writes under the calling process's own id, so it must run in the process whose code is meant,
// before that process ends.
bool vex_record_daemon_exit_code(int code)
{
    return vex_set_temp_sharememory(vex_daemon_exit_key(vex_current_process_id()), vex_daemon_exit_code_stage(code));
}
