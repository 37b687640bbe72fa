/*
 * Publishes the current scene and studio mode for the threads that draw: the setters store them, a
 * mutex guarding the scene with its set flag and an atomic holding the mode. The scene is kept as
 * a weak reference, so a reader gets a strong one or nothing. The program scene is not stored but
 * read from output channel 0 at each call.
 */
#include "preview-state.h"

#include <RIRApp.h>
#include <RIRMainWindow.h>

#include <rir/rir-transition.h>

#include <QThread>

#include <atomic>
#include <mutex>

namespace vex::preview {
namespace {

std::mutex g_mutex;
RIRWeakSource g_current; // guarded by g_mutex
// Tells a null that was set from nothing set yet: after SetCurrentSceneSource(nullptr) readers get
// no scene instead of asking the main window.
bool g_currentSet = false;
std::atomic<bool> g_studioMode{false};

} // namespace

void SetCurrentSceneSource(rir_source_t *scene)
{
    RIRWeakSource weak = scene ? RIRGetWeakRef(scene) : RIRWeakSource();
    std::lock_guard lock(g_mutex);
    g_current = weak;
    g_currentSet = true;
}

void SetStudioModeActive(bool active)
{
    g_studioMode.store(active, std::memory_order_release);
}

RIRSource CurrentSceneSource()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_currentSet)
            return g_current ? RIRGetStrongRef(g_current) : RIRSource();
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return RIRSource();
    RIRApp *rirApp = qobject_cast<RIRApp *>(app);
    RIRMainWindow *main = rirApp ? rirApp->GetMainWindow() : nullptr;
    if (!main)
        return RIRSource();
    return RIRSourceAutoRelease(main->GetCurrentScene());
}

RIRSource ProgramSource()
{
    RIRSourceAutoRelease output(rir_get_output_source(0));
    if (!output.Get())
        return RIRSource();
    if (rir_source_get_type(output.Get()) == RIR_SOURCE_TYPE_TRANSITION)
        return RIRSourceAutoRelease(rir_transition_get_active_source(output.Get()));
    return RIRSource(output.Get());
}

bool StudioModeActive()
{
    return g_studioMode.load(std::memory_order_acquire);
}

} // namespace vex::preview
