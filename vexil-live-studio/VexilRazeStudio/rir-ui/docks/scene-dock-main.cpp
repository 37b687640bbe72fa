#include "scene-dock-main.h"

#include "docks-log.h"

#include <RIRApp.h>
#include <RIRMainWindow.h>
#include <rir-app-text.h>

#include <rir/config-file.h>
#include <rir-frontend-api.h>
#include <rir/rir-video.h>

#include <QApplication>
#include <QMetaObject>
#include <QSet>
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

void WarnMissing(const char *slot)
{
    static QSet<QByteArray> warned;
    if (warned.contains(slot))
        return;
    warned.insert(slot);
    DOCKS_LOG_WARN("The main window has no slot %s: the scene dock's call does nothing", slot);
}

bool Invoke(const char *slot, Qt::ConnectionType type, QGenericReturnArgument ret, QGenericArgument a1,
            QGenericArgument a2, QGenericArgument a3)
{
    RIRMainWindow *main = MainWindow();
    if (!main)
        return false;
    const bool done = ret.data() ? QMetaObject::invokeMethod(main, slot, type, ret, a1, a2, a3)
                                 : QMetaObject::invokeMethod(main, slot, type, a1, a2, a3);
    if (!done)
        WarnMissing(slot);
    return done;
}

} // namespace

RIRMainWindow *MainWindow()
{
    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        return app->GetMainWindow();
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<RIRMainWindow *>(top))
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

bool CallMain(const char *slot, QGenericArgument a1, QGenericArgument a2, QGenericArgument a3)
{
    return Invoke(slot, Qt::DirectConnection, QGenericReturnArgument(), a1, a2, a3);
}

bool CallMainQueued(const char *slot, QGenericArgument a1, QGenericArgument a2)
{
    return Invoke(slot, Qt::QueuedConnection, QGenericReturnArgument(), a1, a2, QGenericArgument());
}

bool CallMainReturning(const char *slot, QGenericReturnArgument ret, QGenericArgument a1, QGenericArgument a2)
{
    return Invoke(slot, Qt::DirectConnection, ret, a1, a2, QGenericArgument());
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
