// The status report: every 3000 ms one JSON record of the shared status
// record to the own service, the latency log every tenth report, and the
// applications that use the virtual camera as analytics records.
#include "VEXBasicStatusBar.h"

#include "VEXCameraExtensionClient.h"
#include "status-log.h"

#include <VEXLoginUserInfo.h>
#include <VEXPlatformVexil.h>
#include <global-vars.h>

#include <vex-async.h>
#include <vex-frontend-api.h>

#include <rir-frontend-api.h>
#include <rir/rir-output.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr int kReportIntervalMs = 3000;
constexpr AnalogType kVirtualCameraRecord = AnalogType(7);

// Nanoseconds to whole milliseconds, rounded down: 1,999,999 ns gives 1.
int ms(int64_t ns)
{
    return int(uint64_t(ns) / 1000000u);
}

// Writes one latency line for one output, and nothing when the output is null or not active, so an
// idle vertical stream leaves no line of zeros. The five averages come in nanoseconds and are
// logged in whole milliseconds, while sendTimeMs is already in milliseconds.
void logLatency(rir_output_t *output, const vex_statistics_dump &stats, double sendTimeMs, bool vertical)
{
    if (!output || !rir_output_active(output))
        return;
    // The log fields below hold bare pointers into these byte arrays. They must stay named locals
    // that live until the log call is done; a temporary would leave a dangling pointer.
    const QByteArray encoder = QByteArray::number(ms(stats.encoderAvgTs));
    const QByteArray interleave = QByteArray::number(ms(stats.interleaveAvgTs));
    const QByteArray queue = QByteArray::number(ms(stats.encodingEndTs));
    const QByteArray send = QByteArray::number(ms(stats.rtmpSendAvgTs));
    const QByteArray total = QByteArray::number(ms(stats.totalAvgTs));
    const vex_log_fields_t fields = {{"encoderAvgTsMs", encoder.constData()},
                                     {"interleaveAvgTsMs", interleave.constData()},
                                     {"rtmpQueueAvgTsMs", queue.constData()},
                                     {"rtmpSendAvgTsMs", send.constData()},
                                     {"totalAvgTsMs", total.constData()}};
    // Both branches print the same figures in the same order. Only the tag and the name of the
    // network time differ, so a change to one format string or its arguments has to be made in the
    // other as well.
    if (vertical)
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, OUTPUT_MODULE, fields,
                  "%p-statistics_send_log_vertical -> rtmp_total_latency_ms: %s\nrtmp_encoder_latency: "
                  "%sms\nrtmp_interleave_latency: %sms\nrtmp_queue_latency: %sms\nrtmp_send_latency: "
                  "%sms\nstreamNetworkMilliTime_v: %lfms",
                  static_cast<void *>(output), total.constData(), encoder.constData(), interleave.constData(),
                  queue.constData(), send.constData(), sendTimeMs);
    else
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, OUTPUT_MODULE, fields,
                  "%p-statistics_send_log -> rtmp_total_latency_ms: %s\nrtmp_encoder_latency: "
                  "%sms\nrtmp_interleave_latency: %sms\nrtmp_queue_latency: %sms\nrtmp_send_latency: "
                  "%sms\nstreamNetworkMilliTime: %lfms",
                  static_cast<void *>(output), total.constData(), encoder.constData(), interleave.constData(),
                  queue.constData(), send.constData(), sendTimeMs);
}

// The callback that UploadStatus hands to RequestExtensionClientInfo. It logs one client of the
// virtual camera and sends its signing id as an analytics record.
void clientInfo(int pid, const std::string &signingId, const std::string &clientId, const std::string &date)
{
    // A failed lookup calls back with pid 0 and empty strings, so an empty id means there is no
    // client to record.
    if (signingId.empty())
        return;
    VEX_LOG_INFO(VCAM_MODULE, "pid %d, signingId %s, clientId %s, date %s using vexil vcam", pid, signingId.c_str(),
                 clientId.c_str(), date.c_str());
    vex_send_analog(kVirtualCameraRecord, {{QStringLiteral("targetProcessName"), QString::fromStdString(signingId)}});
}

} // namespace

// Starts the repeating timer. A second call keeps the running one, so reports are not doubled. The
// first report comes one full interval after the start, not at once.
void VEXBasicStatusBar::StartStatusMonitor()
{
    if (reportTimer)
        return;
    reportTimer = new QTimer(this);
    connect(reportTimer.data(), &QTimer::timeout, this, &VEXBasicStatusBar::UploadStatus);
    reportTimer->start(kReportIntervalMs);
    VEX_LOG_INFO(OUTPUT_MODULE, "Status upload timer: id=%d, self=%p", reportTimer->timerId(),
                 static_cast<void *>(reportTimer.data()));
}

void VEXBasicStatusBar::StopStatusMonitor()
{
    if (!reportTimer)
        return;
    reportTimer->stop();
    // deleteLater() frees the timer only when control is back in the event loop. Clearing the
    // pointer right away makes statusMonitorRunning() false at once and lets a new start create a
    // fresh timer in the meantime.
    reportTimer->deleteLater();
    reportTimer = nullptr;
}

// Builds the report from the shared record as it stands, without refreshing any figure, so it is
// as recent as the last update of the record. The casts to int cut the fraction: 59.94 frames per
// second is sent as 59. Keys ending in _v carry the vertical output's figures.
QJsonObject VEXBasicStatusBar::statusReport() const
{
    const VEXBasicStatusData &d = statusData;
    QJsonObject report;
    report.insert(QStringLiteral("userID"), VEXLoginUserInfo::getInstance()->getUserCodeWithEncode());
    report.insert(QStringLiteral("syloSession"), QString::fromStdString(GlobalVars::vexilSession));
    report.insert(QStringLiteral("renderFPS"), int(d.targetFps));
    report.insert(QStringLiteral("streamBitrate"), int(d.streamKbps));
    report.insert(QStringLiteral("recordBitrate"), int(d.recordKbps));
    // This is in milliseconds since the epoch, not seconds.
    report.insert(QStringLiteral("unixTime"), QDateTime::currentMSecsSinceEpoch());
    report.insert(QStringLiteral("cpuUsageVexil"), int(d.cpuPercent));
    report.insert(QStringLiteral("cpuUsageTotal"), int(d.cpuPercentTotal));
    report.insert(QStringLiteral("memoryUsing"), qint64(d.memoryMiB));
    report.insert(QStringLiteral("availableStorage"), qint64(d.diskFreeMiB));
    report.insert(QStringLiteral("realRenderFPS"), int(d.activeFps));
    report.insert(QStringLiteral("dropRenderFrame"), int(d.renderingDropped));
    report.insert(QStringLiteral("dropEncodeFrame"), int(d.encodingDropped));
    report.insert(QStringLiteral("dropNetworkFrame"), int(d.networkDropped));
    // The record holds one bitrate for the stream and one for the recording, so the nominal, dbr
    // and real keys of an output repeat the same number.
    report.insert(QStringLiteral("dbrStreamBitrate"), int(d.streamKbps));
    report.insert(QStringLiteral("realStreamBitrate"), int(d.streamKbps));
    report.insert(QStringLiteral("realRecordBitrate"), int(d.recordKbps));
    report.insert(QStringLiteral("bufferedVideoDurationMS"), 0);
    report.insert(QStringLiteral("recordedDataSizeMB"), qint64(d.recordWrittenMiB));
    report.insert(QStringLiteral("gpuUsageVexil"), int(d.gpuPercent));
    report.insert(QStringLiteral("gpuUsageTotal"), int(d.gpuPercentTotal));
    report.insert(QStringLiteral("streamOutputFPS"), int(d.streamOutputFps));
    report.insert(QStringLiteral("recordOutputFPS"), int(d.recordOutputFps));
    report.insert(QStringLiteral("encoderAvgTsMs"), ms(d.streamStats.encoderAvgTs));
    report.insert(QStringLiteral("interleaveAvgTsMs"), ms(d.streamStats.interleaveAvgTs));
    report.insert(QStringLiteral("encodingEndTsMs"), ms(d.streamStats.encodingEndTs));
    report.insert(QStringLiteral("rtmpSendAvgTsMs"), ms(d.streamStats.rtmpSendAvgTs));
    report.insert(QStringLiteral("totalAvgTsMs"), ms(d.streamStats.totalAvgTs));
    // The send time is already in milliseconds, so it does not pass through ms() like the averages
    // above.
    report.insert(QStringLiteral("streamNetworkMilliTime"), d.streamSendTimeMs);
    report.insert(QStringLiteral("streamOutputFPS_v"), int(d.streamOutputFpsV));
    report.insert(QStringLiteral("dropEncodeFrame_v"), int(d.encodingDroppedV));
    report.insert(QStringLiteral("dropNetworkFrame_v"), int(d.networkDroppedV));
    report.insert(QStringLiteral("realStreamBitrate_v"), int(d.streamKbpsV));
    report.insert(QStringLiteral("encoderAvgTsMs_v"), ms(d.streamStatsV.encoderAvgTs));
    report.insert(QStringLiteral("interleaveAvgTsMs_v"), ms(d.streamStatsV.interleaveAvgTs));
    report.insert(QStringLiteral("encodingEndTsMs_v"), ms(d.streamStatsV.encodingEndTs));
    report.insert(QStringLiteral("rtmpSendAvgTsMs_v"), ms(d.streamStatsV.rtmpSendAvgTs));
    report.insert(QStringLiteral("totalAvgTsMs_v"), ms(d.streamStatsV.totalAvgTs));
    report.insert(QStringLiteral("streamNetworkMilliTime_v"), d.streamSendTimeMsV);
    return report;
}

// Runs on each timer tick: builds the report, writes the latency log when it is due, uploads the
// body and asks for the virtual camera's clients. It is const, which is why the tick counter is
// mutable.
void VEXBasicStatusBar::UploadStatus() const
{
    // Once the program is exiting, a late tick must do nothing but leave a warning, and the
    // counter stays as it was.
    if (vex_get_app_exiting()) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Invalid invoking in %s", "UploadStatus");
        return;
    }
    const QByteArray body = QJsonDocument(statusReport()).toJson(QJsonDocument::Indented);
    // The counter runs from 0 to 9. Nine calls raise it to 9, and the tenth resets it and logs,
    // which at 3000 ms a report is one latency log every 30 seconds. Stopping the monitor does not
    // reset it.
    if (reportTick == 9) {
        reportTick = 0;
        latencyLog();
    } else {
        ++reportTick;
    }
    VEXPlatformVexil::instance()->uploadStatus(QStringLiteral("/vexil/output/quality"), body, false);
    RequestExtensionClientInfo(clientInfo);
}

// Logs the main and then the vertical output. Each getter's result is released here, and only
// after logLatency has asked the output whether it is active and printed its address.
void VEXBasicStatusBar::latencyLog() const
{
    rir_output_t *stream = rir_frontend_get_streaming_output();
    logLatency(stream, statusData.streamStats, statusData.streamSendTimeMs, false);
    rir_output_release(stream);
    rir_output_t *vertical = vex_frontend_get_streaming_output_v();
    logLatency(vertical, statusData.streamStatsV, statusData.streamSendTimeMsV, true);
    rir_output_release(vertical);
}

// Finds the port of the camera extension's service and then asks it for its clients. The method is
// static and captures no bar, so a reply that arrives after the bar is gone touches nothing of it.
// The callback is captured by value at each step because this call may return before the answer is
// there.
void VEXBasicStatusBar::RequestExtensionClientInfo(const ClientInfoCallback &callback)
{
    DNSServiceResolver::Resolve([callback](uint16_t port) {
        // Port 0 means that no service was resolved. The callback still runs, with pid 0 and empty
        // strings, directly from the resolver and without the hop below.
        if (port == 0) {
            callback(0, {}, {}, {});
            return;
        }
        // The socket is a shared instance, so it is reached through the application object's
        // context. Init must set the port before the request is made.
        vex_async_call(QCoreApplication::instance(), [port, callback] {
            DNSServiceResolverSocket *socket = DNSServiceResolverSocket::GetInstance();
            socket->Init(port);
            socket->RequestExtensionClientInfo(callback);
        });
    });
}
