/* Compiled as C: the whole interface must be valid C, with the same layouts as in C++. */
#include "rir-frontend-api.h"
#include <rir/rir.h>

#include "interface_c.h"

/* Each case takes sizeof in a C translation unit, so the C++ test can compare the number with its
   own sizeof for the same struct. An enumerator added to rir_interface_struct needs a case here
   and a row in the test's table. */
size_t rir_interface_c_size(enum rir_interface_struct which)
{
    switch (which) {
    case RIR_IFACE_SOURCE_INFO:
        return sizeof(struct rir_source_info);
    case RIR_IFACE_VEX_SOURCE_INFO:
        return sizeof(struct vex_source_info);
    case RIR_IFACE_TRANSFORM_INFO:
        return sizeof(struct rir_transform_info);
    case RIR_IFACE_VIDEO_INFO:
        return sizeof(struct rir_video_info);
    case RIR_IFACE_AUDIO_INFO2:
        return sizeof(struct rir_audio_info2);
    case RIR_IFACE_ENCODER_PACKET:
        return sizeof(struct encoder_packet);
    case RIR_IFACE_OUTPUT_INFO:
        return sizeof(struct rir_output_info);
    case RIR_IFACE_KEY_COMBINATION:
        return sizeof(struct rir_key_combination);
    case RIR_IFACE_STATISTICS_DUMP:
        return sizeof(struct vex_statistics_dump);
    case RIR_IFACE_GS_INIT_DATA:
        return sizeof(struct gs_init_data);
    case RIR_IFACE_FRONTEND_SOURCE_LIST:
        return sizeof(struct rir_frontend_source_list);
    }
    /* Reached for a value without a case. No C++ type has size 0, so an enumerator listed in the
       test but forgotten here shows up as a mismatch. */
    return 0;
}

size_t rir_interface_c_offset_of_media_get_state(void)
{
    return offsetof(struct rir_source_info, media_get_state);
}

int rir_interface_c_last_frontend_event(void)
{
    return RIR_FRONTEND_EVENT_SCREENSHOT_TAKEN;
}

/* The key arrives as a plain int and is cast unchecked, and the pointer from rir_key_to_name is
   returned without a copy. */
const char *rir_interface_c_key_name(int key)
{
    return rir_key_to_name((rir_key_t)key);
}
