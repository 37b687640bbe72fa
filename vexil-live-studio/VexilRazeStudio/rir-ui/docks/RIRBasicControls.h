#pragma once
// The controls dock's panel (main thread): stream (with a menu for delayed streams),
// broadcast, record and pause, replay buffer and save, virtual camera and its settings,
// studio mode, settings and exit. Buttons only emit the panel's signals; the main window's
// output signals turn into the buttons' texts, checks and visibility.
#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <memory>

class QAction;
class QMenu;

// A checkable button that a click does not toggle: only the panel's slots set its check.
class NonCheckableButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void nextCheckState() override {}
};

struct Ui_RIRBasicControls
{
    NonCheckableButton *streamButton = nullptr;
    NonCheckableButton *broadcastButton = nullptr;
    NonCheckableButton *recordButton = nullptr;
    QPushButton *pauseRecordButton = nullptr;
    NonCheckableButton *replayBufferButton = nullptr;
    QPushButton *saveReplayButton = nullptr;
    NonCheckableButton *virtualCamButton = nullptr;
    QPushButton *virtualCamConfigButton = nullptr;
    NonCheckableButton *modeSwitch = nullptr;
    QPushButton *settingsButton = nullptr;
    QPushButton *exitButton = nullptr;
    void setupUi(QFrame *panel);
};

class RIRBasicControls : public QFrame
{
    Q_OBJECT
public:
    // The main window connects its output signals to the slots below.
    RIRBasicControls();
    ~RIRBasicControls() override;

    Ui_RIRBasicControls *Form() const { return ui.get(); }
    QMenu *StreamMenu() const { return streamButtonMenu.get(); }
    QAction *StartStreamAction() const { return startStreamAction; }
    QAction *StopStreamAction() const { return stopStreamAction; }

signals:
    void StreamButtonClicked();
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
    void StartStreamMenuActionClicked();
    void StopStreamMenuActionClicked();
    void ForceStopStreamMenuActionClicked();

public slots:
    void StreamingPreparing();
    void StreamingStarting(bool broadcastAutoStart);
    void StreamingStarted(bool withDelay);
    void StreamingStopping();
    void StreamingStopped(bool withDelay);
    void BroadcastStreamReady(bool ready);
    void BroadcastStreamActive();
    void BroadcastStreamStarted(bool autoStop);
    void RecordingStarted(bool pausable);
    void RecordingPaused();
    void RecordingUnpaused();
    void RecordingStopping();
    void RecordingStopped();
    void ReplayBufferStarted();
    void ReplayBufferStopping();
    void ReplayBufferStopped();
    void VirtualCamStarted();
    void VirtualCamStopped();
    void UpdateStudioModeState(bool enabled);
    void EnableBroadcastFlow(bool enabled);
    void EnableReplayBufferButtons(bool enabled);
    void EnableVirtualCamButtons();

private:
    std::unique_ptr<Ui_RIRBasicControls> ui;
    std::unique_ptr<QMenu> streamButtonMenu;
    QPointer<QAction> startStreamAction;
    QPointer<QAction> stopStreamAction;
};
