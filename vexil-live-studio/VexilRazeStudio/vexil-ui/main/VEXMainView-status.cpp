// The status bar in the main frame's bottom area, with its panel: the main
// window's CPU timer refreshes it, and its outputs' starts and stops reach it.
#include "VEXMainView.h"
#include <vex-performance.h>

#include "VEXBasic.h"

#include <GoRazePannel.h>
#include <VEXBasicStatusBar.h>
#include <VEXChannelDataAPI.h>
#include <VEXBasicStatusPanel.h>
#include <VEXPlatformApi.h>
#include <main-frame-log.h>

#include <RIRBasic.h>

#include <rir-frontend-api.h>
#include <rir/rir.h>

#include <QLayout>
#include <QTimer>

namespace {
// Follows the frontend's pause events for the bar while it lives.
class RecordPauseFollower : public QObject
{
public:
    explicit RecordPauseFollower(VEXBasicStatusBar *bar) : QObject(bar), bar(bar)
    {
        rir_frontend_add_event_callback(onEvent, this);
    }
    ~RecordPauseFollower() override { rir_frontend_remove_event_callback(onEvent, this); }

private:
    static void onEvent(rir_frontend_event event, void *data)
    {
        auto *self = static_cast<RecordPauseFollower *>(data);
        if (event == RIR_FRONTEND_EVENT_RECORDING_PAUSED)
            self->bar->OnRecordPaused(true);
        else if (event == RIR_FRONTEND_EVENT_RECORDING_UNPAUSED)
            self->bar->OnRecordPaused(false);
    }
    VEXBasicStatusBar *bar;
};

// What the video runs with when the bar comes; each later video reset sets it from the profile.
void showEncoding(VEXBasicStatusBar *bar)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "showEncoding", __FILE__, __LINE__,
                                              "");
    rir_video_info info{};
    if (!rir_get_video_info(&info))
        return;
    bar->setEncoding(int(info.output_width), int(info.output_height));
    bar->setFps(QStringLiteral("%1fps").arg(info.fps_den ? info.fps_num / info.fps_den : 0));
}

} // namespace

VEXBasicStatusPanel *VEXMainView::statusPanel() const
{
    return qobject_cast<VEXBasicStatusPanel *>(m_statusPanel.data());
}

void VEXMainView::attachStatusBar(RIRBasic *window)
{
    auto *bar = new VEXBasicStatusBar(m_bottomArea);
    setStatusBar(bar);
    auto *panel = new VEXBasicStatusPanel(this);
    m_statusPanel = panel;
    VEXBasicStatusPanel::InitializeValues();
    bar->setStatusPanel(panel);
    // The statistics button opens and closes the panel through the product window.
    bar->setStatsToggle([bar, panel = QPointer<VEXBasicStatusPanel>(panel)] {
        if (VEXBasic *basic = VEXBasic::instance()) {
            basic->toggleStatusPanel(-1);
        } else if (panel) {
            panel->setVisible(!panel->isVisible());
            bar->setStatsOpen(panel->isVisible());
        }
    });
    new RecordPauseFollower(bar);
    showEncoding(bar);
    connect(bar, &VEXBasicStatusBar::encodingSettingsRequested, this, [] {
        if (VEXBasic *basic = VEXBasic::instance())
            basic->onPopupSettingView(QStringLiteral("Video"), QString());
    });
    connect(this, &VEXMainView::onGolivePending, bar, &VEXBasicStatusBar::setGoLivePending);
    // The go-live panel: every start and stop of a broadcast or a recording.
    auto *goRaze = new GoRazePannel(nullptr);
    goRaze->setRecEncoderCheck([] { return VEXBasic::instance() && VEXBasic::instance()->checkRecEncoder(); });
    // A live the platform ended asks nothing before it stops; finishing one is recorded.
    goRaze->setRazeEndTypeSource([] { return int(VEXPlatformApi::instance()->getRazeEndType()); });
    goRaze->setRazeAnalogSender([] { VEXPlatformApi::instance()->sendRazeAnalog(true, QString(), 0); });
    bar->setGoRazePanel(goRaze);
    connect(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::holdOnGolive, goRaze, &GoRazePannel::holdOnAll,
            Qt::QueuedConnection);
    connect(goRaze, &GoRazePannel::golivePending, this, &VEXMainView::onGolivePending);
    if (auto *basic = qobject_cast<VEXBasic *>(window))
        connect(basic, &VEXBasic::goRazeCheckTooltip, goRaze, &GoRazePannel::setRecTooltip, Qt::QueuedConnection);
    if (!window)
        return;
    if (auto *basic = qobject_cast<VEXBasic *>(window))
        basic->connectStatusPanel(panel);

    if (QTimer *cpuTimer = window->CPUUsageTimer())
        connect(cpuTimer, &QTimer::timeout, bar, &VEXBasicStatusBar::UpdateCPUUsage);
    connect(window, &RIRBasic::OutputResized, bar, [bar] { showEncoding(bar); });
    connect(window, &RIRBasic::StreamingStarted, bar, [bar, window](bool withDelay) {
        // A delayed stream reports its start twice; the bar attaches once.
        if (withDelay || bar->isActive())
            return;
        const RIROutput output = window->GetStreamingOutput();
        if (!output.Get())
            return;
        bar->StreamStarted(output.Get());
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "status bar follows the streaming output");
    });
    connect(window, &RIRBasic::StreamingStopped, bar, [bar, window](bool withDelay) {
        if (!withDelay) {
            bar->StreamStopped();
            return;
        }
        // A delayed stop counts down the output's delay before the stream ends.
        const RIROutput output = window->GetStreamingOutput();
        if (output.Get())
            bar->StreamDelayStopping(int(rir_output_get_active_delay(output.Get())));
    });
    connect(window, &RIRBasic::RecordingStarted, bar, [bar, window] {
        const RIROutput output = window->GetRecordingOutput();
        bar->RecordingStarted(output.Get());
    });
    connect(window, &RIRBasic::RecordingStopped, bar, [bar] { bar->RecordingStopped(); });
}
