/* A light profiler: named scopes form a timing tree per root, printed to the log. */
#pragma once

#include <stdarg.h>
#include <stdbool.h>
#include <stdint.h>

#include "bmem.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct profiler_name_store profiler_name_store_t;
typedef struct profiler_snapshot profiler_snapshot_t;

/* Keeps formatted scope names alive for the profiler. */
EXPORT profiler_name_store_t *profiler_name_store_create(void);
EXPORT void profiler_name_store_free(profiler_name_store_t *store);
EXPORT const char *profile_store_name(profiler_name_store_t *store, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

/* Scopes are recorded between profiler_start and profiler_stop. */
EXPORT void profiler_start(void);
EXPORT void profiler_stop(void);
EXPORT bool profiler_is_running(void);
/* Drops every recorded timing. */
EXPORT void profiler_free(void);

/* A root that runs periodically; expected_time_between_calls in ns (0: not periodic). */
EXPORT void profile_register_root(const char *name, uint64_t expected_time_between_calls);
/* Opens and closes a scope on the calling thread; scopes nest. */
EXPORT void profile_start(const char *name);
EXPORT void profile_end(const char *name);

EXPORT profiler_snapshot_t *profile_snapshot_create(void);
EXPORT void profile_snapshot_free(profiler_snapshot_t *snap);
/* Number of roots in the snapshot. */
EXPORT size_t profiler_snapshot_num_roots(profiler_snapshot_t *snap);

/* Write the timing tree (calls, average, minimum, maximum) to the log at info level. */
EXPORT void profiler_print(profiler_snapshot_t *snap);
EXPORT void profiler_print_time_between_calls(profiler_snapshot_t *snap);

#ifdef __cplusplus
}

/* A scope that ends when it goes out of scope, or earlier with Stop(). */
class ScopeProfiler
{
public:
    explicit ScopeProfiler(const char *name) : name(name) { profile_start(name); }
    ScopeProfiler(const ScopeProfiler &) = delete;
    ScopeProfiler &operator=(const ScopeProfiler &) = delete;
    ~ScopeProfiler() { Stop(); }
    void Stop()
    {
        if (running)
            profile_end(name);
        running = false;
    }

private:
    const char *name;
    bool running = true;
};

#define RIR_PROFILE_CONCAT_(a, b) a##b
#define RIR_PROFILE_CONCAT(a, b) RIR_PROFILE_CONCAT_(a, b)
#define ProfileScope(name)                                                                                             \
    ScopeProfiler RIR_PROFILE_CONCAT(profile_scope_, __LINE__)                                                         \
    {                                                                                                                  \
        name                                                                                                           \
    }
#endif
