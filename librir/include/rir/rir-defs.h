/* Common definitions of the RIR core interface: export macro, C linkage
 * guards and the opaque handle types shared by every header. */
#pragma once

#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/* The one export macro of the core's interface (the core builds with hidden visibility). */
#define EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define RIR_C_BEGIN extern "C" {
#define RIR_C_END }
#else
#define RIR_C_BEGIN
#define RIR_C_END
#endif

/* Interface version the modules are built for (31.0.3). */
#define LIBRIR_API_MAJOR_VER 31
#define LIBRIR_API_MINOR_VER 0
#define LIBRIR_API_PATCH_VER 3
#define MAKE_SEMANTIC_VERSION(major, minor, patch) (((major) << 24) | ((minor) << 16) | (patch))
#define LIBRIR_API_VER MAKE_SEMANTIC_VERSION(LIBRIR_API_MAJOR_VER, LIBRIR_API_MINOR_VER, LIBRIR_API_PATCH_VER)

/* Handles of this core. */
typedef struct rir_object rir_object_t;
typedef struct rir_weak_object rir_weak_object_t;
typedef struct rir_source rir_source_t;
typedef struct rir_weak_source rir_weak_source_t;
typedef struct rir_scene rir_scene_t;
typedef struct rir_scene_item rir_sceneitem_t;
typedef struct rir_display rir_display_t;
typedef struct rir_view rir_view_t;
typedef struct rir_output rir_output_t;
typedef struct rir_weak_output rir_weak_output_t;
typedef struct rir_encoder rir_encoder_t;
typedef struct rir_weak_encoder rir_weak_encoder_t;
typedef struct rir_encoder_group rir_encoder_group_t;
typedef struct rir_service rir_service_t;
typedef struct rir_weak_service rir_weak_service_t;
typedef struct rir_fader rir_fader_t;
typedef struct rir_volmeter rir_volmeter_t;
typedef struct rir_properties rir_properties_t;
typedef struct rir_property rir_property_t;
typedef struct rir_missing_files rir_missing_files_t;
typedef struct rir_missing_file rir_missing_file_t;
typedef struct rir_hotkey rir_hotkey_t;
typedef struct rir_hotkey_binding rir_hotkey_binding_t;
typedef struct video_output video_t;
typedef struct audio_output audio_t;

/* Types declared by the data, callback, module, config and profiler headers. */
typedef struct rir_data rir_data_t;
typedef struct rir_data_item rir_data_item_t;
typedef struct rir_data_array rir_data_array_t;
typedef struct calldata calldata_t;
typedef struct signal_handler signal_handler_t;
typedef struct proc_handler proc_handler_t;
typedef struct rir_module rir_module_t;
typedef struct text_lookup lookup_t;
typedef struct config_data config_t;
typedef struct profiler_name_store profiler_name_store_t;

/* Types declared by the graphics header. */
typedef struct gs_texture gs_texture_t;
typedef struct gs_effect gs_effect_t;
struct gs_init_data;
