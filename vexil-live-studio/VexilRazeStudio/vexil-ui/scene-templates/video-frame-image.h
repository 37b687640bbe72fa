#pragma once
// A video frame's picture converted on the CPU: the planar and semi-planar
// YUV formats the media backends decode into (in the frame's own colour space
// and range), and the formats a QImage holds as they are. Other formats go
// through Qt's own conversion, which on a machine without a graphics adapter
// sets up a software GL context for each frame.
#include <QImage>
#include <QVideoFrame>

QImage vex_video_frame_image(const QVideoFrame &frame);
