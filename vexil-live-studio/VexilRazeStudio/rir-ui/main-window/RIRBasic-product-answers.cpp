// What the frontend table's product slots read from the main window: the
// virtual camera, the stream delay, the master mute and the collections.
#include "RIRBasic.h"
#include "RIRBasicTray.h"
#include "ui_RIRBasic.h"

#include <VEXAudioControl.h>
#include <VEXSceneListView.h>
#include <window-basic-main-outputs.h>

#include <QSystemTrayIcon>

// Answers simple questions about the window's state by passing them to the object that holds it:
// the output handler, the audio control, the tray or the scene dock. The yes/no questions about
// outputs answer false while there is no output handler.
bool RIRBasic::IsVirtualCamActive()
{
    return outputHandler && outputHandler.VirtualCamActive();
}

bool RIRBasic::IsStreamDelayActive()
{
    return outputHandler && outputHandler->delayActive.load();
}

void RIRBasic::SetAllAudioMuted(bool muted)
{
    VEXAudioControl::instance()->SetMuteState(muted);
}

bool RIRBasic::IsAllAudioMuted()
{
    return VEXAudioControl::instance()->GetMuteState();
}

// The file output is tested as well, since a handler can exist without one.
bool RIRBasic::IsRecordingPaused()
{
    return outputHandler && outputHandler->fileOutput && rir_output_paused(outputHandler->fileOutput);
}

bool RIRBasic::IsReplayBufferActive()
{
    return outputHandler && outputHandler.ReplayBufferActive();
}

RIROutput RIRBasic::GetReplayBufferOutput()
{
    return outputHandler.OutputRef(RIROutputSet::ReplayBuffer);
}

RIROutput RIRBasic::GetVirtualCamOutput()
{
    return outputHandler.OutputRef(RIROutputSet::VirtualCam);
}

QObject *RIRBasic::GetSystemTray() const
{
    return tray->Icon();
}

// Null while the window's ui does not exist.
QMenu *RIRBasic::GetToolsMenu() const
{
    return ui ? ui->menuTools : nullptr;
}

// Ignored when there is no scene dock.
void RIRBasic::SetTransition(RIRSource transition)
{
    if (VEXSceneListView *dock = SceneDock())
        dock->SetTransition(transition);
}

// Empty without a scene dock. Null combo items are left out, so a position in this list need not
// equal the combo box index.
QList<RIRSource> RIRBasic::GetTransitions()
{
    QList<RIRSource> transitions;
    if (VEXSceneListView *dock = SceneDock())
        for (int i = 0; i < dock->GetTransitionComboBoxCount(); ++i)
            if (RIRSource transition = dock->GetTransitionComboItem(i))
                transitions.append(transition);
    return transitions;
}
