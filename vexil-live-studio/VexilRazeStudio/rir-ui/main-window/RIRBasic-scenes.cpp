// The scene dock of the main window and the scene switch through the program's
// transition: the dock is filled from the loaded collection in its saved order, a
// click on a tile switches scenes through the transition the transitions view set.
#include "RIRBasic.h"

#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <preview-state.h>
#include <scene-dock-main.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-transition.h>

#include <liblog.h>

#define SCENES_MODULE "main/scene"

VEXSceneListView *RIRBasic::SceneDock() const
{
    return findChild<VEXSceneListView *>(QStringLiteral("scenesFrame"));
}

RIRSource RIRBasic::GetProgramSource()
{
    return vex::preview::ProgramSource();
}

void RIRBasic::SetScene(RIRScene scene)
{
    rir_source_t *source = scene ? rir_scene_get_source(scene) : nullptr;
    if (!source)
        return;
    if (source != currentScene) {
        rir_source_t *previous = currentScene;
        currentScene = rir_source_get_ref(source);
        rir_source_release(previous);
        VEX_LOG_INFO(SCENES_MODULE, "Current scene is changed : '%s' [%p]", rir_source_get_name(source),
                     static_cast<void *>(source));
    }
    vex::preview::SetCurrentSceneSource(source);
}

void RIRBasic::TransitionToScene(rir_source_t *scene)
{
    RIRSourceAutoRelease output(rir_get_output_source(0));
    if (output.Get() && rir_source_get_type(output.Get()) == RIR_SOURCE_TYPE_TRANSITION) {
        VEXSceneListView *dock = SceneDock();
        const int duration = dock ? dock->GetTransitionDurationValue() : collection.transitionDuration;
        RIRSourceAutoRelease active(rir_transition_get_active_source(output.Get()));
        if (active.Get() != scene)
            rir_transition_start(output.Get(), RIR_TRANSITION_MODE_AUTO, uint32_t(std::max(duration, 0)), scene);
        return;
    }
    rir_set_output_source(0, scene);
}

bool RIRBasic::InterruptPrevTransiton()
{
    if (vex::preview::StudioModeActive())
        return false;
    RIRSourceAutoRelease output(rir_get_output_source(0));
    if (!output.Get() || rir_source_get_type(output.Get()) != RIR_SOURCE_TYPE_TRANSITION)
        return false;
    const float time = rir_transition_get_time(output.Get());
    if (time <= 0.0f || time >= 1.0f)
        return false;
    rir_transition_interrupt(output.Get());
    return true;
}

void RIRBasic::SetCurrentSceneWithoutInterrupt(RIRSource scene, bool)
{
    if (!scene)
        return;
    TransitionToScene(scene);
    SetCurrentScene(scene, false);
    if (VEXSceneListView *dock = SceneDock()) {
        for (VEXSceneItemView *view : dock->FindItems(QString::fromUtf8(rir_source_get_name(scene))))
            dock->SetCurrentItem(view);
    }
}

void RIRBasic::TransitionStopped() {}

void RIRBasic::TransitionFullyStopped() {}

void RIRBasic::OnScenesCurrentItemChanged()
{
    UpdateContextBar(false);
}

std::vector<std::string> RIRBasic::SceneDockOrder() const
{
    std::vector<std::string> order;
    for (const QString &name : VEXSceneDataMgr::Instance()->GetAllSceneName())
        order.push_back(name.toStdString());
    return order;
}

void RIRBasic::FillSceneDock()
{
    VEXSceneListView *dock = SceneDock();
    if (!dock)
        return;
    VEXSceneDataMgr::Instance()->DeleteAllData();
    dock->SetSceneDisplayMethod(VEXSceneDisplay::ReadConfiguredMethod());
    for (const std::string &name : collection.sceneOrder) {
        RIRSourceAutoRelease source(rir_get_source_by_name(name.c_str()));
        rir_scene_t *scene = source.Get() ? rir_scene_from_source(source.Get()) : nullptr;
        if (scene)
            dock->AddScene(QString::fromStdString(name), scene, SignalContainer<RIRScene>{}, true);
    }

    // The built-in transitions; the dock's combo keeps them.
    QList<RIRSource> builtIn;
    for (const char *id : {"fade_transition", "cut_transition"}) {
        RIRSourceAutoRelease transition(rir_source_create_private(id, rir_source_get_display_name(id), nullptr));
        if (transition.Get())
            builtIn.append(RIRSource(transition.Get()));
    }
    dock->ClearTransition();
    dock->AddTransitionsItem(builtIn);
    for (const RIRSource &transition : builtIn)
        dock->InitTransition(transition);
    dock->SetLoadTransitionsData(nullptr, builtIn.isEmpty() ? nullptr : builtIn.front().Get(),
                                 collection.transitionDuration, collection.currentTransition.c_str(), nullptr, nullptr);
    RIRSourceAutoRelease output(rir_get_output_source(0));
    if (output.Get() && rir_source_get_type(output.Get()) == RIR_SOURCE_TYPE_TRANSITION && currentScene)
        rir_transition_set(output.Get(), currentScene);

    dock->RefreshScene(true);
    if (currentScene)
        dock->SetCurrentItem(QString::fromUtf8(rir_source_get_name(currentScene)));
    dock->SetRenderCallback();
}

void RIRBasic::InitSceneDock()
{
    vex::scenedock::SetUndoStackProvider([this] { return &undo_s; });
}

void RIRBasic::ClearSceneDock()
{
    VEXSceneDataMgr::Instance()->DeleteAllData();
    if (VEXSceneListView *dock = SceneDock())
        dock->ClearTransition();
    vex::preview::SetCurrentSceneSource(nullptr);
}
