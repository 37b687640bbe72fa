/*
 * Runs the scene dock: it creates a view for each scene, keeps the selection and order in step
 * with the host, and lays the views out in the scroll area. It holds no scene list of its own but
 * walks the display vector of VEXSceneDataMgr, where the current scene is the entry whose view has
 * its current flag set. Requests from the views arrive as signals and go on to the host through
 * WithHost or QueueToHost. After scenes are moved, deleted or shown by another method,
 * RefreshScene has to run to place the views again. Transition calls are passed to a separate
 * transitions view, with a neutral result when there is none.
 */
#include "VEXSceneListView.h"

#include "VEXSceneDataMgr.h"
#include "VEXSceneItemView.h"
#include "VEXScrollAreaContent.h"
#include "ui_VEXSceneListView.h"

#include <RIRMainWindow.h>
#include <qt-wrappers.h>
#include <undo_stack.h>
#include <vex-async.h>
#include <vex-ui-css.h>
#include <vex-ui-geometry.h>

#include <QContextMenuEvent>
#include <QScrollBar>

using vex::scenedock::Text;
using vex::scenedock::WithHost;

VEXSceneListView::VEXSceneListView(QWidget *parent) : QFrame(parent), ui(new Ui::VEXSceneListView)
{
    VEXInitSceneDockResources();
    ui->setupUi(this);
    vex_add_css(this, {QStringLiteral("VEXScene")});
    setAttribute(Qt::WA_NativeWindow);
    // The scene views are native windows, and a bar without a native window of its own could not
    // be stacked above them.
    ui->scrollArea->FloatScrollBar()->setAttribute(Qt::WA_NativeWindow);
    vex_scroll_area_clips_to_bounds(this, true);
    // XOR flips the hint instead of setting it, so running this line a second time would undo it.
    setWindowFlags(windowFlags() ^ Qt::FramelessWindowHint);
    ui->scrollArea->FloatScrollBar()->setMouseTracking(true);

    connect(ui->scrollArea, &VEXFloatScrollBarScrollArea::ScrollBarVisibleChanged, this,
            &VEXSceneListView::OnScrollBarVisibleChanged);
    connect(ui->scrollAreaWidgetContents, &VEXScrollAreaContent::DragFinished, this, &VEXSceneListView::OnDragFinished);
    // Scrolls the list along while a scene is being dragged. The step is added to the present
    // value, and the scroll bar limits the result to its range, so no check is needed at either
    // end.
    connect(ui->scrollAreaWidgetContents, &VEXScrollAreaContent::DragMoving, this, [this](int, int step) {
        QScrollBar *bar = ui->scrollArea->FloatScrollBar();
        bar->setValue(bar->value() + step);
    });
    // Queued, because RefreshScene lays out the content again and should not do so while that
    // content is still handling its resize.
    connect(ui->scrollAreaWidgetContents, &VEXScrollAreaContent::resizeEventChanged, this,
            &VEXSceneListView::RefreshScene, Qt::QueuedConnection);
    CreateTransitionsView();
    AsyncRefreshSceneBadge();
}

VEXSceneListView::~VEXSceneListView()
{
    // The views are children of this dock and go with it: none may stay listed.
    VEXSceneDataMgr::Instance()->DeleteAllData();
    // Its parent is the main window, not this dock, so it would not be deleted along with the
    // dock's children.
    delete transitionsView;
    delete ui;
}

// Overwrites the pointer without deleting an earlier view, so it is to be called only when there
// is none, as the constructor and OnSceneSwitchEffectBtnClicked do.
void VEXSceneListView::CreateTransitionsView()
{
    transitionsView = new VEXSceneTransitionsView(vex::scenedock::MainWindow());
    transitionsView->hide();
}

VEXScrollAreaContent *VEXSceneListView::ContentArea() const
{
    return ui->scrollAreaWidgetContents;
}

VEXFloatScrollBarScrollArea *VEXSceneListView::ScrollArea() const
{
    return ui->scrollArea;
}

// Looks the name up first, so adding a known name registers the existing view again and creates no
// second one; the scene and handlers passed in are used only for a new view. While a collection is
// loading, the selection is left alone.
void VEXSceneListView::AddScene(const QString &name, rir_scene_t *scene, const SignalContainer<RIRScene> &handlers,
                                bool loading)
{
    VEXSceneItemView *view = VEXSceneDataMgr::Instance()->FindSceneData(name);
    if (!view) {
        view = new VEXSceneItemView(name, scene, method, ui->scrollAreaWidgetContents);
        view->SetSignalHandler(handlers);
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(view, &VEXSceneItemView::MouseButtonClicked, this, &VEXSceneListView::OnMouseButtonClicked);
        connect(view, &VEXSceneItemView::ModifyButtonClicked, this, &VEXSceneListView::OnModifySceneButtonClicked);
        connect(view, &VEXSceneItemView::DeleteButtonClicked, this, &VEXSceneListView::OnDeleteSceneButtonClicked);
        // Queued because the signal is emitted from inside the view's event filter, and the rename
        // may open a modal message box.
        connect(view, &VEXSceneItemView::FinishingEditName, this, &VEXSceneListView::OnFinishingEditName,
                Qt::QueuedConnection);
    }
    VEXSceneDataMgr::Instance()->AddSceneData(name, view);
    if (!loading)
        SetCurrentItem(view);
}

void VEXSceneListView::RefreshScene(bool scrollToCurrent)
{
    // isHidden() tells whether the bar itself was hidden, regardless of its parents, so the layout
    // is the same while the whole dock is out of sight.
    const int result = ui->scrollAreaWidgetContents->Refresh(method, !ui->scrollArea->FloatScrollBar()->isHidden());
    if (!scrollToCurrent || result == 1)
        return;
    // Brings the top of the current view to the top of the visible area, or as near to it as the
    // scroll range allows.
    if (VEXSceneItemView *view = GetCurrentItem())
        ui->scrollArea->verticalScrollBar()->setValue(view->y());
}

void VEXSceneListView::RefreshSceneThumbnail()
{
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
        if (entry.second)
            entry.second->RefreshSceneThumbnail(true);
}

void VEXSceneListView::SetSceneDisplayMethod(VEXSceneDisplay::DisplayMethod value)
{
    // Values beyond TextView, the last one accepted, are ignored, and so is the method already in
    // use.
    if (value > VEXSceneDisplay::TextView || value == method)
        return;
    // Stored before the check for an empty list, so that scenes added later to an empty dock are
    // created with this method.
    method = value;
    const VEXSceneVector list = VEXSceneDataMgr::Instance()->GetDisplayVector();
    if (list.isEmpty())
        return;
    for (const VEXSceneEntry &entry : list)
        if (entry.second)
            entry.second->SetSceneDisplayMethod(value);
    // Has to follow the loop, since each view decides by its own method whether to render. The
    // layout comes last because tiles and rows take up different space.
    RefreshSceneThumbnail();
    RefreshScene(true);
}

void VEXSceneListView::SetRenderCallback()
{
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
        if (entry.second)
            entry.second->CustomCreateDisplay();
}

void VEXSceneListView::SetDpi(float ratio)
{
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
        if (entry.second)
            entry.second->SetDpi(ratio);
}

// The flag in the views is the only record of the selection here. Returns null when no view has it
// set, which callers have to expect.
VEXSceneItemView *VEXSceneListView::GetCurrentItem() const
{
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
        if (entry.second && entry.second->GetCurrentFlag())
            return entry.second;
    return nullptr;
}

// Returns the index in display order, or -1 when no scene is current.
int VEXSceneListView::GetCurrentRow() const
{
    const VEXSceneVector list = VEXSceneDataMgr::Instance()->GetDisplayVector();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].second && list[i].second->GetCurrentFlag())
            return i;
    return -1;
}

// Visits each entry, so the previous selection is cleared in the same pass that sets the new one.
// If the view's name is not in the display vector, all flags are cleared and the host is not told.
void VEXSceneListView::SetCurrentItem(const VEXSceneItemView *view)
{
    if (!view)
        return;
    const QByteArray wanted = view->GetName().toUtf8();
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector()) {
        const bool match = entry.first.toUtf8() == wanted;
        if (match)
            WithHost([view](ISceneDockHost &main) { main.SetScene(view->GetData()); });
        if (entry.second)
            entry.second->SetCurrentFlag(match);
    }
}

// Unlike the overload that takes a view, an unknown name leaves the selection as it is.
void VEXSceneListView::SetCurrentItem(const QString &name)
{
    const QByteArray wanted = name.toUtf8();
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector()) {
        if (entry.first.toUtf8() == wanted) {
            SetCurrentItem(entry.second);
            return;
        }
    }
}

// Matches the exact name, with case and spaces counted, and returns an empty list when nothing
// fits.
QList<VEXSceneItemView *> VEXSceneListView::FindItems(const QString &name) const
{
    QList<VEXSceneItemView *> found;
    const QByteArray wanted = name.toUtf8();
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
        if (entry.second && entry.first.toUtf8() == wanted)
            found.append(entry.second);
    return found;
}

// A null name is treated as empty. When nothing matches, the result is 0, the same value as for
// the first scene, so it does not tell a caller whether the scene exists.
int VEXSceneListView::GetSceneOrder(const char *name) const
{
    const QString wanted = QString::fromUtf8(name ? name : "");
    const VEXSceneVector list = VEXSceneDataMgr::Instance()->GetDisplayVector();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].second && list[i].second->GetName() == wanted)
            return i;
    return 0;
}

// The four move methods change only the order kept by the data manager, looked up by the view's
// name; RefreshScene then makes the change visible and keeps the moved scene in view. Without a
// current scene they do nothing.
void VEXSceneListView::MoveSceneToUp()
{
    if (VEXSceneItemView *view = GetCurrentItem()) {
        VEXSceneDataMgr::Instance()->SwapToUp(view->GetName());
        RefreshScene(true);
    }
}

void VEXSceneListView::MoveSceneToDown()
{
    if (VEXSceneItemView *view = GetCurrentItem()) {
        VEXSceneDataMgr::Instance()->SwapToDown(view->GetName());
        RefreshScene(true);
    }
}

void VEXSceneListView::MoveSceneToTop()
{
    if (VEXSceneItemView *view = GetCurrentItem()) {
        VEXSceneDataMgr::Instance()->SwapToTop(view->GetName());
        RefreshScene(true);
    }
}

void VEXSceneListView::MoveSceneToBottom()
{
    if (VEXSceneItemView *view = GetCurrentItem()) {
        VEXSceneDataMgr::Instance()->SwapToBottom(view->GetName());
        RefreshScene(true);
    }
}

void VEXSceneListView::OnMouseButtonClicked(const VEXSceneItemView *view)
{
    RIRMainWindow *main = vex::scenedock::MainWindow();
    if (!view || !main)
        return;
    rir_source_t *currentSource = main->GetCurrentScene();
    const RIRScene scene = view->GetData();
    // Compared before the release below, which gives back the reference obtained from
    // GetCurrentScene. A click on the scene that is already current ends here and leaves a running
    // transition alone.
    const bool same = currentSource && scene && rir_scene_get_source(scene) == currentSource;
    rir_source_release(currentSource);
    if (same)
        return;
    bool interrupted = false;
    WithHost([&interrupted](ISceneDockHost &host) { interrupted = host.InterruptPrevTransiton(); });
    // The lambda captures this by value, because a queued switch runs after this method has
    // returned and its locals are gone.
    const RIRSource source(scene ? rir_scene_get_source(scene) : nullptr);
    auto switchScene = [source](ISceneDockHost &host) {
        host.SetCurrentSceneWithoutInterrupt(source, false);
        host.OnScenesCurrentItemChanged();
    };
    // An interrupted transition ends on this turn: the switch follows on the next.
    if (interrupted)
        vex::scenedock::QueueToHost(switchScene);
    else
        WithHost(switchScene);
}

// Nothing is left to do here: the view has already opened its editor in OnModifyButtonClicked
// before it emits the signal.
void VEXSceneListView::OnModifySceneButtonClicked(const VEXSceneItemView *) {}

// Only passes the request to the host. The view itself is removed in DeleteScene.
void VEXSceneListView::OnDeleteSceneButtonClicked(const VEXSceneItemView *view)
{
    if (!view || !vex::scenedock::MainWindow())
        return;
    WithHost([view](ISceneDockHost &main) { main.DeleteSelectedScene(view->GetData()); });
}

void VEXSceneListView::DeleteScene(const QString &name)
{
    // Returns the view that may take over the selection. It is used only if the deleted scene was
    // the current one, which shows in GetCurrentItem() finding nothing.
    VEXSceneItemView *next = VEXSceneDataMgr::Instance()->DeleteSceneData(name);
    if (!GetCurrentItem() && next) {
        const RIRScene scene = next->GetData();
        const RIRSource source(scene ? rir_scene_get_source(scene) : nullptr);
        WithHost([source](ISceneDockHost &main) { main.SetCurrentScene(source, false); });
    }
    RefreshScene(true);
    setFocus(Qt::OtherFocusReason);
    WithHost([](ISceneDockHost &main) { main.SaveProjectDeferred(); });
}

void VEXSceneListView::OnFinishingEditName(const QString &text, VEXSceneItemView *view)
{
    if (!view)
        return;
    const RIRScene scene = view->GetData();
    RenameSceneItem(view, scene ? rir_scene_get_source(scene) : nullptr, text);
}

// Checks the typed name and then applies it to the view, the source and the data manager. A name
// that is empty or already in use puts the old one back and shows a warning, and nothing else
// changes.
void VEXSceneListView::RenameSceneItem(VEXSceneItemView *view, rir_source_t *source, const QString &typed)
{
    // The source's name, not the view's, counts as the old one. Without a source, or with an
    // unnamed one, there is nothing to rename.
    const char *current = source ? rir_source_get_name(source) : nullptr;
    if (!current || !*current)
        return;
    const QString previous = QString::fromUtf8(current);
    if (typed == previous || !view)
        return;
    // Trims both ends and reduces inner runs of white space to one space, so "  Main   cam "
    // becomes "Main cam". Input made only of spaces becomes empty and is refused below.
    const QString name = typed.simplified();
    // The lookup is by source name, so a name taken by a source that is not in this dock is
    // refused as well.
    RIRSourceAutoRelease existing(rir_get_source_by_name(name.toUtf8().constData()));
    if (existing.Get() || name.isEmpty()) {
        view->SetName(previous);
        RIRMessageBox::warning(vex::scenedock::MainWindow(), Text("Alert.Title"),
                               Text(existing.Get() ? "NameExists.Text" : "NoNameEntered.Text"));
        return;
    }

    {
        if (undo_stack *undo = vex::scenedock::UndoStack()) {
            // Finds the source by name when the action runs and holds no pointer to it in the undo
            // stack; if no source has that name, the step does nothing.
            auto rename = [](const std::string &from, const std::string &to) {
                RIRSourceAutoRelease found(rir_get_source_by_name(from.c_str()));
                if (found.Get())
                    rir_source_set_name(found.Get(), to.c_str());
            };
            // Each step receives the name to look for and has the name to set bound in. After
            // renaming "Intro" to "Opening", undo looks for "Opening" and sets "Intro", while redo
            // looks for "Intro" and sets "Opening".
            const std::string newName = name.toStdString(), oldName = previous.toStdString();
            undo->add_action(
                Text("Undo.Rename").arg(name), [rename, oldName](const std::string &data) { rename(data, oldName); },
                [rename, newName](const std::string &data) { rename(data, newName); }, newName, oldName, false);
        }
    }
    // View, source and manager key must end up with the same name: the move methods look entries
    // up by the view's name, and SetCurrentItem compares it with the key.
    view->SetName(name);
    rir_source_set_name(source, name.toUtf8().constData());
    VEXSceneDataMgr::Instance()->RenameSceneData(previous, name);
    emit SceneRenameFinished();
}

void VEXSceneListView::OnDragFinished()
{
    RefreshScene(true);
    // The new order is a change of the collection: marked, so that the deferred save writes it.
    WithHost([](ISceneDockHost &main) {
        main.SaveProject();
        main.SaveProjectDeferred();
        main.UpdateMultiviewProjectors();
    });
}

// Only list rows are laid out again when the bar comes or goes. The refresh is deferred so that it
// does not run inside the bar's own change, and it passes false so that the scroll position stays
// where the user left it.
void VEXSceneListView::OnScrollBarVisibleChanged(bool)
{
    if (method != VEXSceneDisplay::TextView)
        return;
    vex_async_call(this, [this] { RefreshScene(false); });
}

void VEXSceneListView::AsyncRefreshSceneBadge()
{
    vex_async_call(this, [this] { RefreshSceneBadge(); });
}

void VEXSceneListView::RefreshSceneBadge()
{
    // Tested here and not in AsyncRefreshSceneBadge, since the application may begin to exit
    // between the request and this call.
    if (vex_get_app_exiting())
        return;
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
        if (entry.second)
            entry.second->SetStatusBadge();
}

// The state passed in is not needed here or in the handlers below: SetStatusBadge asks for the
// live, recording and studio mode states itself.
void VEXSceneListView::OnRazeStatus(bool)
{
    AsyncRefreshSceneBadge();
}

void VEXSceneListView::OnRecordStatus(bool)
{
    AsyncRefreshSceneBadge();
}

void VEXSceneListView::OnStudioModeStatus(bool)
{
    AsyncRefreshSceneBadge();
}

void VEXSceneListView::OnPreviewSceneChanged()
{
    AsyncRefreshSceneBadge();
}

void VEXSceneListView::OnSceneSwitchEffectBtnClicked()
{
    // Creates the view again if it no longer exists, so the button works in that case too.
    if (!transitionsView)
        CreateTransitionsView();
    transitionsView->show();
    transitionsView->raise();
}

void VEXSceneListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is for the current scene, whichever view the cursor is over. Without a current
    // scene only the base handler runs.
    if (VEXSceneItemView *view = GetCurrentItem())
        WithHost([view](ISceneDockHost &main) { main.OnScenesCustomContextMenuRequested(view); });
    QFrame::contextMenuEvent(event);
}

void VEXSceneListView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The scroll area may get its real size only when the dock is shown, so the content is fitted
    // to it at this point.
    ui->scrollAreaWidgetContents->resize(ui->scrollArea->size());
}

void VEXSceneListView::SetLoadTransitionsData(rir_data_array_t *transitions, rir_source_t *fallback, int duration,
                                              const char *currentName, TransitionLoadCallback callback, void *param)
{
    // Callback and param are passed on untouched. A null currentName becomes a null QString.
    // Without a transitions view the call has no effect and the callback is not invoked from here.
    if (transitionsView)
        transitionsView->InitLoadTransition(transitions, fallback, duration, QString::fromUtf8(currentName), callback,
                                            param);
}

void VEXSceneListView::ClearTransition()
{
    if (transitionsView)
        transitionsView->ClearTransition();
}

void VEXSceneListView::InitTransition(rir_source_t *transition)
{
    if (transitionsView)
        transitionsView->InitTransition(transition);
}

void VEXSceneListView::SetTransition(rir_source_t *transition)
{
    if (transitionsView)
        transitionsView->SetTransition(RIRSource(transition));
}

void VEXSceneListView::AddTransitionsItem(const QList<RIRSource> &transitions)
{
    if (transitionsView)
        transitionsView->AddTransitionsItem(transitions);
}

RIRSource VEXSceneListView::GetCurrentTransition() const
{
    // An empty RIRSource means that there is no transitions view, so callers should test the
    // result before using it.
    return transitionsView ? transitionsView->GetCurrentTransition() : RIRSource();
}

rir_source_t *VEXSceneListView::FindTransition(const char *name) const
{
    return transitionsView ? transitionsView->FindTransition(name) : nullptr;
}

int VEXSceneListView::GetTransitionDurationValue() const
{
    // Without a transitions view, 300 stands in as the duration, so callers get a usable number in
    // either case.
    return transitionsView ? transitionsView->GetTransitionDurationValue() : 300;
}

void VEXSceneListView::SetTransitionDurationValue(int value)
{
    if (transitionsView)
        transitionsView->SetTransitionDurationValue(value);
}

RIRSource VEXSceneListView::GetTransitionComboItem(int index) const
{
    return transitionsView ? transitionsView->GetTransitionByIndex(index) : RIRSource();
}

int VEXSceneListView::GetTransitionComboBoxCount() const
{
    return transitionsView ? transitionsView->GetTransitionComboBoxCount() : 0;
}

rir_data_array_t *VEXSceneListView::SaveTransitions()
{
    // May be null, here and in the two widget getters below, when there is no transitions view.
    return transitionsView ? transitionsView->SaveTransitions() : nullptr;
}

QSpinBox *VEXSceneListView::GetTransitionDurationSpinBox() const
{
    return transitionsView ? transitionsView->GetTransitionDuration() : nullptr;
}

QComboBox *VEXSceneListView::GetTransitionCombobox() const
{
    return transitionsView ? transitionsView->GetTransitionCombobox() : nullptr;
}

void VEXSceneListView::EnableTransitionWidgets(bool enable) const
{
    if (transitionsView)
        transitionsView->EnableTransitionWidgets(enable);
}
