#pragma once
// Pure figures of the status bar and panel: counters against their baselines,
// the congestion colour, the state levels and the texts of the values.
#include <QColor>
#include <QString>

#include <cstdint>

namespace vex::status {

// Dropped and total frames since a baseline, with their percentage.
struct DropFigures
{
    uint32_t dropped = 0;
    uint32_t total = 0;
    double percent = 0.0;
};

// A reading below its baseline (a counter that wrapped or restarted) makes the
// baseline take that reading, so the figures start again from 0.
DropFigures rebaseFrames(uint32_t total, uint32_t dropped, uint32_t &firstTotal, uint32_t &firstDropped);

// The same for the signed counters of an output: a restarted output (readings
// below the baselines) counts from 0 again.
struct NetworkFigures
{
    int32_t dropped = 0;
    int32_t total = 0;
    double percent = 0.0;
};
NetworkFigures rebaseNetwork(int32_t total, int32_t dropped, int32_t &firstTotal, int32_t &firstDropped);

// The congestion mark's colour from the current congestion (0..1) and the one
// read at the previous refresh: a falling congestion is smoothed, a rising one is not.
QColor congestionColor(float current, float previous);

// 0 none, 1 warning, 2 error.
int fpsLevel(double active, double target);
// Drops count only once five seconds' worth of frames have been seen.
int dropLevel(double percent, uint32_t total, double targetFps);
int networkLevel(double percent);

QString dropsText(int64_t dropped, int64_t total, double percent);
QString diskText(int64_t freeBytes);
QString megabytesText(double megabytes);
QString bitrateText(double kbps);
// A frame-drop notice's text: "%1" the frame count, "%2" the share with one decimal.
QString noticeText(QString text, long long count, double percent);

} // namespace vex::status
