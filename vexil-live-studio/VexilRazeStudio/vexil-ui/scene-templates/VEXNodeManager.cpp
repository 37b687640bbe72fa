/*
 * Converts a package by dispatching JSON records to one reusable node per kind. loadConfig()
 * checks the root record, installs fonts, sets the folder that file references resolve against,
 * and hands the record to loadNodeInfo(), which finds the node by its key and runs load, save and
 * clear on it. Exports look up the same nodes through exportLoadInfo(). The scene item and uuid
 * tables are state shared across a run and are emptied by clear(), while the node registry and the
 * upgrade tables are filled at construction and stay.
 */
#include "VEXNodeManager.h"

#include "CopyFileWorker.h"

#include "VEXRootNode.h"
#include "VEXSceneNodes.h"
#include "VEXSourceNodes.h"
#include "VEXTransitionNode.h"
#include "scene-templates-log.h"
#include "scene-templates-constants.h"

#include <main-window-calls.h>

#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-path.h>

#include <rir/config-file.h>
#include <rir/rir-source-info.h>
#include <rir/rir-video.h>

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QThread>

#include <cstdlib>
#include <utility>

namespace cfg = vex::config::scenetemplates;

namespace {
const char *const kPackageDataFolder = "VexilRazeStudio/scene-templates/";

// The suffix after the first dot, lower-cased, names a font file.
bool isFontFile(const QString &fileName)
{
    const int dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString suffix = fileName.mid(dot + 1).toLower();
    return suffix == QLatin1String("ttf") || suffix == QLatin1String("otf") || suffix == QLatin1String("ttc");
}

} // namespace

VEXNodeManager *VEXNodeManager::instance()
{
    // The static is a plain pointer, so its deletion is left to the exit handler. Nothing the
    // constructor runs may call instance(), as that would re-enter the initialization of this
    // static.
    static VEXNodeManager *manager = [] {
        auto *created = new VEXNodeManager();
        std::atexit([] { delete VEXNodeManager::instance(); });
        return created;
    }();
    return manager;
}

// The registry is filled and the copy thread started before instance() first returns, so callers
// need no separate set-up step.
VEXNodeManager::VEXNodeManager()
{
    initSourceUpgradeInfo();
    registerNodeParser();
    createCopyFileThread();
}

VEXNodeManager::~VEXNodeManager()
{
    // The thread must have ended before it and the worker are deleted: destroying a running
    // QThread is fatal, and the worker may still be inside a copy. wait() blocks until the job
    // under way returns.
    if (copyThread) {
        copyThread->quit();
        copyThread->wait();
        delete copyThread;
    }
    // Deleted here, not by a deferred delete on the finished thread: at exit the
    // application object is gone and a posted deletion would never run.
    delete worker;
    for (VEXBaseNode *node : std::as_const(nodes))
        delete node;
}

namespace {

// Only an exact, case-sensitive key name maps to its value; Qt's own lookup also takes
// scope-qualified names, which the configuration files never use.
int exactKeyToValue(const QMetaEnum &meta, const QString &key)
{
    // "RootNode" gives 0, while "rootNode" and "NodeType::RootNode" both give -1. The enumerations
    // hold no negative values, so -1 cannot be mistaken for a kind.
    const QByteArray name = key.toUtf8();
    for (int i = 0; i < meta.keyCount(); ++i)
        if (name == meta.key(i))
            return meta.value(i);
    return -1;
}

} // namespace

int VEXNodeManager::nodeTypeKeyToValue(const QString &key)
{
    return exactKeyToValue(QMetaEnum::fromType<NodeType>(), key);
}

QString VEXNodeManager::nodeTypeValueToKey(NodeType type)
{
    // For a value outside the enumeration valueToKey() gives a null pointer, which becomes an
    // empty string here.
    return QString::fromLatin1(QMetaEnum::fromType<NodeType>().valueToKey(int(type)));
}

int VEXNodeManager::sceneNodeTypeKeyToValue(const QString &key)
{
    return exactKeyToValue(QMetaEnum::fromType<SceneNodeType>(), key);
}

QString VEXNodeManager::sceneNodeTypeValueToKey(SceneNodeType type)
{
    return QString::fromLatin1(QMetaEnum::fromType<SceneNodeType>().valueToKey(int(type)));
}

VEXNodeManager::NodeType VEXNodeManager::getNodeTypeById(const QString &sourceId) const
{
    // Where several kinds share an id, the one registered last is returned: "scene" gives
    // SceneSourceNode, not ScenesNode.
    return idMap.value(sourceId, NodeType::UndefinedNode);
}

// Takes ownership of the node and deletes the one it replaces, so the argument must be a new
// object and no pointer to the earlier node may be kept. The id map is overwritten too, which
// makes the order of registration matter for ids used more than once.
void VEXNodeManager::addNode(NodeType type, VEXBaseNode *node)
{
    delete nodes.value(type, nullptr);
    nodes.insert(type, node);
    idMap.insert(node->getSourceId(), type);
}

void VEXNodeManager::registerNodeParser()
{
    // The structural nodes have no librir source, so they get an empty id, which
    // checkSourceRegistered() accepts. They share that id, and TransitionNode, registered last, is
    // what a lookup of the empty id returns.
    addNode(NodeType::RootNode, new VEXRootNode(QString()));
    addNode(NodeType::SlotsNode, new VEXSlotsNode(QString()));
    addNode(NodeType::SceneItemNode, new VEXSceneItemNode(QString()));
    registerRirDefaultSource();
    registerVexilSource();
    addNode(NodeType::TransitionNode, new VEXTransitionNode(QString()));
}

// Registering does not ask librir whether it has the source. An id it does not know does no harm
// until a package uses that kind, and then loadNodeInfo() returns kSourceUnknown.
void VEXNodeManager::registerRirDefaultSource()
{
    addNode(NodeType::WebcamNode, new VEXCameraNode(QStringLiteral("av_capture_input")));
    addNode(NodeType::MacosAvcaptureNode, new VEXBaseNode(QStringLiteral("macos-avcapture")));
    addNode(NodeType::MacosAvcaptureFastNode, new VEXBaseNode(QStringLiteral("macos-avcapture-fast")));
    addNode(NodeType::AudioInputCaptureNode, new VEXBaseNode(QStringLiteral("coreaudio_input_capture")));
    addNode(NodeType::AudioOutputCaptureNode, new VEXBaseNode(QStringLiteral("coreaudio_output_capture")));
    addNode(NodeType::AudioOutputCaptureNodeV2, new VEXBaseNode(QStringLiteral("sck_audio_capture")));
    addNode(NodeType::AppAudioCaptureNode, new VEXBaseNode(QStringLiteral("wasapi_process_output_capture")));
    addNode(NodeType::GameCaptureNode, new VEXGameCaptureNode(QStringLiteral("syphon-input")));
    addNode(NodeType::DisplayCaptureNode, new VEXBaseNode(QStringLiteral("display_capture")));
    addNode(NodeType::DisplayCapturePartNode, new VEXBaseNode(QStringLiteral("vexil_region_source")));
    addNode(NodeType::MacScreenCaptureNode, new VEXBaseNode(QStringLiteral("screen_capture")));
    addNode(NodeType::WindowCaptureNode, new VEXBaseNode(QStringLiteral("window_capture")));
    addNode(NodeType::Spout2CaptureNode, new VEXBaseNode(QStringLiteral("spout_capture")));
    addNode(NodeType::WidgetNode, new VEXBrowserNode(QStringLiteral("browser_source")));
    addNode(NodeType::VideoNode, new VEXMediaNode(QStringLiteral("ffmpeg_source")));
    addNode(NodeType::ImageNode, new VEXImageNode(QStringLiteral("image_source")));
    addNode(NodeType::ImageSlideShowNode, new VEXImageSlideShowNode(QStringLiteral("slideshow")));
    addNode(NodeType::ColorNode, new VEXBaseNode(QStringLiteral("color_source_v3")));
    addNode(NodeType::TextNode, new VEXTextNode(QStringLiteral("text_ft2_source_v2")));
    // Keep this ahead of SceneSourceNode: both use the id "scene", and the later entry is the one
    // getNodeTypeById() finds.
    addNode(NodeType::ScenesNode, new VEXScenesNode(QStringLiteral("scene")));
    addNode(NodeType::SceneSourceNode, new VEXSceneSourceNode(QStringLiteral("scene")));
    addNode(NodeType::VlcVideoNode, new VEXVlcVideoNode(QStringLiteral("vlc_source")));
    addNode(NodeType::GroupNode, new VEXGroupNode(QStringLiteral("group")));
}

void VEXNodeManager::registerVexilSource()
{
    addNode(NodeType::VexilLensNode, new VEXBaseNode(QStringLiteral("vexil_lens")));
    addNode(NodeType::VexilMobileNode, new VEXBaseNode(QStringLiteral("vexil_lens_mobile")));
    addNode(NodeType::TextTemplateNode, new VEXBaseNode(QStringLiteral("vexil_text_motion_source")));
    // This id has an entry in the upgrade table, so a record of this kind can be saved with the id
    // of the chat template source below.
    addNode(NodeType::VexilChatNode, new VEXBaseNode(QStringLiteral("vexil_chat_source")));
    addNode(NodeType::VexilChatTemplateNode, new VEXBaseNode(QStringLiteral("vexil_chatv2_source")));
    addNode(NodeType::ViewerCountNode, new VEXBaseNode(QStringLiteral("vexil_viewer_count_source")));
    addNode(NodeType::VexilStickerNode, new VEXVexilStickerNode(QStringLiteral("vexil_sticker_reaction")));
    addNode(NodeType::VexilGiphyNode, new VEXVexilGiphyNode(QStringLiteral("vexil_sticker_source")));
    addNode(NodeType::MusicPlaylistNode, new VEXMusicPlaylistNode(QStringLiteral("vexil_bgm_source")));
    addNode(NodeType::AudioVisualizerNode, new VEXBaseNode(QStringLiteral("vexil_audio_visualizer_source")));
    addNode(NodeType::VirtualTemplateNode, new VEXBaseNode(QStringLiteral("vexil_background_template_source")));
    addNode(NodeType::ClockWidgetNode, new VEXBaseNode(QStringLiteral("vexil_timer_source")));
}

// Returns 0 or one of the load result codes. The caller has to go by the code and not by
// outputPath, which is already set when writing fails with kOutputUnwritable.
int VEXNodeManager::loadConfig(const QString &name, const QString &packageFolder, QString &outputPath)
{
    const QString configPath = QDir(packageFolder).filePath(QStringLiteral("config.json"));
    if (!QFileInfo::exists(configPath)) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "%s/config.json was not existed.", name.toUtf8().constData());
        return kNoConfig;
    }
    QJsonObject config;
    if (!vex_read_json(config, configPath)) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "get content from %s/config.json failed.", name.toUtf8().constData());
        return kConfigUnreadable;
    }
    // A missing or non-string "nodeType" reads as an empty key, maps to -1 and is refused like any
    // other wrong kind. The check comes before addFont(), so a package refused here leaves no
    // fonts behind.
    const QString key = config.value(QStringLiteral("nodeType")).toString();
    if (nodeTypeKeyToValue(key) != int(NodeType::RootNode)) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "root node was not existed in config.json.");
        return kWrongNodeType;
    }
    addFont(packageFolder);
    // Must precede loadNodeInfo(), because packagePath() resolves file references against the
    // folder set here.
    updateSourcePath(packageFolder);
    QJsonObject output;
    const int code = loadNodeInfo(key, config, output);
    // A failed load may have left entries of this package in the shared tables, and they must not
    // be seen by the next conversion. On success the entries stay in place.
    if (code != 0) {
        clear();
        return code;
    }
    // Added after the load because a node's save() may replace the whole output object, as the
    // base class's does.
    output.insert(QStringLiteral("name"), name);
    outputPath = QDir(packageFolder).filePath(QStringLiteral("output.json"));
    QString error;
    if (!vex_write_json(outputPath, output, &error)) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "save json error : %s.", error.toUtf8().constData());
        return kOutputUnwritable;
    }
    return 0;
}

// Runs one record through the shared node of its kind. The output is written only when load()
// returns 0; a node's own error code is passed on to the caller unchanged.
int VEXNodeManager::loadNodeInfo(const QString &nodeTypeKey, const QJsonObject &input, QJsonObject &output)
{
    const int value = nodeTypeKeyToValue(nodeTypeKey);
    // A key can be valid and still have no node: "UndefinedNode" maps to a value but is not
    // registered, so it ends as kNodeUnknown too.
    VEXBaseNode *node = value < 0 ? nullptr : nodes.value(NodeType(value), nullptr);
    if (!node) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "node type : %s has not reigstered.", nodeTypeKey.toUtf8().constData());
        return kNodeUnknown;
    }
    // Comes before the upgrade check, so librir has to know the old id as well as the new one for
    // a record to be upgraded.
    if (!node->checkSourceRegistered()) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "id : %s has not found.", node->getSourceId().toUtf8().constData());
        return kSourceUnknown;
    }
    if (node->checkHasUpdate()) {
        // Set before save(), which reads the flag to write the new id; the clear() below resets it
        // for the next record.
        node->setForceUpdateSource(true);
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "id : %s has updated.", node->getSourceId().toUtf8().constData());
    }
    const int code = node->load(input);
    if (code == 0)
        node->save(output);
    // Also runs after a failed load. The node is reused, and since load() inserts just the keys it
    // finds, a "settings" left from this record would otherwise appear in the next one that has
    // none. The call names the base class because clear() is not virtual and a derived class may
    // declare its own.
    node->VEXBaseNode::clear();
    return code;
}

bool VEXNodeManager::exportLoadInfo(rir_data_t *settings, rir_data_t *privateSettings, NodeType type, QJsonObject &out,
                                    void *context)
{
    // A kind without a node gives false and leaves out untouched.
    VEXBaseNode *node = nodes.value(type, nullptr);
    return node && node->doExport(settings, privateSettings, out, context);
}

void VEXNodeManager::clear()
{
    // Just the tables of a run are emptied; nodes, ids, upgrade data and the templates path
    // remain.
    sceneItemInfos.clear();
    sceneUuids.clear();
    itemUuids.clear();
}

void VEXNodeManager::addSceneItemsInfo(const QString &itemId, const QJsonObject &item)
{
    // A second entry with the same item id replaces the first, including an "inGroup" mark set on
    // it.
    sceneItemInfos.insert(itemId, item);
}

QJsonObject VEXNodeManager::getSceneItemsInfo(const QString &itemId) const
{
    return sceneItemInfos.value(itemId);
}

bool VEXNodeManager::getSceneItemIsGroup(const QString &itemId) const
{
    // An unknown item gives an empty object, whose missing key reads as false, so false does not
    // prove that the item exists.
    return sceneItemInfos.value(itemId).value(QStringLiteral("group")).toBool();
}

bool VEXNodeManager::getSceneItemInGroup(const QString &itemId) const
{
    return sceneItemInfos.value(itemId).value(QStringLiteral("inGroup")).toBool();
}

void VEXNodeManager::setSceneItemInGroup(const QString &itemId, bool inGroup)
{
    // Changes the stored object in place. An unknown id is ignored on purpose of the lookup:
    // operator[] would create an empty entry for it.
    auto found = sceneItemInfos.find(itemId);
    if (found != sceneItemInfos.end())
        found->insert(QStringLiteral("inGroup"), inGroup);
}

void VEXNodeManager::initSourceUpgradeInfo()
{
    upgradeIds.insert(QStringLiteral("vexil_chat_source"), QStringLiteral("vexil_chatv2_source"));
    // The sizes are width, then height: 488 by 784 for the old chat source and 360 by 650 for the
    // new one. Both ids are listed so that either size can be looked up. An id without an entry
    // gives 0 by 0, which a caller must check before dividing.
    upgradeDefaults.insert(QStringLiteral("vexil_chat_source"), {488, 784, QStringLiteral("vexil_chat_source")});
    upgradeDefaults.insert(QStringLiteral("vexil_chatv2_source"), {360, 650, QStringLiteral("vexil_chatv2_source")});
}

bool VEXNodeManager::checkSourceHasUpgrade(const QString &sourceId) const
{
    const auto found = upgradeIds.constFind(sourceId);
    // An upgrade counts only if librir knows the new source; otherwise the record keeps its old
    // id. The table is followed for one step, so an entry must name the final id directly.
    return found != upgradeIds.constEnd() && rir_source_get_display_name(found->toUtf8().constData()) != nullptr;
}

void VEXNodeManager::addFont(const QString &packageFolder)
{
    // File names are appended to this path directly, so it has to end in a slash. Subfolders of
    // the package are flattened: "a/X.ttf" and "b/X.ttf" have the same destination.
    const QString fontFolder = getCustomFontPath();
    vex_mkdir(fontFolder);
    vex_enum_dir(
        packageFolder,
        [&](const QString &, const QFileInfo &entry) {
            // Links are not followed: a package's files are its own.
            if (entry.isFile() && !entry.isSymLink() && isFontFile(entry.fileName()))
                vex_copy_file(entry.absoluteFilePath(), fontFolder + entry.fileName());
            return true;
        },
        [](const QString &, const QFileInfo &entry) { return entry.isSymLink(); }, true,
        QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    // Runs after the copying, so the fonts of this package are already in the folder.
    vex_add_custom_font(fontFolder);
}

void VEXNodeManager::updateSourcePath(const QString &packageFolder)
{
    // "C:\t\pkg" becomes "C:/t/pkg". No slash is added at the end, because getTemplatesPath()
    // appends one.
    templatesPath = QString(packageFolder).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool VEXNodeManager::packagePath(const QString &relative, QString &absolute) const
{
    // Backslashes are converted for the checks alone, so "a\..\b" is refused like "a/../b"; the
    // joined path uses the reference as given.
    const QString normal = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool drive = normal.size() > 1 && normal.at(1) == QLatin1Char(':');
    bool outside = normal.startsWith(QLatin1Char('/')) || drive;
    // Compares whole elements: "a/../b" is refused, but "a..b" is an ordinary name.
    for (const QString &part : normal.split(QLatin1Char('/')))
        outside = outside || part == QLatin1String("..");
    const QString joined = getTemplatesPath() + relative;
    // Links can be resolved only for something that exists. A missing file that passes the checks
    // on its name still gives true, so true does not mean that the file is there.
    if (!outside && QFileInfo::exists(joined)) {
        // Through a link, a name inside the folder can still lead out of it.
        const QString root = QFileInfo(templatesPath).canonicalFilePath();
        const QString target = QFileInfo(joined).canonicalFilePath();
        // The slash keeps a sibling apart: with the root "/t/pkg", the target "/t/pkg2/a" does not
        // match. Equality lets a reference to the folder itself through, such as an empty one. A
        // root that cannot be resolved refuses the reference.
        outside = root.isEmpty() || !(target == root || target.startsWith(root + QLatin1Char('/')));
    }
    if (outside) {
        // Logs the file name alone, not the whole reference.
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "a file of the package leads outside its folder: %s",
                     vex_get_path_file_name(relative).toUtf8().constData());
        return false;
    }
    absolute = joined;
    return true;
}

QString VEXNodeManager::getConfigDataPath()
{
    const QString path = vex_get_user_path(QLatin1String(kPackageDataFolder));
    // Created on every request, so callers can write into it at once; getCustomFontPath() does not
    // do this, and addFont() makes that folder itself.
    vex_mkdir(path);
    return path;
}

QString VEXNodeManager::getCustomFontPath()
{
    return vex_get_user_path(QLatin1String(kPackageDataFolder) + QStringLiteral("custom_font/"));
}

QStringList VEXNodeManager::getScenesNames(const SceneTemplateItem &item) const
{
    if (item.folder.isEmpty())
        return {};
    // The configuration need not lie at the top of the item's folder; the search gives the
    // subfolder that holds it.
    const std::optional<QString> folder =
        vex_find_subdir_contains_spec_file(item.folder, QStringLiteral("config.json"), Qt::CaseSensitive);
    if (!folder)
        return {};
    const QString configPath = QDir(*folder).filePath(QStringLiteral("config.json"));
    if (!QFileInfo::exists(configPath)) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "config.json was not existed.");
        return {};
    }
    QJsonObject config;
    vex_read_json(config, configPath);
    QStringList names;
    // Missing or wrongly typed levels turn into empty objects and arrays, so the loop simply does
    // not run.
    for (const QJsonValue &scene :
         config.value(QStringLiteral("scenes")).toObject().value(QStringLiteral("items")).toArray()) {
        const QString name = scene.toObject().value(QStringLiteral("name")).toString();
        // Names keep the order of the file and duplicates stay, but unnamed scenes are skipped, so
        // a position in this list may differ from the position in "items".
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void VEXNodeManager::canvasBaseSize(double &width, double &height)
{
    // With a profile its values are taken as they are, even when they are 0; the video info is not
    // consulted then.
    if (config_t *profile = vex_main_window_profile_config()) {
        width = double(config_get_uint(profile, cfg::kSectionVideo, cfg::kBaseCX));
        height = double(config_get_uint(profile, cfg::kSectionVideo, cfg::kBaseCY));
        return;
    }
    rir_video_info info{};
    if (rir_get_video_info(&info)) {
        width = info.base_width;
        height = info.base_height;
    } else {
        // Without a profile or video info both sizes are 0, so a caller must check them before
        // dividing.
        width = height = 0;
    }
}
