#pragma once
// What every source plug-in shares: the registration of one source type together with its
// extension table, and the reading of the "method" of a command object.
#include "rir/rir-data.h"
#include "rir/rir-source-info.h"

#include <string>

namespace vex::plugins {

// Hands librir the type and its table; librir copies both. Null ext registers no table.
inline void registerSource(const rir_source_info &info, const vex_source_info *ext)
{
    if (ext)
        register_vex_source_info(&info, ext);
    rir_register_source_s(&info, sizeof info);
}

// The command name of a "method" object; an absent key or object reads as empty.
inline std::string methodOf(rir_data_t *params)
{
    return params ? rir_data_get_string(params, "method") : "";
}

} // namespace vex::plugins
