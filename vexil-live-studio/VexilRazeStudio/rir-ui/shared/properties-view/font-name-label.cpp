#include "font-name-label.h"

#include <QFontMetrics>

namespace {

// Below this the name is too small to read; it is cut rather than shrunk further.
constexpr int kSmallestPoints = 6;

} // namespace

FontNameLabel::FontNameLabel(QWidget *parent) : QLabel(parent), wanted(font()) {}

void FontNameLabel::showName(const QFont &font, const QString &name)
{
    wanted = font;
    setText(name);
    QLabel::setFont(wanted);
    updateGeometry();
    fit();
}

QSize FontNameLabel::sizeHint() const
{
    const QFontMetrics metrics(wanted);
    const int extra = 2 * (frameWidth() + margin());
    return QSize(metrics.horizontalAdvance(text()) + extra, metrics.height() + extra);
}

QSize FontNameLabel::minimumSizeHint() const
{
    QFont smallest = wanted;
    if (smallest.pointSize() > kSmallestPoints)
        smallest.setPointSize(kSmallestPoints);
    return QSize(QFontMetrics(smallest).horizontalAdvance(text()) + 2 * (frameWidth() + margin()), sizeHint().height());
}

void FontNameLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

int FontNameLabel::room() const
{
    return contentsRect().width() - 2 * margin();
}

// The name at the font's size is often wider than the row gives it (a text source's font shows at up to 28
// points in a window of fixed width), and a centred label then cuts it at both ends.
void FontNameLabel::fit()
{
    QFont shown = wanted;
    if (shown.pointSize() > 0)
        while (shown.pointSize() > kSmallestPoints && QFontMetrics(shown).horizontalAdvance(text()) > room())
            shown.setPointSize(shown.pointSize() - 1);
    if (shown != font())
        QLabel::setFont(shown);
}
