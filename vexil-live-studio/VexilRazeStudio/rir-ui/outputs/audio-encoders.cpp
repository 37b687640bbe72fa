/*
 * Asks the registered audio encoders which bitrates they offer and answers which encoder, or which
 * nearby bitrate, suits a request. The first query fills the file-wide lists, and the two simple
 * maps, for AAC and Opus, are then built from those lists. Each of these steps runs once per
 * process behind its own once flag. Later calls reuse the stored results, so an encoder registered
 * after the first query does not appear in them. The closest-bitrate functions all end in one
 * search over plain integers.
 */
#include "audio-encoders.h"
#include "output-host.h"

#include <rir/rir.h>

#include <cinttypes>
#include <mutex>
#include <string_view>

namespace {

// Result of the closest-bitrate search when no candidate is usable, for instance on an empty list.
constexpr int kNothingFits = 192;
// Candidates of this size or larger are skipped by the search, even when they equal the request.
constexpr int kNeverChosen = 10000;
// Bounds the list for an encoder with a huge range: 0 to 1000000 in steps of 1 stops after 4096
// values, at 4095.
constexpr size_t kMaxSteppedValues = 4096;
constexpr const char *kFallbackEncoder = "ffmpeg_aac";
constexpr const char *kPreferredAAC[] = {"ffmpeg_aac", "libfdk_aac", "CoreAudio_AAC"};

std::once_flag listsOnce;
std::once_flag aacOnce;
std::once_flag opusOnce;
std::vector<int> fallbackBitrates;
std::map<std::string, std::vector<int>> encoderBitrates;
std::map<int, std::string> simpleAACBitrateMap;
std::map<int, std::string> simpleOpusBitrateMap;

const char *displayName(const char *id)
{
    const char *name = rir_encoder_get_display_name(id);
    return name ? name : "";
}

// The profile's sample rate, so that the encoder may shape its bitrate list.
void HandleSampleRate(rir_property_t *prop, const char *id)
{
    rir_data_t *defaults = rir_encoder_defaults(id);
    if (!defaults) {
        blog(LOG_ERROR, "Failed to get defaults for encoder '%s' (%s) while populating bitrate map", displayName(id),
             id);
        return;
    }
    // Without a host or profile, the bitrate list stays as the encoder first reported it.
    IOutputHost *main = OutputMainHost();
    config_t *profile = main ? main->OutputProfileConfig() : nullptr;
    if (profile) {
        // The rate must be stored before the property is reported as modified, because that call
        // is handed these settings.
        rir_data_set_int(defaults, "samplerate", (long long)config_get_uint(profile, "Audio", "SampleRate"));
        rir_property_modified(prop, defaults);
    } else {
        blog(LOG_ERROR, "Failed to get main window while populating bitrate map");
    }
    rir_data_release(defaults);
}

// Appends to the list and leaves it untouched on failure, so callers detect a failure by an empty
// list. The sample rate is applied before the bitrates are read, since it may change which of them
// are on offer.
void HandleEncoderProperties(const char *id, std::vector<int> &list)
{
    rir_properties_t *props = rir_get_encoder_properties(id);
    if (!props) {
        blog(LOG_ERROR, "Failed to get properties for encoder '%s' (%s)", displayName(id), id);
        return;
    }
    if (rir_property_t *rate = rir_properties_get(props, "samplerate"))
        HandleSampleRate(rate, id);

    rir_property_t *bitrate = rir_properties_get(props, "bitrate");
    // A missing bitrate property becomes the invalid type and so ends in the last branch, which
    // logs it.
    const rir_property_type type = bitrate ? rir_property_get_type(bitrate) : RIR_PROPERTY_INVALID;
    if (type == RIR_PROPERTY_INT) {
        const int step = rir_property_int_step(bitrate);
        if (step <= 0)
            blog(LOG_ERROR, "Encoder '%s' (%s) returned a bitrate step of %d: only its limits are used",
                 displayName(id), id, step);
        for (int value : SteppedBitrates(rir_property_int_min(bitrate), rir_property_int_max(bitrate), step))
            list.push_back(value);
    } else if (type == RIR_PROPERTY_LIST) {
        const rir_combo_format format = rir_property_list_format(bitrate);
        if (format == RIR_COMBO_FORMAT_INT) {
            const size_t count = rir_property_list_item_count(bitrate);
            for (size_t i = 0; i < count; ++i)
                if (!rir_property_list_item_disabled(bitrate, i))
                    list.push_back(int(rir_property_list_item_int(bitrate, i)));
        } else {
            blog(LOG_ERROR, "Encoder '%s' (%s) returned bitrate RIR_PROPERTY_LIST property of unhandled format %d",
                 displayName(id), id, int(format));
        }
    } else {
        blog(LOG_ERROR, "Encoder '%s' (%s) returned bitrate property of unhandled type %d", displayName(id), id,
             int(type));
    }
    rir_properties_destroy(props);
}

std::string listText(const std::vector<int> &list, const char *suffix)
{
    std::string text;
    char line[64];
    for (int value : list) {
        snprintf(line, sizeof(line), "\n\t%3d%s", value, suffix);
        text += line;
    }
    return text;
}

// The id and display name are appended as strings, so the small buffer only has to hold the
// number.
std::string mapText(const std::map<int, std::string> &map)
{
    std::string text;
    for (const auto &[bitrate, id] : map) {
        char line[64];
        snprintf(line, sizeof(line), "\n\t%3d", bitrate);
        text += line;
        text += " kbit/s: '";
        text += displayName(id.c_str());
        text += "' (" + id + ")";
    }
    return text;
}

// Must run before the lists are read. A concurrent caller waits in call_once until the first has
// finished.
void PopulateBitrateLists()
{
    std::call_once(listsOnce, [] {
        HandleEncoderProperties(kFallbackEncoder, fallbackBitrates);
        if (fallbackBitrates.empty())
            blog(LOG_ERROR, "Could not enumerate fallback encoder bitrates");
        blog(LOG_DEBUG, "Fallback encoder bitrates:%s", listText(fallbackBitrates, " kbit/s:").c_str());

        const char *id = nullptr;
        for (size_t i = 0; rir_enum_encoder_types(i, &id); ++i) {
            if (!id || rir_get_encoder_type(id) != RIR_ENCODER_AUDIO)
                continue;
            // These two get no entry of their own: lookups for them end at the fallback list,
            // which was read from ffmpeg_aac.
            if (std::string_view(id) == "ffmpeg_aac" || std::string_view(id) == "ffmpeg_opus")
                continue;
            // The entry is created even if enumeration fails, so readers have to treat an empty
            // list like a missing one.
            std::vector<int> &list = encoderBitrates[id];
            HandleEncoderProperties(id, list);
            if (list.empty())
                blog(LOG_ERROR, "Could not enumerate %s encoder bitrates", id);
            blog(LOG_DEBUG, "%s (%s) encoder bitrates:%s", displayName(id), id, listText(list, " kbit/s").c_str());
        }
        if (encoderBitrates.empty() && fallbackBitrates.empty())
            blog(LOG_ERROR, "Could not enumerate any audio encoder bitrates");
    });
}

bool registered(const char *id)
{
    const char *each = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &each); ++i)
        if (each && std::string_view(each) == id)
            return true;
    return false;
}

bool isCodec(const char *id, const char *codec)
{
    const char *actual = rir_get_encoder_codec(id);
    return actual && std::string_view(actual) == codec;
}

// Later passes overwrite earlier ones: first the fallback, then other AAC encoders, then
// libfdk_aac, then CoreAudio_AAC. If all of them offer 128, then 128 maps to CoreAudio_AAC, while
// a bitrate only the fallback has stays with ffmpeg_aac.
void PopulateSimpleAACBitrateMap()
{
    PopulateBitrateLists();
    std::call_once(aacOnce, [] {
        for (int bitrate : fallbackBitrates)
            simpleAACBitrateMap[bitrate] = kFallbackEncoder;
        auto preferred = [](std::string_view id) {
            for (const char *each : kPreferredAAC)
                if (id == each)
                    return true;
            return false;
        };
        const char *id = nullptr;
        for (size_t i = 0; rir_enum_encoder_types(i, &id); ++i) {
            // The preferred encoders are held back here, so enumeration order cannot let another
            // encoder replace them.
            if (!id || preferred(id) || !isCodec(id, "aac"))
                continue;
            for (int bitrate : encoderBitrates[id])
                simpleAACBitrateMap[bitrate] = id;
        }
        for (const char *each : {"libfdk_aac", "CoreAudio_AAC"}) {
            if (!registered(each) || !isCodec(each, "aac"))
                continue;
            for (int bitrate : encoderBitrates[each])
                simpleAACBitrateMap[bitrate] = each;
        }
        if (simpleAACBitrateMap.empty())
            blog(LOG_ERROR, "Could not enumerate any AAC encoder bitrates");
        else
            blog(LOG_DEBUG, "AAC simple encoder bitrate mapping:%s", mapText(simpleAACBitrateMap).c_str());
    });
}

void PopulateSimpleOpusBitrateMap()
{
    PopulateBitrateLists();
    std::call_once(opusOnce, [] {
        for (int bitrate : fallbackBitrates)
            simpleOpusBitrateMap[bitrate] = "ffmpeg_opus";
        const char *id = nullptr;
        for (size_t i = 0; rir_enum_encoder_types(i, &id); ++i) {
            if (!id || !isCodec(id, "opus"))
                continue;
            // ffmpeg_opus has no list and is skipped here; its entries come from the fallback
            // bitrates above.
            auto found = encoderBitrates.find(id);
            if (found == encoderBitrates.end() || found->second.empty())
                continue;
            for (int bitrate : found->second)
                simpleOpusBitrateMap[bitrate] = id;
        }
        if (simpleOpusBitrateMap.empty())
            blog(LOG_ERROR, "Could not enumerate any Opus encoder bitrates");
        else
            blog(LOG_DEBUG, "Opus simple encoder bitrate mapping:%s", mapText(simpleOpusBitrateMap).c_str());
    });
}

// The map is ordered, so the keys come out ascending and without duplicates.
std::vector<int> keysOf(const std::map<int, std::string> &map)
{
    std::vector<int> keys;
    for (const auto &entry : map)
        keys.push_back(entry.first);
    return keys;
}

// Matches the exact bitrate only, else returns nullptr. The pointer refers to the string inside
// the map, so callers must not free it.
const char *encoderFor(const std::map<int, std::string> &map, int bitrate)
{
    auto found = map.find(bitrate);
    return found == map.end() ? nullptr : found->second.c_str();
}

} // namespace

// The maximum appears only if a step lands on it: 32 to 100 in steps of 32 gives 32, 64, 96. A
// minimum above the maximum gives an empty list.
std::vector<int> SteppedBitrates(int min, int max, int step)
{
    std::vector<int> values;
    // A step of zero or less would never reach the maximum, so just the limits are returned, once
    // if they are equal.
    if (step <= 0) {
        values.push_back(min);
        if (max != min)
            values.push_back(max);
        return values;
    }
    // The 64-bit counter keeps the last addition from overflowing when the maximum is near the int
    // limit.
    for (int64_t value = min; value <= max && values.size() < kMaxSteppedValues; value += step)
        values.push_back(int(value));
    return values;
}

// Prefers an exact match, then the nearest higher value, then the nearest lower one. With 64, 128
// and 192, a request for 70 gives 128 although 64 is nearer, and 300 gives 192. The candidates
// need not be sorted.
int FindClosestBitrate(const std::vector<int> &candidates, int bitrate)
{
    bool hasAbove = false;
    int above = 0;
    int below = 0;
    for (int value : candidates) {
        if (value >= kNeverChosen)
            continue;
        if (value == bitrate)
            return bitrate;
        if (value > bitrate && (!hasAbove || value < above)) {
            above = value;
            hasAbove = true;
        } else if (value < bitrate && value > below) {
            below = value;
        }
    }
    if (hasAbove)
        return above;
    // Since the lower value starts at 0, a zero or negative candidate below the request is never
    // picked.
    return below > 0 ? below : kNothingFits;
}

const std::map<int, std::string> &GetSimpleAACEncoderBitrateMap()
{
    PopulateSimpleAACBitrateMap();
    return simpleAACBitrateMap;
}

const std::map<int, std::string> &GetSimpleOpusEncoderBitrateMap()
{
    PopulateSimpleOpusBitrateMap();
    return simpleOpusBitrateMap;
}

// Returns nullptr for a bitrate that is not a key, so round it with the closest-bitrate function
// first. Even then an empty map yields 192 there and nullptr here.
const char *GetSimpleAACEncoderForBitrate(int bitrate)
{
    return encoderFor(GetSimpleAACEncoderBitrateMap(), bitrate);
}

const char *GetSimpleOpusEncoderForBitrate(int bitrate)
{
    return encoderFor(GetSimpleOpusEncoderBitrateMap(), bitrate);
}

int FindClosestAvailableSimpleAACBitrate(int bitrate)
{
    return FindClosestBitrate(keysOf(GetSimpleAACEncoderBitrateMap()), bitrate);
}

int FindClosestAvailableSimpleOpusBitrate(int bitrate)
{
    return FindClosestBitrate(keysOf(GetSimpleOpusEncoderBitrateMap()), bitrate);
}

// A null or unknown id, or an encoder whose list is empty, gets the fallback list, which can
// itself be empty. The reference points at shared storage, not a copy.
const std::vector<int> &GetAudioEncoderBitrates(const char *encoderId)
{
    PopulateBitrateLists();
    if (encoderId) {
        auto found = encoderBitrates.find(encoderId);
        if (found != encoderBitrates.end() && !found->second.empty())
            return found->second;
    }
    return fallbackBitrates;
}

int FindClosestAvailableAudioBitrate(const char *encoderId, int bitrate)
{
    return FindClosestBitrate(GetAudioEncoderBitrates(encoderId), bitrate);
}
