#include "video-frame-image.h"

#include <QVideoFrameFormat>

#include <algorithm>

namespace {

inline uchar clamp8(int value)
{
    return uchar(std::clamp(value, 0, 255));
}

// BT.601 limited range, as the preview videos are encoded.
inline QRgb yuvToRgb(int y, int u, int v)
{
    const int c = (y - 16) * 298;
    const int d = u - 128;
    const int e = v - 128;
    return qRgb(clamp8((c + 409 * e + 128) >> 8), clamp8((c - 100 * d - 208 * e + 128) >> 8),
                clamp8((c + 516 * d + 128) >> 8));
}

QImage fromYuv(QVideoFrame &frame, bool semiPlanar, bool swapUv)
{
    const int width = frame.width();
    const int height = frame.height();
    QImage image(width, height, QImage::Format_RGB32);
    const uchar *luma = frame.bits(0);
    const int lumaStride = frame.bytesPerLine(0);
    const uchar *planeU = frame.bits(1);
    const int strideU = frame.bytesPerLine(1);
    const uchar *planeV = semiPlanar ? planeU : frame.bits(2);
    const int strideV = semiPlanar ? strideU : frame.bytesPerLine(2);
    if (!luma || !planeU || !planeV)
        return {};
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *ys = luma + y * lumaStride;
        const uchar *us = planeU + (y / 2) * strideU;
        const uchar *vs = planeV + (y / 2) * strideV;
        for (int x = 0; x < width; ++x) {
            int u = 0;
            int v = 0;
            if (semiPlanar) {
                u = us[(x / 2) * 2];
                v = us[(x / 2) * 2 + 1];
            } else {
                u = us[x / 2];
                v = vs[x / 2];
            }
            if (swapUv)
                std::swap(u, v);
            line[x] = yuvToRgb(ys[x], u, v);
        }
    }
    return image;
}

} // namespace

QImage vex_video_frame_image(const QVideoFrame &source)
{
    if (!source.isValid())
        return {};
    QVideoFrame frame = source;
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    const bool planar = format == QVideoFrameFormat::Format_YUV420P || format == QVideoFrameFormat::Format_YV12;
    const bool semiPlanar = format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
    const QImage::Format direct = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    if (!planar && !semiPlanar && direct == QImage::Format_Invalid)
        return source.toImage();
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    QImage image;
    if (planar || semiPlanar) {
        const bool swapUv = format == QVideoFrameFormat::Format_YV12 || format == QVideoFrameFormat::Format_NV21;
        image = fromYuv(frame, semiPlanar, swapUv);
    } else {
        image = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), direct).copy();
    }
    frame.unmap();
    return image;
}
