// rir-bench-browser [--seconds N] [--out FILE.md]
//
// A 1280x720 page that draws a new picture 30 times a second, shown by a "browser_source" on a
// 1280x720 canvas. Every canvas frame is read back; the page writes its frame number into the
// colour of its top-left corner, so the bench counts how many of the page's frames reached the
// source's texture, and which were missed. The canvas runs at 60 fps so that it samples the
// source's texture more often than the page draws. Run under a display (xvfb-run -a).
#include "rir/calldata.h"
#include "rir/graphics.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-scene.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/rir-video.h"
#include "rir/signal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The page codes its frame number as red = n % 256 and green = n / 256 % 256, with blue fixed at
// 77 to mark a drawn page. Frame 300 gives rgb(44, 1, 77), which frame_number turns back into 44 +
// 256 * 1 = 300. The code repeats after 65536 frames. The moving square and the text stay clear of
// the top-left corner, so they never cover the coded colour.
const char *kPage = R"HTML(<!DOCTYPE html>
<html><body style="margin:0"><canvas id="c" width="1280" height="720"></canvas><script>
var n = 0;
var c = document.getElementById('c').getContext('2d');
function draw() {
    n++;
    c.fillStyle = 'rgb(' + (n % 256) + ',' + (Math.floor(n / 256) % 256) + ',77)';
    c.fillRect(0, 0, 1280, 720);
    c.fillStyle = '#ffffff';
    c.fillRect((n * 11) % 1180, 300, 100, 100);
    c.font = '48px sans-serif';
    c.fillText('frame ' + n, 500, 600);
}
setInterval(draw, 1000 / 30);
</script></body></html>)HTML";

// User plus system time of all threads of this process, so the value can grow faster than the wall
// clock.
double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Frame number in the top-left pixel, or -1 before the page has drawn.
int frame_number()
{
    // Stays -1 when there is no main texture, the map fails or the blue check below rejects the
    // pixel.
    int number = -1;
    rir_enter_graphics();
    if (gs_texture_t *main = rir_get_main_texture()) {
        gs_stagesurf_t *stage =
            gs_stagesurface_create(gs_texture_get_width(main), gs_texture_get_height(main), GS_BGRA);
        gs_stage_texture(stage, main);
        uint8_t *data = nullptr;
        uint32_t linesize = 0;
        if (gs_stagesurface_map(stage, &data, &linesize)) {
            // Reads pixel (10, 10), a little inside the corner. The row step is linesize and not
            // width * 4, as mapped rows may be padded.
            const uint8_t *p = data + 10 * linesize + 10 * 4; // BGRA
            // Blue may be 61 to 93, that is 77 give or take 16, which keeps out a black (0) or
            // white (255) canvas. Red and green get no such tolerance: one step off in red is
            // already another frame number.
            if (p[0] > 60 && p[0] < 94)
                number = p[2] + 256 * p[1];
            gs_stagesurface_unmap(stage);
        }
        gs_stagesurface_destroy(stage);
    }
    rir_leave_graphics();
    return number;
}

} // namespace

// The set-up order matters: environment, QApplication, page file, core, browser module, video,
// then source and scene. A sampler thread reads the canvas back while the GUI thread runs the
// event loop, and two timers on that loop open and close the measured window. The exit code is 1
// when set-up fails or no page frame was seen.
int main(int argc, char **argv)
{
    int seconds = 20;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // At least 2 seconds; text that is not a number becomes 0 in atoi and so also gives 2.
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::max(2, std::atoi(argv[++i]));
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
    }
    if (getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    // Set before QApplication and the web engine start, as they read their environment then. The
    // last argument 0 keeps a value the user has already set.
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString page = dir.filePath("animation.html");
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(kPage) < 0)
        return 1;
    // Closing flushes the page to disk before the browser source is told to open it.
    file.close();

    if (!rir_startup("en-US", nullptr, nullptr))
        return 1;
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/rir-browser.plugin/Contents";
    rir_module_t *module = nullptr;
    if (rir_open_module(&module, (contents + "/MacOS/rir-browser.so").c_str(), (contents + "/Resources").c_str()) !=
            MODULE_SUCCESS ||
        !rir_init_module(module)) {
        fprintf(stderr, "cannot load the browser module\n");
        return 1;
    }
    rir_video_info ovi{};
    ovi.fps_num = 60;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 1280;
    ovi.base_height = ovi.output_height = 720;
    if (rir_reset_video(&ovi) != RIR_VIDEO_SUCCESS)
        return 1;

    // Page, source and canvas are all 1280x720, so the picture is not scaled and the coded colour
    // arrives unblended. The source's fps matches the page's 30 draws a second.
    rir_data_t *settings = rir_data_create();
    rir_data_set_bool(settings, "is_local_file", true);
    rir_data_set_string(settings, "local_file", page.toUtf8().constData());
    rir_data_set_int(settings, "width", 1280);
    rir_data_set_int(settings, "height", 720);
    rir_data_set_int(settings, "fps", 30);
    rir_source_t *source = rir_source_create("browser_source", "bench page", settings, nullptr);
    rir_data_release(settings);
    rir_scene_t *scene = rir_scene_create("bench");
    rir_scene_add(scene, source);
    rir_set_output_source(0, rir_scene_get_source(scene));

    // Sample every canvas frame on a thread of its own; the GUI thread runs the engine.
    std::atomic<bool> measuring{false}, stop{false};
    // Guards seen while the sampler runs; after the join below it is read without the lock.
    std::mutex mutex;
    std::vector<int> seen;
    double cpu_start = 0, cpu_end = 0;
    QElapsedTimer wall;
    std::atomic<uint64_t> sampled{0}, canvas_start{0}, canvas_end{0};
    // Polls the canvas frame counter every 2 ms, against about 16.7 ms per canvas frame. If a
    // read-back takes longer than a frame, the canvas frames in between go unsampled, which shows
    // as sampled falling behind the canvas count.
    std::thread sampler([&] {
        uint64_t last_frame = 0;
        while (!stop.load()) {
            const uint64_t frame = rir_get_total_frames();
            if (frame == last_frame) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            last_frame = frame;
            const int number = frame_number();
            if (measuring.load())
                ++sampled;
            // A page frame normally stays up for two canvas frames, so a repeat of the last number
            // is not stored again.
            if (measuring.load() && number >= 0) {
                std::lock_guard lock(mutex);
                if (seen.empty() || seen.back() != number)
                    seen.push_back(number);
            }
        }
    });

    // A few seconds for the page to load and settle, then the measured window.
    QTimer::singleShot(4000, [&] {
        cpu_start = cpu_seconds();
        canvas_start = rir_get_total_frames();
        wall.start();
        // Raised last, so the start values are in place before the sampler counts anything.
        measuring = true;
    });
    QTimer::singleShot(4000 + seconds * 1000, [&] {
        measuring = false;
        cpu_end = cpu_seconds();
        canvas_end = rir_get_total_frames();
        app.quit();
    });
    app.exec();
    const double elapsed = double(wall.elapsed()) / 1000.0;
    // The sampler must have ended before seen is read and before the scene and the core are torn
    // down, since it uses the graphics context.
    stop = true;
    sampler.join();

    // The number of drawn frames is worked out from the lowest and highest number seen. With 100,
    // 101 and 103 seen, drawn is 103 - 100 + 1 = 4, distinct is 3 and missed is 1. With nothing
    // seen, all of them are 0.
    std::set<int> distinct(seen.begin(), seen.end());
    const int first = distinct.empty() ? 0 : *distinct.begin();
    const int last = distinct.empty() ? 0 : *distinct.rbegin();
    const int drawn = distinct.empty() ? 0 : last - first + 1;
    const int missed = drawn - int(distinct.size());
    char line[1024];
    // CPU seconds over wall seconds gives cores: 30 s of CPU in a 20 s window prints 1.50.
    snprintf(line, sizeof(line),
             "| 1280x720 page at 30 fps, source fps 30, canvas 1280x720 at 60 fps | %.1f s | %d | %zu | %d | %.1f | "
             "%.2f |\n",
             elapsed, drawn, distinct.size(), missed, double(distinct.size()) / elapsed,
             (cpu_end - cpu_start) / elapsed);
    const std::string header = "| case | window | page frames drawn | frames in the texture | missed | "
                               "texture fps | whole-process CPU (cores) |\n|---|---|---|---|---|---|---|\n";
    printf("%s%s", header.c_str(), line);
    fprintf(stderr, "canvas frames %llu, sampled %llu\n", (unsigned long long)(canvas_end - canvas_start),
            (unsigned long long)sampled.load());
    if (!out.empty()) {
        QFile loadFile(QStringLiteral("/proc/loadavg"));
        // The first field of /proc/loadavg is the one-minute average; "?" stands in when the file
        // cannot be opened.
        const QByteArray load = loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().split(' ').value(0) : "?";
        if (FILE *f = fopen(out.c_str(), "w")) {
            fprintf(f,
                    "# Browser source frame rate\n\nMeasured by `rir-bench-browser --seconds %d` under `xvfb-run` "
                    "(software drawing, no GPU), %d cores, load average %s during the run; the canvas showed %llu "
                    "frames and the bench read %llu of them.\n\n%s%s",
                    seconds, int(std::thread::hardware_concurrency()), load.constData(),
                    (unsigned long long)(canvas_end - canvas_start), (unsigned long long)sampled.load(), header.c_str(),
                    line);
            fclose(f);
        }
    }

    // The output lets go of the scene first, then the bench gives up its own references to scene
    // and source.
    rir_set_output_source(0, nullptr);
    rir_scene_release(scene);
    rir_source_remove(source);
    rir_source_release(source);
    QElapsedTimer drain;
    drain.start();
    // Keeps the GUI event loop turning for 300 ms, so that work queued there by the teardown can
    // run before the core shuts down.
    while (drain.elapsed() < 300)
        app.processEvents();
    rir_shutdown();
    return distinct.empty() ? 1 : 0;
}
