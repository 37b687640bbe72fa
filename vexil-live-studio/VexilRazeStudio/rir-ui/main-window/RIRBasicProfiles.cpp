/*
 * Keeps profiles as folders on disk and reads them afresh for each look-up; the object itself
 * holds just the dialogs' start folder. Enum sorts the folders by age and hands them to
 * processProfile, which feeds the callback and may rewrite the current profile in the global
 * configuration. Names and NameTaken are callbacks over Enum and so share its side effects, while
 * ReadableCount walks the folders by itself and changes nothing. FindSafeDirName yields a bare
 * folder name, the form MakeFolder takes. Export and Import exchange a fixed set of files with an
 * outside folder through copyProfileFiles.
 */
#include "RIRBasicProfiles.h"
#include "main-window-constants.h"
#include "main-window-log.h"

#include <RIRApp.h>
#include <file-naming.h>

#include <liblog.h>

#include <rir/base.h>
#include <rir/config-file.h>
#include <rir/platform.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <map>

namespace {

// The files Export and Import carry. MakeFolder does not use this list: it copies whatever plain
// files the source profile holds.
const char *const kProfileFiles[] = {"basic.ini", "streamEncoder.json", "recordEncoder.json", "service.json"};

// Reads a key of the global Basic section. A missing configuration or key gives an empty string,
// so callers can compare or convert the result without a null check.
const char *globalString(const char *name)
{
    config_t *global = GetGlobalConfig();
    const char *value = global ? config_get_string(global, config::kSectionBasic, name) : nullptr;
    return value ? value : "";
}

// One step of the listing; true stops it.
bool processProfile(bool &currentFound, const RIRBasicProfiles::Callback &cb, const QString &path)
{
    const QString ini = path + QStringLiteral("/basic.ini");
    if (!QFileInfo::exists(ini)) {
        // A folder without its configuration is not a profile.
        QDir(path).removeRecursively();
        return false;
    }
    // A basic.ini that exists but does not open leaves the folder on disk: the profile is skipped,
    // and it can become neither listed nor current.
    ConfigFile config;
    if (config.Open(ini.toUtf8().constData(), CONFIG_OPEN_EXISTING) != CONFIG_SUCCESS)
        return false;
    const std::string folder = RIRBasicProfiles::LastComponent(path);
    const char *stored = config_get_string(config, config::kSectionGeneral, config::kName);
    // The display name and the folder name may differ. A profile whose stored name is missing or
    // empty is listed under its folder name.
    const std::string name = stored && *stored ? stored : folder;
    // Runs for the first readable profile when Enum matched none to the current one. Setting
    // currentFound keeps the later, younger profiles from taking over the keys again. Both keys
    // are set before the callback runs, so the callback already sees the new current profile.
    if (config_t *global = GetGlobalConfig(); !currentFound && global) {
        config_set_string(global, config::kSectionBasic, config::kProfile, name.c_str());
        config_set_string(global, config::kSectionBasic, config::kProfileDir, folder.c_str());
        currentFound = true;
    }
    return !cb(name.c_str(), path.toUtf8().constData());
}

// A source file that does not exist is skipped, since a profile need not have all of them.
void copyProfileFiles(const QString &from, const QString &to, bool overwrite)
{
    for (const char *file : kProfileFiles) {
        const QString source = from + QLatin1Char('/') + QLatin1String(file);
        const QString target = to + QLatin1Char('/') + QLatin1String(file);
        if (!QFileInfo::exists(source))
            continue;
        // QFile::copy refuses to replace an existing file, so overwriting means removing the
        // target first. Without overwrite that refusal is what keeps the files already there.
        if (overwrite)
            QFile::remove(target);
        QFile::copy(source, target);
    }
}

} // namespace

// The trailing slash lets callers append a folder name directly: "VexilRazeStudio/basic/profiles/"
// plus "Gaming" is a full profile path. On failure the caller's string is left unchanged.
bool RIRBasicProfiles::Folder(std::string &folder, bool trailingSlash)
{
    char path[512];
    if (GetAppConfigPath(path, sizeof(path),
                         trailingSlash ? "VexilRazeStudio/basic/profiles/" : "VexilRazeStudio/basic/profiles") <= 0)
        return false;
    folder = path;
    return true;
}

std::string RIRBasicProfiles::LastComponent(const QString &path)
{
    // cleanPath drops a trailing slash, after which fileName would otherwise be empty:
    // "/home/a/Gaming/" gives "Gaming". A root path still gives an empty string, which Import
    // refuses.
    return QFileInfo(QDir::cleanPath(path)).fileName().toStdString();
}

// Profiles created in the same millisecond are all listed (by folder name), none hidden.
void RIRBasicProfiles::Enum(const Callback &cb)
{
    std::string folder;
    if (!Folder(folder)) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get profiles config path");
        return;
    }
    const QString current = QString::fromUtf8(globalString(config::kProfileDir));
    bool currentFound = false;
    // The map does the sorting. The folder name in the key separates equal times: two folders
    // created at 1000 ms, "A" and "B", stay two entries, where the time alone would drop the
    // second.
    std::map<std::pair<qint64, QString>, QString> byTime;
    const QDir dir(QString::fromStdString(folder));
    // The whole folder is scanned before the first profile is processed. The current profile may
    // be the youngest, and it must be found before processProfile decides whether to appoint
    // another.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time)) {
        if (entry.fileName() == current && QFileInfo::exists(entry.filePath() + QStringLiteral("/basic.ini")))
            currentFound = true;
        // Some file systems record no creation time; the last modification then stands in for it.
        const QDateTime birth = entry.birthTime().isValid() ? entry.birthTime() : entry.lastModified();
        byTime.emplace(std::make_pair(birth.toMSecsSinceEpoch(), entry.fileName()), entry.filePath());
    }
    for (const auto &[key, path] : byTime)
        if (processProfile(currentFound, cb, path))
            break;
}

QStringList RIRBasicProfiles::Names()
{
    QStringList names;
    Enum([&](const char *name, const char *) {
        names.append(QString::fromUtf8(name));
        return true;
    });
    return names;
}

bool RIRBasicProfiles::NameTaken(const std::string &name, std::string *dir)
{
    bool found = false;
    // Returning true goes on to the next profile, false ends the listing at the first match. When
    // nothing matches, dir keeps its old content.
    Enum([&](const char *profile, const char *path) {
        if (strcmp(profile, name.c_str()) != 0)
            return true;
        found = true;
        if (dir)
            *dir = LastComponent(QString::fromUtf8(path));
        return false;
    });
    return found;
}

bool RIRBasicProfiles::FindSafeDirName(const std::string &name, std::string &dir)
{
    if (NameTaken(name)) {
        blog(LOG_WARNING, "Profile '%s' exists", name.c_str());
        return false;
    }
    if (!GetFileSafeName(name.c_str(), dir)) {
        blog(LOG_WARNING, "Failed to create safe file name for '%s'", name.c_str());
        return false;
    }
    std::string folder;
    if (!Folder(folder)) {
        blog(LOG_WARNING, "Failed to get profiles config path");
        return false;
    }
    // The search for an unused name works on the full path, because whether a name is free depends
    // on what lies in the profiles folder. Two display names can yield the same safe name, so a
    // free display name alone is not enough.
    std::string path = folder + dir;
    if (!GetClosestUnusedFileName(path, nullptr)) {
        blog(LOG_WARNING, "Failed to get closest file name for %s", dir.c_str());
        return false;
    }
    // Cuts the profiles folder off again, leaving the bare folder name with any change made to
    // keep it unique.
    dir = path.substr(folder.size());
    return true;
}

// Opens each basic.ini directly instead of going through Enum, so counting neither deletes a
// folder nor changes the current profile.
int RIRBasicProfiles::ReadableCount()
{
    int count = 0;
    std::string folder;
    if (!Folder(folder))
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

bool RIRBasicProfiles::MakeFolder(const std::string &dir, const char *copyFrom)
{
    std::string folder;
    if (!Folder(folder)) {
        blog(LOG_WARNING, "Failed to get profiles config path");
        return false;
    }
    const std::string target = folder + dir;
    // Any result but MKDIR_ERROR goes on. A failure to copy files further down is logged but does
    // not change the result, which tells of the folder alone.
    if (os_mkdirs(target.c_str()) == MKDIR_ERROR) {
        blog(LOG_WARNING, "Failed to create profile directory '%s'", dir.c_str());
        return false;
    }
    if (!copyFrom)
        return true;
    const QDir source(QString::fromStdString(folder + copyFrom));
    if (!source.exists())
        blog(LOG_WARNING, "Failed to glob profile '%s'", copyFrom);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString copy = QString::fromStdString(target) + QLatin1Char('/') + entry.fileName();
        // Removed first because QFile::copy does not replace an existing file.
        QFile::remove(copy);
        if (!QFile::copy(entry.filePath(), copy))
            blog(LOG_WARNING, "CopyProfile: Failed to copy file %s to %s", qUtf8Printable(entry.filePath()),
                 qUtf8Printable(copy));
    }
    return true;
}

void RIRBasicProfiles::DeleteFolder(const char *name, const char *dir)
{
    std::string folder;
    // Taken without the trailing slash, as the slash is added when the path is joined below.
    if (!Folder(folder, false)) {
        blog(LOG_WARNING, "Failed to get profiles config path");
        return;
    }
    const QDir profile(QString::fromStdString(folder + "/" + dir));
    if (!profile.exists() || !profile.isReadable())
        blog(LOG_WARNING, "Failed to glob profile dir '%s'", dir);
    for (const QFileInfo &entry : profile.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(entry.filePath());
    // rmdir removes an empty folder and nothing else, so a subfolder or a file that could not be
    // removed keeps the profile folder on disk.
    QDir().rmdir(profile.path());
    const char *separator = "------------------------------------------------";
    blog(LOG_INFO, "%s", separator);
    blog(LOG_INFO, "Removed profile '%s' (%s)", name, dir);
    blog(LOG_INFO, "%s", separator);
}

bool RIRBasicProfiles::CanExport()
{
    std::string folder;
    if (Folder(folder))
        return true;
    VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get profile config path");
    return false;
}

// False has two meanings: with exportedDir empty the export failed, with exportedDir set it
// succeeded under a name other than the current profile's folder. Exporting the profile in folder
// "Gaming" to "/out/Gaming" returns true, to "/out/Backup" false.
bool RIRBasicProfiles::Export(const QString &chosen, QString &exportedDir)
{
    exportedDir.clear();
    std::string folder;
    if (!Folder(folder)) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get profile config path");
        return false;
    }
    if (chosen.isEmpty())
        return false;
    // Remembered before anything is written, so the next dialog starts here even if the export
    // fails.
    lastPath = chosen;
    const QString current = QString::fromStdString(folder) + QString::fromUtf8(globalString(config::kProfileDir));
    QDir target(chosen);
    if (target.exists()) {
        for (const char *file : kProfileFiles)
            QFile::remove(target.filePath(QLatin1String(file)));
    } else {
        QDir().mkpath(chosen);
    }
    copyProfileFiles(current, chosen, true);
    ConfigFile config;
    // CONFIG_OPEN_ALWAYS also accepts a missing basic.ini, so the name can be stored when the
    // current profile had no such file to copy.
    if (config.Open(target.filePath(QStringLiteral("basic.ini")).toUtf8().constData(), CONFIG_OPEN_ALWAYS) !=
        CONFIG_SUCCESS)
        return false;
    const std::string last = LastComponent(chosen);
    config_set_string(config, config::kSectionGeneral, config::kName, last.c_str());
    config_save_safe(config, "tmp", nullptr);
    exportedDir = chosen;
    return last == globalString(config::kProfileDir);
}

RIRBasicProfiles::ImportResult RIRBasicProfiles::Import(const QString &dir)
{
    std::string folder;
    if (!Folder(folder))
        return ImportResult::Refused;
    const std::string last = LastComponent(dir);
    // The folder name becomes a path component: only a plain name is taken.
    if (last.empty() || last == "." || last == "..")
        return ImportResult::Refused;
    const QString target = QString::fromStdString(folder + last);
    // basic.ini decides whether a profile exists. A folder of that name without it is filled up,
    // and the files it already has stay as they are.
    if (QFileInfo::exists(target + QStringLiteral("/basic.ini")))
        return ImportResult::Exists;
    QDir().mkpath(target);
    copyProfileFiles(dir, target, false);
    return ImportResult::Imported;
}

QString RIRBasicProfiles::DialogFolder()
{
    if (lastPath.isEmpty())
        lastPath = QDir::homePath();
    return lastPath;
}
