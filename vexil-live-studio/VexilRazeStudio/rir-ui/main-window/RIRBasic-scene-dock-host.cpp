#include "RIRBasic-scene-dock-host.h"

#include "RIRBasic.h"

#include <scene-dock-main.h>

RIRBasicSceneDockHost::RIRBasicSceneDockHost(RIRBasic &main) : main(main)
{
    vex::scenedock::SetHost(this);
}

RIRBasicSceneDockHost::~RIRBasicSceneDockHost()
{
    if (vex::scenedock::Host() == this)
        vex::scenedock::SetHost(nullptr);
}

void RIRBasicSceneDockHost::SetScene(RIRScene scene)
{
    main.SetScene(scene);
}

void RIRBasicSceneDockHost::SetCurrentScene(RIRSource scene, bool force)
{
    main.SetCurrentScene(scene, force);
}

void RIRBasicSceneDockHost::SetCurrentSceneWithoutInterrupt(RIRSource scene, bool force)
{
    main.SetCurrentSceneWithoutInterrupt(scene, force);
}

bool RIRBasicSceneDockHost::InterruptPrevTransiton()
{
    return main.InterruptPrevTransiton();
}

void RIRBasicSceneDockHost::OnScenesCurrentItemChanged()
{
    main.OnScenesCurrentItemChanged();
}

void RIRBasicSceneDockHost::OnScenesItemDoubleClicked()
{
    main.OnScenesItemDoubleClicked();
}

void RIRBasicSceneDockHost::OnScenesCustomContextMenuRequested(const VEXSceneItemView *item)
{
    main.OnScenesCustomContextMenuRequested(item);
}

void RIRBasicSceneDockHost::DeleteSelectedScene(RIRScene scene)
{
    main.DeleteSelectedScene(scene);
}

void RIRBasicSceneDockHost::UpdateMultiviewProjectors()
{
    main.UpdateMultiviewProjectors();
}

void RIRBasicSceneDockHost::SaveProject()
{
    main.SaveProject();
}

void RIRBasicSceneDockHost::SaveProjectDeferred()
{
    main.SaveProjectDeferred();
}

void RIRBasicSceneDockHost::UpdateEditMenu()
{
    main.UpdateEditMenu();
}

void RIRBasicSceneDockHost::UpdateContextBar(bool force)
{
    main.UpdateContextBar(force);
}

bool RIRBasicSceneDockHost::QueryRemoveSource(rir_source_t *source, QWidget *parent)
{
    return main.QueryRemoveSource(source, parent);
}

bool RIRBasicSceneDockHost::QueryRemoveSourceItem(RIRSceneItem item)
{
    return main.queryRemoveSourceItem(item);
}

void RIRBasicSceneDockHost::CreatePropertiesWindow(rir_source_t *source, unsigned operationFlags)
{
    main.CreatePropertiesWindow(source, operationFlags);
}

void RIRBasicSceneDockHost::DeletePropertiesWindow(RIRSource source)
{
    main.DeletePropertiesWindow(source);
}

void RIRBasicSceneDockHost::DeleteFiltersWindow(RIRSource source)
{
    main.DeleteFiltersWindow(source);
}

void RIRBasicSceneDockHost::ResetGroupTransforms(RIRSceneItem item)
{
    main.resetGroupTransforms(item);
}

void RIRBasicSceneDockHost::GroupChildrenAdded(const QStringList &childTypeIds)
{
    main.groupChildrenAdded(childTypeIds);
}

void RIRBasicSceneDockHost::OnResizeCTClicked()
{
    main.OnResizeCTClicked();
}

void RIRBasicSceneDockHost::TransitionStopped()
{
    main.TransitionStopped();
}

void RIRBasicSceneDockHost::TransitionFullyStopped()
{
    main.TransitionFullyStopped();
}

void RIRBasicSceneDockHost::OnTransitionSet()
{
    main.OnTransitionSet();
}

void RIRBasicSceneDockHost::OnTransitionDurationValueChanged(int milliseconds)
{
    main.OnTransitionDurationValueChanged(milliseconds);
}

void RIRBasicSceneDockHost::OnTransitionAdded()
{
    main.OnTransitionAdded();
}

void RIRBasicSceneDockHost::OnTransitionRenamed()
{
    main.OnTransitionRenamed();
}

void RIRBasicSceneDockHost::OnTransitionRemoved(RIRSource transition)
{
    main.onTransitionRemoved(transition);
}
