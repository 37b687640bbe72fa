// Packets that carry the converted frame itself, for outputs that want uncompressed pictures.
#include "virtualcam-output.h"

#include "rir/rir-encoder.h"

#include <cstring>
#include <vector>

namespace vex::virtualcam {
namespace {

// Hands each video frame on as a packet without compressing it. encode packs the planes into one
// buffer kept by the encoder instance and points the packet at it, so a packet's data holds only
// until the next encode or destroy on that instance. The functions here reach the core through the
// callback table that register_frame_copy_encoder fills.
struct FrameCopy
{
    rir_encoder_t *encoder = nullptr;
    std::vector<uint8_t> buffer;
};

void *create(rir_data_t *, rir_encoder_t *encoder)
{
    auto *copy = new FrameCopy;
    copy->encoder = encoder;
    return copy;
}

void destroy(void *data)
{
    delete static_cast<FrameCopy *>(data);
}

// encode relies on this request: it reads exactly three planes, with chroma halved in both
// directions.
void get_video_info(void *, video_scale_info *info)
{
    info->format = VIDEO_FORMAT_I420;
}

// Copies the three I420 planes row by row, dropping the line padding.
bool encode(void *data, encoder_frame *frame, encoder_packet *packet, bool *received)
{
    auto *copy = static_cast<FrameCopy *>(data);
    *received = false;
    // No frame means there is nothing to send; no frames are held back, so the call succeeds
    // without a packet.
    if (!frame)
        return true;
    const uint32_t cx = rir_encoder_get_width(copy->encoder);
    const uint32_t cy = rir_encoder_get_height(copy->encoder);
    if (!cx || !cy || !frame->data[0] || !frame->data[1] || !frame->data[2])
        return false;
    // Chroma sizes round up so that odd pictures keep their last column and row: 5x3 gives 15 luma
    // bytes and two planes of 3x2, 27 in total.
    const uint32_t widths[3] = {cx, (cx + 1) / 2, (cx + 1) / 2};
    const uint32_t heights[3] = {cy, (cy + 1) / 2, (cy + 1) / 2};
    size_t total = 0;
    for (int i = 0; i < 3; ++i)
        total += size_t(widths[i]) * heights[i];
    copy->buffer.resize(total);
    uint8_t *out = copy->buffer.data();
    for (int i = 0; i < 3; ++i) {
        if (frame->linesize[i] < widths[i])
            return false;
        for (uint32_t y = 0; y < heights[i]; ++y) {
            std::memcpy(out, frame->data[i] + size_t(y) * frame->linesize[i], widths[i]);
            out += widths[i];
        }
    }
    const video_output_info *voi = video_output_get_info(rir_encoder_video(copy->encoder));
    packet->data = copy->buffer.data();
    packet->size = copy->buffer.size();
    packet->pts = frame->pts;
    packet->dts = frame->pts;
    // One tick is one frame time, the inverse of the rate: 30000/1001 frames per second gives
    // 1001/30000.
    packet->timebase_num = voi ? int32_t(voi->fps_den) : 1;
    packet->timebase_den = voi ? int32_t(voi->fps_num) : 30;
    packet->type = RIR_ENCODER_VIDEO;
    packet->keyframe = true;
    *received = true;
    return true;
}

} // namespace

void register_frame_copy_encoder()
{
    rir_encoder_info info{};
    info.id = kFrameCopyEncoderId;
    info.type = RIR_ENCODER_VIDEO;
    info.codec = "rawvideo";
    info.get_name = [](void *) { return "Uncompressed frames"; };
    info.create = create;
    info.destroy = destroy;
    info.encode = encode;
    info.get_video_info = get_video_info;
    info.caps = RIR_ENCODER_CAP_INTERNAL;
    rir_register_encoder(&info);
}

} // namespace vex::virtualcam
