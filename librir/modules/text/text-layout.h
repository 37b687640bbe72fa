#pragma once

// Text drawn into a premultiplied picture with QPainter and Qt fonts.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace vex::text {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextStyle
{
    QString text;
    QFont font;
    QColor top;    // colour at the top of the text block
    QColor bottom; // colour at the bottom (the same for a flat colour)
    bool antialias = true;

    bool outline = false;
    int outline_size = 2;
    QColor outline_color = QColor(0, 0, 0, 255);

    bool drop_shadow = false;
    int shadow_offset = 4;
    QColor shadow_color = QColor(0, 0, 0, 255);

    QColor background = QColor(0, 0, 0, 0);

    // Fixed width (0: as wide as the text) with wrapping, fixed height (0: as tall as the text).
    int fixed_width = 0;
    int fixed_height = 0;
    bool wrap = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
};

// 0xAABBGGRR (red in the lowest byte) as a colour.
QColor color_from_abgr(uint32_t abgr);
// 0x..BBGGRR with a separate opacity of 0 to 100.
QColor color_from_bgr(uint32_t bgr, long long opacity);

// The picture of the text (ARGB32_Premultiplied); a null image when there is nothing to draw.
QImage render_text(const TextStyle &style);

// At most the last max_lines lines of text (max_lines <= 0 keeps all).
QString last_lines(const QString &text, int max_lines);

} // namespace vex::text
