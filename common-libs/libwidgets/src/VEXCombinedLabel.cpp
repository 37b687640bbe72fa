#include "VEXCombinedLabel.h"

#include <vex-async.h>

#include <QPainter>
#include <QTimerEvent>

namespace {

const QString k_gap = QStringLiteral("   ");

} // namespace

VEXCombinedLabel::VEXCombinedLabel(QWidget *parent) : QLabel(parent)
{
    additionalLabel = new QLabel(this);
    additionalLabel->setObjectName(QStringLiteral("additionalLabel"));
    middleLabel = new QLabel(this);
    middleLabel->setObjectName(QStringLiteral("middleLabel"));
    for (QLabel *label : {additionalLabel, middleLabel}) {
        label->hide();
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
}

int VEXCombinedLabel::reservedWidth() const
{
    // isHidden: the children's own choice, also while this label is not shown.
    if (additionalLabel->isHidden())
        return 0;
    int reserved = additionalLabel->width() + spacing;
    if (!middleLabel->isHidden())
        reserved += middleLabel->width();
    return reserved;
}

int VEXCombinedLabel::GetTextSpacing() const
{
    return width() - reservedWidth();
}

void VEXCombinedLabel::UpdataUi()
{
    const int available = width() - reservedWidth();
    const QFontMetrics metrics(font());
    QString shown = showText;
    if (metrics.horizontalAdvance(shown) > available)
        shown = metrics.elidedText(showText, Qt::ElideRight, available);
    setText(shown);
    const int shownWidth = metrics.horizontalAdvance(shown);
    if (!middleLabel->isHidden()) {
        middleLabel->move(shownWidth + spacing, (height() - middleLabel->height()) / 2);
        if (!additionalLabel->isHidden())
            additionalLabel->move(shownWidth + spacing + middleLabel->width(),
                                  (height() - additionalLabel->height()) / 2);
    } else if (!additionalLabel->isHidden()) {
        additionalLabel->move(shownWidth + spacing, (height() - additionalLabel->height()) / 2);
    }
}

void VEXCombinedLabel::SetShowText(const QString &text)
{
    showText = text;
    UpdataUi();
}

void VEXCombinedLabel::fitAdditionalLabel()
{
    additionalLabel->setFixedSize(additionalLabel->fontMetrics().horizontalAdvance(additionalText), height());
}

void VEXCombinedLabel::SetAdditionalText(const QString &text)
{
    additionalText = text;
    additionalLabel->setText(text);
    vex_async_call(this, [this]() {
        fitAdditionalLabel();
        UpdataUi();
    });
    UpdataUi();
}

void VEXCombinedLabel::SetSpacing(int value)
{
    spacing = value;
    UpdataUi();
}

void VEXCombinedLabel::SetAdditionalVisible(bool visible)
{
    additionalLabel->setVisible(visible);
    UpdataUi();
}

void VEXCombinedLabel::SetMiddleVisible(bool visible)
{
    middleLabel->setVisible(visible);
    UpdataUi();
}

void VEXCombinedLabel::resizeEvent(QResizeEvent *event)
{
    UpdataUi();
    QLabel::resizeEvent(event);
    vex_async_call(this, [this]() {
        if (!additionalText.isEmpty())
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
    scrollText = text;
    UpateRollingStatus();
    repaint();
}

void VEXScrollingLabel::UpateRollingStatus()
{
    offset = 0;
    if (fontMetrics().horizontalAdvance(scrollText) > width()) {
        if (timerId == -1)
            timerId = startTimer(100, Qt::CoarseTimer);
    } else {
        StopTimer();
    }
}

void VEXScrollingLabel::StartTimer(int interval)
{
    if (timerId == -1)
        timerId = startTimer(interval, Qt::CoarseTimer);
}

void VEXScrollingLabel::StopTimer()
{
    if (timerId != -1) {
        killTimer(timerId);
        timerId = -1;
    }
}

void VEXScrollingLabel::handleScorllingText()
{
    ++offset;
    const QFontMetrics metrics(font());
    if (offset > metrics.horizontalAdvance(scrollText) + metrics.horizontalAdvance(k_gap))
        offset = 0;
    repaint();
}

void VEXScrollingLabel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == timerId && isVisible())
        handleScorllingText();
    QLabel::timerEvent(event);
}

void VEXScrollingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    if (timerId == -1) {
        const int x = (width() - 1 - metrics.horizontalAdvance(scrollText)) / 2;
        painter.drawText(QRect(QPoint(x, 0), QPoint(width() - 1, height() - 1)), Qt::AlignVCenter, scrollText);
    } else {
        painter.drawText(QRect(QPoint(-offset, 0), QPoint(width() - 1, height() - 1)), Qt::AlignVCenter,
                         scrollText + k_gap + scrollText);
    }
}

void VEXScrollingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    UpateRollingStatus();
}
