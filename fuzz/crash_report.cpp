// Crash reports as a crashing (or hostile) process may leave them.
#include "crash-internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::string text, location, stack;
    vex::ModuleSet modules;
    vex::crash::read_report(bytes, "crashscan_child", text, location, stack, modules);
    return 0;
}
