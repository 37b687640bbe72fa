#pragma once
// The main window as the scene dock and the source list reach it (main thread);
// installed for as long as it lives.
#include <scene-dock-host.h>

class RIRBasic;

class RIRBasicSceneDockHost final : public ISceneDockHost
{
public:
    explicit RIRBasicSceneDockHost(RIRBasic &main);
    ~RIRBasicSceneDockHost() override;
    RIRBasicSceneDockHost(const RIRBasicSceneDockHost &) = delete;
    RIRBasicSceneDockHost &operator=(const RIRBasicSceneDockHost &) = delete;

    void SetScene(RIRScene scene) override;
    void SetCurrentScene(RIRSource scene, bool force) override;
    void SetCurrentSceneWithoutInterrupt(RIRSource scene, bool force) override;
    bool InterruptPrevTransiton() override;
    void OnScenesCurrentItemChanged() override;
    void OnScenesItemDoubleClicked() override;
    void OnScenesCustomContextMenuRequested(const VEXSceneItemView *item) override;
    void DeleteSelectedScene(RIRScene scene) override;
    void UpdateMultiviewProjectors() override;

    void SaveProject() override;
    void SaveProjectDeferred() override;
    void UpdateEditMenu() override;
    void UpdateContextBar(bool force) override;

    bool QueryRemoveSource(rir_source_t *source, QWidget *parent) override;
    bool QueryRemoveSourceItem(RIRSceneItem item) override;
    void CreatePropertiesWindow(rir_source_t *source, unsigned operationFlags) override;
    void DeletePropertiesWindow(RIRSource source) override;
    void DeleteFiltersWindow(RIRSource source) override;
    void ResetGroupTransforms(RIRSceneItem item) override;
    void GroupChildrenAdded(const QStringList &childTypeIds) override;
    void OnResizeCTClicked() override;

    void TransitionStopped() override;
    void TransitionFullyStopped() override;
    void OnTransitionSet() override;
    void OnTransitionDurationValueChanged(int milliseconds) override;
    void OnTransitionAdded() override;
    void OnTransitionRenamed() override;
    void OnTransitionRemoved(RIRSource transition) override;

private:
    RIRBasic &main;
};
