#pragma once
// global.ini: the defaults the program relies on and the migrations of older
// files. The functions work on an open librir configuration, so the
// application object and tests share them.
#include <rir/config-file.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// A librir semantic version packed into 32 bits (major 24-31, minor 16-23).
constexpr uint32_t vex_make_config_version(uint32_t major, uint32_t minor, uint32_t patch)
{
    return (major << 24) | (minor << 16) | patch;
}

// A settings file read with damage: where its old text is kept, and what a start took
// instead of what the damage lost.
struct VEXDamagedSettings
{
    std::string file;
    std::string aside; // empty when no copy could be kept
    std::string collection;
    std::string profile;
};

struct VEXGlobalLocations
{
    std::filesystem::path configLocation;
    std::filesystem::path scenesLocation;
    std::filesystem::path profilesLocation;
    // Set when global.ini was read with damage.
    std::optional<VEXDamagedSettings> damaged;
};

// Opens (creating when missing) the file at path into config and runs the
// whole opening sequence: the Pre31 marker, defaults, locations, migrations.
// False (with the error box) when the file cannot be opened. A file read with
// damage is kept aside, the user's last collection and profile are taken from
// their folders beside it when it lost them, and the readable rest is saved.
bool vex_init_global_config(config_t *&config, const std::string &path, VEXGlobalLocations &locations);

void vex_global_config_defaults(config_t *config);
bool vex_global_location_defaults(config_t *config);
void vex_user_config_defaults(config_t *config);
// True when the file was saved.
bool vex_migrate_legacy_settings(config_t *config, uint32_t lastVersion);
bool vex_update_pre22_multiview_layout(config_t *config, const char *layout);

// Copies a settings file read with damage to "<path>.damaged"; the copy's path, empty when it failed.
std::string vex_keep_damaged_config_aside(const std::string &path);

struct VEXRecoveredSelection
{
    std::string collection; // display names; empty when kept
    std::string profile;
};
// Where config names no collection file, or no profile folder, that exists under userFolder's
// basic/scenes and basic/profiles, names the most recently saved one instead.
VEXRecoveredSelection vex_recover_last_selection(config_t *config, const std::filesystem::path &userFolder);
