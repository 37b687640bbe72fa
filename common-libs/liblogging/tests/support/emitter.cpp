// A program that logs through the library, for the hand-over tests:
//   liblogging_emitter lines <session> <count>   logs count lines and cleans up
//   liblogging_emitter hang <session> <count>    logs count lines and waits to be killed
//   liblogging_emitter killlogger <session> <count>
//       logs count lines, kills its logger, waits until the library has noticed
//       ("watch cleared"), logs "after logger" and cleans up
//   liblogging_emitter flood <session> <count>
//       logs count lines from two threads as fast as they go and cleans up
//   liblogging_emitter oversize <session> <count>
//       also logs one line larger than the channel, then "after big", and waits
//       a moment before it cleans up
//   liblogging_emitter ondemand <session> <count>
//       starts no logger at init; logs count lines, prints "waiting <logger pid>" (0: none yet),
//       starts the logger, prints "started <pid>" and cleans up
//   liblogging_emitter ondemand-cleanup <session> <count>
//       starts no logger at init; logs count lines and cleans up, which starts it
// A session "-field=<value>" starts without a session and then names it through
// the global field "VEXILSESSION".
// Prints "init <0|1>" and "logger <pid>" (0 without a logger) on standard output.
#include <liblog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <chrono>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 3;
    const bool hang = std::strcmp(argv[1], "hang") == 0;
    const bool killLogger = std::strcmp(argv[1], "killlogger") == 0;
    const bool flood = std::strcmp(argv[1], "flood") == 0;
    const bool oversize = std::strcmp(argv[1], "oversize") == 0;
    const bool onDemand = std::strncmp(argv[1], "ondemand", 8) == 0;
    const bool startLater = std::strcmp(argv[1], "ondemand") == 0;
    const char *session = argv[2];
    const char *lateSession = nullptr;
    if (std::strncmp(session, "-field=", 7) == 0) {
        lateSession = session + 7;
        session = nullptr;
    }
    const int count = std::atoi(argv[3]);

    // Lines before start-up are dropped.
    VEX_LOG_INFO("emitter", "before init");
    vex_set_user_id("early-user", VEX_SET_TAG_BOTH);
    vex_log_start_logger_on_demand(onDemand);
    const bool ok =
        vex_log_init("projDefault", "token-default-0123", "projKR", "token-kr-4567", "1.2.3", "vexil-test", session);
    const QList<uint32_t> pids = vex_get_logger_pids();
    std::printf("init %d\nlogger %u\n", ok ? 1 : 0, pids.isEmpty() ? 0u : pids.first());
    std::fflush(stdout);

    if (lateSession)
        vex_add_global_field("VEXILSESSION", lateSession, VEX_SET_TAG_DEFAULT);
    vex_set_user_id("user-42", VEX_SET_TAG_BOTH);
    vex_add_global_field("channel", "test", VEX_SET_TAG_KR);
    vex_set_gcc("KR");
    if (flood) {
        std::thread other([count] {
            for (int i = 0; i < count / 2; ++i)
                VEX_LOG_INFO("emitter", "b %d of %d", i, count / 2);
        });
        for (int i = 0; i < count - count / 2; ++i)
            VEX_LOG_INFO("emitter", "a %d of %d", i, count - count / 2);
        other.join();
    } else {
        for (int i = 0; i < count; ++i)
            VEX_LOG_INFO("emitter", "line %d of %d", i, count);
    }
    if (oversize) {
        const std::string big(1536 * 1024, 'x');
        VEX_LOG_INFO("emitter", "big %s", big.c_str());
        VEX_LOG_INFO("emitter", "after big");
        // A text the system cannot print: the line is dropped without a word.
        const wchar_t unprintable[] = {wchar_t(0xD800), 0};
        VEX_LOG_INFO("emitter", "unprintable %ls", unprintable);
        VEX_LOG_INFO("emitter", "after unprintable");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    VEX_LOG_KR_WARN("emitter", "kr line");
    vex_log(false, 9, "emitter", __FILE__, __LINE__, 0, "level nine");
    VEX_UI_STEP("emitter", "button", "clicked");
    vex_subprocess_exception("child", "4242");
    vex_runtime_stats(4, std::chrono::steady_clock::now(), {{"cpu", "7"}});
    if (hang) {
        std::printf("logged\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    if (startLater) {
        // The lines wait in the channel meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const QList<uint32_t> before = vex_get_logger_pids();
        std::printf("waiting %u\n", before.isEmpty() ? 0u : before.first());
        const bool started = vex_log_start_logger();
        const QList<uint32_t> after = vex_get_logger_pids();
        std::printf("started %d %u\n", started ? 1 : 0, after.isEmpty() ? 0u : after.first());
        std::fflush(stdout);
    }
    if (killLogger && !pids.isEmpty()) {
        // Give the logger time to take the lines, then end it the hard way.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid_t(pids.first()), SIGKILL);
        for (int i = 0; i < 1500 && !vex_get_logger_pids().isEmpty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::printf(vex_get_logger_pids().isEmpty() ? "watch cleared\n" : "watch still holds the logger\n");
        std::fflush(stdout);
        VEX_LOG_INFO("emitter", "after logger");
    }
    vex_log_cleanup();
    std::printf("done\n");
    return 0;
}
