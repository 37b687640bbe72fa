// Hooks of the module loader for the core's own registries.
#pragma once

#include <rir/rir-module.h>

// The module whose rir_module_load is running on this thread, or null: registries tag
// what they register with it.
rir_module_t *rir_module_loading(void);

// Called for a module just before its library is closed (after rir_module_unload, or after a
// failed load), so registries can drop what the module registered. One hook; null removes it.
using rir_module_free_hook_t = void (*)(rir_module_t *module);
void rir_module_set_free_hook(rir_module_free_hook_t hook);
