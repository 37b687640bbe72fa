// Ini files: every section that loads can be read and written again.
#include <rir/config-file.h>
#include <rir/base.h>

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
    config_t *config = nullptr;
    if (config_open_string(&config, text.c_str()) != CONFIG_SUCCESS || !config)
        return 0;
    const size_t count = config_num_sections(config);
    for (size_t i = 0; i < count; ++i) {
        const std::string section = config_get_section(config, i);
        config_get_string(config, section.c_str(), "Name");
        config_get_int(config, section.c_str(), "Value");
        config_get_double(config, section.c_str(), "Value");
        config_set_string(config, section.c_str(), "Name", text.c_str());
        config_remove_value(config, section.c_str(), "Name");
    }
    config_close(config);
    return 0;
}
