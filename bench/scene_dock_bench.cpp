// The scene dock's cost to the render loop: a 1080p30 canvas with a 960x540 preview and a
// collection of 20 scenes (a full-canvas colour, a picture, a text and a looping media clip
// each), run first without the dock, then with the dock in its live-thumbnail method (whose
// first ten tiles render every frame), then with every tile rendering every frame, then with
// cached thumbnails. Prints, per phase, the rendered and lagged frames, the render loop's time
// per frame (the mean and the worst of its one-second means) and the graphics-thread time per
// frame of the thumbnail displays and of the preview.
//
// Usage: vex-bench-scene-dock [seconds per phase, default 20] [picture file] [media file]
// Without the files each scene has its colours and its text only.
#include <RIRQTDisplay.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <display-helpers.h>

#include <RIRApp.h>

#include <rir/config-file.h>
#include <rir/rir-core.h>
#include <rir/rir-data.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-transition.h>
#include <rir/rir-video.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool OpenModule(const char *name)
{
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
    rir_module_t *module = nullptr;
    if (rir_open_module(&module, (contents + "/MacOS/" + name + ".so").c_str(), (contents + "/Resources").c_str()) !=
        MODULE_SUCCESS)
        return false;
    return rir_init_module(module);
}

rir_source_t *Create(const char *id, const std::string &name, const QString &json)
{
    rir_data_t *settings = rir_data_create_from_json(json.toUtf8().constData());
    rir_source_t *source = rir_source_create(id, name.c_str(), settings, nullptr);
    rir_data_release(settings);
    return source;
}

rir_sceneitem_t *Place(rir_scene_t *scene, rir_source_t *source, float x, float y, float cx = 0, float cy = 0)
{
    if (!source)
        return nullptr;
    rir_sceneitem_t *item = rir_scene_add(scene, source);
    vec2 pos;
    vec2_set(&pos, x, y);
    rir_sceneitem_set_pos(item, &pos);
    if (cx > 0 && cy > 0) {
        vec2 bounds;
        vec2_set(&bounds, cx, cy);
        rir_sceneitem_set_bounds_type(item, RIR_BOUNDS_STRETCH);
        rir_sceneitem_set_bounds(item, &bounds);
    }
    return item;
}

// One display's drawing counters, to take differences over a phase.
struct DisplayCost
{
    uint64_t rendered = 0;
    double totalNs = 0.0;

    static DisplayCost Of(rir_display_t *display)
    {
        vex_display_stats stats{};
        if (!display || !vex_display_get_stats(display, &stats))
            return {};
        return {stats.rendered, double(stats.render_ns_average) * double(stats.rendered)};
    }
};

struct Phase
{
    uint32_t frames = 0;
    uint32_t lagged = 0;
    double loopMeanMs = 0.0;      // mean of the render loop's one-second means
    double loopWorstMs = 0.0;     // the worst of them
    double thumbnailMs = 0.0;     // graphics-thread time of all thumbnail displays per canvas frame
    double thumbnailFrames = 0.0; // thumbnail pictures drawn per canvas frame
    int liveTiles = 0;            // tiles told to render every frame at the end of the phase
    double previewMs = 0.0;       // graphics-thread time of the preview per frame it drew
    std::string load;             // the machine's load averages at the end of the phase
};

std::string LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? (fields[0] + "/" + fields[1] + "/" + fields[2]).toStdString() : "unknown";
}

Phase Run(int seconds, rir_display_t *preview, const std::vector<VEXSceneItemView *> &views)
{
    std::vector<DisplayCost> before;
    for (VEXSceneItemView *view : views)
        before.push_back(DisplayCost::Of(view->Display()->GetDisplayHandle()));
    const DisplayCost previewBefore = DisplayCost::Of(preview);
    const uint32_t total0 = rir_get_total_frames(), lagged0 = rir_get_lagged_frames();

    Phase phase;
    double sum = 0.0;
    int samples = 0;
    QElapsedTimer clock;
    clock.start();
    for (int second = 1; second <= seconds; ++second) {
        QTest::qWait(int(std::max<qint64>(0, second * 1000 - clock.elapsed())));
        const double ms = double(rir_get_average_frame_time_ns()) / 1e6;
        sum += ms;
        phase.loopWorstMs = std::max(phase.loopWorstMs, ms);
        ++samples;
    }
    phase.frames = rir_get_total_frames() - total0;
    phase.lagged = rir_get_lagged_frames() - lagged0;
    phase.loopMeanMs = samples ? sum / samples : 0.0;

    double ns = 0.0;
    uint64_t drawn = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        const DisplayCost after = DisplayCost::Of(views[i]->Display()->GetDisplayHandle());
        ns += after.totalNs - before[i].totalNs;
        drawn += after.rendered - before[i].rendered;
        phase.liveTiles += views[i]->GetRenderFlag() ? 1 : 0;
    }
    phase.thumbnailMs = phase.frames ? ns / 1e6 / phase.frames : 0.0;
    phase.thumbnailFrames = phase.frames ? double(drawn) / phase.frames : 0.0;
    const DisplayCost previewAfter = DisplayCost::Of(preview);
    if (previewAfter.rendered > previewBefore.rendered)
        phase.previewMs = (previewAfter.totalNs - previewBefore.totalNs) / 1e6 /
                          double(previewAfter.rendered - previewBefore.rendered);
    phase.load = LoadAverage();
    return phase;
}

void Print(const char *name, const Phase &phase)
{
    std::printf("%s frames=%u lagged=%u loop_ms_mean=%.2f loop_ms_worst=%.2f thumbnails_ms_per_frame=%.2f "
                "thumbnails_drawn_per_frame=%.1f live_tiles=%d preview_ms_per_frame=%.2f load=%s\n",
                name, phase.frames, phase.lagged, phase.loopMeanMs, phase.loopWorstMs, phase.thumbnailMs,
                phase.thumbnailFrames, phase.liveTiles, phase.previewMs, phase.load.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QString picture = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : QString();
    const QString media = argc > 3 ? QDir(QString::fromLocal8Bit(argv[3])).absolutePath() : QString();
    for (const QString &file : {picture, media}) {
        if (!file.isEmpty() && !QFile::exists(file)) {
            std::fprintf(stderr, "vex-bench-scene-dock: %s does not exist\n", qPrintable(file));
            return 1;
        }
    }
    QTemporaryDir folder;
    config_t *global = nullptr;
    config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS);
    config_set_string(global, "Basic", "SceneCollectionFile", "bench.json");
    SetGlobalConfig(global);

    if (!rir_startup("en-US", nullptr, nullptr) || !OpenModule("rir-image-source") || !OpenModule("rir-text") ||
        !OpenModule("rir-ffmpeg-media")) {
        std::fprintf(stderr, "vex-bench-scene-dock: the core does not start\n");
        return 1;
    }
    rir_video_info ovi{};
    ovi.graphics_module = "cpu";
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 1920;
    ovi.base_height = ovi.output_height = 1080;
    ovi.output_format = VIDEO_FORMAT_NV12;
    if (rir_reset_video(&ovi) != RIR_VIDEO_SUCCESS)
        return 1;

    // 20 scenes, each with sources of its own: a full-canvas colour, a smaller colour, the
    // picture scaled to a quarter of the canvas, a text and the media clip looping.
    std::vector<rir_scene_t *> scenes;
    std::vector<rir_source_t *> sources;
    int missing = 0;
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i + 1);
        rir_scene_t *scene = rir_scene_create(("Scene " + n).c_str());
        auto add = [&](rir_source_t *source, float x, float y, float cx = 0, float cy = 0) {
            if (!source) {
                ++missing;
                return;
            }
            sources.push_back(source);
            Place(scene, source, x, y, cx, cy);
        };
        add(Create("color_source", "back " + n,
                   QStringLiteral(R"({"color": %1, "width": 1920, "height": 1080})")
                       .arg(0xFF000000u | uint32_t(0x101010 * (i % 12)))),
            0, 0);
        add(Create("color_source", "box " + n,
                   QStringLiteral(R"({"color": %1, "width": 640, "height": 360})").arg(0xFF2060A0u + uint32_t(i))),
            1200, 80);
        if (!picture.isEmpty())
            add(Create("image_source", "picture " + n, QStringLiteral(R"({"file": "%1"})").arg(picture)), 60, 60, 960,
                540);
        add(Create("text_ft2_source", "title " + n,
                   QStringLiteral(R"({"text": "Scene %1 of 20", "font": {"face": "DejaVu Sans", "size": 72}})")
                       .arg(i + 1)),
            100, 900);
        if (!media.isEmpty())
            add(Create("ffmpeg_source", "clip " + n,
                       QStringLiteral(R"({"is_local_file": true, "looping": true, "local_file": "%1"})").arg(media)),
                1200, 560, 640, 360);
        scenes.push_back(scene);
    }
    if (missing) {
        std::fprintf(stderr, "vex-bench-scene-dock: %d sources could not be created\n", missing);
        return 1;
    }
    rir_set_output_source(0, rir_scene_get_source(scenes[0]));

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *preview = new RIRQTDisplay;
    preview->setFixedSize(960, 540);
    QObject::connect(preview, &RIRQTDisplay::DisplayCreated, preview, [](RIRQTDisplay *display) {
        rir_display_add_draw_callback(display->GetDisplayHandle(), RIRDrawProgramPreview, nullptr);
    });
    layout->addWidget(preview);
    window.resize(1900, 1000);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "vex-bench-scene-dock: the window was not shown\n");
    QTest::qWait(2000);

    const Phase without = Run(seconds, preview->GetDisplayHandle(), {});

    // The dock is wide enough for all 20 tiles to be on screen at once (six columns).
    auto *dock = new VEXSceneListView;
    dock->setMinimumSize(880, 900);
    layout->addWidget(dock);
    dock->SetSceneDisplayMethod(VEXSceneDisplay::DynamicRealtimeView);
    for (rir_scene_t *scene : scenes)
        dock->AddScene(QString::fromUtf8(rir_source_get_name(rir_scene_get_source(scene))), scene, {}, true);
    dock->RefreshScene(false);
    dock->SetRenderCallback();
    QTest::qWait(2000);
    std::vector<VEXSceneItemView *> views;
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
        views.push_back(entry.second);
    int onScreen = 0;
    for (VEXSceneItemView *view : views)
        onScreen += view->isVisible() && !view->visibleRegion().isEmpty() ? 1 : 0;
    const Phase live = Run(seconds, preview->GetDisplayHandle(), views);

    // Every tile live: what the dock would cost without its limit of ten.
    for (VEXSceneItemView *view : views)
        view->SetRenderFlag(true);
    QTest::qWait(1000);
    const Phase allLive = Run(seconds, preview->GetDisplayHandle(), views);

    dock->SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
    QTest::qWait(1000);
    const Phase cached = Run(seconds, preview->GetDisplayHandle(), views);

    std::printf("canvas=1920x1080@30 preview=960x540 scenes=20 sources_per_scene=%zu tiles_on_screen=%d "
                "seconds_per_phase=%d\n",
                sources.size() / scenes.size(), onScreen, seconds);
    Print("without_dock", without);
    Print("live_thumbnails", live);
    Print("all_tiles_live", allLive);
    Print("cached_thumbnails", cached);

    delete dock;
    VEXSceneDataMgr::Instance()->DeleteAllData();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete preview;
    rir_set_output_source(0, nullptr);
    for (rir_scene_t *scene : scenes)
        rir_scene_release(scene);
    for (rir_source_t *source : sources)
        rir_source_release(source);
    rir_shutdown();
    SetGlobalConfig(nullptr);
    config_close(global);
    return 0;
}
