// Profiles: the folders under VexilRazeStudio/basic/profiles/, the Profile
// menu, and creating, duplicating, renaming, removing, importing, exporting
// and switching them.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"
#include "auth.h"
#include "browser-panel.h"

#include <RIRApp.h>
#include <VEXMessageBox.h>
#include <VEXNameDialog.h>
#include <file-naming.h>

#include <liblog.h>
#include <vex-ui-modal.h>

#include <rir/platform.h>
#include <rir/rir-audio.h>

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
const char *const kProfileFiles[] = {"basic.ini", "streamEncoder.json", "recordEncoder.json", "service.json"};

config_t *global()
{
    return GetGlobalConfig();
}

const char *globalString(const char *name)
{
    const char *value = global() ? config_get_string(global(), "Basic", name) : nullptr;
    return value ? value : "";
}

bool profilesFolder(std::string &folder, bool trailingSlash = true)
{
    char path[512];
    if (GetAppConfigPath(path, sizeof(path),
                         trailingSlash ? "VexilRazeStudio/basic/profiles/" : "VexilRazeStudio/basic/profiles") <= 0)
        return false;
    folder = path;
    return true;
}

std::string lastComponent(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName().toStdString();
}

using ProfileCallback = std::function<bool(const char *name, const char *path)>;

// One step of the listing; true stops it.
bool processProfile(bool &currentFound, const ProfileCallback &cb, const QString &path)
{
    const QString ini = path + QStringLiteral("/basic.ini");
    if (!QFileInfo::exists(ini)) {
        // A folder without its configuration is not a profile.
        QDir(path).removeRecursively();
        return false;
    }
    ConfigFile config;
    if (config.Open(ini.toUtf8().constData(), CONFIG_OPEN_EXISTING) != CONFIG_SUCCESS)
        return false;
    const std::string folder = lastComponent(path);
    const char *stored = config_get_string(config, config::kSectionGeneral, config::kName);
    const std::string name = stored && *stored ? stored : folder;
    if (!currentFound && global()) {
        config_set_string(global(), config::kSectionBasic, config::kProfile, name.c_str());
        config_set_string(global(), config::kSectionBasic, config::kProfileDir, folder.c_str());
        currentFound = true;
    }
    return !cb(name.c_str(), path.toUtf8().constData());
}

// Every profile, oldest first, until cb returns false. Profiles created in
// the same millisecond are all listed (by folder name).
void EnumProfiles(const ProfileCallback &cb)
{
    std::string folder;
    if (!profilesFolder(folder)) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get profiles config path");
        return;
    }
    const QString current = QString::fromUtf8(globalString("ProfileDir"));
    bool currentFound = false;
    std::map<std::pair<qint64, QString>, QString> byTime;
    const QDir dir(QString::fromStdString(folder));
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time)) {
        if (entry.fileName() == current && QFileInfo::exists(entry.filePath() + QStringLiteral("/basic.ini")))
            currentFound = true;
        const QDateTime birth = entry.birthTime().isValid() ? entry.birthTime() : entry.lastModified();
        byTime.emplace(std::make_pair(birth.toMSecsSinceEpoch(), entry.fileName()), entry.filePath());
    }
    for (const auto &[key, path] : byTime)
        if (processProfile(currentFound, cb, path))
            break;
}

bool profileNameTaken(const std::string &name, std::string *dir = nullptr)
{
    bool found = false;
    EnumProfiles([&](const char *profile, const char *path) {
        if (strcmp(profile, name.c_str()) != 0)
            return true;
        found = true;
        if (dir)
            *dir = lastComponent(QString::fromUtf8(path));
        return false;
    });
    return found;
}

bool FindSafeProfileDirName(const std::string &name, std::string &dir)
{
    if (profileNameTaken(name)) {
        blog(LOG_WARNING, "Profile '%s' exists", name.c_str());
        return false;
    }
    if (!GetFileSafeName(name.c_str(), dir)) {
        blog(LOG_WARNING, "Failed to create safe file name for '%s'", name.c_str());
        return false;
    }
    std::string folder;
    if (!profilesFolder(folder)) {
        blog(LOG_WARNING, "Failed to get profiles config path");
        return false;
    }
    std::string path = folder + dir;
    if (!GetClosestUnusedFileName(path, nullptr)) {
        blog(LOG_WARNING, "Failed to get closest file name for %s", dir.c_str());
        return false;
    }
    dir = path.substr(folder.size());
    return true;
}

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

int readableProfileCount()
{
    int count = 0;
    std::string folder;
    if (!profilesFolder(folder))
        return 0;
    for (const QFileInfo &entry :
         QDir(QString::fromStdString(folder)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ConfigFile config;
        if (config.Open((entry.filePath() + QStringLiteral("/basic.ini")).toUtf8().constData(), CONFIG_OPEN_EXISTING) ==
            CONFIG_SUCCESS)
            ++count;
    }
    return count;
}

void saveGlobal()
{
    if (global())
        config_save_safe(global(), "tmp", nullptr);
}

void copyProfileFiles(const QString &from, const QString &to, bool overwrite)
{
    for (const char *file : kProfileFiles) {
        const QString source = from + QLatin1Char('/') + QLatin1String(file);
        const QString target = to + QLatin1Char('/') + QLatin1String(file);
        if (!QFileInfo::exists(source))
            continue;
        if (overwrite)
            QFile::remove(target);
        QFile::copy(source, target);
    }
}

} // namespace

QStringList RIRBasic::EnumProfiles()
{
    QStringList names;
    ::EnumProfiles([&](const char *name, const char *) {
        names.append(QString::fromUtf8(name));
        return true;
    });
    return names;
}

QMenu *RIRBasic::GetProfileMenu()
{
    return ui->profileMenu;
}

bool RIRBasic::AddProfile(bool createNew, const char *title, const char *text, const char *placeholder, bool rename)
{
    std::string name = QTStr("Untitled").toStdString();
    std::string dir = name;
    const bool showWizard = global() && config_get_bool(global(), config::kSectionBasic, config::kConfigOnNewProfile);
    if (!AskForProfileName(this, name, dir, title, text, placeholder))
        return false;
    return CreateProfile(name, dir, createNew, showWizard, rename, nullptr);
}

bool RIRBasic::CreateProfile(const std::string &name, const std::string &dir, bool createNew, bool showWizard,
                             bool rename, const char *sourceDir)
{
    if (createNew && global())
        config_set_bool(global(), config::kSectionBasic, config::kConfigOnNewProfile, showWizard);
    const std::string from = sourceDir ? sourceDir : globalString("ProfileDir");

    std::string folder;
    if (!profilesFolder(folder)) {
        blog(LOG_WARNING, "Failed to get profiles config path");
        return false;
    }
    const std::string target = folder + dir;
    if (os_mkdirs(target.c_str()) == MKDIR_ERROR) {
        blog(LOG_WARNING, "Failed to create profile directory '%s'", dir.c_str());
        return false;
    }
    if (!createNew) {
        const QDir source(QString::fromStdString(folder + from));
        if (!source.exists())
            blog(LOG_WARNING, "Failed to glob profile '%s'", from.c_str());
        for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Hidden)) {
            const QString copy = QString::fromStdString(target) + QLatin1Char('/') + entry.fileName();
            QFile::remove(copy);
            if (!QFile::copy(entry.filePath(), copy))
                blog(LOG_WARNING, "CopyProfile: Failed to copy file %s to %s", qUtf8Printable(entry.filePath()),
                     qUtf8Printable(copy));
        }
    }

    ConfigFile config;
    if (config.Open((target + "/basic.ini").c_str(), CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS) {
        blog(LOG_ERROR, "Failed to open new config file '%s'", dir.c_str());
        return false;
    }
    if (!rename)
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGING);
    // The panels' cookie stores go with the profile; a copy carries the cookie id over.
    if (!rename) {
        DestroyPanelCookieManager();
        if (!createNew)
            DuplicateCurrentCookieProfile(config);
    }
    if (global()) {
        config_set_string(global(), config::kSectionBasic, config::kProfile, name.c_str());
        config_set_string(global(), config::kSectionBasic, config::kProfileDir, dir.c_str());
    }
    Auth::Save();
    if (createNew)
        auth.reset();

    config_set_string(config, config::kSectionGeneral, config::kName, name.c_str());
    config_save_safe(Config, "tmp", nullptr);
    config_save_safe(config, "tmp", nullptr);
    Config.Swap(config);
    InitBasicConfigDefaults();
    InitBasicConfigDefaults2();
    RefreshProfiles();
    if (createNew)
        ResetProfileData();

    blog(LOG_INFO, "Created profile '%s' (%s, %s)", name.c_str(), createNew ? "clean" : "duplicate", dir.c_str());
    blog(LOG_INFO, "%s", kSeparator);
    saveGlobal();
    UpdateTitleBar();
    Auth::Load();
    if (!rename) {
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED);
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGED);
    }
    return true;
}

void RIRBasic::RefreshProfiles()
{
    for (QAction *action : ui->profileMenu->actions()) {
        QMenu *menu = action->menu();
        if (menu && menu->property("name").isValid()) {
            ui->profileMenu->removeAction(action);
            menu->deleteLater();
        }
    }
    int count = 0;
    ::EnumProfiles([&](const char *name, const char *path) {
        addProfileEntry(count, name, path);
        return true;
    });
}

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
    entry->setChecked(strcmp(name, globalString("Profile")) == 0);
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
    connect(remove, &QAction::triggered, this, [this](bool checked) { on_actionRemoveProfile_triggered(checked); });
    remove->setEnabled(readableProfileCount() >= 2);
    add("Duplicate", &RIRBasic::on_actionDupProfile_triggered)->setObjectName(QStringLiteral("profileDuplicate"));
    ++count;
    ui->profileMenu->addMenu(menu);
}

void RIRBasic::ResetProfileData()
{
    ResetVideo();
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

void RIRBasic::SwitchToProfileConfig(ConfigFile &incoming)
{
    Config.Swap(incoming);
    InitBasicConfigDefaults();
    InitBasicConfigDefaults2();
    ResetProfileData();
}

void RIRBasic::AfterProfileSwitch(const QString &restartSettings, bool needsRestart)
{
    if (!needsRestart)
        return;
    const QDialogButtonBox::StandardButton answer =
        VEXMessageBox::question(this, QTStr("Restart"), QTStr("LoadProfileNeedsRestart").arg(restartSettings),
                                QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::NoButton);
    if (answer == QDialogButtonBox::Yes) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "restart asked after a profile switch");
        restartRequested = true;
    }
}

void RIRBasic::ChangeProfile()
{
    QObject *from = sender();
    const QString path = from ? from->property("file_name").toString() : QString();
    const QString name = from ? from->property("name").toString() : QString();
    if (path.isEmpty() || name.isEmpty())
        return;
    if (name.toStdString() == globalString("Profile")) {
        if (auto *action = qobject_cast<QAction *>(from))
            action->setChecked(true);
        return;
    }
    const std::string ini = path.toStdString() + "/basic.ini";
    ConfigFile config;
    if (config.Open(ini.c_str(), CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS) {
        blog(LOG_ERROR, "ChangeProfile: Failed to load file '%s'", ini.c_str());
        RefreshProfiles();
        return;
    }
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGING);
    DestroyPanelCookieManager();
    const std::string folder = lastComponent(path);
    const char *stored = config_get_string(config, config::kSectionGeneral, config::kName);
    std::string newName = stored && *stored ? stored : "";
    QString settings;
    const bool needsRestart = ProfileNeedsRestart(config, settings);
    if (newName.empty()) {
        newName = folder;
        config_set_string(config, config::kSectionGeneral, config::kName, folder.c_str());
    }
    if (global()) {
        config_set_string(global(), config::kSectionBasic, config::kProfile, newName.c_str());
        config_set_string(global(), config::kSectionBasic, config::kProfileDir, folder.c_str());
    }
    Auth::Save();
    auth.reset();
    SwitchToProfileConfig(config);
    RefreshProfiles();
    saveGlobal();
    UpdateTitleBar();
    Auth::Load();
    CheckForSimpleModeX264Fallback();
    blog(LOG_INFO, "Switched to profile '%s' (%s)", newName.c_str(), folder.c_str());
    blog(LOG_INFO, "%s", kSeparator);
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGED);
    AfterProfileSwitch(settings, needsRestart);
}

void RIRBasic::on_actionNewProfile_triggered()
{
    const QByteArray title = QTStr("AddProfile.Title").toUtf8();
    const QByteArray text = QTStr("AddProfile.Text").toUtf8();
    AddProfile(true, title.constData(), text.constData(), nullptr, false);
}

void RIRBasic::on_actionDupProfile_triggered()
{
    QObject *from = sender();
    const QString path = from ? from->property("file_name").toString() : QString();
    QString name = from ? from->property("name").toString() : QString();
    // The form's own action copies the current profile.
    if (path.isEmpty() && from == ui->actionDupProfile)
        name = QString::fromUtf8(globalString("Profile"));
    else if (path.isEmpty() || name.isEmpty())
        return;
    const QByteArray title = QTStr("AddProfile.Title").toUtf8();
    const QByteArray text = QTStr("AddProfile.Text").toUtf8();
    AddProfile(false, title.constData(), text.constData(), name.toUtf8().constData(), false);
}

void RIRBasic::on_actionRenameProfile_triggered()
{
    QObject *from = sender();
    QString path = from ? from->property("file_name").toString() : QString();
    QString name = from ? from->property("name").toString() : QString();
    if (path.isEmpty() && from == ui->actionRenameProfile) {
        name = QString::fromUtf8(globalString("Profile"));
        path = QString::fromUtf8(globalString("ProfileDir"));
    }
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
    os_rename((folder + oldDir).c_str(), (folder + dir).c_str());
    ConfigFile config;
    if (config.Open((folder + dir + "/basic.ini").c_str(), CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS) {
        VEX_LOG_ERROR(MAIN_MENU_MODULE, "Failed to open new config file.");
        return false;
    }
    Auth::Save();
    config_set_string(config, config::kSectionGeneral, config::kName, name.c_str());
    config_save_safe(config, "tmp", nullptr);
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

void RIRBasic::on_actionRemoveProfile_triggered(bool skipConfirmation)
{
    QObject *from = sender();
    QString path = from ? from->property("file_name").toString() : QString();
    QString name = from ? from->property("name").toString() : QString();
    if (path.isEmpty() && from == ui->actionRemoveProfile) {
        name = QString::fromUtf8(globalString("Profile"));
        path = QString::fromUtf8(globalString("ProfileDir"));
    }
    if (path.isEmpty() || name.isEmpty())
        return;
    const std::string oldDir = lastComponent(path);
    const std::string oldName = name.toStdString();

    std::string successorName;
    QString successorPath;
    ::EnumProfiles([&](const char *profile, const char *profilePath) {
        if (oldName == profile)
            return true;
        successorName = profile;
        successorPath = QString::fromUtf8(profilePath);
        return false;
    });

    if (!skipConfirmation) {
        const QString text = QTStr("ConfirmRemove.Text.title");
        const bool korean = App() && QString::fromUtf8(App()->GetLocale()) == QStringLiteral("ko-KR");
        const QDialogButtonBox::StandardButton answer =
            VEXMessageBox::question(this, QTStr("ConfirmRemove.Title"),
                                    korean ? name + QLatin1Char(' ') + text : text + QLatin1Char(' ') + name,
                                    QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::NoButton);
        if (answer != QDialogButtonBox::Ok && answer != QDialogButtonBox::Yes)
            return;
    }

    if (successorName.empty()) {
        const std::string untitled = QTStr("Untitled").toStdString();
        std::string dir;
        if (FindSafeProfileDirName(untitled, dir))
            CreateProfile(untitled, dir, true,
                          global() && config_get_bool(global(), config::kSectionBasic, config::kConfigOnNewProfile),
                          false, nullptr);
        return;
    }

    QString settings;
    bool needsRestart = false;
    const std::string successorDir = lastComponent(successorPath);
    if (oldDir == globalString("ProfileDir") && oldName == globalString("Profile")) {
        ConfigFile config;
        if (config.Open((successorPath + QStringLiteral("/basic.ini")).toUtf8().constData(), CONFIG_OPEN_ALWAYS) !=
            CONFIG_SUCCESS) {
            blog(LOG_ERROR, "ChangeProfile: Failed to load file '%s'", qUtf8Printable(successorPath));
            RefreshProfiles();
            return;
        }
        OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGING);
        DeleteCookies();
        DestroyPanelCookieManager();
        if (global()) {
            config_set_string(global(), config::kSectionBasic, config::kProfile, successorName.c_str());
            config_set_string(global(), config::kSectionBasic, config::kProfileDir, successorDir.c_str());
        }
        needsRestart = ProfileNeedsRestart(config, settings);
        Auth::Save();
        auth.reset();
        SwitchToProfileConfig(config);
        DeleteProfile(oldName.c_str(), oldDir.c_str());
        RefreshProfiles();
        saveGlobal();
    } else {
        DeleteProfile(oldName.c_str(), oldDir.c_str());
        RefreshProfiles();
    }
    blog(LOG_INFO, "Switched to profile '%s' (%s)", successorName.c_str(), qUtf8Printable(successorPath));
    blog(LOG_INFO, "%s", kSeparator);
    UpdateTitleBar();
    Auth::Load();
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_PROFILE_CHANGED);
    AfterProfileSwitch(settings, needsRestart);
}

void RIRBasic::DeleteProfile(const char *name, const char *dir)
{
    std::string folder;
    if (!profilesFolder(folder, false)) {
        blog(LOG_WARNING, "Failed to get profiles config path");
        return;
    }
    const QDir profile(QString::fromStdString(folder + "/" + dir));
    for (const QFileInfo &entry : profile.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(entry.filePath());
    QDir().rmdir(profile.path());
    blog(LOG_INFO, "%s", kSeparator);
    blog(LOG_INFO, "Removed profile '%s' (%s)", name, dir);
    blog(LOG_INFO, "%s", kSeparator);
}

bool RIRBasic::NewProfile(const QString &name)
{
    // A profile needs a name: the menu's prompt asks again, this call refuses.
    if (name.trimmed().isEmpty()) {
        blog(LOG_WARNING, "A profile needs a name");
        return false;
    }
    std::string dir;
    const std::string profile = name.toStdString();
    if (!FindSafeProfileDirName(profile, dir))
        return false;
    return CreateProfile(profile, dir, true, false, false, nullptr);
}

bool RIRBasic::DuplicateProfile(const QString &name)
{
    // A profile needs a name: the menu's prompt asks again, this call refuses.
    if (name.trimmed().isEmpty()) {
        blog(LOG_WARNING, "A profile needs a name");
        return false;
    }
    std::string dir;
    const std::string profile = name.toStdString();
    if (!FindSafeProfileDirName(profile, dir))
        return false;
    return CreateProfile(profile, dir, false, false, false, nullptr);
}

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

void RIRBasic::on_actionShowProfileFolder_triggered()
{
    QObject *from = sender();
    QString path = from ? from->property("file_name").toString() : QString();
    if (path.isEmpty()) {
        std::string folder;
        if (profilesFolder(folder))
            path = QString::fromStdString(folder) + QString::fromUtf8(globalString("ProfileDir"));
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool RIRBasic::ExportProfile(QString &exportedDir, const QString &chosen)
{
    std::string folder;
    if (!profilesFolder(folder)) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get profile config path");
        return false;
    }
    if (chosen.isEmpty())
        return false;
    lastProfilePath = chosen;
    const QString current = QString::fromStdString(folder) + QString::fromUtf8(globalString("ProfileDir"));
    QDir target(chosen);
    if (target.exists()) {
        for (const char *file : kProfileFiles)
            QFile::remove(target.filePath(QLatin1String(file)));
    } else {
        QDir().mkpath(chosen);
    }
    copyProfileFiles(current, chosen, true);
    ConfigFile config;
    if (config.Open(target.filePath(QStringLiteral("basic.ini")).toUtf8().constData(), CONFIG_OPEN_ALWAYS) !=
        CONFIG_SUCCESS)
        return false;
    const std::string last = lastComponent(chosen);
    config_set_string(config, config::kSectionGeneral, config::kName, last.c_str());
    config_save_safe(config, "tmp", nullptr);
    exportedDir = chosen;
    return last == globalString("ProfileDir");
}

void RIRBasic::on_actionExportProfile_triggered()
{
    if (lastProfilePath.isEmpty())
        lastProfilePath = QDir::homePath();
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QTStr("Basic.MainMenu.Profile.Export"), lastProfilePath,
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    QString exported;
    const bool sameAsCurrent = ExportProfile(exported, chosen);
    if (exported.isEmpty())
        return;
    auto exists = [this] {
        VEXMessageBox::warning(this, QTStr("Basic.MainMenu.Profile.Import"),
                               QTStr("Basic.MainMenu.Profile.Exists.Import"));
    };
    if (sameAsCurrent) {
        exists();
        return;
    }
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
    if (lastProfilePath.isEmpty())
        lastProfilePath = QDir::homePath();
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QTStr("Basic.MainMenu.Profile.Import"), lastProfilePath,
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (chosen.isEmpty())
        return;
    lastProfilePath = chosen;
    ImportProfile(chosen);
}

void RIRBasic::ImportProfile(const QString &dir)
{
    std::string folder;
    if (!profilesFolder(folder))
        return;
    const std::string last = lastComponent(dir);
    // The folder name becomes a path component: only a plain name is taken.
    if (last.empty() || last == "." || last == "..")
        return;
    const QString target = QString::fromStdString(folder + last);
    if (QFileInfo::exists(target + QStringLiteral("/basic.ini"))) {
        VEXMessageBox::warning(this, QTStr("Basic.MainMenu.Profile.Import"),
                               QTStr("Basic.MainMenu.Profile.Exists.Import"));
        return;
    }
    QDir().mkpath(target);
    copyProfileFiles(dir, target, false);
    RefreshProfiles();
}

void RIRBasic::LoadAuth()
{
    Auth::Load();
}
