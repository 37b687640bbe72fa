/*
 * Builds the button panel in code and keeps its look in step with the outputs. setupUi creates the
 * widgets, the constructor forwards their clicks as panel signals, and the slots later write text,
 * check mark, enabled state and visibility back. Nothing here starts or stops an output, so a
 * click changes the output buttons' texts after a slot reports progress. The stream button also
 * shares one menu, which the started and stopped slots attach or detach and whose entries they
 * swap.
 */
#include "RIRBasicControls.h"

#include "scene-dock-main.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMetaMethod>
#include <QStyle>
#include <QVBoxLayout>

using vex::scenedock::Text;

namespace {

// The parent owns the new button. The checkable flag matters even for buttons that ignore clicks,
// because Qt drops setChecked on a button that is not checkable.
template <typename T> T *MakeButton(QWidget *parent, const char *name, bool checkable)
{
    auto *button = new T(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(checkable);
    return button;
}

// The Ignored policy leaves the text's width out of the layout, so a long translation cannot widen
// the dock; 150 pixels is the floor instead.
void Wide(QPushButton *button)
{
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setMinimumWidth(150);
}

// Takes the spare width of its row beside a small icon button. A minimum size of 0 sets no
// explicit limit, so the size hint stays the lower bound.
void Expanding(QPushButton *button)
{
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    button->setMinimumSize(0, 0);
}

// These buttons carry no text, so the tip doubles as the name that screen readers announce. The
// "class" property lets a style sheet select the button.
void IconButton(QPushButton *button, const char *cls, const char *icon, const char *tip)
{
    button->setMinimumSize(0, 0);
    button->setProperty("class", QString::fromLatin1(cls));
    QIcon image;
    image.addFile(QString::fromLatin1(icon), QSize(), QIcon::Normal, QIcon::Off);
    button->setIcon(image);
    button->setToolTip(Text(tip));
    button->setAccessibleName(Text(tip));
}

// Has no parent yet: the caller must pass it to addLayout, which takes ownership.
QHBoxLayout *Row(int spacing)
{
    auto *row = new QHBoxLayout();
    row->setSpacing(spacing);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// Style sheet rules that match a dynamic property are not evaluated again when the property
// changes. Dropping and reapplying the style makes a new broadcastState show.
void Repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

void Ui_RIRBasicControls::setupUi(QFrame *panel)
{
    // Keeps a name that the panel was given beforehand.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("RIRBasicControls"));
    panel->resize(318, 213);
    auto *outer = new QVBoxLayout(panel);
    outer->setObjectName(QStringLiteral("verticalLayout_9"));
    outer->setSpacing(0);
    outer->setContentsMargins(1, 0, 1, 1);
    auto *frame = new QFrame(panel);
    frame->setObjectName(QStringLiteral("controlsFrame"));
    outer->addWidget(frame);
    auto *buttons = new QVBoxLayout(frame);
    buttons->setObjectName(QStringLiteral("buttonsVLayout"));
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);

    // Both buttons share one row, so the stream button fills it while the broadcast button is
    // hidden.
    auto *streaming = new QHBoxLayout();
    streamButton = MakeButton<NonCheckableButton>(frame, "streamButton", true);
    Wide(streamButton);
    streamButton->setText(Text("Basic.Main.StartStreaming"));
    broadcastButton = MakeButton<NonCheckableButton>(frame, "broadcastButton", true);
    Wide(broadcastButton);
    broadcastButton->setText(Text("Basic.Main.StartBroadcast"));
    streaming->addWidget(streamButton);
    streaming->addWidget(broadcastButton);
    buttons->addLayout(streaming);

    QHBoxLayout *recording = Row(2);
    recordButton = MakeButton<NonCheckableButton>(frame, "recordButton", true);
    Expanding(recordButton);
    recordButton->setText(Text("Basic.Main.StartRecording"));
    // Unlike its neighbours this is a plain button, so a click flips its check at once;
    // RecordingPaused and RecordingUnpaused then set it to the reported state.
    pauseRecordButton = MakeButton<QPushButton>(frame, "pauseRecordButton", true);
    IconButton(pauseRecordButton, "icon-media-pause", ":/res/images/media-pause.svg", "Basic.Main.PauseRecording");
    recording->addWidget(recordButton);
    recording->addWidget(pauseRecordButton);
    buttons->addLayout(recording);

    QHBoxLayout *replay = Row(2);
    replayBufferButton = MakeButton<NonCheckableButton>(frame, "replayBufferButton", true);
    Expanding(replayBufferButton);
    replayBufferButton->setText(Text("Basic.Main.StartReplayBuffer"));
    saveReplayButton = MakeButton<QPushButton>(frame, "saveReplayButton", false);
    IconButton(saveReplayButton, "icon-save", ":/res/images/save.svg", "Basic.Main.SaveReplay");
    replay->addWidget(replayBufferButton);
    replay->addWidget(saveReplayButton);
    buttons->addLayout(replay);

    QHBoxLayout *virtualCam = Row(2);
    virtualCamButton = MakeButton<NonCheckableButton>(frame, "virtualCamButton", true);
    Expanding(virtualCamButton);
    virtualCamButton->setText(Text("Basic.Main.StartVirtualCam"));
    virtualCamConfigButton = MakeButton<QPushButton>(frame, "virtualCamConfigButton", false);
    IconButton(virtualCamConfigButton, "icon-gear", ":/settings/images/settings/general.svg",
               "Basic.Main.VirtualCamConfig");
    virtualCam->addWidget(virtualCamButton);
    virtualCam->addWidget(virtualCamConfigButton);
    buttons->addLayout(virtualCam);

    modeSwitch = MakeButton<NonCheckableButton>(frame, "modeSwitch", true);
    Wide(modeSwitch);
    modeSwitch->setText(Text("Basic.TogglePreviewProgramMode"));
    settingsButton = MakeButton<QPushButton>(frame, "settingsButton", false);
    Wide(settingsButton);
    settingsButton->setText(Text("Settings"));
    exitButton = MakeButton<QPushButton>(frame, "exitButton", false);
    Wide(exitButton);
    exitButton->setText(Text("Exit"));
    buttons->addWidget(modeSwitch);
    buttons->addWidget(settingsButton);
    buttons->addWidget(exitButton);
    // Soaks up spare height so that the buttons stay at the top.
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The menu has no parent widget, so the unique_ptr is its sole owner; attaching it to the stream
// button does not transfer ownership.
RIRBasicControls::RIRBasicControls()
    : QFrame(nullptr), ui(std::make_unique<Ui_RIRBasicControls>()), streamButtonMenu(std::make_unique<QMenu>())
{
    ui->setupUi(this);
    startStreamAction = streamButtonMenu->addAction(Text("Basic.Main.StartStreaming"));
    stopStreamAction = streamButtonMenu->addAction(Text("Basic.Main.StopStreaming"));
    // Needs no member, since its visibility never changes here. Start and stop are kept because
    // the streaming slots show one and hide the other.
    QAction *forceStop = streamButtonMenu->addAction(Text("Basic.Main.ForceStopStreaming"));

    // Each signal is connected straight to another signal, which drops the checked argument of
    // clicked.
    connect(ui->streamButton, &QPushButton::clicked, this, &RIRBasicControls::StreamButtonClicked);
    connect(ui->broadcastButton, &QPushButton::clicked, this, &RIRBasicControls::BroadcastButtonClicked);
    connect(ui->recordButton, &QPushButton::clicked, this, &RIRBasicControls::RecordButtonClicked);
    connect(ui->pauseRecordButton, &QPushButton::clicked, this, &RIRBasicControls::PauseRecordButtonClicked);
    connect(ui->replayBufferButton, &QPushButton::clicked, this, &RIRBasicControls::ReplayBufferButtonClicked);
    connect(ui->saveReplayButton, &QPushButton::clicked, this, &RIRBasicControls::SaveReplayBufferButtonClicked);
    connect(ui->virtualCamButton, &QPushButton::clicked, this, &RIRBasicControls::VirtualCamButtonClicked);
    connect(ui->virtualCamConfigButton, &QPushButton::clicked, this, &RIRBasicControls::VirtualCamConfigButtonClicked);
    connect(ui->modeSwitch, &QPushButton::clicked, this, &RIRBasicControls::StudioModeButtonClicked);
    connect(ui->settingsButton, &QPushButton::clicked, this, &RIRBasicControls::SettingsButtonClicked);
    connect(ui->exitButton, &QPushButton::clicked, this, &RIRBasicControls::ExitButtonClicked);
    connect(startStreamAction, &QAction::triggered, this, &RIRBasicControls::StartStreamMenuActionClicked);
    connect(stopStreamAction, &QAction::triggered, this, &RIRBasicControls::StopStreamMenuActionClicked);
    connect(forceStop, &QAction::triggered, this, &RIRBasicControls::ForceStopStreamMenuActionClicked);

    // Hidden until a slot reports that the feature is available or running. The list type is
    // spelled out because the pointers have two different button types, from which none could be
    // deduced.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->broadcastButton, ui->pauseRecordButton, ui->replayBufferButton,
                                          ui->saveReplayButton, ui->virtualCamButton, ui->virtualCamConfigButton})
        w->hide();
}

// The menu owns its actions, so the pointers to them are dropped first. Resetting the form frees
// just the struct; the widgets go later, with the panel as their parent.
RIRBasicControls::~RIRBasicControls()
{
    startStreamAction = nullptr;
    stopStreamAction = nullptr;
    streamButtonMenu.reset();
    ui.reset();
}

// The button stays disabled through StreamingStarting as well, until StreamingStarted or
// StreamingStopped enables it again.
void RIRBasicControls::StreamingPreparing()
{
    ui->streamButton->setEnabled(false);
    ui->streamButton->setText(Text("Basic.Main.PreparingStream"));
}

// With automatic start the broadcast button is left as it is. Otherwise it goes to "ready" but
// stays disabled until BroadcastStreamActive arrives.
void RIRBasicControls::StreamingStarting(bool broadcastAutoStart)
{
    ui->streamButton->setText(Text("Basic.Main.Connecting"));
    if (broadcastAutoStart)
        return;
    ui->broadcastButton->setEnabled(false);
    ui->broadcastButton->setText(Text("Basic.Main.StartBroadcast"));
    ui->broadcastButton->setProperty("broadcastState", QStringLiteral("ready"));
    Repolish(ui->broadcastButton);
}

void RIRBasicControls::StreamingStarted(bool withDelay)
{
    ui->streamButton->setEnabled(true);
    ui->streamButton->setChecked(true);
    ui->streamButton->setText(Text("Basic.Main.StopStreaming"));
    if (!withDelay)
        return;
    // With a menu attached, pressing the button opens the menu, so stopping goes through the
    // menu's own actions. Start is hidden because the stream is already running.
    ui->streamButton->setMenu(streamButtonMenu.get());
    if (startStreamAction)
        startStreamAction->setVisible(false);
    if (stopStreamAction)
        stopStreamAction->setVisible(true);
}

void RIRBasicControls::StreamingStopping()
{
    ui->streamButton->setText(Text("Basic.Main.StoppingStreaming"));
}

// Called for a normal end and for a failed start alike, it has to undo the disabling done by
// StreamingPreparing. Without a delay the menu is detached and a press is a plain click again;
// with one the menu stays, now offering start instead of stop.
void RIRBasicControls::StreamingStopped(bool withDelay)
{
    ui->streamButton->setEnabled(true);
    ui->streamButton->setChecked(false);
    ui->streamButton->setText(Text("Basic.Main.StartStreaming"));
    if (!withDelay) {
        ui->streamButton->setMenu(nullptr);
        return;
    }
    if (!ui->streamButton->menu())
        ui->streamButton->setMenu(streamButtonMenu.get());
    if (startStreamAction)
        startStreamAction->setVisible(true);
    if (stopStreamAction)
        stopStreamAction->setVisible(false);
}

// Moves the check mark alone; text and enabled state belong to the other broadcast slots.
void RIRBasicControls::BroadcastStreamReady(bool ready)
{
    ui->broadcastButton->setChecked(ready);
}

void RIRBasicControls::BroadcastStreamActive()
{
    ui->broadcastButton->setEnabled(true);
}

// With autoStop the button turns into a disabled notice, as there is nothing to stop by hand.
// Without it the enabled state is left as BroadcastStreamActive set it.
void RIRBasicControls::BroadcastStreamStarted(bool autoStop)
{
    ui->broadcastButton->setText(Text(autoStop ? "Basic.Main.AutoStopEnabled" : "Basic.Main.StopBroadcast"));
    if (autoStop)
        ui->broadcastButton->setEnabled(false);
    ui->broadcastButton->setProperty("broadcastState", QStringLiteral("active"));
    Repolish(ui->broadcastButton);
}

// A recording that cannot be paused leaves the pause button hidden.
void RIRBasicControls::RecordingStarted(bool pausable)
{
    ui->recordButton->setChecked(true);
    ui->recordButton->setText(Text("Basic.Main.StopRecording"));
    if (!pausable)
        return;
    ui->pauseRecordButton->setVisible(true);
    // The pause button may still be checked from an earlier recording that ended while paused, so
    // it is put back to its unpaused look.
    RecordingUnpaused();
}

// Saving a replay is disabled for the length of the pause, and RecordingUnpaused enables it again.
void RIRBasicControls::RecordingPaused()
{
    ui->pauseRecordButton->setChecked(true);
    ui->pauseRecordButton->setAccessibleName(Text("Basic.Main.UnpauseRecording"));
    ui->pauseRecordButton->setToolTip(Text("Basic.Main.UnpauseRecording"));
    ui->saveReplayButton->setEnabled(false);
}

void RIRBasicControls::RecordingUnpaused()
{
    ui->pauseRecordButton->setChecked(false);
    ui->pauseRecordButton->setAccessibleName(Text("Basic.Main.PauseRecording"));
    ui->pauseRecordButton->setToolTip(Text("Basic.Main.PauseRecording"));
    ui->saveReplayButton->setEnabled(true);
}

void RIRBasicControls::RecordingStopping()
{
    ui->recordButton->setText(Text("Basic.Main.StoppingRecording"));
}

void RIRBasicControls::RecordingStopped()
{
    ui->recordButton->setChecked(false);
    ui->recordButton->setText(Text("Basic.Main.StartRecording"));
    ui->pauseRecordButton->setVisible(false);
}

// The save button is shown just while the buffer runs: this slot reveals it and
// ReplayBufferStopped hides it.
void RIRBasicControls::ReplayBufferStarted()
{
    ui->replayBufferButton->setChecked(true);
    ui->replayBufferButton->setText(Text("Basic.Main.StopReplayBuffer"));
    ui->saveReplayButton->setVisible(true);
}

void RIRBasicControls::ReplayBufferStopping()
{
    ui->replayBufferButton->setText(Text("Basic.Main.StoppingReplayBuffer"));
}

void RIRBasicControls::ReplayBufferStopped()
{
    ui->replayBufferButton->setChecked(false);
    ui->replayBufferButton->setText(Text("Basic.Main.StartReplayBuffer"));
    ui->saveReplayButton->setVisible(false);
}

void RIRBasicControls::VirtualCamStarted()
{
    ui->virtualCamButton->setChecked(true);
    ui->virtualCamButton->setText(Text("Basic.Main.StopVirtualCam"));
}

void RIRBasicControls::VirtualCamStopped()
{
    ui->virtualCamButton->setChecked(false);
    ui->virtualCamButton->setText(Text("Basic.Main.StartVirtualCam"));
}

// A click does not move this check, so the button keeps showing the old mode until the change is
// reported here.
void RIRBasicControls::UpdateStudioModeState(bool enabled)
{
    ui->modeSwitch->setChecked(enabled);
}

// Puts the button back to "idle" with the setup text in both cases, discarding a "ready" or
// "active" state, so it belongs before a broadcast and not during one.
void RIRBasicControls::EnableBroadcastFlow(bool enabled)
{
    ui->broadcastButton->setVisible(enabled);
    ui->broadcastButton->setEnabled(enabled);
    ui->broadcastButton->setText(Text("Basic.Main.SetupBroadcast"));
    ui->broadcastButton->setProperty("broadcastState", QStringLiteral("idle"));
    Repolish(ui->broadcastButton);
}

// Leaves the save button alone, whose visibility follows the running buffer.
void RIRBasicControls::EnableReplayBufferButtons(bool enabled)
{
    ui->replayBufferButton->setVisible(enabled);
}

// Takes no flag: once shown, the two buttons stay visible as far as this panel is concerned.
void RIRBasicControls::EnableVirtualCamButtons()
{
    ui->virtualCamButton->setVisible(true);
    ui->virtualCamConfigButton->setVisible(true);
}
