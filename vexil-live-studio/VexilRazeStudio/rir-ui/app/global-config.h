#pragma once
// global.ini: the defaults the program relies on and the migrations of older
// files. The functions work on an open librir configuration, so the
// application object and tests share them.
#include <rir/config-file.h>

#include <cstdint>
#include <filesystem>
#include <string>

// A librir semantic version packed into 32 bits (major 24-31, minor 16-23).
constexpr uint32_t vex_make_config_version(uint32_t major, uint32_t minor, uint32_t patch)
{
    return (major << 24) | (minor << 16) | patch;
}

struct VEXGlobalLocations
{
    std::filesystem::path configLocation;
    std::filesystem::path scenesLocation;
    std::filesystem::path profilesLocation;
};

// Opens (creating when missing) the file at path into config and runs the
// whole opening sequence: the Pre31 marker, defaults, locations, migrations.
// False (with the error box) when the file cannot be opened.
bool vex_init_global_config(config_t *&config, const std::string &path, VEXGlobalLocations &locations);

void vex_global_config_defaults(config_t *config);
bool vex_global_location_defaults(config_t *config);
void vex_user_config_defaults(config_t *config);
// True when the file was saved.
bool vex_migrate_legacy_settings(config_t *config, uint32_t lastVersion);
bool vex_update_pre22_multiview_layout(config_t *config, const char *layout);
