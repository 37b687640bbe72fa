#pragma once

// Moving work between threads: run a function on an object's thread (blocking
// or queued), on a short-lived thread of its own, and only while the objects it
// touches are alive. Also the application construct/deconstruct lists, the
// application-exiting flag, main-thread tests and the process-wide mutex.

#include "vex-qobject-id.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QThread>

#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

namespace vex {

// Names one object by its live-object id and address.
template <typename T> class QObjectPtr
{
public:
    QObjectPtr() = default;
    QObjectPtr(T *object) : m_id(vex_get_qobject_id(object)), m_object(object) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U *, T *> && !std::is_same_v<U, T>>>
    QObjectPtr(const QObjectPtr<U> &other) : m_id(other.id()), m_object(other.get())
    {
    }

    uint64_t id() const { return m_id; }
    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    bool isValid() const { return vex_check_qobject_id(m_object, m_id); }
    bool isValid(const vex_object_valid_fn_t &valid) const { return vex_check_qobject_id(m_object, m_id, valid); }

    friend bool operator==(const QObjectPtr &a, const QObjectPtr &b)
    {
        return a.m_id == b.m_id && a.m_object == b.m_object;
    }

private:
    uint64_t m_id = 0;
    T *m_object = nullptr;
};

template <typename T> size_t qHash(const QObjectPtr<T> &ptr, size_t seed = 0)
{
    return ::qHash(ptr.id(), seed);
}

template <typename T> class Application : public T
{
public:
    Application(int &argc, char **argv);
    ~Application() override;
};

namespace detail {

// Calls f with the longest leading run of args it accepts (as Qt does for slots).
template <typename F, typename Tuple, std::size_t... I> void invoke_prefix(F &f, Tuple &args, std::index_sequence<I...>)
{
    if constexpr (std::is_invocable_v<F &, std::tuple_element_t<I, Tuple>...>) {
        std::invoke(f, std::get<I>(args)...);
    } else if constexpr (sizeof...(I) > 0) {
        invoke_prefix(f, args, std::make_index_sequence<sizeof...(I) - 1>{});
    } else {
        static_assert(sizeof...(I) > 0, "the slot cannot take these arguments");
    }
}

template <typename F, typename... A> void invoke_leading(F &f, A &...args)
{
    auto tuple = std::forward_as_tuple(args...);
    invoke_prefix(f, tuple, std::index_sequence_for<A...>{});
}

template <typename Object, typename Method> struct bound_member_t
{
    Object *object;
    Method method;
    template <typename... A>
    auto operator()(A &&...args) const -> decltype(std::invoke(method, object, std::forward<A>(args)...))
    {
        return std::invoke(method, object, std::forward<A>(args)...);
    }
};

} // namespace detail
} // namespace vex

using vex_function_t = std::function<void()>;

// Runs the function on the receiver's thread and returns after it ran: direct on
// that thread, else a blocking queued call (the receiver's thread must run an
// event loop). The receiver must be alive; the guarded templates test it.
void vex_sync_invoke(QObject *receiver, const vex_function_t &function);
// Queues the function to the receiver's thread, also from that thread itself.
void vex_async_invoke(QObject *receiver, const vex_function_t &function);
// Queues a call of the receiver's invokable method of that name, without arguments.
void vex_async_invoke(QObject *receiver, const char *method);
// Runs the function on a new thread, created on the main thread. Off the main
// thread the creation is queued to the application object; without one the
// function is dropped.
void vex_async_invoke(const vex_function_t &function);

bool vex_objects_is_valid(const QSet<vex::QObjectPtr<QObject>> &objects);
bool vex_objects_is_valid(const QSet<vex::QObjectPtr<QObject>> &objects, const vex_object_valid_fn_t &valid);
bool vex_objects_is_valid(const QSet<const QObject *> &objects);
bool vex_objects_is_valid(const QSet<const QObject *> &objects, const vex_object_valid_fn_t &valid);

// Queues function on the receiver's thread while the receiver is alive; the
// receiver cannot be torn down between the test and the queueing.
template <typename T> void vex_async_invoke_alive(const vex::QObjectPtr<T> &receiver, const vex_function_t &function)
{
    QObject *object = receiver.get();
    vex_while_qobject_alive(object, receiver.id(), [object, &function]() { vex_async_invoke(object, function); });
}

// Guarded calls: each tests its guards now (nothing is queued when one fails)
// and again on the receiver's thread right before the callable runs.

// Form 1: guarded by the receiver.
template <typename T, typename Fn> void vex_async_call(const vex::QObjectPtr<T> &receiver, Fn callable)
{
    vex_async_invoke_alive(receiver, [receiver, callable]() mutable {
        if (receiver.isValid())
            std::invoke(callable);
    });
}

// Form 2: guarded by the receiver's id at the time of the call.
template <typename T, typename Fn> void vex_async_call(const T *receiver, Fn callable)
{
    vex_async_call(vex::QObjectPtr<T>(const_cast<T *>(receiver)), std::move(callable));
}

// Form 3: guarded by the receiver and a second object.
template <typename T, typename U, typename Fn>
void vex_async_call(const vex::QObjectPtr<T> &receiver, const vex::QObjectPtr<U> &other, Fn callable)
{
    if (!other.isValid())
        return;
    vex_async_invoke_alive(receiver, [receiver, other, callable]() mutable {
        if (receiver.isValid() && other.isValid())
            std::invoke(callable);
    });
}

// Form 4: the second object is also tested by the validity function.
template <typename Fn>
void vex_async_call(const vex::QObjectPtr<QObject> &receiver, const vex::QObjectPtr<QObject> &other,
                    const vex_object_valid_fn_t &valid, Fn callable)
{
    if (!other.isValid(valid))
        return;
    vex_async_invoke_alive(receiver, [receiver, other, valid, callable]() mutable {
        if (receiver.isValid() && other.isValid(valid))
            std::invoke(callable);
    });
}

// Form 5: guarded by the receiver and, when running, a set of plain pointers.
template <typename Fn>
void vex_async_call(const vex::QObjectPtr<QObject> &receiver, const QSet<const QObject *> &objects, Fn callable)
{
    vex_async_invoke_alive(receiver, [receiver, objects, callable]() mutable {
        if (receiver.isValid() && vex_objects_is_valid(objects))
            std::invoke(callable);
    });
}

template <typename T, typename Fn> void vex_sync_call(const vex::QObjectPtr<T> &receiver, Fn callable)
{
    if (!receiver.isValid())
        return;
    vex_sync_invoke(receiver.get(), [receiver, callable]() mutable {
        if (receiver.isValid())
            std::invoke(callable);
    });
}

template <typename T, typename Fn> void vex_sync_call(const T *receiver, Fn callable)
{
    vex_sync_call(vex::QObjectPtr<T>(const_cast<T *>(receiver)), std::move(callable));
}

template <typename Fn>
void vex_sync_call(const vex::QObjectPtr<QObject> &receiver, const vex::QObjectPtr<QObject> &other,
                   const vex_object_valid_fn_t &valid, Fn callable)
{
    if (!receiver.isValid() || !other.isValid(valid))
        return;
    vex_sync_invoke(receiver.get(), [receiver, other, valid, callable]() mutable {
        if (receiver.isValid() && other.isValid(valid))
            std::invoke(callable);
    });
}

// A callable with the same arguments that forwards only while every object of
// the set is alive.
template <typename Fn> auto vex_wrapper_cb(const QSet<vex::QObjectPtr<QObject>> &objects, Fn callable)
{
    return [objects, callable](auto &&...args) mutable {
        if (vex_objects_is_valid(objects))
            vex::detail::invoke_leading(callable, args...);
    };
}

// A signal connection guarded by the receiver and the further objects; an
// invalid connection when the sender or the receiver is not alive.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection vex_connect(const Sender *sender, Signal signal, const Receiver *receiver, Slot slot,
                                    const QSet<vex::QObjectPtr<QObject>> &objects = {},
                                    Qt::ConnectionType type = Qt::AutoConnection)
{
    auto *target = const_cast<Receiver *>(receiver);
    const vex::QObjectPtr<QObject> receiverPtr(target);
    if (vex_get_qobject_id(sender) == 0 || receiverPtr.id() == 0)
        return {};
    QSet<vex::QObjectPtr<QObject>> guards = objects;
    guards.insert(receiverPtr);
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        return QObject::connect(sender, signal, target,
                                vex_wrapper_cb(guards, vex::detail::bound_member_t<Receiver, Slot>{target, slot}),
                                type);
    } else {
        return QObject::connect(sender, signal, target, vex_wrapper_cb(guards, std::move(slot)), type);
    }
}

// Short form: a member function of the sender, direct connection.
template <typename Sender, typename Signal, typename Method,
          typename = std::enable_if_t<std::is_member_function_pointer_v<Method>>>
QMetaObject::Connection vex_connect(const Sender *sender, Signal signal, Method method)
{
    return vex_connect(sender, signal, sender, method, {}, Qt::DirectConnection);
}

void vex_qapp_construct_add_cb(const vex_function_t &function);
void vex_qapp_deconstruct_add_cb(const vex_function_t &function);
// Runs the construct list in registration order, then starts the network monitor.
void vex_qapp_construct();
// Stops the network monitor, runs the deconstruct list in reverse order, then
// ends the remaining threads of vex_async_invoke(function), each join bounded.
void vex_qapp_deconstruct();
// Upper bound of all joins of vex_qapp_deconstruct together (default 5000 ms).
void vex_set_async_invoke_join_timeout(int milliseconds);

bool vex_is_main_thread(const QThread *thread);
bool vex_current_is_main_thread();

bool vex_get_app_exiting();
void vex_set_app_exiting(bool exiting);

QRecursiveMutex &vex_global_mutex();

template <typename T> vex::Application<T>::Application(int &argc, char **argv) : T(argc, argv)
{
    vex_qapp_construct();
}

template <typename T> vex::Application<T>::~Application()
{
    vex_qapp_deconstruct();
}

VEX_BASEUTILS_END_EXPORTS
