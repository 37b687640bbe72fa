// Streams one media file through the core: a "ffmpeg_source" covering the canvas, x264 and AAC
// to an RTMP server, for a fixed time. Prints the core's counters when it ends.
#include "rir/rir-audio.h"
#include "rir/graphics.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-encoder.h"
#include "rir/rir-module.h"
#include "rir/rir-output.h"
#include "rir/rir-scene.h"
#include "rir/rir-service.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/rir-video.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

bool open_module(const QString &bundle, const char *name)
{
    const std::string contents = (bundle + "/plugins/" + name + ".plugin/Contents").toStdString();
    const std::string bin = contents + "/MacOS/" + name + ".so";
    const std::string data = contents + "/Resources";
    rir_module_t *module = nullptr;
    return rir_open_module(&module, bin.c_str(), data.c_str()) == MODULE_SUCCESS && rir_init_module(module);
}

rir_data_t *json_settings(const QString &json)
{
    return rir_data_create_from_json(json.toUtf8().constData());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption input_opt("input", "Media file shown over the whole canvas.", "file");
    const QCommandLineOption stream_opt("stream", "RTMP URL: server and key.", "url");
    const QCommandLineOption preset_opt("preset", "x264 preset.", "name", "veryfast");
    const QCommandLineOption vbitrate_opt("vbitrate", "Video bitrate, kbit/s.", "n", "6000");
    const QCommandLineOption abitrate_opt("abitrate", "Audio bitrate, kbit/s.", "n", "160");
    const QCommandLineOption keyint_opt("keyint", "Key frame interval, seconds.", "n", "2");
    const QCommandLineOption seconds_opt("seconds", "Streaming time.", "n", "60");
    const QCommandLineOption size_opt("size", "Canvas size.", "WxH", "1920x1080");
    const QCommandLineOption bundle_opt("bundle", "The build's bundle folder.", "dir");
    parser.addOptions(
        {input_opt, stream_opt, preset_opt, vbitrate_opt, abitrate_opt, keyint_opt, seconds_opt, size_opt, bundle_opt});
    parser.process(app);
    if (!parser.isSet(input_opt) || !parser.isSet(stream_opt) || !parser.isSet(bundle_opt)) {
        std::fprintf(stderr, "rir-bench: --input, --stream and --bundle are needed\n");
        return 2;
    }
    const QStringList size = parser.value(size_opt).split('x');
    const QString url = parser.value(stream_opt);
    const int slash = url.lastIndexOf('/');
    const int seconds = parser.value(seconds_opt).toInt();
    if (size.size() != 2 || slash < 0 || seconds <= 0) {
        std::fprintf(stderr, "rir-bench: bad --size, --stream or --seconds\n");
        return 2;
    }

    if (!rir_startup("en-US", nullptr, nullptr))
        return 1;
    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = size[0].toUInt();
    ovi.base_height = ovi.output_height = size[1].toUInt();
    ovi.output_format = VIDEO_FORMAT_NV12;
    ovi.colorspace = VIDEO_CS_709;
    ovi.range = VIDEO_RANGE_PARTIAL;
    rir_audio_info oai{48000, SPEAKERS_STEREO};
    if (rir_reset_video(&ovi) != RIR_VIDEO_SUCCESS || !rir_reset_audio(&oai) ||
        !open_module(parser.value(bundle_opt), "rir-ffmpeg-media")) {
        std::fprintf(stderr, "rir-bench: the core did not start\n");
        rir_shutdown();
        return 1;
    }

    rir_scene_t *scene = rir_scene_create("bench");
    rir_data_t *media_settings = json_settings(QStringLiteral(R"({"is_local_file": true, "looping": true})"));
    rir_data_set_string(media_settings, "local_file",
                        QDir(parser.value(input_opt)).absolutePath().toUtf8().constData());
    rir_source_t *media = rir_source_create("ffmpeg_source", "clip", media_settings, nullptr);
    rir_data_release(media_settings);
    rir_sceneitem_t *item = rir_scene_add(scene, media);
    vec2 bounds{};
    vec2_set(&bounds, float(ovi.base_width), float(ovi.base_height));
    rir_sceneitem_set_bounds_type(item, RIR_BOUNDS_STRETCH);
    rir_sceneitem_set_bounds(item, &bounds);
    rir_set_output_source(0, rir_scene_get_source(scene));

    rir_data_t *vs =
        json_settings(QStringLiteral(R"({"rate_control": "CBR", "bitrate": %1, "keyint_sec": %2,
                                                      "preset": "%3", "profile": "high"})")
                          .arg(parser.value(vbitrate_opt), parser.value(keyint_opt), parser.value(preset_opt)));
    rir_encoder_t *video = rir_video_encoder_create("rir_x264", "bench video", vs, nullptr);
    rir_data_release(vs);
    rir_data_t *as = json_settings(QStringLiteral(R"({"bitrate": %1})").arg(parser.value(abitrate_opt)));
    rir_encoder_t *audio = rir_audio_encoder_create("ffmpeg_aac", "bench audio", as, 0, nullptr);
    rir_data_release(as);
    rir_data_t *ss = rir_data_create();
    rir_data_set_string(ss, "server", url.left(slash).toUtf8().constData());
    rir_data_set_string(ss, "key", url.mid(slash + 1).toUtf8().constData());
    rir_service_t *service = rir_service_create("rtmp_custom", "bench service", ss, nullptr);
    rir_data_release(ss);
    rir_output_t *output = rir_output_create("rtmp_output", "bench stream", nullptr, nullptr);

    int status = 0;
    if (!media || !video || !audio || !service || !output) {
        std::fprintf(stderr, "rir-bench: a source, encoder, service or output could not be created\n");
        status = 1;
    } else {
        rir_output_set_video_encoder(output, video);
        rir_output_set_audio_encoder(output, audio, 0);
        rir_output_set_service(output, service);
        // Let the media source open its file before the stream starts.
        QThread::msleep(500);
        if (!rir_output_start(output)) {
            std::fprintf(stderr, "rir-bench: the stream did not start: %s\n", rir_output_get_last_error(output));
            status = 1;
        } else {
            // The render loop's time per frame (a mean over its last frames), sampled every second.
            double render_sum_ms = 0, render_max_ms = 0;
            int render_samples = 0;
            for (int i = 0; i < seconds * 10; ++i) {
                app.processEvents();
                QThread::msleep(100);
                if (i % 10 == 9) {
                    const double ms = double(rir_get_average_frame_time_ns()) / 1e6;
                    render_sum_ms += ms;
                    render_max_ms = std::max(render_max_ms, ms);
                    ++render_samples;
                }
            }
            rir_output_stop(output);
            std::printf("frames_encoded=%d\n", rir_output_get_total_frames(output));
            std::printf("frames_dropped=%d\n", rir_output_get_frames_dropped(output));
            std::printf("frames_skipped=%u\n", video_output_get_skipped_frames(rir_get_video()));
            std::printf("frames_lagged=%u\n", rir_get_lagged_frames());
            std::printf("bytes_sent=%llu\n", static_cast<unsigned long long>(rir_output_get_total_bytes(output)));
            std::printf("render_ms_mean=%.2f\n", render_samples ? render_sum_ms / render_samples : 0.0);
            std::printf("render_ms_max=%.2f\n", render_max_ms);
            std::printf("last_error=%s\n", rir_output_get_last_error(output));
        }
    }
    rir_set_output_source(0, nullptr);
    rir_output_release(output);
    rir_service_release(service);
    rir_encoder_release(video);
    rir_encoder_release(audio);
    rir_source_release(media);
    rir_scene_release(scene);
    rir_shutdown();
    return status;
}
