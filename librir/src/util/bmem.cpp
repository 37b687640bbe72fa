// Allocation helpers; failures are fatal through bcrash.
#include <rir/bmem.h>
#include <rir/base.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<long> g_allocs{0};
}

extern "C" {

void *bmalloc(size_t size)
{
    void *ptr = std::malloc(size ? size : 1);
    if (!ptr)
        bcrash("Out of memory while trying to allocate %zu bytes", size);
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return ptr;
}

void *bzalloc(size_t size)
{
    void *ptr = bmalloc(size);
    std::memset(ptr, 0, size ? size : 1);
    return ptr;
}

void *brealloc(void *ptr, size_t size)
{
    if (!ptr)
        return bmalloc(size);
    void *next = std::realloc(ptr, size ? size : 1);
    if (!next)
        bcrash("Out of memory while trying to allocate %zu bytes", size);
    return next;
}

void bfree(void *ptr)
{
    if (!ptr)
        return;
    g_allocs.fetch_sub(1, std::memory_order_relaxed);
    std::free(ptr);
}

long bnum_allocs(void)
{
    return g_allocs.load(std::memory_order_relaxed);
}

void *bmemdup(const void *ptr, size_t size)
{
    void *out = bmalloc(size);
    if (size && ptr)
        std::memcpy(out, ptr, size);
    return out;
}

char *bstrdup_n(const char *str, size_t n)
{
    if (!str)
        return nullptr;
    char *out = static_cast<char *>(bmalloc(n + 1));
    std::memcpy(out, str, n);
    out[n] = 0;
    return out;
}

char *bstrdup(const char *str)
{
    return str ? bstrdup_n(str, std::strlen(str)) : nullptr;
}

} // extern "C"
