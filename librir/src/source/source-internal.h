#pragma once

// Private structures of sources, filters and the type registry.

#include "util/callback-list.h"
#include "util/handle-refs.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/graphics.h"
#include "rir/signal.h"
#include "rir/proc.h"
#include "rir/calldata.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct rir_scene;

namespace vex::core {

// A registered type: a full copy of the module's description and its extension table.
struct SourceType
{
    rir_source_info info{};
    std::string id;
    std::string unversioned_id;
    vex_source_info ext{};
    bool has_ext = false;
    rir_data_t *plugin_data = nullptr; // type-wide private data
};

// Null when the id is not registered. Types are never unregistered while the core runs.
const SourceType *find_type(const char *id);
// The placeholder type of a source whose type is not registered.
const SourceType *placeholder_type(rir_source_type type);
// Built-in types of the core (scenes, groups, transitions), registered once.
void register_core_types();
// The share of its sound a source keeps in a running transition on an output: falling from 1 to 0
// for what only the transition's start shows, rising for what only its destination shows, 1 for
// everything else (any thread).
float transition_audio_gain(const rir_source_t *source);

struct TransitionState;
struct AsyncFrames;

} // namespace vex::core

struct rir_weak_source : vex::core::WeakRef<rir_source>
{
};

struct rir_source
{
    vex::core::RefCount refs;
    rir_weak_source *control = nullptr;

    const vex::core::SourceType *type = nullptr;
    std::string id; // as created (versioned)
    std::string unversioned_id;
    bool placeholder = false;
    bool is_private = false;

    mutable std::mutex mutex; // name, settings pointers, filters
    // Name and uuid change only through rir_source_set_name and set_source_uuid,
    // which keep the lookup index with them.
    std::string name;
    std::string uuid;
    uint64_t seq = 0; // creation order
    rir_data_t *settings = nullptr;
    rir_data_t *private_settings = nullptr;
    void *context = nullptr;

    signal_handler_t *signals = nullptr;
    proc_handler_t *procs = nullptr;

    std::atomic<int> active{0};
    std::atomic<int> showing{0};
    std::atomic<bool> removed{false};
    std::atomic<bool> destroying{false};
    std::atomic<bool> enabled{true};
    std::atomic<bool> hidden{false};
    std::atomic<uint32_t> flags{0};
    std::atomic<int> failed_sub_code{0};

    // Audio state (the mixer reads it).
    std::atomic<bool> muted{false};
    std::atomic<float> volume{1.0f};
    std::atomic<float> balance{0.5f};
    std::atomic<int64_t> sync_offset{0};
    std::atomic<int> monitoring{0};
    std::atomic<uint32_t> mixers{0xFF};
    std::atomic<bool> audio_active{true};
    std::atomic<bool> push_to_mute{false};
    std::atomic<bool> push_to_talk{false};
    std::atomic<uint64_t> push_to_mute_delay{0};
    std::atomic<uint64_t> push_to_talk_delay{0};
    vex::core::CallbackList<rir_source_audio_capture_t> audio_captures;
    vex::core::CallbackList<rir_source_raw_audio_capture_t> raw_audio_captures;
    std::atomic<int> deinterlace_mode{0};
    std::atomic<uint32_t> late_frames{0}; // new pictures it could not deliver in time
    std::atomic<int> deinterlace_order{0};

    // Filters in the order they apply: index 0 works on the source's own picture.
    std::vector<rir_source *> filters;
    rir_source *filter_parent = nullptr; // weak: the parent outlives its filters' attachment
    // Filter rendering (graphics context).
    gs_texrender_t *filter_render = nullptr;
    bool filter_rendered = false;

    // Asynchronous video: the latest frame as a texture (graphics context).
    std::mutex async_mutex;
    std::shared_ptr<vex::core::AsyncFrames> async_frames; // the frame buffers (source-render.cpp)
    uint32_t async_width = 0;
    uint32_t async_height = 0;
    bool async_dirty = false;
    bool async_first = true; // until the first frame since creation or since the picture was cleared
    gs_texture_t *async_texture = nullptr;

    // Scene or group behind a source of type "scene" or "group".
    rir_scene *scene = nullptr;
    // Transition state of transition sources.
    vex::core::TransitionState *transition = nullptr;
};

namespace vex::core {

// Creates a source; an unregistered id gives a placeholder of the given kind (a filter
// record's placeholder must still be a filter).
rir_source_t *create_source_as(const char *id, const char *name, rir_data_t *settings, bool is_private,
                               rir_source_type unknown_kind);
// Gives the source another uuid (the one of its saved record) and keeps the lookup index.
void set_source_uuid(rir_source_t *source, const std::string &uuid);
// Gives the source `uuid` unless another source that is not removed has it; false then, and the source
// keeps the uuid it has.
bool claim_source_uuid(rir_source_t *source, const std::string &uuid);
// Emits a signal of the source and optionally the matching global signal ("source_" + name).
void source_signal(rir_source_t *source, const char *signal, const char *global_signal = nullptr);
// Queued to the destroy thread by the last release.
void destroy_source(rir_source_t *source);
// Hands an object to the destroy thread.
void queue_destroy(std::function<void()> task);
// The source's own picture (no filters).
void render_raw(rir_source_t *source);
// The size the source shows with its filters.
uint32_t source_width(rir_source_t *source);
uint32_t source_height(rir_source_t *source);
// Ticks every source (render thread, graphics context).
void tick_all_sources(float seconds);
// The same with the exact step of canvas time the tick stands for (vex_get_video_tick_step_ns);
// `live` for the render thread's clocked loop (vex_video_tick_is_live).
void tick_all_sources_exact(float seconds, uint64_t step_ns, bool live);
// Frees the graphics resources of a source (graphics context).
void free_source_graphics(rir_source_t *source);
// Object liveness registry for vex_is_alive.
void register_alive(void *obj, int kind);
void unregister_alive(void *obj);
// 1 source, 2 scene item, 3 scene or group; 0 when not alive.
int alive_kind(void *obj);

// Canvas size of the main video.
uint32_t base_width();
uint32_t base_height();

} // namespace vex::core
