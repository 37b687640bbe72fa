// Linked into the program in sanitized builds only. Mesa unloads its GL driver when the
// application closes its X display; what the driver still held in its own globals then looks
// leaked (from an unknown module) to the leak check at exit. The drivers loaded when the
// application object goes stay loaded until the process ends, so that memory reads as reachable,
// as it is in a normal run.
#include <QCoreApplication>

#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace {

int collectDriver(dl_phdr_info *info, size_t, void *data)
{
    const char *name = info->dlpi_name;
    if (name && std::strstr(name, "/dri/"))
        static_cast<std::vector<std::string> *>(data)->emplace_back(name);
    return 0;
}

void keepGlDrivers()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(collectDriver, &drivers);
    // A handle that is never closed, and RTLD_NODELETE: the driver stays until the process ends.
    for (const std::string &driver : drivers)
        dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// The post routines run first in the application object's destructor, before the display closes.
void keepGlDriversAtTheEnd()
{
    qAddPostRoutine(keepGlDrivers);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keepGlDriversAtTheEnd)
