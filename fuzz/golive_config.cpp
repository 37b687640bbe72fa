// The go-live configuration reply as the service (or anyone between) may send
// it, read as the multitrack output reads it. The log's copy holds no
// "authentication" text but "CENSORED"; a reply that reads makes records whose
// JSON reads back as the same records.
#include <goliveapi-censoredjson.h>
#include <goliveapi-records.h>

#include <cstdlib>
#include <string>

namespace {

bool censored(const json &value)
{
    if (value.is_object()) {
        const auto found = value.find("authentication");
        if (found != value.end() && found->is_string() && *found != "CENSORED")
            return false;
    }
    if (value.is_structured()) {
        for (const json &member : value)
            if (!censored(member))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    json raw;
    try {
        raw = json::parse(data, data + size, nullptr, true, false);
    } catch (const json::exception &) {
        return 0; // not JSON: the fall-back configuration
    }
    for (const bool pretty : {false, true}) {
        if (!censored(json::parse(censoredJson(raw, pretty).toStdString())))
            std::abort();
    }

    GoRazeApi::Config config;
    try {
        config = raw.get<GoRazeApi::Config>();
    } catch (const json::exception &) {
        return 0; // refused whole: the fall-back configuration
    }
    const json written = config;
    if (json(written.get<GoRazeApi::Config>()) != written)
        std::abort();
    return 0;
}
