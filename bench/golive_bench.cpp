// The time from the go-live click to the first frame at the ingest: the bundle's VexilRazeStudio
// started as a user starts it against the stand-in services, with one custom server channel of the
// account (on the stand-in account server) that points at an nginx RTMP ingest on 127.0.0.1. The
// bench probe module in the program selects the channel in the channels bar and clicks the go-live
// button; this program watches the ingest's recording of the stream as nginx writes it and notes
// when its first whole video frame (not the decoder configuration) is there. Both sides read the
// steady clock, which all processes share.
//
//   vex-bench-golive [--runs N]
//
// Each run is a fresh start in a fresh user folder on a 1080p30 canvas with one colour source, the
// simple output mode (x264, 2500 kb/s). Run it under a display (xvfb-run, a D-Bus session and
// QTWEBENGINE_DISABLE_SANDBOX=1 when root); without one the program runs offscreen.
#include "program-run.h"

#include <vex-media-servers.h>
#include <vex-own-live-stand-in.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using vex::test::ProductStandIn;
using vex::test::StudioRun;
using namespace vex::bench;

namespace {

qint64 now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads an FLV file as it grows and tells when its first whole coded video frame is in.
class FlvWatch
{
public:
    explicit FlvWatch(QString path) : m_path(std::move(path)) {}

    bool has_video_frame()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_bytes += file.read(qint64(64) << 20).mid(m_bytes.size());
        // The header (9 bytes) and the first previous-tag size (4), then tags of 11 bytes of header,
        // the data and 4 bytes of previous-tag size.
        if (m_offset == 0) {
            if (m_bytes.size() < 13)
                return false;
            if (!m_bytes.startsWith("FLV"))
                return false;
            m_offset = 13;
        }
        while (m_offset + 11 <= m_bytes.size()) {
            const auto *tag = reinterpret_cast<const unsigned char *>(m_bytes.constData() + m_offset);
            const int type = tag[0] & 0x1F;
            const qsizetype size = (qsizetype(tag[1]) << 16) | (qsizetype(tag[2]) << 8) | tag[3];
            if (m_offset + 11 + size + 4 > m_bytes.size())
                return false;
            // A video tag: frame type and codec, then for AVC the packet type (1: coded frames).
            if (type == 9 && size >= 2 && (tag[11] & 0x0F) == 7 && tag[12] == 1)
                return true;
            m_offset += 11 + size + 4;
        }
        return false;
    }

private:
    QString m_path;
    QByteArray m_bytes;
    qsizetype m_offset = 0;
};

QByteArray one_colour()
{
    const QStringList sources = {R"({"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
 "settings": {"color": 4282400832, "width": 1920, "height": 1080}})"};
    return collection(QStringLiteral("GoLive"), {scene(1, {"Back"})}, sources);
}

QJsonObject custom_channel(const QString &server, const QString &key)
{
    return {{"channel_uuid", "bench-ingest"},
            {"data_type", 3},
            {"channel_name", "Custom RTMP"},
            {"fix_platform_name", "Custom RTMP"},
            {"display_name", "Bench ingest"},
            {"display_line1", "Bench ingest"},
            {"channel_status", 7},
            {"display_state", true},
            {"rtmp_url", server},
            {"stream_key", key}};
}

struct Run
{
    bool ok = false;
    double click_to_ingest_ms = 0;
    QJsonObject report;
};

Run one_run(const QString &probe_plugins, int number)
{
    Run result;
    QString error;
    vex::test::RtmpIngest ingest;
    if (!ingest.start(&error)) {
        std::printf("run %d: the ingest did not start: %s\n", number, qPrintable(error));
        return result;
    }
    ProductStandIn services;
    vex::test::OwnLiveServiceStandIn own_live;
    own_live.installRazeRoutes(services.server());
    const QString key = QStringLiteral("bench%1").arg(number);
    services.customData().addObject(custom_channel(ingest.server_url(), key));
    if (!services.start(&error)) {
        std::printf("run %d: the stand-in services did not start: %s\n", number, qPrintable(error));
        return result;
    }
    QTemporaryDir home;
    use_home(home.path());
    StudioRun::enableLocalLog();
    install_collection(QStringLiteral("GoLive"), one_colour(),
                       "[Output]\nMode=Simple\n[SimpleOutput]\nVBitrate=2500\nStreamEncoder=x264\n");
    const QString report_path = home.filePath(QStringLiteral("probe-report.json"));
    StudioRun run;
    run.environment().insert(QStringLiteral("RIR_PLUGINS_PATH"), probe_plugins);
    run.environment().insert(QStringLiteral("RIR_PLUGINS_DATA_PATH"), probe_plugins);
    run.environment().insert(QStringLiteral("VEX_BENCH_PROBE"), QStringLiteral("golive"));
    run.environment().insert(QStringLiteral("VEX_BENCH_PROBE_REPORT"), report_path);
    const Start s = start(run, services);
    if (!s.shown) {
        std::printf("run %d: the main window was not shown\n", number);
        return result;
    }
    if (!vex::test::waitForReport(report_path, "clickNs", 180000)) {
        const QJsonObject report = vex::test::readReport(report_path);
        std::printf("run %d: no go-live click: %s\n", number, qPrintable(report.value("error").toString()));
        print_log_tail(run);
        stop(run);
        return result;
    }
    const qint64 clicked = vex::test::readReport(report_path).value("clickNs").toString().toLongLong();
    FlvWatch watch(ingest.recording(key));
    QElapsedTimer waited;
    waited.start();
    qint64 arrived = 0;
    while (waited.elapsed() < 60000) {
        if (watch.has_video_frame()) {
            arrived = now_ns();
            break;
        }
        QThread::usleep(2000);
    }
    vex::test::waitForReport(report_path, "done", 60000);
    result.report = vex::test::readReport(report_path);
    stop(run);
    ingest.stop();
    if (!arrived) {
        std::printf("run %d: no video frame reached the ingest within 60 s of the click (%s)\n", number,
                    qPrintable(result.report.value("error").toString()));
        print_log_tail(run);
        return result;
    }
    if (const QString keep = qEnvironmentVariable("VEX_BENCH_KEEP_LOG"); !keep.isEmpty()) {
        QFile out(keep);
        if (out.open(QIODevice::WriteOnly))
            out.write(run.log().toUtf8());
    }
    result.ok = true;
    result.click_to_ingest_ms = double(arrived - clicked) / 1e6;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
    std::printf("VexilRazeStudio from %s, %s, %d runs, load %s\n", qPrintable(StudioRun::program()),
                StudioRun::haveDisplay() ? "on the display" : "offscreen", runs, qPrintable(load_average()));
    std::vector<double> times;
    for (int r = 1; r <= runs; ++r) {
        const Run run = one_run(QStringLiteral(VEX_BENCH_PROBE_PLUGINS), r);
        if (!run.ok)
            continue;
        const QJsonObject &p = run.report;
        std::printf("go-live click to first frame at the ingest: run %d  %.0f ms (click handled in %.0f ms, "
                    "streaming active after %.0f ms, the output's first frame after %.0f ms; %d alerts%s%s%s), "
                    "load %s\n",
                    r, run.click_to_ingest_ms, p.value("clickHandledMs").toDouble(), p.value("activeMs").toDouble(),
                    p.value("firstOutputFrameMs").toDouble(), int(p.value("alerts").toArray().size()),
                    p.value("alerts").toArray().isEmpty() ? "" : ": ",
                    qPrintable(p.value("alerts").toArray().isEmpty() ? QString()
                                                                     : p.value("alerts").toArray().first().toString()),
                    p.value("refreshedFromTheMenu").toBool() ? "; the channels came with the menu's refresh" : "",
                    qPrintable(load_average()));
        std::fflush(stdout);
        times.push_back(run.click_to_ingest_ms);
    }
    if (times.empty()) {
        std::printf("go-live click to first frame at the ingest: no run reached the ingest\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("go-live click to first frame at the ingest: best %.0f ms, median %.0f ms, worst %.0f ms of %d "
                "(target 2000 ms)\n",
                times.front(), times[times.size() / 2], times.back(), int(times.size()));
    return int(times.size()) == runs ? 0 : 1;
}
