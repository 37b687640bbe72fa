#pragma once
// The scene-collection file: building it from librir's sources, writing it
// through the safe writer (a crash leaves the old or the new file), reading
// it with its backup, and loading it back into librir.
#include <rir/rir-data.h>
#include <rir/rir-source.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Output channels 1 to 6 in the file, in channel order.
extern const char *const vexGlobalAudioDeviceKeys[6];
// Flag of the six global audio-device sources.
constexpr uint32_t VEX_SOURCE_FLAG_GLOBAL_AUDIO = 8;

// A collection object held by shared ownership (released with the last holder).
using VEXDataRef = std::shared_ptr<rir_data_t>;
VEXDataRef vex_data_ref(rir_data_t *data);

// A projector of the collection file.
struct SavedProjectorInfo
{
    int type = 0;
    int monitor = 0;
    std::string geometry;
    std::string name;
    bool alwaysOnTop = false;
    bool alwaysOnTopOverridden = false;
};

struct VEXCollectionState
{
    std::string name;
    std::string currentScene;
    std::string programScene;
    std::vector<std::string> sceneOrder;
    std::string currentTransition;
    int transitionDuration = 300;
    bool previewLocked = false;
    bool scalingEnabled = false;
    int scalingLevel = 0;
    float scalingOffX = 0.0f;
    float scalingOffY = 0.0f;
    bool absoluteCoordinates = false;
    std::optional<std::pair<uint32_t, uint32_t>> lastOutputSize;
    std::optional<std::pair<uint32_t, uint32_t>> migrationBaseSize;
    bool fromSceneTemplate = false;
    // The file held a "dualOutput" copy: its vertical layout is written back.
    bool loadedDualOutput = false;
    std::vector<SavedProjectorInfo> savedProjectors;
    // What the layers not built here keep in the file, written back as read:
    // "transitions", "mixer_order", "sceneitemMaps", "chatTemplate",
    // "virtual-camera" and the vertical preview's keys.
    VEXDataRef kept;
};

// The "saved_projectors" array of a list (new reference), and its reading.
rir_data_array_t *vex_collection_save_projectors(const std::vector<SavedProjectorInfo> &projectors);
std::vector<SavedProjectorInfo> vex_collection_load_projectors(rir_data_array_t *array);

// The collection object of librir's current sources (new reference).
// moduleData and recentColors (may be null) are stored as they are. With
// dualOutput the object also holds "dualOutput": a copy of every key whose
// sources and groups carry their vertical-canvas content.
rir_data_t *vex_collection_build(const VEXCollectionState &state, rir_data_t *moduleData, rir_data_t *recentColors,
                                 bool dualOutput = false);

// Adds "dualOutput" to the finished collection object: a copy of its keys whose sources and groups carry
// their vertical-canvas content.
void vex_collection_add_dual_output(rir_data_t *data);

// Pretty JSON through "path.tmp", the old file kept as "path.bak".
bool vex_collection_write(rir_data_t *data, const std::string &path);

enum class VEXCollectionReadResult {
    Loaded,
    LoadedBackup,
    Missing,    // neither the file nor its backup exists
    Unreadable, // a file exists, but neither it nor its backup parses
};

struct VEXCollectionRead
{
    VEXCollectionReadResult result = VEXCollectionReadResult::Missing;
    rir_data_t *data = nullptr; // owned by the caller when set
};

// Never changes, moves or deletes either file.
VEXCollectionRead vex_collection_read(const std::string &path);

// How a collection is loaded: remigrate strips the scenes' and groups' relative
// position data and counts the coordinates as absolute; keepSponsor decides about
// each loaded "vexil_tavik_sponsor" source (kept when it is not set).
struct VEXCollectionLoadOptions
{
    bool remigrate = false;
    std::function<bool(rir_source_t *)> keepSponsor;
    // Called once for every loaded source, after all of them are loaded.
    std::function<void(rir_source_t *)> sourceLoaded;
    // Called for each global audio device as soon as it is loaded, before it gets its
    // global-audio flag and its output channel, and before the other sources are created.
    std::function<void(rir_source_t *)> globalDeviceLoaded;
};

// Loads the global audio devices, sources and groups of a collection object
// (its "dualOutput" copy when present) into librir and fills state from it.
// Sources whose record carries the source flag 4 and whose type no loaded module
// provides are removed again (other sources of unknown types keep their settings),
// and so are sponsor sources that keepSponsor refuses. Every kept source is added to held
// with a reference the caller releases. False when it holds no sources.
bool vex_collection_apply(rir_data_t *data, VEXCollectionState &state, std::vector<rir_source_t *> &held,
                          const VEXCollectionLoadOptions &options = {});

// Removes every scene and source from librir and empties the output channels,
// all but keepChannel (none when negative).
void vex_collection_clear_sources(int keepChannel = -1);

// The "resolution" of a collection object whose coordinates are of version 1 or
// older (its "dualOutput" copy when present); none otherwise.
std::optional<std::pair<uint32_t, uint32_t>> vex_collection_v1_resolution(rir_data_t *file);

// The names of the scenes and sources that librir still knows and that are not removed.
std::vector<std::string> vex_collection_remaining_sources();
