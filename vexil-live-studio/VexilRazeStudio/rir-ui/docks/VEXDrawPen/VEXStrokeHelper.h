#pragma once
// The tool bar's colour, thickness and brush choices as concrete colours and widths.
#include <QColor>

#include <array>
#include <cstdint>
#include <optional>

namespace VEXStrokeHelper {

double getBaseStrokeWidthFromThichnessMode(uint64_t thicknessMode);
// The base width, 2 more for the highlighter (brush mode 1).
double getStrokeWidthFromThichnessMode(uint64_t thicknessMode, uint64_t brushMode);
double getHeadWidthFromThichnessMode(uint64_t thicknessMode);
double getHeadLengthFromThichnessMode(uint64_t thicknessMode);
// Red, green, blue and alpha from 0 to 1; nothing for a mode outside the table.
std::optional<std::array<double, 4>> getRGBAFromColorMode(uint64_t colorMode);
// The table's colour; alpha 0.6 for the highlighter and the glow pen. A mode
// outside the table gives all components 0 (that alpha kept for those two).
QColor getStrockeColorFromColorMode(uint64_t colorMode, uint64_t brushMode);

} // namespace VEXStrokeHelper
