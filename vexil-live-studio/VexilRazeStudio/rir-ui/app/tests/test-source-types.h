#pragma once

// A 16x16 source type of the tests that shows nothing; flags say what it outputs.

#include <rir/rir.h>

inline void registerTestSourceType(const char *id, uint32_t flags, rir_source_type type = RIR_SOURCE_TYPE_INPUT)
{
    rir_source_info info{};
    info.id = id;
    info.type = type;
    info.output_flags = flags;
    info.get_name = [](void *) { return "Test source"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_width = [](void *) { return 16u; };
    info.get_height = [](void *) { return 16u; };
    rir_register_source(&info);
}
