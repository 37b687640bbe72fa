#include "vex-qobject-id.h"

#include "object-hooks.h"

#include <QtCore/private/qhooks_p.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace {

struct object_entry_t
{
    uint64_t id = 0;
    std::map<QByteArray, vex_object_getter_t> getters;
    std::map<QByteArray, vex_object_setter_t> setters;
};

struct object_pool_t
{
    std::shared_mutex lock;
    std::map<const QObject *, object_entry_t> objects;
};

// Guarded by the pool's exclusive lock.
uint64_t g_qobject_id = 1;

object_pool_t &pool()
{
    static object_pool_t s_pool;
    return s_pool;
}

uint64_t stored_id(const QObject *object)
{
    object_pool_t &p = pool();
    std::shared_lock lock(p.lock);
    const auto it = p.objects.find(object);
    return it == p.objects.end() ? 0 : it->second.id;
}

// Installs the hooks when the library loads, before the program's own code.
struct hook_installer_t
{
    hook_installer_t() { vex::detail::hooks(); }
} s_hook_installer;

} // namespace

namespace vex::detail {

hook_t::hook_t()
{
    // The pool is built first so that it outlives the hooks.
    pool();
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&hook_t::add_qobject);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&hook_t::remove_qobject);
}

hook_t::~hook_t()
{
    qtHookData[QHooks::AddQObject] = 0;
    qtHookData[QHooks::RemoveQObject] = 0;
}

void hook_t::add_qobject(QObject *object)
{
    object_pool_t &p = pool();
    std::unique_lock lock(p.lock);
    const uint64_t id = g_qobject_id++;
    const auto [it, inserted] = p.objects.try_emplace(object);
    if (!inserted)
        std::abort(); // an add without the matching remove: the registry cannot be trusted
    it->second.id = id;
}

void hook_t::remove_qobject(QObject *object)
{
    vex_object_remove(object);
}

hook_t &hooks()
{
    static hook_t s_hook;
    return s_hook;
}

} // namespace vex::detail

uint64_t vex_get_qobject_id(const QObject *object)
{
    if (!vex_object_is_valid(object))
        return 0;
    return stored_id(object);
}

bool vex_check_qobject_id(const QObject *object, uint64_t id)
{
    return vex_check_qobject_id(object, id, vex_object_valid_fn_t());
}

bool vex_check_qobject_id(const QObject *object, uint64_t id, const vex_object_valid_fn_t &valid)
{
    if (id == 0 || !vex_object_is_valid(object))
        return false;
    if (valid && !valid(object))
        return false;
    return stored_id(object) == id;
}

bool vex_object_is_valid(const QObject *object)
{
    if (!object)
        return false;
    object_pool_t &p = pool();
    std::shared_lock lock(p.lock);
    return p.objects.find(object) != p.objects.end();
}

bool vex_object_is_valid(const QObject *object, const vex_object_valid_fn_t &valid)
{
    if (!vex_object_is_valid(object))
        return false;
    return !valid || valid(object);
}

bool vex_while_qobject_alive(const QObject *object, uint64_t id, const std::function<void()> &fn)
{
    if (!object || id == 0)
        return false;
    object_pool_t &p = pool();
    // A dying object's removal takes this lock exclusively before its QObject
    // part is torn down, so the object stays whole while fn runs.
    std::shared_lock lock(p.lock);
    const auto it = p.objects.find(object);
    if (it == p.objects.end() || it->second.id != id)
        return false;
    fn();
    return true;
}

void vex_object_remove(const QObject *object)
{
    if (!object)
        return;
    object_entry_t removed;
    {
        object_pool_t &p = pool();
        std::unique_lock lock(p.lock);
        const auto it = p.objects.find(object);
        if (it == p.objects.end())
            return;
        removed = std::move(it->second);
        p.objects.erase(it);
    }
    // The stored functions die here, outside the lock: their captures may own objects.
}

namespace {

template <typename Table, typename Fn>
bool add_named(const QObject *object, const QByteArray &name, const Fn &fn, Table object_entry_t::*table)
{
    object_pool_t &p = pool();
    std::unique_lock lock(p.lock);
    const auto it = p.objects.find(object);
    if (it == p.objects.end())
        return false;
    return ((it->second).*table).try_emplace(name, fn).second;
}

template <typename Table> void remove_named(const QObject *object, const QByteArray &name, Table object_entry_t::*table)
{
    object_pool_t &p = pool();
    std::unique_lock lock(p.lock);
    const auto it = p.objects.find(object);
    if (it != p.objects.end())
        ((it->second).*table).erase(name);
}

template <typename Fn, typename Table>
Fn copy_named(const QObject *object, const QByteArray &name, Table object_entry_t::*table)
{
    object_pool_t &p = pool();
    std::shared_lock lock(p.lock);
    const auto it = p.objects.find(object);
    if (it == p.objects.end())
        return {};
    const auto found = ((it->second).*table).find(name);
    return found == ((it->second).*table).end() ? Fn() : found->second;
}

} // namespace

bool vex_add_object_getter(const QObject *object, const QByteArray &name, const vex_object_getter_t &getter)
{
    return add_named(object, name, getter, &object_entry_t::getters);
}

void vex_remove_object_getter(const QObject *object, const QByteArray &name)
{
    remove_named(object, name, &object_entry_t::getters);
}

QVariant vex_call_object_getter(const QObject *object, const QByteArray &name)
{
    const vex_object_getter_t getter = copy_named<vex_object_getter_t>(object, name, &object_entry_t::getters);
    return getter ? getter() : QVariant();
}

bool vex_add_object_setter(const QObject *object, const QByteArray &name, const vex_object_setter_t &setter)
{
    return add_named(object, name, setter, &object_entry_t::setters);
}

void vex_remove_object_setter(const QObject *object, const QByteArray &name)
{
    remove_named(object, name, &object_entry_t::setters);
}

void vex_call_object_setter(const QObject *object, const QByteArray &name, const QVariant &value)
{
    const vex_object_setter_t setter = copy_named<vex_object_setter_t>(object, name, &object_entry_t::setters);
    if (setter)
        setter(value);
}
