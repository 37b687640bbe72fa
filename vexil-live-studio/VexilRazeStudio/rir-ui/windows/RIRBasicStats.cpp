#include "RIRBasicStats.h"

#include <RIRApp.h>
#include <file-naming.h>
#include <frontend-host.h>
#include <qt-wrappers.h>
#include <rir-app-text.h>

#include <rir/config-file.h>
#include <rir/rir-output.h>
#include <rir/rir-video.h>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Baselines of the core's frame counters shared by every statistics frame;
// the first refresh after a reset takes the then-current counts.
constexpr uint32_t kNoBaseline = 0xFFFFFFFF;
uint32_t first_encoded = kNoBaseline;
uint32_t first_skipped = kNoBaseline;
uint32_t first_rendered = kNoBaseline;
uint32_t first_lagged = kNoBaseline;

constexpr int kRefreshMs = 2000;
constexpr int kTimeLeftMs = 30000;

QString Text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

QString StatsText(const char *item)
{
    const std::string key = std::string("Basic.Stats.") + item;
    return Text(key.c_str());
}

const char *ShareClass(long double percent)
{
    if (percent > 5.0L)
        return "text-danger";
    if (percent > 1.0L)
        return "text-warning";
    return "";
}

// A frame count and its missed part since their baselines, which take the current
// counts when either counter fell below them (a restart, or a wrap of 32 bits).
void ShowFrameShare(QLabel *label, uint32_t total, uint32_t part, uint32_t &baseTotal, uint32_t &basePart)
{
    if (total < baseTotal || part < basePart) {
        baseTotal = total;
        basePart = part;
    }
    total -= baseTotal;
    part -= basePart;
    const long double percent = total ? (long double)part / (long double)total * 100.0L : 0.0L;
    label->setText(RIRBasicStats::MakeMissedFramesText(part, total, percent));
    setClasses(label, QString::fromLatin1(ShareClass(percent)));
}

config_t *ProfileConfig()
{
    IFrontendHost *host = CurrentFrontendHost();
    return host ? host->ProfileConfig() : nullptr;
}

} // namespace

QString RIRBasicStats::MakeMissedFramesText(uint32_t missed, uint32_t total, long double percent)
{
    return QStringLiteral("%1 / %2 (%3%)")
        .arg(QString::number(missed), QString::number(total), QString::number(double(percent), 'f', 1));
}

QString RIRBasicStats::DiskSpaceText(uint64_t bytes)
{
    constexpr long double kKiB = 1024.0L;
    const long double value = (long double)bytes;
    if (value > kKiB * kKiB * kKiB * kKiB)
        return QString::number(double(value / (kKiB * kKiB * kKiB * kKiB)), 'f', 1) + QStringLiteral(" TB");
    if (value > kKiB * kKiB * kKiB)
        return QString::number(double(value / (kKiB * kKiB * kKiB)), 'f', 1) + QStringLiteral(" GB");
    return QString::number(double(value / (kKiB * kKiB)), 'f', 1) + QStringLiteral(" MB");
}

QString RIRBasicStats::DataSentText(uint64_t bytes)
{
    long double number = (long double)bytes / (1024.0L * 1024.0L);
    QString unit = QStringLiteral("MiB");
    if (number > 1024.0L) {
        number /= 1024.0L;
        unit = QStringLiteral("GiB");
    }
    return QStringLiteral("%1 %2").arg(QString::number(double(number), 'f', 1), unit);
}

QString RIRBasicStats::BitrateText(double kbps)
{
    QString unit = QStringLiteral("kb/s");
    if (kbps >= 10000.0) {
        kbps /= 1000.0;
        unit = QStringLiteral("Mb/s");
    }
    return QStringLiteral("%1 %2").arg(QString::number(kbps, 'f', 0), unit);
}

QString RIRBasicStats::TimeLeftText(uint64_t freeBytes, double averageKbps)
{
    const auto seconds = int32_t(double(freeBytes) / (averageKbps * 0.125 * 1000.0));
    const int hours = seconds / 3600;
    const int minutes = (seconds / 60) % 60;
    return QString::asprintf("%d %s, %d %s", hours, Text("Hours").toUtf8().constData(), minutes,
                             Text("Minutes").toUtf8().constData());
}

RIRBasicStats::RIRBasicStats(QWidget *parent, bool closeable_) : QFrame(parent), closeable(closeable_)
{
    setObjectName(QStringLiteral("RIRBasicStats"));
    cpuSampler = os_cpu_usage_info_start();
    refreshTimer.setParent(this);
    recTimeLeftTimer.setParent(this);
    bitrateSamples.reserve(kTimeLeftMs / kRefreshMs);

    auto *topGrid = new QGridLayout();
    int leftRow = 0;
    int rightRow = 0;
    auto newValue = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    auto addLeft = [&](const char *item, QLabel *value) {
        topGrid->addWidget(new QLabel(StatsText(item), this), leftRow, 0);
        topGrid->addWidget(value, leftRow++, 1);
    };
    auto addRight = [&](const QString &caption, QLabel *value) {
        topGrid->addWidget(new QLabel(caption, this), rightRow, 2);
        topGrid->addWidget(value, rightRow++, 3);
    };
    cpuValue = newValue("cpuValue");
    fpsValue = newValue("fpsValue");
    diskFreeValue = newValue("diskFreeValue");
    renderTimeValue = newValue("renderTimeValue");
    diskFullInValue = newValue("diskFullInValue");
    missedFramesValue = newValue("missedFramesValue");
    memoryValue = newValue("memoryValue");
    skippedFramesValue = newValue("skippedFramesValue");
    addLeft("CPUUsage", cpuValue);
    addRight(QStringLiteral("FPS"), fpsValue);
    addLeft("HDDSpaceAvailable", diskFreeValue);
    addRight(StatsText("AverageTimeToRender"), renderTimeValue);
    addLeft("DiskFullIn", diskFullInValue);
    addRight(StatsText("MissedFrames"), missedFramesValue);
    addLeft("MemoryUsage", memoryValue);
    addRight(StatsText("SkippedFrames"), skippedFramesValue);

    // The widest texts the two growing figures show, so the grid does not jitter.
    const QString longestTimeLeft = QString::asprintf("%d %s, %d %s", 99999, Text("Hours").toUtf8().constData(), 59,
                                                      Text("Minutes").toUtf8().constData());
    diskFullInValue->setMinimumWidth(QFontMetrics(diskFullInValue->font()).boundingRect(longestTimeLeft).width());
    missedFramesValue->setMinimumWidth(
        QFontMetrics(missedFramesValue->font()).boundingRect(MakeMissedFramesText(999999, 999999, 99.99L)).width());

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    auto *resetButton = new QPushButton(Text("Reset"), this);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    connect(resetButton, &QPushButton::clicked, this, &RIRBasicStats::Reset);
    buttons->addWidget(resetButton);
    if (closeable) {
        auto *closeButton = new QPushButton(Text("Close"), this);
        closeButton->setObjectName(QStringLiteral("closeButton"));
        connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
        buttons->addWidget(closeButton);
    }

    outputGrid = new QGridLayout();
    int column = 0;
    for (const char *header : {"Basic.Settings.Output", "Basic.Stats.Status", "Basic.Stats.DroppedFrames",
                               "Basic.Stats.MegabytesSent", "Basic.Stats.Bitrate"}) {
        auto *label = new QLabel(Text(header), this);
        label->setStyleSheet(QStringLiteral("font-weight: bold"));
        outputGrid->addWidget(label, 0, column++);
    }
    AddOutputLabels(Text("Basic.Stats.Output.Stream"));
    AddOutputLabels(Text("Basic.Stats.Output.Recording"));

    auto *outputWidget = new QWidget(this);
    auto *outputLayout = new QVBoxLayout(outputWidget);
    outputLayout->addLayout(outputGrid);
    outputLayout->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(outputWidget);
    scroll->setWidgetResizable(true);

    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->addLayout(topGrid);
    mainLayout->addWidget(scroll);
    mainLayout->addLayout(buttons);

    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance())) {
        hotkeyFilter = app->CreateShortcutFilter(parent);
        installEventFilter(hotkeyFilter);
    }

    resize(800, 280);
    setWindowTitle(Text("Basic.Stats"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("rir"), QIcon(QStringLiteral(":/res/images/rir_256x256.png"))));
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_DeleteOnClose, true);

    connect(&refreshTimer, &QTimer::timeout, this, &RIRBasicStats::Update);
    refreshTimer.setInterval(kRefreshMs);
    if (isVisible())
        refreshTimer.start();
    Update();

    connect(&recTimeLeftTimer, &QTimer::timeout, this, &RIRBasicStats::RecordingTimeLeft);
    recTimeLeftTimer.setInterval(kTimeLeftMs);

    if (config_t *config = ProfileConfig()) {
        const char *geometry = config_get_string(config, "Stats", "geometry");
        if (geometry && *geometry) {
            restoreGeometry(QByteArray::fromBase64(QByteArray(geometry)));
            if (!WindowPositionValid(normalGeometry())) {
                const QRect screen = QGuiApplication::primaryScreen()->geometry();
                setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen));
            }
        }
    }

    rir_frontend_add_event_callback(RIRFrontendEvent, this);
    frontendCallbackAdded = true;
    if (rir_frontend_recording_active())
        StartRecTimeLeft();
}

RIRBasicStats::~RIRBasicStats()
{
    // A frame destroyed without a close (the dock's, at shut-down) leaves no
    // callback behind pointing at it.
    RemoveFrontendCallback();
    delete hotkeyFilter.data();
    os_cpu_usage_info_destroy(cpuSampler);
}

void RIRBasicStats::RemoveFrontendCallback()
{
    if (!frontendCallbackAdded)
        return;
    frontendCallbackAdded = false;
    rir_frontend_remove_event_callback(RIRFrontendEvent, this);
}

void RIRBasicStats::AddOutputLabels(const QString &name)
{
    OutputLabels row;
    const int index = int(outputRows.size());
    auto cell = [this, index](const char *kind, const QString &text = QString()) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("output%1%2").arg(index).arg(QLatin1String(kind)));
        return label;
    };
    row.nameLabel = cell("Name", name);
    row.statusLabel = cell("Status");
    row.droppedLabel = cell("Dropped");
    row.sentLabel = cell("Sent");
    row.bitrateLabel = cell("Bitrate");
    const int gridRow = index + 1;
    outputGrid->addWidget(row.nameLabel, gridRow, 0);
    outputGrid->addWidget(row.statusLabel, gridRow, 1);
    outputGrid->addWidget(row.droppedLabel, gridRow, 2);
    outputGrid->addWidget(row.sentLabel, gridRow, 3);
    outputGrid->addWidget(row.bitrateLabel, gridRow, 4);
    outputRows.append(row);
}

void RIRBasicStats::Update()
{
    rir_video_info ovi{};
    rir_get_video_info(&ovi);
    RIROutputAutoRelease streamOutput(rir_frontend_get_streaming_output());
    RIROutputAutoRelease recordOutput(rir_frontend_get_recording_output());
    if (!streamOutput && !recordOutput)
        return;

    const double configuredFps = ovi.fps_den ? double(ovi.fps_num) / double(ovi.fps_den) : 0.0;
    const double fps = rir_get_active_fps();
    fpsValue->setText(QString::number(fps, 'f', 2));
    if (fps < configuredFps * 0.8)
        setClasses(fpsValue, QStringLiteral("text-danger"));
    else if (fps < configuredFps * 0.95)
        setClasses(fpsValue, QStringLiteral("text-warning"));
    else
        setClasses(fpsValue, QString());

    cpuValue->setText(QString::number(os_cpu_usage_info_query(cpuSampler), 'g', 2) + QStringLiteral("%"));

    IFrontendHost *host = CurrentFrontendHost();
    const QString outputPath = host ? host->CurrentOutputPath() : QString();
    freeDiskBytes = outputPath.isEmpty() ? 0 : os_get_free_disk_space(outputPath.toUtf8().constData());
    diskFreeValue->setText(DiskSpaceText(freeDiskBytes));
    constexpr uint64_t kGiB = 1024ull * 1024ull * 1024ull;
    if (freeDiskBytes < kGiB)
        setClasses(diskFreeValue, QStringLiteral("text-danger"));
    else if (freeDiskBytes < 5 * kGiB)
        setClasses(diskFreeValue, QStringLiteral("text-warning"));
    else
        setClasses(diskFreeValue, QString());

    memoryValue->setText(QString::number(double(os_get_proc_resident_size()) / (1024.0 * 1024.0), 'f', 1) +
                         QStringLiteral(" MB"));

    const double renderMs = double(rir_get_average_frame_time_ns()) / 1000000.0;
    renderTimeValue->setText(QString::number(renderMs, 'f', 1) + QStringLiteral(" ms"));
    const double intervalMs = ovi.fps_num ? double(ovi.fps_den) * 1000.0 / double(ovi.fps_num) : 0.0;
    if (renderMs > intervalMs)
        setClasses(renderTimeValue, QStringLiteral("text-danger"));
    else if (renderMs > intervalMs * 0.75)
        setClasses(renderTimeValue, QStringLiteral("text-warning"));
    else
        setClasses(renderTimeValue, QString());

    video_t *video = rir_get_video();
    ShowFrameShare(skippedFramesValue, video ? video_output_get_total_frames(video) : 0,
                   video ? video_output_get_skipped_frames(video) : 0, first_encoded, first_skipped);
    ShowFrameShare(missedFramesValue, rir_get_total_frames(), rir_get_lagged_frames(), first_rendered, first_lagged);

    outputRows[0].Update(streamOutput, false);
    outputRows[1].Update(recordOutput, true);
    if (recordOutput && rir_output_active(recordOutput))
        bitrateSamples.push_back(outputRows[1].bitrateKbps);
}

void RIRBasicStats::OutputLabels::Update(rir_output_t *output, bool rec)
{
    const uint64_t total = output ? rir_output_get_total_bytes(output) : 0;
    const uint64_t now = os_gettime_ns();
    const uint64_t sent = total < lastBytes ? 0 : total;
    if (sent == 0)
        lastBytes = 0;

    const double seconds = double(now - lastBytesTime) / 1000000000.0;
    bitrateKbps = seconds < 0.01 ? 0.0 : double(sent - lastBytes) * 8.0 / seconds / 1000.0;

    QString status = Text("Basic.Stats.Status.Inactive");
    QString statusClass;
    if (output && rir_output_active(output)) {
        if (rec) {
            status = Text("Basic.Stats.Status.Recording");
        } else if (rir_output_reconnecting(output)) {
            status = Text("Basic.Stats.Status.Reconnecting");
            statusClass = QStringLiteral("text-danger");
        } else {
            status = Text("Basic.Stats.Status.Raze");
            statusClass = QStringLiteral("text-success");
        }
    }
    if (statusLabel) {
        statusLabel->setText(status);
        setClasses(statusLabel, statusClass);
    }
    if (sentLabel)
        sentLabel->setText(DataSentText(total));
    if (bitrateLabel)
        bitrateLabel->setText(BitrateText(bitrateKbps));

    if (!rec) {
        int32_t totalFrames = output ? rir_output_get_total_frames(output) : 0;
        int32_t droppedFrames = output ? rir_output_get_frames_dropped(output) : 0;
        if (totalFrames < baseTotalFrames || droppedFrames < baseDroppedFrames) {
            baseTotalFrames = 0;
            baseDroppedFrames = 0;
        }
        totalFrames -= baseTotalFrames;
        droppedFrames -= baseDroppedFrames;
        const long double percent = totalFrames ? (long double)droppedFrames / (long double)totalFrames * 100.0L : 0.0L;
        if (droppedLabel) {
            droppedLabel->setText(QStringLiteral("%1 / %2 (%3%)")
                                      .arg(QString::number(droppedFrames), QString::number(totalFrames),
                                           QString::number(double(percent), 'f', 1)));
            setClasses(droppedLabel, QString::fromLatin1(ShareClass(percent)));
        }
    }

    lastBytes = sent;
    lastBytesTime = now;
}

void RIRBasicStats::OutputLabels::Reset(rir_output_t *output)
{
    if (!output)
        return;
    baseTotalFrames = rir_output_get_total_frames(output);
    baseDroppedFrames = rir_output_get_frames_dropped(output);
}

void RIRBasicStats::Reset()
{
    refreshTimer.start();
    first_encoded = kNoBaseline;
    first_skipped = kNoBaseline;
    first_rendered = kNoBaseline;
    first_lagged = kNoBaseline;
    RIROutputAutoRelease streamOutput(rir_frontend_get_streaming_output());
    RIROutputAutoRelease recordOutput(rir_frontend_get_recording_output());
    outputRows[0].Reset(streamOutput);
    outputRows[1].Reset(recordOutput);
    Update();
}

void RIRBasicStats::StartRecTimeLeft()
{
    if (recTimeLeftTimer.isActive())
        ResetRecTimeLeft();
    diskFullInValue->setText(Text("Calculating"));
    recTimeLeftTimer.start();
}

void RIRBasicStats::ResetRecTimeLeft()
{
    if (!recTimeLeftTimer.isActive())
        return;
    bitrateSamples.clear();
    recTimeLeftTimer.stop();
    diskFullInValue->setText(QString());
}

void RIRBasicStats::RecordingTimeLeft()
{
    if (bitrateSamples.empty())
        return;
    double sum = 0.0;
    for (double sample : bitrateSamples)
        sum += sample;
    const double average = sum / double(bitrateSamples.size());
    if (average == 0.0)
        return;
    bitrateSamples.clear();
    diskFullInValue->setText(TimeLeftText(freeDiskBytes, average));
    diskFullInValue->setMinimumWidth(diskFullInValue->width());
}

void RIRBasicStats::RIRFrontendEvent(enum rir_frontend_event event, void *data)
{
    auto *stats = static_cast<RIRBasicStats *>(data);
    switch (event) {
    case RIR_FRONTEND_EVENT_RECORDING_STARTED:
        stats->StartRecTimeLeft();
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STOPPED:
        stats->ResetRecTimeLeft();
        break;
    case RIR_FRONTEND_EVENT_EXIT:
        stats->RemoveFrontendCallback();
        break;
    default:
        break;
    }
}

void RIRBasicStats::closeEvent(QCloseEvent *event)
{
    config_t *config = ProfileConfig();
    if (isVisible() && config) {
        config_set_string(config, "Stats", "geometry", saveGeometry().toBase64().constData());
        config_save_safe(config, "tmp", nullptr);
    }
    RemoveFrontendCallback();
    QFrame::closeEvent(event);
}

void RIRBasicStats::showEvent(QShowEvent *event)
{
    refreshTimer.start(kRefreshMs);
    QFrame::showEvent(event);
}

void RIRBasicStats::hideEvent(QHideEvent *event)
{
    refreshTimer.stop();
    QFrame::hideEvent(event);
}
