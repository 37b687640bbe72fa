#pragma once
// Opens and initialises one module of the build's bundle (VEX_BUNDLE_DIR), as the program's
// module loading does, for tests that need a module without the whole start-up.
#include <rir/rir-module.h>

#include <string>

namespace vex::test {

inline bool openBundleModule(const char *name)
{
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
    const std::string bin = contents + "/MacOS/" + name + ".so";
    const std::string data = contents + "/Resources";
    rir_module_t *module = nullptr;
    if (rir_open_module(&module, bin.c_str(), data.c_str()) != MODULE_SUCCESS)
        return false;
    return rir_init_module(module);
}

} // namespace vex::test
