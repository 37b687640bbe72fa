// Procedure handlers: a name bound to a callback and its data.
#include <rir/proc.h>
#include <rir/base.h>
#include "decl.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct Procedure
{
    rir::callback::Decl decl;
    proc_handler_proc_t proc = nullptr;
    void *data = nullptr;
};

} // namespace

// The lock guards procs and is not held while a procedure runs.
struct proc_handler
{
    std::mutex lock;
    std::map<std::string, Procedure> procs;
};

extern "C" {

proc_handler_t *proc_handler_create(void)
{
    return new proc_handler;
}

void proc_handler_destroy(proc_handler_t *handler)
{
    delete handler;
}

// The first declaration of a name wins: adding the name again returns false and leaves the stored
// procedure and data as they were.
bool proc_handler_add(proc_handler_t *handler, const char *decl_string, proc_handler_proc_t proc, void *data)
{
    if (!handler || !proc)
        return false;
    Procedure entry;
    std::string error;
    if (!rir::callback::parse_decl(decl_string, &entry.decl, &error)) {
        blog(LOG_ERROR, "proc_handler_add: invalid declaration '%s': %s", decl_string ? decl_string : "",
             error.c_str());
        return false;
    }
    entry.proc = proc;
    entry.data = data;
    std::lock_guard guard(handler->lock);
    // Copied because entry is moved into the map by the same call that takes the key.
    const std::string name = entry.decl.name;
    if (handler->procs.count(name)) {
        blog(LOG_WARNING, "proc_handler_add: procedure '%s' already exists", name.c_str());
        return false;
    }
    handler->procs.emplace(name, std::move(entry));
    return true;
}

bool proc_handler_call(proc_handler_t *handler, const char *name, calldata_t *params)
{
    if (!handler || !name)
        return false;
    // Both pointers are copied out under the lock and the call is made after it is released.
    // std::mutex is not recursive, so a procedure that adds to or calls the same handler would
    // otherwise deadlock. It also means several threads can be inside one procedure at once.
    proc_handler_proc_t proc = nullptr;
    void *data = nullptr;
    {
        std::lock_guard guard(handler->lock);
        const auto it = handler->procs.find(name);
        if (it == handler->procs.end())
            return false;
        proc = it->second.proc;
        data = it->second.data;
    }
    proc(data, params);
    return true;
}

} // extern "C"
