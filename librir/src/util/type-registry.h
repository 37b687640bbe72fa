#pragma once

// The registered types of one kind (sources, outputs, encoders, services): kept in registration
// order at addresses that stay put, found by id; the first registration of an id wins.

#include "rir/rir-data.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace vex::core {

// A module's table with `size` bytes of it filled (a module built against an older table passes
// fewer); the rest stays zero.
template <typename Info> Info copy_table(const Info *info, size_t size)
{
    Info copy{};
    std::memcpy(&copy, info, size < sizeof(Info) ? size : sizeof(Info));
    return copy;
}

// A type's defaults in a new settings object, with `given` (when set) applied over them.
inline rir_data_t *settings_with_defaults(void (*get_defaults)(rir_data_t *), rir_data_t *given = nullptr)
{
    rir_data_t *settings = rir_data_create();
    if (get_defaults)
        get_defaults(settings);
    if (given)
        rir_data_apply(settings, given);
    return settings;
}

template <typename Type> class TypeRegistry
{
public:
    // Every call of a registry takes its lock; the *_locked ones are for callers that hold it.
    std::mutex &mutex() { return m_mutex; }

    const Type *find(const char *id)
    {
        std::lock_guard lock(m_mutex);
        return find_locked(id);
    }
    const Type *find_locked(const char *id) const
    {
        if (!id)
            return nullptr;
        for (const Type &type : m_types)
            if (std::strcmp(id_of(type), id) == 0)
                return &type;
        return nullptr;
    }

    // The added entry, or null when the id is taken.
    Type *add(Type type)
    {
        std::lock_guard lock(m_mutex);
        return add_locked(std::move(type));
    }
    Type *add_locked(Type type)
    {
        if (find_locked(id_of(type)))
            return nullptr;
        return &m_types.emplace_back(std::move(type));
    }

    // The id of the idx-th type, or null past the end.
    const char *id_at(size_t idx)
    {
        std::lock_guard lock(m_mutex);
        return idx < m_types.size() ? id_of(m_types[idx]) : nullptr;
    }

    // Calls fn(Type &) for each type in registration order, under the lock.
    template <typename Fn> void for_each(Fn &&fn)
    {
        std::lock_guard lock(m_mutex);
        for_each_locked(fn);
    }
    template <typename Fn> void for_each_locked(Fn &&fn)
    {
        for (Type &type : m_types)
            fn(type);
    }

private:
    static const char *id_of(const Type &type)
    {
        if constexpr (std::is_same_v<std::decay_t<decltype(type.id)>, std::string>)
            return type.id.c_str();
        else
            return type.id;
    }

    std::mutex m_mutex;
    std::deque<Type> m_types;
};

} // namespace vex::core
