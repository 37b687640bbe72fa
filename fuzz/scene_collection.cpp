// Scene collections from outside: the core loads the sources, scenes, groups,
// items and hotkeys of any JSON document, saves them, and what it saved loads
// again into the same collection. Everything loaded is removed afterwards.
#include <rir/rir.h>
#include <rir/rir-vertical.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<rir_source_t *> g_held;

std::vector<rir_source_t *> all_sources()
{
    std::vector<rir_source_t *> list;
    rir_enum_all_sources(
        [](void *param, rir_source_t *source) {
            if (rir_source_t *ref = rir_source_get_ref(source))
                static_cast<std::vector<rir_source_t *> *>(param)->push_back(ref);
            return true;
        },
        &list);
    return list;
}

void remove_all_sources()
{
    for (rir_source_t *source : g_held)
        rir_source_remove(source);
    for (rir_source_t *source : g_held)
        rir_source_release(source);
    g_held.clear();
    // Scenes first: their items hold the other sources.
    for (int pass = 0; pass < 2; ++pass) {
        for (rir_source_t *source : all_sources()) {
            if (rir_source_is_scene(source) == (pass == 0))
                rir_source_remove(source);
            rir_source_release(source);
        }
        rir_wait_for_destroy_queue();
    }
}

// The loader's view of a collection, as the program reads it: "groups" joined to "sources".
void load(rir_data_t *doc)
{
    rir_data_array_t *sources = rir_data_get_array(doc, "sources");
    if (!sources)
        return;
    if (rir_data_array_t *groups = rir_data_get_array(doc, "groups")) {
        for (size_t i = 0, n = rir_data_array_count(groups); i < n; ++i) {
            rir_data_t *group = rir_data_array_item(groups, i);
            rir_data_array_push_back(sources, group);
            rir_data_release(group);
        }
        rir_data_array_release(groups);
    }
    vex_load_sources(
        sources, [](void *, rir_source_t *source) { g_held.push_back(rir_source_get_ref(source)); }, nullptr,
        [](void *, rir_source_t *) { return true; }, nullptr);
    rir_data_array_release(sources);
}

std::string saved_json()
{
    rir_data_array_t *array = vex_save_sources_filtered_all(nullptr, nullptr);
    rir_data_t *doc = rir_data_create();
    rir_data_set_array(doc, "sources", array);
    std::string json = rir_data_get_json(doc);
    rir_data_array_release(array);
    rir_data_release(doc);
    return json;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The loader's warnings about each odd record would drown the fuzzer's own output.
    base_set_log_handler([](int, const char *, va_list, void *) {}, nullptr);
    if (!rir_startup("en-US", nullptr, nullptr))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    rir_data_t *doc = rir_data_create_from_json(text.c_str());
    if (!doc)
        return 0;
    load(doc);
    rir_data_release(doc);
    const std::string first = saved_json();
    remove_all_sources();

    rir_data_t *again = rir_data_create_from_json(first.c_str());
    if (!again)
        std::abort();
    load(again);
    rir_data_release(again);
    const std::string second = saved_json();
    remove_all_sources();
    if (first != second) {
        fprintf(stderr, "FIRST %s\nSECOND %s\n", first.c_str(), second.c_str());
        std::abort();
    }
    if (!all_sources().empty())
        std::abort();
    return 0;
}
