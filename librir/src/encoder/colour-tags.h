#pragma once

// The colour description written into encoded video: matrix, primaries, transfer, range and
// chroma siting, from the video's settings.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "rir/rir-video.h"

namespace vex::encoder {

struct ColourTags
{
    AVColorSpace matrix = AVCOL_SPC_BT709;
    AVColorPrimaries primaries = AVCOL_PRI_BT709;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_BT709;
    AVColorRange range = AVCOL_RANGE_MPEG;
    // The converters average each 2x2 block, so chroma sits between the four pixels.
    AVChromaLocation chroma = AVCHROMA_LOC_CENTER;
};

inline ColourTags colour_tags(video_colorspace space, video_range_type range)
{
    ColourTags tags;
    if (space == VIDEO_CS_601) {
        tags.matrix = AVCOL_SPC_SMPTE170M;
        tags.primaries = AVCOL_PRI_SMPTE170M;
        tags.transfer = AVCOL_TRC_SMPTE170M;
    } else if (space == VIDEO_CS_SRGB) {
        tags.transfer = AVCOL_TRC_IEC61966_2_1;
    }
    tags.range = range == VIDEO_RANGE_FULL ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    return tags;
}

inline void apply_colour_tags(AVCodecContext *context, const ColourTags &tags)
{
    context->colorspace = tags.matrix;
    context->color_primaries = tags.primaries;
    context->color_trc = tags.transfer;
    context->color_range = tags.range;
    context->chroma_sample_location = tags.chroma;
}

inline void apply_colour_tags(AVCodecParameters *par, const ColourTags &tags)
{
    par->color_space = tags.matrix;
    par->color_primaries = tags.primaries;
    par->color_trc = tags.transfer;
    par->color_range = tags.range;
    par->chroma_location = tags.chroma;
}

} // namespace vex::encoder
