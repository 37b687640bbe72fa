// Scene-collection commands of the main window: adding, duplicating and
// switching collections, and the window's own cache of the collections
// folder with the menu entries built from it.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ISceneCollections.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <VEXMessageBox.h>
#include <VEXNameDialog.h>
#include <VEXSceneDataMgr.h>
#include <file-naming.h>

#include <liblog.h>

#include <rir/bmem.h>
#include <rir/platform.h>
#include <rir/rir-data.h>
#include <rir/rir-scene.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Manages scene collections in two views that must agree: collectionCache, read from the JSON
// files of the collections folder, and the product's list behind sceneCollections, which may be
// absent. The current collection is named by two global settings, its display name and its file
// name without extension. Switching follows one pattern: save the old collection, change both
// settings, clear the scenes, load the new file, then refresh the menu and announce the change.
// The Setup methods and their helpers report failure by exception, and the two Create methods that
// wrap them turn that into false.
const char *const kSeparator = "------------------------------------------------";

config_t *global()
{
    return GetGlobalConfig();
}

std::string globalString(const char *name)
{
    // No configuration and an unset value both come out as an empty string.
    const char *value = global() ? config_get_string(global(), "Basic", name) : nullptr;
    return value ? value : "";
}

// The user configuration's collections folder, where the current collection is saved and
// the product's list finds its files.
fs::path userCollectionsFolder()
{
    char path[1024];
    // A result of zero or less means no path was written, so the caller gets an empty one.
    if (GetAppConfigPath(path, sizeof(path), "VexilRazeStudio/basic/scenes/") <= 0)
        return {};
    return fs::path(path);
}

// The application's scene-collection location ([Locations] "SceneCollections") holds the folder.
fs::path collectionsFolder()
{
    if (RIRApp *app = App(); app && !app->ScenesLocation().empty())
        return fs::path(app->ScenesLocation().string() + "/VexilRazeStudio/basic/scenes/");
    return userCollectionsFolder();
}

// "Main.json" gives "Main", the form kept in the configuration; a name without ".json" comes back
// unchanged.
std::string baseName(const std::string &fileName)
{
    const size_t dot = fileName.rfind(".json");
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// For "Main.json" this removes "Main.json.bak". The cache reads a collection with its backup as a
// fallback, so one left by an earlier collection of that file name could stand in for the new
// file.
void cleanBackupCollision(const RIRBasic::RIRSceneCollection &collection)
{
    fs::path backup = collection.filePath;
    backup.replace_extension(".json.bak");
    std::error_code error;
    // The calls with an error code do not throw themselves; only a backup that exists and cannot
    // be removed ends in the exception below.
    if (fs::exists(backup, error) && !fs::remove(backup, error)) {
        blog(LOG_DEBUG, "%s", error.message().c_str());
        throw std::logic_error("Failed to remove pre-existing scene collection backup file: " + backup.string());
    }
}

std::vector<std::string> sortedNames(const std::map<std::string, RIRBasic::RIRSceneCollection> &cache)
{
    std::vector<std::string> names;
    for (const auto &[name, record] : cache)
        names.push_back(name);
    // The map is in byte order, which would put "Zoo" before "apple"; the collator sorts by the
    // system's language and the lower-case forms ignore case.
    QCollator collator(QLocale::system());
    std::sort(names.begin(), names.end(), [&](const std::string &a, const std::string &b) {
        return collator.compare(QString::fromStdString(a).toLower(), QString::fromStdString(b).toLower()) < 0;
    });
    return names;
}

} // namespace

std::string RIRBasic::ExtractFileName(const std::string &path) const
{
    if (path.empty())
        return {};
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "/sets/My.Show.json" gives "My.Show".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

QString RIRBasic::productCollectionPath(const QString &name)
{
    // Looks only in the cache as it stands; getSceneCollectionFilePath refreshes it first. An
    // unknown name gives an empty path, which callers test for.
    auto it = collectionCache.find(name.toStdString());
    return it == collectionCache.end() ? QString() : QString::fromStdString(it->second.filePath.string());
}

// On entry name holds the suggestion, on success the chosen name, with file set to an unused file
// for it. False means that nothing may be added.
bool RIRBasic::askSceneCollectionName(QWidget *parent, std::string &name, std::string &file, bool copy)
{
    const SceneSetOperatorType type = copy ? SceneSetDuplicate : SceneSetNew;
    if (sceneCollections)
        return sceneCollections->GetSceneCollectionName(parent, name, file, type, name.c_str());
    // Without the product's list: the same dialog over the window's own cache.
    const QString suggested = QString::fromStdString(name);
    for (;;) {
        // A separate variable, so a cancelled dialog leaves the caller's name as it was.
        std::string answer;
        if (!VEXNameDialog::AskForName(
                parent, QTStr(copy ? "Basic.Main.CopySceneCollection.Title" : "Basic.Main.AddSceneCollection.Title"),
                QTStr("Basic.Main.AddSceneCollection.Text"), answer, suggested, 100))
            return false;
        const QString simplified = QString::fromStdString(answer).simplified();
        if (simplified.isEmpty()) {
            VEXMessageBox::warning(parent, QTStr("Alert.Title"), QTStr("NoNameEntered.Text"));
            continue;
        }
        // The name is compared exactly, so "Show" and "show" count as two collections.
        if (collectionCache.count(simplified.toStdString())) {
            VEXMessageBox::warning(parent, QTStr("Alert.Title"), QTStr("NameExists.Text"));
            continue;
        }
        name = simplified.toStdString();
        return GetUnusedSceneCollectionFile(name.c_str(), file);
    }
}

// Serves three cases: a new collection with a given name, a new one named in a dialog, and a copy,
// whose name argument is only the suggestion for the dialog. It returns false when the name is
// refused or the dialog is cancelled, before anything has been saved or changed.
bool RIRBasic::AddSceneCollection(bool createNew, QWidget *parent, const QString &name, const QString &sourceName,
                                  const QString &sourceFile)
{
    // Reads the folder again so that the name checks below match the files on disk.
    RefreshSceneCollectionCache();
    std::string display = name.toStdString();
    std::string file;
    QWidget *owner = parent ? parent : this;
    // Past this test a name that is not empty can only belong to a copy, which is why it also
    // serves as the copy flag for the dialog.
    if (!display.empty() && createNew) {
        // The frontend's add call: its name, without a dialog.
        const bool exists = sceneCollections ? sceneCollections->SceneCollectionExists(display.c_str())
                                             : collectionCache.count(display) > 0;
        if (exists || !GetUnusedSceneCollectionFile(display.c_str(), file))
            return false;
    } else if (!askSceneCollectionName(owner, display, file, !display.empty())) {
        return false;
    }
    const QString added = QString::fromStdString(display);

    // Must run while the settings still name the old collection; after they change, a save goes to
    // the new collection's file.
    SaveProjectNow();
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING);
    bool wasCurrent = false;
    if (createNew) {
        // From here on the new collection is the current one, and the save further down creates
        // its file.
        config_set_string(global(), config::kSectionBasic, config::kSceneCollection, display.c_str());
        config_set_string(global(), config::kSectionBasic, config::kSceneCollectionFile, file.c_str());
        ClearSceneData();
        // Raised only while the default scene is being created, and lowered before the dock is
        // filled.
        loadingCollection = true;
        CreateDefaultScene(true);
        loadingCollection = false;
        FillSceneDock();
    } else {
        // The duplicate is saved with new source identifiers.
        rir_reset_source_uuids();
        VEXSceneDataMgr::Instance()->MoveSrcToDest(sourceFile, QString::fromStdString(file));
        // Both the file and the name must match for the source to count as the current collection.
        // Then no file is copied: the settings move to the new name, and the next save writes the
        // running scenes there, while the original keeps the state saved above.
        if (sourceFile.toStdString() == globalString("SceneCollectionFile") &&
            sourceName.toStdString() == globalString("SceneCollection")) {
            config_set_string(global(), config::kSectionBasic, config::kSceneCollection, display.c_str());
            config_set_string(global(), config::kSectionBasic, config::kSceneCollectionFile, file.c_str());
            wasCurrent = true;
        } else {
            const fs::path from = userCollectionsFolder() / fs::path(sourceFile.toStdString() + ".json");
            const fs::path to = userCollectionsFolder() / fs::path(file + ".json");
            // The copy returns 0 on success, so any other value takes the warning branch.
            if (os_copyfile(from.string().c_str(), to.string().c_str()) != 0) {
                VEX_LOG_WARN(MAIN_COLLECTIONS_MODULE, "CopyCollection: Failed to copy file %s to %s",
                             from.filename().string().c_str(), to.filename().string().c_str());
            } else if (rir_data_t *data = rir_data_create_from_json_file(to.string().c_str())) {
                // The file carries its display name inside. Left as copied, it would be listed
                // under the source's name.
                rir_data_set_string(data, "name", display.c_str());
                rir_data_save_json_safe(data, to.string().c_str(), "tmp", "bak");
                rir_data_release(data);
            }
        }
    }
    // Writes the file of a new collection or of a copy of the current one. When another collection
    // was copied, the settings are unchanged and this saves the current one again.
    SaveProjectNow();

    // Where the save above wrote the collection.
    const QString path = QString::fromStdString((userCollectionsFolder() / fs::path(file + ".json")).string());
    if (sceneCollections) {
        sceneCollections->AddSceneCollectionItem(added, path, QString());
        if (createNew || wasCurrent)
            sceneCollections->SetCurrentSceneCollectionText(added, path);
    } else {
        productCollectionAdded(added, path, createNew || wasCurrent);
    }
    blog(LOG_INFO, "Added scene collection '%s' (%s, %s.json)", display.c_str(), createNew ? "clean" : "duplicate",
         file.c_str());
    blog(LOG_INFO, "%s", kSeparator);
    // The folder is read again after the save, so that the new file is found and gets its menu
    // entry.
    RefreshSceneCollections(true);
    UpdateTitleBar();
    ui->actionPasteFilters->setEnabled(false);
    ui->actionPasteRef->setEnabled(false);
    ui->actionPasteDup->setEnabled(false);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED);
    return true;
}

void RIRBasic::on_actionNewSceneCollection_triggered()
{
    AddSceneCollection(true, this, QString(), QString(), QString());
}

void RIRBasic::on_actionNewSceneCollection_triggered_with_parent(QWidget *parent)
{
    AddSceneCollection(true, parent, QString(), QString(), QString());
}

void RIRBasic::on_actionDupSceneCollection_triggered(const QString &name, const QString &path)
{
    if (path.isEmpty())
        return;
    // Only the bare file name is passed on, since AddSceneCollection builds the folder itself.
    const QString sourceFile = QString::fromStdString(ExtractFileName(path.toStdString()));
    if (name.isEmpty())
        return;
    // The dialog belongs to the manager window when there is one, otherwise to the main window.
    QWidget *parent = sceneCollections && sceneCollections->ManagerWindow() ? sceneCollections->ManagerWindow() : this;
    AddSceneCollection(false, parent, name, name, sourceFile);
}

void RIRBasic::SetCurrentSceneCollection(const QString &name)
{
    // The product's switch, as from its list: browser interaction windows close, pastes are disabled.
    if (sceneCollections) {
        for (const VEXSceneCollectionData &record : sceneCollections->GetDatas())
            if (record.name == name) {
                sceneCollections->ChangeSceneCollection(record.name, record.path, false);
                return;
            }
        // A name the product's list does not know is ignored.
        return;
    }
    RefreshSceneCollectionCache();
    auto it = collectionCache.find(name.toStdString());
    // An unknown name and the collection already in use both leave everything as it is, without an
    // event.
    if (it == collectionCache.end() || name.toStdString() == globalString("SceneCollection"))
        return;
    // Raised here because ActivateSceneCollection sends only the events that follow a change.
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING);
    ActivateSceneCollection(it->second, false);
}

QString RIRBasic::getSceneCollectionFilePath(const QString &name)
{
    RefreshSceneCollectionCache();
    return productCollectionPath(name);
}

// Only reserves a name and a file path in the cache; no file is written. The reference points into
// collectionCache and ends when the entry is erased or the cache is replaced. Throws if the name
// is in use or no file name can be made from it.
RIRBasic::RIRSceneCollection &RIRBasic::CreateSceneCollection(const std::string &name)
{
    if (collectionCache.count(name))
        throw std::invalid_argument("Scene collection already exists: " + name);
    std::string safe;
    if (!GetFileSafeName(name.c_str(), safe))
        throw std::invalid_argument("Failed to create safe directory for new scene collection: " + name);
    // The file gets a cleaned form of the name, while the cache keeps the name exactly as given.
    std::string path = (collectionsFolder() / fs::path(safe)).string();
    if (!GetClosestUnusedFileName(path, "json"))
        throw std::invalid_argument("Failed to get closest file name for new scene collection: " + safe);
    const fs::path file = fs::path(path);
    auto [it, inserted] = collectionCache.emplace(name, RIRSceneCollection{name, file.filename().string(), file});
    return it->second;
}

void RIRBasic::SetupNewSceneCollection(const std::string &name)
{
    if (name.empty())
        throw std::logic_error("Cannot create new scene collection with empty collection name");
    RIRSceneCollection &created = CreateSceneCollection(name);
    // Sent only once the record exists, so a refused name raises no event.
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING);
    cleanBackupCollision(created);
    ActivateSceneCollection(created, false);
    blog(LOG_INFO, "Created scene collection '%s' (clean, %s)", name.c_str(), created.fileName.c_str());
    blog(LOG_INFO, "%s", kSeparator);
}

// Copies the current collection's file, gives the copy its own name and source identifiers, and
// switches to it.
void RIRBasic::SetupDuplicateSceneCollection(const std::string &name)
{
    // Copies of both records are held, so that later changes to the cache do not affect them.
    RIRSceneCollection created = CreateSceneCollection(name);
    const RIRSceneCollection current = GetCurrentSceneCollection();
    // The file is copied below, so changes not yet saved have to reach it first.
    SaveProjectNow();
    std::error_code error;
    fs::copy_file(current.filePath, created.filePath, fs::copy_options::overwrite_existing, error);
    if (error) {
        blog(LOG_DEBUG, "%s", error.message().c_str());
        throw std::logic_error("Failed to copy file for cloned scene collection: " + name);
    }
    if (rir_data_t *data = rir_data_create_from_json_file(created.filePath.string().c_str())) {
        rir_data_set_string(data, "name", name.c_str());
        if (rir_data_array_t *sources = rir_data_get_array(data, "sources")) {
            for (size_t i = 0; i < rir_data_array_count(sources); ++i) {
                // The item is a reference to the object inside the array, so setting the
                // identifier changes the array itself; each reference is released in turn.
                rir_data_t *source = rir_data_array_item(sources, i);
                // New identifiers keep the copy's sources distinct from those of the original. The
                // string comes from the library's allocator and must go back through bfree.
                char *uuid = os_generate_uuid();
                rir_data_set_string(source, "uuid", uuid);
                bfree(uuid);
                rir_data_release(source);
            }
            // The array outlives the erase because this code holds its own reference from
            // rir_data_get_array.
            rir_data_erase(data, "sources");
            rir_data_set_array(data, "sources", sources);
            rir_data_array_release(sources);
        }
        // No backup extension is given, so this save leaves no backup of the version that still
        // had the old name.
        rir_data_save_json_safe(data, created.filePath.string().c_str(), "tmp", nullptr);
        rir_data_release(data);
    }
    cleanBackupCollision(created);
    ActivateSceneCollection(created, false);
    blog(LOG_INFO, "Created scene collection '%s' (duplicate, %s)", name.c_str(), created.fileName.c_str());
    blog(LOG_INFO, "%s", kSeparator);
}

// A rename is a copy under the new name, a switch to it and then the removal of the old file. The
// old file goes last, so a failure before that point leaves it on disk.
void RIRBasic::SetupRenameSceneCollection(const std::string &name)
{
    RIRSceneCollection created = CreateSceneCollection(name);
    const RIRSceneCollection old = GetCurrentSceneCollection();
    SaveProjectNow();
    std::error_code error;
    fs::copy_file(old.filePath, created.filePath, fs::copy_options::overwrite_existing, error);
    if (error) {
        blog(LOG_DEBUG, "%s", error.message().c_str());
        throw std::logic_error("Failed to copy file for scene collection: " + old.name);
    }
    // The settings still name the old collection here. With its entry gone,
    // ActivateSceneCollection does not save it a second time, and the rebuilt menu no longer lists
    // it.
    collectionCache.erase(old.name);
    if (rir_data_t *data = rir_data_create_from_json_file(created.filePath.string().c_str())) {
        rir_data_set_string(data, "name", name.c_str());
        rir_data_save_json_safe(data, created.filePath.string().c_str(), "tmp", nullptr);
        rir_data_release(data);
    }
    cleanBackupCollision(created);
    ActivateSceneCollection(created, false);
    RemoveSceneCollection(old);
    blog(LOG_INFO, "Renamed scene collection '%s' to '%s' (%s)", old.name.c_str(), name.c_str(),
         created.fileName.c_str());
    blog(LOG_INFO, "%s", kSeparator);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_RENAMED);
}

// Makes record the current collection. The caller sends the CHANGING event beforehand and makes
// sure that the cache already holds the record, since the menu is rebuilt without reading the
// folder.
void RIRBasic::ActivateSceneCollection(const RIRSceneCollection &record, bool remigrate)
{
    const std::string current = globalString("SceneCollection");
    // Saves the outgoing collection only if the cache knows it and it is not the target. This has
    // to happen before the settings below change.
    if (collectionCache.count(current) && current != record.name)
        SaveProjectNow();
    config_set_string(global(), config::kSectionBasic, config::kSceneCollection, record.name.c_str());
    config_set_string(global(), config::kSectionBasic, config::kSceneCollectionFile, baseName(record.fileName).c_str());
    // Callers may pass a reference into collectionCache, so a copy is used from here on in case
    // loading replaces the cache.
    const RIRSceneCollection target = record;
    ClearSceneData();
    Load(target.filePath.string().c_str(), remigrate);
    RefreshSceneCollections(false);
    markCurrentProductCollection(target);
    UpdateTitleBar();
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED);
}

void RIRBasic::markCurrentProductCollection(const RIRSceneCollection &record)
{
    if (sceneCollections)
        sceneCollections->SetCurrentSceneCollectionText(QString::fromStdString(record.name),
                                                        QString::fromStdString(record.filePath.string()));
}

// Deletes the file alone; the cache entry is the caller's business. A file that is already gone is
// no error for fs::remove, so only a real failure throws.
void RIRBasic::RemoveSceneCollection(RIRSceneCollection record)
{
    std::error_code error;
    fs::remove(record.filePath, error);
    if (error) {
        blog(LOG_DEBUG, "%s", error.message().c_str());
        throw std::logic_error("Failed to remove scene collection file: " + record.fileName);
    }
    blog(LOG_INFO, "Removed scene collection '%s' (%s)", record.name.c_str(), record.fileName.c_str());
    blog(LOG_INFO, "%s", kSeparator);
}

void RIRBasic::DeleteSceneCollection(const QString &name)
{
    const std::string wanted = name.toStdString();
    // The collection in use cannot be deleted; another has to be made current first.
    if (wanted == globalString("SceneCollection"))
        return;
    auto it = collectionCache.find(wanted);
    if (it != collectionCache.end()) {
        // The file goes before the entry, so the entry stays in the cache if the removal throws.
        RemoveSceneCollection(it->second);
        collectionCache.erase(it);
    }
    RefreshSceneCollections(false);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED);
}

bool RIRBasic::CreateNewSceneCollection(const QString &name)
{
    // The Setup method and its helpers report a bad name or a file error by exception; it ends
    // here as a log line and a false result.
    try {
        SetupNewSceneCollection(name.toStdString());
        return true;
    } catch (const std::exception &error) {
        blog(LOG_ERROR, "%s", error.what());
        return false;
    }
}

bool RIRBasic::CreateDuplicateSceneCollection(const QString &name)
{
    try {
        SetupDuplicateSceneCollection(name.toStdString());
        return true;
    } catch (const std::exception &error) {
        blog(LOG_ERROR, "%s", error.what());
        return false;
    }
}

// Returns a copy, so the result stays valid when the cache is rebuilt.
std::optional<RIRBasic::RIRSceneCollection> RIRBasic::GetSceneCollectionByName(const std::string &name) const
{
    auto it = collectionCache.find(name);
    return it == collectionCache.end() ? std::nullopt : std::optional<RIRSceneCollection>(it->second);
}

std::optional<RIRBasic::RIRSceneCollection> RIRBasic::GetSceneCollectionByFileName(const std::string &fileName) const
{
    // Compares the full file name, such as "Main.json", not the form without extension that the
    // configuration holds.
    for (const auto &[name, record] : collectionCache)
        if (record.fileName == fileName)
            return record;
    return std::nullopt;
}

// Throws when the setting is empty or names a collection the cache lacks. The result points into
// the cache, so callers copy it before changing the cache.
RIRBasic::RIRSceneCollection &RIRBasic::GetCurrentSceneCollection()
{
    const std::string name = globalString("SceneCollection");
    if (name.empty())
        throw std::invalid_argument("No valid scene collection name in configuration Basic->SceneCollection");
    auto it = collectionCache.find(name);
    if (it == collectionCache.end())
        throw std::invalid_argument("Scene collection not found in collection list: " + name);
    return it->second;
}

void RIRBasic::RefreshSceneCollections(bool refreshCache)
{
    // The "file_name" property marks the entries made below; the menu's fixed commands lack it and
    // stay. actions() returns a list of its own, so entries can be removed during the loop.
    for (QAction *action : ui->sceneCollectionMenu->actions())
        if (action->property("file_name").isValid()) {
            ui->sceneCollectionMenu->removeAction(action);
            // Deletion is deferred because this can run from ChangeSceneCollection, while the
            // clicked action is still sending its signal.
            action->deleteLater();
        }
    if (refreshCache)
        RefreshSceneCollectionCache();
    int count = 0;
    const std::string current = globalString("SceneCollection");
    for (const std::string &name : sortedNames(collectionCache)) {
        const RIRSceneCollection &record = collectionCache.at(name);
        auto *action = new QAction(QString::fromStdString(name), this);
        action->setProperty("collection_name", QString::fromStdString(name));
        action->setProperty("file_name", QString::fromStdString(record.fileName));
        connect(action, &QAction::triggered, this, &RIRBasic::ChangeSceneCollection);
        action->setCheckable(true);
        action->setChecked(name == current);
        ui->sceneCollectionMenu->addAction(action);
        ++count;
    }
    // With a single collection the remove command is off; it takes two or more to enable it.
    ui->actionRemoveSceneCollection->setEnabled(count > 1);
    ui->actionPasteFilters->setEnabled(false);
    ui->actionPasteRef->setEnabled(false);
    ui->actionPasteDup->setEnabled(false);
}

void RIRBasic::RefreshSceneCollectionCache()
{
    const fs::path folder = collectionsFolder();
    std::error_code error;
    // Without a folder the previous cache is kept, not emptied.
    if (folder.empty() || !fs::exists(folder, error)) {
        blog(LOG_WARNING, "Failed to get scene collections config path");
        return;
    }
    std::map<std::string, RIRSceneCollection> cache;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        // The extension is the last part only: "Main.json.bak" has ".bak" and is skipped, as are
        // folders.
        if (entry.is_directory() || entry.path().extension() != ".json")
            continue;
        std::string name;
        // If the file cannot be read, its ".bak" companion is tried in its place.
        if (rir_data_t *data = rir_data_create_from_json_file_safe(entry.path().string().c_str(), "bak")) {
            const char *stored = rir_data_get_string(data, "name");
            name = stored ? stored : "";
            rir_data_release(data);
        }
        // A file that stores no name is listed under its file name, so "Main.json" appears as
        // "Main".
        if (name.empty())
            name = entry.path().stem().string();
        // Of two files that store the same name only the first one met is kept, since emplace does
        // not overwrite.
        cache.emplace(name, RIRSceneCollection{name, entry.path().filename().string(), entry.path()});
    }
    // Replaces the whole map at once, which ends all references and iterators into the old one.
    collectionCache = std::move(cache);
}

void RIRBasic::ChangeSceneCollection()
{
    // The slot takes no argument, so the clicked entry is found through sender(); a call from
    // anywhere else returns at once.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || action->property("file_name").toString().isEmpty())
        return;
    const std::string name = action->text().toStdString();
    if (name == globalString("SceneCollection")) {
        // The click has already unticked the checkable entry, so the tick of the current
        // collection is put back.
        action->setChecked(true);
        return;
    }
    auto it = collectionCache.find(action->property("collection_name").toString().toStdString());
    if (it == collectionCache.end())
        return;
    // A copy, because the record is still needed after the load and the menu refresh.
    const RIRSceneCollection target = it->second;
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING);
    // Must come before the settings change, or the outgoing scenes would be saved under the
    // target's name.
    SaveProjectNow();
    config_set_string(global(), config::kSectionBasic, config::kSceneCollection, target.name.c_str());
    config_set_string(global(), config::kSectionBasic, config::kSceneCollectionFile, baseName(target.fileName).c_str());
    ClearSceneData();
    Load(target.filePath.string().c_str());
    blog(LOG_INFO, "Switched to scene collection '%s' (%s.json)", globalString("SceneCollection").c_str(),
         globalString("SceneCollectionFile").c_str());
    blog(LOG_INFO, "%s", kSeparator);
    RefreshSceneCollections(false);
    markCurrentProductCollection(target);
    UpdateTitleBar();
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED);
}

void RIRBasic::InitSceneCollections()
{
    // Reads the folder and builds the menu first; this part works without the product's list too.
    RefreshSceneCollections(true);
    // The product's list of the same folder, in the user's order.
    if (sceneCollections)
        sceneCollections->InitSceneCollections();
}

bool RIRBasic::importSceneTemplate(const SceneTemplateItem &description, bool fromGallery)
{
    // Without the product's list there is nothing to import into, and the result is false.
    return sceneCollections && sceneCollections->ImportSceneTemplate(description, fromGallery);
}
