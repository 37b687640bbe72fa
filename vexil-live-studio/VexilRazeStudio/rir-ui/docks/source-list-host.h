#pragma once
// What the source list, its rows and the context-bar widgets need of the main window and
// of the product's map of vertical-canvas twins (main thread). The main window is reached
// by slot name (it lies above these widgets); the twin map is installed by the product
// layer, and without one no item has a twin.
#include <rir/rir.hpp>

#include <QList>
#include <QMap>
#include <QString>

#include <vector>

class undo_stack;

// The map between horizontal items and their twins on the vertical canvas of dual output.
class ISceneItemTwinMap
{
public:
    virtual ~ISceneItemTwinMap() = default;
    virtual RIRSceneItem getVerticalSceneitem(RIRSceneItem item) = 0;
    virtual RIRSceneItem getHorizontalSceneitem(RIRSceneItem item) = 0;
    // The item's own twin in the same scene (not the item a reference scene shows), or null.
    virtual RIRSceneItem getCurVerticalSceneitem(RIRSceneItem) { return {}; }
    // A vertical scene joins the map under its name.
    virtual void addReferenceScene(const char *, RIRScene) {}
    virtual bool isMappedVerticalSceneItem(RIRSceneItem item) = 0;
    virtual void groupItems(const char *sceneName, const char *groupName, QList<rir_sceneitem_t *> items) = 0;
    virtual void removeItem(RIRSceneItem item, bool keepTwin) = 0;
    virtual void switchToDualOutputMode() = 0;
    // A scene order (bottom first) of horizontal items, with each twin placed after its item.
    virtual QList<rir_sceneitem_order_info> reorderItems(RIRScene scene, QList<rir_sceneitem_order_info> order) = 0;
    // The private reference scene a vertical scene or group item shows, or null.
    virtual const char *getMappedVerticalSceneName(RIRSceneItem) { return nullptr; }
    // Whether the item that shows the reference scene is locked (or missing).
    virtual bool getMappedVerticalSceneItemLocked(const char *) { return true; }

    // Scene upkeep. A scene about to be removed lets go of the reference scenes its items show.
    virtual void deleteSelectedScene(RIRScene) {}
    // A copied scene's items stop naming the reference scenes of the scene they were copied from.
    virtual void clearSceneitemReferenceSceneName(RIRScene) {}
    // A group that an undo or redo takes away leaves its reference scene and its pairs behind.
    virtual void removeReferenceSceneSource(const char *) {}
    // A reference scene made while the program runs gets its items' hotkeys bound.
    virtual void bindMappedVerticalItemHotkeys(RIRScene) {}
    virtual void removeConfig(const char *) {}
    virtual void removeConfig(const char *, qint64, const char *) {}
    // A renamed scene or group keeps its pairs under its new name.
    virtual void renameConfig(RIRSource, const char *, const char *) {}
    // The pairs of a scene or group, keyed "id-uuid" of the horizontal item, valued by the twin's id;
    // and one pair put back (an undo brings a deleted twin back).
    virtual QMap<QString, qint64> pairsOf(const char *) { return {}; }
    virtual void addConfig(const char *, const char *, qint64, qint64) {}
};

namespace vex::sourcelist {

void SetTwinMap(ISceneItemTwinMap *map);
ISceneItemTwinMap *TwinMap();
// The item's vertical twin, or null (no map installed, or no twin).
RIRSceneItem VerticalTwin(rir_sceneitem_t *item);
RIRSceneItem HorizontalTwin(rir_sceneitem_t *item);
// The item's vertical twin when that twin is selected, or null.
RIRSceneItem VerticalSelectedTwin(rir_sceneitem_t *item);
// While dual output is on, whether a vertical item shows a private reference
// scene in place of a group or scene; the scene it shows (null for a group
// source); and whether the item that shows it is locked (or missing).
bool IsReferenceSceneItem(rir_sceneitem_t *item);
rir_scene_t *ReferenceSceneOf(rir_sceneitem_t *item);
bool ReferenceSceneLocked(rir_sceneitem_t *item);

// The main window's current scene, or null.
RIRScene CurrentScene();
// The source of the current scene, or null.
RIRSource CurrentSceneSource();
// Makes the scene current (through the main window's transition), forced.
void SetCurrentScene(rir_source_t *scene);
// Queues the context bar's update without force.
void UpdateContextBarDeferred();
void UpdateEditMenu();
// Sources were dropped into a group (the type ids of its children).
void GroupChildrenAdded(const QStringList &childTypeIds);
void SaveProject();
bool SavingDisabled();
undo_stack *UndoStack();

// A scene snapshot for undo entries: "array" holds the given sources (or every item's
// source when sources is null) followed by the scene's own source; while dual output is on,
// "vertical_twins" holds the scene's vertical items and their pairs; serialised once.
RIRData BackupScene(rir_scene_t *scene, const std::vector<rir_source_t *> *sources = nullptr);
// One undo entry whose undo restores undoData's scene and redo redoData's.
void CreateSceneUndoRedoAction(const QString &name, RIRData undoData, RIRData redoData);

} // namespace vex::sourcelist
