/*
 * Stands in for the program's main window and keeps a record of what the list asks of it: the
 * calls that tests check raise counters or append to lists, while most others do nothing or answer
 * false. Creating the window registers it and its undo stack with the scene dock, and destroying
 * it withdraws both. A test sets the current scene and then calls WatchCurrentScene; from then on
 * each item_add signal of that scene leads to a row in the window's SourceTree. Separate helpers
 * read a dialog's labels and render one source through a display's draw callback.
 */
#pragma once
// A small main window for the source list's tests: it holds a current scene, implements
// the scene dock's host that the list and the context-bar widgets reach, and owns the
// undo history.
#include "preview-test-support.h"

#include <RIRMainWindow.h>
#include <SourceTree.h>
#include <scene-dock-main.h>
#include <undo_stack.h>
#include <vex-async.h>

#include <rir/rir.hpp>

#include <QDialog>
#include <QLabel>
#include <QStringList>

// Real windows on the test's X server when there is one, so that displays can draw.
#include "vex-test-x11.h"

class SourceListMainWindow : public RIRMainWindow, public ISceneDockHost
{
public:
    SourceListMainWindow() : undo([] { return undo_stack::menu_actions{}; })
    {
        vex::scenedock::SetUndoStackProvider([this] { return &undo; });
        vex::scenedock::SetHost(this);
    }
    ~SourceListMainWindow() override
    {
        // The members die after this body and the child widgets later still, in the base class, so
        // the dock must let go of both pointers first.
        vex::scenedock::SetHost(nullptr);
        vex::scenedock::SetUndoStackProvider({});
    }

    bool RIRInit() override { return true; }
    void SysTrayNotify(const QString &, QSystemTrayIcon::MessageIcon) override {}
    rir_source_t *GetCurrentScene() override
    {
        // Takes a new reference, which the caller must release.
        return current ? rir_source_get_ref(rir_scene_get_source(current)) : nullptr;
    }

    // Adds items that librir adds to the current scene to the source list, as the program's
    // main window does.
    void WatchCurrentScene()
    {
        // Needs a current scene. The connection stays with that scene's signals even when current
        // changes later.
        itemAdd.Connect(
            rir_source_get_signal_handler(rir_scene_get_source(current)), "item_add",
            [](void *data, calldata_t *cd) {
                auto *window = static_cast<SourceListMainWindow *>(data);
                // The item is read from cd during the signal; the deferred call captures the item
                // and never touches cd.
                const RIRSceneItem item(static_cast<rir_sceneitem_t *>(calldata_ptr(cd, "item")));
                vex_async_call(window, [window, item] { window->AddSceneItem(item); });
            },
            this);
    }

    RIRScene current;
    RIRSignal itemAdd;
    undo_stack undo;
    int saves = 0;
    int contextBarUpdates = 0;
    QStringList sceneSwitches;
    QStringList removeRequests;
    // The children's type ids of each drop into a group.
    QList<QStringList> groupChildren;

    void AddSceneItem(RIRSceneItem item)
    {
        auto *tree = findChild<SourceTree *>();
        // The call is deferred, so by now the tree may not exist or another scene may be current;
        // such an item gets no row.
        if (!tree || rir_sceneitem_get_scene(item) != current.Get())
            return;
        tree->resetMousePressed();
        tree->GetStm()->Add(item);
    }
    void SaveProject() override { ++saves; }
    void UpdateContextBar(bool) override { ++contextBarUpdates; }
    void SetCurrentScene(RIRSource scene, bool) override
    {
        current = rir_scene_from_source(scene);
        sceneSwitches << QString::fromUtf8(rir_source_get_name(scene));
    }
    // Shows no dialog: the request is only noted by source name, and the answer is false.
    bool QueryRemoveSourceItem(RIRSceneItem item) override
    {
        removeRequests << QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item)));
        return false;
    }

    void SetScene(RIRScene) override {}
    void SetCurrentSceneWithoutInterrupt(RIRSource, bool) override {}
    bool InterruptPrevTransiton() override { return false; }
    void OnScenesCurrentItemChanged() override {}
    void OnScenesItemDoubleClicked() override {}
    void OnScenesCustomContextMenuRequested(const VEXSceneItemView *) override {}
    void DeleteSelectedScene(RIRScene) override {}
    void UpdateMultiviewProjectors() override {}
    void SaveProjectDeferred() override {}
    void UpdateEditMenu() override {}
    bool QueryRemoveSource(rir_source_t *, QWidget *) override { return false; }
    void CreatePropertiesWindow(rir_source_t *, unsigned) override {}
    void DeletePropertiesWindow(RIRSource) override {}
    void DeleteFiltersWindow(RIRSource) override {}
    void ResetGroupTransforms(RIRSceneItem) override {}
    // One entry per call: Backdrop dropped into a group of Caption and Logo appends one list of
    // three type ids.
    void GroupChildrenAdded(const QStringList &childTypeIds) override { groupChildren.append(childTypeIds); }
    void OnResizeCTClicked() override {}
    void TransitionStopped() override {}
    void TransitionFullyStopped() override {}
    void OnTransitionSet() override {}
    void OnTransitionDurationValueChanged(int) override {}
    void OnTransitionAdded() override {}
    void OnTransitionRenamed() override {}
    void OnTransitionRemoved(RIRSource) override {}
};

// The texts of every label of a dialog, joined by new lines.
inline QString DialogText(QDialog *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

#include <RIRQTDisplay.h>

#include <rir/graphics.h>

#include <QVBoxLayout>

// A window whose display shows one source, filling it, for checks of what a source draws.
class SourceDisplay : public QWidget
{
public:
    // Keeps a plain pointer, so the caller must hold the source for as long as this widget lives.
    explicit SourceDisplay(rir_source_t *shown) : source(shown)
    {
        rir_source_inc_showing(source);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        display = new RIRQTDisplay(this);
        layout->addWidget(display);
        // The draw callback needs the display's handle, so it is added once the display reports
        // its creation.
        QObject::connect(display, &RIRQTDisplay::DisplayCreated, display, [this](RIRQTDisplay *created) {
            rir_display_add_draw_callback(created->GetDisplayHandle(), &SourceDisplay::Draw, source);
        });
        resize(160, 90);
    }
    ~SourceDisplay() override
    {
        // Without a handle no callback was added. Removal repeats the same function and source
        // that were registered.
        if (display->GetDisplayHandle())
            rir_display_remove_draw_callback(display->GetDisplayHandle(), &SourceDisplay::Draw, source);
        rir_source_dec_showing(source);
    }
    rir_display_t *Handle() const { return display->GetDisplayHandle(); }

private:
    static void Draw(void *data, uint32_t cx, uint32_t cy)
    {
        auto *shown = static_cast<rir_source_t *>(data);
        // A source that reports zero size still gets a projection one unit wide and high, not an
        // empty range.
        const uint32_t w = std::max(1u, rir_source_get_width(shown));
        const uint32_t h = std::max(1u, rir_source_get_height(shown));
        gs_viewport_push();
        gs_projection_push();
        // The projection is in source pixels and the viewport in display pixels, so the source is
        // stretched without keeping its aspect: 32x32 on 160x90 scales by 5 across and 2.8125
        // down.
        gs_ortho(0.0f, float(w), 0.0f, float(h), -100.0f, 100.0f);
        gs_set_viewport(0, 0, int(cx), int(cy));
        rir_source_video_render(shown);
        gs_projection_pop();
        gs_viewport_pop();
    }

    rir_source_t *source;
    RIRQTDisplay *display = nullptr;
};
