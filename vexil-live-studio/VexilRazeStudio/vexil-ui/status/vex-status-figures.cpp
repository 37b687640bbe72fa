/*
 * Turns raw counters and rates into the figures, severity levels, colours and texts of a status
 * display. The functions keep no state: the baselines of the drop counters belong to the caller,
 * who passes them to the rebase functions by reference and has to keep them between calls. The
 * percentages that result are in the form the level and text functions take, with levels rising
 * from 0 to 2.
 */
#include "vex-status-figures.h"

#include <algorithm>
#include <cmath>

namespace vex::status {

static double percentOf(double dropped, double total)
{
    return total > 0.0 ? 100.0 * dropped / total : 0.0;
}

DropFigures rebaseFrames(uint32_t total, uint32_t dropped, uint32_t &firstTotal, uint32_t &firstDropped)
{
    // A counter below its baseline has restarted, so counting begins anew from the current values;
    // this also keeps the unsigned subtractions from wrapping. With baselines 100 and 5, counters
    // 400 and 20 give 15 of 300, or 5.0%.
    if (total < firstTotal || dropped < firstDropped) {
        firstTotal = total;
        firstDropped = dropped;
        return {};
    }
    DropFigures figures;
    figures.dropped = dropped - firstDropped;
    figures.total = total - firstTotal;
    figures.percent = percentOf(figures.dropped, figures.total);
    return figures;
}

NetworkFigures rebaseNetwork(int32_t total, int32_t dropped, int32_t &firstTotal, int32_t &firstDropped)
{
    if (total < 0 || dropped < 0) {
        total = 0;
        dropped = 0;
    }
    // Here a restart moves the baseline to 0, so the new counts show at once: baselines 900 and 10
    // with counters 50 and 2 give 2 of 50, or 4.0%.
    if (total < firstTotal || dropped < firstDropped) {
        firstTotal = 0;
        firstDropped = 0;
    }
    NetworkFigures figures;
    figures.dropped = dropped - firstDropped;
    figures.total = total - firstTotal;
    figures.percent = percentOf(figures.dropped, figures.total);
    return figures;
}

QColor congestionColor(float current, float previous)
{
    float average = (current + previous) * 0.5f;
    // Rises show at once and falls are averaged: 0.75 after 0.25 stays 0.75, while 0.25 after 0.75
    // gives 0.5, which is yellow.
    if (average < current)
        average = current;
    average = std::min(average, 1.0f);
    constexpr float epsilon = 0.0001f;
    if (average < epsilon)
        return QColor(0, 255, 0);
    if (std::fabs(average - 1.0f) < epsilon)
        return QColor(255, 0, 0);
    const int red = int(std::min(2.0f * average, 1.0f) * 255.0f);
    const int green = int(std::min(2.0f * (1.0f - average), 1.0f) * 255.0f);
    return QColor(red, green, 0);
}

int fpsLevel(double active, double target)
{
    if (active < 0.8 * target)
        return 2;
    if (active < 0.95 * target)
        return 1;
    return 0;
}

int dropLevel(double percent, uint32_t total, double targetFps)
{
    // Requires five seconds' worth of frames, 150 at 30 fps, so a few early drops raise no level.
    const bool enough = 5.0 * targetFps <= double(total);
    if (percent > 5.0 && enough)
        return 2;
    if (percent > 1.0 && enough)
        return 1;
    return 0;
}

int networkLevel(double percent)
{
    return percent > 5.0 ? 2 : percent > 1.0 ? 1 : 0;
}

QString dropsText(int64_t dropped, int64_t total, double percent)
{
    return QStringLiteral("%1 / %2 (%3%)").arg(dropped).arg(total).arg(percent, 0, 'f', 1);
}

QString diskText(int64_t freeBytes)
{
    const double mib = double(freeBytes) / (1024.0 * 1024.0);
    // The comparison is strict, so exactly 2^30 bytes still reads "1024.0 MB".
    if (freeBytes > (int64_t(1) << 40))
        return QStringLiteral("%1 TB").arg(mib / (1024.0 * 1024.0), 0, 'f', 1);
    if (freeBytes > (int64_t(1) << 30))
        return QStringLiteral("%1 GB").arg(mib / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(mib, 0, 'f', 1);
}

QString megabytesText(double megabytes)
{
    if (megabytes > 1024.0)
        return QStringLiteral("%1 GiB").arg(megabytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MiB").arg(megabytes, 0, 'f', 1);
}

QString bitrateText(double kbps)
{
    if (kbps >= 10000.0)
        return QStringLiteral("%1 Mb/s").arg(kbps / 1000.0, 0, 'f', 0);
    return QStringLiteral("%1 kb/s").arg(kbps, 0, 'f', 0);
}

QString noticeText(QString text, long long count, double percent)
{
    return text.replace(QStringLiteral("%1"), QString::number(count))
        .replace(QStringLiteral("%2"), QString::number(percent, 'f', 1));
}

} // namespace vex::status
