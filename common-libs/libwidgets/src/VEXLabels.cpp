/*
 * A set of QLabel variants that fit text or animation to the space they get. The eliding labels
 * keep the full text apart from the shown text and shorten it again from the full copy after a
 * resize, so text comes back when room returns. Others change alignment or minimum height to suit
 * wrapped text, paint movie frames at device resolution, or place their own tooltip. Most of the
 * work happens in the resize handlers, because the right result depends on the width the layout
 * has given.
 */
#include "VEXLabels.h"

#include <algorithm>

#include "vex-ui-text.h"

#include <QEvent>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>

VEXElideLabel::VEXElideLabel(QWidget *parent) : QLabel(parent) {}

// The whole text is shown at first; the first resize shortens it to the real width.
VEXElideLabel::VEXElideLabel(const QString &text, QWidget *parent) : QLabel(text, parent), m_fullText(text) {}

void VEXElideLabel::setText(const QString &text)
{
    m_fullText = text;
    updateText();
}

void VEXElideLabel::updateText()
{
    if (m_fullText.isEmpty()) {
        QLabel::setText(QString());
        return;
    }
    QLabel::setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, width()));
}

// A zero width hint lets a layout shrink the label freely, and keeps the text, long or shortened,
// from influencing the width it is given.
QSize VEXElideLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    hint.setWidth(0);
    return hint;
}

QSize VEXElideLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    hint.setWidth(0);
    return hint;
}

void VEXElideLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateText();
}

VEXLabel::VEXLabel(QWidget *parent, bool elide) : QLabel(parent), m_elide(elide)
{
    // The two modes exclude each other: a label either shortens its text on one line or wraps it.
    if (!elide)
        setWordWrap(true);
}

VEXLabel::VEXLabel(const QString &text, QWidget *parent, bool elide) : VEXLabel(parent, elide)
{
    SetText(text);
}

QString VEXLabel::GetNameElideString() const
{
    const QFontMetrics metrics = fontMetrics();
    if (!m_elide || metrics.horizontalAdvance(m_fullText) <= width())
        return m_fullText;
    return metrics.elidedText(m_fullText, Qt::ElideRight, width());
}

// An eliding label asks for its whole text's width: sized by the shortened text it showed, it never grew back
// to the full name once there was room again.
QSize VEXLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    if (m_elide && !m_fullText.isEmpty()) {
        const QMargins margins = contentsMargins();
        // Width of the full text plus both kinds of margin: text of 180, contents margins of 2 on
        // each side and a margin() of 3 give 190.
        const int full = fontMetrics().horizontalAdvance(m_fullText) + margins.left() + margins.right() + 2 * margin();
        hint.setWidth(std::max(hint.width(), full));
    }
    return hint;
}

void VEXLabel::SetText(const QString &text)
{
    m_fullText = text;
    const QString shown = GetNameElideString();
    QLabel::setText(shown);
    // The tooltip appears only when something was cut off; otherwise it would just repeat the
    // label.
    setToolTip(shown != m_fullText ? m_fullText : QString());
}

void VEXLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    QPointer<VEXLabel> self(this);
    // Setting the text asks for a new layout, so it waits for the next pass of the event loop
    // instead of running inside the resize. QLabel::setText is called directly because SetText
    // would store the shortened text as the full one.
    QTimer::singleShot(0, this, [self]() {
        if (self)
            self->QLabel::setText(self->GetNameElideString());
    });
}

VEXFormLabel::VEXFormLabel(QWidget *parent) : QLabel(parent) {}

void VEXFormLabel::setText(const QString &text)
{
    QLabel::setText(text);
    setToolTip(QLabel::text());
}

void VEXFormLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const QSize size = event->size();
    // Text taller than the label is aligned to the top so that its first lines stay readable: with
    // a height of 40 and 60 needed it starts at the top, with 60 available it is centred.
    if (size.height() < heightForWidth(size.width()))
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    else
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

VEXHeightFromWidthLabel::VEXHeightFromWidthLabel(QWidget *parent, Qt::WindowFlags f) : QLabel(parent, f) {}

VEXHeightFromWidthLabel::VEXHeightFromWidthLabel(const QString &text, QWidget *parent, Qt::WindowFlags f)
    : QLabel(text, parent, f)
{
}

void VEXHeightFromWidthLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const QSize needed = vex_calculate_size_for_width(text(), font(), event->size().width());
    // Changing the minimum height can cause another resize; comparing first stops the cycle once
    // the height fits the width.
    if (needed.height() != minimumHeight())
        setMinimumHeight(needed.height());
}

VEXApngLabel::VEXApngLabel(QWidget *parent) : QLabel(parent) {}

// Replaces QLabel's painting to draw the movie's current frame at the screen's pixel ratio. With
// no movie or no decoded frame, only the frame border is drawn.
void VEXApngLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const int m = margin();
    const QRect target = contentsRect().adjusted(m, m, -m, -m);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    QMovie *movie = this->movie();
    if (!movie)
        return;
    QImage image = movie->currentImage();
    if (image.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    // Scaled to device pixels: a target of 100 by 50 at ratio 2 needs an image of 200 by 100 to
    // stay sharp.
    if (hasScaledContents())
        image = image.scaled(qRound(target.width() * ratio), qRound(target.height() * ratio), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    if (!isEnabled()) {
        QStyleOption option;
        option.initFrom(this);
        pixmap = style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }
    style()->drawItemPixmap(&painter, target, int(align), pixmap);
}

VEXHelpIcon::VEXHelpIcon(QWidget *parent, bool handleTooltip) : QLabel(parent), m_handleTooltip(handleTooltip)
{
    setFrameShape(QFrame::NoFrame);
    setProperty("showHandCursor", true);
    // The label filters its own events, so the tooltip event is caught before QLabel handles it.
    installEventFilter(this);
}

bool VEXHelpIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (m_handleTooltip && watched == this && event->type() == QEvent::ToolTip) {
        // Anchored 20 pixels above the icon's centre, wherever the cursor is: an icon of 21 by 21
        // gives the local point (10, -10).
        const QPoint pos = mapToGlobal(QPoint((width() - 1) / 2, (height() - 1) / 2)) - QPoint(0, 20);
        QToolTip::showText(pos, toolTip(), this, QRect(), -1);
        return true;
    }
    return QLabel::eventFilter(watched, event);
}
