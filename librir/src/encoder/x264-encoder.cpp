// "rir_x264": H.264 through FFmpeg's libx264 wrapper.
#include "encoder/av-packets.h"
#include "encoder/colour-tags.h"
#include "encoder/encoder-internal.h"

#include "rir/rir-data.h"
#include "rir/rir-properties.h"
#include "rir/rir-video.h"
#include "rir/base.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/opt.h>
}

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace vex::encoder {
namespace {

// State of one encoder instance: x264_create allocates it, the callbacks get it back as their
// `data` pointer, and x264_destroy frees it. Codec context and frame belong to this struct;
// `encoder` is only borrowed and is not freed here.
struct X264
{
    rir_encoder_t *encoder = nullptr;
    AVCodecContext *context = nullptr;
    // A reusable shell with format and size but no pixel memory of its own; x264_encode points its
    // planes at the incoming frame on each call.
    AVFrame *frame = nullptr;
    // One send can yield no packet or several, so what the codec returns waits here and is handed
    // out through x264_encode.
    AvPacketQueue packets;
    // Copy of the codec's global headers, taken once after opening. It is not changed afterwards,
    // so the pointer given out by x264_extra_data stays valid until x264_destroy.
    std::vector<uint8_t> extra;
    // With a fixed spacing, key frames fall on the frames' times, not on a count of the frames
    // taken: an encoder that skips frames keeps them where the other tracks of its stream have
    // theirs. In pts units; 0 leaves them to x264.
    int64_t key_interval = 0;
    // The first pts at which a key frame is forced again. It starts at 0, so the first frame at or
    // after pts 0 becomes one; it is unused while key_interval is 0.
    int64_t next_key_pts = 0;
};

// Bitrate and buffer size are in thousands of bits, as configure multiplies both by 1000;
// keyint_sec is in seconds, with 0 leaving the spacing automatic.
void x264_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "rate_control", "CBR");
    rir_data_set_default_int(settings, "bitrate", 2500);
    rir_data_set_default_bool(settings, "use_bufsize", false);
    rir_data_set_default_int(settings, "buffer_size", 2500);
    rir_data_set_default_int(settings, "crf", 23);
    rir_data_set_default_int(settings, "cqp", 23);
    rir_data_set_default_int(settings, "keyint_sec", 0);
    rir_data_set_default_string(settings, "preset", "veryfast");
    rir_data_set_default_string(settings, "profile", "");
    rir_data_set_default_string(settings, "tune", "");
    rir_data_set_default_string(settings, "x264opts", "");
    rir_data_set_default_int(settings, "bf", 2);
}

// Only the value the chosen rate control uses is offered: a bitrate for CBR, ABR and VBR, the CRF or
// the CQP value for those.
bool x264_rate_control_changed(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    const char *chosen = rir_data_get_string(settings, "rate_control");
    // A null string becomes an empty one, which matches neither CRF nor CQP, so the bitrate field
    // is the one shown.
    const std::string rc = chosen ? chosen : "";
    rir_property_set_visible(rir_properties_get(props, "bitrate"), rc != "CRF" && rc != "CQP");
    rir_property_set_visible(rir_properties_get(props, "crf"), rc == "CRF");
    rir_property_set_visible(rir_properties_get(props, "cqp"), rc == "CQP");
    return true;
}

rir_properties_t *x264_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *rc =
        rir_properties_add_list(props, "rate_control", "Rate Control", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    for (const char *mode : {"CBR", "ABR", "VBR", "CRF", "CQP"})
        rir_property_list_add_string(rc, mode, mode);
    // Ties the list to the callback that shows or hides the bitrate, crf and cqp fields, so those
    // property names must match the ones looked up there.
    rir_property_set_modified_callback(rc, x264_rate_control_changed);
    rir_properties_add_int(props, "bitrate", "Bitrate", 50, 100000, 50);
    rir_properties_add_int(props, "crf", "CRF", 0, 51, 1);
    rir_properties_add_int(props, "cqp", "CQP", 0, 51, 1);
    rir_properties_add_int(props, "keyint_sec", "Keyframe Interval (seconds, 0=auto)", 0, 20, 1);
    rir_property_t *preset =
        rir_properties_add_list(props, "preset", "CPU Usage Preset", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    for (const char *name : {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower"})
        rir_property_list_add_string(preset, name, name);
    rir_property_t *profile =
        rir_properties_add_list(props, "profile", "Profile", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    for (const char *name : {"", "baseline", "main", "high"})
        rir_property_list_add_string(profile, name[0] ? name : "(None)", name);
    rir_properties_add_int(props, "bf", "B-frames", 0, 16, 1);
    rir_properties_add_text(props, "x264opts", "x264 Options (separated by space)", RIR_TEXT_DEFAULT);
    return props;
}

// "key=value key2=value2" (or ':' separated) into libx264's own option string.
std::string x264_params(const char *text)
{
    QStringList parts =
        QString::fromUtf8(text ? text : "").split(QRegularExpression(QStringLiteral("[\\s:]+")), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString &part : parts)
        if (part.contains(QLatin1Char('=')) && !part.startsWith(QLatin1Char('=')))
            kept << part;
    return kept.join(QLatin1Char(':')).toStdString();
}

// Fills the codec context from the video output's timing and the settings. It must run before
// avcodec_open2, because libx264 reads these fields and private options when it opens.
bool configure(X264 *x, rir_data_t *settings)
{
    AVCodecContext *c = x->context;
    const rir_encoder_t *encoder = x->encoder;
    const video_output_info *voi = video_output_get_info(encoder->video);
    const uint32_t divisor = encoder->frame_rate_divisor ? encoder->frame_rate_divisor : 1;
    c->width = int(rir_encoder_get_width(encoder));
    c->height = int(rir_encoder_get_height(encoder));
    // Must agree with the I420 format requested in x264_video_info and with the three planes set
    // in x264_encode; change them together.
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick lasts one encoded frame, divisor included. At 60000/1001 fps with divisor 2 the
    // time base is 2002/60000 s, about 29.97 frames per second, and framerate is its inverse.
    c->time_base = AVRational{int(voi->fps_den * divisor), int(voi->fps_num)};
    c->framerate = AVRational{int(voi->fps_num), int(voi->fps_den * divisor)};
    apply_colour_tags(c, colour_tags(voi->colorspace, voi->range));
    // Puts the parameter sets into extradata instead of repeating them in the stream; x264_create
    // copies them from there.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    const std::string rc = rir_data_get_string(settings, "rate_control");
    const int64_t bitrate = rir_data_get_int(settings, "bitrate") * 1000;
    const bool use_buf = rir_data_get_bool(settings, "use_bufsize");
    // Without a buffer size of its own, the buffer holds one second at the target bitrate: 2500
    // gives 2,500,000 bits.
    const int64_t buffer =
        (use_buf ? rir_data_get_int(settings, "buffer_size") : rir_data_get_int(settings, "bitrate")) * 1000;
    if (rc == "CRF") {
        av_opt_set_double(c->priv_data, "crf", double(rir_data_get_int(settings, "crf")), 0);
        // CRF aims at quality, not at a rate, so the bitrate acts only as a ceiling here, and only
        // when a buffer is asked for.
        if (use_buf) {
            c->rc_max_rate = bitrate;
            c->rc_buffer_size = int(buffer);
        }
    } else if (rc == "CQP") {
        av_opt_set_int(c->priv_data, "qp", rir_data_get_int(settings, "cqp"), 0);
    } else {
        c->bit_rate = bitrate;
        c->rc_buffer_size = int(buffer);
        // CBR pins the minimum and maximum to the target and signals it through nal-hrd, VBR sets
        // only the maximum, and ABR sets neither.
        if (rc == "CBR") {
            c->rc_max_rate = bitrate;
            c->rc_min_rate = bitrate;
            av_opt_set(c->priv_data, "nal-hrd", "cbr", 0);
        } else if (rc == "VBR") {
            c->rc_max_rate = bitrate;
        }
    }
    const double fps = double(voi->fps_num) / double(voi->fps_den * divisor);
    const int64_t keyint_sec = rir_data_get_int(settings, "keyint_sec");
    // Seconds become a whole number of frames, rounded to nearest: 2 s at 29.97 fps is 59.94, so
    // 60. Without a set interval the limit is ten seconds, here 300 frames.
    c->gop_size = keyint_sec > 0 ? int(double(keyint_sec) * fps + 0.5) : int(fps * 10.0 + 0.5);
    if (keyint_sec > 0)
        c->keyint_min = c->gop_size;
    c->max_b_frames = int(rir_data_get_int(settings, "bf"));
    c->thread_count = 0;

    const char *preset = rir_data_get_string(settings, "preset");
    if (preset && *preset)
        av_opt_set(c->priv_data, "preset", preset, 0);
    const char *profile = rir_data_get_string(settings, "profile");
    if (profile && *profile)
        av_opt_set(c->priv_data, "profile", profile, 0);
    const char *tune = rir_data_get_string(settings, "tune");
    if (tune && *tune)
        av_opt_set(c->priv_data, "tune", tune, 0);
    // The user's options come first and the scene-cut setting is appended, joined by a colon only
    // if something precedes it.
    std::string params = x264_params(rir_data_get_string(settings, "x264opts"));
    // Fixed key-frame spacing, or tracks that must keep their key frames in step: no scene-cut key frames.
    const bool fixed_spacing = keyint_sec > 0 || rir_data_get_bool(settings, "disable_scenecut");
    if (fixed_spacing)
        params += std::string(params.empty() ? "" : ":") + "scenecut=0";
    // The frame count serves directly as a pts distance because one time-base tick is one frame.
    // The lower bound of 1 keeps the division in x264_encode away from zero.
    x->key_interval = fixed_spacing ? std::max(c->gop_size, 1) : 0;
    x->next_key_pts = 0;
    if (!params.empty())
        av_opt_set(c->priv_data, "x264-params", params.c_str(), 0);
    return true;
}

// Accepts null and a half-built instance, so x264_create can use it when opening fails before the
// frame exists.
void x264_destroy(void *data)
{
    auto *x = static_cast<X264 *>(data);
    if (!x)
        return;
    x->packets.clear();
    av_frame_free(&x->frame);
    avcodec_free_context(&x->context);
    delete x;
}

void *x264_create(rir_data_t *settings, rir_encoder_t *encoder)
{
    if (!encoder->video) {
        blog(LOG_WARNING, "[x264] encoder '%s' has no video", encoder->name.c_str());
        return nullptr;
    }
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        blog(LOG_WARNING, "[x264] libx264 is not available");
        return nullptr;
    }
    auto *x = new X264;
    x->encoder = encoder;
    x->context = avcodec_alloc_context3(codec);
    configure(x, settings);
    if (avcodec_open2(x->context, codec, nullptr) < 0) {
        blog(LOG_WARNING, "[x264] failed to open the encoder of '%s'", encoder->name.c_str());
        x264_destroy(x);
        return nullptr;
    }
    // Published after a successful open, so code outside this encoder can read the spacing in use;
    // 0 means x264 chooses it.
    encoder->key_frame_interval.store(x->key_interval);
    x->frame = av_frame_alloc();
    x->frame->format = x->context->pix_fmt;
    x->frame->width = x->context->width;
    x->frame->height = x->context->height;
    // Extradata exists only once the codec is open, so this copy cannot move above avcodec_open2.
    if (x->context->extradata_size > 0)
        x->extra.assign(x->context->extradata, x->context->extradata + x->context->extradata_size);
    blog(LOG_INFO, "[x264] encoder '%s': %dx%d, rate control %s, bitrate %lld, keyint %d, bf %d", encoder->name.c_str(),
         x->context->width, x->context->height, rir_data_get_string(settings, "rate_control"),
         rir_data_get_int(settings, "bitrate"), x->context->gop_size, x->context->max_b_frames);
    return x;
}

// FFmpeg calls this when its last reference goes. It deletes only the heap-held shared_ptr; the
// block itself is freed when no other owner remains.
void release_block(void *opaque, uint8_t *)
{
    delete static_cast<std::shared_ptr<uint8_t[]> *>(opaque);
}

// A buffer reference that keeps the block alive for as long as FFmpeg holds it; null without a block.
AVBufferRef *reference_block(const FrameBlock *block)
{
    if (!block || !block->bytes)
        return nullptr;
    auto *keep = new std::shared_ptr<uint8_t[]>(block->bytes);
    AVBufferRef *ref = av_buffer_create(keep->get(), block->size, release_block, keep, AV_BUFFER_FLAG_READONLY);
    // On failure FFmpeg never calls release_block, so the holder has to be deleted here.
    if (!ref)
        delete keep;
    return ref;
}

// Sends one frame, or a flush when `frame` is null, then collects finished packets and hands out
// at most one. Returning true with `received` false is normal while the codec still holds frames
// back.
bool x264_encode(void *data, encoder_frame *frame, encoder_packet *packet, bool *received)
{
    auto *x = static_cast<X264 *>(data);
    *received = false;
    int ret;
    if (frame) {
        for (int i = 0; i < 3; ++i) {
            x->frame->data[i] = frame->data[i];
            x->frame->linesize[i] = int(frame->linesize[i]);
        }
        x->frame->pts = frame->pts;
        // Reads and clears the request in one atomic step, so each request forces one key frame
        // and one arriving meanwhile waits for the next frame.
        bool key = x->encoder->request_keyframe.exchange(false);
        if (x->key_interval > 0 && frame->pts >= x->next_key_pts)
            key = true;
        // Moves to the next multiple of the interval instead of adding to the current pts, so the
        // grid never drifts. With interval 60, a key frame at 61 (60 was skipped) or one requested
        // at 90 both give 120.
        if (key && x->key_interval > 0)
            x->next_key_pts = (frame->pts / x->key_interval + 1) * x->key_interval;
        // The frame object is reused, so the type must be reset to NONE, or one forced key frame
        // would force all later ones.
        x->frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        // A frame in a block goes in by reference (FFmpeg copies a frame it cannot reference).
        x->frame->buf[0] = reference_block(encoding_frame_block());
        ret = avcodec_send_frame(x->context, x->frame);
        // The codec holds its own reference by now; dropping this one keeps the reused frame from
        // leaking a reference per call. Without a block it is null and nothing happens.
        av_buffer_unref(&x->frame->buf[0]);
    } else {
        ret = avcodec_send_frame(x->context, nullptr);
        // Flushing again after the first time reports end of stream. That counts as success, so
        // repeated null calls can fetch the remaining packets one by one.
        if (ret == AVERROR_EOF)
            ret = 0;
    }
    if (ret < 0 || !x->packets.drain(x->context))
        return false;
    x->packets.take(packet, received, RIR_ENCODER_VIDEO, x->context->time_base);
    // Key frames get the higher priority, 3 against 1 for other packets.
    if (*received)
        packet->priority = packet->keyframe ? 3 : 1;
    return true;
}

bool x264_update(void *data, rir_data_t *settings)
{
    auto *x = static_cast<X264 *>(data);
    // Only the bitrate changes while running.
    const int64_t bitrate = rir_data_get_int(settings, "bitrate") * 1000;
    // configure sets bit_rate only for the bitrate modes, and a zero or negative setting is
    // ignored. The call still reports success.
    if (bitrate > 0 && x->context->bit_rate > 0) {
        x->context->bit_rate = bitrate;
        x->context->rc_max_rate = bitrate;
    }
    return true;
}

// Lends a pointer into the instance's own vector; the caller must not free it or use it after
// x264_destroy.
bool x264_extra_data(void *data, uint8_t **extra, size_t *size)
{
    auto *x = static_cast<X264 *>(data);
    if (x->extra.empty())
        return false;
    *extra = x->extra.data();
    *size = x->extra.size();
    return true;
}

void x264_video_info(void *, video_scale_info *info)
{
    info->format = VIDEO_FORMAT_I420;
}

const char *x264_name(void *)
{
    return "x264";
}

} // namespace

void register_x264()
{
    rir_encoder_info info{};
    info.id = "rir_x264";
    info.type = RIR_ENCODER_VIDEO;
    info.codec = "h264";
    info.get_name = x264_name;
    info.create = x264_create;
    info.destroy = x264_destroy;
    info.encode = x264_encode;
    info.get_defaults = x264_defaults;
    info.get_properties = x264_properties;
    info.update = x264_update;
    info.get_extra_data = x264_extra_data;
    info.get_video_info = x264_video_info;
    // Announces that the bitrate may change while running, which x264_update carries out.
    info.caps = RIR_ENCODER_CAP_DYN_BITRATE;
    rir_register_encoder(&info);
}

} // namespace vex::encoder
