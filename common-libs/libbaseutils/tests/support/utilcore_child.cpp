// Small program the tests start as a separate process.
//   first-id            id of the first QObject of the process
//   app-hooks           construct/deconstruct lists and main-thread tests around an application
//   hung-async          application exit while a vex_async_invoke thread never returns
//   ended-async         a plain application ends after a vex_async_invoke thread finished unseen
//   exit CODE           exits with CODE
//   sleep MS            sleeps, then exits with 0
//   fd-open N           exits with 1 when descriptor N is open, else 0
//   env FILE            writes the working folder and the environment to FILE
#include "vex-async.h"
#include "vex-log-callbacks.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>

extern char **environ;

namespace {

int firstId()
{
    // Nothing else has made a QObject yet: the main thread's object is the first.
    std::printf("%llu\n", static_cast<unsigned long long>(vex_get_qobject_id(QThread::currentThread())));
    return 0;
}

void printWarning(bool, const char *module, const char *, int, int, const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("warn %s: %s\n", module, text);
}

int appHooks(int argc, char **argv)
{
    std::printf("main-before=%d\n", vex_current_is_main_thread() ? 1 : 0);
    // No application object yet: a new-thread call has nowhere to go.
    std::atomic<bool> ran{false};
    vex_async_invoke(vex_function_t([&ran]() { ran = true; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::printf("ran-without-app=%d\n", ran.load() ? 1 : 0);
    for (const char *name : {"A", "B", "C"}) {
        vex_qapp_construct_add_cb([name]() { std::printf("construct %s\n", name); });
        vex_qapp_deconstruct_add_cb([name]() { std::printf("deconstruct %s\n", name); });
    }
    {
        vex::Application<QCoreApplication> app(argc, argv);
        std::printf("main-during=%d\n", vex_current_is_main_thread() ? 1 : 0);
        // Registered too late for this run: never printed.
        vex_qapp_construct_add_cb([]() { std::printf("construct late\n"); });
    }
    std::printf("main-after=%d\n", vex_current_is_main_thread() ? 1 : 0);
    return 0;
}

int hungAsync(int argc, char **argv)
{
    vex::set_log_cbs(nullptr, printWarning, nullptr, nullptr, nullptr);
    vex_set_async_invoke_join_timeout(300);
    {
        vex::Application<QCoreApplication> app(argc, argv);
        vex_async_invoke([]() {
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        });
    }
    std::printf("exited\n");
    std::fflush(stdout);
    std::_Exit(0); // the hung thread is still running
}

// Says when the thread object that holds it goes.
struct Marker
{
    ~Marker()
    {
        std::printf("function released\n");
        std::fflush(stdout);
    }
};

int endedAsync(int argc, char **argv)
{
    {
        QCoreApplication app(argc, argv);
        auto marker = std::make_shared<Marker>();
        std::atomic<bool> ran{false};
        vex_async_invoke([marker, &ran]() { ran = true; });
        marker.reset();
        // The thread ends while no event loop runs: its queued delete never comes.
        while (!ran.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::printf("application ends\n");
        std::fflush(stdout);
    }
    std::printf("exited\n");
    return 0;
}

int writeEnv(const char *path)
{
    FILE *out = std::fopen(path, "w");
    if (!out)
        return 3;
    std::fprintf(out, "cwd=%s\n", QDir::currentPath().toLocal8Bit().constData());
    for (char **entry = environ; *entry; ++entry)
        std::fprintf(out, "env=%s\n", *entry);
    std::fclose(out);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const char *mode = argv[1];
    if (std::strcmp(mode, "first-id") == 0)
        return firstId();
    if (std::strcmp(mode, "app-hooks") == 0)
        return appHooks(argc, argv);
    if (std::strcmp(mode, "hung-async") == 0)
        return hungAsync(argc, argv);
    if (std::strcmp(mode, "ended-async") == 0)
        return endedAsync(argc, argv);
    if (std::strcmp(mode, "exit") == 0 && argc > 2)
        return std::atoi(argv[2]);
    if (std::strcmp(mode, "sleep") == 0 && argc > 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (std::strcmp(mode, "ignore-term") == 0 && argc > 2) {
        std::signal(SIGTERM, SIG_IGN);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (std::strcmp(mode, "fd-open") == 0 && argc > 2)
        return ::fcntl(std::atoi(argv[2]), F_GETFD) == -1 ? 0 : 1;
    if (std::strcmp(mode, "env") == 0 && argc > 2)
        return writeEnv(argv[2]);
    return 2;
}
