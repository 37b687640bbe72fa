#pragma once
// The scene-collection file: building it from librir's sources, writing it
// through the safe writer (a crash leaves the old or the new file), reading
// it with its backup, and loading it back into librir.
#include <rir/rir-data.h>
#include <rir/rir-source.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Output channels 1 to 6 in the file, in channel order.
extern const char *const vexGlobalAudioDeviceKeys[6];
// Flag of the six global audio-device sources.
constexpr uint32_t VEX_SOURCE_FLAG_GLOBAL_AUDIO = 8;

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
};

// The collection object of librir's current sources (new reference).
// moduleData and recentColors (may be null) are stored as they are.
rir_data_t *vex_collection_build(const VEXCollectionState &state, rir_data_t *moduleData, rir_data_t *recentColors);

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

// Loads the global audio devices, sources and groups of a collection object
// (its "dualOutput" copy when present) into librir and fills state from it.
// Every loaded source is added to held with a reference the caller
// releases. False when it holds no sources.
bool vex_collection_apply(rir_data_t *data, VEXCollectionState &state, std::vector<rir_source_t *> &held);

// Removes every scene and source from librir and empties the output channels.
void vex_collection_clear_sources();
