// The program's own figures: the bundle's VexilRazeStudio started as a user starts it, against the
// stand-in services on loopback, each run in a fresh user folder.
//
//   vex-bench-program [--idle-seconds N] [--runs N]
//
// - start to main window: from the start of the process to its "main window shown" log line (the
//   log is read every 50 ms), with the new user's empty collection and with a collection of 1,000
//   sources (image, text and colour sources in scenes of 50); best and median of --runs starts;
// - idle CPU of the running program (its own process, all its threads) over --idle-seconds after a
//   settling time, with an empty scene and with five sources (a colour, a PNG picture, a text, a
//   JPEG image and a looping 1080p H.264 clip), and its resident memory then.
// Run it under a display (xvfb-run, a D-Bus session and QTWEBENGINE_DISABLE_SANDBOX=1 when root) to
// measure what a user's desktop does; without one the program runs offscreen.
#include "program-run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using vex::test::ProductStandIn;
using vex::test::StudioRun;
using namespace vex::bench;

namespace {

QByteArray thousand_sources(const QString &picture)
{
    const QStringList sources = mixed_sources(QStringLiteral("Source"), 1000, picture);
    const QStringList names = names_of(QStringLiteral("Source"), 1000);
    QStringList scenes;
    for (int s = 0; s < 20; ++s)
        scenes << scene(s + 1, names.mid(s * 50, 50));
    return collection(QStringLiteral("Thousand"), scenes, sources);
}

QByteArray five_sources(const QString &picture, const QString &photo, const QString &clip)
{
    const QStringList sources = {
        R"({"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
 "settings": {"color": 4282400832, "width": 1920, "height": 1080}})",
        QStringLiteral(R"({"id": "image_source", "versioned_id": "image_source", "name": "Picture",
 "settings": {"file": "%1"}})")
            .arg(picture),
        R"({"id": "text_ft2_source", "versioned_id": "text_ft2_source_v2", "name": "Label",
 "settings": {"text": "Five sources", "font": {"face": "DejaVu Sans", "size": 64, "flags": 0}}})",
        QStringLiteral(R"({"id": "image_source", "versioned_id": "image_source", "name": "Photo",
 "settings": {"file": "%1"}})")
            .arg(photo),
        QStringLiteral(R"({"id": "ffmpeg_source", "versioned_id": "ffmpeg_source", "name": "Clip",
 "settings": {"is_local_file": true, "local_file": "%1", "looping": true}})")
            .arg(clip)};
    return collection(QStringLiteral("Five"), {scene(1, {"Back", "Picture", "Label", "Photo", "Clip"})}, sources);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int idle_seconds = 60, runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--idle-seconds")
            idle_seconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir inputs;
    const QString picture = inputs.filePath("picture.png"), photo = inputs.filePath("photo.jpg"),
                  clip = inputs.filePath("clip.mp4");
    if (!run_ffmpeg({"-f", "lavfi", "-i", "testsrc=s=400x300", "-frames:v", "1", picture}) ||
        !run_ffmpeg({"-f", "lavfi", "-i", "mandelbrot=s=960x540", "-frames:v", "1", photo}) ||
        !run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=10", "-c:v", "libx264", "-preset", "veryfast",
                     "-pix_fmt", "yuv420p", clip})) {
        std::fprintf(stderr, "vex-bench-program: ffmpeg could not make the inputs\n");
        return 2;
    }
    ProductStandIn services;
    QString error;
    if (!services.start(&error)) {
        std::fprintf(stderr, "vex-bench-program: the stand-in services did not start: %s\n", qPrintable(error));
        return 2;
    }
    std::printf("VexilRazeStudio from %s, %s, %d starts a collection, %d s idle\n", qPrintable(StudioRun::program()),
                StudioRun::haveDisplay() ? "on the display" : "offscreen", runs, idle_seconds);

    bool all_shown = true;
    // Start to main window.
    for (const bool thousand : {false, true}) {
        std::vector<qint64> times;
        for (int r = 0; r < runs; ++r) {
            QTemporaryDir home;
            use_home(home.path());
            StudioRun::enableLocalLog();
            if (thousand)
                install_collection(QStringLiteral("Thousand"), thousand_sources(picture));
            StudioRun run;
            const Start s = start(run, services);
            all_shown = all_shown && s.shown;
            std::printf("start to main window, %s: run %d %s %lld ms%s%s\n",
                        thousand ? "1,000 sources" : "empty collection", r + 1, s.shown ? "" : "(NOT SHOWN)",
                        static_cast<long long>(s.ms), thousand ? ", " : "", thousand ? loaded(run) : "");
            std::fflush(stdout);
            times.push_back(s.ms);
            stop(run);
        }
        std::sort(times.begin(), times.end());
        std::printf("start to main window, %s: best %lld ms, median %lld ms (target 1500 ms)\n",
                    thousand ? "1,000 sources" : "empty collection", static_cast<long long>(times.front()),
                    static_cast<long long>(times[times.size() / 2]));
    }

    // Idle CPU and memory.
    for (const bool five : {false, true}) {
        QTemporaryDir home;
        use_home(home.path());
        StudioRun::enableLocalLog();
        if (five)
            install_collection(QStringLiteral("Five"), five_sources(picture, photo, clip));
        StudioRun run;
        const Start s = start(run, services);
        all_shown = all_shown && s.shown;
        QThread::sleep(5); // what the start leaves behind settles
        double cpu0 = 0, cpu1 = 0, rss = 0;
        QElapsedTimer timer;
        timer.start();
        const bool ok = process_times(run.processId(), &cpu0, &rss);
        QThread::sleep(unsigned(idle_seconds));
        const bool ok2 = process_times(run.processId(), &cpu1, &rss);
        const double wall = double(timer.elapsed()) / 1000.0;
        if (ok && ok2)
            std::printf("idle, %s: %.1f %% of a core over %.0f s, RSS %.0f MiB%s%s\n",
                        five ? "five sources" : "empty scene", 100.0 * (cpu1 - cpu0) / wall, wall, rss,
                        five ? ", " : " (target under 3 %)", five ? loaded(run) : "");
        else
            std::printf("idle, %s: the process could not be read\n", five ? "five sources" : "empty scene");
        std::fflush(stdout);
        stop(run);
    }
    services.stop();
    return all_shown ? 0 : 1;
}
