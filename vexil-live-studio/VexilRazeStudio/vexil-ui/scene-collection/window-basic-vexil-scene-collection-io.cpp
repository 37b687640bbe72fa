// Collections across the border of the scenes folder: import, export, the
// collection to start with and the hand-over of an opened collection file.
#include "VEXSceneCollectionManagement.h"
#include "VEXSceneCollectionView.h"
#include "VEXSceneCollections.h"
#include "VEXVexilShareMemory.h"
#include "scene-collection-util.h"
#include "scene-collection-log.h"

#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <importers.h>
#include <VEXSceneTemplateInstaller.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-path.h>
#include <vex-performance.h>
#include <vex-ui-modal.h>

#include <rir/dstr.h>
#include <rir/platform.h>
#include <rir/profiler.h>
#include <rir/rir-data.h>
#include <rir-frontend-api.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <vector>

namespace {
// ImportSceneCollectionWithParent joins these into one filter group, which comes out as "JSON
// Files (*.json *.vsc *.bpres *.xml *.xconfig )".
const char *const appSupportSuffix[] = {".json", ".vsc", ".bpres", ".xml", ".xconfig"};
constexpr const char *OVERLAY_FILE = ".overlay";

// Read anew for each dialog and false when nothing is stored, so overlay files show up in the
// import and export filters only while the setting is on.
bool templatesOffered()
{
    return vex_vexil_get_qsetting_value(QStringLiteral("SupportExportTemplates"), false).toBool();
}

// Null when the running application object is not a RIRApp, so callers test the result before
// using it.
RIRApp *rirApp()
{
    return qobject_cast<RIRApp *>(QCoreApplication::instance());
}

} // namespace

QString VEXSceneCollections::HandedOverPath() const
{
    // The application object is asked first; the member answers only where there is no RIRApp.
    RIRApp *app = rirApp();
    return app ? QString::fromStdString(app->GetOpenFilePath()) : handedOver;
}

void VEXSceneCollections::SetHandedOverPath(const QString &path)
{
    if (RIRApp *app = rirApp())
        app->SetOpenFilePath(path.toStdString());
    // The member is set in both cases, so it holds the path even when the application object has
    // it too.
    handedOver = path;
}

void VEXSceneCollections::ImportSceneCollectionWithParent(QWidget *parent)
{
    // Import and export share this folder for the length of the run. Only a finished import choice
    // changes it; export merely starts from it.
    if (lastCollectionFolder.isEmpty())
        lastCollectionFolder = QDir::homePath();
    QString filter = QStringLiteral("JSON Files (");
    for (const char *suffix : appSupportSuffix)
        filter += QStringLiteral("*") + QLatin1String(suffix) + QStringLiteral(" ");
    filter += QStringLiteral(")");
    // Qt separates filter groups with ";;", so overlays become a second entry of the dialog and
    // not one more suffix in the first.
    if (templatesOffered())
        filter += QStringLiteral(";; Overlay Files (*") + QLatin1String(OVERLAY_FILE) + QStringLiteral(")");
    // Lives until the method returns, so it covers the dialog and also the import that follows it.
    vex::HotKeyLocker locker;
    const QString path = QFileDialog::getOpenFileName(
        parent, vex_collection_text("Basic.MainMenu.SceneCollection.Import"), lastCollectionFolder, filter);
    // A cancelled dialog gives an empty path. Returning here keeps the remembered folder as it
    // was.
    if (path.isEmpty())
        return;
    // "/home/me/shows/a.vsc" leaves "/home/me/shows". A file directly under "/" leaves an empty
    // text, and the next dialog then starts in the home folder again.
    lastCollectionFolder = path.left(path.lastIndexOf(QLatin1Char('/')));
    // An overlay is a template and not a collection file, so the installer takes it and the
    // importer below never sees it.
    if (path.endsWith(QLatin1String(OVERLAY_FILE))) {
        VEXSceneTemplateInstaller::instance()->importLocalSceneTemplate(path);
        return;
    }
    ImportSceneCollection(parent, path, ImportFromMenu, false);
}

// Returns the path of the file written into the scenes folder, or an empty text on failure, which
// LoadProfile uses to decide on its fallback. The lists, the switch and the menus are touched only
// after the file is written, so a failed import leaves them as they were.
QString VEXSceneCollections::ImportSceneCollection(QWidget *parent, const QString &path, LoadSceneCollectionWay way,
                                                   bool noSwitch)
{
    const QString folder = vex_collection_scenes_folder();
    if (folder.isEmpty()) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "Failed to get scene collection config path");
        return {};
    }
    if (path.isEmpty()) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "Failed to get scene collection import file");
        return {};
    }
    // The outside file is only read; what is written goes to a new file of
    // the scenes folder named from the collection's name.
    const std::string path8 = QFileInfo(path).absoluteFilePath().toStdString();
    const std::string program = DetectProgram(path8);
    std::string importedName = GetSCName(path8, program);
    QJsonObject result;
    // The code only picks the message. Whether the import worked is judged by the result object:
    // an empty one counts as failure.
    const int code = ImportSC(path8, importedName, result);
    const QString message =
        vex_collection_text(code == 1 ? "Scene.Collection.Import.NotFound" : "Scene.Collection.Import.Error");
    if (result.isEmpty()) {
        // At launch the message is stored, and ShowLoadSceneCollectionError shows it later. A
        // wakeup or a menu import alerts at once; the remaining ways fail quietly and only return
        // the empty path.
        if (way == LaunchWithFile) {
            loadSceneCollectionError = true;
            loadSceneCollectionErrorText = message;
        } else if (way == WakeupWithFile || way == ImportFromMenu) {
            VEXAlertView::warning(parent, vex_collection_text("Alert.title"), message, QDialogButtonBox::Ok,
                                  QDialogButtonBox::Ok);
        }
        return {};
    }
    QString name = result.value(QStringLiteral("name")).toString();
    QString file;
    if (!CheckSceneCollectionNameAndPath(folder, name, file))
        return {};
    // The name may have been changed by the check above. The stored one has to match it, since the
    // next scan of the folder reads the name from the file.
    result.insert(QStringLiteral("name"), name);
    const QByteArray text = QJsonDocument(result).toJson(QJsonDocument::Compact);
    if (!os_quick_write_utf8_file(file.toUtf8().constData(), text.constData(), size_t(text.size()), false))
        return {};
    // Only a file opened from outside is remembered by its origin. When it is opened again,
    // LoadProfile finds the row by that path and switches to it instead of importing a second
    // copy.
    const QString userLocalPath = way == LaunchWithFile || way == WakeupWithFile ? path : QString();
    if (sceneCollectionView) {
        sceneCollectionView->AddSceneCollectionItem(name, file, userLocalPath);
        if (way == InstallTemplate)
            sceneCollectionView->close();
    }
    if (sceneCollectionManagement)
        sceneCollectionManagement->AddSceneCollection(name, file);
    // The import after an export passes noSwitch, so the copy is listed while the current
    // collection stays loaded.
    if (!noSwitch)
        on_actionChangeSceneCollection_triggered(name, file, false);
    if (main) {
        main->RefreshSceneCollections(true);
        main->OnFrontendEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED);
    }
    return file;
}

void VEXSceneCollections::ExportSceneCollection(const QString &, const QString &file, QWidget *parent, bool reimport,
                                                const std::function<void()> &finished)
{
    // The export copies the file on disk, so unsaved edits of the open collection must be written
    // first or the copy would lack them.
    if (main)
        main->SaveProjectNow();
    const QString folder = vex_collection_scenes_folder();
    if (folder.isEmpty()) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Failed to get scene collection config path");
        return;
    }
    if (lastCollectionFolder.isEmpty())
        lastCollectionFolder = QDir::homePath();
    QString filter = QStringLiteral("VEXIL Scene Collection (*%1);;JSON Files (*%2)")
                         .arg(QStringLiteral(".vsc"), QStringLiteral(".json"));
    if (templatesOffered())
        filter += QStringLiteral(";;Overlay Files (*%1)").arg(QLatin1String(OVERLAY_FILE));
    vex::HotKeyLocker locker;
    const QString target = QFileDialog::getSaveFileName(parent, vex_collection_text("Scene.Collection.Export"),
                                                        lastCollectionFolder + QStringLiteral("/") + file, filter);
    if (target.isEmpty())
        return;
    if (target.endsWith(QLatin1String(OVERLAY_FILE))) {
        VEXSceneTemplateInstaller::instance()->exportSceneTemplate(target);
        return;
    }
    OnSelectExportFile(target, folder, file, finished, reimport);
}

// Writes a copy of the collection with its sources ordered by name, then optionally lists that
// copy. The file in the scenes folder is only read.
void VEXSceneCollections::OnSelectExportFile(const QString &target, const QString &folder, const QString &file,
                                             const std::function<void()> &finished, bool reimport)
{
    // The save dialog runs its own event loop, so the program may have begun to exit while it was
    // open.
    if (vex_get_app_exiting())
        return;
    if (!target.isEmpty()) {
        const QByteArray source = (folder + file + QStringLiteral(".json")).toUtf8();
        rir_data_t *data = rir_data_create_from_json_file(source.constData());
        // Null both when the file could not be read and when it has no sources. The array is a
        // reference of its own, so it outlives the erase below and is released at the end.
        rir_data_array_t *sources = data ? rir_data_get_array(data, "sources") : nullptr;
        if (!sources) {
            blog(LOG_WARNING, "No sources in exported scene collection");
            rir_data_release(data);
            return;
        }
        rir_data_erase(data, "sources");
        std::vector<rir_data_t *> list;
        for (size_t i = 0, n = rir_data_array_count(sources); i < n; ++i)
            list.push_back(rir_data_array_item(sources, i));
        // Case is ignored and equal names keep their order: "cam", "Audio", "Cam" becomes "Audio",
        // "cam", "Cam".
        std::stable_sort(list.begin(), list.end(), [](rir_data_t *a, rir_data_t *b) {
            return astrcmpi(rir_data_get_string(a, "name"), rir_data_get_string(b, "name")) < 0;
        });
        rir_data_array_t *sorted = rir_data_array_create();
        for (rir_data_t *item : list) {
            rir_data_array_push_back(sorted, item);
            // The list holds one reference per item; it is given up once the new array holds the
            // item.
            rir_data_release(item);
        }
        rir_data_set_array(data, "sources", sorted);
        rir_data_array_release(sorted);
        rir_data_array_release(sources);
        rir_data_save_json_pretty_safe(data, target.toUtf8().constData(), "tmp", "bak");
        rir_data_release(data);
    }
    // If the copy reads back as "Live" while "Live" is listed, CheckSceneCollectionNameAndPath
    // makes it "Live (2)" before it is written.
    if (reimport && !target.isEmpty())
        ImportSceneCollection(main, target, ImportAfterExport, true);
    if (finished)
        finished();
}

// Tries the cheapest match first: no file handed over, a file inside the scenes folder, a row that
// remembers this path, a row with the same content, and last a real import.
void VEXSceneCollections::LoadProfile(const char *fallbackPath, const char *, int way)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "loadProfile", __FILE__, __LINE__, "");
    if (!main)
        return;
    QString path = HandedOverPath();
    // The load runs between the two defer calls, so a save asked for while the scenes are half
    // built is held back.
    const auto loadFallback = [&] {
        main->DeferSaveBegin();
        main->Load(fallbackPath);
        main->DeferSaveEnd();
    };
    if (path.isEmpty()) {
        loadFallback();
    } else if (CheckVscFileInVexilUserPath(path)) {
        // The check above may have renamed the file and changed path to match, so the name is read
        // from the file as it is now.
        QString name = vex_collection_read_name(path);
        if (name.isEmpty())
            name = vex_collection_base_name(path);
        // The collection left keeps its last edits (a no-op while the window starts).
        main->SaveProjectNow();
        // Set after the save and before the load: earlier, the old scenes would be saved under the
        // new file's name.
        vex_collection_set_current(name, vex_collection_base_name(path));
        main->ClearSceneData();
        main->Load(path.toUtf8().constData());
    } else if (const VEXSceneCollectionData known = GetSceneCollectionDataWithUserLocalPath(path);
               !known.name.isEmpty()) {
        on_actionChangeSceneCollection_triggered(known.name, known.path, false);
    } else {
        // A damaged file is read from its backup beside it.
        const QString name = vex_collection_read_name(path);
        if (!name.isEmpty() && CheckSameSceneCollection(name, path)) {
            // Remembering the path lets the next opening match the row directly, without comparing
            // contents.
            AddCollectionUserLocalPath(name, path);
            on_actionChangeSceneCollection_triggered(name, GetSceneCollectionPathByName(name), false);
        } else if (ImportSceneCollection(main, path, LoadSceneCollectionWay(way), false).isEmpty() &&
                   way != WakeupWithFile) {
            // Not reached on a wakeup, where the collection already loaded simply stays after a
            // failed import.
            loadFallback();
        }
    }
    // A first start lists its collection once the file exists.
    if (GetDatas().isEmpty())
        InitSceneCollections();
}

void VEXSceneCollections::ShowLoadSceneCollectionError()
{
    if (!loadSceneCollectionError)
        return;
    VEXAlertView::warning(main, vex_collection_text("Alert.title"), loadSceneCollectionErrorText, QDialogButtonBox::Ok,
                          QDialogButtonBox::Ok);
    // Cleared once shown, so a later call does not repeat the alert.
    loadSceneCollectionError = false;
    loadSceneCollectionErrorText.clear();
}

void VEXSceneCollections::RunVexilByVscPath()
{
    // The handed-over path is left in place, so a later call can still pick it up.
    if (vex_has_modal_view()) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "There was a modal view in main window");
        return;
    }
    QString path = HandedOverPath();
    if (path.isEmpty()) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "VEXIL wakeup with none vsc path");
        return;
    }
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "VEXIL wakeup with vsc name:%s", vex_get_path_file_name(path).toUtf8().constData());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // LoadProfile fetches the path through HandedOverPath, so the version with forward slashes
    // must be stored before the load.
    SetHandedOverPath(path);
    VEXVexilShareMemory::instance()->sendFilePathToSharedMemeory(QString());
    const QString fallback = vex_collection_scenes_folder() + vex_collection_current_file();
    // Decided before the load, because the load may rename a file of the scenes folder.
    const bool inFolder = vex_collection_in_scenes_folder(path);
    // Through the main window, whose load is the one timed as "RIRBasic::loadProfile".
    if (main)
        main->loadProfile(fallback.toUtf8().constData(), vex_collection_current_file().toUtf8().constData(),
                          WakeupWithFile);
    if (inFolder) {
        // Read after the load, which made the opened file the current one. LoadProfile adds no row
        // for a file of the scenes folder, so it is done here; an import adds its own.
        const QString name = vex_collection_current_name();
        const QString file = vex_collection_scenes_folder() + vex_collection_current_file() + QStringLiteral(".json");
        if (sceneCollectionView)
            sceneCollectionView->AddSceneCollectionItem(name, file, QString());
        if (sceneCollectionManagement)
            sceneCollectionManagement->AddSceneCollection(name, file);
        // The menu button and the popup name the loaded collection too.
        SetCurrentSceneCollectionText(name, file);
    }
    if (main) {
        main->RefreshSceneCollections(true);
        main->OnFrontendEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED);
    }
}
