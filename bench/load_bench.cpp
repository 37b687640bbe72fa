// Loading time of settings objects and ini files by their number of keys: the
// time per key stays the same from 10k to 40k keys when loading is linear.
#include "rir/config-file.h"
#include "rir/rir-data.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Even keys hold a number and odd keys a string, so both kinds are parsed: three keys give
// {"key0":12345,"key1":"value 1","key2":12345}.
std::string manyKeysJson(int keys)
{
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i)
            text += ',';
        text += "\"key" + std::to_string(i) + "\":" + (i % 2 ? "\"value " + std::to_string(i) + "\"" : "12345");
    }
    return text + "}";
}

// Key numbers run on across sections, so no name repeats: 4 keys at 2 per section put Key0 and
// Key1 in Section0, Key2 and Key3 in Section1. keysPerSection must not be 0, as it is a divisor.
std::string manyKeysIni(int keys, int keysPerSection)
{
    std::string text;
    for (int i = 0; i < keys; ++i) {
        if (i % keysPerSection == 0)
            text += "[Section" + std::to_string(i / keysPerSection) + "]\n";
        text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
    }
    return text;
}

// Call this after the timing loop, when the iteration count is final.
void setPerKey(benchmark::State &state, int keys)
{
    state.SetItemsProcessed(state.iterations() * keys);
    state.counters["keys"] = keys;
}

// The release is inside the loop, so the time covers freeing the object as well as parsing;
// without it every pass would leak one.
void BM_DataFromJson(benchmark::State &state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::string text = manyKeysJson(keys);
    for (auto _ : state) {
        rir_data_t *data = rir_data_create_from_json(text.c_str());
        benchmark::DoNotOptimize(data);
        rir_data_release(data);
    }
    setPerKey(state, keys);
}

// The first parse stays outside the timing; each pass then writes the same object as JSON and
// parses that text into a second one.
void BM_DataToJsonAndBack(benchmark::State &state)
{
    const int keys = static_cast<int>(state.range(0));
    rir_data_t *data = rir_data_create_from_json(manyKeysJson(keys).c_str());
    for (auto _ : state) {
        rir_data_t *again = rir_data_create_from_json(rir_data_get_json(data));
        benchmark::DoNotOptimize(again);
        rir_data_release(again);
    }
    rir_data_release(data);
    setPerKey(state, keys);
}

void BM_DataIterate(benchmark::State &state)
{
    const int keys = static_cast<int>(state.range(0));
    rir_data_t *data = rir_data_create_from_json(manyKeysJson(keys).c_str());
    for (auto _ : state) {
        size_t seen = 0;
        // The step moves item on through its address, and the walk ends when it becomes null.
        // Handing the count to DoNotOptimize keeps the loop from being removed.
        for (rir_data_item_t *item = rir_data_first(data); item; rir_data_item_next(&item))
            ++seen;
        benchmark::DoNotOptimize(seen);
    }
    rir_data_release(data);
    setPerKey(state, keys);
}

// With keysPerSection equal to keys, only i = 0 writes a header, so all keys share Section0.
void BM_IniKeysInOneSection(benchmark::State &state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::string text = manyKeysIni(keys, keys);
    for (auto _ : state) {
        config_t *config = nullptr;
        config_open_string(&config, text.c_str());
        benchmark::DoNotOptimize(config);
        config_close(config);
    }
    setPerKey(state, keys);
}

// The opposite shape: 10000 keys make 10000 sections of one key, so the cost of adding sections
// shows.
void BM_IniOneKeyPerSection(benchmark::State &state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::string text = manyKeysIni(keys, 1);
    for (auto _ : state) {
        config_t *config = nullptr;
        config_open_string(&config, text.c_str());
        benchmark::DoNotOptimize(config);
        config_close(config);
    }
    setPerKey(state, keys);
}

} // namespace

// The sizes double, so a linear load doubles its time at each step, where a quadratic one would
// take four times as long.
BENCHMARK(BM_DataFromJson)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataToJsonAndBack)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataIterate)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniKeysInOneSection)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniOneKeyPerSection)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
