#pragma once
// The one keeper of dual-output item twins: which vertical item belongs to
// which horizontal item (per scene or group, saved as "sceneitemMaps"), the
// private vertical scenes that stand for groups on the vertical canvas, and
// the saved data of vertical items by uuid. Main thread only.
#include <rir/rir.hpp>

#include <rir/rir-scene.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <vex-frontend-api.h>

#include <utility>

using ItemTwinMaps = QMap<QString, QMap<QString, qint64>>;

// The two items of one uuid while twins are settled.
struct DisplayId
{
    qint32 horizontalId = 0;
    qint32 verticalId = 0;
    RIRSceneItem horizontalItem;
    RIRSceneItem verticalItem;
    QByteArray ownerName;
    RIRScene ownerScene;
};

class VEXSceneitemMapManager : public QObject
{
    Q_OBJECT
public:
    static VEXSceneitemMapManager *Instance();

    // The map and the collection file.
    rir_data_array_t *saveConfig();
    void loadConfig(RIRData collection);
    rir_data_array_t *saveVerticalSceneitemInfo();
    void loadVerticalSceneitemInfo(rir_data_array_t *array);
    static QString generateKey(qint64 id, const char *uuid);
    static std::pair<qint64, QString> getIdAndUuid(const QString &key);
    static void addConfig(ItemTwinMaps &maps, const char *ownerName, const char *uuid, qint64 horizontalId,
                          qint64 verticalId);
    void addConfig(const char *ownerName, const char *uuid, qint64 horizontalId, qint64 verticalId);
    void addConfig(const ItemTwinMaps &maps);
    void renameConfig(RIRSource source, const char *oldName, const char *newName);
    void clearConfig();
    void removeConfig(const char *ownerName);
    void removeConfig(const char *ownerName, qint64 horizontalId, const char *uuid);
    void saveHotkey(RIRData data, RIRSceneItem item);
    void recoverHotkey(RIRData data, RIRSceneItem item);
    static int getItemDisplayId(RIRSceneItem item);
    static const char *getItemDisplayUuid(RIRSceneItem item);
    static void setDisplayId(DisplayId &record, const char *ownerName, RIRScene scene, int display, qint64 id,
                             RIRSceneItem horizontalItem, RIRSceneItem verticalItem);
    bool getDualOutputOpened() const { return dualOutputOpened; }
    void setDualOutputOpened(bool opened) { dualOutputOpened = opened; }
    const ItemTwinMaps &twinMaps() const { return itemTwinMaps; }
    QStringList referenceSceneNames() const { return referenceScenes.keys(); }

    // Lookups and upkeep.
    std::pair<QByteArray, RIRSource> getItemSourceName(RIRSceneItem item);
    qint64 findVerticalItem(const char *ownerName, qint64 id, const char *uuid) const;
    std::pair<qint64, RIRSceneItem> findItemByHorizontalId(const char *ownerName, RIRSource ownerSource, qint64 id,
                                                           const char *uuid) const;
    RIRSceneItem getCurVerticalSceneitem(RIRSceneItem item);
    RIRSceneItem getVerticalSceneitem(RIRSceneItem item);
    RIRSceneItem getVerticalSelectedSceneitem(RIRSceneItem item);
    RIRSceneItem getHorizontalSceneitem(RIRSceneItem verticalItem);
    static const char *getMappedVerticalSceneName(RIRSceneItem item);
    static bool isMappedVerticalSceneItem(RIRSceneItem item);
    RIRSceneItem getMappedVerticalSceneItem(const char *referenceSceneName) const;
    bool getMappedVerticalSceneItemLocked(const char *referenceSceneName) const;
    static const char *getMappedOriginalSceneName(RIRSceneItem item);
    void removeItem(RIRSceneItem item, bool keepVertical);
    void removeReferenceSceneSource(const char *referenceSceneName);
    void groupItems(const char *ownerName, const char *groupName, QList<rir_sceneitem_t *> items);
    QList<rir_sceneitem_order_info> reorderItems(RIRScene scene, QList<rir_sceneitem_order_info> order);
    void deleteSelectedScene(RIRScene scene);
    void addReferenceScene(const char *name, RIRScene scene);
    void clearSceneitemReferenceSceneName(RIRScene scene);
    void removeGroupSelectedStatus();
    void clearSource();

    // Creating twins.
    void switchToDualOutputMode();
    void switchToDualOutputModeForAllScenes();
    void switchToDualOutputMode(RIRScene scene, QMap<QString, DisplayId> &uuidMap, RIRScene parentScene);
    std::pair<qint64, RIRSceneItem> duplicateSceneItem(RIRScene scene, RIRSceneItem item);
    void addUuid(QMap<QString, DisplayId> &uuidMap, const char *ownerName, RIRScene ownerScene, const char *uuid,
                 int display, qint64 id, RIRSceneItem horizontalItem, RIRSceneItem verticalItem);
    void addUuidConfig(const QMap<QString, DisplayId> &uuidMap);
    void resetUuid(RIRSceneItem horizontalItem, RIRSceneItem verticalItem);
    void createRefrenceScene(RIRSceneItem item, QString &groupName, QString &referenceName, RIRScene &referenceScene);
    void createRefrenceSceneGroup(RIRSceneItem groupItem, RIRScene scene);
    RIRSceneItem createRefrenceGroupItem(const QString &groupName, const QString &referenceName,
                                         const QString &ownerName, RIRScene ownerScene, RIRScene referenceScene,
                                         RIRSceneItem horizontalItem, RIRSceneItem oldVerticalItem);
    void bindMappedVerticalItemHotkeys();
    void bindMappedVerticalItemHotkeys(RIRScene referenceScene);

    // The scene the main window edits; the main window's own by default.
    using CurrentSceneFn = std::function<RIRSource()>;
    void setCurrentSceneProvider(const CurrentSceneFn &provider) { currentScene = provider; }

signals:
    void duplicateItemSuccess(RIRSceneItem horizontal, RIRSceneItem vertical);
    // Dual output went off and the collection was saved: the main window gives
    // each group item's selection back to the source list.
    void groupSelectionsToRestore();

private:
    VEXSceneitemMapManager();
    ~VEXSceneitemMapManager() override;
    RIRSource currentSceneSource() const;
    // The horizontal scene (or group scene) whose canvases hold the item.
    static RIRScene holderOf(RIRSceneItem item);
    // Collects the top-level items of both canvases, reversed.
    static QList<RIRSceneItem> collectItems(rir_scene_t *scene);
    // Settles a pair once per pass: the group's inner passes record into the
    // pass that reached the group and are settled with it.
    int passDepth = 0;

    ItemTwinMaps itemTwinMaps;
    bool dualOutputOpened = false;
    QMap<QString, RIRScene> referenceScenes;
    QMap<QString, RIRData> verticalItemInfos;
    CurrentSceneFn currentScene;
};

void handleVexilEvent(vex_frontend_event event, const QList<QVariant> &params, void *context);
