/*
 * Turns a TextStyle into a premultiplied picture. render_text breaks the text into measured rows,
 * derives the picture size from them or from the fixed size, places one baseline origin per row
 * and paints shadow, outline and fill in that order. Without an outline it draws the glyphs
 * directly; with one it strokes and fills their paths. Nothing here keeps state between calls.
 */
#include "text-layout.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vex::text {

namespace {

// Largest picture side; longer texts are cut off.
constexpr int kMaxSide = 8192;

struct Line
{
    QString text;
    qreal width = 0;
};

// Splits at newlines first, then wraps each paragraph with QTextLayout when wrapping is on and a
// positive width is left. Empty paragraphs stay as empty rows, so blank lines keep their height;
// empty text yields one empty row, not an empty list.
QList<Line> break_lines(const TextStyle &style, qreal wrap_width)
{
    QList<Line> lines;
    const QFontMetricsF metrics(style.font);
    QString text = style.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (!style.wrap || wrap_width <= 0 || paragraph.isEmpty()) {
            lines.append({paragraph, metrics.horizontalAdvance(paragraph)});
            continue;
        }
        QTextLayout layout(paragraph, style.font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrap_width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Spaces at a wrap point would count in the width and push centred or right-aligned
            // rows to the left.
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines.append({part, metrics.horizontalAdvance(part)});
        }
        layout.endLayout();
    }
    return lines;
}

bool all_blank(const QList<Line> &lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const Line &l) { return l.text.trimmed().isEmpty(); });
}

} // namespace

QColor color_from_abgr(uint32_t abgr)
{
    return QColor(int(abgr & 0xFF), int((abgr >> 8) & 0xFF), int((abgr >> 16) & 0xFF), int((abgr >> 24) & 0xFF));
}

QColor color_from_bgr(uint32_t bgr, long long opacity)
{
    QColor color = color_from_abgr(bgr | 0xFF000000u);
    // The top byte of bgr is ignored: alpha comes from the opacity, clamped and rounded, so 40
    // gives 102 and 250 gives 255.
    color.setAlpha(int(std::lround(std::clamp(opacity, 0ll, 100ll) * 2.55)));
    return color;
}

// Blank lines at the end are dropped before counting: with max_lines 2, "a\nb\nc\n" gives "b\nc".
// Blank lines in between count and stay.
QString last_lines(const QString &text, int max_lines)
{
    if (max_lines <= 0)
        return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() > max_lines)
        lines = lines.mid(lines.size() - max_lines);
    return lines.join(QLatin1Char('\n'));
}

QImage render_text(const TextStyle &style)
{
    const int outline = style.outline ? std::max(0, style.outline_size) : 0;
    const int shadow = style.drop_shadow ? std::max(0, style.shadow_offset) : 0;
    // The outline grows on each side of the glyphs, the shadow only to the right and down, hence 2
    // * margin + shadow: a text 100.3 wide with outline 2 and shadow 4 gives 101 + 4 + 4 = 109.
    const int margin = outline;

    const qreal wrap_width = style.fixed_width > 0 ? qreal(style.fixed_width - 2 * margin - shadow) : 0;
    const QList<Line> lines = break_lines(style, wrap_width);
    // Blank text gives a null picture even when a background or fixed size is set.
    if (lines.isEmpty() || all_blank(lines))
        return {};

    const QFontMetricsF metrics(style.font);
    const qreal line_height = metrics.lineSpacing();
    qreal text_width = 0;
    for (const Line &line : lines)
        text_width = std::max(text_width, line.width);
    const qreal text_height = line_height * lines.size();

    const int width = style.fixed_width > 0 ? style.fixed_width : int(std::ceil(text_width)) + 2 * margin + shadow;
    const int height = style.fixed_height > 0 ? style.fixed_height : int(std::ceil(text_height)) + 2 * margin + shadow;
    if (width <= 0 || height <= 0)
        return {};

    QImage image(std::min(width, kMaxSide), std::min(height, kMaxSide), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (style.background.alpha() > 0)
        image.fill(style.background);

    // The text block within the picture.
    const qreal inner_w = qreal(width - 2 * margin - shadow);
    const qreal inner_h = qreal(height - 2 * margin - shadow);
    qreal top = margin;
    // With a fixed height below the text height the difference is negative: centred text loses
    // rows at both ends, bottom-aligned text keeps its last rows.
    if (style.valign == VAlign::Center)
        top += (inner_h - text_height) / 2;
    else if (style.valign == VAlign::Bottom)
        top += inner_h - text_height;

    std::vector<QPointF> origins;
    origins.reserve(size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        qreal x = margin;
        if (style.align == HAlign::Center)
            x += (inner_w - lines[i].width) / 2;
        else if (style.align == HAlign::Right)
            x += inner_w - lines[i].width;
        // drawText and addText both take the baseline, so the ascent is added to the top of the
        // row.
        origins.emplace_back(x, top + i * line_height + metrics.ascent());
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, style.antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, style.antialias);
    painter.setPen(Qt::NoPen);

    QBrush fill(style.top);
    if (style.top != style.bottom) {
        QLinearGradient gradient(0, top, 0, top + text_height);
        gradient.setColorAt(0, style.top);
        gradient.setColorAt(1, style.bottom);
        fill = QBrush(gradient);
    }

    if (outline == 0) {
        // Plain text goes through the painter's glyph cache: each glyph is
        // rasterised once per font and size, not traced as a path per character.
        painter.setFont(style.font);
        auto draw = [&](const QBrush &brush, qreal dx, qreal dy) {
            // drawText paints with the pen, so the gradient brush has to go in through it.
            painter.setPen(QPen(brush, 0));
            for (int i = 0; i < lines.size(); ++i)
                painter.drawText(origins[size_t(i)] + QPointF(dx, dy), lines[i].text);
        };
        if (shadow > 0)
            draw(QBrush(style.shadow_color), shadow, shadow);
        draw(fill, 0, 0);
        painter.end();
        return image;
    }

    // An outline is a stroke along the glyphs' outlines: that needs their paths.
    QPainterPath path;
    for (int i = 0; i < lines.size(); ++i)
        path.addText(origins[size_t(i)], style.font, lines[i].text);
    const QPen outlinePen(style.outline_color, 2.0 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (shadow > 0) {
        painter.save();
        painter.translate(shadow, shadow);
        painter.strokePath(path, QPen(style.shadow_color, 2.0 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(path, style.shadow_color);
        painter.restore();
    }
    // The pen is centred on the glyph edge, so twice the outline size leaves the wanted width
    // outside; the fill then covers the inner half.
    painter.strokePath(path, outlinePen);
    painter.fillPath(path, fill);
    painter.end();
    return image;
}

} // namespace vex::text
