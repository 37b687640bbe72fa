// Streams a scene through the core for a fixed time: x264 and AAC to an RTMP or SRT ingest, and
// optionally a recording from the same encoder pair and a preview display in a window. Prints
// the core's counters when it ends.
//
// Scenes: "fullscreen-media" (one media item stretched over the canvas) and "five-layer" (a
// colour, a scaled picture, a rotated picture with alpha, a text and a cropped and scaled
// media item; the rotated picture may be an animated GIF).
#include "rir/graphics.h"
#include "rir/platform.h"
#include "rir/rir-audio.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-display-frame.hpp"
#include "rir/rir-display.h"
#include "rir/rir-encoder.h"
#include "rir/rir-module.h"
#include "rir/rir-output.h"
#include "rir/rir-scene.h"
#include "rir/rir-service.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/rir-video.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens one plugin and initialises it; for "rir-text" the binary is
// <bundle>/plugins/rir-text.plugin/Contents/MacOS/rir-text.so and the data folder is
// Contents/Resources beside MacOS. Initialisation is tried only when opening succeeded, so module
// is not used unset.
bool open_module(const QString &bundle, const char *name)
{
    const std::string contents = (bundle + "/plugins/" + name + ".plugin/Contents").toStdString();
    const std::string bin = contents + "/MacOS/" + name + ".so";
    const std::string data = contents + "/Resources";
    rir_module_t *module = nullptr;
    return rir_open_module(&module, bin.c_str(), data.c_str()) == MODULE_SUCCESS && rir_init_module(module);
}

// The caller owns the returned settings and releases them once the source or encoder has been
// created from them.
rir_data_t *json_settings(const QString &json)
{
    return rir_data_create_from_json(json.toUtf8().constData());
}

// Resolves a relative path against the working directory, so the settings do not depend on it
// later.
QString absolute(const QString &file)
{
    return QDir(file).absolutePath();
}

// Sources of the scene, released at the end.
struct Scene
{
    // Set by main right after construction; add() needs it, so it must be there before the first
    // source is added.
    rir_scene_t *scene = nullptr;
    // One reference for each source that add() created, kept apart from the scene and given back
    // in the destructor.
    std::vector<rir_source_t *> sources;

    // Creates a source and puts it in the scene. Null means that the source could not be created
    // or that the scene gave no item for it. The source is recorded before it is added, so it is
    // released in the second case too.
    rir_sceneitem_t *add(const char *id, const char *name, const QString &json)
    {
        rir_data_t *settings = json_settings(json);
        rir_source_t *source = rir_source_create(id, name, settings, nullptr);
        rir_data_release(settings);
        if (!source)
            return nullptr;
        sources.push_back(source);
        return rir_scene_add(scene, source);
    }

    ~Scene()
    {
        for (rir_source_t *source : sources)
            rir_source_release(source);
        rir_scene_release(scene);
    }
};

// Settings for a media source that loops, so that a clip shorter than --seconds can fill the run.
QString media_json(const QString &file)
{
    return QStringLiteral(R"({"is_local_file": true, "looping": true, "local_file": "%1"})").arg(absolute(file));
}

void place(rir_sceneitem_t *item, float x, float y)
{
    vec2 pos;
    vec2_set(&pos, x, y);
    rir_sceneitem_set_pos(item, &pos);
}

// Stretches the item to exactly w by h without keeping its proportions; a caller that wants no
// distortion must pass a box of the picture's own shape.
void fit(rir_sceneitem_t *item, float w, float h)
{
    vec2 bounds;
    vec2_set(&bounds, w, h);
    rir_sceneitem_set_bounds_type(item, RIR_BOUNDS_STRETCH);
    rir_sceneitem_set_bounds(item, &bounds);
}

// The five layers; the same geometry as the ffmpeg command of run.sh.
bool build_five_layer(Scene &s, const QCommandLineParser &p, uint32_t cx, uint32_t cy)
{
    // Only the background takes its size from the canvas. All five sources are created before any
    // item is placed, so the check below covers every pointer used after it.
    rir_sceneitem_t *color =
        s.add("color_source", "background",
              QStringLiteral(R"({"color": 4282396704, "width": %1, "height": %2})").arg(cx).arg(cy));
    rir_sceneitem_t *photo =
        s.add("image_source", "photo", QStringLiteral(R"({"file": "%1"})").arg(absolute(p.value("image"))));
    rir_sceneitem_t *sticker =
        s.add("image_source", "sticker", QStringLiteral(R"({"file": "%1"})").arg(absolute(p.value("sticker"))));
    rir_sceneitem_t *text =
        s.add("text_ft2_source", "title",
              QStringLiteral(R"({"text": "VexilRaze side by side", "font": {"face": "DejaVu Sans", "size": 64}})"));
    rir_sceneitem_t *media = s.add("ffmpeg_source", "clip", media_json(p.value("input")));
    if (!color || !photo || !sticker || !text || !media)
        return false;
    // Positions and sizes are fixed pixels of a 1920x1080 canvas and do not follow --size. The
    // photo covers x 60 to 1020 and y 60 to 600.
    place(photo, 60, 60);
    fit(photo, 960, 540);
    // The sticker and the text get no bounds, so unlike the photo and the clip they are not
    // stretched to a set size.
    place(sticker, 1300, 150);
    rir_sceneitem_set_rot(sticker, 30.0f);
    place(text, 100, 900);
    // The clip's middle 1440x1080 of its 1920x1080, as the ffmpeg command crops it.
    rir_sceneitem_crop crop{240, 0, 240, 0};
    rir_sceneitem_set_crop(media, &crop);
    place(media, 1200, 560);
    // The cropped 1440x1080 and this box are both 4:3, so stretching scales both axes by 4/9 and
    // distorts nothing. The clip ends at x 1840 and y 1040, inside the canvas.
    fit(media, 640, 480);
    return true;
}

// The window a preview display is put into: a native window Qt never paints.
class PreviewWindow : public QWidget
{
public:
    // These attributes work together with the null paint engine and the empty paintEvent: Qt fills
    // no background and draws nothing of its own over the display's pictures. WA_NativeWindow
    // gives the widget a window handle of its own, which main passes to the display.
    PreviewWindow()
    {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NativeWindow);
    }
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent *) override {}
};

// The preview's draw callback: the canvas fitted into the display.
void draw_preview(void *, uint32_t cx, uint32_t cy)
{
    rir_video_info ovi{};
    if (!rir_get_video_info(&ovi))
        return;
    // Compares the shapes of window and canvas to find the side that limits the size. With a 16:9
    // canvas, a 2000x1000 window is wider (2.0 against 1.78), so w becomes 1777 and x 112, with
    // bars left and right. A 1000x1000 window is narrower, so h becomes 562 and y 219, with bars
    // above and below.
    const double window = double(cx) / cy, base = double(ovi.base_width) / ovi.base_height;
    int x = 0, y = 0, w = int(cx), h = int(cy);
    if (window > base) {
        w = int(cy * base);
        x = int(cx) / 2 - w / 2;
    } else {
        h = int(cx / base);
        y = int(cy) / 2 - h / 2;
    }
    // Viewport and projection are saved here and restored in reverse order at the end, so the
    // caller's drawing state is unchanged.
    gs_viewport_push();
    gs_projection_push();
    gs_set_viewport(x, y, w, h);
    // The projection spans the canvas in its own pixels while the viewport has the fitted size, so
    // the texture is scaled by this mapping and needs no transform.
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    rir_render_main_texture_src_color_only();
    gs_projection_pop();
    gs_viewport_pop();
}

// Creates the output for the ingest together with the service that tells it where to send. The
// caller releases both; service_out is filled even when the output is null, so a failed run can
// still release the service.
rir_output_t *stream_output(const QString &url, rir_service_t **service_out)
{
    const bool srt = url.startsWith(QLatin1String("srt://"));
    rir_data_t *ss = rir_data_create();
    if (srt) {
        rir_data_set_string(ss, "server", url.toUtf8().constData());
        rir_data_set_string(ss, "key", "");
    } else {
        const int slash = url.lastIndexOf('/');
        rir_data_set_string(ss, "server", url.left(slash).toUtf8().constData());
        rir_data_set_string(ss, "key", url.mid(slash + 1).toUtf8().constData());
    }
    rir_service_t *service = rir_service_create("rtmp_custom", "bench service", ss, nullptr);
    rir_data_release(ss);
    rir_output_t *output =
        rir_output_create(srt ? "ffmpeg_mpegts_muxer" : "rtmp_output", "bench stream", nullptr, nullptr);
    if (output)
        rir_output_set_service(output, service);
    *service_out = service;
    return output;
}

} // namespace

int main(int argc, char **argv)
{
    // Looks for the option by hand because Qt reads QT_QPA_PLATFORM when the application object is
    // built, which is before the parser can run.
    bool with_display = false;
    for (int i = 1; i < argc; ++i)
        with_display = with_display || std::string(argv[i]) == "--preview";
    // Without a preview nothing is shown; with one, the window needs the X server.
    if (!with_display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption scene_opt("scene", "fullscreen-media or five-layer.", "name", "fullscreen-media");
    const QCommandLineOption input_opt("input", "Media file (the whole canvas, or the cropped layer).", "file");
    const QCommandLineOption image_opt("image", "Picture of the five-layer scene, scaled.", "file");
    const QCommandLineOption sticker_opt("sticker", "Picture with alpha (or GIF) of the five-layer scene, rotated.",
                                         "file");
    const QCommandLineOption stream_opt("stream", "rtmp://server/app/key or srt://host:port.", "url");
    const QCommandLineOption record_opt("record", "Also record to this file, from the same encoders.", "file");
    const QCommandLineOption display_opt("preview", "Show a preview display of this size in a window.", "WxH");
    const QCommandLineOption preset_opt("preset", "x264 preset.", "name", "veryfast");
    const QCommandLineOption x264opts_opt("x264opts", "Further x264 options (key=value:...).", "text", "");
    const QCommandLineOption bf_opt("bf", "B-frames.", "n", "2");
    const QCommandLineOption vbitrate_opt("vbitrate", "Video bitrate, kbit/s.", "n", "6000");
    const QCommandLineOption abitrate_opt("abitrate", "Audio bitrate, kbit/s.", "n", "160");
    const QCommandLineOption keyint_opt("keyint", "Key frame interval, seconds.", "n", "2");
    const QCommandLineOption seconds_opt("seconds", "Streaming time.", "n", "60");
    const QCommandLineOption size_opt("size", "Canvas size.", "WxH", "1920x1080");
    const QCommandLineOption bundle_opt("bundle", "The build's bundle folder.", "dir");
    parser.addOptions({scene_opt, input_opt, image_opt, sticker_opt, stream_opt, record_opt, display_opt, preset_opt,
                       x264opts_opt, bf_opt, vbitrate_opt, abitrate_opt, keyint_opt, seconds_opt, size_opt,
                       bundle_opt});
    // Ends the process itself after --help or an unknown option, which is why nothing of the core
    // is started before it.
    parser.process(app);
    const QString scene_name = parser.value(scene_opt);
    const bool five_layer = scene_name == QLatin1String("five-layer");
    // Wrong usage ends with 2, here and in the size check below; a failure of the core, a source
    // or an output ends with 1.
    if (!parser.isSet(input_opt) || !parser.isSet(stream_opt) || !parser.isSet(bundle_opt) ||
        (five_layer && (!parser.isSet(image_opt) || !parser.isSet(sticker_opt))) ||
        (!five_layer && scene_name != QLatin1String("fullscreen-media"))) {
        std::fprintf(stderr, "rir-bench: --input, --stream and --bundle are needed (the five-layer scene also "
                             "takes --image and --sticker)\n");
        return 2;
    }
    const QStringList size = parser.value(size_opt).split('x');
    const QStringList display_size = parser.value(display_opt).split('x');
    const int seconds = parser.value(seconds_opt).toInt();
    // toInt gives 0 for text that is no number, so "--seconds abc" is refused here as well.
    // Without a preview its size is empty and splits into one part, so it is checked only when a
    // preview is wanted.
    if (size.size() != 2 || seconds <= 0 || (with_display && display_size.size() != 2)) {
        std::fprintf(stderr, "rir-bench: bad --size, --preview or --seconds\n");
        return 2;
    }

    if (!rir_startup("en-US", nullptr, nullptr))
        return 1;
    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    // Canvas and output have the same size, so no scaling step between drawing and encoding enters
    // the measurement.
    ovi.base_width = ovi.output_width = size[0].toUInt();
    ovi.base_height = ovi.output_height = size[1].toUInt();
    ovi.output_format = VIDEO_FORMAT_NV12;
    ovi.colorspace = VIDEO_CS_709;
    ovi.range = VIDEO_RANGE_PARTIAL;
    rir_audio_info oai{48000, SPEAKERS_STEREO};
    const QString bundle = parser.value(bundle_opt);
    // Evaluated left to right and stopped at the first failure: video, then audio, then the
    // modules whose sources and encoders are created below.
    if (rir_reset_video(&ovi) != RIR_VIDEO_SUCCESS || !rir_reset_audio(&oai) ||
        !open_module(bundle, "rir-ffmpeg-media") || !open_module(bundle, "rir-image-source") ||
        !open_module(bundle, "rir-text")) {
        std::fprintf(stderr, "rir-bench: the core did not start\n");
        rir_shutdown();
        return 1;
    }

    // From here on main does not return early. A failure sets status to 1 and runs on to the
    // release block at the end, so whatever was created is released in one place.
    int status = 0;
    auto scene = std::make_unique<Scene>();
    scene->scene = rir_scene_create("bench");
    if (five_layer) {
        if (!build_five_layer(*scene, parser, ovi.base_width, ovi.base_height))
            status = 1;
    } else if (rir_sceneitem_t *item = scene->add("ffmpeg_source", "clip", media_json(parser.value(input_opt)))) {
        fit(item, float(ovi.base_width), float(ovi.base_height));
    } else {
        status = 1;
    }
    rir_set_output_source(0, rir_scene_get_source(scene->scene));

    // Bitrate, keyint_sec and bf go in without quotes, so their options must be plain numbers for
    // the JSON to parse. The four values are filled in by one arg() call, so a percent sign in one
    // of them is not taken for another's placeholder.
    rir_data_t *vs = json_settings(
        QStringLiteral(R"({"rate_control": "CBR", "bitrate": %1, "keyint_sec": %2,
                                                      "preset": "%3", "profile": "high", "bf": %4})")
            .arg(parser.value(vbitrate_opt), parser.value(keyint_opt), parser.value(preset_opt), parser.value(bf_opt)));
    // Set directly and not through the JSON text, so quotes or backslashes in the options need no
    // escaping.
    rir_data_set_string(vs, "x264opts", parser.value(x264opts_opt).toUtf8().constData());
    rir_encoder_t *video = rir_video_encoder_create("rir_x264", "bench video", vs, nullptr);
    rir_data_release(vs);
    rir_data_t *as = json_settings(QStringLiteral(R"({"bitrate": %1})").arg(parser.value(abitrate_opt)));
    rir_encoder_t *audio = rir_audio_encoder_create("ffmpeg_aac", "bench audio", as, 0, nullptr);
    rir_data_release(as);
    rir_service_t *service = nullptr;
    rir_output_t *stream = stream_output(parser.value(stream_opt), &service);
    // Stays null when no recording is asked for, and later steps skip it; a recording that was
    // asked for but not created is told apart by status.
    rir_output_t *record = nullptr;
    if (parser.isSet(record_opt)) {
        rir_data_t *rs = rir_data_create();
        rir_data_set_string(rs, "path", absolute(parser.value(record_opt)).toUtf8().constData());
        record = rir_output_create("ffmpeg_muxer", "bench recording", rs, nullptr);
        rir_data_release(rs);
        if (!record)
            status = 1;
    }

    std::unique_ptr<PreviewWindow> window;
    rir_display_t *display = nullptr;
    if (with_display && status == 0) {
        window = std::make_unique<PreviewWindow>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->resize(display_size[0].toInt(), display_size[1].toInt());
        // The window is shown and its events are handled before its handle is given to the
        // display.
        window->show();
        app.processEvents();
        gs_init_data data{};
        data.window.id = uint64_t(window->winId());
        data.cx = display_size[0].toUInt();
        data.cy = display_size[1].toUInt();
        data.format = GS_BGRA;
        display = rir_display_create(&data, 0xFF151515);
        // A display that exists but cannot present also counts as a failure. The callback is added
        // only when both steps worked.
        if (!display || !vex_display_present_to_window(display)) {
            std::fprintf(stderr, "rir-bench: the preview cannot be shown (no X server?)\n");
            status = 1;
        } else {
            rir_display_add_draw_callback(display, draw_preview, nullptr);
        }
    }

    if (status != 0 || !video || !audio || !service || !stream) {
        std::fprintf(stderr, "rir-bench: a source, encoder, service or output could not be created\n");
        status = 1;
    } else {
        // Both outputs share one encoder pair, so recording adds no second encode to the load
        // being measured.
        for (rir_output_t *output : {stream, record}) {
            if (!output)
                continue;
            rir_output_set_video_encoder(output, video);
            rir_output_set_audio_encoder(output, audio, 0);
        }
        // Let the media sources open their files before the outputs start.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            app.processEvents(QEventLoop::AllEvents, 50);
        // These counters have been running since before the outputs started, so their values are
        // kept and subtracted at the end: 12 now and 15 later is reported as 3. Being unsigned,
        // the difference stays right even if a counter wraps.
        const uint32_t lagged_before = rir_get_lagged_frames();
        const uint32_t skipped_before = video_output_get_skipped_frames(rir_get_video());
        const uint32_t late_before = vex_get_late_source_frames();
        // From the start to the stop, as a user's clicks are apart: what the files should last.
        const uint64_t started_ns = os_gettime_ns();
        if (!rir_output_start(stream) || (record && !rir_output_start(record))) {
            // The recording is started only after the stream, so an active stream here is taken to
            // mean that the recording failed, and its error is printed.
            std::fprintf(stderr, "rir-bench: an output did not start: %s\n",
                         rir_output_get_last_error(rir_output_active(stream) ? record : stream));
            status = 1;
        } else {
            // The render loop's time per frame (a mean over its last frames), sampled every second.
            double render_sum_ms = 0, render_max_ms = 0;
            int render_samples = 0;
            // The main thread sleeps in its event loop between the samples, as a program's idle
            // main thread does (polling it would count as the core's work).
            QEventLoop loop;
            QTimer sample;
            // The timer fires inside loop.exec() on this same thread, so the sums can be plain
            // locals captured by reference, without a lock.
            QObject::connect(&sample, &QTimer::timeout, [&] {
                const double ms = double(rir_get_average_frame_time_ns()) / 1e6;
                render_sum_ms += ms;
                render_max_ms = std::max(render_max_ms, ms);
                ++render_samples;
            });
            sample.start(1000);
            // A coarse timer may be off by 5 per cent, which is 3 s in a 60 s run; the precise
            // type keeps the run at its asked length.
            QTimer::singleShot(qint64(seconds) * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
            sample.stop();
            // Taken before the stop calls, so the time they need is not part of start_to_stop_s.
            const uint64_t stopped_ns = os_gettime_ns();
            if (record)
                rir_output_stop(record);
            rir_output_stop(stream);
            std::printf("start_to_stop_s=%.3f\n", double(stopped_ns - started_ns) / 1e9);
            std::printf("frames_encoded=%d\n", rir_output_get_total_frames(stream));
            std::printf("frames_dropped=%d\n", rir_output_get_frames_dropped(stream));
            std::printf("frames_skipped=%u\n", video_output_get_skipped_frames(rir_get_video()) - skipped_before);
            std::printf("frames_lagged=%u\n", rir_get_lagged_frames() - lagged_before);
            // Ticks in which a source (the clip) had no new picture ready where its file has one.
            std::printf("frames_late=%u\n", vex_get_late_source_frames() - late_before);
            if (record)
                std::printf("record_frames=%d\n", rir_output_get_total_frames(record));
            std::printf("bytes_sent=%llu\n", static_cast<unsigned long long>(rir_output_get_total_bytes(stream)));
            // A run of about one second may end before the first sample; the mean is then printed
            // as 0 instead of dividing by zero.
            std::printf("render_ms_mean=%.2f\n", render_samples ? render_sum_ms / render_samples : 0.0);
            std::printf("render_ms_max=%.2f\n", render_max_ms);
            if (display) {
                vex_display_stats stats{};
                vex_display_get_stats(display, &stats);
                std::printf("display_frames=%llu\n", static_cast<unsigned long long>(stats.rendered));
                std::printf("display_presented=%llu\n", static_cast<unsigned long long>(stats.presented));
                std::printf("display_render_ms=%.2f\n", double(stats.render_ns_average) / 1e6);
                std::printf("display_present_ms=%.2f\n", double(stats.present_ns_average) / 1e6);
            }
            std::printf("last_error=%s\n", rir_output_get_last_error(stream));
        }
    }
    // The display goes first, while the window it presents to still exists. It is null here when
    // there is no preview.
    rir_display_destroy(display);
    window.reset();
    // Takes the scene off channel 0 before its references are given back. The outputs follow,
    // ahead of the service and the encoders they were using.
    rir_set_output_source(0, nullptr);
    rir_output_release(record);
    rir_output_release(stream);
    rir_service_release(service);
    rir_encoder_release(video);
    rir_encoder_release(audio);
    // Reset by hand because the destructor would otherwise run when main returns, after
    // rir_shutdown.
    scene.reset();
    rir_shutdown();
    return status;
}
