// A lab plug-in for the laboratory's tests: registers one source type when loaded.
#include <rir/rir-module.h>
#include <rir/rir-source-info.h>

RIR_DECLARE_MODULE()

bool rir_module_load(void)
{
    static rir_source_info info{};
    info.id = "lab_effects_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_AUDIO;
    info.get_name = [](void *) { return "Lab effects"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    rir_register_source(&info);
    return true;
}

const char *rir_module_description(void)
{
    return "Lab effects test plug-in";
}
