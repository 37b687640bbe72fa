/*
 * Looks up widths, arrowhead sizes and colours in fixed tables by mode number. A thickness outside
 * its table falls back to entry 0, while an unknown colour mode gives no value and ends up with
 * zero red, green and blue.
 */
#include "VEXStrokeHelper.h"

#include "drawpen-constants.h"

namespace {

constexpr std::array<double, 5> kHighlighterWidths{6, 10, 12, 16, 20};
constexpr std::array<double, 5> kHeadSizes{8, 16, 20, 28, 36};

} // namespace

namespace VEXStrokeHelper {

double getBaseStrokeWidthFromThichnessMode(uint64_t thicknessMode)
{
    const auto &widths = vex::drawpen::kLineWidths;
    return double(widths[thicknessMode < widths.size() ? thicknessMode : 0]);
}

double getStrokeWidthFromThichnessMode(uint64_t thicknessMode, uint64_t brushMode)
{
    // The highlighter reads its own table: mode 2 gives 12, and mode 7 falls back to 6.
    if (brushMode == 1)
        return kHighlighterWidths[thicknessMode < kHighlighterWidths.size() ? thicknessMode : 0];
    return getBaseStrokeWidthFromThichnessMode(thicknessMode);
}

double getHeadWidthFromThichnessMode(uint64_t thicknessMode)
{
    return kHeadSizes[thicknessMode < kHeadSizes.size() ? thicknessMode : 0];
}

// Heads are as long as they are wide.
double getHeadLengthFromThichnessMode(uint64_t thicknessMode)
{
    return getHeadWidthFromThichnessMode(thicknessMode);
}

std::optional<std::array<double, 4>> getRGBAFromColorMode(uint64_t colorMode)
{
    const auto &colors = vex::drawpen::kColors;
    if (colorMode >= colors.size())
        return std::nullopt;
    // Red sits in the low byte: 0x0080FF gives red 1.0, green 128/255 and blue 0. The top byte is
    // ignored and alpha is fixed at 1.
    const uint32_t value = colors[colorMode];
    return std::array<double, 4>{double(value & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
                                 double((value >> 16) & 0xFF) / 255.0, 1.0};
}

QColor getStrockeColorFromColorMode(uint64_t colorMode, uint64_t brushMode)
{
    const std::array<double, 4> rgba = getRGBAFromColorMode(colorMode).value_or(std::array<double, 4>{0, 0, 0, 0});
    const double alpha = (brushMode == 1 || brushMode == 2) ? 0.6 : rgba[3];
    return QColor::fromRgbF(float(rgba[0]), float(rgba[1]), float(rgba[2]), float(alpha));
}

} // namespace VEXStrokeHelper
