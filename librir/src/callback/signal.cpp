// Signal handlers. Each signal has a recursive lock held while it runs, so a
// handler may connect or disconnect on its own thread, and a disconnect from
// another thread returns only once the callback is no longer running.
#include <rir/signal.h>
#include <rir/base.h>
#include "decl.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Held through shared_ptr so that an entry erased while its signal runs stays valid in the
// snapshot being walked.
struct Connection
{
    signal_callback_t callback = nullptr;
    void *data = nullptr;
    // Set when this connection took a reference on the handler, which disconnecting has to give
    // back.
    bool keeps_ref = false;
    // Cleared on disconnect. A snapshot taken earlier still lists the entry, and this flag is what
    // keeps it from being called.
    std::atomic<bool> connected{true};
};

struct GlobalConnection
{
    global_signal_callback_t callback = nullptr;
    void *data = nullptr;
    std::atomic<bool> connected{true};
};

// The two declaration members are written once, under signals_lock, when the signal is added; lock
// guards connections.
struct Signal
{
    std::string decl_text;
    rir::callback::Decl decl;
    std::recursive_mutex lock;
    std::vector<std::shared_ptr<Connection>> connections;
};

} // namespace

struct signal_handler
{
    // Starts at 1 for the creator. Each connection made with keeps_ref and each signal in progress
    // adds one.
    std::atomic<long> refs{1};
    // Guards the signals map and is let go before callbacks run, so a callback may look up or
    // declare signals.
    std::mutex signals_lock;
    std::map<std::string, std::shared_ptr<Signal>> signals;
    // Recursive because global callbacks run with it held and may themselves connect or disconnect
    // global callbacks.
    std::recursive_mutex global_lock;
    std::vector<std::shared_ptr<GlobalConnection>> global_connections;
};

namespace {

void handler_release(signal_handler_t *handler)
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference. With 3
    // held, successive releases see 3, 2 and 1, and the third one deletes.
    if (handler && handler->refs.fetch_sub(1) == 1)
        delete handler;
}

// The result shares ownership, so the Signal and its lock stay valid after signals_lock is
// released, even if the handler is deleted meanwhile.
std::shared_ptr<Signal> find_signal(signal_handler_t *handler, const char *name)
{
    if (!handler || !name)
        return nullptr;
    std::lock_guard guard(handler->signals_lock);
    const auto it = handler->signals.find(name);
    return it == handler->signals.end() ? nullptr : it->second;
}

// Callback and data together identify a connection. Repeating a pair changes nothing and takes no
// reference, even if keeps_ref differs, so a single disconnect undoes any number of connects.
void connect_internal(signal_handler_t *handler, const char *signal, signal_callback_t callback, void *data,
                      bool keeps_ref)
{
    if (!handler || !signal || !callback)
        return;
    std::shared_ptr<Signal> sig = find_signal(handler, signal);
    if (!sig) {
        blog(LOG_WARNING, "signal_handler_connect: signal '%s' not found", signal);
        return;
    }
    std::lock_guard guard(sig->lock);
    for (const auto &conn : sig->connections) {
        if (conn->callback == callback && conn->data == data)
            return;
    }
    auto conn = std::make_shared<Connection>();
    conn->callback = callback;
    conn->data = data;
    conn->keeps_ref = keeps_ref;
    if (keeps_ref)
        handler->refs.fetch_add(1);
    sig->connections.push_back(std::move(conn));
}

// The closing nullptr is where signal_handler_add_array stops.
const char *const k_global_signals[] = {
    "void source_create(ptr source)",
    "void source_destroy(ptr source)",
    "void source_remove(ptr source)",
    "void source_update(ptr source)",
    "void source_save(ptr source)",
    "void source_load(ptr source)",
    "void source_activate(ptr source)",
    "void source_deactivate(ptr source)",
    "void source_show(ptr source)",
    "void source_hide(ptr source)",
    "void source_audio_activate(ptr source)",
    "void source_audio_deactivate(ptr source)",
    "void source_filter_add(ptr source, ptr filter)",
    "void source_filter_remove(ptr source, ptr filter)",
    "void source_rename(ptr source, string new_name, string prev_name)",
    "void source_volume(ptr source, in out float volume)",
    "void source_volume_level(ptr source, float level, float magnitude, float peak)",
    "void source_transition_start(ptr source)",
    "void source_transition_video_stop(ptr source)",
    "void source_transition_stop(ptr source)",
    "void channel_change(int channel, in out ptr source, ptr prev_source)",
    "void hotkey_layout_change()",
    "void hotkey_register(ptr key)",
    "void hotkey_unregister(ptr key)",
    "void hotkey_bindings_changed(ptr key)",
    "void hotkey_description_changed(ptr key)",
    "void source_notify(ptr source, int message, int sub_code)",
    "void source_message(ptr source, int event_type, ptr msg_data)",
    "void source_got_first_video_frame(ptr source)",
    "void using_invalid_video(string plugin_name, string output_name)",
    "void analog_codec_notify(string codec, string encodeDecode, bool hw)",
    nullptr,
};

} // namespace

extern "C" {

signal_handler_t *signal_handler_create(void)
{
    return new signal_handler;
}

// Gives up the creator's reference. The handler itself lives on until the last connect_ref
// connection is disconnected and signals in progress have returned.
void signal_handler_destroy(signal_handler_t *handler)
{
    handler_release(handler);
}

bool signal_handler_add(signal_handler_t *handler, const char *signal_decl)
{
    if (!handler)
        return false;
    rir::callback::Decl decl;
    std::string error;
    if (!rir::callback::parse_decl(signal_decl, &decl, &error)) {
        blog(LOG_ERROR, "signal_handler_add: invalid declaration '%s': %s", signal_decl ? signal_decl : "",
             error.c_str());
        return false;
    }
    std::lock_guard guard(handler->signals_lock);
    // operator[] creates the slot if the name is new, so the text has to be parsed before this
    // point; a bad declaration would otherwise leave an empty slot behind.
    auto &slot = handler->signals[decl.name];
    if (slot) {
        // Declaring a name again counts as success, but the first text stays in force. The
        // comparison is on the exact text, so a change in spacing alone is logged too.
        if (slot->decl_text != signal_decl)
            blog(LOG_DEBUG, "signal_handler_add: signal '%s' already declared", decl.name.c_str());
        return true;
    }
    slot = std::make_shared<Signal>();
    slot->decl_text = signal_decl;
    slot->decl = std::move(decl);
    return true;
}

bool signal_handler_add_array(signal_handler_t *handler, const char **signal_decls)
{
    if (!handler || !signal_decls)
        return false;
    bool ok = true;
    // The call stands to the left of && so that one failed declaration does not stop the rest from
    // being added; the result is still false.
    for (const char **decl = signal_decls; *decl; ++decl)
        ok = signal_handler_add(handler, *decl) && ok;
    return ok;
}

bool signal_handler_has_signal(signal_handler_t *handler, const char *signal)
{
    return find_signal(handler, signal) != nullptr;
}

const char *signal_handler_get_decl(signal_handler_t *handler, const char *signal)
{
    std::shared_ptr<Signal> sig = find_signal(handler, signal);
    // Declarations are never removed, so the text lives as long as the handler.
    return sig ? sig->decl_text.c_str() : nullptr;
}

void signal_handler_connect(signal_handler_t *handler, const char *signal, signal_callback_t callback, void *data)
{
    connect_internal(handler, signal, callback, data, false);
}

// For callers that may disconnect after the owner has called signal_handler_destroy: the handler
// remains until this connection is removed.
void signal_handler_connect_ref(signal_handler_t *handler, const char *signal, signal_callback_t callback, void *data)
{
    connect_internal(handler, signal, callback, data, true);
}

void signal_handler_disconnect(signal_handler_t *handler, const char *signal, signal_callback_t callback, void *data)
{
    std::shared_ptr<Signal> sig = find_signal(handler, signal);
    if (!sig)
        return;
    bool release = false;
    {
        std::lock_guard guard(sig->lock);
        for (auto it = sig->connections.begin(); it != sig->connections.end(); ++it) {
            if ((*it)->callback == callback && (*it)->data == data) {
                (*it)->connected = false;
                // Read before erase, which may destroy the connection when no snapshot holds it.
                release = (*it)->keeps_ref;
                sig->connections.erase(it);
                break;
            }
        }
    }
    // This may delete the handler, so it comes last and after the signal's lock is released. The
    // local sig still owns the Signal in that case.
    if (release)
        handler_release(handler);
}

void signal_handler_connect_global(signal_handler_t *handler, global_signal_callback_t callback, void *data)
{
    if (!handler || !callback)
        return;
    std::lock_guard guard(handler->global_lock);
    for (const auto &conn : handler->global_connections) {
        if (conn->callback == callback && conn->data == data)
            return;
    }
    auto conn = std::make_shared<GlobalConnection>();
    conn->callback = callback;
    conn->data = data;
    handler->global_connections.push_back(std::move(conn));
}

// Taking global_lock makes this wait for global callbacks running on another thread. Called from
// inside a global callback it proceeds at once, and the cleared flag keeps the entry from being
// called later in the same pass.
void signal_handler_disconnect_global(signal_handler_t *handler, global_signal_callback_t callback, void *data)
{
    if (!handler)
        return;
    std::lock_guard guard(handler->global_lock);
    auto &list = handler->global_connections;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->callback == callback && (*it)->data == data) {
            (*it)->connected = false;
            list.erase(it);
            return;
        }
    }
}

// Callbacks of the named signal run first, then the global ones, which also receive the name. An
// undeclared name skips the first part, yet the global callbacks still run.
void signal_handler_signal(signal_handler_t *handler, const char *signal, calldata_t *params)
{
    if (!handler || !signal)
        return;
    // Hold a reference so a handler that destroys its owner mid-call does not pull the
    // handler away under us.
    handler->refs.fetch_add(1);
    if (std::shared_ptr<Signal> sig = find_signal(handler, signal)) {
        std::lock_guard guard(sig->lock);
        // The copy lets callbacks change the list without invalidating this loop. A callback
        // connected meanwhile is not part of this pass. With A, B and C connected in that order, A
        // disconnecting B leads to calls of A and C.
        const std::vector<std::shared_ptr<Connection>> snapshot = sig->connections;
        for (const auto &conn : snapshot) {
            if (conn->connected)
                conn->callback(conn->data, params);
        }
    }
    {
        // The enclosing block ends before handler_release, so the guard unlocks global_lock while
        // the handler that contains it still exists.
        std::lock_guard guard(handler->global_lock);
        const std::vector<std::shared_ptr<GlobalConnection>> snapshot = handler->global_connections;
        for (const auto &conn : snapshot) {
            if (conn->connected)
                conn->callback(conn->data, signal, params);
        }
    }
    handler_release(handler);
}

signal_handler_t *rir_get_signal_handler(void)
{
    // Built on the first call; C++ makes other threads arriving meanwhile wait for it. The
    // const_cast only fits the parameter type, since the array is just read.
    static signal_handler_t *global = [] {
        signal_handler_t *handler = signal_handler_create();
        signal_handler_add_array(handler, const_cast<const char **>(k_global_signals));
        return handler;
    }();
    return global;
}

} // extern "C"
