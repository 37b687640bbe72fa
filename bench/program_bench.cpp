// The program's own figures: the bundle's VexilRazeStudio started as a user starts it, against the
// stand-in services on loopback, each run in a fresh user folder.
//
//   vex-bench-program [--idle-seconds N] [--runs N] [--parts]
//
// - start to main window: from the start of the process to its "main window shown" log line (the
//   log is read every 50 ms), with the new user's empty collection and with a collection of 1,000
//   sources (image, text and colour sources in scenes of 50); best and median of --runs starts;
// - idle CPU of the running program (its own process, all its threads) over --idle-seconds after a
//   settling time, with an empty scene and with five sources (a colour, a PNG picture, a text, a
//   JPEG image and a looping 1080p H.264 clip), and its resident memory then.
// --parts measures, in place of the above, what each part of the five-source scene costs: the
// program idle with each source alone in its scene and with all five, each beside the empty scene,
// with the CPU of the program's threads by name (the render thread composes, the media threads
// decode); and, outside the program, the clip decoded and converted to BGRA in real time by ffmpeg
// as a reference of what decoding it costs.
// Run it under a display (xvfb-run, a D-Bus session and QTWEBENGINE_DISABLE_SANDBOX=1 when root) to
// measure what a user's desktop does; without one the program runs offscreen.
#include "program-run.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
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

struct Part
{
    const char *what;
    const char *name;
    QString json;
};

std::vector<Part> five_parts(const QString &picture, const QString &photo, const QString &clip)
{
    return {
        {"the colour (1920x1080)", "Back", R"({"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
 "settings": {"color": 4282400832, "width": 1920, "height": 1080}})"},
        {"the picture (400x300 PNG)", "Picture",
         QStringLiteral(R"({"id": "image_source", "versioned_id": "image_source", "name": "Picture",
 "settings": {"file": "%1"}})")
             .arg(picture)},
        {"the text", "Label", R"({"id": "text_ft2_source", "versioned_id": "text_ft2_source_v2", "name": "Label",
 "settings": {"text": "Five sources", "font": {"face": "DejaVu Sans", "size": 64, "flags": 0}}})"},
        {"the image (960x540 JPEG)", "Photo",
         QStringLiteral(R"({"id": "image_source", "versioned_id": "image_source", "name": "Photo",
 "settings": {"file": "%1"}})")
             .arg(photo)},
        {"the clip (1080p30 H.264, looping)", "Clip",
         QStringLiteral(R"({"id": "ffmpeg_source", "versioned_id": "ffmpeg_source", "name": "Clip",
 "settings": {"is_local_file": true, "local_file": "%1", "looping": true}})")
             .arg(clip)}};
}

QByteArray scene_of(const std::vector<Part> &parts)
{
    QStringList names, sources;
    for (const Part &part : parts) {
        names << QString::fromLatin1(part.name);
        sources << part.json;
    }
    return collection(QStringLiteral("Five"), {scene(1, names)}, sources);
}

QByteArray five_sources(const QString &picture, const QString &photo, const QString &clip)
{
    return scene_of(five_parts(picture, photo, clip));
}

struct Idle
{
    bool ok = false;
    double percent = 0;
    double seconds = 0;
    double rss = 0;
    std::map<QString, double> threads; // % of a core by thread name
    const char *loaded = "";
    int loggers = 0;
};

// The logger processes serving a run: each names the run's session on its command line.
int loggers_of(const StudioRun &run)
{
    int count = 0;
    for (const qint64 pid : StudioRun::bundleProcessesWith(run.session()))
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QLatin1String("/VexilLogger")))
            ++count;
    return count;
}

// The program idle for `seconds` after a settling time, with `json` as its collection (none: the
// new user's empty one); with `wizardHidden` the user has said not to show the launch wizard today.
Idle idle_run(const ProductStandIn &services, const QByteArray &json, int seconds, bool *shown,
              bool wizardHidden = false)
{
    QTemporaryDir home;
    use_home(home.path());
    StudioRun::enableLocalLog();
    if (!json.isEmpty())
        install_collection(QStringLiteral("Five"), json);
    if (wizardHidden) {
        QFile global(user_path(QStringLiteral("global.ini")));
        QDir().mkpath(QFileInfo(global).absolutePath());
        if (global.open(QIODevice::Append))
            global.write("\n[LauncherConfig]\nLastHideDate=" +
                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "\n");
    }
    StudioRun run;
    const Start s = start(run, services);
    *shown = *shown && s.shown;
    QThread::sleep(5); // what the start leaves behind settles
    Idle idle;
    double cpu0 = 0, cpu1 = 0;
    std::map<QString, double> threads0, threads1;
    QElapsedTimer timer;
    timer.start();
    const bool ok = process_times(run.processId(), &cpu0, &idle.rss) && thread_times(run.processId(), &threads0);
    QThread::sleep(unsigned(seconds));
    const bool ok2 = process_times(run.processId(), &cpu1, &idle.rss) && thread_times(run.processId(), &threads1);
    idle.seconds = double(timer.elapsed()) / 1000.0;
    idle.ok = ok && ok2;
    idle.percent = 100.0 * (cpu1 - cpu0) / idle.seconds;
    for (const auto &[name, cpu] : threads1)
        idle.threads[name] = 100.0 * (cpu - threads0[name]) / idle.seconds;
    idle.loaded = json.isEmpty() ? "" : loaded(run);
    idle.loggers = loggers_of(run);
    stop(run);
    return idle;
}

// The busiest thread kinds, "name 12.3 %", down to 0.5 % of a core.
QString busiest(const std::map<QString, double> &threads)
{
    std::vector<std::pair<double, QString>> order;
    for (const auto &[name, percent] : threads)
        if (percent >= 0.5)
            order.emplace_back(percent, name);
    std::sort(order.rbegin(), order.rend());
    QStringList out;
    for (const auto &[percent, name] : order)
        out << QStringLiteral("%1 %2 %").arg(name).arg(percent, 0, 'f', 1);
    return out.isEmpty() ? QStringLiteral("none above 0.5 %") : out.join(QStringLiteral(", "));
}

// ffmpeg decoding the clip and converting it to BGRA at its own pace (30 frames a second), % of a core.
double reference_decode(const QString &clip, int seconds)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/time"),
            {"-f", "%U %S", "ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-stream_loop", "-1", "-i", clip, "-t",
             QString::number(seconds), "-vf", "format=bgra", "-f", "null", "-"});
    if (!p.waitForFinished(1000 * (seconds * 3 + 60)) || p.exitCode() != 0)
        return -1;
    const QStringList times =
        QString::fromUtf8(p.readAllStandardError()).trimmed().split(QLatin1Char('\n')).last().split(' ');
    return times.size() == 2 ? 100.0 * (times[0].toDouble() + times[1].toDouble()) / seconds : -1;
}

int parts_run(const ProductStandIn &services, const QString &picture, const QString &photo, const QString &clip,
              int seconds)
{
    bool shown = true;
    std::printf("load at the start %s\n", qPrintable(load_average()));
    const Idle empty = idle_run(services, {}, seconds, &shown);
    std::printf("idle, empty scene: %.1f %% of a core over %.0f s, RSS %.0f MiB\n  threads: %s\n", empty.percent,
                empty.seconds, empty.rss, qPrintable(busiest(empty.threads)));
    std::fflush(stdout);
    const std::vector<Part> parts = five_parts(picture, photo, clip);
    double sum = 0;
    for (const Part &part : parts) {
        const Idle alone = idle_run(services, scene_of({part}), seconds, &shown);
        sum += alone.percent - empty.percent;
        std::printf("idle, %s alone: %.1f %% of a core (%+.1f over the empty scene), RSS %.0f MiB, %s\n  threads: %s\n",
                    part.what, alone.percent, alone.percent - empty.percent, alone.rss, alone.loaded,
                    qPrintable(busiest(alone.threads)));
        std::fflush(stdout);
    }
    const Idle all = idle_run(services, scene_of(parts), seconds, &shown);
    std::printf("idle, all five: %.1f %% of a core (%+.1f over the empty scene; the parts alone add up to %+.1f), "
                "RSS %.0f MiB, %s\n  threads: %s\n",
                all.percent, all.percent - empty.percent, sum, all.rss, all.loaded, qPrintable(busiest(all.threads)));
    const double decode = reference_decode(clip, seconds);
    std::printf("reference, ffmpeg decoding the clip to BGRA at 30 frames a second: %.1f %% of a core\n", decode);
    // Composing is what the program's render loop and band threads take with all five (the preview's
    // scaling included); decoding is the reference's, done outside the program.
    const auto thread = [&](const char *name) {
        const auto it = all.threads.find(QString::fromLatin1(name));
        return it == all.threads.end() ? 0.0 : it->second;
    };
    const double composing = thread("vex-render") + thread("vex-band");
    std::printf("all five %.1f %% of a core against decoding %.1f %% (the reference) + composing %.1f %% (the render "
                "and band threads) = %.1f %%: %s\n",
                all.percent, decode, composing, decode + composing,
                decode < 0 ? "no reference" : (all.percent < decode + composing ? "under it" : "OVER IT"));
    std::printf("load at the end %s\n", qPrintable(load_average()));
    return shown ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int idle_seconds = 60, runs = 3;
    const QStringList args = app.arguments();
    const bool parts = args.contains(QStringLiteral("--parts"));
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
    if (parts) {
        const int result = parts_run(services, picture, photo, clip, idle_seconds);
        services.stop();
        return result;
    }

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

    // Idle CPU and memory: the empty scene with the launch wizard on screen (a new user's first start)
    // and hidden, and five sources.
    struct Case
    {
        const char *what;
        bool five, wizardHidden;
    };
    for (const Case c : {Case{"empty scene", false, false}, Case{"empty scene, wizard hidden", false, true},
                         Case{"five sources", true, false}}) {
        const Idle idle = idle_run(services, c.five ? five_sources(picture, photo, clip) : QByteArray(), idle_seconds,
                                   &all_shown, c.wizardHidden);
        if (idle.ok)
            std::printf("idle, %s: %.1f %% of a core over %.0f s, RSS %.0f MiB, %d logger process%s%s%s\n", c.what,
                        idle.percent, idle.seconds, idle.rss, idle.loggers, idle.loggers == 1 ? "" : "es",
                        c.five ? ", " : " (target under 3 %)", idle.loaded);
        else
            std::printf("idle, %s: the process could not be read\n", c.what);
        std::fflush(stdout);
    }
    services.stop();
    return all_shown ? 0 : 1;
}
