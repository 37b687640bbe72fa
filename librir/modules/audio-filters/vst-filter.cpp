// "vst_filter": there is no VST 2 host on Linux. The filter keeps its settings
// ("plugin_path", "open_when_active_vst_settings" and whatever a plug-in stored), passes the
// audio through, and reports a chosen plug-in as one that cannot be loaded: the state code
// 107 through "vst_state_changed" and the "get_vst_state" query, and a "source_message" of
// type 12 with the chosen "vstPlugin".
#include "audio-filter.h"

#include "rir/calldata.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/signal.h"

#include <mutex>
#include <string>

namespace vex::audio_filters {
namespace {

constexpr int kStateCannotLoad = 107;
constexpr int kMessagePluginSelected = 12;

struct VstFilter
{
    // Borrowed: it is used for signals, and deleting the filter doesn't release it.
    rir_source_t *self = nullptr;
    std::mutex mutex;
    // The chosen plug-in, empty for none. Guarded by the mutex, since updates and state queries
    // both use it.
    std::string path;
};

// The state follows from the path alone and isn't stored, so the two can't disagree. An empty path
// gives 0 and any other gives 107, without a look at the disk.
int state_of(const std::string &path)
{
    return path.empty() ? 0 : kStateCannotLoad;
}

// Sends the filter's own signal first, then the global message. The path comes as an argument so
// that no lock is needed here. Callers must not hold the mutex: a handler that asks for
// "get_vst_state" would lock it again and hang.
void announce(VstFilter *f, const std::string &path)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", f->self);
    calldata_set_string(&cd, "vst_path", path.c_str());
    calldata_set_int(&cd, "vst_state", state_of(path));
    signal_handler_signal(rir_source_get_signal_handler(f->self), "vst_state_changed", &cd);
    calldata_free(&cd);

    rir_data_t *msg = rir_data_create();
    rir_data_set_string(msg, "vstPlugin", path.c_str());
    // The same variable serves the second signal, so it is set up anew after being freed.
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", f->self);
    calldata_set_int(&cd, "event_type", kMessagePluginSelected);
    calldata_set_ptr(&cd, "msg_data", msg);
    signal_handler_signal(rir_get_signal_handler(), "source_message", &cd);
    calldata_free(&cd);
    // The message travels as a bare pointer in the call data, so it is released only after the
    // signal has returned.
    rir_data_release(msg);
}

void vst_update(void *data, rir_data_t *settings)
{
    auto *f = static_cast<VstFilter *>(data);
    const std::string path = rir_data_get_string(settings, "plugin_path");
    {
        std::lock_guard lock(f->mutex);
        // Updates also come for other settings. Without this test each of them would report the
        // same plug-in again.
        if (path == f->path)
            return;
        f->path = path;
    }
    // Clearing the choice sends nothing, but the path has been stored, so a query then answers
    // with state 0. The lock's block has ended before this point.
    if (!path.empty())
        announce(f, path);
}

void *vst_create(rir_data_t *settings, rir_source_t *source)
{
    auto *f = new VstFilter;
    f->self = source;
    // The signal is declared on the source before any update can send it.
    signal_handler_add(rir_source_get_signal_handler(source),
                       "void vst_state_changed(ptr source, string vst_path, int vst_state)");
    std::lock_guard lock(f->mutex);
    // The stored path is taken over without an announcement. A later update with the same path
    // returns early, so a plug-in restored from settings shows up through the query and not
    // through a signal.
    f->path = rir_data_get_string(settings, "plugin_path");
    return f;
}

rir_properties_t *vst_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *info =
        rir_properties_add_text(props, "vst_host_info", rir_module_text("Vst.NoHost"), RIR_TEXT_INFO);
    rir_property_text_set_info_type(info, RIR_TEXT_INFO_WARNING);
    rir_property_t *list = rir_properties_add_list(props, "plugin_path", rir_module_text("Vst.Plugin"),
                                                   RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    // The one entry has an empty value, so picking it clears the path.
    rir_property_list_add_string(list, rir_module_text("Vst.SelectPlugin"), "");
    // The button's callback does nothing but return false.
    rir_properties_add_button(props, "open_vst_settings", rir_module_text("Vst.OpenInterface"),
                              [](rir_properties_t *, rir_property_t *, void *) { return false; });
    rir_properties_add_bool(props, "open_when_active_vst_settings", rir_module_text("Vst.OpenWhenActive"));
    return props;
}

} // namespace

void register_vst_filter()
{
    rir_source_info info = audio_filter_info("vst_filter", "Vst");
    info.create = vst_create;
    info.destroy = [](void *data) { delete static_cast<VstFilter *>(data); };
    info.update = vst_update;
    info.get_defaults = [](rir_data_t *s) { rir_data_set_default_bool(s, "open_when_active_vst_settings", false); };
    info.get_properties = vst_properties;
    vex_source_info ext{};
    ext.get_private_data = [](void *data, rir_data_t *params) {
        // The answer is written into the same object that carried the question. For another method
        // it is left unchanged.
        if (std::string(rir_data_get_string(params, "method")) != "get_vst_state")
            return;
        auto *f = static_cast<VstFilter *>(data);
        // Held over both values, so the path and the state in the answer belong together.
        std::lock_guard lock(f->mutex);
        rir_data_set_string(params, "vst_path", f->path.c_str());
        rir_data_set_int(params, "vst_state", state_of(f->path));
    };
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);
}

} // namespace vex::audio_filters
