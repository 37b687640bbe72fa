// The collection registry of the main window: listing the scenes folder,
// lookups, switching, renaming, removing, and the popup under the menu button.
#include "VEXImporter.h"
#include "VEXSceneCollectionManagement.h"
#include "VEXSceneCollectionView.h"
#include "VEXSceneCollections.h"
#include "VEXSceneitemMapManager.h"
#include "VEXSceneitemTwinHooks.h"
#include "VEXVexilShareMemory.h"
#include "scene-collection-util.h"
#include "scene-collection-log.h"

#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXDock.h>
#include <importers.h>
#include <VEXMenuPushButton.h>
#include <VEXMessageBox.h>
#include <VEXNameDialog.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneTemplateInstaller.h>
#include <file-naming.h>

#include <liblog.h>
#include <vex-path.h>
#include <vex-ui-css.h>

#include <rir/platform.h>
#include <rir/rir-data.h>
#include <rir/rir-vertical.h>
#include <rir-frontend-api.h>

#include <QAction>
#include <QDateTime>
#include <QDir>

#include <exception>
#include <QDockWidget>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMenu>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>

namespace {
constexpr const char *kSeparator = "------------------------------------------------";
// Files with these suffixes count as collections when the folder is scanned. addCollection then
// renames those that are not ".json".
const char *const appSupportSuffix[] = {".json", ".vsc", ".bpres", ".xml", ".xconfig"};

// A QPointer turns null by itself when the registry is destroyed, so Instance() gives null
// afterwards and not a dangling pointer. It still equals this while the destructor's body runs,
// which the check there relies on.
QPointer<VEXSceneCollections> g_registry;

// Keeps folders out of the log lines that use it. The bytes last until the end of the calling
// statement, long enough for constData() in a log call.
QByteArray fileNameOf(const QString &path)
{
    return vex_get_path_file_name(path).toUtf8();
}

// With no file configured the path would be just the folder plus ".json"; the first test keeps
// that from counting as missing.
bool currentFileMissing(const QString &path)
{
    return !vex_collection_current_file().isEmpty() && !QFileInfo::exists(path);
}

qint64 birthMs(const QFileInfo &info)
{
    // Some file systems store no creation time; the metadata change time stands in for it. With
    // neither the result is 0, which the newest-first order puts last.
    QDateTime born = info.birthTime();
    if (!born.isValid())
        born = info.metadataChangeTime();
    return born.isValid() ? born.toMSecsSinceEpoch() : 0;
}

// Sets "name" in a collection file and writes it back safely; a file that is
// not JSON keeps its content.
void setCollectionName(const QString &path, const QString &name)
{
    rir_data_t *data = rir_data_create_from_json_file(path.toUtf8().constData());
    if (!data)
        return;
    rir_data_set_string(data, "name", name.toUtf8().constData());
    rir_data_save_json_safe(data, path.toUtf8().constData(), "tmp", "bak");
    rir_data_release(data);
}

// Copied sources and filters belong to the collection they came from.
void disablePasteActions(RIRBasic *main)
{
    if (!main)
        return;
    // A window without one of these actions just skips it.
    for (const char *name : {"actionPasteFilters", "actionPasteRef", "actionPasteDup"})
        if (auto *action = main->findChild<QAction *>(QLatin1String(name)))
            action->setEnabled(false);
}

// While dual output is on, a collection or scene the window changes to gets
// the vertical twins it lacks.
void runTwinPass(rir_frontend_event event, void *registry)
{
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    // Registered in the constructor for all frontend events, but only two matter: a new collection
    // handles its scenes together, a scene change only the current one.
    if (event == RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED) {
        manager->switchToDualOutputModeForAllScenes();
        manager->bindMappedVerticalItemHotkeys();
    } else if (event == RIR_FRONTEND_EVENT_SCENE_CHANGED) {
        manager->switchToDualOutputMode();
        // Comes after the twin pass, which may have added twins. The cast is valid because the
        // constructor registers the callback with the registry itself as parameter.
        VEXSceneitemTwinHooks::RefreshTwinIcons(static_cast<VEXSceneCollections *>(registry)->MainWindow());
    }
}

} // namespace

// Calls back once per file, newest first, until the callback returns false. Both texts are
// temporaries, so a callback that keeps them must copy them.
void EnumSceneCollections(const std::function<bool(const char *name, const char *path)> &callback)
{
    char folder[512];
    // On failure the callback never runs, which callers see as an empty folder. The path ends in
    // "/", so file names are simply appended to it below.
    if (GetAppConfigPath(folder, sizeof(folder), "VexilRazeStudio/basic/scenes/") <= 0) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get config path for scene collections");
        return;
    }
    QStringList filters;
    for (const char *suffix : appSupportSuffix)
        filters << QStringLiteral("*") + QLatin1String(suffix);
    QDir dir(QString::fromUtf8(folder));
    dir.setNameFilters(filters);
    dir.setFilter(QDir::Files);
    QFileInfoList files = dir.entryInfoList();
    // Newest creation first; equal creation times are decided by the later modification. Of files
    // created at 100, 200 and 100 and modified at 5, 1 and 9, the second comes first, then the
    // third, then the first.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const qint64 ba = birthMs(a);
        const qint64 bb = birthMs(b);
        if (ba != bb)
            return ba > bb;
        return a.lastModified().toMSecsSinceEpoch() > b.lastModified().toMSecsSinceEpoch();
    });
    for (const QFileInfo &info : files) {
        if (!info.isFile())
            continue;
        const QString path = QString::fromUtf8(folder) + info.fileName();
        // A file whose name cannot be read is listed under its file name.
        QString name;
        // Catching here, inside the loop, keeps one bad file from ending the listing of the
        // others.
        try {
            name = vex_collection_read_name(path);
        } catch (const std::exception &) {
            VEX_LOG_WARN(MAIN_MENU_MODULE, "get scene collection json exception : %s", path.toUtf8().constData());
        }
        if (name.isEmpty())
            name = vex_collection_base_name(path);
        if (!callback(name.toUtf8().constData(), path.toUtf8().constData()))
            return;
    }
}

VEXSceneCollections::VEXSceneCollections(RIRBasic *main_) : QObject(main_), main(main_)
{
    setObjectName(QStringLiteral("VEXSceneCollections"));
    // Set before the installer gets its importer, which finds the registry through Instance().
    g_registry = this;
    if (main)
        main->SetSceneCollections(this);
    // Templates install as collections of this registry.
    VEXSceneTemplateInstaller *installer = VEXSceneTemplateInstaller::instance();
    installer->setMainWindow(main);
    // The lambda looks the registry up at each call and does not capture this. If the registry is
    // gone, the caller gets an empty path, the same answer as for a failed import.
    installer->setCollectionImporter([](QWidget *parent, const QString &file, int way, bool noSwitch) {
        VEXSceneCollections *registry = Instance();
        return registry ? registry->ImportSceneCollection(parent, file, LoadSceneCollectionWay(way), noSwitch)
                        : QString();
    });
    ConnectMenuActions();
    new VEXSceneitemTwinHooks(main, this);
    // Kept in a field so that the destructor removes the callback from the very object it was
    // added to.
    eventApi = main ? main->GetApi() : nullptr;
    if (eventApi)
        eventApi->rir_frontend_add_event_callback(runTwinPass, this);
}

VEXSceneCollections::~VEXSceneCollections()
{
    // The window keeps a plain pointer to its registry. It is cleared only if it still points
    // here, so another registry set later is left alone.
    if (main && main->SceneCollections() == this)
        main->SetSceneCollections(nullptr);
    // Likewise only the registry in use takes its importer away from the installer.
    if (g_registry == this)
        VEXSceneTemplateInstaller::instance()->setCollectionImporter({});
    // Must name the same function and parameter as the add call. A callback left behind would run
    // with a deleted registry.
    if (eventApi)
        eventApi->rir_frontend_remove_event_callback(runTwinPass, this);
    // The window was created without a parent, so no Qt owner deletes it. If it is already gone
    // the pointer is null and the delete does nothing.
    delete sceneCollectionView.data();
}

void VEXSceneCollections::ConnectMenuActions()
{
    if (!main)
        return;
    // Looks the entry up by object name and skips one the window lacks. With this as context, Qt
    // drops the connections when the registry is destroyed.
    const auto connectAction = [this](const char *name, auto &&slot) {
        if (auto *action = main->findChild<QAction *>(QLatin1String(name)))
            connect(action, &QAction::triggered, this, slot);
    };
    connectAction("actionImportSceneCollection", [this] { ImportSceneCollectionWithParent(main); });
    connectAction("actionExportSceneCollection", [this] {
        // The name and file are read when the entry is clicked, so the export takes the collection
        // current at that moment. The exported copy is also imported into the lists.
        ExportSceneCollection(vex_collection_current_name(), vex_collection_current_file(), main, true, {});
    });
    connectAction("actionSceneCollectionManagement", [this] { ShowSceneCollectionView(); });
}

bool VEXSceneCollections::ImportSceneTemplate(const SceneTemplateItem &description, bool fromGallery)
{
    return VEXSceneTemplateInstaller::instance()->importSceneTemplate(description, fromGallery);
}

VEXSceneCollections *VEXSceneCollections::Instance()
{
    // Null before the first registry is made and after it is destroyed; callers have to test for
    // that.
    return g_registry.data();
}

QWidget *VEXSceneCollections::ManagerWindow() const
{
    // Null until CreateSceneCollectionView has run.
    return sceneCollectionView;
}

void VEXSceneCollections::CollectionSaving(rir_data_t *data)
{
    if (!data)
        return;
    // The same array goes to two places: the top level of the collection and, where that object
    // exists, its "dualOutput" part. CollectionLoaded hands the whole data back to the manager.
    rir_data_array_t *maps = VEXSceneitemMapManager::Instance()->saveConfig();
    rir_data_set_array(data, "sceneitemMaps", maps);
    if (rir_data_t *dual = rir_data_get_obj(data, "dualOutput")) {
        rir_data_set_array(dual, "sceneitemMaps", maps);
        // rir_data_get_obj returned a reference of its own, which ends here; the collection still
        // holds the object.
        rir_data_release(dual);
    }
    rir_data_array_release(maps);
}

void VEXSceneCollections::CollectionLoaded(rir_data_t *data)
{
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    // The loaded reference scenes stand for their groups again: a vertical scene
    // that belongs to no horizontal scene is one.
    vex_enum_vertical_scenes(
        [](void *param, rir_source_t *source) {
            // The settings are a new reference too, so the answer is copied into bound before they
            // are released.
            rir_data_t *settings = rir_source_get_private_settings(source);
            const bool bound = settings && rir_data_has_user_value(settings, "bound_scene");
            rir_data_release(settings);
            if (!bound && !rir_source_removed(source))
                static_cast<VEXSceneitemMapManager *>(param)->addReferenceScene(
                    rir_source_get_name(source), RIRScene(rir_scene_from_source(source)));
            // True keeps the enumeration going to the next vertical scene.
            return true;
        },
        manager);
    manager->loadConfig(RIRData(data));
    // Stays null when there is no data; the manager is then called with null.
    rir_data_array_t *infos = data ? rir_data_get_array(data, "verticalSceneitemsInfo") : nullptr;
    manager->loadVerticalSceneitemInfo(infos);
    rir_data_array_release(infos);
    VEXSceneTemplateInstaller::instance()->checkSceneTemplateSourceUpdate(data);
}

void VEXSceneCollections::CollectionClearing()
{
    VEXSceneitemMapManager::Instance()->clearSource();
}

bool VEXSceneCollections::DualOutputOpened() const
{
    return VEXSceneitemMapManager::Instance()->getDualOutputOpened();
}

void VEXSceneCollections::CreateSceneCollectionView()
{
    // Makes the method repeatable: a later call must not replace the window, since its rows are
    // the registry's only list of collections.
    if (sceneCollectionView)
        return;
    // Created without a parent, so it is a window of its own and the destructor has to delete it.
    sceneCollectionView = new VEXSceneCollectionView();
    connect(sceneCollectionView, &VEXSceneCollectionView::currentSceneCollectionChanged, this,
            [this](const QString &name, const QString &path) {
                on_actionChangeSceneCollection_triggered(name, path, false);
            });
    // The rows' "saved ... ago" texts age while the window is open.
    auto *timeStamps = new QTimer(sceneCollectionView);
    timeStamps->setObjectName(QStringLiteral("timeStampTimer"));
    // Ten seconds. The timer is a child of the window, so it ends together with it.
    timeStamps->setInterval(10000);
    connect(timeStamps, &QTimer::timeout, sceneCollectionView.data(), &VEXSceneCollectionView::UpdateTimeStampLabel);
    timeStamps->start();
    sceneCollectionView->hide();
}

void VEXSceneCollections::ShowSceneCollectionView()
{
    // The window may not exist yet if this is asked for before InitSceneCollections.
    CreateSceneCollectionView();
    sceneCollectionView->show();
    sceneCollectionView->raise();
}

void VEXSceneCollections::on_actionSceneCollectionManagement_triggered()
{
    ShowSceneCollectionView();
}

// Builds one row from a scanned file. The result is passed on as the answer to
// EnumSceneCollections, where false ends the scan.
bool VEXSceneCollections::addCollection(QList<VEXSceneCollectionData> &list, const char *name, const char *path,
                                        const QString &currentName, const QString &currentFile)
{
    VEXSceneCollectionData record;
    record.name = QString::fromUtf8(name);
    record.path = QString::fromUtf8(path);
    const QString fileName = vex_get_path_file_name(record.path);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Includes the dot: "Show.vsc" gives ".vsc", and a name without a dot gives an empty text,
    // which also takes the rename path below.
    const QString extension = dot >= 0 ? fileName.mid(dot) : QString();
    if (extension != QLatin1String(".json")) {
        QString newName;
        QString newPath;
        if (!RenameVscToJsonFile(record.path, newName, newPath))
            return false;
        // After a rename the row shows the name taken from the new file, which has been written
        // into it as well.
        record.name = newName;
        record.path = newPath;
    }
    // Both name and file must match the configuration, since two files can carry the same name.
    // Compared is what the scan found, before a rename.
    record.current =
        QString::fromUtf8(name) == currentName && vex_collection_base_name(QString::fromUtf8(path)) == currentFile;
    list.append(record);
    return true;
}

bool VEXSceneCollections::RenameVscToJsonFile(const QString &path, QString &newName, QString &newPath)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts as the start of an extension only after the last slash: "/a.b/Show.vsc" becomes
    // "/a.b/Show", while "/a.b/Show" stays whole.
    std::string p = (dot > path.lastIndexOf(QLatin1Char('/')) ? path.left(dot) : path).toStdString();
    // p goes in without an extension and comes back as a full ".json" path that no file uses yet,
    // so the rename cannot land on another collection.
    if (!GetClosestUnusedFileName(p, "json")) {
        VEX_LOG_WARN(MAIN_SCENE_COLLECTION_MODULE, "Failed to get closest file name for %s",
                     fileNameOf(QString::fromStdString(p)).constData());
        return false;
    }
    const QString target = QString::fromStdString(p);
    // Only the file's name changes here, its content is not converted.
    if (os_rename(path.toUtf8().constData(), p.c_str()) != 0) {
        VEX_LOG_WARN(MAIN_SCENE_COLLECTION_MODULE, "Failed to rename vsc file[%s] to json file.",
                     fileNameOf(target).constData());
        return false;
    }
    // Taken from the final path, so that the listed name, the name stored in the file and the file
    // name agree even when a different free name had to be picked.
    newName = vex_collection_base_name(target);
    newPath = target;
    setCollectionName(target, newName);
    return true;
}

// The result says whether the file lies in the scenes folder, not whether it was renamed.
bool VEXSceneCollections::CheckVscFileInVexilUserPath(QString &path)
{
    // Works on a copy, so the caller's path is unchanged unless a rename succeeds.
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The file itself must lie in the scenes folder: a path that merely
    // contains the folder's text is not renamed there.
    if (!vex_collection_in_scenes_folder(normal))
        return false;
    QString newName;
    QString newPath;
    if (RenameVscToJsonFile(QFileInfo(normal).canonicalFilePath(), newName, newPath))
        path = newPath;
    // Also true after a failed rename; the caller then loads the file under the path it already
    // had.
    return true;
}

// Turns a wished name into a free name and a free file. Both arguments are changed, and after a
// false result name may already differ from what was passed in.
bool VEXSceneCollections::CheckSceneCollectionNameAndPath(const QString &folder, QString &name, QString &path) const
{
    const QString base = name;
    // Each try starts from the original name: with "Live" and "Live (2)" taken the result is "Live
    // (3)", not "Live (2) (3)".
    for (int n = 2; SceneCollectionExists(name.toUtf8().constData()); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    std::string safe;
    // A collection name may hold characters a file name cannot, so the file gets its own form of
    // it.
    if (!GetFileSafeName(name.toUtf8().constData(), safe)) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to create safe file name for '%s'", fileNameOf(name).constData());
        return false;
    }
    // The folder is expected to end in "/", as nothing is put between the two parts.
    std::string target = (folder + QString::fromStdString(safe)).toStdString();
    if (!GetClosestUnusedFileName(target, "json")) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get closest file name for %s", safe.c_str());
        return false;
    }
    path = QString::fromStdString(target);
    // The name is set back from the file finally chosen, so both stay equal even if the file name
    // was altered on the way.
    name = vex_collection_base_name(path);
    return true;
}

QList<VEXSceneCollectionData> VEXSceneCollections::GetDatas() const
{
    // The rows of the manager window are the registry's data. Until that window exists the lookups
    // built on this find nothing and all names count as free.
    return sceneCollectionView ? sceneCollectionView->GetDatas() : QList<VEXSceneCollectionData>{};
}

// Compares exactly, including case. A null name is treated as an empty one.
bool VEXSceneCollections::SceneCollectionExists(const char *name) const
{
    const QString wanted = QString::fromUtf8(name ? name : "");
    for (const VEXSceneCollectionData &record : GetDatas())
        if (record.name == wanted)
            return true;
    return false;
}

bool VEXSceneCollections::FolderCollectionNames(QStringList &names) const
{
    // Cleared first, so the result holds the folder's names and nothing the caller had in the
    // list. It reads the disk, while GetSceneCollections reads the rows.
    names.clear();
    EnumSceneCollections([&names](const char *name, const char *) {
        names << QString::fromUtf8(name);
        return true;
    });
    return true;
}

QStringList VEXSceneCollections::GetSceneCollections() const
{
    QStringList names;
    for (const VEXSceneCollectionData &record : GetDatas())
        names << record.name;
    return names;
}

QString VEXSceneCollections::GetSceneCollectionPathByName(const QString &name) const
{
    if (name.isEmpty())
        return {};
    // The first row with the name wins; an unknown name gives an empty path.
    for (const VEXSceneCollectionData &record : GetDatas())
        if (record.name == name)
            return record.path;
    return {};
}

// No match gives a blank record, which LoadProfile recognises by its empty name.
VEXSceneCollectionData VEXSceneCollections::GetSceneCollectionDataWithUserLocalPath(const QString &localPath) const
{
    // Rows that never came from an outside file have no origin path, so an empty argument would
    // match the first of them.
    if (localPath.isEmpty())
        return {};
    for (const VEXSceneCollectionData &record : GetDatas())
        if (record.userLocalPath == localPath)
            return record;
    return {};
}

void VEXSceneCollections::AddCollectionUserLocalPath(const QString &name, const QString &localPath) const
{
    // Without the window there is no row to hold the path, so nothing is remembered.
    if (sceneCollectionView && !name.isEmpty() && !localPath.isEmpty())
        sceneCollectionView->AddCollectionUserLocalPath(name, localPath);
}

// Tells whether an outside file is a copy of the listed collection with that name, so that
// LoadProfile can switch to it instead of importing it again.
bool VEXSceneCollections::CheckSameSceneCollection(const QString &name, const QString &path) const
{
    if (!sceneCollectionView || path.isEmpty())
        return false;
    for (const VEXSceneCollectionData &record : GetDatas()) {
        // The first row with the name decides; further rows of that name are not compared.
        if (record.name != name)
            continue;
        // Two unreadable files are not the same collection.
        const QString own = GetHashText(record.path);
        return !own.isEmpty() && own == GetHashText(path);
    }
    return false;
}

// Can run more than once: LoadProfile calls it again while no rows exist. The widgets are made on
// the first run only, the scan and the filling of both lists are repeated.
void VEXSceneCollections::InitSceneCollections()
{
    const QString currentName = vex_collection_current_name();
    const QString currentFile = vex_collection_current_file();
    const QString folder = vex_collection_scenes_folder();
    // Creates missing parent folders too and does nothing for a folder that exists.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    CreateSceneCollectionView();
    QWidget *dock = main ? main->findChild<QWidget *>(QStringLiteral("scenesDock")) : nullptr;
    if (!sceneCollectionManageTitle) {
        sceneCollectionManageTitle = new VEXMenuPushButton(dock, true);
        sceneCollectionManageTitle->setObjectName(QStringLiteral("sceneCollectionManageTitle"));
        // The button sits in the dock's own title, beside its add, switch-effect and menu buttons.
        if (auto *scenesDock = qobject_cast<VEXDock *>(dock); scenesDock && scenesDock->titleWidget())
            scenesDock->titleWidget()->setTitleWidgets({sceneCollectionManageTitle});
        // A direct connection runs PlacePopup inside the signal, so size and position are set
        // before the emitting code goes on. The queued one below runs again on a later turn of the
        // event loop.
        connect(sceneCollectionManageTitle, &VEXMenuPushButton::ResizeMenu, this, &VEXSceneCollections::PlacePopup,
                Qt::DirectConnection);
        connect(sceneCollectionManageTitle, &VEXMenuPushButton::PopupClicked, this, &VEXSceneCollections::PlacePopup,
                Qt::QueuedConnection);
    }
    // Needs the button made above, whose menu will hold the popup.
    if (!sceneCollectionManagement) {
        QMenu *menu = sceneCollectionManageTitle->GetPopupMenu();
        auto *action = new QWidgetAction(menu);
        sceneCollectionManagement = new VEXSceneCollectionManagement(menu);
        // The menu frames the popup without a padding of its own (the program's menu padding pushed
        // the popup's bar below the menu's fixed edge).
        vex_add_css(menu, {QStringLiteral("VEXSceneCollectionManagement")});
        // The action takes ownership of the popup and the menu owns the action, so the popup goes
        // away with the menu.
        action->setDefaultWidget(sceneCollectionManagement);
        menu->addAction(action);
        connect(sceneCollectionManagement, &VEXSceneCollectionManagement::ShowSceneCollectionView, this, [this] {
            // The menu is closed first, so that it does not stay open over the window.
            if (sceneCollectionManageTitle)
                sceneCollectionManageTitle->GetPopupMenu()->hide();
            ShowSceneCollectionView();
        });
    }
    ImportersInit();
    // The launcher's hand-over slot exists while the window runs.
    VEXVexilShareMemory::instance();
    QList<VEXSceneCollectionData> list;
    EnumSceneCollections(
        [&](const char *name, const char *path) { return addCollection(list, name, path, currentName, currentFile); });
    const bool found = !list.isEmpty();
    sceneCollectionView->InitDefaultCollectionItem(list);
    sceneCollectionManagement->InitDefaultCollectionText(list);
    // Shows the configured name even when no file of that name was found.
    sceneCollectionManageTitle->SetText(currentName);
    // On a first start the lists are still empty after this. LoadProfile sees that once its load
    // is done and runs this method again to pick up the file.
    if (!found && main && !folder.isEmpty())
        WriteConfiguredCollection(folder + currentFile + QStringLiteral(".json"));
    disablePasteActions(main);
}

// Uses main without a test, so callers must make sure it is set.
void VEXSceneCollections::WriteConfiguredCollection(const QString &path)
{
    // A file that is there but could not be listed is never written over.
    if (currentFileMissing(path)) {
        // Saving is held while the window starts: the file is written all the same.
        const qint64 held = main->SaveBlockCount();
        // Lifts as many holds as were counted, and the second loop puts them back: with two holds
        // there are two ends, one save and two begins. Without the second loop, the later ends of
        // the code that set the holds would have no begin to match.
        for (qint64 i = 0; i < held; ++i)
            main->DeferSaveEnd();
        main->SaveProjectNow();
        for (qint64 i = 0; i < held; ++i)
            main->DeferSaveBegin();
    }
}

void VEXSceneCollections::PlacePopup()
{
    if (!sceneCollectionManageTitle || !sceneCollectionManagement)
        return;
    QWidget *dock = main ? main->findChild<QWidget *>(QStringLiteral("scenesDock")) : nullptr;
    // Without a dock the origin is the screen's corner, and the popup then opens at (20, 45).
    const QPoint origin = dock ? dock->mapToGlobal(QPoint(0, 0)) : QPoint();
    const int rows = int(std::min<qsizetype>(GetDatas().size(), 4)) + 1;
    sceneCollectionManagement->Resize(rows);
    QMenu *menu = sceneCollectionManageTitle->GetPopupMenu();
    // Up to four collections get a row, with one row more for the popup's own use: seven
    // collections give 4 + 1 = 5 rows and a height of 5 * 40 + 3 = 203, a single one gives 83. The
    // popup was resized to the same number of rows above.
    menu->setFixedSize(200, rows * 40 + 3);
    menu->move(origin.x() + 20, origin.y() + 45);
}

// Adds a row to both lists. They must get the same additions, because lookups use the window's
// rows while the popup shows its own.
void VEXSceneCollections::AddSceneCollectionItem(const QString &name, const QString &path, const QString &userLocalPath)
{
    if (sceneCollectionView)
        sceneCollectionView->AddSceneCollectionItem(name, path, userLocalPath);
    if (sceneCollectionManagement)
        sceneCollectionManagement->AddSceneCollection(name, path);
}

// Changes only what is displayed, in up to three places; the configuration is set elsewhere with
// vex_collection_set_current.
void VEXSceneCollections::SetCurrentSceneCollectionText(const QString &name, const QString &path)
{
    if (sceneCollectionManagement)
        sceneCollectionManagement->SetCurrentText(name, path);
    if (sceneCollectionView)
        sceneCollectionView->SetCurrentText(name, path);
    if (sceneCollectionManageTitle)
        sceneCollectionManageTitle->SetText(name);
}

void VEXSceneCollections::on_actionChangeSceneCollection_triggered(const QString &rowName, const QString &rowPath,
                                                                   bool fromPopup)
{
    // Copies: the rows are rebuilt while this runs.
    const QString name = rowName;
    const QString path = rowPath;
    // A load can process events and so bring in another click on a row. That request is dropped
    // and not queued, or two loads would run into each other.
    if (changingSceneCollection)
        return;
    changingSceneCollection = true;
    if (fromPopup && sceneCollectionView)
        sceneCollectionView->UpdateMouseLeaveStyle();
    VEX_LOG_INFO(MAIN_SCENE_COLLECTION_MODULE, "Start to switch scene collection : %s", name.toUtf8().constData());
    // Marked before the load, so the lists and the button already name the target while it is
    // loading.
    SetCurrentSceneCollectionText(name, path);
    LoadSceneCollection(name, path);
    if (fromPopup && sceneCollectionManageTitle)
        sceneCollectionManageTitle->GetPopupMenu()->hide();
    vex_collection_set_current(name, vex_collection_base_name(path));
    // A transition the switch cut short leaves its controls disabled.
    if (main && main->findChild<QWidget *>(QStringLiteral("scenesFrame")))
        main->EnableTransitionWidgets(true);
    // No path after the flag is set may return before this line, or no later switch would get
    // through.
    changingSceneCollection = false;
}

// Takes the texts by value, so they stay intact while the load rebuilds the lists they may have
// come from.
void VEXSceneCollections::LoadSceneCollection(QString name, QString path)
{
    if (name.isEmpty() || path.isEmpty() || !main)
        return;
    if (RIRStudioAPI *api = main->GetApi())
        api->on_event(vex_frontend_event(19), {});
    main->OnFrontendEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING);
    rir_source_t *scene = main->GetCurrentScene();
    const bool hasScene = scene != nullptr;
    // Only the presence of a scene matters, so the reference is given back at once.
    rir_source_release(scene);
    // Name, file and a loaded scene are all needed to skip the work. Without the scene test, a
    // configured collection that has not been loaded yet could not be loaded through here.
    if (name == vex_collection_current_name() && vex_collection_base_name(path) == vex_collection_current_file() &&
        hasScene) {
        VEX_LOG_INFO(MAIN_SCENE_COLLECTION_MODULE,
                     "The scene set to be switched is the same and does not need to be switched.");
        return;
    }
    // Has to come before the configuration changes, so the last edits go into the file of the
    // collection being left.
    main->SaveProjectNow();
    // The configuration names the new file before it loads, so that a file
    // without sources is saved as itself and never over the collection left.
    vex_collection_set_current(name, vex_collection_base_name(path));
    main->ClearSceneData();
    main->Load(path.toUtf8().constData());
    VEX_LOG_INFO(MAIN_MENU_MODULE, "Switched to scene collection '%s' (%s.json)",
                 vex_collection_current_name().toUtf8().constData(),
                 vex_collection_current_file().toUtf8().constData());
    VEX_LOG_INFO(MAIN_MENU_MODULE, "%s", kSeparator);
    // Follows the change of the configuration, so that the menu and title are refreshed for the
    // new collection.
    main->RefreshSceneCollections(true);
    main->UpdateTitleBar();
    disablePasteActions(main);
    // Sent last, when the new scenes exist, since runTwinPass answers it by working through them.
    main->OnFrontendEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED);
}

// Asks again until the name is usable or the user cancels. Cancelling returns false with both
// outputs untouched.
bool VEXSceneCollections::GetSceneCollectionName(QWidget *parent, std::string &name, std::string &file,
                                                 SceneSetOperatorType type, const char *shown)
{
    const char *titleKey = type == SceneSetRename      ? "Basic.Main.RenameSceneCollection.Title"
                           : type == SceneSetDuplicate ? "Basic.Main.CopySceneCollection.Title"
                                                       : "Basic.Main.AddSceneCollection.Title";
    const QString title = vex_collection_text(titleKey);
    const QString text = vex_collection_text("Basic.Main.AddSceneCollection.Text");
    for (;;) {
        std::string answer;
        if (!VEXNameDialog::AskForName(parent, title, text, answer, QString::fromUtf8(shown ? shown : ""), 100))
            return false;
        // Trims the ends and shortens inner runs of blanks: "  My   show " becomes "My show", and
        // an answer of blanks only becomes empty and is refused.
        const QString simplified = QString::fromStdString(answer).simplified();
        if (simplified.isEmpty()) {
            VEXMessageBox::warning(parent, vex_collection_text("Alert.Title"),
                                   vex_collection_text("NoNameEntered.Text"));
            continue;
        }
        // A rename that keeps the old name is refused too, since the collection's own row already
        // has it.
        if (SceneCollectionExists(simplified.toUtf8().constData())) {
            VEXMessageBox::warning(parent, vex_collection_text("Alert.Title"), vex_collection_text("NameExists.Text"));
            continue;
        }
        name = simplified.toStdString();
        // Can still fail after the name was accepted; the name is then set but there is no file to
        // use with it.
        return GetUnusedSceneCollectionFile(name.c_str(), file);
    }
}

// The shared end of rename and remove. It runs after the files, the configuration and both lists
// are up to date, because listeners may read any of them.
void VEXSceneCollections::collectionCommandDone()
{
    if (!main)
        return;
    // The main menu's collection entries and the frontend's list follow the folder.
    main->RefreshSceneCollections(true);
    main->UpdateTitleBar();
    disablePasteActions(main);
    main->OnFrontendEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED);
    // Also starts the twin pass for the collection now loaded, through runTwinPass.
    main->OnFrontendEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED);
}

void VEXSceneCollections::on_actionRenameSceneCollection_triggered(const QString &nameOfRow, const QString &pathOfRow)
{
    // Copies: the texts belong to the row, which the rename updates.
    const QString name = nameOfRow;
    const QString path = pathOfRow;
    if (path.isEmpty() || name.isEmpty())
        return;
    const QString oldFile = vex_collection_base_name(path);
    std::string newName8;
    std::string newFile8;
    if (!GetSceneCollectionName(sceneCollectionView, newName8, newFile8, SceneSetRename, name.toUtf8().constData()))
        return;
    const QString newName = QString::fromStdString(newName8);
    const QString newFile = QString::fromStdString(newFile8);
    // The result lies in the scenes folder under the new name, whatever folder the row's path had.
    const QString newPath = vex_collection_scenes_folder() + newFile + QStringLiteral(".json");
    // The file moves first: a rename that fails leaves the configuration,
    // the lists and the scene views as they were.
    if (os_rename(path.toUtf8().constData(), newPath.toUtf8().constData()) != 0) {
        VEX_LOG_WARN(MAIN_SCENE_COLLECTION_MODULE, "RenameCollection: Failed to rename file %s to %s",
                     fileNameOf(path).constData(), fileNameOf(newPath).constData());
        VEXAlertView::warning(sceneCollectionView, vex_collection_text("Alert.Title"),
                              vex_collection_text("Scene.Collection.Rename.Failed"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
        return;
    }
    // The configuration follows only if the renamed collection is the current one. Otherwise it
    // would point to a collection that is not loaded.
    if (oldFile == vex_collection_current_file() && name == vex_collection_current_name())
        vex_collection_set_current(newName, newFile);
    // Uses the base names without folder or extension, so the data kept for the old file name
    // follows the file.
    VEXSceneDataMgr::Instance()->MoveSrcToDest(oldFile, newFile);
    // The file move leaves the name stored inside unchanged. Without this the next scan would list
    // the collection under its old name.
    setCollectionName(newPath, newName);
    QFile::remove(path);
    // The backup did not move with the file and would be left in the folder under the old name.
    QFile::remove(path + QStringLiteral(".bak"));
    if (sceneCollectionManagement)
        sceneCollectionManagement->RenameSceneCollection(name, path, newName, newPath);
    if (sceneCollectionView)
        sceneCollectionView->RenameCollectionItem(name, path, newName, newPath);
    // Shows the current collection, which need not be the renamed one.
    if (sceneCollectionManageTitle)
        sceneCollectionManageTitle->SetText(vex_collection_current_name());
    VEX_LOG_INFO(MAIN_MENU_MODULE, "%s", kSeparator);
    VEX_LOG_INFO(MAIN_MENU_MODULE, "Renamed scene collection to '%s' (%s.json)", newName8.c_str(), newFile8.c_str());
    VEX_LOG_INFO(MAIN_MENU_MODULE, "%s", kSeparator);
    collectionCommandDone();
}

void VEXSceneCollections::on_actionRemoveSceneCollection_triggered(const QString &nameOfRow, const QString &pathOfRow)
{
    // Copies: the texts belong to the row, which is deleted below.
    const QString name = nameOfRow;
    const QString path = pathOfRow;
    if (path.isEmpty() || name.isEmpty() || !main)
        return;
    const QString file = vex_collection_base_name(path);
    const QString text = vex_collection_text("ConfirmRemove.Text.title");
    const QString quoted = QStringLiteral("'") + name + QStringLiteral("'");
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    // In Korean the quoted name comes first and the question's words after it; for other locales
    // the order is reversed.
    const bool korean = app && QLatin1String(app->GetLocale()) == QLatin1String("ko-KR");
    // The second line stands on its own, followed by "?".
    if (VEXMessageBox::question(sceneCollectionView, vex_collection_text("Confirm"), korean ? quoted : text,
                                korean ? text : quoted, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                QDialogButtonBox::NoButton) != QDialogButtonBox::Ok)
        return;
    // Sent only after the user agreed, so a cancelled removal causes no events. The matching
    // "changed" event comes from collectionCommandDone.
    main->OnFrontendEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING);
    // The row goes before the rows are read again below, so the first remaining one cannot be the
    // collection just removed.
    if (sceneCollectionView)
        sceneCollectionView->RemoveCollectionItem(name, path);
    if (sceneCollectionManagement)
        sceneCollectionManagement->RemoveSceneCollection(name, path);
    QFile::remove(path);
    // The backup goes as well, since a collection's name can be read from it when the main file is
    // damaged.
    QFile::remove(path + QStringLiteral(".bak"));
    if (file == vex_collection_current_file() || name == vex_collection_current_name()) {
        const QList<VEXSceneCollectionData> remaining = GetDatas();
        if (!remaining.isEmpty() && !remaining.front().path.isEmpty()) {
            // Refers into the local list and not to a row, so it stays valid while the load
            // changes the lists.
            const VEXSceneCollectionData &first = remaining.front();
            // The removed file is not saved again: the configuration names
            // the next collection before it loads.
            vex_collection_set_current(first.name, vex_collection_base_name(first.path));
            main->ClearSceneData();
            main->Load(first.path.toUtf8().constData());
        }
    }
    // Read again, as the block above may have switched. After removing some other collection this
    // simply marks the same current one anew.
    const QString currentName = vex_collection_current_name();
    const QString currentFile = vex_collection_current_file();
    SetCurrentSceneCollectionText(currentName, vex_collection_scenes_folder() + currentFile + QStringLiteral(".json"));
    VEX_LOG_INFO(MAIN_MENU_MODULE, "Removed scene collection '%s' (%s.json), switched to '%s' (%s.json)",
                 name.toUtf8().constData(), file.toUtf8().constData(), currentName.toUtf8().constData(),
                 currentFile.toUtf8().constData());
    VEX_LOG_INFO(MAIN_MENU_MODULE, "%s", kSeparator);
    collectionCommandDone();
}

void VEXSceneCollections::ReorderSceneCollectionManageView() const
{
    // Fills the popup again from the window's rows, so it takes over their order.
    if (sceneCollectionManagement)
        sceneCollectionManagement->InitDefaultCollectionText(GetDatas());
}

void VEXSceneCollections::on_actionImportFromOtherSceneCollection_triggered()
{
    VEXImporter importer(sceneCollectionView);
    if (importer.exec() != QDialog::Accepted)
        return;
    // A copy, so the rows can be added before the dialog's own list is cleared at the end.
    const QList<VEXSceneCollectionData> imported = importer.GetImportFiles();
    for (const VEXSceneCollectionData &record : imported) {
        // No origin path is stored. If the source file is opened from outside later, LoadProfile
        // can match it only by name and content.
        if (sceneCollectionView)
            sceneCollectionView->AddSceneCollectionItem(record.name, record.path, QString());
        if (sceneCollectionManagement)
            sceneCollectionManagement->AddSceneCollection(record.name, record.path);
    }
    // The main window's collection menu lists the new files too.
    if (main && !imported.isEmpty())
        main->RefreshSceneCollections(true);
    importer.ClearImportFiles();
}

void VEXSceneCollections::NewSceneCollection(QWidget *parent)
{
    // The main window creates the collection; nothing happens without one.
    if (main)
        main->on_actionNewSceneCollection_triggered_with_parent(parent);
}

void VEXSceneCollections::DuplicateSceneCollection(const QString &name, const QString &path)
{
    if (main)
        main->on_actionDupSceneCollection_triggered(name, path);
}

// The main window's one way of adding a collection, which mirrors it into these lists.
bool VEXSceneCollections::AddSceneCollection(bool createNew, QWidget *parent, const QString &name,
                                             const QString &sourceName, const QString &sourceFile)
{
    // False without a main window, the same answer as when the window reports failure.
    return main && main->AddSceneCollection(createNew, parent, name, sourceName, sourceFile);
}
