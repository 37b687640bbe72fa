// Switching between two scenes of 50 sources each in the bundle's VexilRazeStudio, started as a
// user starts it against the stand-in services: the bench probe module in the program clicks the
// scene dock's tiles of the two scenes in turn while a 1 ms timer on the main thread notes the
// longest time between two of its ticks, that is the longest block of the main thread, from each
// click to 1.5 s after it (the click's own handling included). The target is one frame of the
// 30 fps canvas (33.3 ms). Each start is a first start, so the guide tips show over the main
// window: the probe clicks them away first, as a user does (the tiles under their cover would
// take clicks the cover takes from a user), and reports that dismissal's longest block apart.
//
//   vex-bench-scene-switch [--runs N] [--switches N]
//
// Each scene holds its own 50 sources: 20 pictures (400x300 PNG), 15 texts and 15 colours. Each
// run is a fresh start in a fresh user folder. Run it under a display (xvfb-run, a D-Bus session
// and QTWEBENGINE_DISABLE_SANDBOX=1 when root).
#include "program-run.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using vex::test::ProductStandIn;
using vex::test::StudioRun;
using namespace vex::bench;

namespace {

QByteArray two_scenes(const QString &picture)
{
    const QStringList sources =
        mixed_sources(QStringLiteral("One"), 50, picture) + mixed_sources(QStringLiteral("Two"), 50, picture);
    return collection(QStringLiteral("Switch"),
                      {scene(1, names_of(QStringLiteral("One"), 50)), scene(2, names_of(QStringLiteral("Two"), 50))},
                      sources);
}

constexpr double kFrameMs = 1000.0 / 30.0;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3, switches = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--switches")
            switches = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir inputs;
    const QString picture = inputs.filePath("picture.png");
    if (!run_ffmpeg({"-f", "lavfi", "-i", "testsrc=s=400x300", "-frames:v", "1", picture})) {
        std::fprintf(stderr, "vex-bench-scene-switch: ffmpeg could not make the picture\n");
        return 2;
    }
    ProductStandIn services;
    QString error;
    if (!services.start(&error)) {
        std::fprintf(stderr, "vex-bench-scene-switch: the stand-in services did not start: %s\n", qPrintable(error));
        return 2;
    }
    std::printf("VexilRazeStudio from %s, %s, %d runs of %d switches, load %s\n", qPrintable(StudioRun::program()),
                StudioRun::haveDisplay() ? "on the display" : "offscreen", runs, switches, qPrintable(load_average()));

    std::vector<double> worst_of_runs;
    for (int r = 1; r <= runs; ++r) {
        QTemporaryDir home;
        use_home(home.path());
        StudioRun::enableLocalLog();
        install_collection(QStringLiteral("Switch"), two_scenes(picture));
        const QString report_path = home.filePath(QStringLiteral("probe-report.json"));
        StudioRun run;
        run.environment().insert(QStringLiteral("RIR_PLUGINS_PATH"), QStringLiteral(VEX_BENCH_PROBE_PLUGINS));
        run.environment().insert(QStringLiteral("RIR_PLUGINS_DATA_PATH"), QStringLiteral(VEX_BENCH_PROBE_PLUGINS));
        run.environment().insert(QStringLiteral("VEX_BENCH_PROBE"), QStringLiteral("switch"));
        run.environment().insert(QStringLiteral("VEX_BENCH_PROBE_SWITCHES"), QString::number(switches));
        run.environment().insert(QStringLiteral("VEX_BENCH_PROBE_REPORT"), report_path);
        if (!start(run, services).shown) {
            std::printf("run %d: the main window was not shown\n", r);
            continue;
        }
        const bool done = vex::test::waitForReport(report_path, "done", 60000 + switches * 5000);
        const QJsonObject report = vex::test::readReport(report_path);
        const QString failed = report.value("error").toString();
        if (!done || !failed.isEmpty()) {
            std::printf("run %d: %s (%s)\n", r, done ? "the probe failed" : "the probe did not finish",
                        qPrintable(failed));
            print_log_tail(run);
            stop(run);
            continue;
        }
        QStringList blocks;
        for (const QJsonValue &one : report.value("switches").toArray())
            blocks << QString::number(one.toObject().value("longestBlockMs").toDouble(), 'f', 1);
        const double worst = report.value("longestBlockMs").toDouble();
        std::printf("scene switch, two scenes of 50 sources: run %d  longest main-thread block %.1f ms, median of "
                    "the switches %.1f ms (quiet: %.1f ms); a click handled in %.1f ms, the scene current after "
                    "%.1f ms (medians); %s; load %s\n",
                    r, worst, report.value("medianBlockMs").toDouble(), report.value("quietLongestMs").toDouble(),
                    report.value("medianClickMs").toDouble(), report.value("medianSwitchedMs").toDouble(), loaded(run),
                    qPrintable(load_average()));
        std::printf("  longest block of each switch, ms: %s\n", qPrintable(blocks.join(QStringLiteral(" "))));
        if (const int clicks = report.value("guideTipsClicks").toInt(); clicks > 0)
            std::printf("  the first start's guide tips dismissed before the switches in %d clicks, longest block "
                        "%.1f ms\n",
                        clicks, report.value("guideTipsLongestBlockMs").toDouble());
        std::fflush(stdout);
        worst_of_runs.push_back(worst);
        stop(run);
    }
    services.stop();
    if (worst_of_runs.empty()) {
        std::printf("scene switch: no run finished\n");
        return 1;
    }
    std::sort(worst_of_runs.begin(), worst_of_runs.end());
    std::printf("scene switch, two scenes of 50 sources: longest main-thread block per run best %.1f ms, median "
                "%.1f ms, worst %.1f ms (target: one frame, %.1f ms)\n",
                worst_of_runs.front(), worst_of_runs[worst_of_runs.size() / 2], worst_of_runs.back(), kFrameMs);
    return int(worst_of_runs.size()) == runs ? 0 : 1;
}
