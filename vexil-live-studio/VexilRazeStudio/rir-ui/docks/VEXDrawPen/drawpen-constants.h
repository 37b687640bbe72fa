#pragma once
// The drawing pen's tables and limits, shared by the manager, the tool bar and the strokes.
#include <array>
#include <cstdint>

namespace vex::drawpen {

// Tools; the tool bar's button ids are these values.
enum DrawType : int { Pen = 0, Highlighter = 1, GlowPen = 2, Shape = 3, Rubber = 4 };
// Shapes of the shape tool; a shape is drawn with brush mode 3 plus its number.
enum ShapeType : int { Arrow = 0, Line = 1, Rectangle = 2, Ellipse = 3, Triangle = 4 };

// Colours by colour mode, red in the lowest byte, alpha in the highest.
inline constexpr std::array<uint32_t, 12> kColors{0xFFD8F706, 0xFFF7A501, 0xFFFF5F3C, 0xFF6FD96F,
                                                  0xFF000000, 0xFFFFFFFF, 0xFF4D4DFF, 0xFF6513F6,
                                                  0xFFAC40FC, 0xFFF606DB, 0xFF3DF1FE, 0xFF25ADFC};
// Base line widths in canvas pixels by thickness mode.
inline constexpr std::array<int, 5> kLineWidths{4, 8, 10, 14, 18};
inline constexpr int kBrushModeCount = 8;

// A stroke is split into pieces of this many points.
inline constexpr int kMaxStrokePoints = 500;
// Moves draw at most this often.
inline constexpr int kDrawIntervalMs = 50;
// Smoothing of a pen track: tolerance in pixels (compared squared) and blur radius.
inline constexpr float kSmoothTolerance = 1.0f;
inline constexpr int kSmoothRadius = 3;

inline constexpr const char *kShapeCursor = ":/resource/images/draw-pen/ic-cursor-shap.svg";
inline constexpr const char *kRubberCursor = ":/resource/images/draw-pen/ic-cursor-eraser.svg";

} // namespace vex::drawpen
