// Linked into the test programs of sanitized builds only. Mesa unloads its GL driver when the
// application closes its X display, after the tests: what the driver still held in its own globals
// then looks leaked (from an unknown module). Drivers that are loaded when the tests end stay
// loaded, so that the leak check sees that memory as reachable, as it is in a normal run.
#include <gtest/gtest.h>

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

class KeepGlDrivers : public ::testing::Environment
{
    void TearDown() override
    {
        std::vector<std::string> drivers;
        dl_iterate_phdr(collectDriver, &drivers);
        // A handle that is never closed, and RTLD_NODELETE: the driver stays until the process ends.
        for (const std::string &driver : drivers)
            dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
};

[[maybe_unused]] ::testing::Environment *const g_keepGlDrivers = ::testing::AddGlobalTestEnvironment(new KeepGlDrivers);

} // namespace
