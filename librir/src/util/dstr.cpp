// Growable strings.
#include <rir/dstr.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Implements the dstr operations on a buffer held with its length and capacity. Copies, appends
// and formatted output first go through ensure_capacity, then write the text, its terminator and
// the new len. The capacity passed around includes the terminator, while len does not. An empty
// copy or a resize to zero releases the buffer, so a null array is a normal empty string. The
// comparison and search helpers at the end work on plain C strings.
void ensure_capacity(struct dstr *dst, size_t needed)
{
    if (needed <= dst->capacity)
        return;
    // Doubling keeps repeated appends cheap: from capacity 16, a request for 50 bytes steps
    // through 32 to 64.
    size_t capacity = dst->capacity ? dst->capacity : 16;
    while (capacity < needed)
        capacity *= 2;
    dst->array = static_cast<char *>(brealloc(dst->array, capacity));
    dst->capacity = capacity;
}

} // namespace

extern "C" {

void dstr_free(struct dstr *dst)
{
    bfree(dst->array);
    dstr_init(dst);
}

void dstr_ncopy(struct dstr *dst, const char *array, size_t len)
{
    if (!array || !len) {
        dstr_free(dst);
        return;
    }
    ensure_capacity(dst, len + 1);
    // memmove lets array point into dst's own text, for example to drop a prefix; such a tail
    // already fits, so the buffer has not moved.
    std::memmove(dst->array, array, len);
    dst->array[len] = 0;
    dst->len = len;
}

void dstr_copy(struct dstr *dst, const char *array)
{
    dstr_ncopy(dst, array, array ? std::strlen(array) : 0);
}

void dstr_copy_dstr(struct dstr *dst, const struct dstr *src)
{
    dstr_ncopy(dst, src->array, src->len);
}

void dstr_ncat(struct dstr *dst, const char *array, size_t len)
{
    if (!array || !len)
        return;
    ensure_capacity(dst, dst->len + len + 1);
    std::memmove(dst->array + dst->len, array, len);
    dst->len += len;
    dst->array[dst->len] = 0;
}

void dstr_cat(struct dstr *dst, const char *array)
{
    if (array)
        dstr_ncat(dst, array, std::strlen(array));
}

void dstr_cat_dstr(struct dstr *dst, const struct dstr *str)
{
    dstr_ncat(dst, str->array, str->len);
}

void dstr_cat_ch(struct dstr *dst, char ch)
{
    dstr_ncat(dst, &ch, 1);
}

void dstr_resize(struct dstr *dst, size_t num)
{
    if (!num) {
        dstr_free(dst);
        return;
    }
    ensure_capacity(dst, num + 1);
    // Only growth needs filling: going from 3 to 5 zeroes bytes 3 and 4, while shrinking just
    // moves the terminator.
    if (num > dst->len)
        std::memset(dst->array + dst->len, 0, num - dst->len);
    dst->array[num] = 0;
    dst->len = num;
}

void dstr_replace(struct dstr *str, const char *find, const char *replace)
{
    if (!str->array || !find || !*find)
        return;
    if (!replace)
        replace = "";
    // The result is built apart because pos and hit point into str->array, which must stay alive
    // until the last append. Matches are taken left to right without overlap and inserted text is
    // not searched again: "aaa" with "aa" replaced by "b" gives "ba".
    struct dstr out;
    dstr_init(&out);
    const size_t find_len = std::strlen(find);
    const char *pos = str->array;
    const char *hit;
    while ((hit = std::strstr(pos, find)) != nullptr) {
        dstr_ncat(&out, pos, static_cast<size_t>(hit - pos));
        dstr_cat(&out, replace);
        pos = hit + find_len;
    }
    dstr_cat(&out, pos);
    dstr_free(str);
    *str = out;
}

void dstr_vcatf(struct dstr *dst, const char *format, va_list args)
{
    va_list copy;
    // The measuring pass consumes its argument list, so it runs on a copy and leaves args for the
    // real write.
    va_copy(copy, args);
    const int len = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (len <= 0)
        return;
    ensure_capacity(dst, dst->len + static_cast<size_t>(len) + 1);
    vsnprintf(dst->array + dst->len, static_cast<size_t>(len) + 1, format, args);
    dst->len += static_cast<size_t>(len);
}

void dstr_vprintf(struct dstr *dst, const char *format, va_list args)
{
    dst->len = 0;
    if (dst->array)
        dst->array[0] = 0;
    dstr_vcatf(dst, format, args);
}

void dstr_printf(struct dstr *dst, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    dstr_vprintf(dst, format, args);
    va_end(args);
}

void dstr_catf(struct dstr *dst, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    dstr_vcatf(dst, format, args);
    va_end(args);
}

int dstr_cmp(const struct dstr *str1, const char *str2)
{
    const char *a = str1->array ? str1->array : "";
    return std::strcmp(a, str2 ? str2 : "");
}

int astrcmp_n(const char *str1, const char *str2, size_t n)
{
    if (!str1 || !str2)
        return str1 == str2 ? 0 : (str1 ? 1 : -1);
    return std::strncmp(str1, str2, n);
}

int astrcmpi_n(const char *str1, const char *str2, size_t n)
{
    if (!str1 || !str2)
        return str1 == str2 ? 0 : (str1 ? 1 : -1);
    for (size_t i = 0; i < n; ++i) {
        // tolower is defined only for unsigned char values and EOF, so a negative char must be
        // converted first.
        const int a = std::tolower(static_cast<unsigned char>(str1[i]));
        const int b = std::tolower(static_cast<unsigned char>(str2[i]));
        if (a != b)
            return a < b ? -1 : 1;
        if (!a)
            break;
    }
    return 0;
}

int astrcmpi(const char *str1, const char *str2)
{
    return astrcmpi_n(str1, str2, static_cast<size_t>(-1));
}

const char *astrstri(const char *str, const char *find)
{
    if (!str || !find)
        return nullptr;
    const size_t len = std::strlen(find);
    for (; *str; ++str) {
        if (astrcmpi_n(str, find, len) == 0)
            return str;
    }
    // An empty find matches at once in the loop, except when str is empty too; that case ends
    // here.
    return len == 0 ? str : nullptr;
}

} // extern "C"
