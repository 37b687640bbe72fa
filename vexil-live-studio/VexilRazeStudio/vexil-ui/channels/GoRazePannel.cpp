#include "GoRazePannel.h"
#include "ChannelModuleEntry.h"

#include "VEXAddingFrame.h"
#include "VEXChannelCommands.h"
#include "channels-constants.h"
#include "channels-log.h"
#include "channels-resources.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include <log-bridge.h>
#include <main-window-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

using namespace channel_data;

namespace {

QPointer<GoRazePannel> &currentPanel()
{
    static QPointer<GoRazePannel> panel;
    return panel;
}

// Calls the setter with false when the scope ends, on every return path.
class HolderReleaser
{
public:
    HolderReleaser(GoRazePannel *panel, void (GoRazePannel::*setter)(bool)) : panel(panel), setter(setter)
    {
        (panel->*setter)(true);
    }
    ~HolderReleaser() { (panel->*setter)(false); }
    HolderReleaser(const HolderReleaser &) = delete;
    HolderReleaser &operator=(const HolderReleaser &) = delete;

private:
    GoRazePannel *panel;
    void (GoRazePannel::*setter)(bool);
};

// Puts the broadcast control source back to the app when the scope ends.
struct ControlSourceReset
{
    ~ControlSourceReset() { vex_set_broadcast_control(ControlSrcApp); }
};

QByteArray stateText(const QMap<int, QString> &names, int state)
{
    return names.value(state).toUtf8();
}

#define GOLIVE_FLOW(fmt, ...)                                                                                          \
    vex_flow_log(false, VEX_LOG_LEVEL_INFO, CHANNELS_MODULE, g_RazeStep.toUtf8().constData(), __FILE__, __LINE__,      \
                 VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define RECORD_FLOW(fmt, ...)                                                                                          \
    vex_flow_log(false, VEX_LOG_LEVEL_INFO, CHANNELS_MODULE, g_recordStep.toUtf8().constData(), __FILE__, __LINE__,    \
                 VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)

void logClick(const char *detail)
{
    const QByteArray sequence = VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8();
    vex_flow2_ui(false, "channels", "RazeStatus", sequence.constData(), detail, "clicked ", __FILE__, __LINE__);
}

VEXAddingFrame *coverButton(QPushButton *button, const QString &pattern)
{
    auto *frame = new VEXAddingFrame(button);
    frame->setObjectName(QStringLiteral("LoadingFrame"));
    frame->setContent(QString());
    frame->setSourceFirstFile(pattern);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    frame->hide();
    return frame;
}

} // namespace

GoRazePannel::GoRazePannel(QWidget *parent) : QFrame(parent)
{
    vex_channels_init_resources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GoRazePannel"));
    resize(327, 52);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    golive = new QPushButton(this);
    golive->setObjectName(QStringLiteral("GoRazeShift"));
    golive->setCheckable(true);
    golive->setFocusPolicy(Qt::NoFocus);
    golive->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(golive);
    layout->addItem(new QSpacerItem(7, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    record = new QPushButton(this);
    record->setObjectName(QStringLiteral("Record"));
    record->setCheckable(true);
    record->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(record);
    record->raise();
    golive->raise();
    retranslate();

    goliveText = QTStr("Channels.GoRaze");
    finishLiveText = QTStr("Channels.FinishRaze");
    finishRehearsalText = QTStr("Channels.FinishRehearsal");

    goliveFrame = coverButton(golive, g_goliveLoadingPixPath);
    recordFrame = coverButton(record, g_loadingPixPath);
    recordFrame->setAttribute(Qt::WA_NoMousePropagation);
    vex_add_css(this, {QStringLiteral("GoRazePannel")});

    connect(golive, &QPushButton::toggled, this, &GoRazePannel::on_GoRazeShift_toggled);
    connect(record, &QPushButton::toggled, this, &GoRazePannel::on_Record_toggled);

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    connect(store, &VEXChannelDataAPI::recordingChanged, this, &GoRazePannel::updateRecordButton);
    connect(store, &VEXChannelDataAPI::razeStateChanged, this, &GoRazePannel::updateGoliveButton);
    connect(store, &VEXChannelDataAPI::razeTypeChanged, this,
            [this, store] { updateGoliveButton(store->currentBroadcastState()); });
    // The commands are bound to the buttons, so that they end with them.
    connect(store, &VEXChannelDataAPI::toStartBroadcast, golive, [this] {
        if (current() == this)
            toggleBroadcast(true);
    });
    connect(store, &VEXChannelDataAPI::toStopBroadcast, golive, [this](int side) {
        if (current() != this)
            return;
        if (side == channels_constants::kStopBothOutputs) {
            toggleBroadcast(false);
            return;
        }
        // One canvas side only: stopped directly, without this panel's checks.
        VEXChannelCommands::stopStreamingSide(side);
    });
    connect(store, &VEXChannelDataAPI::toStartRecord, record, [this] {
        if (current() == this)
            toggleRecord(true);
    });
    connect(store, &VEXChannelDataAPI::toStopRecord, record, [this] {
        if (current() == this)
            toggleRecord(false);
    });
    currentPanel() = this;
    updateGoliveButton(store->currentBroadcastState());
    updateRecordButton(store->currentReocrdState());
}

GoRazePannel::~GoRazePannel() = default;

GoRazePannel *GoRazePannel::current()
{
    return currentPanel().data();
}

void GoRazePannel::setRecEncoderCheck(std::function<bool()> check)
{
    recEncoderCheck = std::move(check);
}

void GoRazePannel::setRazeEndTypeSource(std::function<int()> source)
{
    razeEndType = std::move(source);
}

void GoRazePannel::setRazeAnalogSender(std::function<void()> sender)
{
    razeAnalog = std::move(sender);
}

bool GoRazePannel::recEncoderShared() const
{
    return recEncoderCheck && recEncoderCheck();
}

void GoRazePannel::retranslate()
{
    setWindowTitle(QCoreApplication::translate("GoRazePannel", "Frame"));
    golive->setText(QTStr("Channels.GoRaze"));
    record->setText(QTStr("Channels.REC"));
}

void GoRazePannel::showBusyAlert(const char *key)
{
    VEXAlertView::warning(this, QTStr("Alert.Title"), QTStr(key), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void GoRazePannel::updateGoliveButton(int state)
{
    GOLIVE_FLOW(" try to update GoliveButton ,now state is %s ", stateText(RazeStatesMap, state).constData());
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    auto setChecked = [this](bool checked) {
        const QSignalBlocker blocker(golive);
        golive->setChecked(checked);
    };
    switch (state) {
    case ReadyState:
        setChecked(false);
        golive->setText(goliveText);
        golive->setEnabled(true);
        emit golivePending(false);
        break;
    case BroadcastGo:
    case CanBroadcastState:
    case StreamStarting:
    case StopBroadcastGo:
    case CanBroadcastStop:
        golive->setEnabled(false);
        emit golivePending(true);
        break;
    case StreamStarted:
        setChecked(true);
        golive->setText(store->isRehearsal() ? finishRehearsalText : finishLiveText);
        golive->setEnabled(true);
        emit golivePending(false);
        break;
    case StreamStopping:
        // Enabled, so that a stop that hangs can be forced.
        golive->setEnabled(true);
        emit golivePending(true);
        break;
    default:
        break;
    }
}

void GoRazePannel::updateRecordButton(int state)
{
    RECORD_FLOW(" try to update RECButton ,now state is %s ", stateText(RecordStatesMap, state).constData());
    switch (state) {
    case RecordReady:
    case CanRecord:
    case RecordStopped: {
        const QSignalBlocker blocker(record);
        record->setChecked(false);
        recordFrame->hide();
        recordFrame->stop();
        record->setText(QTStr("Channels.REC"));
        record->setEnabled(true);
        setRecTooltip();
        break;
    }
    case RecordStarted: {
        const QSignalBlocker blocker(record);
        record->setChecked(true);
        recordFrame->hide();
        recordFrame->stop();
        record->setText(QTStr("Channels.STOP"));
        record->setEnabled(true);
        record->setToolTip(QTStr("Channels.stopRec.tooltip"));
        break;
    }
    default:
        break;
    }
}

void GoRazePannel::setRecTooltip()
{
    if (vex_get_app_exiting())
        return;
    if (VEXChannelDataAPI::getInstance()->currentReocrdState() == RecordStarted)
        record->setToolTip(QTStr("Channels.stopRec.tooltip"));
    else if (recEncoderShared())
        record->setToolTip(QTStr("Channels.pauseRec.tooltip"));
    else
        record->setToolTip(QString());
}

void GoRazePannel::holdOnAll(bool hold)
{
    if (hold) {
        goliveFrame->setVisible(true);
        goliveFrame->start(200);
        return;
    }
    hideGoliveLoading();
}

void GoRazePannel::hideGoliveLoading()
{
    goliveFrame->hide();
    goliveFrame->stop();
}

void GoRazePannel::on_GoRazeShift_toggled(bool isCheck)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    logClick(isCheck ? "Golive" : (store->isRehearsal() ? "Finish rehearsal " : "Finish live "));
    if (!isCheck && razeAnalog)
        razeAnalog();
    golive->setEnabled(false);
    goliveFrame->setVisible(true);
    goliveFrame->start(200);
    toggleBroadcast(isCheck);
}

void GoRazePannel::toggleBroadcast(bool toStart)
{
    const ControlSourceReset resetControl;
    if (enteredGolive) {
        GOLIVE_FLOW("ignore toggle broadcasting,it has entered ");
        return;
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (recEncoderShared() && !record->isEnabled()) {
        const int recordState = store->currentReocrdState();
        VEX_LOG_INFO("GoRazePannel", "current Reocrd is %d", recordState);
        if (recordState == RecordStarting)
            showBusyAlert("StartingRec.RECBtnIsBusy.Text");
        else if (recordState == RecordStopGo || recordState == RecordStopping)
            showBusyAlert("EndingRec.RECBtnIsBusy.Text");
        golive->setEnabled(true);
        const QSignalBlocker blocker(golive);
        golive->setChecked(!toStart);
        hideGoliveLoading();
        return;
    }
    const HolderReleaser guard(this, &GoRazePannel::setEnteredGolive);
    const QPointer<GoRazePannel> self(this);

    if (store->currentBroadcastState() == StreamStopping) {
        const auto answer =
            VEXAlertView::question(getMainWindow(), QTStr("Channels.Confirm"), QTStr("Channels.NeedForceStop"),
                                   VEXAlertView::NamedButtons{{QDialogButtonBox::Yes, QTStr("OK")},
                                                              {QDialogButtonBox::Cancel, QTStr("Cancel")}},
                                   QDialogButtonBox::Cancel);
        if (!self)
            return;
        golive->setEnabled(true);
        if (answer == QDialogButtonBox::Yes && store->currentBroadcastState() == StreamStopping) {
            VEXChannelCommands::forceStopStreaming();
            const QSignalBlocker blocker(golive);
            golive->setChecked(!golive->isChecked());
        }
        return;
    }
    if (toStart || confirmToContinue()) {
        if (self)
            broadcastRequest(toStart);
        return;
    }
    if (!self)
        return;
    updateGoliveButton(store->currentBroadcastState());
    hideGoliveLoading();
}

void GoRazePannel::broadcastRequest(bool toStart)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const int state = store->currentBroadcastState();
    auto ignored = [this, state] {
        GOLIVE_FLOW("ignore toggle broadcasting,state is going to be %s", stateText(RazeStatesMap, state).constData());
        updateGoliveButton(state);
    };
    if (toStart == store->isLiving()) {
        ignored();
        return;
    }
    GOLIVE_FLOW(" try to change broadcast ,now state is %s ", stateText(RazeStatesMap, state).constData());
    if (state == ReadyState)
        emit store->sigTrySetBroadcastState(BroadcastGo);
    else if (state == StreamStarted)
        emit store->sigTrySetBroadcastState(StopBroadcastGo);
    else
        ignored();
}

bool GoRazePannel::confirmToContinue() const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (vex_is_main_window_closing() || vex_previous_broadcast_control_by() == ControlSrcRemoteControl)
        return true;
    if (store->getCurrentSelectedPlatformChannels(QStringLiteral("Orbin Vudizara RAZE"), 0).isEmpty())
        return true;
    if (razeEndType && razeEndType() == 1)
        return true;
    const bool wasMuted = vex_mixer_is_all_mute();
    if (!wasMuted)
        vex_mixer_mute_all(true);
    const bool rehearsal = store->isRehearsal();
    const VEXAlertView::NamedButtons buttons{
        {QDialogButtonBox::Apply, QTStr(rehearsal ? "yes.endRehearsal" : "yes.endlive")},
        {QDialogButtonBox::Cancel, QTStr(rehearsal ? "no.continue.rehearsal" : "no.continue.raze")}};
    const auto result = VEXAlertView::questionWithCountdownView(
        getMainWindow(), QTStr("Confirm"), QTStr(rehearsal ? "golive.endrehearsal.confirm" : "golive.endlive.confirm"),
        QString(), buttons, QDialogButtonBox::Apply, 10000);
    if (vex_mixer_is_all_mute() != wasMuted)
        vex_mixer_mute_all(wasMuted);
    return result.button == QDialogButtonBox::Apply;
}

void GoRazePannel::on_Record_toggled(bool isCheck)
{
    logClick(isCheck ? "Reocrd Start" : "Record Stop ");
    toggleRecord(isCheck);
}

void GoRazePannel::toggleRecord(bool isStart)
{
    if (enteredRecord) {
        RECORD_FLOW(" Wait for record state changing .... new event is ignored!");
        return;
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (recEncoderShared() && goliveFrame->isVisible()) {
        const int state = store->currentBroadcastState();
        VEX_LOG_INFO("GoRazePannel", "current BroadcastState is %d", state);
        const bool rehearsal = store->isRehearsal();
        const char *key = nullptr;
        if (state >= BroadcastGo && state <= StreamStarting)
            key = rehearsal ? "StartingRehearsal.GoRazeBtnIsBusy.Text" : "StartingStream.GoRazeBtnIsBusy.Text";
        else if (state >= StopBroadcastGo && state <= StreamStopped)
            key = rehearsal ? "EndingRehearsal.GoRazeBtnIsBusy.Text" : "EndingStream.GoRazeBtnIsBusy.Text";
        const QPointer<GoRazePannel> self(this);
        if (key)
            showBusyAlert(key);
        if (!self)
            return;
        record->setEnabled(true);
        const QSignalBlocker blocker(record);
        record->setChecked(!record->isChecked());
        return;
    }
    const HolderReleaser guard(this, &GoRazePannel::setEnteredRecord);
    const int state = store->currentReocrdState();
    auto ignored = [this, isStart, state] {
        RECORD_FLOW(" Record state is going to be %s ,new event is ignored!", isStart ? " ON " : "OFF");
        updateRecordButton(state);
    };
    if (isStart == store->isRecording()) {
        ignored();
        return;
    }
    RECORD_FLOW("Try to %s record,current record state: %s", isStart ? "start " : " stop ",
                stateText(RecordStatesMap, state).constData());
    if (state == RecordReady || state == RecordStopped) {
        emit store->sigTrySetRecordState(CanRecord);
    } else if (state == RecordStarted) {
        store->isClickToStopRecord = true;
        emit store->sigTrySetRecordState(RecordStopGo);
    } else {
        ignored();
    }
    recordFrame->setVisible(true);
    recordFrame->start(200);
}

void GoRazePannel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void GoRazePannel::showEvent(QShowEvent *event)
{
    setRecTooltip();
    QFrame::showEvent(event);
}
