/* Growable strings and string helpers of the RIR core. */
#pragma once

#include <stdarg.h>
#include <stdbool.h>

#include "bmem.h"

#ifdef __cplusplus
extern "C" {
#endif

struct dstr
{
    char *array;
    size_t len; /* without the terminating zero */
    size_t capacity;
};

static inline void dstr_init(struct dstr *dst)
{
    dst->array = NULL;
    dst->len = 0;
    dst->capacity = 0;
}

static inline bool dstr_is_empty(const struct dstr *str)
{
    return !str->array || !str->len || !*str->array;
}

EXPORT void dstr_free(struct dstr *dst);
EXPORT void dstr_copy(struct dstr *dst, const char *array);
EXPORT void dstr_copy_dstr(struct dstr *dst, const struct dstr *src);
EXPORT void dstr_ncopy(struct dstr *dst, const char *array, size_t len);
EXPORT void dstr_cat(struct dstr *dst, const char *array);
EXPORT void dstr_ncat(struct dstr *dst, const char *array, size_t len);
EXPORT void dstr_cat_dstr(struct dstr *dst, const struct dstr *str);
EXPORT void dstr_cat_ch(struct dstr *dst, char ch);
EXPORT void dstr_resize(struct dstr *dst, size_t num);
EXPORT void dstr_replace(struct dstr *str, const char *find, const char *replace);
EXPORT void dstr_printf(struct dstr *dst, const char *format, ...) __attribute__((format(printf, 2, 3)));
EXPORT void dstr_catf(struct dstr *dst, const char *format, ...) __attribute__((format(printf, 2, 3)));
EXPORT void dstr_vprintf(struct dstr *dst, const char *format, va_list args);
EXPORT void dstr_vcatf(struct dstr *dst, const char *format, va_list args);
EXPORT int dstr_cmp(const struct dstr *str1, const char *str2);

/* NULL-safe comparisons; NULL sorts before every string. */
EXPORT int astrcmpi(const char *str1, const char *str2);
EXPORT int astrcmpi_n(const char *str1, const char *str2, size_t n);
EXPORT int astrcmp_n(const char *str1, const char *str2, size_t n);
EXPORT const char *astrstri(const char *str, const char *find);

#ifdef __cplusplus
}
#endif
