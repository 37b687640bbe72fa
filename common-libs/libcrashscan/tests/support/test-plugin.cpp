// A plug-in whose functions crash or block on request.

#include <cstdlib>
#include <unistd.h>

extern "C" {

__attribute__((noinline, visibility("default"))) int vex_test_plugin_segv(int offset)
{
    // volatile keeps the read from being optimised away.
    volatile int *nowhere = nullptr;
    return nowhere[offset];
}

__attribute__((noinline, visibility("default"))) void vex_test_plugin_abort()
{
    abort();
}

__attribute__((noinline, visibility("default"))) void vex_test_plugin_block(int seconds)
{
    // Each round sleeps 100 ms, so 3 seconds make 30 rounds; zero or less returns at once.
    for (int i = 0; i < seconds * 10; ++i)
        usleep(100000);
}
}
