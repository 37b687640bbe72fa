// The scene dock's cost to the render loop: a 1080p30 canvas with a 960x540 preview, run
// first without the dock, then with the dock showing 20 scenes as live thumbnails (the
// dynamic method, whose first ten tiles render every frame) and then as cached thumbnails.
// Prints the lagged frames of each phase and the thumbnails' drawing time per frame.
//
// Usage: vex-bench-scene-dock [seconds per phase, default 20]
#include <RIRQTDisplay.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <display-helpers.h>

#include <RIRApp.h>

#include <rir/config-file.h>
#include <rir/rir-core.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-transition.h>
#include <rir/rir-video.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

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

rir_source_t *Color(const std::string &name, uint32_t abgr, int cx, int cy)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "color", abgr);
    rir_data_set_int(settings, "width", cx);
    rir_data_set_int(settings, "height", cy);
    rir_source_t *source = rir_source_create("color_source", name.c_str(), settings, nullptr);
    rir_data_release(settings);
    return source;
}

struct Phase
{
    uint32_t frames = 0;
    uint32_t lagged = 0;
    double thumbnailMs = 0.0; // graphics-thread time of all thumbnail displays per frame
};

Phase Run(int seconds, const std::vector<VEXSceneItemView *> &views)
{
    std::vector<vex_display_stats> before(views.size());
    for (size_t i = 0; i < views.size(); ++i)
        vex_display_get_stats(views[i]->Display()->GetDisplayHandle(), &before[i]);
    const uint32_t total0 = rir_get_total_frames(), lagged0 = rir_get_lagged_frames();
    QTest::qWait(seconds * 1000);
    Phase phase;
    phase.frames = rir_get_total_frames() - total0;
    phase.lagged = rir_get_lagged_frames() - lagged0;
    double ns = 0.0;
    for (size_t i = 0; i < views.size(); ++i) {
        vex_display_stats after{};
        vex_display_get_stats(views[i]->Display()->GetDisplayHandle(), &after);
        const uint64_t drawn = after.rendered - before[i].rendered;
        if (drawn)
            ns += double(after.render_ns_average * after.rendered - before[i].render_ns_average * before[i].rendered);
    }
    phase.thumbnailMs = phase.frames ? ns / 1e6 / phase.frames : 0.0;
    return phase;
}

} // namespace

int main(int argc, char **argv)
{
    if (std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir folder;
    config_t *global = nullptr;
    config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS);
    config_set_string(global, "Basic", "SceneCollectionFile", "bench.json");
    SetGlobalConfig(global);

    if (!rir_startup("en-US", nullptr, nullptr) || !OpenModule("rir-image-source")) {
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

    // 20 scenes: a full-canvas colour and a smaller one over it.
    std::vector<rir_scene_t *> scenes;
    std::vector<rir_source_t *> sources;
    for (int i = 0; i < 20; ++i) {
        sources.push_back(Color("back " + std::to_string(i), 0xFF000000u | uint32_t(0x101010 * (i % 12)), 1920, 1080));
        sources.push_back(Color("box " + std::to_string(i), 0xFF2060A0u + uint32_t(i), 640, 360));
        rir_scene_t *scene = rir_scene_create(("Scene " + std::to_string(i + 1)).c_str());
        rir_scene_add(scene, sources[sources.size() - 2]);
        rir_scene_add(scene, sources.back());
        scenes.push_back(scene);
    }
    rir_set_output_source(0, rir_scene_get_source(scenes[0]));

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *preview = new RIRQTDisplay;
    preview->setMinimumSize(960, 540);
    QObject::connect(preview, &RIRQTDisplay::DisplayCreated, preview, [](RIRQTDisplay *display) {
        rir_display_add_draw_callback(display->GetDisplayHandle(), RIRDrawProgramPreview, nullptr);
    });
    layout->addWidget(preview);
    window.resize(1400, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "vex-bench-scene-dock: the window was not shown\n");
    QTest::qWait(2000);

    const Phase without = Run(seconds, {});

    auto *dock = new VEXSceneListView;
    dock->setMinimumWidth(400);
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
    const Phase live = Run(seconds, views);

    dock->SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
    QTest::qWait(1000);
    const Phase cached = Run(seconds, views);

    std::printf("canvas=1920x1080@30 preview=960x540 scenes=20 seconds_per_phase=%d\n", seconds);
    std::printf("without_dock frames=%u lagged=%u\n", without.frames, without.lagged);
    std::printf("live_thumbnails frames=%u lagged=%u thumbnails_ms_per_frame=%.2f\n", live.frames, live.lagged,
                live.thumbnailMs);
    std::printf("cached_thumbnails frames=%u lagged=%u thumbnails_ms_per_frame=%.2f\n", cached.frames, cached.lagged,
                cached.thumbnailMs);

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
