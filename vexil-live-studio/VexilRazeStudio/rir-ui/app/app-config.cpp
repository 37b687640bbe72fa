// The global configuration: global.ini, its defaults and its migrations.
#include "RIRApp.h"
#include "app-constants.h"

#include "app-log.h"
#include "global-config.h"
#include "qt-wrappers.h"

#include <vex-performance.h>

#include <rir/base.h>

// Logs the text and shows it through the overload that takes a parent and a format. Both calls
// pass it via "%s", so a percent sign in the message is not read as a format.
void RIRErrorBox(const char *text)
{
    blog(LOG_ERROR, "%s", text);
    RIRErrorBox(nullptr, "%s", text);
}

namespace {
// Fallback for GetGlobalConfig while no RIRApp with an open configuration exists. It is borrowed:
// whoever calls SetGlobalConfig keeps ownership and must replace the pointer before closing that
// configuration.
config_t *standaloneConfig = nullptr;
}

// The application's own configuration wins as soon as it is open, even if a standalone one was
// set. The result is null when there is neither.
config_t *GetGlobalConfig()
{
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    return app && app->GlobalConfig() ? app->GlobalConfig() : standaloneConfig;
}

void SetGlobalConfig(config_t *config)
{
    standaloneConfig = config;
}

int GetAppConfigPath(char *path, size_t size, const char *name)
{
    return os_get_config_path(path, size, name);
}

// An empty string reports failure; a result of zero or less from GetAppConfigPath counts as one.
std::string GetAppConfigPathString(const char *name)
{
    char path[512];
    return GetAppConfigPath(path, sizeof(path), name) > 0 ? std::string(path) : std::string();
}

// Defaults answer reads of keys without a user value; what the file already holds stays in force,
// so this may run on a configuration with the user's settings in it.
void vex_global_config_defaults(config_t *globalConfigFile)
{
    config_set_default_uint(globalConfigFile, config::kSectionGeneral, config::kMaxLogs, 10);
    config_set_default_int(globalConfigFile, config::kSectionGeneral, config::kInfoIncrement, -1);
    config_set_default_string(globalConfigFile, config::kSectionGeneral, config::kProcessPriority, "Normal");
    config_set_default_bool(globalConfigFile, config::kSectionGeneral, config::kEnableAutoUpdates, true);
    config_set_default_string(globalConfigFile, config::kSectionVideo, config::kRenderer, "OpenGL");
    config_set_default_bool(globalConfigFile, config::kSectionGeneral, config::kBrowserHWAccel, true);
    config_set_default_bool(globalConfigFile, config::kSectionVideo, config::kDisableOSXVSync, true);
    config_set_default_bool(globalConfigFile, config::kSectionVideo, config::kResetOSXVSyncOnExit, true);
}

bool vex_global_location_defaults(config_t *globalConfigFile)
{
    char path[512];
    // A null name asks for the base configuration folder itself. All three locations default to
    // it; on failure none of them gets a default.
    if (os_get_config_path(path, sizeof(path), nullptr) <= 0) {
        RIRErrorBox("Unable to get global configuration path.");
        return false;
    }
    config_set_default_string(globalConfigFile, config::kSectionLocations, config::kConfiguration, path);
    config_set_default_string(globalConfigFile, config::kSectionLocations, config::kSceneCollections, path);
    config_set_default_string(globalConfigFile, config::kSectionLocations, config::kProfiles, path);
    return true;
}

void vex_user_config_defaults(config_t *globalConfigFile)
{
    struct BoolDefault
    {
        const char *section;
        const char *name;
        bool value;
    };
    // Switches that differ only in key and value; a new one needs just a row here. The text and
    // the number default below have other types and are set apart.
    static const BoolDefault bools[] = {
        {config::kSectionGeneral, config::kWatermark, true},
        {config::kSectionGeneral, config::kConfirmOnExit, true},
        {config::kSectionBasicWindow, config::kPreviewEnabled, true},
        {config::kSectionBasicWindow, config::kVerticalPreviewEnabled, false},
        {config::kSectionBasicWindow, config::kPreviewProgramMode, false},
        {config::kSectionBasicWindow, config::kSceneDuplicationMode, true},
        {config::kSectionBasicWindow, config::kSwapScenesMode, true},
        {config::kSectionBasicWindow, config::kSnappingEnabled, true},
        {config::kSectionBasicWindow, config::kScreenSnapping, true},
        {config::kSectionBasicWindow, config::kSourceSnapping, true},
        {config::kSectionBasicWindow, config::kCenterSnapping, false},
        {config::kSectionBasicWindow, config::kSpacingHelpersEnabled, true},
        {config::kSectionBasicWindow, config::kPreviewZoomEnabled, false},
        {config::kSectionBasicWindow, config::kRecordWhenStreaming, false},
        {config::kSectionBasicWindow, config::kKeepRecordingWhenStreamStops, false},
        {config::kSectionBasicWindow, config::kSysTrayEnabled, true},
        {config::kSectionBasicWindow, config::kSysTrayWhenStarted, false},
        {config::kSectionBasicWindow, config::kSaveProjectors, false},
        {config::kSectionBasicWindow, config::kShowTransitions, true},
        {config::kSectionBasicWindow, config::kShowListboxToolbars, true},
        {config::kSectionBasicWindow, config::kShowStatusBar, true},
        {config::kSectionBasicWindow, config::kShowSourceIcons, true},
        {config::kSectionBasicWindow, config::kShowContextToolbars, true},
        {config::kSectionBasicWindow, config::kStudioModeLabels, true},
        {config::kSectionBasicWindow, config::kVerticalVolControl, false},
        {config::kSectionBasicWindow, config::kMultiviewMouseSwitch, true},
        {config::kSectionBasicWindow, config::kMultiviewDrawNames, true},
        {config::kSectionBasicWindow, config::kMultiviewDrawAreas, true},
        {config::kSectionBasicWindow, config::kMediaControlsCountdownTimer, true},
        {config::kSectionRTMPChannel, config::kOnlyPasteKey, true},
    };
    config_set_default_string(globalConfigFile, config::kSectionGeneral, config::kHotkeyFocusType,
                              "NeverDisableHotkeys");
    config_set_default_double(globalConfigFile, config::kSectionBasicWindow, config::kSnapDistance, 10.0);
    for (const BoolDefault &entry : bools)
        config_set_default_bool(globalConfigFile, entry.section, entry.name, entry.value);
}

// Replaces a layout stored as a name by its number, ignoring case: "VerticalLeft" becomes 2. A
// value that is already a number, such as "2", matches no name and is left alone with false as the
// answer, so repeated starts do not rewrite it. The change stays in memory until the caller saves.
bool vex_update_pre22_multiview_layout(config_t *globalConfigFile, const char *layout)
{
    if (!layout)
        return false;
    static const std::pair<const char *, int> layouts[] = {
        {"horizontaltop", 0}, {"horizontalbottom", 1}, {"verticalleft", 2}, {"verticalright", 3}};
    for (const auto &[name, number] : layouts) {
        if (QString::fromUtf8(layout).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            config_set_int(globalConfigFile, config::kSectionBasicWindow, config::kMultiviewLayout, number);
            return true;
        }
    }
    return false;
}

bool vex_migrate_legacy_settings(config_t *globalConfigFile, uint32_t lastVersion)
{
    static const std::pair<const char *, uint32_t> markers[] = {
        {"Pre19Defaults", vex_make_config_version(19, 0, 0)},
        {"Pre21Defaults", vex_make_config_version(21, 0, 0)},
        {"Pre23Defaults", vex_make_config_version(23, 0, 0)},
        {"Pre24.1Defaults", vex_make_config_version(24, 1, 0)},
    };
    bool changed = false;
    // A marker is written once and then kept, so it records the version found at that time even
    // after the stored version moves on. With a last version of 20.0.0, Pre19Defaults becomes
    // false and the other three true. A last version of 0, as in a new file, makes all four false.
    for (const auto &[name, version] : markers) {
        if (!config_has_user_value(globalConfigFile, "General", name)) {
            config_set_bool(globalConfigFile, "General", name, lastVersion && lastVersion < version);
            changed = true;
        }
    }
    if (config_has_user_value(globalConfigFile, config::kSectionBasicWindow, config::kMultiviewLayout))
        changed |= vex_update_pre22_multiview_layout(
            globalConfigFile,
            config_get_string(globalConfigFile, config::kSectionBasicWindow, config::kMultiviewLayout));

    // Carries the old on/off switch over to the newer text setting. If the switch was off nothing
    // is written, and the default from vex_user_config_defaults applies.
    if (lastVersion && lastVersion < vex_make_config_version(24, 0, 0)) {
        if (config_get_bool(globalConfigFile, config::kSectionGeneral, config::kDisableHotkeysInFocus))
            config_set_string(globalConfigFile, config::kSectionGeneral, config::kHotkeyFocusType,
                              "DisableHotkeysInFocus");
        changed = true;
    }
    // One save covers all the steps above; an unchanged configuration is not written again.
    if (changed)
        config_save_safe(globalConfigFile, "tmp", nullptr);
    return changed;
}

// Opens the file and brings it to a usable state: damage is dealt with first, then defaults,
// locations and migrations. A configuration already held in globalConfigFile is closed first, so
// pointers to it must not be used afterwards. On success the caller owns the new one; on failure
// the reference is null and the result false.
bool vex_init_global_config(config_t *&globalConfigFile, const std::string &path, VEXGlobalLocations &locations)
{
    config_close(globalConfigFile);
    globalConfigFile = nullptr;
    const int errorcode = config_open(&globalConfigFile, path.c_str(), CONFIG_OPEN_ALWAYS);
    if (errorcode != CONFIG_SUCCESS) {
        const std::string text = "Failed to open global.ini: " + std::to_string(errorcode);
        RIRErrorBox(text.c_str());
        config_close(globalConfigFile);
        globalConfigFile = nullptr;
        return false;
    }

    // Clears the report of an earlier call with the same struct, so a value here means damage
    // found in this one.
    locations.damaged.reset();
    if (config_is_damaged(globalConfigFile)) {
        VEXDamagedSettings damaged;
        damaged.file = path;
        // The damaged file has to be kept aside before the save below replaces its text. A failed
        // save is merely logged: the start goes on with what could be read, and the damage is
        // still reported.
        damaged.aside = vex_keep_damaged_config_aside(path);
        const VEXRecoveredSelection recovered =
            vex_recover_last_selection(globalConfigFile, std::filesystem::u8path(path).parent_path());
        damaged.collection = recovered.collection;
        damaged.profile = recovered.profile;
        // The readable rest replaces the damaged text, so the next start has nothing to tell.
        if (config_save_safe(globalConfigFile, "tmp", nullptr) != CONFIG_SUCCESS)
            blog(LOG_ERROR, "Could not save '%s' after reading it with damage", path.c_str());
        locations.damaged = damaged;
    }

    const uint32_t lastVersion =
        uint32_t(config_get_int(globalConfigFile, config::kSectionGeneral, config::kLastVersion));
    // The major version sits above the lower 24 bits: 30.2 shifts down to 30 and qualifies, 31.0
    // does not. A file without a stored version reads as 0 and qualifies too. The saved flag keeps
    // this block from running at the next start.
    if ((lastVersion >> 24) <= 30 &&
        !config_get_bool(globalConfigFile, config::kSectionGeneral, config::kPre31Migrated)) {
        config_set_bool(globalConfigFile, config::kSectionGeneral, config::kPre31Migrated, true);
        config_save_safe(globalConfigFile, "tmp", nullptr);
    }

    vex_global_config_defaults(globalConfigFile);
    // Must come before the locations are read below, because a file that names no folders of its
    // own gets them from these defaults.
    vex_global_location_defaults(globalConfigFile);

    // The names must match the keys filled by vex_global_location_defaults. Values are read as
    // UTF-8, so folders with non-ASCII letters survive, and a missing value becomes an empty path.
    const auto location = [globalConfigFile](const char *name) {
        const char *value = config_get_string(globalConfigFile, "Locations", name);
        return std::filesystem::u8path(value ? value : "");
    };
    locations.configLocation = location("Configuration");
    locations.scenesLocation = location("SceneCollections");
    locations.profilesLocation = location("Profiles");

    vex_migrate_legacy_settings(globalConfigFile, lastVersion);
    vex_user_config_defaults(globalConfigFile);
    return true;
}

bool RIRApp::InitGlobalConfig()
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "InitGlobalConfig", __FILE__, __LINE__,
                                             "");
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), "VexilRazeStudio/global.ini") <= 0)
        return false;
    // Filled locally and copied to the members after success, so a failed attempt leaves the
    // application's locations as they were.
    VEXGlobalLocations locations;
    if (!vex_init_global_config(globalConfigFile, path, locations))
        return false;
    configLocation = locations.configLocation;
    scenesLocation = locations.scenesLocation;
    profilesLocation = locations.profilesLocation;
    // Appended, so reports already collected in the list are kept.
    if (locations.damaged)
        damagedSettings.push_back(*locations.damaged);
    return true;
}
