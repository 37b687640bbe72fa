// Profiles: the folders under VexilRazeStudio/basic/profiles/, the Profile
// menu, and creating, duplicating, renaming, removing, importing, exporting
// and switching them.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"
#include "auth.h"
#include "browser-panel.h"
#include "RIRBasicProfiles.h"

#include <file-naming.h>

#include <RIRApp.h>
#include <VEXMessageBox.h>
#include <VEXNameDialog.h>
#include <global-vars.h>
#include <qt-wrappers.h>
#include "show-folder.h"
#include <vex-mac-wrappers.h>
#include <vex-frontend-api.h>

#include <liblog.h>
#include <vex-ui-modal.h>

#include <rir/platform.h>
#include <rir/rir-audio.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include <cstring>
#include <functional>
#include <map>

namespace {

const char *const kSeparator = "------------------------------------------------";

config_t *global()
{
    return GetGlobalConfig();
}

// Never returns null: a missing global config or a missing value reads as "", so callers can hand
// the result straight to strcmp or compare it with a std::string. The text belongs to the config,
// so use or copy it before the same value is set again.
const char *globalString(const char *name)
{
    const char *value = global() ? config_get_string(global(), "Basic", name) : nullptr;
    return value ? value : "";
}

bool profilesFolder(std::string &folder, bool trailingSlash = true)
{
    return RIRBasicProfiles::Folder(folder, trailingSlash);
}

std::string lastComponent(const QString &path)
{
    return RIRBasicProfiles::LastComponent(path);
}

bool profileNameTaken(const std::string &name)
{
    return RIRBasicProfiles::NameTaken(name);
}

bool FindSafeProfileDirName(const std::string &name, std::string &dir)
{
    return RIRBasicProfiles::FindSafeDirName(name, dir);
}

// Repeats the dialog until the name is non-empty and unused, or the user cancels. On true, name
// holds the display name and dir the folder name found for it; the two can differ, so one must not
// stand in for the other. False means a cancelled dialog or no usable folder name.
bool AskForProfileName(QWidget *parent, std::string &name, std::string &dir, const char *title, const char *text,
                       const char *placeholder)
{
    for (;;) {
        if (!VEXNameDialog::AskForName(parent, QString::fromUtf8(title), QString::fromUtf8(text), name,
                                       QString::fromUtf8(placeholder ? placeholder : ""), 100))
            return false;
        if (name.empty()) {
            VEXMessageBox::warning(parent, QTStr("Alert.Title"), QTStr("NoNameEntered.Text"));
            continue;
        }
        if (profileNameTaken(name)) {
            VEXMessageBox::warning(parent, QTStr("Alert.Title"), QTStr("NameExists.Text"));
            continue;
        }
        return FindSafeProfileDirName(name, dir);
    }
}

void saveGlobal()
{
    // The data is written under a "tmp" extension first and then put in place of the old file; the
    // null argument asks for no backup copy.
    if (global())
        config_save_safe(global(), "tmp", nullptr);
}

} // namespace

QStringList RIRBasic::EnumProfiles()
{
    return RIRBasicProfiles::Names();
}

QMenu *RIRBasic::GetProfileMenu()
{
    return ui->profileMenu;
}

// Nothing is created until the name has been settled, so a cancelled dialog leaves no folder
// behind. The stored wizard flag is read here and handed to CreateProfile, which writes it back
// for a clean profile.
bool RIRBasic::AddProfile(bool createNew, const char *title, const char *text, const char *placeholder, bool rename)
{
    std::string name = QTStr("Untitled").toStdString();
    std::string dir = name;
    const bool showWizard = global() && config_get_bool(global(), config::kSectionBasic, config::kConfigOnNewProfile);
    if (!AskForProfileName(this, name, dir, title, text, placeholder))
        return false;
    return CreateProfile(name, dir, createNew, showWizard, rename, nullptr);
}

// Makes the folder, opens its basic.ini and makes that the current configuration, so a profile is
// switched to as well as created. createNew picks a clean profile over a copy; rename suppresses
// the events and the cookie handling. On false the profile in use is unchanged, though the new
// folder may already exist if its ini failed to open.
bool RIRBasic::CreateProfile(const std::string &name, const std::string &dir, bool createNew, bool showWizard,
                             bool rename, const char *sourceDir)
{
    if (createNew && global())
        config_set_bool(global(), config::kSectionBasic, config::kConfigOnNewProfile, showWizard);
    // Matters for a copy only: a null sourceDir stands for the folder of the profile in use. For a
    // clean profile MakeFolder gets null instead of this path.
    const std::string from = sourceDir ? sourceDir : globalString("ProfileDir");

    if (!RIRBasicProfiles::MakeFolder(dir, createNew ? nullptr : from.c_str()))
        return false;
    std::string folder;
    profilesFolder(folder);
    const std::string target = folder + dir;

    ConfigFile config;
    if (config.Open((target + "/basic.ini").c_str(), CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS) {
        blog(LOG_ERROR, "Failed to open new config file '%s'", dir.c_str());
        return false;
    }
    // Goes out while the global strings and Config still belong to the outgoing profile.
    if (!rename)
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGING);
    if (global()) {
        config_set_string(global(), config::kSectionBasic, config::kProfile, name.c_str());
        config_set_string(global(), config::kSectionBasic, config::kProfileDir, dir.c_str());
    }
    // Runs while Config is still the outgoing configuration; its counterpart Auth::Load waits
    // until after the swap.
    Auth::Save();
    // The panels' cookie stores go with the profile; a copy carries the cookie id over (the
    // stores are flushed and closed first, so that the copy is whole).
    if (createNew)
        auth.reset();
    if (!rename) {
        DestroyPanelCookieManager();
        if (!createNew)
            DuplicateCurrentCookieProfile(config);
    }

    // A copied ini may still carry the name of its source, and ChangeProfile trusts the name in
    // the file over the folder name, so the new name has to be written into it.
    config_set_string(config, config::kSectionGeneral, config::kName, name.c_str());
    // Both files are written before the swap. Config is still the outgoing profile here, and after
    // the swap it sits in the local object, which goes away when this method returns, along with
    // any setting not saved by then.
    config_save_safe(Config, "tmp", nullptr);
    config_save_safe(config, "tmp", nullptr);
    Config.Swap(config);
    // Defaults are held in memory with an opened configuration and not in its file, so each one
    // that is swapped in needs them set again.
    InitBasicConfigDefaults();
    InitBasicConfigDefaults2();
    RefreshProfiles();
    // The callers here pass no sourceDir, so a copy starts from the settings already running. Only
    // a clean profile needs video, service, outputs and hotkeys rebuilt.
    if (createNew)
        ResetProfileData();

    blog(LOG_INFO, "Created profile '%s' (%s, %s)", name.c_str(), createNew ? "clean" : "duplicate", dir.c_str());
    blog(LOG_INFO, "%s", kSeparator);
    saveGlobal();
    UpdateTitleBar();
    UpdateVolumeControlsDecayRate();
    Auth::Load();
    // Both events follow the swap, the menu rebuild and the login, so listeners meet the finished
    // state.
    if (!rename) {
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED);
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGED);
    }
    return true;
}

// Drops the submenus made by addProfileEntry, told apart by their "name" property, and builds them
// again from the folders. The form's own actions have no such submenu and stay.
void RIRBasic::RefreshProfiles()
{
    // actions() returns its list by value, so removing entries inside the loop does not disturb
    // the iteration.
    for (QAction *action : ui->profileMenu->actions()) {
        QMenu *menu = action->menu();
        if (menu && menu->property("name").isValid()) {
            ui->profileMenu->removeAction(action);
            // Deferred, because this can run inside a slot triggered by an action of that very
            // submenu; deleting it at once would destroy the sender in the middle of its own
            // signal.
            menu->deleteLater();
        }
    }
    int count = 0;
    // Returning true keeps the enumeration going; the successor search in the removal slot returns
    // false to stop at its first hit.
    RIRBasicProfiles::Enum([&](const char *name, const char *path) {
        addProfileEntry(count, name, path);
        return true;
    });
}

// Builds the submenu of one profile. The path and the name are attached to its actions because the
// slots learn their profile from these properties alone; in those slots an action without a
// "file_name" does nothing.
void RIRBasic::addProfileEntry(int &count, const char *name, const char *path)
{
    const QString display = QString::fromUtf8(name);
    const QString folder = QString::fromUtf8(path);
    auto *menu = new QMenu(display, this);
    menu->setProperty("name", display);
    menu->setProperty("file_name", folder);
    QAction *entry = menu->menuAction();
    entry->setProperty("file_name", folder);
    entry->setCheckable(true);
    // The mark goes by the display name, not by the folder.
    entry->setChecked(strcmp(name, globalString("Profile")) == 0);
    // Clicking a checked entry toggles its mark off; this puts the mark back.
    connect(entry, &QAction::triggered, entry, [entry](bool checked) {
        if (!checked && entry->isCheckable())
            entry->setChecked(true);
    });
    auto add = [&](const char *key, auto slot) {
        QAction *action = menu->addAction(QTStr(key));
        action->setProperty("file_name", folder);
        action->setProperty("name", display);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("Apply", &RIRBasic::ChangeProfile)->setObjectName(QStringLiteral("profileApply"));
    add("Basic.MainMenu.Profile.ShowProfileFolder", &RIRBasic::on_actionShowProfileFolder_triggered);
    add("Rename", &RIRBasic::on_actionRenameProfile_triggered)->setObjectName(QStringLiteral("profileRename"));
    QAction *remove = menu->addAction(QTStr("Delete"));
    remove->setObjectName(QStringLiteral("profileDelete"));
    remove->setProperty("file_name", folder);
    remove->setProperty("name", display);
    // The slot's bool is skipConfirmation. This action is not checkable, so triggered delivers
    // false and the question is asked. With the window as context object, sender() inside the slot
    // still finds the action.
    connect(remove, &QAction::triggered, this, [this](bool checked) { on_actionRemoveProfile_triggered(checked); });
    // With 1 readable profile the entry is disabled, with 2 either can be deleted. The state is
    // fixed when the submenu is built, so a change in the number of profiles needs RefreshProfiles
    // to show here.
    remove->setEnabled(RIRBasicProfiles::ReadableCount() >= 2);
    add("Duplicate", &RIRBasic::on_actionDupProfile_triggered)->setObjectName(QStringLiteral("profileDuplicate"));
    ++count;
    ui->profileMenu->addMenu(menu);
}

// Brings the running parts in line with Config, which must therefore already be the new profile's,
// defaults included. Hotkeys are cleared before they are created, so that bindings of the former
// profile do not stay beside the new ones.
void RIRBasic::ResetProfileData()
{
    // Before the outputs and hotkeys load their bindings.
    MigrateStoredCtrlHotkeys(Config);
    ResetVideo();
    // Assigning an empty handle lets go of the former profile's service before InitService sets
    // one up from the new configuration.
    service = RIRService();
    InitService();
    ResetOutputs();
    ClearHotkeys();
    CreateHotkeys();
    if (rir_audio_monitoring_available()) {
        const char *name = config_get_string(Config, config::kSectionAudio, config::kMonitoringDeviceName);
        const char *id = config_get_string(Config, config::kSectionAudio, config::kMonitoringDeviceId);
        rir_set_audio_monitoring_device(name, id);
        blog(LOG_INFO, "Audio monitoring device:\n\tname: %s\n\tid: %s", name ? name : "", id ? id : "");
    }
}

// Must run before the swap, because it reads Config as the old side. The channel setup and the
// sample rate decide: 44100 against 48000 gives true, equal values give false. A null setup or a
// zero rate on either side skips that comparison, so a value the new profile does not state asks
// for no restart.
bool RIRBasic::ProfileNeedsRestart(config_t *newConfig, QString &settings)
{
    bool restart = false;
    const char *oldSetup = config_get_string(Config, config::kSectionAudio, config::kChannelSetup);
    const char *newSetup = config_get_string(newConfig, config::kSectionAudio, config::kChannelSetup);
    if (oldSetup && newSetup) {
        restart = strcmp(oldSetup, newSetup) != 0;
        settings += QStringLiteral("\n") + QTStr("Basic.Settings.Audio.Channels");
    }
    const uint64_t oldRate = config_get_uint(Config, config::kSectionAudio, config::kSampleRate);
    const uint64_t newRate = config_get_uint(newConfig, config::kSectionAudio, config::kSampleRate);
    if (oldRate && newRate) {
        restart = restart || oldRate != newRate;
        settings += QStringLiteral("\n") + QTStr("Basic.Settings.Audio.SampleRate");
    }
    return restart;
}

// On return, incoming holds the former configuration, which this method has not saved, and it
// disappears with the caller's local object. The defaults come before ResetProfileData, which
// reads settings that the file may leave out.
void RIRBasic::SwitchToProfileConfig(ConfigFile &incoming)
{
    Config.Swap(incoming);
    InitBasicConfigDefaults();
    InitBasicConfigDefaults2();
    ResetProfileData();
}

// Belongs at the very end of a switch, since a Yes closes the window. After a No the program runs
// on with the new profile already in place.
void RIRBasic::AfterProfileSwitch(const QString &restartSettings, bool needsRestart)
{
    if (!needsRestart)
        return;
    const QDialogButtonBox::StandardButton answer =
        VEXMessageBox::question(this, QTStr("Restart"), QTStr("LoadProfileNeedsRestart").arg(restartSettings),
                                QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::NoButton);
    if (answer == QDialogButtonBox::Yes) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "restart asked after a profile switch");
        GlobalVars::restart = true;
        restartProgram();
    }
}

void RIRBasic::restartProgram()
{
    // The window alone: the program starts again once the application object is gone.
    restartRequested = true;
    // The direct connection makes the lambda run inside the destroyed signal itself. A queued call
    // would need an event loop, and none is running any more at that point.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(
            app, &QObject::destroyed, app, [] { vex_restart_mac_app({}); }, Qt::DirectConnection);
    close();
}

// Works only as the slot of a menu action: a plain call has no sender and returns at once.
// Everything up to the opened ini leaves the profile in use untouched, so each early return is
// free of side effects on it.
void RIRBasic::ChangeProfile()
{
    QObject *from = sender();
    const QString path = from ? from->property("file_name").toString() : QString();
    const QString name = from ? from->property("name").toString() : QString();
    if (path.isEmpty() || name.isEmpty())
        return;
    if (name.toStdString() == globalString("Profile")) {
        // The current profile: its entry keeps its mark, nothing else happens.
        if (auto *menu = qobject_cast<QMenu *>(from->parent()))
            menu->menuAction()->setChecked(true);
        return;
    }
    const std::string ini = path.toStdString() + "/basic.ini";
    ConfigFile config;
    if (config.Open(ini.c_str(), CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS) {
        blog(LOG_ERROR, "ChangeProfile: Failed to load file '%s'", ini.c_str());
        // Rebuilding the menu makes its entries match the folders as they are now.
        RefreshProfiles();
        return;
    }
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGING);
    const std::string folder = lastComponent(path);
    const char *stored = config_get_string(config, config::kSectionGeneral, config::kName);
    std::string newName = stored && *stored ? stored : "";
    QString settings;
    const bool needsRestart = ProfileNeedsRestart(config, settings);
    // The name in the ini wins over the folder name. Without one, the folder name is used and
    // stored: a path ending in "/profiles/Gaming" with no name in its file gives "Gaming".
    if (newName.empty()) {
        newName = folder;
        config_set_string(config, config::kSectionGeneral, config::kName, folder.c_str());
    }
    if (global()) {
        config_set_string(global(), config::kSectionBasic, config::kProfile, newName.c_str());
        config_set_string(global(), config::kSectionBasic, config::kProfileDir, folder.c_str());
    }
    // The login is saved and its object dropped before the swap, then loaded after it, so that
    // each call meets its own profile's Config. The panel cookie manager goes as well, since its
    // stores belong to the outgoing profile.
    Auth::Save();
    auth.reset();
    DestroyPanelCookieManager();
    SwitchToProfileConfig(config);
    RefreshProfiles();
    saveGlobal();
    UpdateTitleBar();
    UpdateVolumeControlsDecayRate();
    Auth::Load();
    CheckForSimpleModeX264Fallback();
    blog(LOG_INFO, "Switched to profile '%s' (%s)", newName.c_str(), folder.c_str());
    blog(LOG_INFO, "%s", kSeparator);
    // Sent before the restart question, so listeners need not wait for the user's answer.
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGED);
    AfterProfileSwitch(settings, needsRestart);
}

void RIRBasic::on_actionNewProfile_triggered()
{
    // AddProfile takes raw pointers into these arrays, so they are named and live until it
    // returns.
    const QByteArray title = QTStr("AddProfile.Title").toUtf8();
    const QByteArray text = QTStr("AddProfile.Text").toUtf8();
    AddProfile(true, title.constData(), text.constData(), nullptr, false);
}

void RIRBasic::on_actionDupProfile_triggered()
{
    QObject *from = sender();
    const QString path = from ? from->property("file_name").toString() : QString();
    const QString name = from ? from->property("name").toString() : QString();
    if (path.isEmpty() || name.isEmpty())
        return;
    const QByteArray title = QTStr("AddProfile.Title").toUtf8();
    const QByteArray text = QTStr("AddProfile.Text").toUtf8();
    // The name is the dialog's placeholder. Its temporary byte array lives until the whole call
    // has ended, which covers the time the dialog is open.
    AddProfile(false, title.constData(), text.constData(), name.toUtf8().constData(), false);
}

// The last part of the path becomes the old folder name. The entry's name is both the placeholder
// in the dialog and the old name that RenameProfile compares with the profile in use.
void RIRBasic::on_actionRenameProfile_triggered()
{
    QObject *from = sender();
    const QString path = from ? from->property("file_name").toString() : QString();
    const QString name = from ? from->property("name").toString() : QString();
    if (path.isEmpty())
        return;
    const std::string folder = lastComponent(path);
    if (!name.isEmpty()) {
        const QByteArray title = QTStr("RenameProfile.Title").toUtf8();
        const QByteArray text = QTStr("AddProfile.Text").toUtf8();
        RenameProfile(title.constData(), text.constData(), name.toUtf8().constData(), folder.c_str());
    }
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_RENAMED);
}

// Changes the folder on disk, then the name inside its ini and, for the profile in use, also the
// two global strings and the open Config. A cancelled dialog returns false before any of these is
// touched.
bool RIRBasic::RenameProfile(const char *title, const char *text, const char *oldName, const char *oldDir)
{
    std::string name = QTStr("Untitled").toStdString();
    std::string dir = name;
    if (!AskForProfileName(this, name, dir, title, text, oldName))
        return false;
    std::string folder;
    if (!profilesFolder(folder)) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get profiles config path");
        return false;
    }
    // The folder moves first because the ini is then opened under its new path.
    os_rename((folder + oldDir).c_str(), (folder + dir).c_str());
    ConfigFile config;
    if (config.Open((folder + dir + "/basic.ini").c_str(), CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS) {
        VEX_LOG_ERROR(MAIN_MENU_MODULE, "Failed to open new config file.");
        return false;
    }
    Auth::Save();
    config_set_string(config, config::kSectionGeneral, config::kName, name.c_str());
    config_save_safe(config, "tmp", nullptr);
    // Folder and name must both match for this to be the profile in use; any other profile gets
    // only its folder and ini changed. Config was opened under the old path and a later save
    // through it would write there, so the configuration opened under the new path takes its
    // place.
    if (strcmp(oldDir, globalString("ProfileDir")) == 0 && strcmp(oldName, globalString("Profile")) == 0) {
        if (global()) {
            config_set_string(global(), config::kSectionBasic, config::kProfile, name.c_str());
            config_set_string(global(), config::kSectionBasic, config::kProfileDir, dir.c_str());
        }
        Config.Swap(config);
        saveGlobal();
    }
    InitBasicConfigDefaults();
    InitBasicConfigDefaults2();
    RefreshProfiles();
    VEX_LOG_INFO(MAIN_MENU_MODULE, "Rename profile.");
    VEX_LOG_INFO(MAIN_MENU_MODULE, "%s", kSeparator);
    UpdateTitleBar();
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGED);
    return true;
}

// Removes the profile named by the sending action, switching to a successor first if it is the one
// in use. The question is left out for skipConfirmation, as DeleteProfile(const QString &) asks.
void RIRBasic::on_actionRemoveProfile_triggered(bool skipConfirmation)
{
    QObject *from = sender();
    const QString path = from ? from->property("file_name").toString() : QString();
    const QString name = from ? from->property("name").toString() : QString();
    if (path.isEmpty() || name.isEmpty())
        return;
    const std::string oldDir = lastComponent(path);
    const std::string oldName = name.toStdString();

    std::string successorName;
    QString successorPath;
    // Takes the first profile with a different name: if A, B and C come in that order, removing A
    // picks B and removing C picks A. An empty result means there is no other profile.
    RIRBasicProfiles::Enum([&](const char *profile, const char *profilePath) {
        if (oldName == profile)
            return true;
        successorName = profile;
        successorPath = QString::fromUtf8(profilePath);
        return false;
    });

    if (!skipConfirmation) {
        // The name stands first in Korean.
        const QString text = QTStr("ConfirmRemove.Text.title");
        const bool korean = App() && QString::fromUtf8(App()->GetLocale()) == QStringLiteral("ko-KR");
        const QDialogButtonBox::StandardButton answer =
            VEXMessageBox::question(this, QTStr("ConfirmRemove.Title"), korean ? name : text, korean ? text : name,
                                    QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::NoButton);
        if (answer != QDialogButtonBox::Ok && answer != QDialogButtonBox::Yes)
            return;
    }

    if (successorName.empty()) {
        // A fresh "Untitled", also while the removed profile carries that name: only its folder is new.
        const std::string untitled = QTStr("Untitled").toStdString();
        std::string dir, folder;
        bool named = GetFileSafeName(untitled.c_str(), dir) && RIRBasicProfiles::Folder(folder);
        std::string path = folder + dir;
        // The call changes path in place to a name not yet used, and the folder prefix is then cut
        // off again. With the folder "/x/profiles/", 12 characters long, "/x/profiles/Untitled2"
        // leaves "Untitled2".
        named = named && GetClosestUnusedFileName(path, nullptr);
        if (!named)
            blog(LOG_WARNING, "Failed to get a folder for the profile '%s'", untitled.c_str());
        else if (std::string fresh = path.substr(folder.size()); !fresh.empty())
            CreateProfile(untitled, fresh, true,
                          global() && config_get_bool(global(), config::kSectionBasic, config::kConfigOnNewProfile),
                          false, nullptr);
        return;
    }

    QString settings;
    bool needsRestart = false;
    const std::string successorDir = lastComponent(successorPath);
    // For the profile in use the switch comes before the deletion. Otherwise Config would still be
    // bound to the removed folder and a later save would write there. If the successor's ini
    // cannot be opened, nothing is deleted.
    if (oldDir == globalString("ProfileDir") && oldName == globalString("Profile")) {
        ConfigFile config;
        if (config.Open((successorPath + QStringLiteral("/basic.ini")).toUtf8().constData(), CONFIG_OPEN_ALWAYS) !=
            CONFIG_SUCCESS) {
            blog(LOG_ERROR, "ChangeProfile: Failed to load file '%s'", qUtf8Printable(successorPath));
            RefreshProfiles();
            return;
        }
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGING);
        if (global()) {
            config_set_string(global(), config::kSectionBasic, config::kProfile, successorName.c_str());
            config_set_string(global(), config::kSectionBasic, config::kProfileDir, successorDir.c_str());
        }
        needsRestart = ProfileNeedsRestart(config, settings);
        Auth::Save();
        auth.reset();
        // ChangeProfile keeps the outgoing profile's cookies; here the profile goes for good, so
        // they are deleted too, while the cookie manager still exists.
        DeleteCookies();
        DestroyPanelCookieManager();
        SwitchToProfileConfig(config);
        DeleteProfile(oldName.c_str(), oldDir.c_str());
        RefreshProfiles();
        saveGlobal();
    } else {
        // Another profile is in use, so Config and the global strings stay as they are;
        // needsRestart remains false and no restart question follows.
        DeleteProfile(oldName.c_str(), oldDir.c_str());
        RefreshProfiles();
    }
    blog(LOG_INFO, "Switched to profile '%s' (%s)", successorName.c_str(), qUtf8Printable(successorPath));
    blog(LOG_INFO, "%s", kSeparator);
    UpdateTitleBar();
    UpdateVolumeControlsDecayRate();
    Auth::Load();
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGED);
    AfterProfileSwitch(settings, needsRestart);
}

void RIRBasic::DeleteProfile(const char *name, const char *dir)
{
    RIRBasicProfiles::DeleteFolder(name, dir);
}

// Creates a clean profile without a dialog and switches to it. CreateProfile stores the false
// given for showWizard in the global config.
bool RIRBasic::NewProfile(const QString &name)
{
    std::string dir;
    const std::string profile = name.toStdString();
    if (!FindSafeProfileDirName(profile, dir))
        return false;
    return CreateProfile(profile, dir, true, false, false, nullptr);
}

// Copies the profile in use, since the null sourceDir falls back to its folder, and switches to
// the copy.
bool RIRBasic::DuplicateProfile(const QString &name)
{
    std::string dir;
    const std::string profile = name.toStdString();
    if (!FindSafeProfileDirName(profile, dir))
        return false;
    return CreateProfile(profile, dir, false, false, false, nullptr);
}

// Finds the folder through the menu entry whose text equals the name, so the menu has to be up to
// date. For an unknown name nothing is deleted, but the list is still rebuilt and announced.
void RIRBasic::DeleteProfile(const QString &name)
{
    QString path;
    for (QAction *action : ui->profileMenu->actions())
        if (action->property("file_name").isValid() && action->text() == name) {
            path = action->property("file_name").toString();
            break;
        }
    if (path.isEmpty()) {
        RefreshProfiles();
        saveGlobal();
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED);
        return;
    }
    // Removing the current profile this way switches to another first, so
    // that its configuration is not kept and written back after removal.
    const std::string folder = lastComponent(path);
    if (folder == globalString("ProfileDir")) {
        // The removal slot takes its target from sender(), so a temporary action carries the two
        // properties. trigger() runs the slot before it returns, which is why an action on the
        // stack lives long enough.
        QAction remove;
        remove.setProperty("file_name", path);
        remove.setProperty("name", name);
        connect(&remove, &QAction::triggered, this, [this] { on_actionRemoveProfile_triggered(true); });
        remove.trigger();
        return;
    }
    DeleteProfile(name.toUtf8().constData(), folder.c_str());
    RefreshProfiles();
    saveGlobal();
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED);
}

// The path is put together again below the profiles folder: an entry of "/old/place/Gaming/" is
// cleaned to "Gaming" and shown there. A last segment of ".." would lead to the parent folder, so
// it is treated like an empty one.
void RIRBasic::on_actionShowProfileFolder_triggered()
{
    QObject *from = sender();
    const QString named = from ? from->property("file_name").toString() : QString();
    // The form's own action names no profile and does nothing, as the other profile slots.
    if (named.isEmpty())
        return;
    std::string folder;
    // A profile's entry names its folder: only its last segment counts, below the profiles folder.
    const QString profile = QFileInfo(QDir::cleanPath(named)).fileName();
    // Either way the click says why nothing shows, with the folder when it is known (it showed nothing
    // at all where no file manager opens folders).
    if (!profilesFolder(folder) || profile.isEmpty() || profile == QLatin1String("..")) {
        vex_show_folder(this, QString());
        return;
    }
    vex_show_folder(this, QString::fromStdString(folder) + profile);
}

bool RIRBasic::ExportProfile(QString &exportedDir, const QString &chosen)
{
    return profileStore.Export(chosen, exportedDir);
}

void RIRBasic::on_actionExportProfile_triggered()
{
    if (!profileStore.CanExport())
        return;
    QString chosen;
    {
        // The braces tie the lock to the folder dialog; it is released before the export and any
        // message that follows.
        const vex::HotKeyLocker locked;
        chosen =
            QFileDialog::getExistingDirectory(this, QTStr("Basic.MainMenu.Profile.Export"), profileStore.DialogFolder(),
                                              QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    }
    // Two results come back: an empty path ends the matter, and a true flag leads to the message
    // that the profile exists.
    QString exported;
    const bool sameAsCurrent = ExportProfile(exported, chosen);
    if (exported.isEmpty())
        return;
    auto exists = [this] {
        vex_alert_error_message(this, QTStr("Basic.MainMenu.Profile.Import"),
                                QTStr("Basic.MainMenu.Profile.Exists.Import"), QDialogButtonBox::Ok);
    };
    if (sameAsCurrent) {
        exists();
        return;
    }
    // Folder names are compared in lower case, so "Gaming" and "gaming" count as the same profile.
    // Only a name that no menu entry has goes on to ImportProfile.
    const QString last = QString::fromStdString(lastComponent(exported)).toLower();
    for (QAction *action : ui->profileMenu->actions())
        if (action->property("file_name").isValid() &&
            QString::fromStdString(lastComponent(action->property("file_name").toString())).toLower() == last) {
            exists();
            return;
        }
    ImportProfile(exported);
}

void RIRBasic::on_actionImportProfile_triggered()
{
    QString chosen;
    {
        const vex::HotKeyLocker locked;
        chosen =
            QFileDialog::getExistingDirectory(this, QTStr("Basic.MainMenu.Profile.Import"), profileStore.DialogFolder(),
                                              QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    }
    // A cancelled dialog returns an empty path and leaves the stored dialog folder as it was.
    if (chosen.isEmpty())
        return;
    profileStore.SetDialogFolder(chosen);
    ImportProfile(chosen);
}

// An imported profile gains a menu entry, while the profile in use stays the same. Of the two
// failures only Exists shows a message; Refused ends here without one.
void RIRBasic::ImportProfile(const QString &dir)
{
    switch (profileStore.Import(dir)) {
    case RIRBasicProfiles::ImportResult::Exists:
        vex_alert_error_message(this, QTStr("Basic.MainMenu.Profile.Import"),
                                QTStr("Basic.MainMenu.Profile.Exists.Import"), QDialogButtonBox::Ok);
        return;
    case RIRBasicProfiles::ImportResult::Imported:
        RefreshProfiles();
        return;
    case RIRBasicProfiles::ImportResult::Refused:
        return;
    }
}

void RIRBasic::LoadAuth()
{
    Auth::Load();
}
