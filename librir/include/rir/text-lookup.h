/* Text look-up tables read from locale ini files: lines of key="text". */
#pragma once

#include <stdbool.h>

#include "bmem.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct text_lookup lookup_t;

/* NULL when the file cannot be read. */
EXPORT lookup_t *text_lookup_create(const char *path);
/* Adds the file's texts; keys already present take the new text. */
EXPORT bool text_lookup_add(lookup_t *lookup, const char *path);
/* Adds texts from memory (the same key="text" form). */
EXPORT bool text_lookup_add_text(lookup_t *lookup, const char *text);
EXPORT void text_lookup_destroy(lookup_t *lookup);
/* True and *out set (owned by the lookup) when the key has a text. */
EXPORT bool text_lookup_getstr(lookup_t *lookup, const char *lookup_val, const char **out);

#ifdef __cplusplus
}
#endif
