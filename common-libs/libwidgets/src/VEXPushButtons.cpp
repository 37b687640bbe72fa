#include "VEXPushButtons.h"

#include "vex-ui-css.h"

#include <QHBoxLayout>
#include <QSpacerItem>

VEXImageTextButton::VEXImageTextButton(QWidget *parent) : QPushButton(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(4);
    leadingSpacer = new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addItem(leadingSpacer);
    labelLeft = new QLabel(this);
    labelLeft->setObjectName(QStringLiteral("labelLeft"));
    labelRight = new QLabel(this);
    labelRight->setObjectName(QStringLiteral("labelRight"));
    layout->addWidget(labelLeft, 0);
    layout->addWidget(labelRight, 1, Qt::AlignLeft | Qt::AlignVCenter);
    imageLabel = labelLeft;
    textLabel = labelRight;
    setStatus("normal");
}

void VEXImageTextButton::setStatus(const char *status)
{
    const QString value = QString::fromLatin1(status);
    for (QWidget *child : findChildren<QWidget *>())
        child->setProperty("status", value);
    vex_flush_style_recursive(this, "status", value, -1);
}

void VEXImageTextButton::setLabelText(const QString &text, bool elideText, bool imageLeft)
{
    labelText = text;
    imageLabel = imageLeft ? labelLeft : labelRight;
    textLabel = imageLeft ? labelRight : labelLeft;
    textLabel->setText(text);
    elide = elideText;
    elidedLabelText();
}

void VEXImageTextButton::elidedLabelText()
{
    if (!elide || !textLabel)
        return;
    textLabel->setText(textLabel->fontMetrics().elidedText(labelText, Qt::ElideRight, width() - 22));
}

void VEXImageTextButton::modifyContentCenter()
{
    auto *box = qobject_cast<QHBoxLayout *>(layout());
    if (!box)
        return;
    leadingSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->removeWidget(textLabel);
    box->removeWidget(imageLabel);
    box->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    box->addWidget(textLabel, 0, Qt::AlignCenter);
    box->addWidget(imageLabel, 0, Qt::AlignCenter);
    box->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    box->invalidate();
}

void VEXImageTextButton::seIsLeftAlign(bool left)
{
    if (!left)
        return;
    leadingSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (layout())
        layout()->invalidate();
}

void VEXImageTextButton::setWordWrap(bool wrap)
{
    if (textLabel)
        textLabel->setWordWrap(wrap);
}

void VEXImageTextButton::onlyHideContent(bool hide)
{
    labelLeft->setVisible(!hide);
    labelRight->setVisible(!hide);
    setEnabled(!hide);
}

void VEXImageTextButton::setFileButtonEnabled(bool enabled)
{
    setEnabled(enabled);
    setStatus(enabled ? "normal" : "disable");
}

void VEXImageTextButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    setStatus("clicked");
    QPushButton::mousePressEvent(event);
}

void VEXImageTextButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    setStatus("normal");
    QPushButton::mouseReleaseEvent(event);
}

void VEXImageTextButton::enterEvent(QEnterEvent *event)
{
    if (!isEnabled())
        return;
    setStatus("hover");
    QPushButton::enterEvent(event);
}

void VEXImageTextButton::leaveEvent(QEvent *event)
{
    if (!isEnabled())
        return;
    setStatus("normal");
    QPushButton::leaveEvent(event);
}

void VEXImageTextButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    elidedLabelText();
}

VEXBorderButton::VEXBorderButton(QWidget *parent) : QPushButton(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    boderLabel = new QLabel(this);
    boderLabel->setObjectName(QStringLiteral("boderLabel"));
    layout->addWidget(boderLabel);
}

VEXPushButton::VEXPushButton(QWidget *parent) : QPushButton(parent) {}

void VEXPushButton::setText(const QString &text)
{
    fullText = text;
    QPushButton::setText(GetNameElideString());
}

QString VEXPushButton::GetNameElideString() const
{
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(fullText) <= width())
        return fullText;
    return metrics.elidedText(fullText, Qt::ElideRight, width());
}

void VEXPushButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::setText(GetNameElideString());
    QPushButton::resizeEvent(event);
}

VEXDelayResponseButton::VEXDelayResponseButton(QWidget *parent) : QPushButton(parent)
{
    delayTimer.setSingleShot(true);
    connect(&delayTimer, &QTimer::timeout, this, &VEXDelayResponseButton::buttonClicked);
    connect(this, &QPushButton::pressed, this, &VEXDelayResponseButton::onPressed);
}

VEXDelayResponseButton::~VEXDelayResponseButton()
{
    stopTimer();
}

void VEXDelayResponseButton::onPressed()
{
    const QTime now = QTime::currentTime();
    if (delayTimer.isActive()) {
        if (lastPressTime.isValid() && lastPressTime.msecsTo(now) >= delayRespInterval) {
            lastPressTime = now;
            return;
        }
        delayTimer.stop();
    }
    if (!delayTimer.isActive())
        delayTimer.start(delayRespInterval);
    lastPressTime = now;
}

void VEXDelayResponseButton::startTimer()
{
    if (!delayTimer.isActive())
        delayTimer.start(delayRespInterval);
}

void VEXDelayResponseButton::stopTimer()
{
    if (delayTimer.isActive())
        delayTimer.stop();
}

VEXCategoryButton::VEXCategoryButton(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}
