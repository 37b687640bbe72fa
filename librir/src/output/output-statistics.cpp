// Moving averages of the time packets spend in each stage of an output.
#include "output/output-statistics.h"

#include <map>
#include <mutex>

namespace vex::output {
namespace {

// Each new sample weighs 1/16: the average follows a change within a second or two of packets.
constexpr int64_t kWeight = 16;

struct Averages
{
    int64_t value[4] = {};
    bool seen[4] = {};
};

struct Registry
{
    std::mutex mutex;
    std::map<const void *, Averages> outputs;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void stats_record(const void *output, Stage stage, int64_t ns)
{
    if (!output || ns < 0)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    Averages &a = r.outputs[output];
    const int i = int(stage);
    if (!a.seen[i]) {
        a.value[i] = ns;
        a.seen[i] = true;
    } else {
        a.value[i] += (ns - a.value[i]) / kWeight;
    }
}

void stats_reset(const void *output)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.outputs.erase(output);
}

StageAverages stats_averages(const void *output)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.outputs.find(output);
    if (it == r.outputs.end())
        return {};
    const Averages &a = it->second;
    return {a.value[int(Stage::Encode)], a.value[int(Stage::EncodeEnd)], a.value[int(Stage::Interleave)],
            a.value[int(Stage::Send)]};
}

} // namespace vex::output
