// C++ handles of the RIR core: references that release themselves and signal connections.
#pragma once

#include "rir.h"

#include <string>
#include <utility>

template <typename T, void addref(T), void release(T)> class RIRRef;
template <typename T, T getref(T), void release(T)> class RIRSafeRef;

// Owns a reference that was already handed out (the result of a call that returns a
// new reference) without adding one.
template <typename T, void release(T)> class RIRRefAutoRelease
{
public:
    RIRRefAutoRelease() = default;
    RIRRefAutoRelease(T value) : val(value) {}
    RIRRefAutoRelease(const RIRRefAutoRelease &) = delete;
    RIRRefAutoRelease(RIRRefAutoRelease &&other) noexcept : val(other.val) { other.val = nullptr; }
    ~RIRRefAutoRelease() { Drop(val); }

    RIRRefAutoRelease &operator=(const RIRRefAutoRelease &) = delete;
    RIRRefAutoRelease &operator=(RIRRefAutoRelease &&other) noexcept
    {
        if (this != &other)
            Reset(other.Take());
        return *this;
    }
    RIRRefAutoRelease &operator=(T value)
    {
        Reset(value);
        return *this;
    }

    operator T() const { return val; }
    T Get() const { return val; }
    bool operator==(T p) const { return val == p; }
    bool operator!=(T p) const { return val != p; }

    // Gives up ownership; the caller releases the result.
    T Take()
    {
        T value = val;
        val = nullptr;
        return value;
    }

private:
    static void Drop(T value)
    {
        if (value)
            release(value);
    }
    // The wrapper owns what it is given: a second reference to the object it already holds is one
    // too many, so the one it held goes.
    void Reset(T value)
    {
        T old = val;
        val = value;
        Drop(old);
    }

    T val = nullptr;
};

// A strong reference: taking a raw handle adds a reference, the wrapper releases its own.
template <typename T, void addref(T), void release(T)> class RIRRef
{
public:
    RIRRef() = default;
    RIRRef(T value) : val(value) { Add(val); }
    RIRRef(const RIRRef &other) : val(other.val) { Add(val); }
    RIRRef(RIRRef &&other) noexcept : val(other.val) { other.val = nullptr; }
    RIRRef(RIRRefAutoRelease<T, release> &&owned) : val(owned.Take()) {}
    ~RIRRef() { Drop(val); }

    RIRRef &operator=(T value)
    {
        Replace(value, true);
        return *this;
    }
    RIRRef &operator=(const RIRRef &other)
    {
        Replace(other.val, true);
        return *this;
    }
    RIRRef &operator=(RIRRef &&other) noexcept
    {
        if (this != &other) {
            T old = val;
            val = other.val;
            other.val = nullptr;
            Drop(old);
        }
        return *this;
    }
    RIRRef &operator=(RIRRefAutoRelease<T, release> &&owned)
    {
        Replace(owned.Take(), false);
        return *this;
    }

    operator T() const { return val; }
    T Get() const { return val; }
    bool operator==(T p) const { return val == p; }
    bool operator!=(T p) const { return val != p; }

private:
    static void Add(T value)
    {
        if (value)
            addref(value);
    }
    static void Drop(T value)
    {
        if (value)
            release(value);
    }
    void Replace(T value, bool add_ref)
    {
        if (add_ref)
            Add(value);
        T old = val;
        val = value;
        Drop(old);
    }

    T val = nullptr;
};

// A reference taken through the object's get_ref call: an object whose count has already
// reached zero (it is being destroyed) yields null instead of coming back to life.
template <typename T, T getref(T), void release(T)> class RIRSafeRef
{
public:
    RIRSafeRef() = default;
    RIRSafeRef(T value) : val(Get(value)) {}
    RIRSafeRef(const RIRSafeRef &other) : val(Get(other.val)) {}
    RIRSafeRef(RIRSafeRef &&other) noexcept : val(other.val) { other.val = nullptr; }
    RIRSafeRef(RIRRefAutoRelease<T, release> &&owned) : val(owned.Take()) {}
    ~RIRSafeRef() { Drop(val); }

    RIRSafeRef &operator=(T value)
    {
        Replace(Get(value));
        return *this;
    }
    RIRSafeRef &operator=(const RIRSafeRef &other)
    {
        if (this != &other)
            Replace(Get(other.val));
        return *this;
    }
    RIRSafeRef &operator=(RIRSafeRef &&other) noexcept
    {
        if (this != &other) {
            T old = val;
            val = other.val;
            other.val = nullptr;
            Drop(old);
        }
        return *this;
    }
    RIRSafeRef &operator=(RIRRefAutoRelease<T, release> &&owned)
    {
        Replace(owned.Take());
        return *this;
    }

    operator T() const { return val; }
    T Get() const { return val; }
    bool operator==(T p) const { return val == p; }
    bool operator!=(T p) const { return val != p; }

private:
    static T Get(T value) { return value ? getref(value) : nullptr; }
    static void Drop(T value)
    {
        if (value)
            release(value);
    }
    void Replace(T value)
    {
        T old = val;
        val = value;
        Drop(old);
    }

    T val = nullptr;
};

using RIRSource = RIRSafeRef<rir_source_t *, rir_source_get_ref, rir_source_release>;
using RIRScene = RIRSafeRef<rir_scene_t *, rir_scene_get_ref, rir_scene_release>;
using RIROutput = RIRSafeRef<rir_output_t *, rir_output_get_ref, rir_output_release>;
using RIREncoder = RIRSafeRef<rir_encoder_t *, rir_encoder_get_ref, rir_encoder_release>;
using RIRService = RIRSafeRef<rir_service_t *, rir_service_get_ref, rir_service_release>;
using RIRSceneItem = RIRRef<rir_sceneitem_t *, rir_sceneitem_addref, rir_sceneitem_release>;
using RIRData = RIRRef<rir_data_t *, rir_data_addref, rir_data_release>;
using RIRDataArray = RIRRef<rir_data_array_t *, rir_data_array_addref, rir_data_array_release>;
using RIRWeakSource = RIRRef<rir_weak_source_t *, rir_weak_source_addref, rir_weak_source_release>;
using RIRWeakOutput = RIRRef<rir_weak_output_t *, rir_weak_output_addref, rir_weak_output_release>;

using RIRSourceAutoRelease = RIRRefAutoRelease<rir_source_t *, rir_source_release>;
using RIRSceneAutoRelease = RIRRefAutoRelease<rir_scene_t *, rir_scene_release>;
using RIROutputAutoRelease = RIRRefAutoRelease<rir_output_t *, rir_output_release>;
using RIREncoderAutoRelease = RIRRefAutoRelease<rir_encoder_t *, rir_encoder_release>;
using RIRServiceAutoRelease = RIRRefAutoRelease<rir_service_t *, rir_service_release>;
using RIRDataAutoRelease = RIRRefAutoRelease<rir_data_t *, rir_data_release>;
using RIRDataArrayAutoRelease = RIRRefAutoRelease<rir_data_array_t *, rir_data_array_release>;
using RIRWeakSourceAutoRelease = RIRRefAutoRelease<rir_weak_source_t *, rir_weak_source_release>;
using RIRWeakOutputAutoRelease = RIRRefAutoRelease<rir_weak_output_t *, rir_weak_output_release>;

// A strong reference from a weak one (null once the object is gone).
inline RIRSource RIRGetStrongRef(rir_weak_source_t *weak)
{
    return RIRSourceAutoRelease(rir_weak_source_get_source(weak));
}
inline RIROutput RIRGetStrongRef(rir_weak_output_t *weak)
{
    return RIROutputAutoRelease(rir_weak_output_get_output(weak));
}
inline RIRWeakSource RIRGetWeakRef(rir_source_t *source)
{
    return RIRWeakSourceAutoRelease(rir_source_get_weak_source(source));
}
inline RIRWeakOutput RIRGetWeakRef(rir_output_t *output)
{
    return RIRWeakOutputAutoRelease(rir_output_get_weak_output(output));
}

// A connection to a signal that is undone when the object goes away. It keeps the handler alive
// until then: a connection that outlives the handler's owner (a row cleared after its scene went)
// disconnects from a live handler, not from freed memory.
class RIRSignal
{
public:
    RIRSignal() = default;
    RIRSignal(signal_handler_t *handler, const char *signal, signal_callback_t callback, void *param)
    {
        Connect(handler, signal, callback, param);
    }
    RIRSignal(const RIRSignal &) = delete;
    RIRSignal(RIRSignal &&other) noexcept { *this = std::move(other); }
    ~RIRSignal() { Disconnect(); }

    RIRSignal &operator=(const RIRSignal &) = delete;
    RIRSignal &operator=(RIRSignal &&other) noexcept
    {
        if (this != &other) {
            Disconnect();
            handler = std::exchange(other.handler, nullptr);
            signal = std::move(other.signal);
            callback = std::exchange(other.callback, nullptr);
            param = std::exchange(other.param, nullptr);
        }
        return *this;
    }

    void Connect(signal_handler_t *handler_, const char *signal_, signal_callback_t callback_, void *param_)
    {
        Disconnect();
        if (!handler_ || !signal_ || !callback_)
            return;
        handler = handler_;
        signal = signal_;
        callback = callback_;
        param = param_;
        signal_handler_connect_ref(handler, signal.c_str(), callback, param);
    }

    void ConnectRef(signal_handler_t *handler_, const char *signal_, signal_callback_t callback_, void *param_)
    {
        Connect(handler_, signal_, callback_, param_);
    }

    void Disconnect()
    {
        if (handler)
            signal_handler_disconnect(handler, signal.c_str(), callback, param);
        handler = nullptr;
        signal.clear();
        callback = nullptr;
        param = nullptr;
    }

    bool Connected() const { return handler != nullptr; }

private:
    signal_handler_t *handler = nullptr;
    std::string signal;
    signal_callback_t callback = nullptr;
    void *param = nullptr;
};
