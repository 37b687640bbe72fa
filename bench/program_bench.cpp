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
// Run it under a display (xvfb-run) to measure what a user's desktop does; without one the program
// runs offscreen.
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using vex::test::ProductStandIn;
using vex::test::StudioRun;

namespace {

bool write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A fresh user: HOME and the XDG folders inside `root`, for the program started next.
void use_home(const QString &root)
{
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/.cache").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/.local/share").toUtf8());
    qputenv("XDG_STATE_HOME", (root + "/.local/state").toUtf8());
    QDir().mkpath(root + "/.config");
}

QString user_path(const QString &relative)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VexilRazeStudio/") + relative;
}

// Makes the collection current for the program, on a 1080p30 canvas.
void install_collection(const QString &name, const QByteArray &json)
{
    write_file(user_path("basic/scenes/" + name.toLower() + ".json"), json);
    write_file(user_path("basic/profiles/Untitled/basic.ini"),
               "[General]\nName=Untitled\n[Video]\nBaseCX=1920\nBaseCY=1080\nOutputCX=1920\nOutputCY=1080\n"
               "FPSType=1\nFPSInt=30\n");
    write_file(user_path("global.ini"), QStringLiteral("[Basic]\nProfile=Untitled\nProfileDir=Untitled\n"
                                                       "SceneCollection=%1\nSceneCollectionFile=%2\n")
                                            .arg(name, name.toLower())
                                            .toUtf8());
}

QByteArray collection(const QString &name, const QStringList &scenes, const QStringList &sources)
{
    return QStringLiteral(R"({"current_scene": "Scene 1", "current_program_scene": "Scene 1", "name": "%1",
 "resolution": {"x": 1920, "y": 1080}, "version": 2, "sources": [%2]})")
        .arg(name, (scenes + sources).join(QStringLiteral(",\n")))
        .toUtf8();
}

QString scene(int number, const QStringList &items)
{
    QStringList entries;
    for (int i = 0; i < items.size(); ++i)
        entries << QStringLiteral(R"({"name": "%1", "id": %2, "pos": {"x": %3, "y": %4}, "visible": true})")
                       .arg(items[i])
                       .arg(i + 1)
                       .arg((i % 10) * 180)
                       .arg((i / 10) * 200);
    return QStringLiteral(R"({"id": "scene", "versioned_id": "scene", "name": "Scene %1",
 "settings": {"id_counter": %2, "items": [%3]}})")
        .arg(number)
        .arg(items.size())
        .arg(entries.join(QStringLiteral(",")));
}

QByteArray thousand_sources(const QString &picture)
{
    QStringList sources, names;
    for (int i = 0; i < 1000; ++i) {
        const QString name = QStringLiteral("Source %1").arg(i + 1);
        names << name;
        if (i % 10 < 4)
            sources << QStringLiteral(R"({"id": "image_source", "versioned_id": "image_source", "name": "%1",
 "settings": {"file": "%2"}})")
                           .arg(name, picture);
        else if (i % 10 < 7)
            sources << QStringLiteral(R"({"id": "text_ft2_source", "versioned_id": "text_ft2_source_v2", "name": "%1",
 "settings": {"text": "%1", "font": {"face": "DejaVu Sans", "size": 32, "flags": 0}}})")
                           .arg(name);
        else
            sources << QStringLiteral(R"({"id": "color_source", "versioned_id": "color_source_v3", "name": "%1",
 "settings": {"color": %2, "width": 160, "height": 90}})")
                           .arg(name)
                           .arg(0xFF000000u | unsigned(i * 2654435761u % 0xFFFFFF));
    }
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

bool run_ffmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// utime + stime of a process in seconds, and its resident memory in MiB.
bool process_times(qint64 pid, double *cpu_s, double *rss_mib)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return false;
    const double tick = double(sysconf(_SC_CLK_TCK));
    *cpu_s = (fields[11].toDouble() + fields[12].toDouble()) / tick;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    *rss_mib = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &l : status.readAll().split('\n'))
            if (l.startsWith("VmRSS:"))
                *rss_mib = l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return true;
}

struct Start
{
    bool shown = false;
    qint64 ms = 0;
};

// Whether the run loaded the collection written for it rather than a default one.
const char *loaded(const StudioRun &run)
{
    const QString log = run.log();
    return log.contains(QStringLiteral("finish load sources")) &&
                   !log.contains(QStringLiteral("creating default scene"))
               ? "collection loaded"
               : "COLLECTION NOT LOADED";
}

// Starts the program for the current user folder and waits for its main window.
Start start(StudioRun &run, const ProductStandIn &services)
{
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    QElapsedTimer timer;
    timer.start();
    Start s;
    if (run.start({}))
        s.shown = run.waitForLog(QStringLiteral("main window shown"), 120000);
    s.ms = timer.elapsed();
    return s;
}

void stop(StudioRun &run)
{
    run.interrupt();
    if (!run.waitForExit(30000))
        std::printf("  (the program did not end within 30 s of Ctrl+C)\n");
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
