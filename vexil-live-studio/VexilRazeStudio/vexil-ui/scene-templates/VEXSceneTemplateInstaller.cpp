/*
 * Takes a package through a chain of steps, each of which can end the install: title and folder,
 * version limit, the aspect ratio for gallery templates, conversion by VEXNodeManager, and import
 * as a collection. A local package is unpacked first and then enters the same chain without the
 * aspect check. Export draws new ids for scenes and items, lets VEXNodeManager collect and zip the
 * data, and learns the result from its zipFinished signal. The update tip stands apart from both
 * and looks at the scenes loaded at that moment.
 */
#include "VEXSceneTemplateInstaller.h"

#include "VEXNodeManager.h"
#include "scene-templates-log.h"
#include "scene-templates-constants.h"

#include <RIRApp.h>
#include <RIRBasic.h>
#include <ResolutionGuidePage.h>
#include <qt-wrappers.h>
#include <VEXPlatformApi.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <frontend-host.h>
#include <file-naming.h>

#include <vex-app-info.h>
#include <vex-json.h>
#include <vex-mac-wrappers.h>
#include <vex-path.h>
#include <vex-performance.h>
#include <vex-rsm-paths.h>
#include <vex-shm.h>
#include <vex-version.h>

#include <rir-frontend-api.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-video.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QVersionNumber>

#include <cmath>

namespace cfg = vex::config::scenetemplates;

namespace {
// Bounds of a local package's unpacking.
constexpr qint64 kMaxPackageEntries = 10000;
// The cast comes before the shift, since 8 << 30 does not fit in an int; the bound is 8 GiB.
constexpr qint64 kMaxPackageBytes = qint64(8) << 30;

// Fresh ids for one export. Items are keyed by the address of the scene item, so those keys mean
// something only while the items live; scenes are keyed by name. exportSceneTemplate fills both
// maps and hands them to VEXNodeManager.
struct SourceUuidMap
{
    QMap<long long, QString> itemUuids;
    QMap<QString, QString> sceneUuids;
};

// Gives an item its id and descends into groups with the same callback, so that nested items get
// ids in the same map.
bool enumSceneItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *map = static_cast<SourceUuidMap *>(param);
    map->itemUuids.insert(reinterpret_cast<long long>(item), vex_gen_uuid());
    if (rir_sceneitem_is_group(item))
        rir_sceneitem_group_enum_items(item, enumSceneItem, param);
    return true;
}

bool enum_all_scenes_callback(void *param, rir_source_t *source)
{
    auto *map = static_cast<SourceUuidMap *>(param);
    map->sceneUuids.insert(QString::fromUtf8(rir_source_get_name(source)), vex_gen_uuid());
    rir_scene_enum_items(rir_scene_from_source(source), enumSceneItem, param);
    return true;
}

// Stops its own list at the first hit. A hit inside a group ends only the group's list, but the
// flag is set to true and not reset, so the result survives while the outer lists go on.
bool findUpdateSceneItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    rir_source_t *source = rir_sceneitem_get_source(item);
    if (!source)
        return true;
    if (VEXNodeManager::instance()->checkSourceHasUpgrade(QString::fromUtf8(rir_source_get_id(source)))) {
        *static_cast<bool *>(param) = true;
        return false;
    }
    if (rir_sceneitem_is_group(item))
        rir_sceneitem_group_enum_items(item, findUpdateSceneItem, param);
    return true;
}

// A collection name not yet used by a collection file: X, X (2), X (3) ...
QString unusedCollectionName(const QString &base, const QStringList &taken)
{
    QString name = base;
    // Counting starts at 2 because the bare name is the first: with X and X (2) taken, the result
    // is X (3).
    for (int n = 2; taken.contains(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

} // namespace

void VEXSceneTemplateInstaller::setMainWindow(RIRBasic *main)
{
    window = main;
}

// Falls back to the application's window when none was set or the one set has been destroyed. The
// result can still be null, which callers that use the window's members have to check.
RIRBasic *VEXSceneTemplateInstaller::mainWindow() const
{
    return window ? window.data() : RIRBasic::Get();
}

VEXSceneTemplateInstaller *VEXSceneTemplateInstaller::instance()
{
    static VEXSceneTemplateInstaller installer;
    return &installer;
}

void VEXSceneTemplateInstaller::showCommonError()
{
    VEXAlertView::information(mainWindow(), QTStr("Alert.Title"), QTStr("SceneTemplate.Install.Common.Error"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

QString VEXSceneTemplateInstaller::versionText(const QString &limit)
{
    // The longer prefix is tested first, because a limit with >= also starts with >. ">= 1.2.0"
    // gives "1.2.0"; a limit with neither prefix is returned as it is.
    if (limit.startsWith(QStringLiteral(">=")))
        return limit.mid(2).trimmed();
    if (limit.startsWith(QLatin1Char('>')))
        return limit.mid(1).trimmed();
    return limit;
}

// Returns true only once the collection is imported. The checks that need no conversion come
// first, so a refused template leaves no converted file behind.
bool VEXSceneTemplateInstaller::importSceneTemplate(const SceneTemplateItem &description, bool fromGallery)
{
    if (description.title.isEmpty() || description.folder.isEmpty()) {
        showCommonError();
        return false;
    }
    if (!checkSceneTemplateVersion(description.versionLimit)) {
        showSceneTemplateVersionLowerAlert(versionText(description.versionLimit));
        return false;
    }
    if (fromGallery && !checkSceneTemplateResolution(description))
        return false;
    QString outputPath;
    const int code = VEXNodeManager::instance()->loadConfig(description.title, description.folder, outputPath);
    // Node or source types unknown to this program are answered like an unmet version limit, with
    // the offer to update; other failures get the common error.
    if (code == VEXNodeManager::kNodeUnknown || code == VEXNodeManager::kSourceUnknown) {
        showSceneTemplateVersionLowerAlert(versionText(description.versionLimit));
        return false;
    }
    if (code != 0) {
        showCommonError();
        return false;
    }
    if (importCollection(mainWindow(), outputPath).isEmpty()) {
        showCommonError();
        return false;
    }
    if (fromGallery) {
        // The log fields hold a bare pointer into this array, so it has to stay in scope until the
        // log call is done.
        const QByteArray id = description.itemId.toUtf8();
        const vex_log_fields_t fields{{"sceneTemplateId", id.constData()}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_FRAME_MODULE, fields, "install %s scene template success.",
                  description.title.toUtf8().constData());
        VEXPlatformApi::instance()->sendSceneTemplateAnalog({{QStringLiteral("templateId"), description.itemId}});
    }
    // The new collection gets the default audio devices.
    if (RIRBasic *main = mainWindow())
        main->CreateFirstRunSources();
    return true;
}

bool VEXSceneTemplateInstaller::importLocalSceneTemplate(const QString &path)
{
    // The name ends at the first dot: "My.Set.overlay" gives "My", which serves as both the unpack
    // folder and the collection's title.
    const QString base = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    const QString destination = VEXNodeManager::getConfigDataPath() + base + QLatin1Char('/');
    QString error;
    // An empty name, as from ".overlay", is refused before unpacking, because the destination
    // would then be the config data folder itself.
    if (base.isEmpty() || !vex::rsm::unzip(path, destination, false, kMaxPackageEntries, kMaxPackageBytes, &error)) {
        VEXAlertView::warning(mainWindow(), QStringLiteral("importSceneTemplate"),
                              QStringLiteral("unzip %1.overlay file error : %2").arg(base, error), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
        return false;
    }
    // The package may hold its config.json in a subfolder. If none is found, the folder stays
    // empty and importSceneTemplate reports the common error.
    const std::optional<QString> folder =
        vex_find_subdir_contains_spec_file(destination, QStringLiteral("config.json"), Qt::CaseSensitive);
    SceneTemplateItem description;
    description.title = base;
    description.folder = folder.value_or(QString());
    return importSceneTemplate(description, false);
}

// An empty limit means no restriction. A limit that cannot be parsed is logged and counts as
// unmet, so the caller refuses the template.
bool VEXSceneTemplateInstaller::checkSceneTemplateVersion(const QString &limit) const
{
    if (limit.isEmpty())
        return true;
    const QVersionNumber running(vex_get_vexil_version_major(), vex_get_vexil_version_minor(),
                                 vex_get_vexil_version_patch());
    const std::optional<bool> met = vex_check_version(limit.toUtf8(), running);
    if (!met) {
        VEX_LOG_WARN(SCENE_TEMPLATE_MODULE, "scene template item version: %s is a wrong format",
                     limit.toUtf8().constData());
        return false;
    }
    return *met;
}

// The install that led here stays refused whatever the answer; OK only starts the program update,
// if a starter was handed in.
void VEXSceneTemplateInstaller::showSceneTemplateVersionLowerAlert(const QString &version)
{
    const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Ok, QTStr("Update.Bottom.Force.Button.Text")},
                                             {QDialogButtonBox::Cancel, QTStr("Cancel")}};
    const auto answer = VEXAlertView::question(mainWindow(), QTStr("Alert.Title"),
                                               QTStr("SceneTemplate.Install.Source.Not.Found.Error").arg(version),
                                               buttons, QDialogButtonBox::Cancel);
    if (answer != QDialogButtonBox::Ok)
        return;
    if (appUpdateStarter)
        appUpdateStarter();
    else
        VEX_LOG_WARN(SCENE_TEMPLATE_MODULE, "no program update in this window: the scene template stays refused");
}

// False stops the install. That happens only when the user asks for the template's resolution
// while video is in use; keeping the present resolution, or a template without a valid size, lets
// the install go on.
bool VEXSceneTemplateInstaller::checkSceneTemplateResolution(const SceneTemplateItem &description)
{
    RIRBasic *main = mainWindow();
    if (!main || description.width <= 0 || description.height <= 0)
        return true;
    const uint32_t baseCX = uint32_t(config_get_uint(main->Config, cfg::kSectionVideo, cfg::kBaseCX));
    const uint32_t baseCY = uint32_t(config_get_uint(main->Config, cfg::kSectionVideo, cfg::kBaseCY));
    const uint32_t fps = uint32_t(config_get_uint(main->Config, cfg::kSectionVideo, cfg::kFPSInt));
    // Only the aspect counts, not the size. 1280x720 on a 1920x1080 canvas passes at once, while
    // 1366x768 differs by about 0.0009 and leads to the question. A base height of 0 skips the
    // division and asks as well.
    if (baseCY != 0 &&
        std::fabs(float(baseCX) / float(baseCY) - float(description.width) / float(description.height)) < 1e-4f)
        return true;
    // A square template takes the vertical text, since its width is not greater than its height.
    const char *key = description.width > description.height ? "SceneTemplate.Horizontal.Template"
                                                             : "SceneTemplate.Vertical.Template";
    const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Yes, QTStr("SceneTemplate.Change.resolution")},
                                             {QDialogButtonBox::Cancel, QTStr("SceneTemplate.Keep.resolution")}};
    if (VEXAlertView::information(main, QTStr("Alert.title"), QTStr(key), buttons, QDialogButtonBox::Yes) !=
        QDialogButtonBox::Yes)
        return true;
    // The resolution is not changed under a running output. The virtual camera is named as the
    // cause only when nothing is being streamed or recorded.
    if (rir_video_active()) {
        const char *message =
            (!VEXChannelDataAPI::getInstance()->isLivingOrRecording() && rir_frontend_virtualcam_active())
                ? "Resolution.VirtualCamIsActived"
                : "Resolution.InputIsActived";
        RIRMessageBox::information(main, QTStr("Alert.Title"), QTStr(message));
        return false;
    }
    // The guide sets the base and output size and keeps the frame rate; its answer is not needed.
    ResolutionGuidePage::setResolution(description.width, description.height, int(fps), true, false);
    return true;
}

// Returns the file of the new collection, or an empty string, which importSceneTemplate reports as
// a failure. In the built-in way each early return comes before the current collection is touched.
QString VEXSceneTemplateInstaller::importCollection(QWidget *parent, const QString &file)
{
    if (collectionImporter)
        return collectionImporter(parent, file, kInstallTemplateWay, false);
    // Without the collection registry: a new file in the scenes folder, loaded
    // as the current collection.
    RIRBasic *main = mainWindow();
    config_t *global = GetGlobalConfig();
    QJsonObject collection;
    if (!main || !global || !vex_read_json(collection, file))
        return {};
    const QString name =
        unusedCollectionName(collection.value(QStringLiteral("name")).toString(), main->EnumSceneCollections());
    // The shown name and the file name are settled separately: the first must be free among the
    // collections, the second among the scene files.
    std::string fileName;
    if (!GetUnusedSceneCollectionFile(name.toUtf8().constData(), fileName))
        return {};
    const QString path = QString::fromStdString(GetAppConfigPathString("VexilRazeStudio/basic/scenes/")) +
                         QString::fromStdString(fileName) + QStringLiteral(".json");
    collection.insert(QStringLiteral("name"), name);
    if (!vex_write_json(path, collection))
        return {};
    // The order matters: the outgoing collection is saved while its scenes still exist and the
    // config still names it, then cleared; the config is pointed at the new name and file before
    // the load.
    main->SaveProjectNow();
    main->ClearSceneData();
    config_set_string(global, cfg::kSectionBasic, cfg::kSceneCollection, name.toUtf8().constData());
    config_set_string(global, cfg::kSectionBasic, cfg::kSceneCollectionFile, fileName.c_str());
    main->Load(path.toUtf8().constData());
    return path;
}

// Returns true in each case; whether the package was made is told by exportFinished. The
// connection is made before any work starts, so an early zipFinished is not missed, and it is
// single-shot so that a later export does not report twice.
bool VEXSceneTemplateInstaller::exportSceneTemplate(const QString &path)
{
    VEXNodeManager *manager = VEXNodeManager::instance();
    connect(
        manager, &VEXNodeManager::zipFinished, this,
        [this](bool ok) {
            VEXAlertView::information(mainWindow(), QTStr("Alert.Title"),
                                      QStringLiteral("Export scene template %1").arg(ok ? "success" : "failed"),
                                      QDialogButtonBox::Ok, QDialogButtonBox::Ok);
            emit exportFinished(ok);
        },
        Qt::SingleShotConnection);
    SourceUuidMap uuids;
    rir_enum_scenes(enum_all_scenes_callback, &uuids);
    manager->setSceneItemUuidInfo(uuids.itemUuids);
    manager->setSceneUuidInfo(uuids.sceneUuids);
    // "/a/b/My.Set.overlay" splits into the folder "/a/b/" and the name "My.Set", cut at the last
    // dot. Without a slash the index is -1, so the folder is empty and the whole path is the file
    // name.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString fileName = path.mid(slash + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? fileName : fileName.left(dot);
    manager->setExportDir(path.left(slash + 1));
    manager->setExportName(name);
    RIRDataAutoRelease settings = rir_data_create();
    RIRDataAutoRelease privateSettings = rir_data_create();
    QJsonObject out;
    manager->exportLoadInfo(settings, privateSettings, VEXNodeManager::NodeType::RootNode, out, nullptr);
    // The zip is started here only if the copying is already over at this point.
    if (manager->doCopyFinished())
        manager->doZip(name);
    return true;
}

bool VEXSceneTemplateInstaller::findUpdatedSource()
{
    bool found = false;
    rir_enum_scenes(
        [](void *param, rir_source_t *source) {
            rir_scene_enum_items(rir_scene_from_source(source), findUpdateSceneItem, param);
            return true;
        },
        &found);
    return found;
}

// Reads the origin mark first, so fromSceneTemplate() is current even if no tip follows. Null data
// leaves the former value in place.
void VEXSceneTemplateInstaller::checkSceneTemplateSourceUpdate(rir_data_t *data)
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "checkSceneTemplateSourceUpdate",
                                             __FILE__, __LINE__, "");
    if (!data)
        return;
    // A collection without the mark is handled like one made from a template; only an explicit
    // false ends the check.
    if (rir_data_has_user_value(data, "fromSceneTemplate")) {
        fromTemplate = rir_data_get_bool(data, "fromSceneTemplate");
        if (!fromTemplate)
            return;
    } else {
        fromTemplate = true;
    }
    if (!findUpdatedSource())
        return;
    RIRBasic *main = mainWindow();
    if (!main)
        return;
    // The tip waits for the window alerts must use (the launch banner while it
    // is to be shown) and is shown from the main window's queue while it lives.
    const QPointer<RIRBasic> owner(main);
    // The host may call this later, so it holds guarded pointers instead of bare ones. If the main
    // window is gone by then, nothing is queued.
    const auto tip = [owner](QWidget *parent) {
        if (!owner)
            return;
        const QPointer<QWidget> over(parent);
        QMetaObject::invokeMethod(
            owner.data(),
            [owner, over] {
                // The parent may close between queueing and showing; the main window then takes
                // its place. The queued call belongs to the main window and is dropped with it.
                QWidget *shownOver = over ? over.data() : static_cast<QWidget *>(owner.data());
                VEXAlertView::warning(shownOver, QTStr("Alert.Title"),
                                      QTStr("SceneTemplate.Install.Source.Has.Update.Tip"), QDialogButtonBox::Ok,
                                      QDialogButtonBox::Ok);
            },
            Qt::QueuedConnection);
    };
    // Without a product layer the tip is queued at once. In that case this method returns before
    // the alert opens, so the alert does not hold up the caller.
    if (IFrontendProductHost *product = InstalledFrontendProductHost())
        product->WithAlertParent(tip);
    else
        tip(main);
}
