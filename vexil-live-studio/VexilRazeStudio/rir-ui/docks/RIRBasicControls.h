#pragma once
// The controls of the controls dock (main thread): the stream, record,
// replay-buffer, virtual-camera, studio-mode, settings and exit buttons. Not
// built yet: plain buttons without state, menus or the broadcast flow.
#include <QFrame>

class QPushButton;

class RIRBasicControls : public QFrame
{
    Q_OBJECT
public:
    explicit RIRBasicControls(QWidget *mainWindow);

signals:
    void StreamButtonClicked();
    void StartStreamMenuActionClicked();
    void StopStreamMenuActionClicked();
    void ForceStopStreamMenuActionClicked();
    void BroadcastButtonClicked();
    void RecordButtonClicked();
    void PauseRecordButtonClicked();
    void ReplayBufferButtonClicked();
    void SaveReplayBufferButtonClicked();
    void VirtualCamButtonClicked();
    void VirtualCamConfigButtonClicked();
    void StudioModeButtonClicked();
    void SettingsButtonClicked();
    void ExitButtonClicked();
};
