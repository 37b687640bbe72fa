#pragma once
// How the scene dock reaches the main window (main thread): through the host the main
// window installs, so that the dock lies below it; without a host the calls do nothing.
// Also the pieces of state the dock's views read: the current and program scenes,
// studio mode, live and recording.
#include "scene-dock-host.h"

#include <preview-state.h>

#include <rir/rir.hpp>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class RIRMainWindow;
class QWidget;
class undo_stack;

// A scene's librir signal connections that the main window made for its view.
template <typename T> struct SignalContainer
{
    T ref;
    std::vector<std::shared_ptr<RIRSignal>> handlers;
};

// Registers the dock's style sheets and pictures (once; the library is static).
void VEXInitSceneDockResources();

namespace vex::scenedock {

// The application's main window; without the application object (tools, tests) the one
// main window among the top-level widgets.
RIRMainWindow *MainWindow();

// The main window's undo history, once the main window has told where it is.
void SetUndoStackProvider(std::function<undo_stack *()> provider);
undo_stack *UndoStack();

// The main window's host (main thread), or null.
void SetHost(ISceneDockHost *host);
ISceneDockHost *Host();
// Runs the work with the host now; nothing without one.
void WithHost(const std::function<void(ISceneDockHost &)> &work);
// Queues the work to a later turn of the main thread's event loop, guarded by the main
// window; it runs with the host installed by then.
void QueueToHost(const std::function<void(ISceneDockHost &)> &work);

// The translated text of a key, or the key.
QString Text(const char *key);

// What the status badges read; the product layer installs its channel store's answers.
struct BroadcastState
{
    std::function<bool()> living;
    std::function<bool()> recording;
    std::function<bool()> rehearsal;
};
void SetBroadcastState(const BroadcastState &state);
bool IsLiving();
bool IsRecording();
bool IsRehearsal();

// The main window's profile configuration value "Video"/key, 0 when unknown.
uint32_t ProfileVideoValue(const char *key);

} // namespace vex::scenedock
