/*
 * Builds the status bar and keeps its labels, congestion mark and status events in step with the
 * streaming output. UpdateCPUUsage is the regular refresh: it writes the CPU and render figures
 * into the shared record, raises events from it and then passes it to the status panel.
 * StreamStarted and StreamStopped frame the life of a stream. Between them the output's signals
 * reach static callbacks, which hand over to Reconnect and ReconnectSuccess on the bar. The output
 * pointer is borrowed, so StreamStopped has to come before the output is released.
 */
#include "VEXBasicStatusBar.h"

#include "VEXBasicStatusPanel.h"
#include "status-log.h"
#include "vex-status-figures.h"

#include <RIRBasic.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXTimerDisplay.h>

#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <rir/platform.h>
#include <rir/rir-output.h>
#include <rir/rir-video.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// Registers the compiled-in resources once, however often it is called, through the static's
// initialiser. Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay at
// global scope.
void vex_status_init_resources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(status);
        return true;
    }();
    (void)loaded;
}

// ---- button frame

VEXBasicStatusBarButtonFrame::VEXBasicStatusBarButtonFrame(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    setAttribute(Qt::WA_NativeWindow);
    setProperty("ui-step.customButton", true);
    setProperty("showHandCursor", true);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // set the hover look.
    setMouseTracking(true);
}

// The look depends on the dynamic property "state": "pressed", "hover" or empty. Changing a
// property does not restyle a widget by itself, so the style is flushed after each change.
void VEXBasicStatusBarButtonFrame::setState(const char *state)
{
    setProperty("state", QString::fromLatin1(state));
    vex_flush_style_recursive(this, -1);
}

void VEXBasicStatusBarButtonFrame::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    pressed = true;
    setState("pressed");
}

// A click counts when the left button is released inside the frame; dragging out before the
// release cancels it. The handlers of clicked() run before the look is reset.
void VEXBasicStatusBarButtonFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    pressed = false;
    // The frame's rectangle is moved to global coordinates to match the event's global position.
    const QRect global(mapToGlobal(QPoint(0, 0)), size());
    if (global.contains(event->globalPosition().toPoint()))
        emit clicked();
    setState("");
}

void VEXBasicStatusBarButtonFrame::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    if (!isEnabled())
        return;
    // The press is kept while the left button stays down, even outside the frame, so dragging out
    // shows the plain look and dragging back in shows "pressed" again. It is dropped as soon as an
    // event reports the button up.
    pressed = pressed && (event->buttons() & Qt::LeftButton);
    if (rect().contains(event->position().toPoint()))
        setState(pressed ? "pressed" : "hover");
    else
        setState("");
}

void VEXBasicStatusBarButtonFrame::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    if (isEnabled())
        setState("hover");
}

void VEXBasicStatusBarButtonFrame::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (isEnabled())
        setState("");
}

// ---- congestion mark

VEXBasicStatusBarFrameDropState::VEXBasicStatusBarFrameDropState(QWidget *parent) : QFrame(parent) {}

// Also the WRITE function of the stateColor property. update() only schedules the repaint.
void VEXBasicStatusBarFrameDropState::setStateColor(const QColor &color)
{
    stateColor = color;
    update();
}

void VEXBasicStatusBarFrameDropState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::transparent);
    QPainterPath pill;
    // Half the height as radius makes the ends round. The division is whole, so a height of 9
    // gives 4.
    const int radius = height() / 2;
    pill.addRoundedRect(QRectF(0, 0, width(), height()), radius, radius);
    painter.setClipPath(pill);
    painter.fillRect(rect(), stateColor);
}

// ---- the bar

VEXBasicStatusBar::VEXBasicStatusBar(QWidget *parent) : VEXTransparentForMouseEvents<QFrame>(parent)
{
    // The resources must be registered before the style sheet is loaded further down.
    vex_status_init_resources();
    setObjectName(QStringLiteral("VEXBasicStatusBar"));
    // These widgets are created without a parent. The layouts below give them one when they are
    // added, so a widget left out of every layout would have no owner.
    encodingFrame = new VEXBasicStatusBarButtonFrame;
    encodingFrame->setObjectName(QStringLiteral("encodingFrame"));
    resolutionLabel = new QLabel;
    resolutionLabel->setObjectName(QStringLiteral("resolutionLabel"));
    encodesPtLabel = new QLabel;
    fpsLabel = new QLabel;
    fpsLabel->setObjectName(QStringLiteral("fpsLabel"));
    encodingSettingIcon = new QLabel;
    statsFrame = new VEXBasicStatusBarButtonFrame;
    statsFrame->setObjectName(QStringLiteral("statsFrame"));
    frameDropState = new VEXBasicStatusBarFrameDropState;
    cpuUsageLabel = new QLabel(QStringLiteral("CPU 0% (Total 0%)"));
    cpuUsageLabel->setObjectName(QStringLiteral("cpuUsageLabel"));
    statsDropIcon = new QLabel;
    // The congestion mark has meaning only during a stream; Activate() shows it and Deactivate()
    // hides it.
    frameDropState->hide();

    encodesPtLabel->setObjectName(QStringLiteral("encodesPt"));
    encodingSettingIcon->setObjectName(QStringLiteral("encodingSettingIcon"));
    frameDropState->setObjectName(QStringLiteral("frameDropState"));
    statsDropIcon->setObjectName(QStringLiteral("statsDropIcon"));
    resolutionLabel->setProperty("encodingText", true);
    fpsLabel->setProperty("encodingText", true);
    cpuUsageLabel->setProperty("statsText", true);
    resolutionLabel->setMargin(0);
    resolutionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cpuUsageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *encodingLayout = new QHBoxLayout(encodingFrame);
    encodingLayout->setContentsMargins(25, 0, 0, 0);
    encodingLayout->setSpacing(5);
    auto *encodingTexts = new QHBoxLayout;
    encodingTexts->setContentsMargins(0, 0, 0, 0);
    encodingTexts->setSpacing(5);
    encodingTexts->addWidget(resolutionLabel, 0, Qt::AlignVCenter);
    encodingTexts->addWidget(encodesPtLabel, 0, Qt::AlignVCenter);
    encodingTexts->addWidget(fpsLabel, 0, Qt::AlignVCenter);
    encodingLayout->addLayout(encodingTexts);
    encodingLayout->addWidget(encodingSettingIcon, 0, Qt::AlignVCenter);
    encodingSettingIcon->setStyleSheet(QStringLiteral("margin-top: 1px"));

    auto *statsLayout = new QHBoxLayout(statsFrame);
    statsLayout->setContentsMargins(0, 0, 0, 0);
    statsLayout->setSpacing(10);
    statsLayout->addWidget(frameDropState);
    auto *statsTexts = new QHBoxLayout;
    statsTexts->setContentsMargins(0, 0, 0, 0);
    statsTexts->setSpacing(0);
    statsTexts->addWidget(cpuUsageLabel);
    statsTexts->addSpacing(9);
    statsTexts->addWidget(statsDropIcon);
    statsLayout->addLayout(statsTexts);

    razeLabel = new VEXPreviewRazeLabel(true, true, this);
    razeLabel->setObjectName(QStringLiteral("statusBarRazeLabel"));
    razeLabel->SetSceneNameVisible(false);
    // An empty placeholder that holds the last place in the row until setGoRazePanel replaces it.
    goRazePanel = new QWidget;
    goRazePanel->setObjectName(QStringLiteral("goRazePanel"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(encodingFrame, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addSpacing(25);
    layout->addWidget(statsFrame, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(razeLabel);
    layout->addWidget(goRazePanel);

    encodingFrame->setCursor(Qt::ArrowCursor);
    statsFrame->setCursor(Qt::ArrowCursor);
    // The gear opens the settings: the tooltip says which page, before the click.
    encodingFrame->setToolTip(QTStr("Basic.StatusBar.VideoSettings.Tip"));
    vex_set_css(this, {QStringLiteral("VEXBasicStatusBar")});
    // Sets the "open" property that isStatsOpen() reads back, so the arrow starts out closed.
    vex_flush_style(statsDropIcon, "open", false);
    OnRazeStatus(false);
    OnRecordStatus(false);

    connect(encodingFrame, &VEXBasicStatusBarButtonFrame::clicked, this, [this] {
        VEX_UI_STEP(STATUS_BAR_MODULE, "encoding", "Click");
        emit encodingSettingsRequested();
    });
    connect(statsFrame, &VEXBasicStatusBarButtonFrame::clicked, this, [this] {
        VEX_UI_STEP(STATUS_BAR_MODULE, "stats", "Click");
        // A toggle set from outside replaces the default completely, and the arrow is then not
        // touched here; whoever supplies it has to call setStatsOpen. The default reads
        // isVisible() again after the change, so the arrow follows what the panel really did.
        if (statsToggle) {
            statsToggle();
        } else if (statusPanel) {
            statusPanel->setVisible(!statusPanel->isVisible());
            setStatsOpen(statusPanel->isVisible());
        }
    });

    cpuUsageInfo = os_cpu_usage_info_start();
}

// The signals carry a raw pointer to this bar, so they are disconnected before anything else is
// torn down. The CPU tracker started in the constructor is freed here.
VEXBasicStatusBar::~VEXBasicStatusBar()
{
    reconnectSignal.Disconnect();
    reconnectSuccessSignal.Disconnect();
    StopStatusMonitor();
    os_cpu_usage_info_destroy(cpuUsageInfo);
}

void VEXBasicStatusBar::setEncoding(int width, int height)
{
    resolutionLabel->setText(QStringLiteral("%1x%2").arg(width).arg(height));
}

void VEXBasicStatusBar::setFps(const QString &fps)
{
    fpsLabel->setText(fps);
}

// The arrow's property is the only place where the open state is kept; there is no separate flag
// to hold in step.
void VEXBasicStatusBar::setStatsOpen(bool open)
{
    vex_flush_style(statsDropIcon, "open", open);
}

bool VEXBasicStatusBar::isStatsOpen() const
{
    return statsDropIcon->property("open").toBool();
}

// The panel is not owned. It is held in a QPointer, so a deleted panel reads as null and is
// skipped.
void VEXBasicStatusBar::setStatusPanel(VEXBasicStatusPanel *panel)
{
    statusPanel = panel;
}

void VEXBasicStatusBar::setGoLivePending(bool pending)
{
    encodingFrame->setDisabled(pending);
}

void VEXBasicStatusBar::addBesideRazeLabel(QWidget *widget)
{
    auto *box = qobject_cast<QHBoxLayout *>(layout());
    if (!widget || !box)
        return;
    const int index = razeLabel ? box->indexOf(razeLabel) : -1;
    // With the row as built, the label has index 4 after two buttons, a spacing and a stretch, so
    // the widget goes in at 5, before the go-live panel. A later call inserts at 5 again and
    // pushes the earlier widget to the right. If the label is gone, the widget goes to the end.
    box->insertWidget(index < 0 ? box->count() : index + 1, widget, 0, Qt::AlignVCenter);
}

void VEXBasicStatusBar::setGoRazePanel(QWidget *panel)
{
    // Passing the current panel again must change nothing, since the old panel is deleted below
    // and would be the very one handed in.
    if (!panel || panel == goRazePanel)
        return;
    if (auto *box = qobject_cast<QHBoxLayout *>(layout()))
        box->addWidget(panel);
    delete goRazePanel.data();
    goRazePanel = panel;
}

void VEXBasicStatusBar::OnRazeStatus(bool live)
{
    // The call is bound to the application object, not to this bar, so the bar may be destroyed
    // before it runs. The QPointer turns that case into a no-op.
    QPointer<VEXBasicStatusBar> self(this);
    vex_async_call(QCoreApplication::instance(), [self, live] {
        if (!self || !self->razeLabel)
            return;
        self->razeLabel->SetRazeStatus(live);
    });
}

void VEXBasicStatusBar::OnRecordStatus(bool recording)
{
    // Guarded by a QPointer for the same reason as in OnRazeStatus.
    QPointer<VEXBasicStatusBar> self(this);
    vex_async_call(QCoreApplication::instance(), [self, recording] {
        if (!self || !self->razeLabel)
            return;
        self->razeLabel->SetRecordStatus(recording);
    });
}

// Unlike the two calls above, this one reaches the label directly, on the caller's thread.
void VEXBasicStatusBar::OnRecordPaused(bool paused)
{
    if (razeLabel)
        razeLabel->OnRecordPaused(paused);
}

int VEXBasicStatusBar::getStartTime() const
{
    return razeLabel ? razeLabel->GetStartTime() : 0;
}

int VEXBasicStatusBar::getRecordDuration() const
{
    return razeLabel ? razeLabel->GetRecordDuration() : 0;
}

// Wraps the status in a single QVariant and raises it as a frontend event. Each caller fills only
// the fields that belong to its event.
void VEXBasicStatusBar::raiseStatus(int event, const VexilStatus &status) const
{
    vex_on_frontend_event(static_cast<vex_frontend_event>(event), {QVariant::fromValue(status)});
}

// Turns on the stream part of the CPU refresh. A repeated call has no effect.
void VEXBasicStatusBar::Activate()
{
    if (active)
        return;
    frameDropState->show();
    active = true;
}

// Raises the send-rate and dropped-frame events once more with zeros, so that listeners do not
// keep the last stream's numbers, and resets the delay and wait counters. When the bar is not
// active, no event is raised.
void VEXBasicStatusBar::Deactivate()
{
    if (!active)
        return;
    frameDropState->hide();
    raiseStatus(VEXStatusEventSendRate, {});
    raiseStatus(VEXStatusEventDroppedFrames, {});
    UpdateDropFrame(0, 0);
    UpdateRealBitrate(0);
    active = false;
    reconnectSeconds = 0;
    delayTotalSeconds = 0;
    delayStartSeconds = 0;
    delayStopSeconds = 0;
}

// Remembers the output without taking a reference and subscribes to its reconnect signals with
// this bar as their data. The attempt count is reset first, so the new stream's first reconnect
// shows a tray message again.
void VEXBasicStatusBar::StreamStarted(rir_output_t *output)
{
    streamOutput = output;
    signal_handler_t *handler = output ? rir_output_get_signal_handler(output) : nullptr;
    reconnectSignal.Connect(handler, "reconnect", RIROutputReconnect, this);
    reconnectSuccessSignal.Connect(handler, "reconnect_success", RIROutputReconnectSuccess, this);
    reconnectAttempts = 0;
    // Each stream's first drop refresh starts from no congestion.
    previousCongestion = 0.0f;
    Activate();
}

void VEXBasicStatusBar::StreamStopped()
{
    if (!streamOutput)
        return;
    // The signals go first, so that no new reconnect is announced while the state is being
    // cleared. A second call returns above, since the output is already null.
    reconnectSignal.Disconnect();
    reconnectSuccessSignal.Disconnect();
    ReconnectClear();
    streamOutput = nullptr;
    Deactivate();
}

void VEXBasicStatusBar::StreamDelayStopping(int seconds)
{
    // Both values are needed: the total opens the gate in UpdateDelayMsg and the stop value picks
    // the text. With 20 the "stopping in" text is logged with 20; with 0 nothing is. The stop
    // value stays until Deactivate().
    delayStopSeconds = seconds;
    delayTotalSeconds = seconds;
    UpdateDelayMsg();
}

void VEXBasicStatusBar::UpdateCPUUsage()
{
    // A source set by SetCPUUsageSource takes precedence over the bar's own tracker. The one
    // reading fills both the program's and the total figure.
    const double usage = cpuUsageSource ? cpuUsageSource() : os_cpu_usage_info_query(cpuUsageInfo);
    statusData.cpuPercent = usage;
    statusData.cpuPercentTotal = usage;
    cpuUsageLabel->setText(QStringLiteral("CPU %1%").arg(usage, 0, 'f', 1));
    VexilStatus status;
    status.cpuUsage = usage;
    status.cpuUsageTotal = usage;
    raiseStatus(VEXStatusEventCPU, status);
    // Nanoseconds to milliseconds with the fraction kept: 16,666,667 ns becomes about 16.67.
    statusData.renderTimeMs = double(rir_get_average_frame_time_ns()) / 1000000.0;
    if (active) {
        UpdateRealBitrate(statusData.streamKbps);
        UpdateDroppedFrames();
    }
    // The panel comes last, so the events raised above carry the record's figures from before this
    // panel update.
    if (statusPanel)
        statusPanel->updateStatusPanel(statusData);
}

// Raises the stream figures without looking at the active flag; UpdateDroppedFrames still does
// nothing without an output.
void VEXBasicStatusBar::UpdateStatusBar()
{
    UpdateRealBitrate(statusData.streamKbps);
    UpdateDroppedFrames();
}

void VEXBasicStatusBar::UpdateDropFrame(double count, double percent)
{
    VexilStatus status;
    status.droppedFrames = int(count);
    status.droppedPercent = percent;
    raiseStatus(VEXStatusEventDroppedFrames, status);
}

void VEXBasicStatusBar::UpdateRealBitrate(double kbps)
{
    VexilStatus status;
    status.bitrate = kbps;
    raiseStatus(VEXStatusEventSendRate, status);
}

void VEXBasicStatusBar::UpdateDroppedFrames()
{
    // Until the record counts at least one network frame, no event is raised and the mark keeps
    // its colour.
    if (!streamOutput || statusData.networkTotal == 0)
        return;
    UpdateDropFrame(double(uint32_t(statusData.networkDropped)), statusData.networkDropPercent);
    const float congestion = rir_output_get_congestion(streamOutput);
    // The colour depends on the current and the previous reading, so the previous one may only be
    // overwritten after this call.
    frameDropState->setStateColor(vex::status::congestionColor(congestion, previousCongestion));
    previousCongestion = congestion;
}

// ---- reconnects and the delay

void VEXBasicStatusBar::RIROutputReconnect(void *data, calldata_t *params)
{
    // Called by the output's signal with the bar as data. Everything needed from params is read
    // here, because it belongs to the signal call; only the plain number travels on to Reconnect.
    auto *bar = static_cast<VEXBasicStatusBar *>(data);
    const int seconds = int(calldata_int(params, "timeout_sec"));
    const char *name = calldata_string(params, "name");
    const char *id = calldata_string(params, "id");
    const vex_log_fields_t fields = {{"outputStats", "Reconnect"}};
    // A missing id or name is logged as empty text, since a null pointer must not reach %s.
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, OUTPUT_MODULE, fields, "[Output] %s:'%s' reconnecting in %d seconds.", id ? id : "",
              name ? name : "", seconds);
    vex_async_call(bar, [bar, seconds] { bar->Reconnect(seconds); });
}

void VEXBasicStatusBar::RIROutputReconnectSuccess(void *data, calldata_t *params)
{
    auto *bar = static_cast<VEXBasicStatusBar *>(data);
    const char *name = calldata_string(params, "name");
    const char *id = calldata_string(params, "id");
    const vex_log_fields_t fields = {{"outputStats", "Reconnect Success"}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, OUTPUT_MODULE, fields, "[Output] %s:'%s' successfully reconnected.", id ? id : "",
              name ? name : "");
    // The state change is handed over to the bar's context, as the signal may come from another
    // thread.
    vex_async_call(bar, [bar] { bar->ReconnectSuccess(); });
}

// Does nothing when there is no main window to show the message.
static void trayNotify(const char *key, QSystemTrayIcon::MessageIcon icon)
{
    if (RIRBasic *main = RIRBasic::Get())
        main->SysTrayNotify(QTStr(key), icon);
}

void VEXBasicStatusBar::Reconnect(int seconds)
{
    // Only the first attempt of a series shows the tray warning. Three failed tries give one
    // message and a count of 3; ReconnectClear sets the count back to 0.
    if (reconnectAttempts == 0)
        trayNotify("Basic.SystemTray.Message.Reconnecting", QSystemTrayIcon::Warning);
    reconnectSeconds = seconds;
    if (streamOutput) {
        delayTotalSeconds = rir_output_get_active_delay(streamOutput);
        UpdateDelayMsg();
        ++reconnectAttempts;
    }
}

void VEXBasicStatusBar::ReconnectSuccess()
{
    trayNotify("Basic.StatusBar.ReconnectSuccessful", QSystemTrayIcon::Information);
    // This must come before the delay is read again, because it sets the total to 0 and would wipe
    // the fresh value.
    ReconnectClear();
    if (streamOutput) {
        delayTotalSeconds = rir_output_get_active_delay(streamOutput);
        UpdateDelayMsg();
    }
}

void VEXBasicStatusBar::ReconnectClear()
{
    reconnectSeconds = 0;
    delayTotalSeconds = 0;
    reconnectAttempts = 0;
    // The total is 0 at this point, so the call returns at once and the last delay text is left as
    // it was.
    UpdateDelayMsg();
}

void VEXBasicStatusBar::UpdateDelayMsg() const
{
    // A total of 0 means that no delay is in effect, so nothing is logged and the stored text
    // stays.
    if (delayTotalSeconds == 0)
        return;
    QString text;
    // The combined case is tested first, since either single test would also match it. Its text
    // takes the stop seconds as the first argument and the start seconds as the second. With both
    // at 0 and a total of 20, the plain delay text shows 20.
    if (delayStartSeconds && delayStopSeconds)
        text = QTStr("Basic.StatusBar.DelayStartingStoppingIn")
                   .arg(QString::number(delayStopSeconds), QString::number(delayStartSeconds));
    else if (delayStartSeconds)
        text = QTStr("Basic.StatusBar.DelayStartingIn").arg(delayStartSeconds);
    else if (delayStopSeconds)
        text = QTStr("Basic.StatusBar.DelayStoppingIn").arg(delayStopSeconds);
    else
        text = QTStr("Basic.StatusBar.Delay").arg(delayTotalSeconds);
    VEX_LOG_INFO(STATUS_BAR_MODULE, "%s", text.toUtf8().constData());
    lastDelayText = text;
}
