// Frames of the render loop into encoders: read-back of each encoder's video, swscale conversion to its
// format and size, the frame-rate divisor, and each audio encoder's mixer track on the clock of the
// rendered frames.
#include "core/bgra-yuv.h"
#include "core/video-counters.h"
#include "core/video-internal.h"
#include "encoder/encoder-internal.h"
#include "encoder/video-pipeline.h"
#include "graphics/gs-internal.h"
#include "graphics/gs-qimage.h"
#include "output/output-internal.h"

#include "rir/graphics.h"
#include "rir/platform.h"
#include "rir/rir-audio.h"
#include "rir/rir-graphics-lock.h"
#include "rir/rir-video.h"
#include "rir/rir.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <new>
#include <thread>

namespace vex::output {
namespace {

// Conversions of large frames run in slices on a few threads of swscale's own.
int scaler_threads(uint32_t cx, uint32_t cy)
{
    if (uint64_t(cx) * cy < 640 * 360)
        return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores / 4, 1u, 4u));
}

SwsContext *make_scaler(uint32_t src_cx, uint32_t src_cy, uint32_t dst_cx, uint32_t dst_cy, AVPixelFormat dst_format,
                        int flags)
{
    SwsContext *sws = sws_alloc_context();
    if (!sws)
        return nullptr;
    av_opt_set_int(sws, "srcw", src_cx, 0);
    av_opt_set_int(sws, "srch", src_cy, 0);
    av_opt_set_int(sws, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(sws, "dstw", dst_cx, 0);
    av_opt_set_int(sws, "dsth", dst_cy, 0);
    av_opt_set_int(sws, "dst_format", dst_format, 0);
    av_opt_set_int(sws, "sws_flags", flags, 0);
    av_opt_set_int(sws, "threads", scaler_threads(std::max(src_cx, dst_cx), std::max(src_cy, dst_cy)), 0);
    if (sws_init_context(sws, nullptr, nullptr) < 0) {
        sws_freeContext(sws);
        return nullptr;
    }
    return sws;
}

void no_free(void *, uint8_t *) {}

// Wraps caller-owned planes in a frame without copying them (swscale's threaded path takes frames).
bool wrap_frame(AVFrame *frame, AVPixelFormat format, uint32_t cx, uint32_t cy, uint8_t *const data[4],
                const int linesize[4])
{
    frame->format = format;
    frame->width = int(cx);
    frame->height = int(cy);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    for (int i = 0; i < 4 && data[i]; ++i) {
        const int rows = i > 0 && desc ? AV_CEIL_RSHIFT(int(cy), desc->log2_chroma_h) : int(cy);
        frame->buf[i] = av_buffer_create(data[i], size_t(linesize[i]) * size_t(rows), no_free, nullptr, 0);
        if (!frame->buf[i])
            return false;
        frame->data[i] = data[i];
        frame->linesize[i] = linesize[i];
    }
    return true;
}

// Converts a BGRA frame of the scaler's source size into planes of its destination size and format.
bool run_scaler(SwsContext *sws, const uint8_t *bgra, uint32_t linesize, uint32_t cx, uint32_t cy,
                AVPixelFormat dst_format, uint32_t dst_cx, uint32_t dst_cy, uint8_t *const dst[4],
                const int dst_linesize[4])
{
    AVFrame *in = av_frame_alloc();
    AVFrame *out = av_frame_alloc();
    uint8_t *src[4] = {const_cast<uint8_t *>(bgra), nullptr, nullptr, nullptr};
    const int src_linesize[4] = {int(linesize), 0, 0, 0};
    bool ok = in && out && wrap_frame(in, AV_PIX_FMT_BGRA, cx, cy, src, src_linesize) &&
              wrap_frame(out, dst_format, dst_cx, dst_cy, dst, dst_linesize);
    if (ok)
        ok = sws_scale_frame(sws, out, in) >= 0;
    av_frame_free(&in);
    av_frame_free(&out);
    return ok;
}

bool is_yuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    return desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
}

struct SwsDeleter
{
    void operator()(SwsContext *sws) const { sws_freeContext(sws); }
};

uint64_t next_generation()
{
    static std::atomic<uint64_t> generations{0};
    return ++generations;
}

// One target's conversion of BGRA frames: the fixed-point path for 4:2:0 at the same size, swscale
// (sliced on a few threads for large frames) for everything else.
struct Converter
{
    std::unique_ptr<SwsContext, SwsDeleter> owned;
    SwsContext *sws = nullptr; // owned's
    bool direct = false;
    vex::core::YuvMatrix matrix{};
    uint32_t src_cx = 0, src_cy = 0, dst_cx = 0, dst_cy = 0;
    AVPixelFormat dst_format = AV_PIX_FMT_NONE;
    bool bt601 = false, full = false;

    // False when no conversion can be made for these settings.
    bool prepare(uint32_t cx, uint32_t cy, uint32_t out_cx, uint32_t out_cy, AVPixelFormat format, int flags,
                 bool want_bt601, bool want_full)
    {
        const bool same = (sws || direct) && src_cx == cx && src_cy == cy && dst_cx == out_cx && dst_cy == out_cy &&
                          dst_format == format && bt601 == want_bt601 && full == want_full;
        if (same)
            return true;
        owned.reset();
        sws = nullptr;
        changes.clear();
        generation = next_generation();
        src_cx = cx;
        src_cy = cy;
        dst_cx = out_cx;
        dst_cy = out_cy;
        dst_format = format;
        bt601 = want_bt601;
        full = want_full;
        direct = cx == out_cx && cy == out_cy && (format == AV_PIX_FMT_NV12 || format == AV_PIX_FMT_YUV420P);
        if (direct) {
            matrix = vex::core::yuv_matrix(bt601, full);
            return true;
        }
        owned.reset(make_scaler(cx, cy, out_cx, out_cy, format, flags));
        sws = owned.get();
        if (!sws)
            return false;
        // RGB targets keep full-range RGB; matrix and range apply to YUV only.
        if (is_yuv(format))
            sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                     sws_getCoefficients(bt601 ? SWS_CS_ITU601 : SWS_CS_ITU709), full ? 1 : 0, 0,
                                     1 << 16, 1 << 16);
        return true;
    }

    // `texture`, when given, is the rendered frame the pixels are read from, and `held` the serial
    // of the frame `dst` holds from an earlier run (0: none; set to what it holds after). Where the
    // frames since that one changed in places only, those places are converted and the rest kept.
    bool run(const uint8_t *bgra, uint32_t linesize, uint8_t *const dst[4], const int dst_linesize[4],
             gs_texture_t *texture = nullptr, uint64_t *held = nullptr)
    {
        if (held && (!texture || !direct))
            *held = 0;
        if (!direct)
            return sws &&
                   run_scaler(sws, bgra, linesize, src_cx, src_cy, dst_format, dst_cx, dst_cy, dst, dst_linesize);
        const vex::core::Yuv420Planes out = planes_of(dst, dst_linesize);
        if (!texture || !held) {
            convert_rect(bgra, linesize, QRect(0, 0, int(src_cx), int(src_cy)), out);
            return true;
        }
        const uint64_t serial = vex::gs::texture_serial(texture);
        note_change(texture, serial);
        std::vector<QRect> places;
        if (serial != 0 && *held != 0 && changes_since(*held, serial, places)) {
            for (const QRect &place : places)
                convert_rect(bgra, linesize, place, out);
        } else {
            convert_rect(bgra, linesize, QRect(0, 0, int(src_cx), int(src_cy)), out);
        }
        *held = serial;
        return true;
    }

    // Tells blocks converted under other settings from those of these (a block keeps its frame
    // only for the settings it was converted with).
    uint64_t generation = 0;

private:
    // The last frames' changes in places, oldest first, each from the frame before it: blocks
    // still held by the encoder fall a few frames behind.
    struct Change
    {
        uint64_t from = 0, to = 0;
        std::vector<QRect> places;
    };
    static constexpr size_t kChangesKept = 8;
    std::vector<Change> changes;

    void note_change(gs_texture_t *texture, uint64_t serial)
    {
        if (!changes.empty() && changes.back().to == serial)
            return;
        vex::gs::TextureChange change;
        if (serial == 0 || !vex::gs::texture_last_change(texture, change)) {
            changes.clear();
            return;
        }
        if (!changes.empty() && changes.back().to != change.from)
            changes.clear();
        if (changes.size() >= kChangesKept)
            changes.erase(changes.begin());
        changes.push_back({change.from, serial, std::move(change.places)});
    }

    // The places that changed from frame `from` to frame `to`; false when that is not known.
    bool changes_since(uint64_t from, uint64_t to, std::vector<QRect> &places) const
    {
        if (from == to)
            return true;
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            if (it->to != to)
                return false;
            places.insert(places.end(), it->places.begin(), it->places.end());
            if (it->from == from)
                return true;
            to = it->from;
        }
        return false;
    }

    vex::core::Yuv420Planes planes_of(uint8_t *const data[4], const int lines[4]) const
    {
        vex::core::Yuv420Planes planes;
        planes.y = data[0];
        planes.u = data[1];
        planes.v = data[2];
        planes.y_stride = size_t(lines[0]);
        planes.c_stride = size_t(lines[1]);
        planes.nv12 = dst_format == AV_PIX_FMT_NV12;
        return planes;
    }

    // Converts the pixels of `rect`, widened to whole 2x2 blocks, in bands of row pairs (a pair
    // shares its chroma row).
    void convert_rect(const uint8_t *bgra, uint32_t linesize, const QRect &rect,
                      const vex::core::Yuv420Planes &out) const
    {
        const QRect frame(0, 0, int(src_cx), int(src_cy));
        const QRect area = rect & frame;
        if (area.isEmpty())
            return;
        const uint32_t x0 = uint32_t(area.left()) & ~1u;
        const uint32_t x1 = std::min(src_cx, (uint32_t(area.right()) + 2) & ~1u);
        const uint32_t pair0 = uint32_t(area.top()) / 2, pair1 = (uint32_t(area.bottom()) + 2) / 2;
        vex::core::Yuv420Planes part = out;
        part.y += x0;
        part.u += out.nv12 ? x0 : x0 / 2;
        if (!out.nv12)
            part.v += x0 / 2;
        const qint64 work = qint64(x1 - x0) * (pair1 - pair0) * 2;
        vex::gs::run_bands(QRect(int(x0), int(pair0), int(x1 - x0), int(pair1 - pair0)), work, [&](const QRect &pairs) {
            const uint32_t y0 = uint32_t(pairs.top()) * 2;
            const uint32_t y1 = std::min(src_cy, uint32_t(pairs.bottom() + 1) * 2);
            vex::core::bgra_to_yuv420(bgra + size_t(x0) * 4, linesize, x1 - x0, y0, y1, matrix, part);
        });
    }
};

// Frame blocks of one size for a target's converted frames. A block is reused once the encoder
// (and whatever it handed the pixels to) let go of it, so steady frames need no new memory; each
// kept block remembers the frame it holds, so that only what changed since needs converting.
class BlockPool
{
public:
    struct Taken
    {
        vex::encoder::FrameBlock block;
        uint64_t *held = nullptr; // the serial of the frame in the block (0: none), for `generation`
    };

    Taken take(size_t size, uint64_t generation)
    {
        if (size != m_size || generation != m_generation) {
            m_free.clear();
            m_size = size;
            m_generation = generation;
        }
        for (Kept &kept : m_free) {
            if (kept.bytes.use_count() == 1) {
                // Pairs with the release of the last other owner, whose reads come before our writes.
                std::atomic_thread_fence(std::memory_order_acquire);
                return {{kept.bytes, size}, &kept.held};
            }
        }
        // Uninitialised: the conversion writes every byte.
        std::shared_ptr<uint8_t[]> bytes(static_cast<uint8_t *>(::operator new[](size, kAlign)),
                                         [](uint8_t *p) { ::operator delete[](p, kAlign); });
        if (m_free.size() < kKept) {
            m_free.push_back({bytes, 0});
            return {{bytes, size}, &m_free.back().held};
        }
        m_oneOff = 0;
        return {{bytes, size}, &m_oneOff};
    }

private:
    // Enough for the frames in flight when the encoder keeps up; a backed-up queue gets one-off blocks.
    static constexpr size_t kKept = 4;
    static constexpr std::align_val_t kAlign{64};
    struct Kept
    {
        std::shared_ptr<uint8_t[]> bytes;
        uint64_t held = 0;
    };
    std::vector<Kept> m_free;
    size_t m_size = 0;
    uint64_t m_generation = 0;
    uint64_t m_oneOff = 0;
};

struct VideoTarget
{
    rir_encoder_t *encoder = nullptr;
    video_t *video = nullptr; // the frames it takes
    Converter converter;
    BlockPool blocks;
};

// An output that encodes itself: frames converted to its format and size.
struct RawTarget
{
    video_t *video = nullptr;
    video_scale_info info{};
    RawVideoCallback callback = nullptr;
    void *param = nullptr;
    Converter converter;
    vex::encoder::PendingFrame frame;
};

// Mixed audio waits here between the audio thread and the render thread.
struct AudioTarget
{
    rir_encoder_t *encoder = nullptr;
    uint64_t samples_sent = 0;
    audio_t *source = nullptr; // the mixer connected to, or null
    std::mutex mutex;          // buffered
    std::vector<std::vector<float>> buffered;
};

// Audio may lag the video clock by this much before the gap is filled with silence, and the mixer may run
// ahead of it by this much before the oldest samples are dropped. The clock counts the slots the render
// thread missed too, so only a render thread held up for longer than that loses sound.
constexpr uint64_t kMaxLagMs = 100;
constexpr uint64_t kMaxAheadMs = 5000;

struct Pipeline
{
    std::recursive_mutex mutex;
    bool connected = false;
    std::vector<VideoTarget> video;
    std::vector<std::unique_ptr<AudioTarget>> audio;
    std::vector<std::unique_ptr<RawTarget>> raw;
    uint64_t slot = 0; // the canvas slot of the frame being handed out
    // The slot of the first frame each audio encoder takes (its audio covers the slots from there
    // on); absent until that frame comes.
    std::map<rir_encoder_t *, uint64_t> audio_start;
    uint32_t fps_num = 30, fps_den = 1; // of the main video when the first encoder joined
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

// Converts the frame for one encoder and queues it with `pts`; false when the encoder's full queue skipped it.
bool convert(VideoTarget &target, gs_texture_t *texture, const uint8_t *bgra, uint32_t linesize, uint32_t cx,
             uint32_t cy, int64_t pts)
{
    rir_encoder_t *encoder = target.encoder;
    const uint32_t out_cx = rir_encoder_get_width(encoder), out_cy = rir_encoder_get_height(encoder);
    if (!out_cx || !out_cy)
        return true;
    const AVPixelFormat dst_format = av_format(vex::encoder::wanted_format(encoder));
    const video_output_info *voi = video_output_get_info(target.video);
    const bool bt601 = voi && voi->colorspace == VIDEO_CS_601;
    const bool full = voi && voi->range == VIDEO_RANGE_FULL;
    if (!target.converter.prepare(cx, cy, out_cx, out_cy, dst_format, sws_flags(encoder->scale_type), bt601, full))
        return true;
    // The planes lie in one block, each starting on a 64-byte boundary; the conversion writes into
    // it and the encoder reads it from there.
    vex::encoder::PendingFrame frame;
    const int planes = std::min(av_pix_fmt_count_planes(dst_format), 4);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(dst_format);
    size_t offsets[4] = {};
    size_t total = 0;
    int dst_linesize[4] = {};
    for (int i = 0; i < planes; ++i) {
        const int line = av_image_get_linesize(dst_format, int(out_cx), i);
        if (line <= 0)
            return true;
        const uint32_t rows = i > 0 && desc ? uint32_t(AV_CEIL_RSHIFT(int(out_cy), desc->log2_chroma_h)) : out_cy;
        offsets[i] = total;
        total += (size_t(line) * rows + 63) & ~size_t(63);
        frame.linesize[i] = uint32_t(line);
        dst_linesize[i] = line;
    }
    BlockPool::Taken taken = target.blocks.take(total, target.converter.generation);
    frame.block = std::move(taken.block);
    uint8_t *dst[4] = {};
    for (int i = 0; i < planes; ++i)
        dst[i] = frame.block_planes[i] = frame.block.bytes.get() + offsets[i];
    if (!target.converter.run(bgra, linesize, dst, dst_linesize, texture, taken.held))
        return true;
    // The frame keeps the time of its slot: numbering the frames made a recording shorter than it ran
    // (and its sound cut to match) whenever the render thread missed slots.
    frame.pts = pts;
    const int64_t interval = encoder->key_frame_interval.load();
    frame.key_time =
        interval > 0 && (pts == 0 || encoder->next_pts == 0 || pts / interval != (encoder->next_pts - 1) / interval);
    encoder->next_pts = pts + 1;
    const uint32_t skipped_before = encoder->skipped_frames.load();
    vex::encoder::push_frame(encoder, std::move(frame));
    return encoder->skipped_frames.load() == skipped_before;
}

// Converts the frame into the raw target's own buffer and hands it over.
void deliver_raw(RawTarget &target, const uint8_t *bgra, uint32_t linesize, uint32_t cx, uint32_t cy, uint64_t ts)
{
    const uint32_t video_cx = video_output_get_width(target.video), video_cy = video_output_get_height(target.video);
    const uint32_t out_cx = target.info.width ? target.info.width : video_cx ? video_cx : cx;
    const uint32_t out_cy = target.info.height ? target.info.height : video_cy ? video_cy : cy;
    const AVPixelFormat dst_format = av_format(target.info.format);
    const bool changed = target.converter.dst_cx != out_cx || target.converter.dst_cy != out_cy ||
                         target.converter.src_cx != cx || target.converter.src_cy != cy;
    if (!target.converter.prepare(cx, cy, out_cx, out_cy, dst_format, SWS_BICUBIC,
                                  target.info.colorspace == VIDEO_CS_601, target.info.range == VIDEO_RANGE_FULL))
        return;
    if (changed || target.frame.planes[0].empty()) {
        for (auto &plane : target.frame.planes)
            plane.clear();
        const int planes = av_pix_fmt_count_planes(dst_format);
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(dst_format);
        for (int i = 0; i < planes; ++i) {
            const int line = av_image_get_linesize(dst_format, int(out_cx), i);
            const uint32_t rows = i > 0 && desc ? uint32_t(AV_CEIL_RSHIFT(int(out_cy), desc->log2_chroma_h)) : out_cy;
            target.frame.planes[i].assign(size_t(line) * rows, 0);
            target.frame.linesize[i] = uint32_t(line);
        }
    }
    rir_video_data data{};
    uint8_t *dst[4] = {};
    int dst_linesize[4] = {};
    for (int i = 0; i < 4 && i < MAX_AV_PLANES; ++i) {
        if (target.frame.planes[i].empty())
            continue;
        dst[i] = target.frame.planes[i].data();
        dst_linesize[i] = int(target.frame.linesize[i]);
        data.data[i] = dst[i];
        data.linesize[i] = target.frame.linesize[i];
    }
    if (!target.converter.run(bgra, linesize, dst, dst_linesize))
        return;
    data.timestamp = ts;
    target.callback(target.param, &data);
}

void on_mixed_audio(void *param, size_t, audio_data *data)
{
    auto *target = static_cast<AudioTarget *>(param);
    const size_t channels = vex::encoder::channels(target->encoder);
    const uint32_t rate = vex::encoder::sample_rate(target->encoder);
    std::lock_guard lock(target->mutex);
    target->buffered.resize(std::min<size_t>(channels, MAX_AV_PLANES));
    for (size_t c = 0; c < target->buffered.size(); ++c) {
        std::vector<float> &plane = target->buffered[c];
        const float *in = reinterpret_cast<const float *>(data->data[c]);
        if (in)
            plane.insert(plane.end(), in, in + data->frames);
        else
            plane.insert(plane.end(), data->frames, 0.0f);
        const size_t limit = size_t(rate * kMaxAheadMs / 1000);
        if (plane.size() > limit)
            plane.erase(plane.begin(), plane.begin() + std::ptrdiff_t(plane.size() - limit));
    }
}

// Takes frame_size samples per channel from the buffer into `out` (one vector per channel); false when short.
bool take_buffered(AudioTarget &target, size_t channels, size_t frame_size, std::vector<std::vector<float>> &out)
{
    std::lock_guard lock(target.mutex);
    if (target.buffered.size() < channels)
        return false;
    for (size_t c = 0; c < channels; ++c)
        if (target.buffered[c].size() < frame_size)
            return false;
    out.assign(channels, {});
    for (size_t c = 0; c < channels; ++c) {
        std::vector<float> &plane = target.buffered[c];
        out[c].assign(plane.begin(), plane.begin() + std::ptrdiff_t(frame_size));
        plane.erase(plane.begin(), plane.begin() + std::ptrdiff_t(frame_size));
    }
    return true;
}

// Hands the encoder the audio that covers the frame slots since it joined: the mixer's samples
// while they keep up, silence where the mixer lags the video clock by more than kMaxLagMs (no mixer, or
// frames rendered faster than real time).
void push_audio(Pipeline &p, AudioTarget &target)
{
    rir_encoder_t *encoder = target.encoder;
    if (!encoder->data)
        return;
    audio_convert_info info{};
    info.samples_per_sec = vex::encoder::sample_rate(encoder);
    info.format = AUDIO_FORMAT_FLOAT_PLANAR;
    info.speakers = speaker_layout(vex::encoder::channels(encoder));
    if (encoder->info.get_audio_info)
        encoder->info.get_audio_info(encoder->data, &info);
    const size_t frame_size = encoder->info.get_frame_size ? encoder->info.get_frame_size(encoder->data) : 1024;
    if (!frame_size || !info.samples_per_sec)
        return;
    auto start = p.audio_start.find(encoder);
    if (start == p.audio_start.end())
        start = p.audio_start.emplace(encoder, p.slot).first;
    // The slots since it joined, those the render thread missed included: late pictures take no
    // sound away.
    const uint64_t frames = p.slot - start->second + 1;
    const uint64_t wanted = frames * p.fps_den * info.samples_per_sec / p.fps_num;
    const uint64_t max_lag = info.samples_per_sec * kMaxLagMs / 1000;
    const size_t channels = std::min<size_t>(size_t(info.speakers ? info.speakers : 2), MAX_AV_PLANES);
    const bool planar = info.format == AUDIO_FORMAT_FLOAT_PLANAR;
    std::vector<std::vector<float>> samples;
    while (target.samples_sent + frame_size <= wanted) {
        if (!take_buffered(target, channels, frame_size, samples)) {
            if (wanted - target.samples_sent < max_lag + frame_size)
                break; // the mixer's next tick is still to come
            samples.assign(channels, std::vector<float>(frame_size, 0.0f));
        }
        vex::encoder::PendingFrame frame;
        if (planar) {
            for (size_t c = 0; c < channels; ++c) {
                const auto *bytes = reinterpret_cast<const uint8_t *>(samples[c].data());
                frame.planes[c].assign(bytes, bytes + frame_size * sizeof(float));
                frame.linesize[c] = uint32_t(frame_size * sizeof(float));
            }
        } else {
            std::vector<float> interleaved(frame_size * channels);
            for (size_t i = 0; i < frame_size; ++i)
                for (size_t c = 0; c < channels; ++c)
                    interleaved[i * channels + c] = samples[c][i];
            const auto *bytes = reinterpret_cast<const uint8_t *>(interleaved.data());
            frame.planes[0].assign(bytes, bytes + interleaved.size() * sizeof(float));
            frame.linesize[0] = uint32_t(interleaved.size() * sizeof(float));
        }
        frame.frames = uint32_t(frame_size);
        frame.pts = int64_t(target.samples_sent);
        target.samples_sent += frame_size;
        vex::encoder::push_frame(encoder, std::move(frame));
    }
}

// Reads one video's frame and feeds every encoder and raw sink that takes it. The converters read
// the rendered texture itself (the graphics lock keeps it still): no copy comes before them.
void feed_video(Pipeline &p, video_t *video)
{
    gs_texture_t *texture = vex::core::video_texture(video);
    if (!texture)
        return; // not rendered (a view that was removed): no frame
    const QImage frame = vex::gs::texture_to_qimage(texture);
    if (frame.isNull())
        return;
    const uint32_t cx = uint32_t(frame.width()), cy = uint32_t(frame.height());
    const uint8_t *data = frame.constBits();
    const uint32_t linesize = uint32_t(frame.bytesPerLine());
    bool skipped = false;
    for (VideoTarget &target : p.video) {
        if (target.video != video)
            continue;
        rir_encoder_t *encoder = target.encoder;
        const uint32_t divisor = encoder->frame_rate_divisor ? encoder->frame_rate_divisor : 1;
        if (!encoder->slot_started) {
            encoder->first_slot = p.slot;
            encoder->slot_started = true;
        }
        // With a divisor, the frame of the first slot of each of its periods; after missed slots, the
        // first frame rendered in the period.
        const int64_t pts = int64_t((p.slot - encoder->first_slot) / divisor);
        if (pts < encoder->next_pts)
            continue;
        if (!convert(target, texture, data, linesize, cx, cy, pts))
            skipped = true;
    }
    const uint64_t ts = os_gettime_ns();
    for (auto &raw : p.raw)
        if (raw->video == video)
            deliver_raw(*raw, data, linesize, cx, cy, ts);
    // A frame that some encoder could not take counts once in its video's skipped frames.
    if (skipped)
        vex_video_output_count_skipped(video);
}

// After each tick, with the graphics lock held.
void on_frame(void *)
{
    Pipeline &p = pipeline();
    std::lock_guard lock(p.mutex);
    if (p.video.empty() && p.audio.empty() && p.raw.empty())
        return;
    p.slot = vex::core::frame_slot();
    video_t *videos[16] = {};
    size_t count = 0;
    auto note = [&](video_t *video) {
        if (std::find(videos, videos + count, video) == videos + count && count < std::size(videos))
            videos[count++] = video;
    };
    for (const VideoTarget &target : p.video)
        note(target.video);
    for (const auto &raw : p.raw)
        note(raw->video);
    for (size_t i = 0; i < count; ++i)
        feed_video(p, videos[i]);
    for (auto &target : p.audio)
        push_audio(p, *target);
}

// Graphics lock and pipeline mutex held.
void connect_locked(Pipeline &p)
{
    const bool want = !p.video.empty() || !p.audio.empty() || !p.raw.empty();
    if (want && !p.connected) {
        vex::core::add_frame_callback(on_frame, nullptr);
        p.connected = true;
    } else if (!want && p.connected) {
        vex::core::remove_frame_callback(on_frame, nullptr);
        p.connected = false;
    }
}

} // namespace

void pipeline_add_raw_video(video_t *video, const video_scale_info &info, RawVideoCallback callback, void *param)
{
    if (!callback)
        return;
    if (!video)
        video = vex::core::main_video();
    rir_enter_graphics();
    Pipeline &p = pipeline();
    {
        std::lock_guard lock(p.mutex);
        auto target = std::make_unique<RawTarget>();
        target->video = video;
        target->info = info;
        target->callback = callback;
        target->param = param;
        p.raw.push_back(std::move(target));
        vex::core::video_use(video, 1);
        connect_locked(p);
    }
    rir_leave_graphics();
}

void pipeline_remove_raw_video(RawVideoCallback callback, void *param)
{
    rir_enter_graphics();
    Pipeline &p = pipeline();
    {
        std::lock_guard lock(p.mutex);
        std::erase_if(p.raw, [&](const std::unique_ptr<RawTarget> &t) {
            if (t->callback != callback || t->param != param)
                return false;
            vex::core::video_use(t->video, -1);
            return true;
        });
        connect_locked(p);
    }
    rir_leave_graphics();
}

void pipeline_add(rir_encoder_t *const *video, size_t video_count, rir_encoder_t *const *audio, size_t audio_count)
{
    // Taking the graphics lock first keeps the order of the render thread (graphics, then pipeline).
    rir_enter_graphics();
    Pipeline &p = pipeline();
    const video_output_info *voi = video_output_get_info(vex::core::main_video());
    {
        std::lock_guard lock(p.mutex);
        if (!p.connected && voi && voi->fps_num && voi->fps_den) {
            p.fps_num = voi->fps_num;
            p.fps_den = voi->fps_den;
        }
        for (size_t i = 0; i < video_count; ++i) {
            if (!video[i])
                continue;
            const bool known = std::any_of(p.video.begin(), p.video.end(),
                                           [&](const VideoTarget &t) { return t.encoder == video[i]; });
            if (!known) {
                VideoTarget target;
                target.encoder = video[i];
                target.video = video[i]->video ? video[i]->video : vex::core::main_video();
                vex::core::video_use(target.video, 1);
                p.video.push_back(std::move(target));
            }
        }
        for (size_t i = 0; i < audio_count; ++i) {
            if (!audio[i])
                continue;
            const bool known =
                std::any_of(p.audio.begin(), p.audio.end(), [&](const auto &t) { return t->encoder == audio[i]; });
            if (!known) {
                auto target = std::make_unique<AudioTarget>();
                target->encoder = audio[i];
                audio_t *mixer = audio[i]->audio ? audio[i]->audio : rir_get_audio();
                if (mixer && audio_output_connect(mixer, audio[i]->mixer_idx, on_mixed_audio, target.get()))
                    target->source = mixer;
                p.audio.push_back(std::move(target));
                p.audio_start.erase(audio[i]);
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
            if (vex::encoder::sink_count(encoder) > 1)
                continue;
            for (auto it = p.video.begin(); it != p.video.end();) {
                if (it->encoder == encoder) {
                    vex::core::video_use(it->video, -1);
                    it = p.video.erase(it);
                } else {
                    ++it;
                }
            }
            std::erase_if(p.audio, [&](const std::unique_ptr<AudioTarget> &t) {
                if (t->encoder != encoder)
                    return false;
                // Waits for a running delivery, so the target can go.
                if (t->source)
                    audio_output_disconnect(t->source, encoder->mixer_idx, on_mixed_audio, t.get());
                return true;
            });
            p.audio_start.erase(encoder);
        }
        connect_locked(p);
    }
    rir_leave_graphics();
}

} // namespace vex::output
