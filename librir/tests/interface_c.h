/* What the C translation unit of the interface test reports back. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Picks the struct to measure. The values pass between two test units built from this header, so
   their order is free, but each needs a case in rir_interface_c_size. */
enum rir_interface_struct {
    RIR_IFACE_SOURCE_INFO,
    RIR_IFACE_VEX_SOURCE_INFO,
    RIR_IFACE_TRANSFORM_INFO,
    RIR_IFACE_VIDEO_INFO,
    RIR_IFACE_AUDIO_INFO2,
    RIR_IFACE_ENCODER_PACKET,
    RIR_IFACE_OUTPUT_INFO,
    RIR_IFACE_KEY_COMBINATION,
    RIR_IFACE_STATISTICS_DUMP,
    RIR_IFACE_GS_INIT_DATA,
    RIR_IFACE_FRONTEND_SOURCE_LIST,
};

/* Returns 0 for a value that has no case. */
size_t rir_interface_c_size(enum rir_interface_struct which);
size_t rir_interface_c_offset_of_media_get_state(void);
const char *rir_interface_c_key_name(int key);
int rir_interface_c_last_frontend_event(void);

#ifdef __cplusplus
}
#endif
