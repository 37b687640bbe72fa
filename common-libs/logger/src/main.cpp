// VexilLogger: receives the log records of one process over its shared-memory
// channel and keeps what it would upload in its spool file.
//
// VexilLogger <project> <token> <kr project> <kr token> <version> <log source>
//             <parent pid> <uuid> <session> <spill path>
// The token arguments stay empty: the tokens come from the environment.
// Exit codes: 0 done, 2 the channel cannot be opened, 4 too few arguments.

#include "crash-record.h"
#include "crash-upload.h"
#include "logger-args.h"
#include "logger-spool.h"
#include "parent-watch.h"

#include <vex-async.h>
#include <vex-cmdline.h>
#include <vex-device-info.h>
#include <vex-mac-api.h>
#include <vex-mac-wrappers.h>
#include <vex-network-info.h>
#include <vex-path.h>
#include <vex-shm.h>
#include <vex-thread.h>
#include <vex-ui-language.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kChannelCapacity = 1048576;
constexpr int kReceiveIntervalMs = 10;
constexpr int kParentCheckMs = 500;
// A pass that moved more than this goes again at once: the sender is busy.
constexpr qsizetype kBusyPassBytes = kChannelCapacity / 4;

// One receive pass. The records are copied out under the channel's lock and
// handled after it is released. Returns true when the quit record came.
struct Receiver
{
    QByteArray inbox;
    std::vector<std::pair<qsizetype, int32_t>> records;

    bool receive(vex_shm_t *shm, vex::logger::VEXLoggerSpool &spool)
    {
        inbox.clear();
        records.clear();
        vex_shm_receive_msg(shm,
                            [&](vex_shm_msg_t *msg) {
                                records.emplace_back(inbox.size(), msg->length);
                                inbox.append(msg->data, msg->length);
                            },
                            {});
        bool quit = false;
        for (const auto &[offset, length] : records) {
            if (spool.handle_record(inbox.constData() + offset, length)) {
                quit = true;
                break;
            }
        }
        spool.flush();
        return quit;
    }
};

// The studio ended without its quit record: the launch wizard tells the user at the next start.
void recordCrash(const vex::logger::LoggerArgs &args, const vex::logger::VEXLoggerSpool &spool)
{
    const QString context =
        spool.lastError().isEmpty() ? QStringLiteral("The program ended unexpectedly.") : spool.lastError();
    const QString location =
        QStringLiteral("%1 (process %2)").arg(QLatin1String(vex::logger::kStudioProgram), args.parentPid);
    QString error;
    const QString path = vex::logger::write_crash_record(vex::logger::crash_record_folder(), location, context,
                                                         QDateTime::currentMSecsSinceEpoch(), &error);
    if (path.isEmpty())
        std::printf("cannot write the crash record: %s\n", error.toUtf8().constData());
    else
        std::printf("crash record %s\n", path.toUtf8().constData());
    std::fflush(stdout);
}

void printUpload(const char *what, bool sent)
{
    std::printf("%s %s\n", what, sent ? "uploaded" : "not uploaded");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    vex_set_cmdline_args(argc, argv);
    vex::logger::LoggerArgs args;
    if (!vex::logger::parse_logger_args(argc, argv, &args))
        return 4;
    // Our output may go to a pipe whose reader ended with the parent: a failed
    // write must not end us before the channel is removed.
    std::signal(SIGPIPE, SIG_IGN);
    // The uploads of crash reports need the event loop of an application object; the
    // libraries' start and stop callbacks run with it. No display: a core application.
    vex::Application<QCoreApplication> app(argc, argv);
    // A background helper: no Dock icon, no menu bar.
    vex_application_show_dock_icon(false);
    // The focus goes back to the studio, which started us.
    vex_libutil_api_mac::vex_activiate_app_bundle_id(
        vex_libutil_api_mac::vex_main_bundle_identifier().toUtf8().constData());
    // The studio's texts in the system's language, English where that one lacks a key.
    vex_load_language(vex_get_app_data_path_pn(QStringLiteral("locale")),
                      QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-')), QStringLiteral("en-US"));

    vex_shm_t *shm = vex_shm_create(vex::logger::logger_channel_name(args), kChannelCapacity, false, args.spillPath);
    if (!shm) {
        std::printf("vex_shm_create failed\n");
        std::fflush(stdout);
        return 2;
    }
    // The sender goes on in the spill file when the segment is full: both are read on every pass.
    vex_shm_set_spill_when_full(shm, true);
    if (args.sessionReplaced) {
        std::printf("log session id is not a plain name, using %s\n", args.session.toUtf8().constData());
        std::fflush(stdout);
    }

    vex::logger::VEXLoggerSpool spool(args);
    // The machine's processor and graphics card go with every line, and whether the machine is
    // on the internal network.
    spool.setAttributes({{QStringLiteral("cpuInfo"), QString::fromStdString(vex_get_cpu_info())},
                         {QStringLiteral("gpuInfo"), QString::fromStdString(vex_get_gpu_info())},
                         {QStringLiteral("logType"),
                          vex_check_local_host() ? QStringLiteral("InternalLog") : QStringLiteral("ExternalLog")}});
    vex::logger::install_crash_description(args);
    // The block dumps the process names, analysed after the pass that brought them.
    QStringList blockDumps;
    spool.setGlobalFieldHook([&blockDumps](const QString &key, const QString &value) {
        vex::logger::follow_global_field(key, value);
        if (key == QLatin1String("blockDumpPath") && !value.isEmpty() && !blockDumps.contains(value))
            blockDumps.append(value);
    });
    QString error;
    if (!spool.open(&error)) {
        std::printf("cannot open the spool file: %s\n", error.toUtf8().constData());
        std::fflush(stdout);
    }

    // Read while the parent runs: its name is gone with it.
    vex::logger::WatchedProcess watched{args, {}, {}, vex::logger::process_name(args.parentPid)};
    const bool parentIsStudio = watched.name == QString::fromLatin1(vex::logger::kStudioProgram).left(15);
    auto describe = [&] {
        watched.fields = spool.globalFields();
        watched.userId = spool.userId();
    };

    Receiver receiver;
    receiver.inbox.reserve(2 * kChannelCapacity);
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    for (;;) {
        QElapsedTimer pass;
        pass.start();
        if (receiver.receive(shm, spool))
            break;
        while (!blockDumps.isEmpty()) {
            describe();
            printUpload("block dump", vex::logger::upload_block_dump(watched, blockDumps.takeFirst()));
        }
        if (sinceCheck.elapsed() >= kParentCheckMs) {
            sinceCheck.restart();
            if (!vex::logger::is_process_running(args.parentPid)) {
                // What the parent handed over before it ended is still kept.
                if (receiver.receive(shm, spool))
                    break;
                if (parentIsStudio)
                    recordCrash(args, spool);
                // Its crash capture left a report where its description points.
                describe();
                printUpload("crash report", vex::logger::upload_crash(watched));
                break;
            }
        }
        if (receiver.inbox.size() > kBusyPassBytes)
            continue;
        const qint64 spent = pass.elapsed();
        if (spent < kReceiveIntervalMs)
            vex_sleep_ms(unsigned(kReceiveIntervalMs - spent));
    }
    vex_shm_close(shm);
    vex_shm_destroy(shm);
    return 0;
}
