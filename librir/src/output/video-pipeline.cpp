// Frames of the render loop into encoders: read-back, swscale conversion to each encoder's format and
// size, the frame-rate divisor, and silent audio on the same clock while no audio mix feeds the encoders.
#include "encoder/encoder-internal.h"
#include "output/output-internal.h"

#include "rir/graphics.h"
#include "rir/rir-graphics-lock.h"
#include "rir/rir-video.h"
#include "rir/rir.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <map>

namespace vex::output {
namespace {

// Feeds encoders from the render loop. pipeline_add and pipeline_remove edit the target lists of
// one static Pipeline, and connect_locked keeps on_render registered just while a list has
// entries. For a rendered frame, on_render stages and maps the main texture, convert scales it for
// the video targets that are due, and push_silence brings the audio targets up to the same point
// in time. Both pass their results to push_frame. Graphics lock first, then the pipeline mutex, is
// the order that the whole file depends on.
struct VideoTarget
{
    rir_encoder_t *encoder = nullptr;
    SwsContext *sws = nullptr;
    // The picture size that sws was built for; a different render size makes convert build a new
    // one.
    uint32_t src_cx = 0, src_cy = 0;
};

struct AudioTarget
{
    rir_encoder_t *encoder = nullptr;
    // Samples per channel pushed so far, which is also the pts of the next silent frame.
    uint64_t samples_sent = 0;
};

struct Pipeline
{
    // on_render holds this for its whole pass, so once pipeline_remove has dropped an encoder, no
    // conversion is still using it.
    std::recursive_mutex mutex;
    bool connected = false;
    std::vector<VideoTarget> video;
    std::vector<AudioTarget> audio;
    // Not reset on disconnect, which is why audio targets measure their time from audio_start.
    uint64_t frames = 0;                             // frames rendered while connected
    std::map<rir_encoder_t *, uint64_t> audio_start; // frame index at which each audio encoder joined
    gs_stagesurf_t *stage = nullptr;
    uint32_t stage_cx = 0, stage_cy = 0;
    uint32_t fps_num = 30, fps_den = 1; // of the video when the first encoder joined
};

Pipeline &pipeline()
{
    static Pipeline p;
    return p;
}

AVPixelFormat av_format(video_format format)
{
    switch (format) {
    case VIDEO_FORMAT_NV12:
        return AV_PIX_FMT_NV12;
    case VIDEO_FORMAT_I444:
        return AV_PIX_FMT_YUV444P;
    case VIDEO_FORMAT_BGRA:
        return AV_PIX_FMT_BGRA;
    case VIDEO_FORMAT_RGBA:
        return AV_PIX_FMT_RGBA;
    case VIDEO_FORMAT_I422:
        return AV_PIX_FMT_YUV422P;
    default:
        // A format without a case of its own is converted to planar 4:2:0, so support for another
        // one starts with a case here.
        return AV_PIX_FMT_YUV420P;
    }
}

int sws_flags(rir_scale_type type)
{
    switch (type) {
    case RIR_SCALE_POINT:
        return SWS_POINT;
    case RIR_SCALE_BILINEAR:
        return SWS_BILINEAR;
    case RIR_SCALE_LANCZOS:
        return SWS_LANCZOS;
    case RIR_SCALE_AREA:
        return SWS_AREA;
    default:
        return SWS_BICUBIC;
    }
}

void convert(VideoTarget &target, const uint8_t *bgra, uint32_t linesize, uint32_t cx, uint32_t cy)
{
    rir_encoder_t *encoder = target.encoder;
    const uint32_t out_cx = rir_encoder_get_width(encoder), out_cy = rir_encoder_get_height(encoder);
    if (!out_cx || !out_cy)
        return;
    const AVPixelFormat dst_format = av_format(vex::encoder::wanted_format(encoder));
    // The scaler is kept between frames, and only the source size is compared. The encoder's size,
    // format and scale type therefore have to stay the same while it is a target. After a failed
    // creation sws is null, so the next frame tries again.
    if (!target.sws || target.src_cx != cx || target.src_cy != cy) {
        sws_freeContext(target.sws);
        target.sws = sws_getContext(int(cx), int(cy), AV_PIX_FMT_BGRA, int(out_cx), int(out_cy), dst_format,
                                    sws_flags(encoder->scale_type), nullptr, nullptr, nullptr);
        target.src_cx = cx;
        target.src_cy = cy;
        if (!target.sws)
            return;
        const video_output_info *voi = encoder->video ? video_output_get_info(encoder->video) : nullptr;
        const bool bt601 = voi && voi->colorspace == VIDEO_CS_601;
        const bool full = voi && voi->range == VIDEO_RANGE_FULL;
        const int *coefficients = sws_getCoefficients(bt601 ? SWS_CS_ITU601 : SWS_CS_ITU709);
        // The BGRA source is full range. The output follows the encoder's video settings, or is
        // BT.709 in limited range when there are none. Brightness 0 and 1 << 16, which is 1.0 in
        // 16.16 fixed point, leave the picture otherwise unchanged.
        sws_setColorspaceDetails(target.sws, sws_getCoefficients(SWS_CS_DEFAULT), 1, coefficients, full ? 1 : 0, 0,
                                 1 << 16, 1 << 16);
    }
    vex::encoder::PendingFrame frame;
    const int planes = av_pix_fmt_count_planes(dst_format);
    uint8_t *dst[4] = {};
    int dst_linesize[4] = {};
    for (int i = 0; i < planes; ++i) {
        const int line = av_image_get_linesize(dst_format, int(out_cx), i);
        int rows = int(out_cy);
        // 4:2:0 chroma has half the rows, rounded up so that an odd height keeps its last line:
        // 1080 gives 540 and 1081 gives 541. 4:2:2 halves only the width, which the line size
        // already covers.
        if (i > 0 && (dst_format == AV_PIX_FMT_YUV420P || dst_format == AV_PIX_FMT_NV12))
            rows = int((out_cy + 1) / 2);
        frame.planes[i].resize(size_t(line) * size_t(rows));
        frame.linesize[i] = uint32_t(line);
        dst[i] = frame.planes[i].data();
        dst_linesize[i] = line;
    }
    const uint8_t *src[4] = {bgra, nullptr, nullptr, nullptr};
    const int src_linesize[4] = {int(linesize), 0, 0, 0};
    sws_scale(target.sws, src, src_linesize, 0, int(cy), dst, dst_linesize);
    // The pts counts converted frames and not rendered ones: with a divisor of 2, every second
    // render still gets consecutive values.
    frame.pts = encoder->next_pts++;
    vex::encoder::push_frame(encoder, std::move(frame));
}

// Computes how many samples should exist by now and pushes whole zero-filled frames up to that
// point. What is left over, less than one frame, waits for a later render.
void push_silence(Pipeline &p, AudioTarget &target)
{
    rir_encoder_t *encoder = target.encoder;
    // samples_sent stays put while the encoder has no data, so the first call after that makes up
    // the whole gap.
    if (!encoder->data)
        return;
    audio_convert_info info{};
    // These values are what the encoder gets if it has no get_audio_info, or if the callback
    // leaves a field untouched.
    info.samples_per_sec = 48000;
    info.format = AUDIO_FORMAT_FLOAT_PLANAR;
    info.speakers = SPEAKERS_STEREO;
    if (encoder->info.get_audio_info)
        encoder->info.get_audio_info(encoder->data, &info);
    const size_t frame_size = encoder->info.get_frame_size ? encoder->info.get_frame_size(encoder->data) : 1024;
    // Audio covers the same time as the video frames rendered since it joined.
    const uint64_t frames = p.frames - p.audio_start[encoder];
    // Working from the total since joining keeps rounding errors from adding up. At 30/1 fps,
    // 48000 Hz and 1024 samples a frame, the first render wants 1600 and sends one frame; the
    // second wants 3200 and sends two more, 3072 in all.
    const uint64_t wanted = frames * p.fps_den * info.samples_per_sec / p.fps_num;
    const size_t channels = size_t(info.speakers ? info.speakers : 2);
    const bool planar = info.format == AUDIO_FORMAT_FLOAT_PLANAR;
    while (target.samples_sent + frame_size <= wanted) {
        vex::encoder::PendingFrame frame;
        if (planar) {
            for (size_t c = 0; c < channels && c < MAX_AV_PLANES; ++c) {
                frame.planes[c].assign(frame_size * sizeof(float), 0);
                frame.linesize[c] = uint32_t(frame_size * sizeof(float));
            }
        } else {
            frame.planes[0].assign(frame_size * sizeof(float) * channels, 0);
            frame.linesize[0] = uint32_t(frame_size * sizeof(float) * channels);
        }
        frame.frames = uint32_t(frame_size);
        frame.pts = int64_t(target.samples_sent);
        target.samples_sent += frame_size;
        vex::encoder::push_frame(encoder, std::move(frame));
    }
}

void on_render(void *, uint32_t cx, uint32_t cy)
{
    Pipeline &p = pipeline();
    std::lock_guard lock(p.mutex);
    if (p.video.empty() && p.audio.empty())
        return;
    // Counted before the texture is looked up, so the audio clock advances even when no picture
    // can be read.
    p.frames++;
    if (!p.video.empty()) {
        gs_texture_t *texture = rir_get_main_texture();
        if (texture) {
            if (!p.stage || p.stage_cx != cx || p.stage_cy != cy) {
                if (p.stage)
                    gs_stagesurface_destroy(p.stage);
                p.stage = gs_stagesurface_create(cx, cy, GS_BGRA);
                p.stage_cx = cx;
                p.stage_cy = cy;
            }
            gs_stage_texture(p.stage, texture);
            uint8_t *data = nullptr;
            uint32_t linesize = 0;
            if (gs_stagesurface_map(p.stage, &data, &linesize)) {
                for (VideoTarget &target : p.video) {
                    rir_encoder_t *encoder = target.encoder;
                    const uint32_t divisor = encoder->frame_rate_divisor ? encoder->frame_rate_divisor : 1;
                    // The counter is kept per encoder and advances on skipped pictures too. With a
                    // divisor of 3, counts 6, 7 and 8 let only 6 through.
                    if (encoder->frame_counter++ % divisor != 0)
                        continue;
                    convert(target, data, linesize, cx, cy);
                }
                // The targets all read from the same mapping, so it ends only after the last
                // conversion; the pushed frames own copies of their planes.
                gs_stagesurface_unmap(p.stage);
            }
        }
    }
    for (AudioTarget &target : p.audio)
        push_silence(p, target);
}

// Call it after each change to the lists, with the graphics lock and p.mutex held. It acts only
// when the lists go between empty and non-empty, so the callback is not registered twice.
void connect_locked(Pipeline &p)
{
    const bool want = !p.video.empty() || !p.audio.empty();
    if (want && !p.connected) {
        rir_add_main_render_callback(on_render, nullptr);
        p.connected = true;
    } else if (!want && p.connected) {
        rir_remove_main_render_callback(on_render, nullptr);
        p.connected = false;
        rir_enter_graphics();
        // Clearing p.stage afterwards is enough to make on_render create a new surface, even if
        // the size is the same on reconnecting.
        if (p.stage)
            gs_stagesurface_destroy(p.stage);
        rir_leave_graphics();
        p.stage = nullptr;
    }
}

} // namespace

void pipeline_add(rir_encoder_t *const *video, size_t video_count, rir_encoder_t *const *audio, size_t audio_count)
{
    // Taking the graphics lock first keeps the order of the render thread (graphics, then pipeline).
    rir_enter_graphics();
    Pipeline &p = pipeline();
    const video_output_info *voi = video_output_get_info(rir_get_video());
    {
        std::lock_guard lock(p.mutex);
        // The rate is fixed while connected, because a new one would recompute the elapsed time of
        // audio targets already running.
        if (!p.connected && voi && voi->fps_num && voi->fps_den) {
            p.fps_num = voi->fps_num;
            p.fps_den = voi->fps_den;
        }
        for (size_t i = 0; i < video_count; ++i) {
            if (!video[i])
                continue;
            // An encoder shared by several outputs can be added by each of them; a second entry
            // would push every picture to it twice.
            const bool known = std::any_of(p.video.begin(), p.video.end(),
                                           [&](const VideoTarget &t) { return t.encoder == video[i]; });
            if (!known)
                p.video.push_back(VideoTarget{video[i]});
        }
        for (size_t i = 0; i < audio_count; ++i) {
            if (!audio[i])
                continue;
            const bool known = std::any_of(p.audio.begin(), p.audio.end(),
                                           [&](const AudioTarget &t) { return t.encoder == audio[i]; });
            if (!known) {
                p.audio.push_back(AudioTarget{audio[i]});
                // A late joiner starts at the current frame and gets no silence for the time
                // before it.
                p.audio_start[audio[i]] = p.frames;
            }
        }
        connect_locked(p);
    }
    rir_leave_graphics();
}

void pipeline_remove(rir_encoder_t *const *encoders, size_t count)
{
    rir_enter_graphics();
    Pipeline &p = pipeline();
    {
        std::lock_guard lock(p.mutex);
        for (size_t i = 0; i < count; ++i) {
            rir_encoder_t *encoder = encoders[i];
            if (!encoder)
                continue;
            // An encoder still used by another output stays.
            if (encoder->sinks.size() > 1)
                continue;
            for (auto it = p.video.begin(); it != p.video.end();) {
                if (it->encoder == encoder) {
                    // VideoTarget has no destructor, so erasing the entry alone would leak the
                    // scaler.
                    sws_freeContext(it->sws);
                    it = p.video.erase(it);
                } else {
                    ++it;
                }
            }
            std::erase_if(p.audio, [&](const AudioTarget &t) { return t.encoder == encoder; });
            p.audio_start.erase(encoder);
        }
        connect_locked(p);
    }
    rir_leave_graphics();
}

} // namespace vex::output
