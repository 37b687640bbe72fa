// Settings files read with damage: the file as it was is kept aside, and what the damage took
// from global.ini that a start cannot do without (the collection and the profile in use) is
// taken from the folders the user already has.
#include "app-constants.h"
#include "app-log.h"
#include "global-config.h"

#include <rir/base.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <system_error>

namespace fs = std::filesystem;

std::string vex_keep_damaged_config_aside(const std::string &path)
{
    const std::string aside = path + ".damaged";
    std::error_code error;
    fs::copy_file(fs::u8path(path), fs::u8path(aside), fs::copy_options::overwrite_existing, error);
    if (error) {
        blog(LOG_ERROR, "Could not keep the damaged '%s' aside: %s", path.c_str(), error.message().c_str());
        return {};
    }
    blog(LOG_WARNING, "'%s' could not be read in full; it is kept as '%s'", path.c_str(), aside.c_str());
    return aside;
}

namespace {

// The newest regular file of the folder with that extension (none when the folder is empty).
fs::path newest_file(const fs::path &folder, const char *extension)
{
    fs::path newest;
    fs::file_time_type newestTime;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entry.path().extension() != extension)
            continue;
        const fs::file_time_type time = entry.last_write_time(entryError);
        if (!entryError && (newest.empty() || time > newestTime)) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

// The newest profile folder that holds a basic.ini.
fs::path newest_profile(const fs::path &folder)
{
    fs::path newest;
    fs::file_time_type newestTime;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        std::error_code entryError;
        const fs::path ini = entry.path() / "basic.ini";
        if (!entry.is_directory(entryError) || !fs::is_regular_file(ini, entryError))
            continue;
        const fs::file_time_type time = fs::last_write_time(ini, entryError);
        if (!entryError && (newest.empty() || time > newestTime)) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

bool names_existing(config_t *config, const char *key, const fs::path &folder, const char *suffix)
{
    if (!config_has_user_value(config, config::kSectionBasic, key))
        return false;
    const char *name = config_get_string(config, config::kSectionBasic, key);
    std::error_code error;
    return name && *name && fs::exists(folder / fs::u8path(std::string(name) + suffix), error);
}

} // namespace

VEXRecoveredSelection vex_recover_last_selection(config_t *config, const std::filesystem::path &userFolder)
{
    VEXRecoveredSelection recovered;
    const fs::path scenes = userFolder / "basic" / "scenes";
    if (!names_existing(config, config::kSceneCollectionFile, scenes, ".json")) {
        const fs::path file = newest_file(scenes, ".json");
        if (!file.empty()) {
            QFile json(QString::fromStdString(file.string()));
            QString name;
            if (json.open(QIODevice::ReadOnly))
                name = QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("name")).toString();
            recovered.collection = name.isEmpty() ? file.stem().string() : name.toStdString();
            config_set_string(config, config::kSectionBasic, config::kSceneCollection, recovered.collection.c_str());
            config_set_string(config, config::kSectionBasic, config::kSceneCollectionFile,
                              file.stem().string().c_str());
        }
    }
    const fs::path profiles = userFolder / "basic" / "profiles";
    if (!names_existing(config, config::kProfileDir, profiles, "/basic.ini")) {
        const fs::path folder = newest_profile(profiles);
        if (!folder.empty()) {
            config_t *profile = nullptr;
            std::string name = folder.filename().string();
            if (config_open(&profile, (folder / "basic.ini").string().c_str(), CONFIG_OPEN_EXISTING) ==
                CONFIG_SUCCESS) {
                const char *saved = config_get_string(profile, "General", "Name");
                if (saved && *saved)
                    name = saved;
            }
            config_close(profile);
            recovered.profile = name;
            config_set_string(config, config::kSectionBasic, config::kProfile, name.c_str());
            config_set_string(config, config::kSectionBasic, config::kProfileDir, folder.filename().string().c_str());
        }
    }
    return recovered;
}
