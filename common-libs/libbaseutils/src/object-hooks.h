#pragma once

// Owner of Qt's object hooks and of the application construct/deconstruct
// callback lists. Built once per process; clears the hooks when destroyed.

#include <QObject>

#include <functional>
#include <shared_mutex>
#include <vector>

namespace vex::detail {

struct hook_t
{
    hook_t();
    ~hook_t();
    hook_t(const hook_t &) = delete;
    hook_t &operator=(const hook_t &) = delete;

    static void add_qobject(QObject *object);
    static void remove_qobject(QObject *object);

    std::shared_mutex lock;
    std::vector<std::function<void()>> construct_list;
    std::vector<std::function<void()>> deconstruct_list;
};

hook_t &hooks();

} // namespace vex::detail
