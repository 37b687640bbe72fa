// The controls dock's panel: clicks only emit the panel's signals, and the main window's
// output signals drive the buttons' texts, checks, menu and visibility.
#include <RIRBasicControls.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// The output signals of the main window that the panel follows.
class OutputSignals : public QWidget
{
    Q_OBJECT
signals:
    // The test emits these by hand in place of a real output. Because the class is declared in a
    // .cpp file, its generated code has to come in through the .moc include at the end, or the
    // signals have no bodies to link.
    void StreamingPreparing();
    void StreamingStarting(bool broadcastAutoStart);
    void StreamingStarted(bool withDelay);
    void StreamingStopping();
    void StreamingStopped(bool withDelay);
    void BroadcastStreamStarted(bool autoStop);
    void BroadcastFlowEnabled(bool enabled);
    void RecordingStarted(bool pausable);
    void RecordingStopped();
    void ReplayBufEnabled(bool enabled);
    void ReplayBufStarted();
    void ReplayBufStopped();
    void VirtualCamEnabled();
    void PreviewProgramModeChanged(bool enabled);

public:
    // The connections the main window makes.
    void Follow(RIRBasicControls &panel)
    {
        // Both ends live in the same thread, so each emit runs the panel's slot before it returns.
        // That is why the test can check the buttons right after an emit without waiting.
        connect(this, &OutputSignals::StreamingPreparing, &panel, &RIRBasicControls::StreamingPreparing);
        connect(this, &OutputSignals::StreamingStarting, &panel, &RIRBasicControls::StreamingStarting);
        connect(this, &OutputSignals::StreamingStarted, &panel, &RIRBasicControls::StreamingStarted);
        connect(this, &OutputSignals::StreamingStopping, &panel, &RIRBasicControls::StreamingStopping);
        connect(this, &OutputSignals::StreamingStopped, &panel, &RIRBasicControls::StreamingStopped);
        connect(this, &OutputSignals::BroadcastStreamStarted, &panel, &RIRBasicControls::BroadcastStreamStarted);
        connect(this, &OutputSignals::BroadcastFlowEnabled, &panel, &RIRBasicControls::EnableBroadcastFlow);
        connect(this, &OutputSignals::RecordingStarted, &panel, &RIRBasicControls::RecordingStarted);
        connect(this, &OutputSignals::RecordingStopped, &panel, &RIRBasicControls::RecordingStopped);
        connect(this, &OutputSignals::ReplayBufEnabled, &panel, &RIRBasicControls::EnableReplayBufferButtons);
        connect(this, &OutputSignals::ReplayBufStarted, &panel, &RIRBasicControls::ReplayBufferStarted);
        connect(this, &OutputSignals::ReplayBufStopped, &panel, &RIRBasicControls::ReplayBufferStopped);
        connect(this, &OutputSignals::VirtualCamEnabled, &panel, &RIRBasicControls::EnableVirtualCamButtons);
        connect(this, &OutputSignals::PreviewProgramModeChanged, &panel, &RIRBasicControls::UpdateStudioModeState);
    }
};

// One panel goes through the whole sequence, so the steps depend on their order: menus, checks and
// visibility left by one signal are the starting point of the next.
TEST(ControlsDock, ButtonsFollowTheOutputsAndClicksOnlySignal)
{
    OutputSignals main;
    RIRBasicControls panel;
    main.Follow(panel);
    // isVisible() is true for a child only when its window is shown too. Without this call the
    // visible checks would fail and the hidden ones would prove nothing.
    panel.show();
    Ui_RIRBasicControls *ui = panel.Form();
    EXPECT_FALSE(ui->broadcastButton->isVisible());
    EXPECT_FALSE(ui->pauseRecordButton->isVisible());
    EXPECT_FALSE(ui->replayBufferButton->isVisible());
    EXPECT_FALSE(ui->virtualCamButton->isVisible());
    EXPECT_TRUE(ui->streamButton->isVisible());

    // A click emits the signal and never checks the button itself.
    QSignalSpy stream(&panel, &RIRBasicControls::StreamButtonClicked);
    // The spy counts from its construction, so it has to exist before the click. Nothing connects
    // the panel back to main, so no stream starts in answer and the button stays unchecked.
    ui->streamButton->click();
    EXPECT_EQ(stream.count(), 1);
    EXPECT_FALSE(ui->streamButton->isChecked());

    // The button's text is compared with the lookup key itself, not with a translated phrase.
    emit main.StreamingPreparing();
    EXPECT_FALSE(ui->streamButton->isEnabled());
    EXPECT_EQ(ui->streamButton->text().toStdString(), "Basic.Main.PreparingStream");
    // The argument says the broadcast does not start by itself. The state is kept in a dynamic
    // property, which can be read although the broadcast button is still hidden at this point.
    emit main.StreamingStarting(false);
    EXPECT_EQ(ui->broadcastButton->property("broadcastState").toString().toStdString(), "ready");
    // Without a delay the button is a plain toggle with no menu.
    emit main.StreamingStarted(false);
    EXPECT_TRUE(ui->streamButton->isChecked());
    EXPECT_EQ(ui->streamButton->menu(), nullptr);
    ui->streamButton->click();
    EXPECT_TRUE(ui->streamButton->isChecked()) << "stays checked until the stream stops";
    // A delayed start attaches the menu. While the stream runs, its start action is hidden.
    emit main.StreamingStarted(true);
    EXPECT_EQ(ui->streamButton->menu(), panel.StreamMenu());
    EXPECT_FALSE(panel.StartStreamAction()->isVisible());
    // A later start without delay does not take the menu away again; it stays until a stop without
    // delay.
    emit main.StreamingStarted(false);
    EXPECT_EQ(ui->streamButton->menu(), panel.StreamMenu());
    // Stopping with a delay swaps the two actions, start shown and stop hidden.
    // QAction::isVisible() is the action's own flag, so the menu need not be open.
    emit main.StreamingStopped(true);
    EXPECT_FALSE(ui->streamButton->isChecked());
    EXPECT_TRUE(panel.StartStreamAction()->isVisible());
    EXPECT_FALSE(panel.StopStreamAction()->isVisible());
    emit main.StreamingStopped(false);
    EXPECT_EQ(ui->streamButton->menu(), nullptr);

    // Enabling the flow shows the button and also puts its state back from "ready" to "idle".
    emit main.BroadcastFlowEnabled(true);
    EXPECT_TRUE(ui->broadcastButton->isVisible());
    EXPECT_EQ(ui->broadcastButton->property("broadcastState").toString().toStdString(), "idle");
    // With autoStop set, the button cannot be used to end the broadcast by hand: it is disabled
    // and its text says so.
    emit main.BroadcastStreamStarted(true);
    EXPECT_FALSE(ui->broadcastButton->isEnabled());
    EXPECT_EQ(ui->broadcastButton->text().toStdString(), "Basic.Main.AutoStopEnabled");

    // The pause button appears because the recording is pausable, and it starts unchecked because
    // a new recording is not paused.
    emit main.RecordingStarted(true);
    EXPECT_TRUE(ui->recordButton->isChecked());
    EXPECT_TRUE(ui->pauseRecordButton->isVisible());
    EXPECT_FALSE(ui->pauseRecordButton->isChecked());
    emit main.RecordingStopped();
    EXPECT_FALSE(ui->pauseRecordButton->isVisible());

    // Enabling shows the replay button alone. The save button is there just between the started
    // and stopped signals.
    emit main.ReplayBufEnabled(true);
    EXPECT_TRUE(ui->replayBufferButton->isVisible());
    EXPECT_FALSE(ui->saveReplayButton->isVisible());
    emit main.ReplayBufStarted();
    EXPECT_TRUE(ui->saveReplayButton->isVisible());
    emit main.ReplayBufStopped();
    EXPECT_FALSE(ui->saveReplayButton->isVisible());

    emit main.VirtualCamEnabled();
    EXPECT_TRUE(ui->virtualCamButton->isVisible());
    EXPECT_TRUE(ui->virtualCamConfigButton->isVisible());
    emit main.PreviewProgramModeChanged(true);
    EXPECT_TRUE(ui->modeSwitch->isChecked());

    QSignalSpy force(&panel, &RIRBasicControls::ForceStopStreamMenuActionClicked);
    // The force stop is found by position, as the third action, so inserting or reordering menu
    // entries breaks this step. The menu is no longer attached to the button here, but the panel
    // still hands it out.
    panel.StreamMenu()->actions().at(2)->trigger();
    EXPECT_EQ(force.count(), 1);
}

} // namespace

#include "controls_dock_test.moc"
