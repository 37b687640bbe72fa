// A module from outside the bundle whose output type takes the program's raw video.
#include <rir/rir-module.h>
#include <rir/rir-output.h>

RIR_DECLARE_MODULE()

bool rir_module_load(void)
{
    rir_output_info info{};
    info.id = "test_video_output";
    info.flags = RIR_OUTPUT_VIDEO;
    info.get_name = [](void *) { return "Test video output"; };
    info.create = [](rir_data_t *, rir_output_t *output) -> void * { return output; };
    info.destroy = [](void *) {};
    info.start = [](void *) { return true; };
    info.stop = [](void *, uint64_t) {};
    info.raw_video = [](void *, struct rir_video_data *) {};
    rir_register_output(&info);
    return true;
}
