// The main window's profile configuration: basic.ini of the current profile.
#include "RIRBasic.h"
#include "browser-panel.h"
#include "main-window-constants.h"
#include "profile-config.h"
#include "../platform/platform.h" // the program platform layer, not the core one of the same name

#include "browser-panel.h"

#include <RIRApp.h>
#include <vex-performance.h>

#include <rir/platform.h>
#include <rir/profiler.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

#include <cstring>

// Finds, opens and fills in the current profile's basic.ini, which stays open in Config for the
// rest of the window. Every path is built here from the profile directory named in the global
// config, so changing that name changes which files the later calls reach. InitBasicConfig opens
// the file, deals with damage and ends by setting the defaults. The encoder defaults and the x264
// fallback are separate calls that work on the Config already opened. Damage found on the way is
// queued and shown to the user by TellDamagedSettings.
int RIRBasic::GetProfilePath(char *path, size_t size, const char *file) const
{
    config_t *global = GetGlobalConfig();
    const char *profile = global ? config_get_string(global, config::kSectionBasic, config::kProfileDir) : nullptr;
    // Without a profile directory the path would point at the folder holding all profiles, so the
    // call fails instead.
    if (!profile || !*profile)
        return -1;
    // Profile "Games" with file "basic.ini" gives
    // "VexilRazeStudio/basic/profiles/Games/basic.ini". A null or empty file gives the directory
    // itself, with no slash at the end.
    const std::string relative = std::string("VexilRazeStudio/basic/profiles/") + profile +
                                 (file && *file ? std::string("/") + file : std::string());
    return GetAppConfigPath(path, size, relative.c_str());
}

// Each failure that returns false from here has already shown an error box, so the caller need not
// show another.
bool RIRBasic::InitBasicConfig()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "InitBasicConfig", __FILE__, __LINE__,
                                              "");
    ProfileScope("RIRBasic::InitBasicConfig");
    char profilePath[512];
    if (GetProfilePath(profilePath, sizeof(profilePath), "") < 1) {
        RIRErrorBox("Failed to get profile path");
        return false;
    }
    // Only MKDIR_ERROR stops the start; a directory that already exists is the normal case.
    if (os_mkdirs(profilePath) == MKDIR_ERROR) {
        RIRErrorBox("Failed to create profile path");
        return false;
    }
    char iniPath[512];
    if (GetProfilePath(iniPath, sizeof(iniPath), "basic.ini") <= 0) {
        RIRErrorBox("Failed to get basic.ini path");
        return false;
    }
    // Config may still hold the profile used before, so it is closed before the new file is
    // opened.
    Config.Close();
    // CONFIG_OPEN_ALWAYS makes a new profile work: a missing file is no error.
    const int code = Config.Open(iniPath, CONFIG_OPEN_ALWAYS);
    if (code != CONFIG_SUCCESS) {
        const std::string text = "Failed to open basic.ini: " + std::to_string(code);
        RIRErrorBox(text.c_str());
        return false;
    }
    if (config_is_damaged(Config)) {
        VEXDamagedSettings damaged;
        damaged.file = iniPath;
        // Must come before SaveSafe, which overwrites the damaged text that is to be kept.
        damaged.aside = vex_keep_damaged_config_aside(iniPath);
        // The readable rest replaces the damaged text, so the next start has nothing to tell.
        if (Config.SaveSafe("tmp") != CONFIG_SUCCESS)
            blog(LOG_ERROR, "Could not save '%s' after reading it with damage", iniPath);
        damagedSettingsToTell.push_back(std::move(damaged));
        // Once a collection is loaded, the message is posted to run after this call. Before that
        // the entry just waits in damagedSettingsToTell for a later TellDamagedSettings.
        if (collectionLoaded)
            vex_async_call(this, [this] { TellDamagedSettings(); });
    }
    config_t *global = GetGlobalConfig();
    // The name comes from the global config, or is empty when there is none.
    vex_profile_config_ensure_name(Config,
                                   global ? config_get_string(global, config::kSectionBasic, config::kProfile) : "");
    return InitBasicConfigDefaults();
}

// Joins the files the application noted with those this window noted, and shows one message for
// each.
void RIRBasic::TellDamagedSettings()
{
    std::vector<VEXDamagedSettings> damaged = App() ? App()->TakeDamagedSettings() : std::vector<VEXDamagedSettings>();
    for (VEXDamagedSettings &file : damagedSettingsToTell)
        damaged.push_back(std::move(file));
    // Cleared before the boxes are shown, so a later call does not report the same file again.
    damagedSettingsToTell.clear();
    for (const VEXDamagedSettings &file : damaged) {
        // An empty aside path means no copy of the damaged file was kept, and the user gets the
        // text that says so.
        QString text = file.aside.empty()
                           ? QTStr("Basic.DamagedSettings.NotKept").arg(QString::fromStdString(file.file))
                           : QTStr("Basic.DamagedSettings.Kept")
                                 .arg(QString::fromStdString(file.file), QString::fromStdString(file.aside));
        if (!file.collection.empty())
            text += QStringLiteral("\n\n") +
                    QTStr("Basic.DamagedSettings.Collection").arg(QString::fromStdString(file.collection));
        if (!file.profile.empty())
            text += QStringLiteral("\n\n") +
                    QTStr("Basic.DamagedSettings.Profile").arg(QString::fromStdString(file.profile));
        blog(LOG_WARNING, "Told the user of the damaged settings file '%s'", file.file.c_str());
        auto *box =
            new QMessageBox(QMessageBox::Warning, QTStr("Basic.DamagedSettings.Title"), text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("damagedSettingsMessage"));
        box->setProperty("vexStartupMessage", true); // the launch wizard waits for it
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, so several messages can be on screen together. Each box deletes
        // itself when closed.
        box->open();
    }
}

bool RIRBasic::InitBasicConfigDefaults()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "InitBasicConfigDefaults", __FILE__,
                                              __LINE__, "");
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The defaults need a screen size, so having no screen at all is a failure.
    if (screens.isEmpty()) {
        RIRErrorBox("There appears to be no monitors.  Er, this technically shouldn't be possible.");
        return false;
    }
    const QSize screen = screens.front()->size();
    const qreal ratio = devicePixelRatioF();

    config_t *global = GetGlobalConfig();

    VEXProfileDefaultsInput input;
    // Qt gives the screen size in logical pixels, so it is multiplied by the window's ratio: 1440
    // by 900 at a ratio of 2 becomes 2880 by 1800. The size is that of the first screen in Qt's
    // list.
    input.screenPixels = {int(screen.width() * ratio), int(screen.height() * ratio)};
    // Without a global config this flag and the next one are false, which selects the current
    // defaults.
    input.pre19Defaults = global && config_get_bool(global, config::kSectionGeneral, config::kPre19Defaults);
    input.pre24_1Defaults = global && config_get_bool(global, "General", "Pre24.1Defaults");
    // The videos folder, made when missing (a new Linux account may have none).
    input.videoSavePath = GetDefaultVideoSavePath().toStdString();
    input.monitoringDeviceName = QTStr("Basic.Settings.Advanced.Audio.MonitoringDevice.Default").toStdString();
    vex_profile_config_defaults(Config, input);
    // The panels' cookie id exists before any cookie store is made.
    CheckExistingCookieId();
    // Encoder ids of older Apple encoders, with their stored settings dropped (not saved here).
    const struct
    {
        const char *key;
        const char *settingsFile;
    } encoders[] = {{"Encoder", "streamEncoder.json"}, {"RecEncoder", "recordEncoder.json"}};
    for (const auto &encoder : encoders) {
        const char *id = config_get_string(Config, "AdvOut", encoder.key);
        // Null for an unset id and for any id not listed, and those profiles are left untouched.
        const char *renamed = !id ? nullptr
                              : strcmp(id, "com.apple.videotoolbox.videoencoder.h264") == 0
                                  ? "com.apple.videotoolbox.videoencoder.ave.avc"
                              : strcmp(id, "com.apple.videotoolbox.videoencoder.hevc.vcp") == 0
                                  ? "com.apple.videotoolbox.videoencoder.ave.hevc"
                                  : nullptr;
        if (!renamed)
            continue;
        config_set_string(Config, "AdvOut", encoder.key, renamed);
        char path[512];
        // Only an encoder that was just renamed loses its settings file. The result is not
        // checked, so a profile without such a file carries on as usual.
        if (GetProfilePath(path, sizeof(path), encoder.settingsFile) > 0)
            os_unlink(path);
    }
    return true;
}

// Passes EncoderAvailable along, so unlike InitBasicConfigDefaults its outcome can depend on which
// encoders are present when it is called. Config must already be open.
void RIRBasic::InitBasicConfigDefaults2()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "InitBasicConfigDefaults2", __FILE__,
                                              __LINE__, "");
    config_t *global = GetGlobalConfig();
    vex_profile_encoder_defaults(
        Config, global && config_get_bool(global, config::kSectionGeneral, config::kPre23Defaults), EncoderAvailable);
}

// Also decided through EncoderAvailable and applied to the open Config, so it belongs after
// InitBasicConfig.
void RIRBasic::CheckForSimpleModeX264Fallback()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "CheckForSimpleModeX264Fallback",
                                              __FILE__, __LINE__, "");
    vex_profile_x264_fallback(Config, EncoderAvailable);
}
