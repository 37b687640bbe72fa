/*
 * Converts one video frame to a QImage on the CPU, by one of three paths picked from its pixel
 * format. Planar and semi-planar 4:2:0 YUV goes through a fixed-point matrix pixel by pixel,
 * formats that QImage can hold are copied row for row, and the rest is left to Qt. The first two
 * paths read mapped memory, so map() comes before them and unmap() after the result owns its
 * pixels. An invalid frame or a failed mapping gives a null image.
 */
#include "video-frame-image.h"

#include <QVideoFrameFormat>

#include <algorithm>
#include <cmath>

namespace {

inline uchar clamp8(int value)
{
    return uchar(std::clamp(value, 0, 255));
}

// A YUV to RGB matrix in 8.8 fixed point.
struct YuvMatrix
{
    int yOffset;
    int yScale;
    int rv;
    int gu;
    int gv;
    int bu;
};

// The matrix of the frame's own colour space and range; a frame that names none is taken as
// video range, BT.709 above standard definition and BT.601 at or below it.
YuvMatrix matrixOf(const QVideoFrameFormat &format, int height)
{
    // BT.601 weights are the starting value, so any colour space without its own case keeps them.
    // Of frames that name none, a height of 720 gets BT.709 and 576 stays here.
    double kr = 0.299;
    double kb = 0.114;
    switch (format.colorSpace()) {
    case QVideoFrameFormat::ColorSpace_BT709:
        kr = 0.2126;
        kb = 0.0722;
        break;
    case QVideoFrameFormat::ColorSpace_BT2020:
        kr = 0.2627;
        kb = 0.0593;
        break;
    case QVideoFrameFormat::ColorSpace_Undefined:
        if (height > 576) {
            kr = 0.2126;
            kb = 0.0722;
        }
        break;
    default:
        break;
    }
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    const double kg = 1.0 - kr - kb;
    // Video range spreads luma 16..235 and chroma 16..240 over 0..255. The luma factor 255/219 is
    // stored as 298, so 235 becomes (219 * 298 + 128) >> 8 = 255.
    const double yScale = full ? 1.0 : 255.0 / 219.0;
    const double cScale = full ? 1.0 : 255.0 / 224.0;
    const auto fixed = [](double value) { return int(std::lround(value * 256.0)); };
    return {full ? 0 : 16,
            fixed(yScale),
            fixed(2.0 * (1.0 - kr) * cScale),
            fixed(2.0 * kb * (1.0 - kb) / kg * cScale),
            fixed(2.0 * kr * (1.0 - kr) / kg * cScale),
            fixed(2.0 * (1.0 - kb) * cScale)};
}

inline QRgb yuvToRgb(const YuvMatrix &m, int y, int u, int v)
{
    const int c = (y - m.yOffset) * m.yScale;
    const int d = u - 128;
    const int e = v - 128;
    // Adding 128 rounds to nearest before the shift drops the 8 fraction bits. For video-range
    // BT.601, Y 81, U 90, V 240 gives red 65306 >> 8 = 255 and blue -110 >> 8 = -1, which the
    // clamp turns into 0.
    return qRgb(clamp8((c + m.rv * e + 128) >> 8), clamp8((c - m.gu * d - m.gv * e + 128) >> 8),
                clamp8((c + m.bu * d + 128) >> 8));
}

QImage fromYuv(QVideoFrame &frame, bool semiPlanar, bool swapUv)
{
    const int width = frame.width();
    const int height = frame.height();
    const YuvMatrix matrix = matrixOf(frame.surfaceFormat(), height);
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
        // Each chroma row serves two luma rows, and each sample two columns. In the interleaved
        // case x = 5 reads bytes 4 and 5 of the row, the same pair as x = 4.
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
            line[x] = yuvToRgb(matrix, ys[x], u, v);
        }
    }
    return image;
}

} // namespace

QImage vex_video_frame_image(const QVideoFrame &source)
{
    if (!source.isValid())
        return {};
    // map() is not const, so it needs a handle of its own; copying a QVideoFrame shares the
    // picture data.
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
        // This QImage only wraps the mapped memory, so copy() must detach the pixels before
        // unmap() below.
        image = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), direct).copy();
    }
    frame.unmap();
    return image;
}
