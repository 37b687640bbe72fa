// VexilLogger: receives the log records of one process over its shared-memory
// channel and keeps what it would upload in its spool file.
//
// VexilLogger <project> <token> <kr project> <kr token> <version> <log source>
//             <parent pid> <uuid> <session> <spill path>
// The token arguments stay empty: the tokens come from the environment.
// Exit codes: 0 done, 2 the channel cannot be opened, 4 too few arguments.

#include "logger-args.h"
#include "logger-spool.h"
#include "parent-watch.h"

#include <vex-shm.h>
#include <vex-thread.h>

#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kChannelCapacity = 1048576;
constexpr int kReceiveIntervalMs = 10;
constexpr int kParentCheckMs = 500;

// One receive pass; true when the quit record came.
bool receive(vex_shm_t *shm, vex::logger::VEXLoggerSpool &spool)
{
    bool quit = false;
    vex_shm_receive_msg(shm,
                        [&](vex_shm_msg_t *msg) {
                            if (!quit)
                                quit = spool.handle_record(msg->data, msg->length);
                        },
                        {});
    spool.flush();
    return quit;
}

} // namespace

int main(int argc, char **argv)
{
    vex::logger::LoggerArgs args;
    if (!vex::logger::parse_logger_args(argc, argv, &args))
        return 4;

    vex_shm_t *shm = vex_shm_create(vex::logger::logger_channel_name(args), kChannelCapacity, false, args.spillPath);
    if (!shm) {
        std::printf("vex_shm_create failed\n");
        std::fflush(stdout);
        return 2;
    }
    if (args.sessionReplaced) {
        std::printf("log session id is not a plain name, using %s\n", args.session.toUtf8().constData());
        std::fflush(stdout);
    }

    vex::logger::VEXLoggerSpool spool(args);
    QString error;
    if (!spool.open(&error)) {
        std::printf("cannot open the spool file: %s\n", error.toUtf8().constData());
        std::fflush(stdout);
    }

    QElapsedTimer sinceCheck;
    sinceCheck.start();
    for (;;) {
        if (receive(shm, spool))
            break;
        if (sinceCheck.elapsed() >= kParentCheckMs) {
            sinceCheck.restart();
            if (!vex::logger::is_process_running(args.parentPid)) {
                // What the parent handed over before it ended is still kept.
                receive(shm, spool);
                break;
            }
        }
        vex_sleep_ms(kReceiveIntervalMs);
    }
    vex_shm_close(shm);
    vex_shm_destroy(shm);
    return 0;
}
