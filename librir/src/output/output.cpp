// Output types and objects: life cycle, wiring of encoders and services, signals in their fixed order,
// packets and statistics.
#include "encoder/encoder-internal.h"
#include "encoder/video-pipeline.h"
#include "output/output-internal.h"
#include "output/output-statistics.h"
#include "output/shared-drain.h"
#include "util/type-registry.h"
#include "module/module-hooks.h"

#include "rir/base.h"
#include "rir/calldata.h"
#include "rir/platform.h"
#include "rir/proc.h"
#include "rir/rir-data.h"
#include "rir/rir-hotkey.h"
#include "rir/rir-module.h"
#include "rir/rir-service.h"
#include "rir/signal.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <memory>
#include <deque>
#include <thread>

namespace vex::output {
namespace {

// The table ends with a null pointer, which is how signal_handler_add_array finds its end. A run
// that is stopped on request raises "starting", "activate", "start", "stopping", "stop" and
// "deactivate" in that order. A run that signal_stop ends skips "stopping", and one that never
// reached begin_capture gets neither "activate" nor "deactivate".
const char *kSignals[] = {
    "void starting(ptr output)",
    "void start(ptr output)",
    "void stopping(ptr output)",
    "void stop(ptr output, int code, string last_error)",
    "void activate(ptr output)",
    "void deactivate(ptr output)",
    "void reconnect(ptr output, int timeout_sec)",
    "void reconnect_success(ptr output)",
    "void pause(ptr output)",
    "void unpause(ptr output)",
    "void file_changed(ptr output, string next_file)",
    "void saved(ptr output)",
    nullptr,
};

// Output types by id. The map of foreign modules has no lock of its own: whoever reads or writes
// it must hold types.mutex().
struct Registry
{
    vex::core::TypeRegistry<rir_output_info> types;
    // Output types that modules from outside the bundle registered: type id -> module name (under
    // the types' lock).
    std::map<std::string, std::string> foreign;
};

Registry &registry()
{
    // Built on first use, so a type can be registered from another file's static initialisation
    // without depending on the order in which files are initialised.
    static Registry r;
    return r;
}

// The outputs between begin_capture and finish, in the order they began.
struct ActiveList
{
    std::mutex mutex;
    // Plain pointers without a reference. They stay valid because rir_output_release force-stops a
    // pending output, and finish takes it out of this list before the object is deleted.
    std::vector<rir_output_t *> outputs;
    std::vector<std::string> names; // answers of vex_get_active_output_name
};

ActiveList &active_list()
{
    static ActiveList a;
    return a;
}

// Built-in types are registered before the lookup, so the first caller finds them too. A null or
// unknown id gives null.
const rir_output_info *find_type(const char *id)
{
    if (!id)
        return nullptr;
    ensure_builtin_types();
    return registry().types.find(id);
}

// Raises a signal whose one parameter is the output itself. It runs the handlers on the calling
// thread, often with state_mutex held by the caller.
void simple_signal(rir_output_t *output, const char *name)
{
    // The parameters live in this stack buffer, so nothing is allocated and no calldata_free
    // follows.
    uint8_t stack[128];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    calldata_set_ptr(&params, "output", output);
    signal_handler_signal(output->signal_handler, name, &params);
}

bool uses_encoders(const rir_output_t *output)
{
    return (output->info.flags & RIR_OUTPUT_ENCODED) != 0;
}

// Counts the filled slots wherever they are, so an output whose only audio encoder sits in slot 2
// still has one.
size_t audio_encoder_count(const rir_output_t *output)
{
    size_t count = 0;
    for (rir_encoder_t *encoder : output->audio_encoders)
        if (encoder)
            ++count;
    return count;
}

} // namespace

// Works on a copy of the packet struct, whose track number is the slot the encoder has in this
// output. One encoder can be track 0 here and track 1 in another output, so the shared packet must
// stay unchanged. Packet callbacks come first, then the type.
void deliver_packet(rir_output_t *output, encoder_packet *shared)
{
    // The encoder hands the same packet to every output: this output works on its own view of it.
    encoder_packet packet = *shared;
    // Counted per packet, not per picture: with two video encoders, 100 frames add 200 to the
    // total.
    if (packet.type == RIR_ENCODER_VIDEO)
        output->total_frames.fetch_add(1);
    for (size_t i = 0; i < MAX_OUTPUT_AUDIO_ENCODERS; ++i)
        if (packet.type == RIR_ENCODER_AUDIO && output->audio_encoders[i] == packet.encoder)
            packet.track_idx = i;
    // A video packet's track is the place of its encoder among the output's video encoders.
    for (size_t i = 0; i < MAX_OUTPUT_VIDEO_ENCODERS; ++i)
        if (packet.type == RIR_ENCODER_VIDEO && output->video_encoders[i] == packet.encoder)
            packet.track_idx = i;
    bool owned = false;
    {
        // Held while the callbacks run, so once rir_output_remove_packet_callback returns on
        // another thread, the removed callback is no longer running. The mutex is not recursive: a
        // callback must not add or remove callbacks on the same output.
        std::lock_guard lock(output->callback_mutex);
        if (!output->packet_callbacks.empty()) {
            // Callbacks may release the data and put a buffer of their own in its place, so they get a
            // copy that rir_encoder_packet_release frees; whatever data it holds afterwards is released here.
            const size_t track = packet.track_idx;
            // The call fills the packet from the shared one and so overwrites the track number
            // worked out above, which is why it is saved before and put back after.
            rir_encoder_packet_ref(&packet, shared);
            packet.track_idx = track;
            owned = true;
            // The times stay zero when no encoder is delivering on this thread. The packet's pts
            // and the present moment are filled in either way.
            encoder_packet_time timing{};
            if (const encoder_packet_time *times = vex::encoder::delivering_packet_time())
                timing = *times;
            timing.pts = packet.pts;
            timing.pir = os_gettime_ns();
            for (const auto &c : output->packet_callbacks)
                c.fn(output, &packet, &timing, c.param);
        }
    }
    {
        // Packets enter the type one at a time, even when its video and audio encoders deliver on
        // different threads. The callback lock is already released here, so a slow write does not
        // hold up adding or removing callbacks.
        std::lock_guard lock(output->packet_mutex);
        if (output->info.encoded_packet && output->data)
            output->info.encoded_packet(output->data, &packet);
    }
    // Only the copy made for the callbacks is released. Without callbacks the data still belongs
    // to the shared packet.
    if (owned)
        rir_encoder_packet_release(&packet);
}

// The output's video encoders, then its audio encoders, leaving out empty slots; returns how many.
size_t collect_encoders(rir_output_t *output, rir_encoder_t *(&all)[kMaxEncoders])
{
    // The result is packed: with video slots 0 and 2 and audio slot 0 filled, all[0] to all[2] are
    // set and 3 is returned. The array has room for every slot, so n needs no check.
    size_t n = 0;
    for (rir_encoder_t *encoder : output->video_encoders)
        if (encoder)
            all[n++] = encoder;
    for (rir_encoder_t *encoder : output->audio_encoders)
        if (encoder)
            all[n++] = encoder;
    return n;
}

namespace {

// The sink that start_encoders gives to each encoder. Everything an encoder sends to this output
// passes here first, either straight on to deliver_packet or through the shared drain while one
// exists for the output.
void packet_from_encoder(rir_output_t *output, encoder_packet *shared)
{
    // An encoder may already be running for another output when this one attaches to it. Its
    // packets are dropped until begin_capture sets the flag, and again once a stop has cleared it.
    if (!output->capturing.load())
        return;
    // The shared_ptr keeps the drain alive for the length of this call, even if the stopping
    // thread ends it meanwhile.
    if (std::shared_ptr<SharedDrain> drain = find_drain(output))
        drain_packet(*drain, shared);
    else
        deliver_packet(output, shared);
}

// Takes the encoders out of the pipeline as one group, then ends this output's use of each. It is
// also called after a partly failed start, so it passes on encoders that were never started for
// this output.
void stop_encoders(rir_output_t *output)
{
    rir_encoder_t *all[kMaxEncoders] = {};
    const size_t n = collect_encoders(output, all);
    pipeline_remove(all, n);
    for (size_t i = 0; i < n; ++i)
        vex::encoder::stop(all[i], output);
}

void add_active(rir_output_t *output)
{
    ActiveList &a = active_list();
    std::lock_guard lock(a.mutex);
    a.outputs.push_back(output);
}

void remove_active(rir_output_t *output)
{
    ActiveList &a = active_list();
    std::lock_guard lock(a.mutex);
    std::erase(a.outputs, output);
}

// Ends the capture and raises "stop" (once) and "deactivate".
void finish(rir_output_t *output, int code)
{
    // The mutex is recursive: signal_stop, stop_output and finish_deferred_stop already hold it
    // when they call this.
    std::lock_guard lock(output->state_mutex);
    // Whoever clears the flag first ends the run. Any later call for the same run finds it false
    // and raises nothing, so handlers see one "stop" per run.
    if (!output->pending.exchange(false))
        return;
    // All run flags are cleared before "stop" is raised, so a handler that queries the output, or
    // starts it again, finds the run already over.
    output->capturing.store(false);
    output->reconnecting.store(false);
    output->stopping.store(false);
    output->stop_deferred.store(false);
    output->delay_active.store(false);
    // A stream that was refused while connecting never became active: it gets "stop", but no
    // "deactivate" that would lack its "activate".
    const bool was_active = output->active.exchange(false);
    // Done before the signal, so a "stop" handler that asks for the active output count no longer
    // finds this one in it.
    remove_active(output);
    uint8_t stack[512];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    calldata_set_ptr(&params, "output", output);
    calldata_set_int(&params, "code", code);
    const std::string error = rir_output_get_last_error(output);
    calldata_set_string(&params, "last_error", error.c_str());
    blog(LOG_INFO, "Output '%s': stopped (code %d)", output->name.c_str(), code);
    signal_handler_signal(output->signal_handler, "stop", &params);
    if (was_active)
        simple_signal(output, "deactivate");
}

} // namespace

// Runs before the type itself starts. On failure the encoders already started are stopped here, so
// the caller has only its own flags to undo. Raw outputs have no encoders to start and succeed at
// once.
bool start_encoders(rir_output_t *output)
{
    if (!uses_encoders(output))
        return true;
    // The sink holds the bare output pointer, so stop_encoders must have run before the output is
    // deleted.
    auto sink = [output](encoder_packet *packet) { packet_from_encoder(output, packet); };
    if (output->info.flags & RIR_OUTPUT_VIDEO) {
        // The first video slot must be filled, the others may be empty. For audio any one filled
        // slot is enough.
        if (!output->video_encoders[0]) {
            rir_output_set_last_error(output, "No video encoder is set.");
            return false;
        }
        for (rir_encoder_t *encoder : output->video_encoders) {
            if (!encoder)
                continue;
            // An encoder that already has a video source keeps it. Otherwise it takes the
            // output's, and the program's own when the output has none.
            if (!encoder->video)
                encoder->video = output->video ? output->video : rir_get_video();
            if (!vex::encoder::start(encoder, output, sink)) {
                rir_output_set_last_error(output, "The video encoder failed to start.");
                stop_encoders(output);
                return false;
            }
        }
    }
    if (output->info.flags & RIR_OUTPUT_AUDIO) {
        if (!audio_encoder_count(output)) {
            rir_output_set_last_error(output, "No audio encoder is set.");
            // The video encoders were started above and must not be left running for an output
            // that will not start.
            stop_encoders(output);
            return false;
        }
        for (rir_encoder_t *encoder : output->audio_encoders) {
            if (!encoder)
                continue;
            if (!encoder->audio)
                encoder->audio = output->audio;
            if (!vex::encoder::start(encoder, output, sink)) {
                rir_output_set_last_error(output, "The audio encoder failed to start.");
                stop_encoders(output);
                return false;
            }
        }
    }
    return true;
}

// Called once the type is connected or its file is open. Until then the encoders are started but
// their packets go nowhere.
void begin_capture(rir_output_t *output)
{
    std::lock_guard lock(output->state_mutex);
    // A second call in the same run, for instance after a reconnect, changes nothing and raises no
    // second "activate" or "start".
    if (output->capturing.load())
        return;
    // Set before the encoders join the pipeline, since packet_from_encoder would drop the first
    // packets otherwise. The active flag is set before the signals, so their handlers already see
    // the output as active.
    output->capturing.store(true);
    output->active.store(true);
    add_active(output);
    if (uses_encoders(output)) {
        const bool video = output->info.flags & RIR_OUTPUT_VIDEO;
        const bool audio = output->info.flags & RIR_OUTPUT_AUDIO;
        // A count of 0 leaves out a medium the type does not take, even when an encoder sits in
        // one of its slots.
        pipeline_add(output->video_encoders, video ? MAX_OUTPUT_VIDEO_ENCODERS : 0, output->audio_encoders,
                     audio ? MAX_OUTPUT_AUDIO_ENCODERS : 0);
    }
    simple_signal(output, "activate");
    simple_signal(output, "start");
}

// Polls the lock instead of waiting on it. A stop holds the lock while it joins this very thread,
// so a blocking lock would leave both waiting for each other; the poll sees the stop request
// within about a millisecond and gives up.
bool begin_capture_from_worker(rir_output_t *output, const std::function<bool()> &stopping)
{
    for (;;) {
        if (stopping())
            return false;
        if (output->state_mutex.try_lock()) {
            // Asked again under the lock, because a stop may have been requested between the first
            // question and getting the lock.
            const bool stop = stopping();
            // begin_capture takes the lock a second time on this thread, which the recursive mutex
            // allows.
            if (!stop)
                begin_capture(output);
            output->state_mutex.unlock();
            return !stop;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Capture ends before the encoders are stopped, so packets they still flush are dropped: the type
// can no longer send them. A requested stop uses the opposite order. Types must not call this on a
// thread that their stop callback joins.
void signal_stop(rir_output_t *output, int code)
{
    std::lock_guard lock(output->state_mutex);
    // The run may have ended already through a requested stop. The code is then ignored and the
    // one reported earlier stands.
    if (!output->pending.load())
        return;
    output->capturing.store(false);
    stop_encoders(output);
    output->info.stop(output->data, 0);
    output->stop_code.store(code);
    finish(output, code);
}

void finish_deferred_stop(rir_output_t *output)
{
    // A forced stop or a new start may take the run over first: both clear stop_deferred, and a
    // start holds the lock while it waits for this thread to end.
    while (!output->state_mutex.try_lock()) {
        // Someone else has taken over the run, so this thread leaves without touching it. Waiting
        // on for the lock would block a start that is waiting for this thread.
        if (!output->stop_deferred.load())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop above already locked the mutex. adopt_lock takes that over, so that every return
    // below unlocks it once.
    std::lock_guard lock(output->state_mutex, std::adopt_lock);
    // Checked again under the lock, since a forced stop may have finished the run just before the
    // lock was free.
    if (!output->pending.load() || !output->stop_deferred.load())
        return;
    // The 0 tells the type to end at once: what it held back is sent by now.
    output->info.stop(output->data, 0);
    finish(output, output->stop_code.load());
}

void stream_server_and_key(rir_output_t *output, std::string *server, std::string *key)
{
    server->clear();
    key->clear();
    // A service decides both values. If it has no address or key, the result is empty and the
    // output's settings are not consulted.
    if (rir_service_t *service = rir_output_get_service(output)) {
        const char *url = rir_service_get_connect_info(service, RIR_SERVICE_CONNECT_INFO_SERVER_URL);
        const char *stream_key = rir_service_get_connect_info(service, RIR_SERVICE_CONNECT_INFO_STREAM_KEY);
        *server = url ? url : "";
        *key = stream_key ? stream_key : "";
        return;
    }
    auto text = [output](const char *name) {
        const char *value = rir_data_get_string(output->settings, name);
        return std::string(value ? value : "");
    };
    *server = text("url");
    // "server" counts only when "url" is empty, so with both set "url" wins.
    if (server->empty())
        *server = text("server");
    *key = text("key");
}

void join_stopper_thread(std::thread &stopper)
{
    if (!stopper.joinable())
        return;
    // Detaching leaves the std::thread object empty. It can then be assigned or destroyed, which
    // would end the program if it were still joinable.
    if (stopper.get_id() == std::this_thread::get_id())
        stopper.detach();
    else
        stopper.join();
}

// Only the reconnecting flag changes: capture goes on, the output stays active and its encoders
// keep running between the attempts.
void signal_reconnect(rir_output_t *output, int timeout_sec)
{
    output->reconnecting.store(true);
    uint8_t stack[128];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    calldata_set_ptr(&params, "output", output);
    calldata_set_int(&params, "timeout_sec", timeout_sec);
    signal_handler_signal(output->signal_handler, "reconnect", &params);
}

void signal_reconnect_success(rir_output_t *output)
{
    output->reconnecting.store(false);
    simple_signal(output, "reconnect_success");
}

} // namespace vex::output

using namespace vex::output;

// `size` is the caller's size of the info struct: a module built with a shorter one is accepted, a
// longer one is refused. An id, create, start and stop are required; the other callbacks are
// tested before use or belong to encoded types.
void rir_register_output_s(const struct rir_output_info *info, size_t size)
{
    if (!info || !info->id || !info->create || !info->start || !info->stop || size > sizeof(rir_output_info))
        return;
    Registry &r = registry();
    std::lock_guard lock(r.types.mutex());
    // The lock is held from here to the entry in the foreign map, so that no reader finds the type
    // without its module. When nothing is added, the map stays as it was.
    const rir_output_info *added = r.types.add_locked(vex::core::copy_table(info, size));
    if (!added)
        return;
    rir_module_t *module = rir_module_loading();
    if (module && !rir_module_is_builtin(module)) {
        // The module's own name, else its file's name without folder and extension.
        const char *name = rir_get_module_name(module);
        std::string shown = name ? name : "";
        if (shown.empty()) {
            const char *file = rir_get_module_file_name(module);
            shown = file ? file : "";
            // "/opt/x/foo.so" becomes "foo.so" and then "foo". Without a slash find_last_of gives
            // npos, and npos + 1 is 0, so the whole name is kept; without ".so" the second step
            // keeps it whole as well.
            shown = shown.substr(shown.find_last_of('/') + 1);
            shown = shown.substr(0, shown.rfind(".so"));
        }
        r.foreign[added->id] = shown;
    }
}

namespace {

// Gives the hotkeys the output registered the bindings saved for them (by name).
void load_output_hotkeys(rir_output_t *output, rir_data_t *hotkey_data)
{
    if (!hotkey_data)
        return;
    struct Found
    {
        rir_output_t *output;
        std::vector<std::pair<rir_hotkey_id, std::string>> keys;
    } found{output, {}};
    // The ids are collected first and loaded after the enumeration has ended, so that no hotkey is
    // changed while the list is being walked.
    rir_enum_hotkeys(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *f = static_cast<Found *>(data);
            // Comparing the registerer too keeps out hotkeys that other outputs registered under
            // the same name.
            if (rir_hotkey_get_registerer_type(key) == RIR_HOTKEY_REGISTERER_OUTPUT &&
                rir_hotkey_get_registerer(key) == f->output)
                f->keys.emplace_back(id, rir_hotkey_get_name(key));
            return true;
        },
        &found);
    for (const auto &[id, key_name] : found.keys) {
        rir_data_array_t *bindings = rir_data_get_array(hotkey_data, key_name.c_str());
        if (bindings)
            rir_hotkey_load(id, bindings);
        rir_data_array_release(bindings);
    }
}

} // namespace

// Returns an output with one reference, which the caller releases, or null for an unknown type or
// a failed create. The video and audio default to the program's own until rir_output_set_media
// replaces them.
rir_output_t *rir_output_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *hotkey_data)
{
    const rir_output_info *info = find_type(id);
    if (!info) {
        blog(LOG_WARNING, "Output type '%s' not found", id ? id : "(null)");
        return nullptr;
    }
    auto *output = new rir_output;
    output->info = *info;
    output->name = name ? name : "";
    output->settings = vex::core::settings_with_defaults(info->get_defaults, settings);
    output->signal_handler = signal_handler_create();
    signal_handler_add_array(output->signal_handler, kSignals);
    output->procs = proc_handler_create();
    output->video = rir_get_video();
    output->audio = rir_get_audio();
    output->weak = new rir_weak_output;
    output->weak->target = output;
    // The type's create gets the output itself, so settings, signals, procedures and the weak
    // reference must all be in place by now.
    output->data = info->create(output->settings, output);
    if (!output->data) {
        blog(LOG_WARNING, "Output '%s' of type '%s' failed to be created", output->name.c_str(), id);
        // The normal release also cleans up here: data is null, so the type's destroy is not
        // called.
        rir_output_release(output);
        return nullptr;
    }
    // Comes after create, because the type registers its hotkeys there and only registered ones
    // can take their saved bindings.
    load_output_hotkeys(output, hotkey_data);
    return output;
}

void rir_output_addref(rir_output_t *output)
{
    if (output)
        output->refs.add();
}

// Only the release of the last reference goes past the first test. The order then matters: the run
// ends while the output is still whole, weak references stop resolving, the type is destroyed, and
// only then go the encoders, service and handlers it may still use while being destroyed.
void rir_output_release(rir_output_t *output)
{
    if (!output || !output->refs.release())
        return;
    // Tests pending rather than active, so that an output still connecting is stopped as well.
    if (output->pending.load())
        rir_output_force_stop(output);
    output->weak->clear();
    rir_weak_output_release(output->weak);
    if (output->data && output->info.destroy)
        output->info.destroy(output->data);
    for (rir_encoder_t *&encoder : output->video_encoders)
        rir_encoder_release(encoder);
    for (rir_encoder_t *&encoder : output->audio_encoders)
        rir_encoder_release(encoder);
    rir_service_release(output->service);
    signal_handler_destroy(output->signal_handler);
    proc_handler_destroy(output->procs);
    rir_data_release(output->settings);
    delete output;
}

rir_output_t *rir_output_get_ref(rir_output_t *output)
{
    return vex::core::get_ref(output);
}

// Adds a reference for the caller, who gives it back with rir_weak_output_release.
rir_weak_output_t *rir_output_get_weak_output(rir_output_t *output)
{
    if (!output)
        return nullptr;
    vex::core::weak_addref(output->weak);
    return output->weak;
}

rir_output_t *rir_weak_output_get_output(rir_weak_output_t *weak)
{
    return weak ? weak->lock() : nullptr;
}

void rir_weak_output_addref(rir_weak_output_t *weak)
{
    vex::core::weak_addref(weak);
}

void rir_weak_output_release(rir_weak_output_t *weak)
{
    vex::core::weak_release(weak);
}

const char *rir_output_get_name(const rir_output_t *output)
{
    return output ? output->name.c_str() : nullptr;
}

const char *rir_output_get_id(const rir_output_t *output)
{
    return output ? output->info.id : nullptr;
}

// The changes are merged into the output's own settings, and the type gets the merged result
// rather than only what changed.
void rir_output_update(rir_output_t *output, rir_data_t *settings)
{
    if (!output || !settings)
        return;
    rir_data_apply(output->settings, settings);
    if (output->info.update)
        output->info.update(output->data, output->settings);
}

// The returned settings are the output's own object, not a copy, with a reference that the caller
// releases.
rir_data_t *rir_output_get_settings(const rir_output_t *output)
{
    if (!output)
        return nullptr;
    rir_data_addref(output->settings);
    return output->settings;
}

rir_properties_t *rir_output_properties(const rir_output_t *output)
{
    return output && output->info.get_properties ? output->info.get_properties(output->data) : nullptr;
}

uint32_t rir_output_get_flags(const rir_output_t *output)
{
    return output ? output->info.flags : 0;
}

// An output of a module from outside the bundle that takes the program's video is reported
// to the product ("using_invalid_video"), which tells the user.
static void report_foreign_video(rir_output_t *output)
{
    if (!(output->info.flags & RIR_OUTPUT_VIDEO))
        return;
    // The name is copied under the lock and the signal raised after it is released, so a handler
    // may look up or list output types without blocking on this thread's lock.
    std::string plugin;
    {
        Registry &r = registry();
        std::lock_guard lock(r.types.mutex());
        auto it = r.foreign.find(output->info.id);
        if (it == r.foreign.end())
            return;
        plugin = it->second;
    }
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_string(&cd, "plugin_name", plugin.c_str());
    calldata_set_string(&cd, "output_name", output->name.c_str());
    signal_handler_signal(rir_get_signal_handler(), "using_invalid_video", &cd);
    calldata_free(&cd);
}

// True means only that the type accepted the start. A stream may still be connecting then: "start"
// comes with begin_capture, and a later failure comes as "stop" with a code.
bool rir_output_start(rir_output_t *output)
{
    if (!output)
        return false;
    std::lock_guard lock(output->state_mutex);
    // pending stays set until "stop" is raised, so an output still sending a delayed rest cannot
    // be started again.
    if (output->pending.load())
        return false;
    rir_output_set_last_error(output, nullptr);
    output->stop_code.store(RIR_OUTPUT_SUCCESS);
    output->total_frames.store(0);
    output->paused.store(false); // a new run starts unpaused
    {
        std::lock_guard pause_lock(output->pause_mutex);
        output->pause_spans.clear();
    }
    output->stopping.store(false);
    output->stop_deferred.store(false);
    // Streams hold packets back; the delay counts as active from "starting" on.
    output->delay_active.store(output->delay_sec > 0 && (output->info.flags & RIR_OUTPUT_SERVICE) &&
                               uses_encoders(output));
    simple_signal(output, "starting");
    report_foreign_video(output);
    // pending is not set yet, so a failure here returns false without raising "stop". The reason
    // is left in the last error.
    if (!start_encoders(output)) {
        output->delay_active.store(false);
        return false;
    }
    // Set before the type starts, since signal_stop ignores an output that is not pending and a
    // type may report a failure from inside its start.
    output->pending.store(true);
    if (!output->info.start(output->data)) {
        output->pending.store(false);
        output->delay_active.store(false);
        stop_encoders(output);
        blog(LOG_WARNING, "Output '%s' failed to start: %s", output->name.c_str(), rir_output_get_last_error(output));
        return false;
    }
    return true;
}

namespace {

// A normal stop lets the type send what it still holds (a delayed stream: until the delay has passed,
// "stop" follows later); a forced one ends at once and drops what is held back.
void stop_output(rir_output_t *output, bool force)
{
    std::lock_guard lock(output->state_mutex);
    if (!output->pending.load())
        return;
    // Only the first stop of a run raises "stopping" and stops the encoders. A forced stop during
    // a deferred one skips this part and goes straight to the type.
    if (!output->stopping.exchange(true)) {
        std::shared_ptr<SharedDrain> drain = force ? nullptr : begin_shared_drain(output);
        simple_signal(output, "stopping");
        if (drain)
            drain_shared_encoders(output, drain);
        // The encoders drain and flush first, so that the last packets still reach the type.
        stop_encoders(output);
        // Cleared only after the encoders have stopped, because packet_from_encoder would
        // otherwise drop the packets they flush.
        output->capturing.store(false);
        if (drain)
            end_shared_drain(drain);
    } else if (!force) {
        return; // already sending out what is held back
    }
    // Cleared before the call so that what is read after it is this call's answer: a type that
    // needs more time sets the flag again.
    output->stop_deferred.store(false);
    // 0 means at once, any other value is the time of the request. The max keeps a clock reading
    // of 0 from being taken for a forced stop.
    output->info.stop(output->data, force ? 0 : std::max<uint64_t>(os_gettime_ns(), 1));
    // The type still holds packets back. The run stays pending until finish_deferred_stop or a
    // forced stop ends it.
    if (output->stop_deferred.load())
        return;
    finish(output, output->stop_code.load());
}

} // namespace

void rir_output_stop(rir_output_t *output)
{
    if (output)
        stop_output(output, false);
}

void rir_output_force_stop(rir_output_t *output)
{
    if (output)
        stop_output(output, true);
}

// True from begin_capture to finish. An output that was started but is still connecting is not
// active yet.
bool rir_output_active(const rir_output_t *output)
{
    return output && output->active.load();
}

bool rir_output_reconnecting(const rir_output_t *output)
{
    return output && output->reconnecting.load();
}

bool rir_output_can_pause(const rir_output_t *output)
{
    return output && (output->info.flags & RIR_OUTPUT_CAN_PAUSE);
}

// Returns false when the type cannot pause or the output is not active. Asking for the state it is
// already in gives true, with no signal and no new span.
bool rir_output_pause(rir_output_t *output, bool pause)
{
    if (!output || !rir_output_can_pause(output) || !output->active.load())
        return false;
    {
        // Frames are left out by when they were captured, not by when their packets come out.
        std::lock_guard lock(output->pause_mutex);
        // The flag changes under the same lock as the spans, so a reader holding the lock sees
        // both agree. A pause at 5 s that ends at 8 s first adds (5 s, UINT64_MAX), and the resume
        // then turns it into (5 s, 8 s).
        if (output->paused.exchange(pause) == pause)
            return true;
        const uint64_t now = os_gettime_ns();
        if (pause)
            output->pause_spans.emplace_back(now, UINT64_MAX);
        else if (!output->pause_spans.empty())
            output->pause_spans.back().second = now;
    }
    // The resumed recording starts at a key frame: ask for one now rather than wait a whole interval.
    if (!pause)
        for (rir_encoder_t *encoder : output->video_encoders)
            if (encoder)
                rir_encoder_set_request_keyframe(encoder, true);
    simple_signal(output, pause ? "pause" : "unpause");
    return true;
}

bool rir_output_paused(const rir_output_t *output)
{
    return output && output->paused.load();
}

const char *rir_output_get_last_error(rir_output_t *output)
{
    if (!output)
        return nullptr;
    std::lock_guard lock(output->error_mutex);
    return output->last_error.c_str();
}

void rir_output_set_last_error(rir_output_t *output, const char *message)
{
    if (!output)
        return;
    std::lock_guard lock(output->error_mutex);
    output->last_error = message ? message : "";
}

void rir_output_set_media(rir_output_t *output, video_t *video, audio_t *audio)
{
    if (!output || output->active.load())
        return;
    output->video = video;
    output->audio = audio;
}

video_t *rir_output_video(const rir_output_t *output)
{
    return output ? output->video : nullptr;
}

audio_t *rir_output_audio(const rir_output_t *output)
{
    return output ? output->audio : nullptr;
}

// Replaces the whole mask with one bit: index 2 gives mask 4. The index must be below the number
// of bits in a size_t.
void rir_output_set_mixer(rir_output_t *output, size_t mixer_idx)
{
    if (output && !output->active.load())
        output->mixer_mask = size_t(1) << mixer_idx;
}

// Gives the lowest track of the mask: 6 (tracks 1 and 2) gives 1. An empty mask gives 0, just as
// track 0 does.
size_t rir_output_get_mixer(const rir_output_t *output)
{
    if (!output)
        return 0;
    for (size_t i = 0; i < 8 * sizeof(size_t); ++i)
        if (output->mixer_mask & (size_t(1) << i))
            return i;
    return 0;
}

void rir_output_set_mixers(rir_output_t *output, size_t mixers)
{
    if (output && !output->active.load())
        output->mixer_mask = mixers;
}

size_t rir_output_get_mixers(const rir_output_t *output)
{
    return output ? output->mixer_mask : 0;
}

void rir_output_set_video_encoder(rir_output_t *output, rir_encoder_t *encoder)
{
    rir_output_set_video_encoder2(output, encoder, 0);
}

// The output holds its own reference, so the caller may release the encoder afterwards. A wrong
// encoder type, a slot out of range or an active output leaves the slot unchanged.
void rir_output_set_video_encoder2(rir_output_t *output, rir_encoder_t *encoder, size_t idx)
{
    if (!output || idx >= MAX_OUTPUT_VIDEO_ENCODERS || output->active.load())
        return;
    if (encoder && encoder->info.type != RIR_ENCODER_VIDEO)
        return;
    // The new reference is taken before the old one is dropped, so setting the same encoder again
    // cannot free it in between.
    rir_encoder_t *ref = rir_encoder_get_ref(encoder);
    rir_encoder_release(output->video_encoders[idx]);
    output->video_encoders[idx] = ref;
}

void rir_output_set_audio_encoder(rir_output_t *output, rir_encoder_t *encoder, size_t idx)
{
    if (!output || idx >= MAX_OUTPUT_AUDIO_ENCODERS || output->active.load())
        return;
    if (encoder && encoder->info.type != RIR_ENCODER_AUDIO)
        return;
    // Single-track outputs take one audio encoder.
    if (idx > 0 && !(output->info.flags & RIR_OUTPUT_MULTI_TRACK))
        return;
    rir_encoder_t *ref = rir_encoder_get_ref(encoder);
    rir_encoder_release(output->audio_encoders[idx]);
    output->audio_encoders[idx] = ref;
}

rir_encoder_t *rir_output_get_video_encoder(const rir_output_t *output)
{
    return rir_output_get_video_encoder2(output, 0);
}

// The encoder is returned without a new reference: it stays valid only as long as the slot or the
// caller holds one.
rir_encoder_t *rir_output_get_video_encoder2(const rir_output_t *output, size_t idx)
{
    return output && idx < MAX_OUTPUT_VIDEO_ENCODERS ? output->video_encoders[idx] : nullptr;
}

rir_encoder_t *rir_output_get_audio_encoder(const rir_output_t *output, size_t idx)
{
    return output && idx < MAX_OUTPUT_AUDIO_ENCODERS ? output->audio_encoders[idx] : nullptr;
}

// Ignored for types without the service flag. As with encoders, the new reference is taken before
// the old one is released.
void rir_output_set_service(rir_output_t *output, rir_service_t *service)
{
    if (!output || output->active.load() || !(output->info.flags & RIR_OUTPUT_SERVICE))
        return;
    rir_service_t *ref = rir_service_get_ref(service);
    rir_service_release(output->service);
    output->service = ref;
}

rir_service_t *rir_output_get_service(const rir_output_t *output)
{
    return output ? output->service : nullptr;
}

// Takes effect at the next start, which decides whether the run is delayed at all: a type without
// service or encoders ignores the seconds.
void rir_output_set_delay(rir_output_t *output, uint32_t delay_sec, uint32_t flags)
{
    if (!output || output->active.load())
        return;
    output->delay_sec = delay_sec;
    output->delay_flags = flags;
}

uint32_t rir_output_get_delay(const rir_output_t *output)
{
    return output ? output->delay_sec : 0;
}

// Unlike rir_output_get_delay, this gives 0 unless the current run really holds packets back.
uint32_t rir_output_get_active_delay(const rir_output_t *output)
{
    return output && output->delay_active.load() ? output->delay_sec : 0;
}

// Negative values count as 0. There is no test for an active output, so the settings can change
// during a run.
void rir_output_set_reconnect_settings(rir_output_t *output, int retry_count, int retry_sec)
{
    if (!output)
        return;
    output->reconnect_retry_max = retry_count < 0 ? 0 : retry_count;
    output->reconnect_retry_sec = retry_sec < 0 ? 0 : retry_sec;
}

void rir_output_add_packet_callback(rir_output_t *output, rir_encoded_packet_cb packet_cb, void *param)
{
    if (!output || !packet_cb)
        return;
    std::lock_guard lock(output->callback_mutex);
    output->packet_callbacks.add(packet_cb, param);
}

void rir_output_remove_packet_callback(rir_output_t *output, rir_encoded_packet_cb packet_cb, void *param)
{
    if (!output)
        return;
    std::lock_guard lock(output->callback_mutex);
    output->packet_callbacks.remove_all(packet_cb, param);
}

signal_handler_t *rir_output_get_signal_handler(const rir_output_t *output)
{
    return output ? output->signal_handler : nullptr;
}

proc_handler_t *rir_output_get_proc_handler(const rir_output_t *output)
{
    return output ? output->procs : nullptr;
}

uint64_t rir_output_get_total_bytes(const rir_output_t *output)
{
    return output && output->info.get_total_bytes ? output->info.get_total_bytes(output->data) : 0;
}

int rir_output_get_frames_dropped(const rir_output_t *output)
{
    return output && output->info.get_dropped_frames ? output->info.get_dropped_frames(output->data) : 0;
}

// The video packets handed over since the last start, including those the type went on to drop.
int rir_output_get_total_frames(const rir_output_t *output)
{
    return output ? output->total_frames.load() : 0;
}

float rir_output_get_congestion(rir_output_t *output)
{
    if (!output || !output->info.get_congestion)
        return 0.0f;
    const float value = output->info.get_congestion(output->data);
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// -1 means no connect time is known, also for types that do not report one.
int rir_output_get_connect_time_ms(rir_output_t *output)
{
    return output && output->info.get_connect_time_ms ? output->info.get_connect_time_ms(output->data) : -1;
}

bool rir_enum_output_types(size_t idx, const char **id)
{
    ensure_builtin_types();
    const char *found = registry().types.id_at(idx);
    if (id)
        *id = found;
    return found != nullptr;
}

// Returns whether a type speaks the protocol, even when enum_cb ended the listing early.
bool rir_enum_output_types_with_protocol(const char *protocol, void *data, bool (*enum_cb)(void *data, const char *id))
{
    if (!protocol || !enum_cb)
        return false;
    ensure_builtin_types();
    std::vector<const char *> ids;
    registry().types.for_each([&](const rir_output_info &info) {
        if (!info.protocols)
            return;
        // Wrapped in semicolons so that only whole names match: ";RTMP;RTMPS;" contains ";RTMP;",
        // while a search for "RTM" finds nothing.
        const std::string list = std::string(";") + info.protocols + ";";
        if (list.find(std::string(";") + protocol + ";") != std::string::npos)
            ids.push_back(info.id);
    });
    // The callbacks run after the walk over the types is over, so they may call the registry
    // themselves.
    for (const char *id : ids)
        if (!enum_cb(data, id))
            break;
    return !ids.empty();
}

bool rir_is_output_protocol_registered(const char *protocol)
{
    // The callback stops at the first type, since only the return value is of interest.
    return rir_enum_output_types_with_protocol(protocol, nullptr, [](void *, const char *) { return false; });
}

uint32_t rir_get_output_flags(const char *id)
{
    const rir_output_info *info = find_type(id);
    return info ? info->flags : 0;
}

rir_properties_t *rir_get_output_properties(const char *id)
{
    const rir_output_info *info = find_type(id);
    // There is no output here, so the type's get_properties must cope with null data.
    return info && info->get_properties ? info->get_properties(nullptr) : nullptr;
}

rir_data_t *rir_output_defaults(const char *id)
{
    const rir_output_info *info = find_type(id);
    if (!info)
        return nullptr;
    return vex::core::settings_with_defaults(info->get_defaults);
}

const char *rir_get_output_supported_video_codecs(const char *id)
{
    const rir_output_info *info = find_type(id);
    return info ? info->encoded_video_codecs : nullptr;
}

const char *rir_get_output_supported_audio_codecs(const char *id)
{
    const rir_output_info *info = find_type(id);
    return info ? info->encoded_audio_codecs : nullptr;
}

void rir_output_set_orbin_vudizara(rir_output_t *output, bool active)
{
    if (output)
        output->orbin_vudizara.store(active);
}

bool rir_output_get_orbin_vudizara(const rir_output_t *output)
{
    return output && output->orbin_vudizara.load();
}

void vex_output_set_main_handler(rir_output_t *output, bool owned)
{
    if (output)
        output->main_handler.store(owned);
}

namespace {
std::atomic<int> g_stream_total_frames{0};
std::atomic<int> g_stream_dropped_frames{0};
} // namespace

void vex_update_stream_frames(int total_frames, int dropped_frames)
{
    g_stream_total_frames.store(total_frames);
    g_stream_dropped_frames.store(dropped_frames);
}

bool vex_statistics_get_dump(rir_output_t *output, struct vex_statistics_dump *dump)
{
    // Zeroed before the other checks, so a caller that ignores a false result reads zeros.
    if (dump)
        std::memset(dump, 0, sizeof(*dump));
    if (!output || !dump || !output->active.load())
        return false;
    const vex::output::StageAverages a = vex::output::stats_averages(output);
    dump->encoderAvgTs = a.encode;
    dump->interleaveAvgTs = a.interleave;
    dump->encodingEndTs = a.encode_end;
    dump->rtmpSendAvgTs = a.send;
    // The plain encode time is left out because encode_end already contains it: with encode 3 ms,
    // encode_end 5, interleave 1 and send 2, the total is 8 ms.
    dump->totalAvgTs = a.encode_end + a.interleave + a.send;
    return true;
}

int64_t vex_output_avg_send_time_ms(rir_output_t *output)
{
    if (!output || !output->active.load())
        return 0;
    // Rounded up: a send that takes any time at all does not read as 0 ms.
    const int64_t ns = vex::output::stats_averages(output).send;
    // 1 ns gives 1 ms, exactly 1,000,000 ns also gives 1, and 1,000,001 ns gives 2.
    return ns > 0 ? (ns + 999999) / 1000000 : 0;
}

// Only the outputs started outside the main window's output handlers count.
int vex_get_active_output_count(void)
{
    ActiveList &a = active_list();
    std::lock_guard lock(a.mutex);
    return int(std::count_if(a.outputs.begin(), a.outputs.end(),
                             [](const rir_output_t *output) { return !output->main_handler.load(); }));
}

// The index counts only the outputs that vex_get_active_output_count counts: with a main window
// output first and two others after it, index 0 is the second entry of the list. Out of range
// gives null.
const char *vex_get_active_output_name(int idx)
{
    ActiveList &a = active_list();
    std::lock_guard lock(a.mutex);
    // The names stay valid until the list changes again.
    a.names.clear();
    for (rir_output_t *output : a.outputs) {
        if (!output->main_handler.load())
            a.names.push_back(output->name);
    }
    if (idx < 0 || size_t(idx) >= a.names.size())
        return nullptr;
    return a.names[size_t(idx)].c_str();
}

// Called ahead of every type lookup or listing. A thread that arrives during the first call waits
// until all built-in types are there.
void vex::output::ensure_builtin_types()
{
    static std::once_flag once;
    // The register functions must not look up a type themselves: that would enter call_once again
    // on the same flag and never return.
    std::call_once(once, [] {
        register_ffmpeg_outputs();
        register_hls_output();
        register_ffmpeg_raw_output();
    });
}
