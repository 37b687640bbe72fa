/*
 * Undo entries and saves go through the host, fetched anew on each call and silently dropped when
 * there is none; the other helpers call free functions directly.
 */
#include "mixer-main-window.h"

#include <RIRStudioAPI.h>
#include <rir-app-text.h>

#include <rir-frontend-api.h>
#include <vex-frontend-api.h>

#include <QWidget>

QWidget *MixerMainWindow()
{
    // The pointer arrives untyped, so this cast holds only while it was stored as a QWidget
    // pointer.
    return static_cast<QWidget *>(rir_frontend_get_main_window());
}

void MixerAddUndoAction(const QString &name, const MixerUndoFunction &undo, const MixerUndoFunction &redo,
                        const std::string &undoData, const std::string &redoData, bool repeatable)
{
    if (IFrontendHost *host = CurrentFrontendHost())
        host->AddUndoAction(name, undo, redo, undoData, redoData, repeatable);
}

void MixerRaiseEvent(int event)
{
    vex_on_frontend_event(vex_frontend_event(event), {});
}

config_t *MixerProfileConfig()
{
    return rir_frontend_get_profile_config();
}

void MixerSaveProject()
{
    if (IFrontendHost *host = CurrentFrontendHost())
        host->SaveProject();
}

QString MixerStr(const char *key)
{
    return QString::fromUtf8(Str(key));
}
