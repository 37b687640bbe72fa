// Scene switching through the transition of output channel 0: the current scene
// set at once or through the transition the transitions view chose, a scene's own
// override transition and duration, fading to and from black, and the clean-up
// when a transition stops.
#include "RIRBasic.h"
#include "RIRBasicStudioMode.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <VEXEdits.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <preview-state.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-performance.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-transition.h>

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Milliseconds. It also stands in as the general transition duration when the scene dock or its
// transitions view is missing.
constexpr int kDefaultOverrideDuration = 300;
// The virtual camera's output type that follows the preview.
constexpr int kVirtualCamPreviewOutput = 4;

// The scene's private settings with the override's default duration set.
rir_data_t *overrideSettings(rir_source_t *scene)
{
    // The caller takes over this reference and has to release it, as GetOverrideTransitionDuration
    // and CreatePerSceneTransitionMenu do.
    rir_data_t *settings = rir_source_get_private_settings(scene);
    // A default is read only while the scene has no value of its own, so a duration the user
    // stored stays as it is.
    if (settings)
        rir_data_set_default_int(settings, "transition_duration", kDefaultOverrideDuration);
    return settings;
}

} // namespace

// Builds one private transition for each type that needs no configuration, lets the dock prepare
// it and then hands the dock the whole list. The fade and cut pointers are cleared first, so they
// stay null when a type is not available.
void RIRBasic::InitDefaultTransitions()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "InitDefaultTransitions", __FILE__,
                                              __LINE__, "");
    VEXSceneListView *dock = SceneDock();
    QList<RIRSource> transitions;
    fadeTransition = nullptr;
    cutTransition = nullptr;
    const char *id = nullptr;
    for (size_t idx = 0; rir_enum_transition_types(idx, &id); ++idx) {
        // Configurable types are passed over because the sources made here get no settings.
        if (!id || rir_is_source_configurable(id))
            continue;
        RIRSourceAutoRelease transition(rir_source_create_private(id, rir_source_get_display_name(id), nullptr));
        if (!transition.Get())
            continue;
        if (dock)
            dock->InitTransition(transition.Get());
        // The loop's own reference is released at the end of each pass, so the list has to hold
        // one of its own.
        transitions.append(RIRSource(transition.Get()));
        if (strcmp(id, "fade_transition") == 0)
            fadeTransition = transition.Get();
        else if (strcmp(id, "cut_transition") == 0)
            cutTransition = transition.Get();
    }
    // Added in one go after the loop, when each transition has already been through
    // InitTransition.
    if (dock)
        dock->AddTransitionsItem(transitions);
}

QComboBox *RIRBasic::GetTransitionCombobox()
{
    VEXSceneListView *dock = SceneDock();
    return dock ? dock->GetTransitionCombobox() : nullptr;
}

// The transition picked in the dock, which is not necessarily the one on channel 0: during a scene
// override the two differ, and TransitionFullyStopped uses this one to restore the channel.
RIRSource RIRBasic::GetCurrentTransition()
{
    VEXSceneListView *dock = SceneDock();
    return dock ? dock->GetCurrentTransition() : RIRSource();
}

QSpinBox *RIRBasic::GetTransitionDurationSpinBox()
{
    VEXSceneListView *dock = SceneDock();
    return dock ? dock->GetTransitionDurationSpinBox() : nullptr;
}

// Falls back to 300 when there is no dock or no transitions view, so that TransitionToScene has a
// duration to work with in either case.
int RIRBasic::GetTransitionDuration()
{
    VEXSceneListView *dock = SceneDock();
    return dock && dock->TransitionsView() ? dock->GetTransitionDurationValue() : kDefaultOverrideDuration;
}

// Outside studio mode the program's own transition may still be running. It is interrupted first,
// and the switch is queued instead of being done here, so a caller can't count on the scene having
// changed on return. In studio mode only the preview changes, so nothing needs interrupting.
void RIRBasic::SetCurrentScene(RIRSource scene, bool force)
{
    if (!PreviewProgramMode()) {
        RIRSourceAutoRelease transition(rir_get_output_source(0));
        if (transition.Get() && rir_source_get_type(transition.Get()) == RIR_SOURCE_TYPE_TRANSITION &&
            rir_transition_interrupt(transition.Get())) {
            // The interrupted transition ends first; the switch follows on the next pass.
            vex_async_call(this, [this, scene] {
                if (scene)
                    SetCurrentSceneWithoutInterrupt(scene, false);
            });
            return;
        }
    }
    SetCurrentSceneWithoutInterrupt(scene, force);
}

void RIRBasic::SetCurrentScene(rir_scene_t *scene, bool force)
{
    SetCurrentScene(RIRSource(scene ? rir_scene_get_source(scene) : nullptr), force);
}

// Sends the scene to the program, or to the preview in studio mode, then brings the scene list,
// the source selection, the context bar and the menus in line with it. An empty scene still
// refreshes the interface but skips the pen view and the log.
void RIRBasic::SetCurrentSceneWithoutInterrupt(RIRSource scene, bool force)
{
    rir_source_t *source = scene.Get();
    if (!PreviewProgramMode()) {
        TransitionToScene(scene, force);
    } else {
        studioMode->ShowInPreview(scene);
    }

    // When the switch came from the scene list, the current scene already matches and the loop is
    // skipped. A switch from elsewhere has to find the matching list entry and select it.
    RIRSourceAutoRelease current(GetCurrentScene());
    if (current.Get() != source) {
        VEXSceneListView *dock = SceneDock();
        for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector()) {
            VEXSceneItemView *view = entry.second;
            const RIRScene viewScene = view ? view->GetData() : RIRScene();
            if (!viewScene || rir_scene_get_source(viewScene) != source)
                continue;
            if (dock)
                dock->SetCurrentItem(view);
            else
                SetScene(viewScene);
            // Only a virtual camera set to follow the preview needs a new source here; other types
            // do not depend on the selected scene.
            if (vcamEnabled && vcamConfig.type == kVirtualCamPreviewOutput && outputHandler.operator->())
                outputHandler->UpdateVirtualCamOutputSource();
            OnEvent(RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED);
            break;
        }
    }

    UpdateSceneSelection(scene);
    UpdateContextBarDeferred(true);
    UpdateEditMenu();
    ResetUI();

    if (source) {
        UpdateDrawPenView(scene, loadingCollection);
        // Forced switches, and those made while saving is blocked, are not logged as the user's.
        // The flag changes nothing but the wording.
        const bool userSwitch = !force && saveBlockCount.load() == 0;
        blog(LOG_INFO, "%s to scene '%s'", userSwitch ? "User switched" : "Switched", rir_source_get_name(source));
    }
}

void RIRBasic::TransitionToScene(rir_scene_t *scene, bool force)
{
    TransitionToScene(RIRSource(scene ? rir_scene_get_source(scene) : nullptr), force);
}

// Takes a scene to the program in stages: studio bookkeeping and duplication, the checks on
// channel 0, an immediate set if forced, the choice of transition and duration, and at last the
// start. quick uses quickDuration and ignores the scene's override, black toggles the fade to
// black, and manual leaves the progress to the T-bar. A source that is not a scene is ignored.
void RIRBasic::TransitionToScene(RIRSource source, bool force, bool quick, int quickDuration, bool black, bool manual)
{
    rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr;
    if (!scene)
        return;

    // Declared at function level so that the duplicate's reference lasts until the transition has
    // been started with it.
    RIRSceneAutoRelease duplicate;
    const bool studio = PreviewProgramMode();
    if (studio) {
        if (VEXSceneListView *dock = SceneDock())
            dock->OnPreviewSceneChanged();
        studioTitleProgramScene(QString::fromUtf8(rir_source_get_name(source)));

        studioMode->ProgramSwitched(source);
        collection.programScene = rir_source_get_name(source) ? rir_source_get_name(source) : "";

        // Choosing the scene the program already shows does nothing when the program uses the
        // scene itself. With duplication it goes on, because the preview may have been edited
        // since the last copy was made.
        if (!force && !black) {
            RIRSource lastProgram = studioMode->LastProgramScene();
            if (!studioMode->SceneDuplication() && lastProgram.Get() == source.Get())
                return;
        }
        // Copies keep the program's source properties apart from edits in the preview, while
        // references share the sources and separate only the scene's layout. From here on source
        // stands for the duplicate, if one could be made.
        if (studioMode->SceneDuplication()) {
            // The program shows a private duplicate, so that editing the preview leaves it alone.
            duplicate = RIRSceneAutoRelease(rir_scene_duplicate(
                scene, rir_source_get_name(source),
                studioMode->EditProperties() ? RIR_SCENE_DUP_PRIVATE_COPY : RIR_SCENE_DUP_PRIVATE_REFS));
            if (duplicate.Get())
                source = RIRSource(rir_scene_get_source(duplicate.Get()));
        }
    } else {
        collection.programScene = rir_source_get_name(source) ? rir_source_get_name(source) : "";
    }

    RIRSourceAutoRelease transition(rir_get_output_source(0));
    // Without a transition on channel 0 the switch is dropped (the duplicate goes with it).
    if (!transition.Get() || rir_source_get_type(transition.Get()) != RIR_SOURCE_TYPE_TRANSITION)
        return;

    // A time strictly between 0 and 1 means a transition is under way. At 0.4 a further studio
    // switch is dropped, while 0.0 and 1.0 both count as idle.
    const float time = rir_transition_get_time(transition.Get());
    if (studio && time > 0.0f && time < 1.0f)
        return;

    // This has to come before the fade-to-black state is changed below, since the log tells a fade
    // out from a fade in by whether a scene is still stored there.
    if (studio) {
        if (!black && !manual) {
            blog(LOG_INFO, "User switched Program to scene '%s'", rir_source_get_name(source));
        } else if (black && studioMode->FadeToBlack()) {
            blog(LOG_INFO, "User faded from black to scene '%s'", rir_source_get_name(studioMode->FadeToBlack()));
        } else if (black) {
            RIRSourceAutoRelease active(rir_transition_get_active_source(transition.Get()));
            blog(LOG_INFO, "User faded from scene '%s' to black",
                 active.Get() ? rir_source_get_name(active.Get()) : "");
        } else {
            blog(LOG_INFO, "User started manual transition to scene '%s'", rir_source_get_name(source));
        }
    }

    // Nothing is started on this path, so no stop handler will report the change; the scene event
    // is therefore sent from here.
    if (force) {
        rir_transition_set(transition.Get(), source);
        OnEvent(RIR_FRONTEND_EVENT_SCENE_CHANGED);
        return;
    }

    rir_source_t *active = transition.Get();
    int duration = GetTransitionDuration();
    RIRSource override = GetOverrideTransition(source);
    // The flag keeps a second override from being swapped in before the first one is undone. A
    // quick transition stays with what is on channel 0.
    if (override && !overridingTransition && !quick) {
        active = override.Get();
        duration = GetOverrideTransitionDuration(source);
        OverrideTransition(override);
        // Set before the start, so that TransitionFullyStopped also restores the chosen transition
        // when the start fails.
        overridingTransition = true;
    }

    // The first black request stores the scene and fades to an empty target. The next one fades
    // back to the stored scene, not to the source passed in, and clears the store. An ordinary
    // switch clears it too, so a later request begins with a fade out again.
    RIRSource target = source;
    if (black && !studioMode->FadeToBlack()) {
        studioMode->SetFadeToBlack(source);
        target = RIRSource();
    } else if (black) {
        target = studioMode->FadeToBlack();
        studioMode->SetFadeToBlack(RIRSource());
    } else {
        studioMode->SetFadeToBlack(RIRSource());
    }

    // Both TransitionStopped and TransitionFullyStopped turn the widgets on again.
    EnableTransitionWidgets(false);
    // The lower bound matters because of the unsigned cast: -1 would otherwise become 4294967295
    // ms.
    const uint32_t ms = uint32_t(std::max(quick ? quickDuration : duration, 0));
    // A refused start would leave the widgets disabled and the override on channel 0, so the
    // clean-up is run directly.
    if (!rir_transition_start(active, manual ? RIR_TRANSITION_MODE_MANUAL : RIR_TRANSITION_MODE_AUTO, ms, target))
        TransitionFullyStopped();
}

// In studio mode GetCurrentScene gives the scene being previewed, and this sends it to the program
// through the normal, unforced path.
void RIRBasic::TransitionClicked()
{
    if (!PreviewProgramMode())
        return;
    RIRSourceAutoRelease current(GetCurrentScene());
    TransitionToScene(RIRSource(current.Get()), false);
}

namespace {
// The T-bar's full travel.
constexpr int kTBarPrecision = 1024;
} // namespace

// Drives a manual transition from the bar. The first move away from 0 starts it with the previewed
// scene, and later moves only set its progress. A bar resting at 0 starts nothing.
void RIRBasic::TBarChanged(int position)
{
    if (!PreviewProgramMode())
        return;
    position = std::clamp(position, 0, kTBarPrecision);
    if (!tBarActive) {
        if (position == 0)
            return;
        RIRSourceAutoRelease preview(GetCurrentScene());
        TransitionToScene(RIRSource(preview.Get()), false, false, 0, false, true);
        RIRSourceAutoRelease started(rir_get_output_source(0));
        // TransitionToScene returns nothing and can give up early, so the start is judged by its
        // effect: channel 0 must hold a transition that has not reached its end. Otherwise the
        // next move tries again.
        tBarActive = started.Get() && rir_source_get_type(started.Get()) == RIR_SOURCE_TYPE_TRANSITION &&
                     rir_transition_get_time(started.Get()) < 1.0f;
        if (!tBarActive)
            return;
    }
    tBarPosition = position;
    // Position 256 of 1024 sets the time to 0.25, and 1024 sets exactly 1.0.
    RIRSourceAutoRelease transition(rir_get_output_source(0));
    // At the end of its travel the transition finishes by itself.
    rir_transition_set_manual_time(transition.Get(), float(position) / float(kTBarPrecision));
    // Cleared at the full travel so that the release that follows is not taken for a cancel.
    if (position == kTBarPrecision)
        tBarActive = false;
}

// Acts only while a manual transition is unfinished. After a full travel tBarActive is already
// false, and letting go of the bar changes nothing.
void RIRBasic::TBarReleased()
{
    if (!tBarActive)
        return;
    tBarActive = false;
    tBarPosition = 0;
    // Released before the end: the program goes back to the scene it showed.
    RIRSourceAutoRelease transition(rir_get_output_source(0));
    if (!transition.Get() || !studioMode->LastProgramScene())
        return;
    // ProgramBack undoes the bookkeeping that ProgramSwitched did when the bar first moved. The
    // stored program name and the title must follow, or they would go on naming the scene that was
    // never fully reached.
    const RIRSource previous = studioMode->ProgramBack();
    const char *name = rir_source_get_name(previous);
    collection.programScene = name ? name : "";
    studioTitleProgramScene(QString::fromUtf8(name ? name : ""));
    // The earlier scene is set at once; there is no transition back.
    rir_transition_set(transition.Get(), previous);
    EnableTransitionWidgets(true);
    blog(LOG_INFO, "User cancelled manual transition, program stays on scene '%s'", name ? name : "");
}

// Does only the interrupting half of SetCurrentScene and leaves the switch to the caller. The
// result is true when a transition was really interrupted, and false in studio mode or when
// channel 0 holds no transition.
bool RIRBasic::InterruptPrevTransiton()
{
    if (PreviewProgramMode())
        return false;
    RIRSourceAutoRelease transition(rir_get_output_source(0));
    if (!transition.Get() || rir_source_get_type(transition.Get()) != RIR_SOURCE_TYPE_TRANSITION)
        return false;
    return rir_transition_interrupt(transition.Get());
}

// Replaces the transition on channel 0. It works in both directions: TransitionToScene brings in a
// scene's override with it, and TransitionFullyStopped brings the chosen one back. An empty
// transition, or the one already in place, changes nothing.
void RIRBasic::OverrideTransition(RIRSource transition)
{
    RIRSourceAutoRelease old(rir_get_output_source(0));
    if (!transition || transition.Get() == old.Get())
        return;
    // The channel has to change between begin and end, with both transitions still alive, so that
    // the new one takes over from the old one as a single swap.
    rir_transition_swap_begin(transition, old.Get());
    rir_set_output_source(0, transition);
    rir_transition_swap_end(transition, old.Get());
}

// Looks up the transition the scene names in its private settings. No name, a name the dock
// doesn't know or a missing dock gives an empty source, which TransitionToScene takes as no
// override.
RIRSource RIRBasic::GetOverrideTransition(RIRSource source)
{
    if (!source)
        return RIRSource();
    rir_data_t *settings = rir_source_get_private_settings(source);
    const char *name = settings ? rir_data_get_string(settings, "transition") : nullptr;
    RIRSource found;
    VEXSceneListView *dock = SceneDock();
    if (name && *name && dock)
        found = RIRSource(dock->FindTransition(name));
    // The name points into the settings, so they may be released only after the lookup.
    rir_data_release(settings);
    return found;
}

// Reads through the default, so a scene with an override but no stored duration gets 300 ms.
int RIRBasic::GetOverrideTransitionDuration(RIRSource source)
{
    if (!source)
        return kDefaultOverrideDuration;
    rir_data_t *settings = overrideSettings(source);
    const int duration = settings ? int(rir_data_get_int(settings, "transition_duration")) : kDefaultOverrideDuration;
    rir_data_release(settings);
    return duration;
}

// Keeps the dock's controls and the studio title in the same state, so they are switched together.
void RIRBasic::EnableTransitionWidgets(bool enable)
{
    if (VEXSceneListView *dock = SceneDock())
        dock->EnableTransitionWidgets(enable);
    studioTitleApplyEnabled(enable);
}

// Reports the end of a transition. The widgets and indicators are updated before the events go
// out, so listeners find the interface already up to date, and the stop event comes before the
// scene event.
void RIRBasic::TransitionStopped()
{
    EnableTransitionWidgets(true);
    UpdatePreviewProgramIndicators();
    OnEvent(RIR_FRONTEND_EVENT_TRANSITION_STOPPED);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_CHANGED);
}

// Cleans up after a transition, and after one that failed to start. If an override was in use, the
// transition chosen in the dock goes back on channel 0; without this, later scenes would keep
// using the override.
void RIRBasic::TransitionFullyStopped()
{
    EnableTransitionWidgets(true);
    if (overridingTransition) {
        OverrideTransition(GetCurrentTransition());
        overridingTransition = false;
    }
}

// Builds the menu for the current scene's override: a None entry, one entry for each transition in
// the dock, and the duration. The choices go into the scene's private settings, where
// GetOverrideTransition and GetOverrideTransitionDuration read them at the next switch.
QMenu *RIRBasic::CreatePerSceneTransitionMenu()
{
    RIRSourceAutoRelease scene(GetCurrentScene());
    auto *menu = new QMenu(QTStr("TransitionOverride"), this); // kept by the window until the next one
    rir_data_t *settings = scene.Get() ? overrideSettings(scene.Get()) : nullptr;
    // Copied into a QString because the settings are released before the entries are built.
    const QString stored = settings ? QString::fromUtf8(rir_data_get_string(settings, "transition")) : QString();
    const int duration = settings ? int(rir_data_get_int(settings, "transition_duration")) : kDefaultOverrideDuration;
    rir_data_release(settings);

    auto *spin = new VEXSpinBox(menu);
    spin->setObjectName(QStringLiteral("transitionOverrideDuration"));
    spin->setMinimum(50);
    spin->setMaximum(20000);
    spin->setSingleStep(50);
    spin->setSuffix(QStringLiteral(" ms"));
    // Set before the signal is connected, so opening the menu writes nothing. A stored value
    // outside the range is only shown clamped: 20 appears as 50 and stays 20 until the user
    // changes it.
    spin->setValue(duration);
    connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
        // The scene is looked up when the value changes, so the duration goes to the scene that is
        // current then, not to the one the menu was built for.
        RIRSourceAutoRelease current(GetCurrentScene());
        if (rir_data_t *own = current.Get() ? rir_source_get_private_settings(current.Get()) : nullptr) {
            rir_data_set_int(own, "transition_duration", value);
            rir_data_release(own);
        }
        VEX_LOG_INFO(MAIN_MENU_MODULE, "Scene Transition Duration is %d ms.", value);
    });

    VEXSceneListView *dock = SceneDock();
    const int count = dock ? dock->GetTransitionComboBoxCount() : 0;
    // Index -1 is the None entry. It keeps an empty name, so it is the one checked when the scene
    // has no override, and it is there even without a dock.
    for (int i = -1; i < count; ++i) {
        QString name;
        if (i >= 0) {
            const RIRSource transition = dock->GetTransitionComboItem(i);
            if (!transition)
                continue;
            name = QString::fromUtf8(rir_source_get_name(transition));
        }
        QAction *action = menu->addAction(name.isEmpty() ? QTStr("None") : name);
        action->setCheckable(true);
        action->setChecked(name == stored);
        action->setProperty("transition_index", i);
        connect(action, &QAction::triggered, this, [this, i] {
            RIRSourceAutoRelease current(GetCurrentScene());
            rir_data_t *own = current.Get() ? rir_source_get_private_settings(current.Get()) : nullptr;
            if (!own)
                return;
            if (i < 0) {
                // An empty name is how no override is stored; GetOverrideTransition skips the
                // lookup for it.
                rir_data_set_string(own, "transition", "");
                VEX_LOG_INFO(MAIN_MENU_MODULE, "Scene Transition Name is empty.");
            } else if (VEXSceneListView *list = SceneDock()) {
                // Only the index was captured, so the transition is fetched again at the click and
                // may be gone by then. In that case the stored name stays unchanged.
                const RIRSource transition = list->GetTransitionComboItem(i);
                if (transition) {
                    const char *chosen = rir_source_get_name(transition);
                    rir_data_set_string(own, "transition", chosen ? chosen : "");
                    VEX_LOG_INFO(MAIN_MENU_MODULE, "Scene Transition Name is %s.", chosen ? chosen : "null");
                }
            }
            rir_data_release(own);
        });
    }
    menu->addSeparator();
    auto *widgetAction = new QWidgetAction(menu);
    // The action takes ownership of the spin box, so it goes away together with the menu.
    widgetAction->setDefaultWidget(spin);
    menu->addAction(widgetAction);
    return menu;
}
