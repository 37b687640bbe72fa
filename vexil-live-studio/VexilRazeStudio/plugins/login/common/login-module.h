#pragma once
// The module entry points of a login plug-in: its one descriptor registers when
// librir loads the module and goes when it unloads.
#include <vex-frontend-api.h>

#include <rir/rir-module.h>

#define VEX_LOGIN_PLUGIN_MODULE(descriptor, description)                                                               \
    RIR_DECLARE_MODULE()                                                                                               \
    bool rir_module_load(void)                                                                                         \
    {                                                                                                                  \
        (descriptor).setModule(rir_current_module());                                                                  \
        return vex_register_login_info(&(descriptor));                                                                 \
    }                                                                                                                  \
    void rir_module_unload(void)                                                                                       \
    {                                                                                                                  \
        vex_unregister_login_info(&(descriptor));                                                                      \
        (descriptor).moduleUnloading();                                                                                \
    }                                                                                                                  \
    const char *rir_module_description(void)                                                                           \
    {                                                                                                                  \
        return description;                                                                                            \
    }
