#pragma once
// The one converter between scene-template packages and scene collections
// (main thread): the registry of one node per node kind, the conversion of a
// package's "config.json" into "output.json", the tables the nodes share
// during a conversion or an export, and the export's copy thread, which
// copies media into the package folder and zips it (only the copy worker
// runs there; the pending count and the flag change on the main thread).
#include "VEXBaseNode.h"

#include <vex-frontend-api.h>

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class CopyFileWorker;
class QThread;

struct SourceUpgradeDefaultInfo
{
    int width = 0;
    int height = 0;
    QString id;
};

class VEXNodeManager : public QObject
{
    Q_OBJECT
public:
    enum class NodeType {
        RootNode = 0,
        ScenesNode,
        SlotsNode,
        GroupNode,
        GameCaptureNode,
        MacScreenCaptureNode,
        WindowCaptureNode,
        DisplayCaptureNode,
        DisplayCapturePartNode,
        AudioInputCaptureNode,
        AudioOutputCaptureNode,
        AudioOutputCaptureNodeV2,
        AppAudioCaptureNode,
        Spout2CaptureNode,
        ImageNode,
        ImageSlideShowNode,
        TextNode,
        WebcamNode,
        MacosAvcaptureNode,
        MacosAvcaptureFastNode,
        VideoNode,
        VlcVideoNode,
        SceneItemNode,
        SceneSourceNode,
        WidgetNode,
        TransitionNode,
        VexilChatNode,
        VexilChatTemplateNode,
        VirtualTemplateNode,
        MusicPlaylistNode,
        ColorNode,
        ClockWidgetNode,
        TextTemplateNode,
        ViewerCountNode,
        AudioVisualizerNode,
        VexilLensNode,
        VexilMobileNode,
        VexilStickerNode,
        VexilGiphyNode,
        UndefinedNode,
    };
    Q_ENUM(NodeType)

    enum class SceneNodeType { Item = 0, Folder };
    Q_ENUM(SceneNodeType)

    // Load result codes.
    static constexpr int kNoConfig = 1;
    static constexpr int kConfigUnreadable = 2;
    static constexpr int kNodeUnknown = 3;
    // A file reference of the package leads outside the package folder.
    static constexpr int kPathOutside = 4;
    static constexpr int kSourceUnknown = 5;
    static constexpr int kWrongNodeType = 6;
    static constexpr int kOutputUnwritable = 7;

    static VEXNodeManager *instance();
    ~VEXNodeManager() override;

    // Conversion.
    int loadConfig(const QString &name, const QString &packageFolder, QString &outputPath);
    int loadNodeInfo(const QString &nodeTypeKey, const QJsonObject &input, QJsonObject &output);
    bool exportLoadInfo(rir_data_t *settings, rir_data_t *privateSettings, NodeType type, QJsonObject &out,
                        void *context);
    void clear();

    // Registry and keys (-1 and an empty key outside the enumerations).
    static int nodeTypeKeyToValue(const QString &key);
    static QString nodeTypeValueToKey(NodeType type);
    static int sceneNodeTypeKeyToValue(const QString &key);
    static QString sceneNodeTypeValueToKey(SceneNodeType type);
    NodeType getNodeTypeById(const QString &sourceId) const;
    void addNode(NodeType type, VEXBaseNode *node);
    void registerNodeParser();
    void registerRirDefaultSource();
    void registerVexilSource();

    // Tables shared by the nodes.
    void addSceneItemsInfo(const QString &itemId, const QJsonObject &item);
    QJsonObject getSceneItemsInfo(const QString &itemId) const;
    bool getSceneItemIsGroup(const QString &itemId) const;
    bool getSceneItemInGroup(const QString &itemId) const;
    void setSceneItemInGroup(const QString &itemId, bool inGroup);
    void setSceneUuidInfo(const QMap<QString, QString> &uuids) { sceneUuids = uuids; }
    void setSceneItemUuidInfo(const QMap<long long, QString> &uuids) { itemUuids = uuids; }
    QString getSceneUuidInfo(const QString &sceneName) const { return sceneUuids.value(sceneName); }
    QString getSceneItemUuidInfo(const long long &itemHandle) const { return itemUuids.value(itemHandle); }

    // Source upgrade.
    void initSourceUpgradeInfo();
    bool checkSourceHasUpgrade(const QString &sourceId) const;
    QString getSourceUpgradeId(const QString &sourceId) const { return upgradeIds.value(sourceId); }
    SourceUpgradeDefaultInfo getSourceUpgradeDefaultInfo(const QString &sourceId) const
    {
        return upgradeDefaults.value(sourceId);
    }

    // Paths and fonts.
    void addFont(const QString &packageFolder);
    void updateSourcePath(const QString &packageFolder);
    void setTemplatesPath(const QString &path) { templatesPath = path; }
    QString getTemplatesPath() const { return templatesPath + QLatin1Char('/'); }
    // The absolute path of a file reference of the package being converted:
    // false (and nothing set) when the reference is absolute, has a ".."
    // element or resolves, through a link, outside the package folder.
    bool packagePath(const QString &relative, QString &absolute) const;
    static QString getConfigDataPath();
    static QString getCustomFontPath();
    QStringList getScenesNames(const SceneTemplateItem &item) const;
    // The canvas base size of the main window's profile ("Video" "BaseCX"
    // and "BaseCY"), or librir's video base size without a main window.
    static void canvasBaseSize(double &width, double &height);

    // Export: the package folder is built in a temporary folder beside the
    // chosen archive, which is replaced only by a complete new archive.
    void setExportDir(const QString &dir);
    void setExportName(const QString &name);
    QString getExportPath() const;
    QString getExportArchivePath() const;
    void doCopy(const QString &src, const QString &dest);
    bool doCopyFinished() const { return copiesFinished; }
    void doZip(const QString &exportName);
    void createCopyFileThread();
    // Copy requests not yet reported finished.
    int pendingCopies() const { return pendingCopyCount; }

signals:
    void zipFinished(bool ok);

private:
    VEXNodeManager();
    void onCopyFinished();
    QString stagingFolder();

    QMap<NodeType, VEXBaseNode *> nodes;
    QMap<QString, NodeType> idMap;
    QMap<QString, QString> sceneUuids;
    QMap<QString, QJsonObject> sceneItemInfos;
    QMap<long long, QString> itemUuids;
    QString templatesPath;
    QString exportDir;
    QString exportName;
    std::unique_ptr<QTemporaryDir> staging;
    int pendingCopyCount = 0;
    CopyFileWorker *worker = nullptr;
    QThread *copyThread = nullptr;
    bool copiesFinished = true;
    QMap<QString, QString> upgradeIds;
    QMap<QString, SourceUpgradeDefaultInfo> upgradeDefaults;
};
