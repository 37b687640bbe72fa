/*
 * Completes the caller's status record with live render, encoder, output, memory and disk figures
 * and shows them in the panel's labels. updateStatusPanel drives each refresh: it reads the
 * counters, sets them against the baselines, feeds the drop notices and hands each output to its
 * OutputLabels group, which works out send rate and network drops. The frame baselines live at
 * file scope and are shared by all panels; InitializeValues and Reset move them. Property changes
 * go to the style only when a remembered state differs, so those remembered values must stay in
 * step with the labels.
 */
#include "VEXBasicStatusPanel.h"

#include "vex-status-figures.h"

#include <RIRBasic.h>

#include <VEXCustomMacWindow.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-performance.h>
#include <vex-ui-css.h>

#include <rir-frontend-api.h>
#include <rir/platform.h>
#include <rir/rir-output.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QGridLayout>
#include <QLabel>

#include <limits>

using vex::status::DropFigures;

namespace {
constexpr uint32_t kUnset = std::numeric_limits<uint32_t>::max();

// Baselines shared by every panel: the next reading below them starts the count.
uint32_t first_encoded = kUnset;
uint32_t first_skipped = kUnset;
uint32_t first_rendered = kUnset;
uint32_t first_lagged = kUnset;
uint32_t first_encoded_v = kUnset;
uint32_t first_skipped_v = kUnset;

// A new reference released at the end of the scope.
struct HeldOutput
{
    // Takes over the reference that the frontend getter returned, so it is released on every way
    // out of the scope, early returns included. Copying is disabled because two holders would
    // release the same reference twice. The pointer can be null, which is why users test it before
    // relying on it.
    explicit HeldOutput(rir_output_t *output) : output(output) {}
    ~HeldOutput() { rir_output_release(output); }
    HeldOutput(const HeldOutput &) = delete;
    HeldOutput &operator=(const HeldOutput &) = delete;
    rir_output_t *output;
};

// The null test is needed because the record group has no bitrate dot, yet the shared Update code
// passes that slot along with the others.
void setActive(QLabel *label, bool active)
{
    if (label)
        vex_flush_style(label, "active", active);
}

const char *levelState(int level)
{
    return level == 2 ? "error" : level == 1 ? "warning" : "";
}

} // namespace

// The order matters: style resources are loaded first, the form is built next, and only then is
// the style sheet applied to the finished widgets. The dual-output state comes last, since it
// shows, hides and sizes what the form has created.
VEXBasicStatusPanel::VEXBasicStatusPanel(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), ui(std::make_unique<Ui_VEXBasicStatusPanel>())
{
    vex_status_init_resources();
    ui->setupUi(this);
    vex_set_css(this, {QStringLiteral("VEXBasicStatusPanel")});
    setAttribute(Qt::WA_NativeWindow);

    // Exchanges the two rows: memory moves from row 3 to row 2 and GPU from row 2 to row 3.
    // removeWidget only takes a label out of the layout; it remains a child of the panel and can
    // be added again at once.
    ui->gridLayout->removeWidget(ui->memoryUsageLabel);
    ui->gridLayout->removeWidget(ui->memoryUsage);
    ui->gridLayout->removeWidget(ui->gpuUsageLabel);
    ui->gridLayout->removeWidget(ui->gpuUsage);
    ui->gridLayout->addWidget(ui->memoryUsageLabel, 2, 0);
    ui->gridLayout->addWidget(ui->memoryUsage, 2, 2);
    ui->gridLayout->addWidget(ui->gpuUsageLabel, 3, 0);
    ui->gridLayout->addWidget(ui->gpuUsage, 3, 2);
    ui->gpuUsageLabel->clear();
    ui->gpuUsage->clear();

    OutputLabels stream;
    stream.statusImage = ui->networkStateImage;
    stream.dropState = ui->networkFramedropState;
    stream.dropLabel = ui->networkFramedropLabel;
    stream.dropValue = ui->networkFramedrop;
    stream.megabytesLabel = ui->StreamMegabytesLabel;
    stream.megabytesValue = ui->streamMegabytes;
    stream.bitrateState = ui->streamBitrateState;
    stream.bitrateLabel = ui->streamBitrateLabel;
    stream.bitrateValue = ui->streamBitrate;
    stream.statusImageV = ui->networkStateImageV;
    stream.dropStateV = ui->networkFramedropStateV;
    stream.dropLabelV = ui->networkFramedropLabelV;
    stream.dropValueV = ui->networkFramedropV;
    stream.megabytesLabelV = ui->StreamMegabytesLabelV;
    stream.megabytesValueV = ui->streamMegabytesV;
    stream.bitrateStateV = ui->streamBitrateStateV;
    stream.bitrateLabelV = ui->streamBitrateLabelV;
    stream.bitrateValueV = ui->streamBitrateV;
    // Only the four labels that a recording has are set. The others stay null, and Update checks
    // for that before it touches them.
    OutputLabels record;
    record.megabytesLabel = ui->recordedMegabytesLabel;
    record.megabytesValue = ui->recordedMegabytes;
    record.bitrateLabel = ui->recordingBitrateLabel;
    record.bitrateValue = ui->recordingBitrate;
    // The order is fixed: index 0 is the stream and index 1 the recording. Reset and
    // updateStatusPanel address the groups by these numbers, and only group 0 has the vertical
    // labels.
    outputLabels = {stream, record};

    onDualOutputChanged(vex_is_dual_output_on());
}

VEXBasicStatusPanel::~VEXBasicStatusPanel() = default;

void VEXBasicStatusPanel::showEvent(QShowEvent *event)
{
    VEXCustomMacWindow::addCurrentWindowToParentWindow(this);
    QDialog::showEvent(event);
}

// Takes the totals of this moment as the baselines, so later figures count from here. Without a
// main or vertical video the matching encoder baselines keep their earlier values, while the
// rendering ones are always replaced.
void VEXBasicStatusPanel::InitializeValues()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "InitializeValues", __FILE__, __LINE__,
                                              "");
    if (video_t *video = rir_get_video()) {
        first_encoded = video_output_get_total_frames(video);
        first_skipped = video_output_get_skipped_frames(video);
    }
    first_rendered = rir_get_total_frames();
    first_lagged = rir_get_lagged_frames();
    if (video_t *vertical = vex_get_vertical_video_t()) {
        first_encoded_v = video_output_get_total_frames(vertical);
        first_skipped_v = video_output_get_skipped_frames(vertical);
    }
}

// Unlike InitializeValues, this leaves the frame baselines unset, so that the next refresh
// supplies them. The network baselines are read from the outputs right away, and only for outputs
// that exist. The smaller totals that follow make checkDroppedCount take a new reference instead
// of adding a sample.
void VEXBasicStatusPanel::Reset()
{
    first_encoded = first_skipped = first_rendered = first_lagged = kUnset;
    first_encoded_v = first_skipped_v = kUnset;
    HeldOutput stream(rir_frontend_get_streaming_output());
    HeldOutput record(rir_frontend_get_recording_output());
    outputLabels[0].Reset(stream.output);
    outputLabels[1].Reset(record.output);
}

void VEXBasicStatusPanel::setTextAndAlignment(QLabel *label, const QString &text)
{
    label->setText(text);
}

// Restyles the dot only when the level changes, and stores the level so that the next refresh can
// compare. Code that changes the dot's "state" by another route would leave the stored level out
// of step, and a later change could then be skipped.
void VEXBasicStatusPanel::setLevel(QLabel *dot, int &stored, int level)
{
    if (level == stored)
        return;
    vex_flush_style(dot, "state", QString::fromLatin1(levelState(level)));
    stored = level;
}

// Besides the vertical labels this also hides the two images of the main output when there is only
// one output. The height is fixed at 270 or 180 pixels, while the width has only a minimum and can
// grow. The size adjustment is handed to vex_async_call, so code that needs the resulting size
// should wait for resizedForDualOutput.
void VEXBasicStatusPanel::onDualOutputChanged(bool bDualOutput)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui->encodingFramedropImage, ui->networkStateImage, ui->widget_2, ui->encodingFramedropImageV,
             ui->encodingFramedropLabelV, ui->encodingFramedropStateV, ui->encodingFramedropV, ui->networkStateImageV,
             ui->networkFramedropStateV, ui->networkFramedropLabelV, ui->networkFramedropV, ui->streamBitrateStateV,
             ui->streamBitrateLabelV, ui->streamBitrateV, ui->StreamMegabytesLabelV, ui->streamMegabytesV})
        widget->setVisible(bDualOutput);
    setMinimumWidth(bDualOutput ? 1172 : 1110);
    setFixedHeight(bDualOutput ? 270 : 180);
    vex_async_call(this, [this] {
        adjustSize();
        emit resizedForDualOutput();
    });
}

// The caller must have filled in cpuPercent, which is only displayed here. While the panel is
// hidden the figures and notices are still worked out, but most texts are not written. Of the
// figures, only the free disk space is left unread until the panel is visible.
void VEXBasicStatusPanel::updateStatusPanel(VEXBasicStatusData &data)
{
    const bool visible = isVisible();
    using namespace vex::status;

    if (visible)
        ui->cpuUsage->setText(QStringLiteral("%1%").arg(data.cpuPercent, 0, 'f', 1));

    data.memoryMiB = double(os_get_proc_resident_size()) / (1024.0 * 1024.0);
    if (visible)
        ui->memoryUsage->setText(QStringLiteral("%1 MB").arg(data.memoryMiB, 0, 'f', 1));

    if (visible) {
        const char *path = RIRBasic::Get() ? RIRBasic::Get()->GetCurrentOutputPath() : nullptr;
        // A missing or empty path counts as 0 free bytes, and a negative result is raised to 0
        // before it is converted and displayed.
        const int64_t freeBytes = path && *path ? os_get_free_disk_space(path) : 0;
        data.diskFreeMiB = double(std::max<int64_t>(freeBytes, 0)) / (1024.0 * 1024.0);
        ui->diskAvailable->setText(diskText(std::max<int64_t>(freeBytes, 0)));
    }

    rir_video_info info{};
    // The target is the configured rate as a fraction, for example 60000 / 1001 = 59.94. It is 0.0
    // when there is no video info or the denominator is 0, which avoids dividing by zero.
    const double target = rir_get_video_info(&info) && info.fps_den ? double(info.fps_num) / info.fps_den : 0.0;
    const double activeFps = rir_get_active_fps();
    const bool dual = vex_is_dual_output_on();
    data.activeFps = activeFps;
    data.targetFps = target;
    RIRBasic *main = RIRBasic::Get();
    data.streamOutputFps = main ? main->GetStreamingOutputFPS(false) : 0.0;
    data.recordOutputFps = main ? main->GetRecordingOutputFPS() : 0.0;
    data.streamOutputFpsV = main && dual ? main->GetStreamingOutputFPS(true) : 0.0;
    data.streamSendTimeMs = main ? double(main->GetStreamingNetworkMilliTime(false)) : 0.0;
    data.streamSendTimeMsV = main && dual ? double(main->GetStreamingNetworkMilliTime(true)) : 0.0;

    if (visible) {
        ui->realtimeFramerate->setText(QStringLiteral("%1 / %2 fps").arg(activeFps, 0, 'f', 2).arg(target, 0, 'f', 2));
        setLevel(ui->realtimeFramerateState, this->fpsLevel, vex::status::fpsLevel(activeFps, target));
    }

    const DropFigures render =
        rebaseFrames(rir_get_total_frames(), rir_get_lagged_frames(), first_rendered, first_lagged);
    data.renderingDropped = render.dropped;
    data.renderingTotal = render.total;
    data.renderingDropPercent = render.percent;
    if (visible)
        ui->renderingFramedrop->setText(dropsText(render.dropped, render.total, render.percent));
    // This dot and the notice check are kept up to date while the panel is hidden too, so the
    // level is already right when the panel is shown.
    setLevel(ui->renderingFramedropState, renderingLevel, dropLevel(render.percent, render.total, target));
    checkDroppedCount(render.total, render.dropped, render.percent, NoticeDropRenderingFrameWarning,
                      NoticeDropRenderingFrameError, rendering);

    {
        HeldOutput stream(rir_frontend_get_streaming_output());
        HeldOutput record(rir_frontend_get_recording_output());
        // With neither a stream nor a recording output the refresh ends here. The encoding,
        // network and vertical fields of the record then keep their previous values, and the
        // network notice check at the end is not reached. The same goes for a missing main video
        // below.
        if (!stream.output && !record.output)
            return;
        // The encoder figures are read from the main video and not from an output, so their labels
        // count as active when either the stream or the recording runs.
        const bool active = rir_output_active(stream.output) || rir_output_active(record.output);
        video_t *video = rir_get_video();
        if (!video)
            return;

        const DropFigures encoded = rebaseFrames(video_output_get_total_frames(video),
                                                 video_output_get_skipped_frames(video), first_encoded, first_skipped);
        data.encodingDropped = encoded.dropped;
        data.encodingTotal = encoded.total;
        data.encodingDropPercent = encoded.percent;
        if (visible) {
            ui->encodingFramedrop->setText(dropsText(encoded.dropped, encoded.total, encoded.percent));
            // The remembered state changes only while the panel is visible. An output that starts
            // while it is hidden therefore still differs on the next visible refresh, and the
            // labels are restyled then.
            if (active != encodingActive) {
                for (QLabel *label : {ui->encodingFramedropImage, ui->encodingFramedropLabel, ui->encodingFramedrop,
                                      ui->encodingFramedropState})
                    setActive(label, active);
                encodingActive = active;
            }
        }
        setLevel(ui->encodingFramedropState, encodingLevel, dropLevel(encoded.percent, encoded.total, target));
        checkDroppedCount(encoded.total, encoded.dropped, encoded.percent, NoticeDropEncodingFrameWarning,
                          NoticeDropEncodingFrameError, encoding);

        outputLabels[0].Update(stream.output, false, data);
        outputLabels[1].Update(record.output, true, data);

        // The timings are zeroed when nothing is active, when there is no stream output, or when
        // the dump call reports failure, so old values do not linger in the record.
        if (!(active && stream.output && vex_statistics_get_dump(stream.output, &data.streamStats)))
            data.streamStats = {};
    }

    if (dual) {
        HeldOutput vertical(vex_frontend_get_streaming_output_v());
        video_t *videoV = vex_get_vertical_video_t();
        if (vertical.output && videoV) {
            const bool activeV = rir_output_active(vertical.output);
            const DropFigures encodedV =
                rebaseFrames(video_output_get_total_frames(videoV), video_output_get_skipped_frames(videoV),
                             first_encoded_v, first_skipped_v);
            if (visible) {
                ui->encodingFramedropV->setText(dropsText(encodedV.dropped, encodedV.total, encodedV.percent));
                if (activeV != encodingActiveV) {
                    for (QLabel *label : {ui->encodingFramedropImageV, ui->encodingFramedropLabelV,
                                          ui->encodingFramedropV, ui->encodingFramedropStateV})
                        setActive(label, activeV);
                    encodingActiveV = activeV;
                }
            }
            setLevel(ui->encodingFramedropStateV, encodingLevelV, dropLevel(encodedV.percent, encodedV.total, target));
            // The vertical encoder has its own sample window but raises the same two notice types
            // as the main one, so both share the raised flags.
            checkDroppedCount(encodedV.total, encodedV.dropped, encodedV.percent, NoticeDropEncodingFrameWarning,
                              NoticeDropEncodingFrameError, encodingV);
            data.encodingDroppedV = encodedV.dropped;
            data.encodingTotalV = encodedV.total;
            data.encodingDropPercentV = encodedV.percent;
            outputLabels[0].Update_v(vertical.output, data);
            // An inactive vertical output keeps the timings of its last active refresh.
            if (activeV && !vex_statistics_get_dump(vertical.output, &data.streamStatsV))
                data.streamStatsV = {};
        }
    } else {
        // With a single output the vertical fields are cleared, so figures from an earlier
        // dual-output run do not remain in the record. Reset_v with a null output sets the
        // vertical network baselines to 0 as well.
        data.encodingDroppedV = 0;
        data.encodingTotalV = 0;
        data.encodingDropPercentV = 0.0;
        data.networkDroppedV = 0;
        data.networkTotalV = 0;
        data.networkDropPercentV = 0.0;
        data.streamKbpsV = 0.0;
        data.streamSentMiBV = 0;
        data.streamStatsV = {};
        first_encoded_v = 0;
        first_skipped_v = 0;
        outputLabels[0].Reset_v(nullptr);
    }

    // Has to come after outputLabels[0].Update, which fills in the network figures used here. Only
    // the main stream is checked, not the vertical one.
    checkNetworkDrops(data.networkTotal, data.networkDropPercent);
}

// ---- one output's group

namespace {
// Holds references, so one function serves both the main and the vertical counters of a group.
// updateRate writes the rate through it but does not store the new byte count or time; the caller
// must do that afterwards, or the next difference would be taken from an old point.
struct RateState
{
    uint64_t &lastBytes;
    uint64_t &lastTime;
    double &kbps;
};

// Send rate since the previous update; a byte count that went back (a restarted
// output) starts again from 0.
uint64_t updateRate(uint64_t bytes, uint64_t now, RateState state)
{
    const uint64_t sent = bytes < state.lastBytes ? 0 : bytes;
    if (sent == 0)
        state.lastBytes = 0;
    // The signed cast turns a clock value older than the last one into a negative span. Spans
    // under 0.01 seconds, negative ones included, give a rate of 0 instead of a huge or negative
    // figure. As an example, 1,250,000 bytes in 2 seconds are 10,000,000 bits, or 5000 kb/s.
    const double seconds = double(int64_t(now - state.lastTime)) / 1000000000.0;
    state.kbps = seconds < 0.01 ? 0.0 : double(sent - state.lastBytes) * 8.0 / seconds / 1000.0;
    return sent;
}

} // namespace

// Serves the stream (rec false) and the recording (rec true), which differ in the record fields
// they fill and in the network part that only the stream has. An absent or inactive output counts
// as 0 bytes, so its rate and size fall to 0.
void VEXBasicStatusPanel::OutputLabels::Update(const rir_output_t *output, bool rec, VEXBasicStatusData &data)
{
    using namespace vex::status;
    const bool active = output && rir_output_active(output);
    const uint64_t bytes = active ? rir_output_get_total_bytes(output) : 0;
    const uint64_t now = os_gettime_ns();
    const uint64_t sent = updateRate(bytes, now, {lastBytesSent, lastBytesSentTime, kbps});
    const double megabytes = double(bytes) / (1024.0 * 1024.0);
    if (rec) {
        data.recordKbps = kbps;
        // The record keeps whole MiB, cut off and not rounded: 12.9 becomes 12. The label gets the
        // unrounded value.
        data.recordWrittenMiB = uint64_t(megabytes);
    } else {
        data.streamKbps = kbps;
        data.streamSentMiB = uint64_t(megabytes);
    }
    if (active != lastActive)
        for (QLabel *label : {megabytesLabel.data(), megabytesValue.data(), bitrateState.data(), bitrateLabel.data(),
                              bitrateValue.data()})
            setActive(label, active);
    // The visibility of this one label stands for the group; isVisible is also false while the
    // panel itself is hidden.
    if (megabytesLabel && megabytesLabel->isVisible()) {
        if (megabytesValue)
            megabytesValue->setText(megabytesText(megabytes));
        if (bitrateValue)
            bitrateValue->setText(bitrateText(kbps));
    }
    if (!rec) {
        const int32_t total = active ? rir_output_get_total_frames(output) : 0;
        const int32_t dropped = active ? rir_output_get_frames_dropped(output) : 0;
        const NetworkFigures network = rebaseNetwork(total, dropped, firstTotal, firstDropped);
        data.networkDropped = network.dropped;
        data.networkTotal = network.total;
        data.networkDropPercent = network.percent;
        if (active != lastActive)
            for (QLabel *label : {statusImage.data(), dropState.data(), dropLabel.data(), dropValue.data()})
                setActive(label, active);
        if (dropValue && dropValue->isVisible()) {
            dropValue->setText(dropsText(network.dropped, network.total, network.percent));
            const int level = networkLevel(network.percent);
            // The level is compared and stored only while the value label is visible, so a change
            // that happens while it is hidden reaches the dot on the next visible refresh.
            if (dropState && level != dropLevel) {
                vex_flush_style(dropState, "state", QString::fromLatin1(levelState(level)));
                dropLevel = level;
            }
        }
    }
    // Stored last on purpose of order: lastActive is compared twice above, and the rate needs the
    // previous bytes and time. Setting them earlier would keep the network labels from being
    // restyled and turn the rate into 0.
    lastActive = active;
    lastBytesSent = sent;
    lastBytesSentTime = now;
}

// Follows the same steps as Update but on the separate vertical counters, baselines and labels.
// There is no recording case, so all nine labels switch their active state together.
void VEXBasicStatusPanel::OutputLabels::Update_v(const rir_output_t *output, VEXBasicStatusData &data)
{
    using namespace vex::status;
    const bool active = output && rir_output_active(output);
    const uint64_t bytes = active ? rir_output_get_total_bytes(output) : 0;
    const uint64_t now = os_gettime_ns();
    const uint64_t sent = updateRate(bytes, now, {lastBytesSentV, lastBytesSentTimeV, kbpsV});
    const double megabytes = double(bytes) / (1024.0 * 1024.0);
    data.streamKbpsV = kbpsV;
    data.streamSentMiBV = uint64_t(megabytes);
    if (active != lastActiveV)
        for (QLabel *label :
             {megabytesLabelV.data(), megabytesValueV.data(), bitrateStateV.data(), bitrateLabelV.data(),
              bitrateValueV.data(), statusImageV.data(), dropStateV.data(), dropLabelV.data(), dropValueV.data()})
            setActive(label, active);
    if (megabytesLabelV && megabytesLabelV->isVisible()) {
        if (megabytesValueV)
            megabytesValueV->setText(megabytesText(megabytes));
        if (bitrateValueV)
            bitrateValueV->setText(bitrateText(kbpsV));
    }
    const int32_t total = active ? rir_output_get_total_frames(output) : 0;
    const int32_t dropped = active ? rir_output_get_frames_dropped(output) : 0;
    const NetworkFigures network = rebaseNetwork(total, dropped, firstTotalV, firstDroppedV);
    data.networkDroppedV = network.dropped;
    data.networkTotalV = network.total;
    data.networkDropPercentV = network.percent;
    if (dropValueV && dropValueV->isVisible()) {
        dropValueV->setText(dropsText(network.dropped, network.total, network.percent));
        const int level = networkLevel(network.percent);
        if (dropStateV && level != dropLevelV) {
            vex_flush_style(dropStateV, "state", QString::fromLatin1(levelState(level)));
            dropLevelV = level;
        }
    }
    lastActiveV = active;
    lastBytesSentV = sent;
    lastBytesSentTimeV = now;
}

// A null output leaves the baselines untouched, whereas Reset_v sets its own to 0 in that case.
void VEXBasicStatusPanel::OutputLabels::Reset(const rir_output_t *output)
{
    if (!output)
        return;
    firstTotal = rir_output_get_total_frames(output);
    firstDropped = rir_output_get_frames_dropped(output);
}

void VEXBasicStatusPanel::OutputLabels::Reset_v(const rir_output_t *output)
{
    firstTotalV = output ? rir_output_get_total_frames(output) : 0;
    firstDroppedV = output ? rir_output_get_frames_dropped(output) : 0;
}
