/*
 * Draws one studio picture, fitted and centred, into its own display and steers the host frame
 * around it: title, full screen, stay on top and closing. The constructor registers a draw
 * callback that runs on the graphics thread, while mouse, menu and slots work on the main thread.
 * The two sides share the weak source reference, guarded by sourceLock, and the multiview, guarded
 * by a flag that is switched under the graphics lock. Source signals may come from another thread
 * and are handed over to the projector's own. The showing and sleep holds taken here must be given
 * back by the destructor.
 */
#include "RIRProjector.h"

#include <Multiview.h>
#include <RIRApp.h>
#include <VEXCustomMacWindow.h>
#include <VEXDialogView.h>
#include <frontend-host.h>
#include <platform.h>
#include <preview-state.h>
#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-performance.h>

#include <rir/graphics.h>
#include <rir/rir-display.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <cmath>

namespace {

// The open multiview projectors, in opening order.
QList<RIRProjector *> &multiviewProjectors()
{
    // Built at the first call. The constructor appends and the destructor removes, so a walk over
    // the list meets live projectors only.
    static QList<RIRProjector *> list;
    return list;
}

// Read by the multiview draw callback: no draw while the projectors are rebuilt.
bool updatingMultiview = false;
// Cached copies of two settings, read again by each UpdateMultiview, so a click needs no config
// lookup. A changed setting reaches the mouse handlers with the next multiview update.
bool mouseSwitching = true;
bool transitionOnDoubleClick = false;
// One hold for each projector whose constructor ran through, given back in its destructor.
int sleepHolds = 0;

// Reads a switch of the "BasicWindow" section. The fallback counts only when there is no config,
// or when the name has neither a user value nor a registered default; a registered default wins
// over it. So "MultiviewMouseSwitch" with fallback true stays on while nobody has set or
// registered it.
bool globalBool(const char *name, bool fallback = false)
{
    config_t *global = GetGlobalConfig();
    if (!global)
        return fallback;
    if (!config_has_user_value(global, "BasicWindow", name) && !config_has_default_value(global, "BasicWindow", name))
        return fallback;
    return config_get_bool(global, "BasicWindow", name);
}

QString Text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Runs as part of UpdateMultiview, so the first multiview projector fills the cache before it can
// take a click.
void RefreshMouseSettings()
{
    mouseSwitching = globalBool("MultiviewMouseSwitch", true);
    transitionOnDoubleClick = globalBool("TransitionOnDoubleClick");
}

// Text keys of one projector kind's title. Both are set or both are null; null means the kind has
// no fixed title.
struct TitleKeys
{
    const char *fullScreen;
    const char *windowed;
};

// The chat kind falls through to the null pair, which makes UpdateProjectorTitle show the bare
// source name.
TitleKeys titleKeysOf(ProjectorType type)
{
    switch (type) {
    case ProjectorType::Source:
        return {"SourceProjector", "SourceWindow"};
    case ProjectorType::Scene:
        return {"SceneProjector", "SceneWindow"};
    case ProjectorType::Preview:
        return {"PreviewProjector", "PreviewWindow"};
    case ProjectorType::StudioProgram:
        return {"StudioProgramProjector", "StudioProgramWindow"};
    case ProjectorType::Multiview:
        return {"MultiviewProjector", "MultiviewWindowed"};
    case ProjectorType::ChatBrowser:
        break;
    }
    return {nullptr, nullptr};
}

// Counts the hold even when the application object is no RIRApp, so the count follows the
// projectors and not the success of the inhibition. Each call needs one ReleaseSleep.
void HoldSleep()
{
    ++sleepHolds;
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        app->IncrementSleepInhibition();
}

// The count stops at zero, so an extra release cannot turn it negative.
void ReleaseSleep()
{
    if (sleepHolds > 0)
        --sleepHolds;
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        app->DecrementSleepInhibition();
}

} // namespace

// Keeps a weak reference only, so an open projector does not keep a removed source alive. The
// order matters towards the end: the draw callback is registered before the multiview exists, and
// renderReady is set after everything the callback uses.
RIRProjector::RIRProjector(QWidget *parent, rir_source_t *source, int monitor, ProjectorType type)
    : RIRQTDisplay(parent, Qt::Window), sourceWeakRef(source ? RIRGetWeakRef(source) : RIRWeakSource())
{
    setObjectName(QStringLiteral("projector"));
    setMinimumSize(10, 10);
    if (source) {
        // Both handlers get this object as their data pointer, which is why the destructor drops
        // the connections before anything else.
        signal_handler_t *handler = rir_source_get_signal_handler(source);
        signalConnections.emplace_back(handler, "rename", RIRSourceRenamed, this);
        signalConnections.emplace_back(handler, "destroy", RIRSourceDestroyed, this);
    }

    alwaysOnTop = globalBool("ProjectorAlwaysOnTop");
    if (alwaysOnTop)
        setWindowFlags(Qt::WindowStaysOnTopHint);

    // The capture exclusion of the main window knows projector windows by it.
    setProperty("isRIRProjectorWindow", true);
    // The native window exists only once the widget has been realised, so the mark goes on the
    // widget as well and on the window just when there is one.
    if (QWindow *handle = windowHandle())
        handle->setProperty("isRIRProjectorWindow", true);

    projectorType = type;
    setWindowIcon(QIcon::fromTheme(QStringLiteral("rir"), QIcon(QStringLiteral(":/res/images/rir_256x256.png"))));

    // Comes before the title, because UpdateProjectorTitle picks the windowed or the full-screen
    // text by monitorIndex, which SetMonitor sets.
    if (monitor == -1)
        resize(480, 270);
    else
        SetMonitor(monitor);
    UpdateProjectorTitle(source ? QString::fromUtf8(rir_source_get_name(source)) : QString());

    auto *escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &RIRProjector::EscapeTriggered);

    // Closing deletes the projector, so no code may use it after its close has been processed. It
    // also does not count as a last window whose closing would end the application.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        installEventFilter(app->CreateShortcutFilter(this));

    // The callback is chosen by kind; the destructor has to remove the same function with the same
    // data pointer. Background 0 is what shows beside the fitted picture.
    auto addDraw = [this](RIRQTDisplay *display) {
        rir_display_add_draw_callback(display->GetDisplayHandle(),
                                      projectorType == ProjectorType::Multiview ? RIRRenderMultiview : RIRRender, this);
        rir_display_set_background_color(display->GetDisplayHandle(), 0);
    };
    // The display may be made later than this constructor or exist already. The signal covers the
    // first case and the check below the second. The direct connection registers the callback
    // while the signal is being sent.
    connect(this, &RIRQTDisplay::DisplayCreated, this, addDraw, Qt::DirectConnection);
    if (GetDisplayHandle())
        addDraw(this);

    connect(qApp, &QGuiApplication::screenRemoved, this, &RIRProjector::ScreenRemoved, Qt::QueuedConnection);

    // The multiview gets its layout before it joins the list, so UpdateMultiviewProjectors finds
    // it complete.
    if (projectorType == ProjectorType::Multiview) {
        multiview = std::make_unique<Multiview>();
        UpdateMultiview();
        multiviewProjectors().append(this);
    }

    HoldSleep();
    holdsSleep = true;

    // Marks the source as showing for as long as it is projected. The showing flag remembers that
    // one decrement is owed.
    if (source) {
        rir_source_inc_showing(source);
        showing = true;
    }
    // The callbacks return early until this is set, as they may be called from the moment they are
    // registered.
    renderReady = true;
    activateWindow();
}

// Takes things down from the outside in: first the signals, so no rename or destroy call reaches a
// half-destroyed object, then the draw callback, then the holds and the multiview the callback
// used.
RIRProjector::~RIRProjector()
{
    signalConnections.clear();
    if (rir_display_t *display = GetDisplayHandle())
        rir_display_remove_draw_callback(
            display, projectorType == ProjectorType::Multiview ? RIRRenderMultiview : RIRRender, this);
    // The source may be gone already; then there is nothing left to decrement. The strong
    // reference keeps it alive for the call.
    if (showing)
        if (RIRSource source = GetSource())
            rir_source_dec_showing(source);
    if (projectorType == ProjectorType::Multiview) {
        // A draw that already began ends before the multiview goes.
        rir_enter_graphics();
        multiview.reset();
        rir_leave_graphics();
        multiviewProjectors().removeAll(this);
    }
    if (holdsSleep)
        ReleaseSleep();
    targetScreen = nullptr;
}

int RIRProjector::SleepInhibitingProjectors()
{
    return sleepHolds;
}

// The dialog around the projector, or null when the projector is itself the top-level window or
// sits in a window of another type. Callers have to check for null, as during construction there
// may be no frame yet.
QWidget *RIRProjector::Frame() const
{
    QWidget *top = window();
    return top != this ? qobject_cast<VEXDialogView *>(top) : nullptr;
}

// Moves the showing hold from the held source to the new scene: one decrement there, one increment
// here, so the counts stay balanced. The decrement happens only if a hold was taken.
void RIRProjector::FollowPreviewScene(const RIRSource &held, const RIRSource &scene)
{
    if (held && showing)
        rir_source_dec_showing(held);
    if (scene)
        rir_source_inc_showing(scene);
    {
        // The lock covers just the swap of the reference, because GetSource may read it on the
        // main thread at the same moment.
        std::lock_guard<std::mutex> lock(sourceLock);
        sourceWeakRef = scene ? RIRGetWeakRef(scene) : RIRWeakSource();
    }
    // An empty scene leaves no hold, so the destructor then has nothing to give back.
    showing = bool(scene);
}

// Empty when no source was given or when it has been destroyed since. The caller owns the returned
// reference, and the source lives at least as long as that.
RIRSource RIRProjector::GetSource() const
{
    std::lock_guard<std::mutex> lock(sourceLock);
    return sourceWeakRef ? RIRGetStrongRef(sourceWeakRef) : RIRSource();
}

// Stores the state even without a frame; only the window change itself is skipped then.
void RIRProjector::SetIsAlwaysOnTop(bool onTop, bool overridden)
{
    alwaysOnTop = onTop;
    alwaysOnTopOverridden = overridden;
    if (QWidget *frame = Frame())
        SetAlwaysOnTop(frame, onTop);
}

// Does nothing for a windowed projector; OpenWindowedProjector sets the arrow itself. The
// multiview keeps its arrow in full screen because clicks there pick scenes.
void RIRProjector::SetHideCursor()
{
    if (monitorIndex == -1)
        return;
    if (globalBool("HideProjectorCursor") && projectorType != ProjectorType::Multiview)
        setCursor(Qt::BlankCursor);
    else
        setCursor(Qt::ArrowCursor);
}

// The second argument is not used: full-screen and windowed frames get the same parts. A null
// frame fails the cast and is left alone.
void RIRProjector::setParentDialogTitleBarButtons(QWidget *frame, bool)
{
    auto *dialog = qobject_cast<VEXDialogView *>(frame);
    if (!dialog)
        return;
    dialog->setHasMinButton(true);
    dialog->setHasMaxResButton(true);
    dialog->setHasCaption(true);
}

void RIRProjector::SetMonitor(int monitor)
{
    if (monitor == monitorIndex)
        return;
    // Set before SetHideCursor, which looks at monitorIndex to tell full screen from a window.
    monitorIndex = monitor;
    SetHideCursor();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // An index beyond the screens leaves no target screen. With two screens, 1 gives the second
    // one and 2 gives null, while monitorIndex still holds 2.
    targetScreen = monitor >= 0 && monitor < screens.size() ? screens.at(monitor) : nullptr;
    if (QWidget *frame = Frame())
        VEXCustomMacWindow::moveToFullScreen(frame, monitor);
}

// Source and scene titles carry the name: a windowed source "Cam" gets the "SourceWindow" text
// followed by " - Cam". The preview, program and multiview ignore the name. The title goes to the
// frame if there is one, else to the projector.
void RIRProjector::UpdateProjectorTitle(const QString &name)
{
    const TitleKeys keys = titleKeysOf(projectorType);
    const char *key = monitorIndex != -1 ? keys.fullScreen : keys.windowed;
    QString title;
    if (!key)
        title = name;
    else if (projectorType == ProjectorType::Source || projectorType == ProjectorType::Scene)
        title = Text(key) + QStringLiteral(" - ") + name;
    else
        title = Text(key);
    if (QWidget *frame = Frame())
        frame->setWindowTitle(title);
    else
        setWindowTitle(title);
}

void RIRProjector::RenameProjector(const QString &oldName, const QString &newName)
{
    if (oldName != newName)
        UpdateProjectorTitle(newName);
}

// The monitor is set before the title is built, since the title depends on it. The name is fetched
// afresh and is empty when the source has gone.
void RIRProjector::OpenFullScreenOn(int monitor)
{
    setParentDialogTitleBarButtons(Frame(), true);
    SetMonitor(monitor);
    RIRSource source = GetSource();
    UpdateProjectorTitle(source ? QString::fromUtf8(rir_source_get_name(source)) : QString());
}

// The screen index travels in the "monitor" property that CreateContextMenu puts on each action.
// Called by anything but an action, it uses screen 0.
void RIRProjector::OpenFullScreenProjector()
{
    auto *action = qobject_cast<QAction *>(sender());
    OpenFullScreenOn(action ? action->property("monitor").toInt() : 0);
}

// Does not go through SetMonitor, which would move the frame to full screen. The frame is restored
// first and sized afterwards, and monitorIndex becomes -1 before the title is chosen.
void RIRProjector::OpenWindowedProjector()
{
    QWidget *frame = Frame();
    setParentDialogTitleBarButtons(frame, false);
    if (frame) {
        frame->showNormal();
        frame->resize(480, 270);
    }
    setCursor(Qt::ArrowCursor);
    monitorIndex = -1;
    RIRSource source = GetSource();
    UpdateProjectorTitle(source ? QString::fromUtf8(rir_source_get_name(source)) : QString());
    targetScreen = nullptr;
}

// Shrinks one side of the projector so that the bars beside the picture vanish; neither side grows
// by more than rounding. The aspect comes from the source, or from the canvas when there is none.
// Sizes are at least 1, so the divisions are defined.
void RIRProjector::ResizeToContent()
{
    uint32_t contentCX = 0;
    uint32_t contentCY = 0;
    if (RIRSource source = GetSource()) {
        contentCX = std::max(rir_source_get_width(source), 1u);
        contentCY = std::max(rir_source_get_height(source), 1u);
    } else {
        rir_video_info ovi{};
        if (isVertical)
            vex_get_vertical_video_info(&ovi);
        else
            rir_get_video_info(&ovi);
        contentCX = std::max(ovi.base_width, 1u);
        contentCY = std::max(ovi.base_height, 1u);
    }

    const QSize current = size();
    const int cx = std::max(current.width(), 1);
    const int cy = std::max(current.height(), 1);
    const double aspect = double(contentCX) / double(contentCY);
    int targetCX = cx;
    int targetCY = cy;
    // Too wide cuts the width, otherwise the height is cut. For 800x400 and a 1920x1080 source,
    // 2.0 exceeds 1.78, so the width becomes 711, then 710 by the parity step below, and the
    // height stays 400.
    if (double(cx) / double(cy) > aspect)
        targetCX = int(aspect * double(cy));
    else
        targetCY = int(double(cx) / aspect);
    // An odd side stays odd and an even side even.
    const QSize next(targetCX / 2 * 2 + cx % 2, targetCY / 2 * 2 + cy % 2);

    // Inside a frame the frame grows or shrinks by the difference, so the picture gets the size.
    if (QWidget *frame = Frame())
        frame->resize(frame->size() + (next - current));
    else
        resize(next);
}

// The menu entry is the user's own choice, hence the override mark.
void RIRProjector::AlwaysOnTopToggled(bool onTop)
{
    SetIsAlwaysOnTop(onTop, true);
}

void RIRProjector::ScreenRemoved(QScreen *screen)
{
    if (monitorIndex >= 0 && screen && screen == targetScreen)
        EscapeTriggered();
}

// Closes through the frame, which takes the projector with it. Without a frame it does nothing.
void RIRProjector::EscapeTriggered()
{
    if (QWidget *frame = Frame())
        frame->close();
}

// A close sent to the projector itself has to take the frame along, or an empty dialog would stay.
void RIRProjector::closeEvent(QCloseEvent *event)
{
    EscapeTriggered();
    event->accept();
}

QString RIRProjector::MonitorText(const QString &screenName, int index, const QRect &geometry, qreal ratio)
{
    QString name = screenName.simplified();
    // An X server that tells no output names calls every screen "screen", which names nothing a user
    // knows: such a screen is numbered like one without a name.
    if (name.isEmpty() || name == QLatin1String("screen"))
        name = QStringLiteral("%1 %2").arg(Text("Display")).arg(index + 1);
    // The size is multiplied by the pixel ratio, the position is not: a screen "DP-1" of 1280x720
    // at ratio 1.5, placed at 1920,0, reads "DP-1: 1920x1080 @ 1920,0". The 'g' format prints
    // whole sizes without decimals.
    return QStringLiteral("%1: %2x%3 @ %4,%5")
        .arg(name, QString::number(geometry.width() * ratio, 'g', 6),
             QString::number(geometry.height() * ratio, 'g', 6))
        .arg(geometry.x())
        .arg(geometry.y());
}

// The position in this list is the screen index that SetMonitor expects, so entries must be
// neither sorted nor left out.
QStringList RIRProjector::MonitorsFormatted()
{
    QStringList texts;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        texts.append(MonitorText(screens[i]->name(), i, screens[i]->geometry(), screens[i]->devicePixelRatio()));
    return texts;
}

QMenu *RIRProjector::CreateContextMenu()
{
    const QString style = QStringLiteral("border: 1px  solid #111111;  background-color: #2d2d2d;");
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("projectorMenu"));
    auto *monitors = new QMenu(Text("Fullscreen"), popup);
    monitors->setObjectName(QStringLiteral("projectorFullscreenMenu"));
    const QStringList screens = MonitorsFormatted();
    for (int i = 0; i < screens.size(); ++i) {
        QAction *action = monitors->addAction(screens[i]);
        action->setProperty("monitor", i);
        connect(action, &QAction::triggered, this, &RIRProjector::OpenFullScreenProjector);
    }
    popup->addMenu(monitors);
    popup->setStyleSheet(style);
    monitors->setStyleSheet(style);

    QWidget *frame = Frame();
    // Full screen offers the way back to a window, a normal window offers the fit to its content,
    // and a maximised one offers neither.
    if (monitorIndex >= 0) {
        popup->addAction(Text("Windowed"), this, &RIRProjector::OpenWindowedProjector);
    } else if (!(frame ? frame->isMaximized() : isMaximized())) {
        popup->addAction(Text("ResizeProjectorWindowToContent"), this, &RIRProjector::ResizeToContent);
    }

    QAction *onTop = popup->addAction(Text("Basic.MainMenu.View.AlwaysOnTop"));
    onTop->setCheckable(true);
    // Checked before the signal is connected; the other way round, opening the menu would count as
    // a user's toggle and set the override mark.
    onTop->setChecked(alwaysOnTop);
    connect(onTop, &QAction::toggled, this, &RIRProjector::AlwaysOnTopToggled);

    popup->addAction(Text("Close"), this, &RIRProjector::EscapeTriggered);

    // Closing the frame while the menu runs must not delete the running menu.
    QPointer<QMenu> guarded(popup);
    connect(this, &RIRProjector::closeNotify, popup, [guarded] {
        if (guarded)
            guarded->setParent(nullptr, guarded->windowFlags());
    });
    return popup;
}

void RIRProjector::mousePressEvent(QMouseEvent *event)
{
    RIRQTDisplay::mousePressEvent(event);
    IFrontendHost *host = CurrentFrontendHost();
    if (event->button() == Qt::LeftButton) {
        if (projectorType != ProjectorType::Multiview || !mouseSwitching || !multiview || !host)
            return;
        // Position and size are both in widget coordinates, so the multiview can work out the cell
        // whatever the pixel ratio is.
        const QPointF at = event->position();
        RIRSource scene =
            multiview->GetSourceByPosition(int(std::lround(at.x())), int(std::lround(at.y())), width(), height());
        // A click beside the scenes gives no source, and a click on the current scene changes
        // nothing.
        if (scene && scene.Get() != host->CurrentSceneSource().Get())
            host->SetCurrentScene(scene, false);
        return;
    }
    if (event->button() == Qt::RightButton) {
        // The menu runs its own event loop, in which it or this projector may be deleted. The
        // guarded pointer is null then, and deleting null does nothing. No member may be used
        // after this point.
        QPointer<QMenu> popup = CreateContextMenu();
        popup->exec(QCursor::pos());
        delete popup.data();
    }
}

// Studio mode only, and only with both mouse settings on. The first press of the double click has
// already selected the scene through mousePressEvent; this sends it on to the program unless it is
// there already.
void RIRProjector::mouseDoubleClickEvent(QMouseEvent *event)
{
    RIRQTDisplay::mouseDoubleClickEvent(event);
    IFrontendHost *host = CurrentFrontendHost();
    if (event->button() != Qt::LeftButton || !mouseSwitching || !transitionOnDoubleClick ||
        projectorType != ProjectorType::Multiview || !multiview || !host || !host->IsPreviewProgramMode())
        return;
    const QPointF at = event->position();
    RIRSource scene =
        multiview->GetSourceByPosition(int(std::lround(at.x())), int(std::lround(at.y())), width(), height());
    if (scene && scene.Get() != host->ProgramScene().Get())
        host->TransitionToScene(scene);
}

// Does nothing for other kinds, which have no multiview. Without a config it takes layout 0, with
// names and areas drawn.
void RIRProjector::UpdateMultiview()
{
    if (!multiview)
        return;
    config_t *global = GetGlobalConfig();
    const auto layout = MultiviewLayout(global ? config_get_int(global, "BasicWindow", "MultiviewLayout") : 0);
    const bool labels = globalBool("MultiviewDrawNames", true);
    const bool safeAreas = globalBool("MultiviewDrawAreas", true);
    RefreshMouseSettings();
    multiview->Update(layout, labels, safeAreas);
}

void RIRProjector::UpdateMultiviewProjectors()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "UpdateMultiviewProjectors", __FILE__,
                                              __LINE__, "");
    // The flag changes inside the graphics lock, so a draw in progress ends first and later ones
    // return at once. The lock is not held during the updates themselves; the flag keeps the
    // callback away from them.
    rir_enter_graphics();
    updatingMultiview = true;
    rir_leave_graphics();
    for (RIRProjector *projector : multiviewProjectors())
        projector->UpdateMultiview();
    rir_enter_graphics();
    updatingMultiview = false;
    rir_leave_graphics();
}

namespace {

// As an automatic connection: at once on the projector's own thread, queued from another one (there
// the call waits for the projector's thread and is dropped when the projector is gone by then).
template <typename Fn> void invokeAutomatic(RIRProjector *projector, Fn call)
{
    if (QThread::currentThread() == projector->thread())
        call();
    else
        vex_async_call(projector, std::move(call));
}

} // namespace

void RIRProjector::RIRSourceRenamed(void *data, calldata_t *params)
{
    auto *projector = static_cast<RIRProjector *>(data);
    // The names are copied out of the call data here, because the queued call may run after the
    // signal has returned.
    const QString oldName = QString::fromUtf8(calldata_string(params, "prev_name"));
    const QString newName = QString::fromUtf8(calldata_string(params, "new_name"));
    invokeAutomatic(projector, [projector, oldName, newName] { projector->RenameProjector(oldName, newName); });
}

// The projector closes with its source. Until a queued close runs, RIRRender finds no source and
// shows the canvas.
void RIRProjector::RIRSourceDestroyed(void *data, calldata_t *)
{
    auto *projector = static_cast<RIRProjector *>(data);
    invokeAutomatic(projector, [projector] { projector->EscapeTriggered(); });
}

void RIRProjector::RIRRenderMultiview(void *data, uint32_t cx, uint32_t cy)
{
    auto *projector = static_cast<RIRProjector *>(data);
    if (updatingMultiview || !projector->renderReady || !projector->multiview)
        return;
    projector->multiview->Render(cx, cy);
}

// Picks the picture's size, fits it into the display, then draws the source, the chat page or the
// canvas. Every early return comes before the pushes, so pushes and pops stay paired.
void RIRProjector::RIRRender(void *data, uint32_t cx, uint32_t cy)
{
    auto *projector = static_cast<RIRProjector *>(data);
    if (!projector->renderReady || !cx || !cy)
        return;

    // Held until the end of the draw, so the source cannot go away between measuring and
    // rendering.
    RIRSource source = projector->GetSource();
    const bool vertical = projector->isVertical;
    const bool chat = projector->projectorType == ProjectorType::ChatBrowser;
    uint32_t width = 0;
    uint32_t height = 0;
    // A chat source without the page procedures is drawn as any source.
    bool chatPage = false;
    if (source && chat) {
        calldata_t data{};
        // The answer decides twice: it gives the page's size here and selects the page's own
        // render procedure below.
        if (proc_handler_call(rir_source_get_proc_handler(source), "get_browser_size", &data)) {
            chatPage = true;
            width = uint32_t(calldata_int(&data, "width"));
            height = uint32_t(calldata_int(&data, "height"));
        }
        calldata_free(&data);
    }
    // A source on the vertical canvas is fitted by its vertical size: its horizontal one
    // would squash the vertical picture.
    if (!chatPage && source && projector->projectorType != ProjectorType::Preview &&
        projector->projectorType != ProjectorType::StudioProgram) {
        width = vertical ? vex_source_get_vertical_width(source) : rir_source_get_width(source);
        height = vertical ? vex_source_get_vertical_height(source) : rir_source_get_height(source);
    } else if (!chatPage) {
        // The preview and the program are measured by the canvas, even if a scene is held, as is
        // anything without a source. With no video running there is nothing to draw.
        rir_video_info ovi{};
        if (!(vertical ? vex_get_vertical_video_info(&ovi) : rir_get_video_info(&ovi)))
            return;
        width = ovi.base_width;
        height = ovi.base_height;
    }
    width = std::max(width, 1u);
    height = std::max(height, 1u);

    // Fitted into the display with the aspect kept, centred.
    const double aspect = double(width) / double(height);
    double scale = 0.0;
    int fittedCX = int(cx);
    int fittedCY = int(cy);
    // A display narrower than the picture is filled in width, otherwise in height. For 1920x1080
    // in 1000x1000 the scale is about 0.52, the height 562, and y is 500 - 281 = 219.
    if (double(cx) / double(cy) <= aspect) {
        scale = double(cx) / double(width);
        fittedCY = int(double(cx) / aspect);
    } else {
        scale = double(cy) / double(height);
        fittedCX = int(aspect * double(cy));
    }
    const int x = int(cx) / 2 - fittedCX / 2;
    const int y = int(cy) / 2 - fittedCY / 2;

    gs_projection_push();
    gs_viewport_push();
    gs_set_viewport(x, y, int(scale * double(width)), int(scale * double(height)));
    // The projection spans the picture's own size, so sources draw in their own pixels and the
    // viewport does the scaling.
    gs_ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    // The preview follows the main window's scene; the source held in this call is drawn once
    // more, the one followed from the next call on.
    if (projector->projectorType == ProjectorType::Preview) {
        // Outside studio mode a scene still held is let go, and from the next draw on the main
        // output shows.
        if (vex::preview::StudioModeActive()) {
            RIRSource scene = vex::preview::CurrentSceneSource();
            if (scene.Get() != source.Get())
                projector->FollowPreviewScene(source, scene);
        } else if (source) {
            projector->FollowPreviewScene(source, RIRSource());
        }
    }
    // The preview outside studio mode holds no scene and regularly takes this branch as well.
    if (!source) {
        // Without a source (one that went, before its projector closes) the canvas output shows.
        if (vertical)
            vex_render_vertical_main_texture();
        else
            rir_render_main_texture();
    } else if (chatPage) {
        calldata_t data{};
        proc_handler_call(rir_source_get_proc_handler(source), "chat_browser_render", &data);
        calldata_free(&data);
    } else if (vertical) {
        vex_source_video_render_vertical(source);
    } else {
        rir_source_video_render(source);
    }
    gs_load_vertexbuffer(nullptr);
    gs_viewport_pop();
    gs_projection_pop();
}
