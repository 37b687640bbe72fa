/*
 * Provides two labels that cope with text wider than themselves. VEXCombinedLabel elides its main
 * text and places up to two child labels right behind it, redoing the layout in UpdataUi() after
 * each change. VEXScrollingLabel paints its own text and moves it along with a timer when it does
 * not fit; whether that timer runs also decides how it paints.
 */
#include "VEXCombinedLabel.h"

#include <vex-async.h>

#include <QPainter>
#include <QTimerEvent>

namespace {

const QString k_gap = QStringLiteral("   ");

} // namespace

VEXCombinedLabel::VEXCombinedLabel(QWidget *parent) : QLabel(parent)
{
    m_additionalLabel = new QLabel(this);
    m_additionalLabel->setObjectName(QStringLiteral("additionalLabel"));
    m_middleLabel = new QLabel(this);
    m_middleLabel->setObjectName(QStringLiteral("middleLabel"));
    for (QLabel *label : {m_additionalLabel, m_middleLabel}) {
        label->hide();
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
}

int VEXCombinedLabel::reservedWidth() const
{
    // isHidden: the children's own choice, also while this label is not shown.
    if (m_additionalLabel->isHidden())
        return 0;
    // With an additional label 40 wide, a spacing of 5 and a visible middle label 20 wide, 65 is
    // reserved, leaving 135 of a width of 200 for the text.
    int reserved = m_additionalLabel->width() + m_spacing;
    if (!m_middleLabel->isHidden())
        reserved += m_middleLabel->width();
    return reserved;
}

int VEXCombinedLabel::GetTextSpacing() const
{
    return width() - reservedWidth();
}

// Elides from m_showText rather than from text(), which may already be shortened, so the full text
// returns when the label grows. The children follow the text as shown: for a text 100 wide,
// spacing 5 and a middle label 20 wide, the middle one starts at 105 and the additional one at
// 125.
void VEXCombinedLabel::UpdataUi()
{
    const int available = width() - reservedWidth();
    const QFontMetrics metrics(font());
    QString shown = m_showText;
    if (metrics.horizontalAdvance(shown) > available)
        shown = metrics.elidedText(m_showText, Qt::ElideRight, available);
    setText(shown);
    const int shownWidth = metrics.horizontalAdvance(shown);
    if (!m_middleLabel->isHidden()) {
        m_middleLabel->move(shownWidth + m_spacing, (height() - m_middleLabel->height()) / 2);
        if (!m_additionalLabel->isHidden())
            m_additionalLabel->move(shownWidth + m_spacing + m_middleLabel->width(),
                                    (height() - m_additionalLabel->height()) / 2);
    } else if (!m_additionalLabel->isHidden()) {
        m_additionalLabel->move(shownWidth + m_spacing, (height() - m_additionalLabel->height()) / 2);
    }
}

void VEXCombinedLabel::SetShowText(const QString &text)
{
    m_showText = text;
    UpdataUi();
}

void VEXCombinedLabel::fitAdditionalLabel()
{
    m_additionalLabel->setFixedSize(m_additionalLabel->fontMetrics().horizontalAdvance(m_additionalText), height());
}

void VEXCombinedLabel::SetAdditionalText(const QString &text)
{
    m_additionalText = text;
    m_additionalLabel->setText(text);
    // The fit has to precede UpdataUi(), because reservedWidth() reads the additional label's
    // actual width.
    vex_async_call(this, [this]() {
        fitAdditionalLabel();
        UpdataUi();
    });
    UpdataUi();
}

void VEXCombinedLabel::SetSpacing(int value)
{
    m_spacing = value;
    UpdataUi();
}

void VEXCombinedLabel::SetAdditionalVisible(bool visible)
{
    // Visibility is changed before the layout pass, which decides by isHidden() what to reserve
    // and move.
    m_additionalLabel->setVisible(visible);
    UpdataUi();
}

void VEXCombinedLabel::SetMiddleVisible(bool visible)
{
    m_middleLabel->setVisible(visible);
    UpdataUi();
}

void VEXCombinedLabel::resizeEvent(QResizeEvent *event)
{
    UpdataUi();
    QLabel::resizeEvent(event);
    // The additional label's fixed height is taken from this label, so it is fitted again after a
    // resize, then everything is placed anew.
    vex_async_call(this, [this]() {
        if (!m_additionalText.isEmpty())
            fitAdditionalLabel();
        UpdataUi();
    });
}

VEXScrollingLabel::VEXScrollingLabel(QWidget *parent) : QLabel(parent) {}

VEXScrollingLabel::~VEXScrollingLabel()
{
    StopTimer();
}

void VEXScrollingLabel::SetText(const QString &text)
{
    m_scrollText = text;
    UpateRollingStatus();
    repaint();
}

// Restarts from offset 0 and scrolls only if the text is strictly wider than the label; an exact
// fit stays still. A running timer is kept with its interval, otherwise one starts at 100 ms per
// step.
void VEXScrollingLabel::UpateRollingStatus()
{
    m_offset = 0;
    if (fontMetrics().horizontalAdvance(m_scrollText) > width()) {
        if (m_timerId == -1)
            m_timerId = startTimer(100, Qt::CoarseTimer);
    } else {
        StopTimer();
    }
}

// Does nothing while a timer is running, so a new interval takes effect only after StopTimer().
void VEXScrollingLabel::StartTimer(int interval)
{
    if (m_timerId == -1)
        m_timerId = startTimer(interval, Qt::CoarseTimer);
}

void VEXScrollingLabel::StopTimer()
{
    // The value -1 means no timer; resetting it here also switches paintEvent() back to centred
    // text.
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
}

void VEXScrollingLabel::handleScorllingText()
{
    ++m_offset;
    const QFontMetrics metrics(font());
    // For a text 200 wide and a gap of 12, offset 212 puts the second copy at x 0, exactly where
    // the first one began, so going back to 0 at 213 shows no jump.
    if (m_offset > metrics.horizontalAdvance(m_scrollText) + metrics.horizontalAdvance(k_gap))
        m_offset = 0;
    repaint();
}

void VEXScrollingLabel::timerEvent(QTimerEvent *event)
{
    // While hidden the timer keeps firing but the offset stands still, so scrolling resumes from
    // the same place.
    if (event->timerId() == m_timerId && isVisible())
        handleScorllingText();
    QLabel::timerEvent(event);
}

// Draws m_scrollText without calling QLabel's painting, so text set through QLabel::setText() does
// not appear.
void VEXScrollingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    if (m_timerId == -1) {
        // Centres by the left edge: a width of 201 and a text 100 wide give x = 50.
        const int x = (width() - 1 - metrics.horizontalAdvance(m_scrollText)) / 2;
        painter.drawText(QRect(QPoint(x, 0), QPoint(width() - 1, height() - 1)), Qt::AlignVCenter, m_scrollText);
    } else {
        // The second copy after the gap fills the space that the first leaves as it moves out to
        // the left.
        painter.drawText(QRect(QPoint(-m_offset, 0), QPoint(width() - 1, height() - 1)), Qt::AlignVCenter,
                         m_scrollText + k_gap + m_scrollText);
    }
}

void VEXScrollingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    UpateRollingStatus();
}
