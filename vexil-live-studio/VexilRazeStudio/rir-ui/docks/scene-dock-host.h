#pragma once
// What the scene dock, the source list and the context-bar widgets need of the main
// window above them (main thread). The main window installs its host
// (vex::scenedock::SetHost); without one the calls do nothing.
#include <rir/rir.hpp>

#include <QStringList>

class QWidget;
class VEXSceneItemView;

class ISceneDockHost
{
public:
    virtual ~ISceneDockHost() = default;

    // Scenes of the dock.
    virtual void SetScene(RIRScene scene) = 0;
    virtual void SetCurrentScene(RIRSource scene, bool force) = 0;
    virtual void SetCurrentSceneWithoutInterrupt(RIRSource scene, bool force) = 0;
    // Ends a running transition at once; false when none ran.
    virtual bool InterruptPrevTransiton() = 0;
    virtual void OnScenesCurrentItemChanged() = 0;
    virtual void OnScenesItemDoubleClicked() = 0;
    virtual void OnScenesCustomContextMenuRequested(const VEXSceneItemView *item) = 0;
    virtual void DeleteSelectedScene(RIRScene scene) = 0;
    virtual void UpdateMultiviewProjectors() = 0;

    // Saving, the edit menu and the context bar.
    virtual void SaveProject() = 0;
    virtual void SaveProjectDeferred() = 0;
    virtual void UpdateEditMenu() = 0;
    virtual void UpdateContextBar(bool force) = 0;

    // Sources and their windows.
    // Asks the user to confirm removing the source (parent of the question).
    virtual bool QueryRemoveSource(rir_source_t *source, QWidget *parent) = 0;
    // A row's delete button: asks, removes the item with an undo step; false when refused.
    virtual bool QueryRemoveSourceItem(RIRSceneItem item) = 0;
    virtual void CreatePropertiesWindow(rir_source_t *source, unsigned operationFlags) = 0;
    virtual void DeletePropertiesWindow(RIRSource source) = 0;
    virtual void DeleteFiltersWindow(RIRSource source) = 0;
    virtual void ResetGroupTransforms(RIRSceneItem item) = 0;
    // Sources were dropped into a group: the type ids of the group's children.
    virtual void GroupChildrenAdded(const QStringList &childTypeIds) = 0;
    // The chat template toolbar's resize button.
    virtual void OnResizeCTClicked() = 0;

    // Transitions of the dock.
    virtual void TransitionStopped() = 0;
    virtual void TransitionFullyStopped() = 0;
    virtual void OnTransitionSet() = 0;
    virtual void OnTransitionDurationValueChanged(int milliseconds) = 0;
    virtual void OnTransitionAdded() = 0;
    virtual void OnTransitionRenamed() = 0;
    virtual void OnTransitionRemoved(RIRSource transition) = 0;
};
