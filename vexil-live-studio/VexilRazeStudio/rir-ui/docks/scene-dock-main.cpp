#include "scene-dock-main.h"

#include "docks-log.h"

#include <RIRApp.h>
#include <RIRMainWindow.h>
#include <rir-app-text.h>

#include <rir/config-file.h>
#include <rir-frontend-api.h>
#include <rir/rir-video.h>

#include <vex-async.h>

#include <QApplication>
#include <QThread>

void VEXInitSceneDockResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(docks);
        return true;
    }();
    (void)done;
}

namespace vex::scenedock {
namespace {

BroadcastState g_state;
std::function<undo_stack *()> g_undo;
ISceneDockHost *g_host = nullptr;

} // namespace

RIRMainWindow *MainWindow()
{
    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        return app->GetMainWindow();
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (auto *main = qobject_cast<RIRMainWindow *>(top))
            return main;
    }
    // The main window inside a frame window, as the product shows it.
    for (QWidget *top : tops) {
        if (auto *main = top->findChild<RIRMainWindow *>())
            return main;
    }
    return nullptr;
}

void SetUndoStackProvider(std::function<undo_stack *()> provider)
{
    g_undo = std::move(provider);
}

undo_stack *UndoStack()
{
    return g_undo ? g_undo() : nullptr;
}

void SetHost(ISceneDockHost *host)
{
    g_host = host;
}

ISceneDockHost *Host()
{
    return g_host;
}

void WithHost(const std::function<void(ISceneDockHost &)> &work)
{
    if (g_host)
        work(*g_host);
    else
        VEX_LOG_DEBUG(DOCKS_MODULE, "no main window host: the scene dock's call does nothing");
}

void QueueToHost(const std::function<void(ISceneDockHost &)> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The core's signals call this from the render thread, where no widget may be looked at
    // (the window list changes on the main thread): there the call goes to the application,
    // and the host, cleared when the window goes, is found on the main thread.
    QObject *guard = QThread::currentThread() == app->thread() ? MainWindow() : nullptr;
    vex_async_call(guard ? guard : app, [work] { WithHost(work); });
}

QString Text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

void SetBroadcastState(const BroadcastState &state)
{
    g_state = state;
}

bool IsLiving()
{
    return g_state.living ? g_state.living() : rir_frontend_streaming_active();
}

bool IsRecording()
{
    return g_state.recording ? g_state.recording() : rir_frontend_recording_active();
}

bool IsRehearsal()
{
    return g_state.rehearsal ? g_state.rehearsal() : false;
}

uint32_t ProfileVideoValue(const char *key)
{
    config_t *profile = rir_frontend_get_profile_config();
    if (profile)
        return uint32_t(config_get_uint(profile, "Video", key));
    rir_video_info ovi{};
    if (!rir_get_video_info(&ovi))
        return 0;
    return QByteArray(key) == "BaseCX" ? ovi.base_width : ovi.base_height;
}

} // namespace vex::scenedock
