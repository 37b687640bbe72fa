#include "RIRBasicStatusBar.h"
#include "StatusBarWidget.h"

#include "ui_StatusBarWidget.h"

#include <RIRMainWindow.h>
#include <frontend-host.h>
#include <rir-app-text.h>
#include <VEXOutputHandler.h>
#include <window-basic-main-outputs.h>

#include <vex-async.h>

#include <rir-frontend-api.h>
#include <rir/rir-output.h>
#include <rir/rir-video.h>

#include <QIcon>
#include <QLabel>

namespace {

QString Text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

QPixmap RenderIcon(const QString &path)
{
    return QIcon(path).pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
}

QPixmap GetPixmap(const char *file)
{
    return RenderIcon(QStringLiteral(":/res/images/") + QLatin1String(file));
}

QString DroppedFramesText(int dropped, double percent)
{
    return Text("DroppedFrames")
        .replace(QStringLiteral("%1"), QString::number(dropped))
        .replace(QStringLiteral("%2"), QString::number(percent, 'f', 1));
}

} // namespace

// The icons live in this library's resources; a static library registers them itself.
static void InitResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(windows);
        return true;
    }();
    (void)done;
}

QString RIRBasicStatusBar::TimeText(int seconds)
{
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

RIRBasicStatusBar::RIRBasicStatusBar(QWidget *parent) : QStatusBar(parent)
{
    InitResources();
    congestionSamples.reserve(4);
    networkExcellentIcon = RenderIcon(QStringLiteral(":/res/images/network-excellent.svg"));
    networkGoodIcon = RenderIcon(QStringLiteral(":/res/images/network-good.svg"));
    networkMediocreIcon = RenderIcon(QStringLiteral(":/res/images/network-mediocre.svg"));
    networkBadIcon = RenderIcon(QStringLiteral(":/res/images/network-bad.svg"));
    recordingActiveIcon = RenderIcon(QStringLiteral(":/res/images/recording-active.svg"));
    recordingPauseIcon = RenderIcon(QStringLiteral(":/res/images/recording-pause.svg"));
    streamingActiveIcon = RenderIcon(QStringLiteral(":/res/images/streaming-active.svg"));

    barWidget = new StatusBarWidget(this);
    auto &form = *barWidget->ui;
    form.delayInfo->setText(QString());
    form.droppedFrames->setText(DroppedFramesText(0, 0.0));
    form.statusIcon->setPixmap(networkInactiveIcon);
    form.streamIcon->setPixmap(streamingInactiveIcon);
    form.recordIcon->setPixmap(recordingInactiveIcon);
    form.streamTime->setDisabled(true);
    form.recordTime->setDisabled(true);
    form.delayFrame->hide();
    form.issuesFrame->hide();
    form.kbps->hide();
    addPermanentWidget(barWidget, 1);
    setMinimumHeight(barWidget->height());
    UpdateIcons();

    messageClearTimer = new QTimer(this);
    messageClearTimer->setSingleShot(true);
    connect(messageClearTimer.data(), &QTimer::timeout, this, &RIRBasicStatusBar::clearMessage);
    clearMessage();
}

RIRBasicStatusBar::~RIRBasicStatusBar()
{
    // No reconnect signal reaches a bar that is going away.
    streamSignalLinks.clear();
}

RIRMainWindow *RIRBasicStatusBar::MainWindow() const
{
    return qobject_cast<RIRMainWindow *>(parentWidget());
}

VEXOutputHandler *RIRBasicStatusBar::OutputHandler() const
{
    RIRMainWindow *main = MainWindow();
    VEXOutputHandler *handler = main ? main->MainOutputHandler() : nullptr;
    return handler && *handler ? handler : nullptr;
}

bool RIRBasicStatusBar::AnyOutputActive() const
{
    // Counts the delay start, multitrack and vertical outputs too.
    VEXOutputHandler *handler = OutputHandler();
    return handler && handler->Active();
}

QString RIRBasicStatusBar::MessageText() const
{
    return barWidget->ui->message->text();
}

void RIRBasicStatusBar::showMessage(const QString &message, int timeout)
{
    messageClearTimer->stop();
    barWidget->ui->message->setText(message);
    if (timeout)
        messageClearTimer->start(timeout);
}

void RIRBasicStatusBar::clearMessage()
{
    barWidget->ui->message->setText(QString());
}

void RIRBasicStatusBar::Activate()
{
    auto &form = *barWidget->ui;
    if (!refreshing) {
        tickTimer = new QTimer(this);
        connect(tickTimer.data(), &QTimer::timeout, this, &RIRBasicStatusBar::UpdateStatusBar);
        streamSeconds = 0;
        recordSeconds = 0;
        video_t *video = rir_get_video();
        totalFramesAtStart = video ? int(video_output_get_total_frames(video)) : 0;
        lastSkippedFrames = 0;
        skippedFramesAtStart = video ? int(video_output_get_skipped_frames(video)) : 0;
        tickTimer->start(1000);
        refreshing = true;
        if (streamOutputRef)
            form.statusIcon->setPixmap(networkInactiveIcon);
    }
    if (streamOutputRef) {
        form.streamIcon->setPixmap(streamingActiveIcon);
        form.streamTime->setDisabled(false);
        form.issuesFrame->show();
        form.kbps->show();
        congestionIconDue = true;
    }
    if (recordOutputRef) {
        form.recordIcon->setPixmap(recordingActiveIcon);
        form.recordTime->setDisabled(false);
    }
}

void RIRBasicStatusBar::Deactivate()
{
    if (!MainWindow())
        return;
    auto &form = *barWidget->ui;
    if (!streamOutputRef) {
        form.streamTime->setText(QStringLiteral("00:00:00"));
        form.streamTime->setDisabled(true);
        form.streamIcon->setPixmap(streamingInactiveIcon);
        form.statusIcon->setPixmap(networkInactiveIcon);
        form.delayFrame->hide();
        form.issuesFrame->hide();
        form.kbps->hide();
        streamSeconds = 0;
        congestionSamples.clear();
        streamDisconnected = false;
        congestionIconDue = false;
    }
    if (!recordOutputRef) {
        form.recordTime->setText(QStringLiteral("00:00:00"));
        form.recordTime->setDisabled(true);
        form.recordIcon->setPixmap(recordingInactiveIcon);
        recordSeconds = 0;
    }
    if (OutputHandler() && !AnyOutputActive()) {
        delete tickTimer.data();
        form.delayInfo->setText(QString());
        form.droppedFrames->setText(DroppedFramesText(0, 0.0));
        form.kbps->setText(QStringLiteral("0 kbps"));
        delaySeconds = 0;
        delayStartCountdown = 0;
        delayStopCountdown = 0;
        reconnectCountdown = 0;
        refreshing = false;
        trayOverloadPending = true;
        form.statusIcon->setPixmap(networkInactiveIcon);
    }
}

void RIRBasicStatusBar::UpdateDelayMsg()
{
    if (!delaySeconds)
        return;
    QString text;
    if (delayStartCountdown && delayStopCountdown)
        text = Text("Basic.StatusBar.DelayStartingStoppingIn")
                   .arg(QString::number(delayStopCountdown), QString::number(delayStartCountdown));
    else if (delayStartCountdown)
        text = Text("Basic.StatusBar.DelayStartingIn").arg(delayStartCountdown);
    else if (delayStopCountdown)
        text = Text("Basic.StatusBar.DelayStoppingIn").arg(delayStopCountdown);
    else
        text = Text("Basic.StatusBar.Delay").arg(delaySeconds);
    barWidget->ui->delayFrame->show();
    barWidget->ui->delayInfo->setText(text);
}

void RIRBasicStatusBar::UpdateBandwidth()
{
    if (!streamOutputRef)
        return;
    if (bitrateTicks++ < 1)
        return;
    RIROutput output = RIRGetStrongRef(streamOutputRef);
    if (!output)
        return;

    uint64_t bytes = rir_output_get_total_bytes(output);
    const uint64_t now = os_gettime_ns();
    if (bytes < bytesAtLastSample)
        bytes = 0;
    if (bytes == 0)
        bytesAtLastSample = 0;
    const double seconds = double(now - timeAtLastSample) / 1000000000.0;
    const double kbps = double(bytes - bytesAtLastSample) * 8.0 / seconds / 1000.0;

    QLabel *label = barWidget->ui->kbps;
    label->setText(QString::number(kbps, 'f', 0) + QStringLiteral(" kbps"));
    label->setMinimumWidth(label->width());
    label->show();

    bytesAtLastSample = bytes;
    timeAtLastSample = now;
    bitrateTicks = 0;
}

void RIRBasicStatusBar::UpdateStreamTime()
{
    auto &form = *barWidget->ui;
    ++streamSeconds;
    form.streamTime->setText(TimeText(streamSeconds));
    if (form.streamTime->isEnabled() == false && streamOutputRef)
        form.streamTime->setDisabled(false);

    if (reconnectCountdown >= 1) {
        const QString text = Text("Basic.StatusBar.Reconnecting")
                                 .replace(QStringLiteral("%1"), QString::number(reconnectAttempts))
                                 .replace(QStringLiteral("%2"), QString::number(reconnectCountdown));
        showMessage(text);
        streamDisconnected = true;
        form.statusIcon->setPixmap(networkDisconnectedIcon);
        congestionSamples.clear();
        --reconnectCountdown;
    } else if (reconnectAttempts >= 1) {
        showMessage(Text("Basic.StatusBar.AttemptingReconnect")
                        .replace(QStringLiteral("%1"), QString::number(reconnectAttempts)));
    }

    if (delayStopCountdown > 0) {
        --delayStopCountdown;
        if (delayStartCountdown > 0)
            --delayStartCountdown;
        UpdateDelayMsg();
    } else if (delayStartCountdown > 0) {
        --delayStartCountdown;
        UpdateDelayMsg();
    }
}

void RIRBasicStatusBar::UpdateRecordTime()
{
    if (recording_paused.load()) {
        barWidget->ui->recordIcon->setPixmap(pauseBlinkPhase ? recordingPauseInactiveIcon : recordingPauseIcon);
        pauseBlinkPhase = !pauseBlinkPhase;
    } else {
        ++recordSeconds;
        if (!barWidget->ui->recordTime->isEnabled())
            barWidget->ui->recordTime->setDisabled(false);
    }
    UpdateRecordTimeLabel();
}

void RIRBasicStatusBar::UpdateRecordTimeLabel()
{
    QString text = TimeText(recordSeconds);
    if (recording_paused.load())
        text += QStringLiteral(" (PAUSED)");
    barWidget->ui->recordTime->setText(text);
}

void RIRBasicStatusBar::UpdateDroppedFrames()
{
    if (!streamOutputRef)
        return;
    RIROutput output = RIRGetStrongRef(streamOutputRef);
    if (!output)
        return;
    const int total = rir_output_get_total_frames(output);
    if (!total)
        return;
    const int dropped = rir_output_get_frames_dropped(output);
    const double percent = double(dropped) / double(total) * 100.0;
    barWidget->ui->droppedFrames->setText(DroppedFramesText(dropped, percent));
    barWidget->ui->issuesFrame->show();

    const float congestion = rir_output_get_congestion(output);
    float smoothed = (congestion + previousCongestion) * 0.5f;
    if (smoothed < congestion)
        smoothed = congestion;
    previousCongestion = congestion;

    if (streamDisconnected)
        return;

    float shown = 0.0f;
    bool updateIcon = true;
    if (congestionSamples.size() < 4) {
        shown = smoothed > 1.0f ? 1.0f : smoothed;
        congestionSamples.push_back(shown);
        updateIcon = congestionIconDue;
    } else {
        float sum = 0.0f;
        for (float sample : congestionSamples)
            sum += sample;
        shown = sum / float(congestionSamples.size());
        congestionSamples.clear();
    }
    if (!updateIcon)
        return;
    QLabel *icon = barWidget->ui->statusIcon;
    if (shown <= 0.0001f)
        icon->setPixmap(networkExcellentIcon);
    else if (shown <= 0.3333f)
        icon->setPixmap(networkGoodIcon);
    else if (shown <= 0.6667f)
        icon->setPixmap(networkMediocreIcon);
    else if (shown <= 1.0f)
        icon->setPixmap(networkBadIcon);
    congestionIconDue = false;
}

void RIRBasicStatusBar::UpdateStatusBar()
{
    UpdateBandwidth();
    if (streamOutputRef)
        UpdateStreamTime();
    if (recordOutputRef)
        UpdateRecordTime();
    UpdateDroppedFrames();

    video_t *video = rir_get_video();
    const int skipped = (video ? int(video_output_get_skipped_frames(video)) : 0) - skippedFramesAtStart;
    const int total = (video ? int(video_output_get_total_frames(video)) : 0) - totalFramesAtStart;
    const double share = total ? double(skipped) / double(total) * 100.0 : 0.0;
    if (skipped - lastSkippedFrames > 10 && share >= double(0.1f)) {
        showMessage(Text("HighResourceUsage"), 4000);
        RIRMainWindow *main = MainWindow();
        if (main && !main->isVisible() && trayOverloadPending) {
            main->SysTrayNotify(Text("HighResourceUsage"), QSystemTrayIcon::Warning);
            trayOverloadPending = false;
        }
    }
    lastSkippedFrames = skipped;
}

void RIRBasicStatusBar::UpdateCPUUsage()
{
    if (vex_get_app_exiting() || !MainWindow())
        return;
    if (cpuUsageSource)
        cpuUsage = cpuUsageSource();
    QLabel *label = barWidget->ui->cpuUsage;
    label->setText(QStringLiteral("CPU: ") + QString::number(cpuUsage, 'f', 1) + QStringLiteral("%"));
    label->setMinimumWidth(label->width());
    UpdateCurrentFPS();
}

void RIRBasicStatusBar::UpdateCurrentFPS()
{
    rir_video_info ovi{};
    rir_get_video_info(&ovi);
    const float target = ovi.fps_den ? float(ovi.fps_num) / float(ovi.fps_den) : 0.0f;
    QLabel *label = barWidget->ui->fpsCurrent;
    label->setText(QString::asprintf("%.2f / %.2f FPS", rir_get_active_fps(), double(target)));
    label->setMinimumWidth(label->width());
}

void RIRBasicStatusBar::UpdateIcons()
{
    networkDisconnectedIcon = GetPixmap("network-disconnected.svg");
    networkInactiveIcon = GetPixmap("network-inactive.svg");
    streamingInactiveIcon = GetPixmap("streaming-inactive.svg");
    recordingInactiveIcon = GetPixmap("recording-inactive.svg");
    recordingPauseInactiveIcon = GetPixmap("recording-pause-inactive.svg");

    auto &form = *barWidget->ui;
    if (!rir_frontend_streaming_active()) {
        form.streamIcon->setPixmap(streamingInactiveIcon);
        form.statusIcon->setPixmap(networkInactiveIcon);
    } else if (streamDisconnected) {
        form.statusIcon->setPixmap(networkDisconnectedIcon);
    }
    if (!rir_frontend_recording_active())
        form.recordIcon->setPixmap(recordingInactiveIcon);
}

void RIRBasicStatusBar::StreamStarted(rir_output_t *output)
{
    streamOutputRef = output ? RIRGetWeakRef(output) : RIRWeakOutput();
    signal_handler_t *handler = output ? rir_output_get_signal_handler(output) : nullptr;
    if (handler) {
        streamSignalLinks.emplace_back(handler, "reconnect", RIROutputReconnect, this);
        streamSignalLinks.emplace_back(handler, "reconnect_success", RIROutputReconnectSuccess, this);
    }
    reconnectAttempts = 0;
    bytesAtLastSample = 0;
    timeAtLastSample = os_gettime_ns();
    Activate();
}

void RIRBasicStatusBar::StreamStopped()
{
    if (!streamOutputRef)
        return;
    streamSignalLinks.clear();
    ReconnectClear();
    streamOutputRef = RIRWeakOutput();
    clearMessage();
    Deactivate();
}

void RIRBasicStatusBar::StreamDelayStarting(int seconds)
{
    if (!MainWindow() || !OutputHandler())
        return;
    RIROutputAutoRelease output(rir_frontend_get_streaming_output());
    streamOutputRef = output ? RIRGetWeakRef(output) : RIRWeakOutput();
    delaySeconds = seconds;
    delayStartCountdown = seconds;
    UpdateDelayMsg();
    Activate();
}

void RIRBasicStatusBar::StreamDelayStopping(int seconds)
{
    delaySeconds = seconds;
    delayStopCountdown = seconds;
    UpdateDelayMsg();
}

void RIRBasicStatusBar::RecordingStarted(rir_output_t *output)
{
    recordOutputRef = output ? RIRGetWeakRef(output) : RIRWeakOutput();
    Activate();
}

void RIRBasicStatusBar::RecordingStopped()
{
    recordOutputRef = RIRWeakOutput();
    Deactivate();
}

void RIRBasicStatusBar::RecordingPaused()
{
    if (recordOutputRef) {
        barWidget->ui->recordIcon->setPixmap(recordingPauseIcon);
        pauseBlinkPhase = true;
    }
    UpdateRecordTimeLabel();
}

void RIRBasicStatusBar::RecordingUnpaused()
{
    if (recordOutputRef)
        barWidget->ui->recordIcon->setPixmap(recordingActiveIcon);
    UpdateRecordTimeLabel();
}

void RIRBasicStatusBar::Reconnect(int seconds)
{
    if (reconnectAttempts == 0)
        if (RIRMainWindow *main = MainWindow())
            main->SysTrayNotify(Text("Basic.SystemTray.Message.Reconnecting"), QSystemTrayIcon::Warning);
    reconnectCountdown = seconds;
    if (RIROutput output = streamOutputRef ? RIRGetStrongRef(streamOutputRef) : RIROutput()) {
        delaySeconds = int(rir_output_get_active_delay(output));
        UpdateDelayMsg();
        ++reconnectAttempts;
    }
}

void RIRBasicStatusBar::ReconnectSuccess()
{
    const QString text = Text("Basic.StatusBar.ReconnectSuccessful");
    showMessage(text, 4000);
    if (RIRMainWindow *main = MainWindow())
        main->SysTrayNotify(text, QSystemTrayIcon::Information);
    ReconnectClear();
    if (RIROutput output = streamOutputRef ? RIRGetStrongRef(streamOutputRef) : RIROutput()) {
        delaySeconds = int(rir_output_get_active_delay(output));
        UpdateDelayMsg();
        streamDisconnected = false;
        congestionIconDue = true;
    }
}

void RIRBasicStatusBar::ReconnectClear()
{
    reconnectAttempts = 0;
    reconnectCountdown = 0;
    bitrateTicks = -1;
    bytesAtLastSample = 0;
    timeAtLastSample = os_gettime_ns();
    delaySeconds = 0;
    UpdateDelayMsg();
}

// Output threads: only the hop to the bar's thread happens here.
void RIRBasicStatusBar::RIROutputReconnect(void *data, calldata_t *params)
{
    auto *bar = static_cast<RIRBasicStatusBar *>(data);
    const int seconds = int(calldata_int(params, "timeout_sec"));
    vex_async_call(bar, [bar, seconds] { bar->Reconnect(seconds); });
}

void RIRBasicStatusBar::RIROutputReconnectSuccess(void *data, calldata_t *)
{
    auto *bar = static_cast<RIRBasicStatusBar *>(data);
    vex_async_call(bar, [bar] { bar->ReconnectSuccess(); });
}
