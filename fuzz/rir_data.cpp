// Settings objects from JSON text: what parses is written out, and the written
// text parses again into the same text.
#include <rir/rir-data.h>
#include <rir/base.h>

#include <cstdlib>
#include <string>

// The parser's warnings about each odd input would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    base_set_log_handler([](int, const char *, va_list, void *) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    rir_data_t *parsed = rir_data_create_from_json(text.c_str());
    if (!parsed)
        return 0;
    const std::string first = rir_data_get_json(parsed);
    rir_data_t *again = rir_data_create_from_json(first.c_str());
    if (!again)
        std::abort();
    if (first != rir_data_get_json(again))
        std::abort();
    rir_data_get_json_pretty(again);
    for (rir_data_item_t *item = rir_data_first(again); item; rir_data_item_next(&item)) {
        const char *name = rir_data_item_get_name(item);
        if (!rir_data_has_user_value(again, name))
            std::abort();
    }
    rir_data_release(again);
    rir_data_release(parsed);
    return 0;
}
