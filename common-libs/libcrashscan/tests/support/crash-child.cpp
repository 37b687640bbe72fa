// Installs crash capture, then crashes, throws or blocks as its first argument says.
// libcrashscan_child <segv|thread-segv|dump-then-segv|abort|throw|block|wait-segv> <process name> <pid text>
//                   [plug-in path]
// A pid text "self" stands for the child's own pid; wait-segv crashes after a second.

#include "vex-crashscan.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

// The C linkage keeps the symbol name unmangled, default visibility exports it, and noinline
// preserves a frame of its own. The tests look for exactly this name in the backtrace.
extern "C" __attribute__((noinline, visibility("default"))) void crashscan_child_throw()
{
    throw std::runtime_error("thrown by the child");
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: libcrashscan_child mode name pid [plugin]\n");
        return 2;
    }
    const std::string mode = argv[1];
    // The pid text is part of the report folder's path, so it is set before capture is installed
    // and before anything can crash.
    vex_set_vexil_pid(std::strcmp(argv[3], "self") == 0 ? std::to_string(getpid()) : std::string(argv[3]));
    vex_catch_unhandled_exceptions(argv[2], "");
    // Handled before the plug-in check, so this mode works with three arguments.
    if (mode == "throw") {
        crashscan_child_throw();
        return 0;
    }
    if (argc < 5)
        return 2;
    void *plugin = dlopen(argv[4], RTLD_NOW);
    if (!plugin) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 3;
    }
    if (mode == "wait-segv")
        usleep(1000000);
    if (mode == "segv" || mode == "wait-segv") {
        auto crash = reinterpret_cast<int (*)(int)>(dlsym(plugin, "vex_test_plugin_segv"));
        return crash(0);
    }
    if (mode == "dump-then-segv") {
        printf("%s\n", vex_generate_dump_file("UI block happen", "Block dump generated.").c_str());
        // A crash does not flush stdio, and output to a pipe is buffered. Without the flush the
        // parent would never read the path.
        fflush(stdout);
        auto crash = reinterpret_cast<int (*)(int)>(dlsym(plugin, "vex_test_plugin_segv"));
        return crash(0);
    }
    if (mode == "thread-segv") {
        auto crash = reinterpret_cast<int (*)(int)>(dlsym(plugin, "vex_test_plugin_segv"));
        std::thread worker([crash] { crash(0); });
        // Keeps the main thread alive inside main, so that its frames can be recorded while the
        // worker crashes.
        worker.join();
        return 0;
    }
    if (mode == "abort") {
        reinterpret_cast<void (*)()>(dlsym(plugin, "vex_test_plugin_abort"))();
        return 0;
    }
    if (mode == "block") {
        std::thread monitor([] {
            usleep(300000);
            const std::string path = vex_generate_dump_file("UI block happen", "Block dump generated.");
            printf("%s\n", path.c_str());
            fflush(stdout);
            // Ends the whole process from this thread while the main thread is still blocked,
            // which a plain return could not do.
            _exit(path.empty() ? 4 : 0);
        });
        reinterpret_cast<void (*)(int)>(dlsym(plugin, "vex_test_plugin_block"))(30);
        monitor.join();
        return 5;
    }
    return 2;
}
