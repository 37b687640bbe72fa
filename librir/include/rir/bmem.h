/* Memory helpers of the RIR core: every buffer the core hands out is freed with bfree. */
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "rir-defs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Allocation failure is fatal: bcrash("Out of memory while trying to allocate ..."). */
EXPORT void *bmalloc(size_t size);
EXPORT void *bzalloc(size_t size);
EXPORT void *brealloc(void *ptr, size_t size);
EXPORT void bfree(void *ptr);
EXPORT long bnum_allocs(void);

EXPORT void *bmemdup(const void *ptr, size_t size);
/* NULL in, NULL out. */
EXPORT char *bstrdup(const char *str);
EXPORT char *bstrdup_n(const char *str, size_t n);

#ifdef __cplusplus
}
#endif
