// Capture kinds of other systems that have no counterpart here (game and application hooks,
// Syphon and Spout, NDI, DeckLink, VLC playlists, input overlays): registered under their
// ids so that collections and templates that name them load and save them with their
// settings, shown as "not available" and left out of the add-source menu.
#include "capture-common.h"

#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

namespace vex::capture {
namespace {

struct Unavailable
{
    const char *id;
    const char *name_key;
    uint32_t flags;
    rir_icon_type icon;
};

const Unavailable kTypes[] = {
    {"game_capture", "GameCapture", RIR_SOURCE_VIDEO | RIR_SOURCE_AUDIO, RIR_ICON_TYPE_GAME_CAPTURE},
    {"syphon-input", "GameCapture", RIR_SOURCE_VIDEO, RIR_ICON_TYPE_GAME_CAPTURE},
    {"spout_capture", "SpoutCapture", RIR_SOURCE_VIDEO, RIR_ICON_TYPE_GAME_CAPTURE},
    {"wasapi_process_output_capture", "ApplicationAudio", RIR_SOURCE_AUDIO, RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT},
    {"audio_capture", "ApplicationAudio", RIR_SOURCE_AUDIO, RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT},
    {"ndi_source", "NdiSource", RIR_SOURCE_VIDEO | RIR_SOURCE_AUDIO, RIR_ICON_TYPE_CAMERA},
    {"decklink-input", "DeckLink", RIR_SOURCE_VIDEO | RIR_SOURCE_AUDIO, RIR_ICON_TYPE_CAMERA},
    {"vlc_source", "VlcSource", RIR_SOURCE_VIDEO | RIR_SOURCE_AUDIO, RIR_ICON_TYPE_MEDIA},
    {"input-overlay", "InputOverlay", RIR_SOURCE_VIDEO, RIR_ICON_TYPE_CUSTOM},
    {"input-history", "InputHistory", RIR_SOURCE_VIDEO, RIR_ICON_TYPE_CUSTOM},
};

rir_properties_t *unavailable_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *info =
        rir_properties_add_text(props, "not_available", rir_module_text("NotAvailableHere"), RIR_TEXT_INFO);
    rir_property_text_set_info_type(info, RIR_TEXT_INFO_WARNING);
    return props;
}

} // namespace

void register_unavailable_captures()
{
    for (const Unavailable &t : kTypes) {
        rir_source_info info{};
        info.id = t.id;
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = t.flags | RIR_SOURCE_CAP_DISABLED | RIR_SOURCE_DO_NOT_DUPLICATE;
        info.type_data = const_cast<char *>(t.name_key);
        info.get_name = [](void *type_data) { return rir_module_text(static_cast<const char *>(type_data)); };
        // Nothing to run: the settings stay with the source as they came.
        info.create = [](rir_data_t *, rir_source_t *source) -> void * { return source; };
        info.destroy = [](void *) {};
        info.get_width = [](void *) { return 0u; };
        info.get_height = [](void *) { return 0u; };
        info.get_properties = unavailable_properties;
        info.icon_type = t.icon;
        rir_register_source(&info);
    }
}

} // namespace vex::capture
