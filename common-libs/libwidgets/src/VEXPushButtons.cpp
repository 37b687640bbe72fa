/*
 * A group of push buttons with extra behaviour for text, images, styling or timing. The image and
 * text button keeps two labels whose roles can be swapped, and drives its look through a "status"
 * style property that mouse events and the enabled state change. Others shorten text to the
 * button's width, size themselves to their text, or hold only a label for a styled border. The
 * delayed button turns a burst of presses into one signal by restarting a timer.
 */
#include "VEXPushButtons.h"

#include "vex-ui-css.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QTimer>

VEXImageTextButton::VEXImageTextButton(QWidget *parent) : QPushButton(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(4);
    // Takes up spare width before the labels; the alignment methods below collapse it to zero.
    m_leadingSpacer = new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addItem(m_leadingSpacer);
    m_labelLeft = new QLabel(this);
    m_labelLeft->setObjectName(QStringLiteral("labelLeft"));
    m_labelRight = new QLabel(this);
    m_labelRight->setObjectName(QStringLiteral("labelRight"));
    layout->addWidget(m_labelLeft, 0);
    layout->addWidget(m_labelRight, 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_imageLabel = m_labelLeft;
    m_textLabel = m_labelRight;
    setStatus("normal");
}

void VEXImageTextButton::setStatus(const char *status)
{
    const QString value = QString::fromLatin1(status);
    // The labels and other children carry the property too, so style sheet rules can match on them
    // as well as on the button.
    for (QWidget *child : findChildren<QWidget *>())
        child->setProperty("status", value);
    vex_flush_style_recursive(this, "status", value, -1);
}

void VEXImageTextButton::setLabelText(const QString &text, bool elideText, bool imageLeft)
{
    m_labelText = text;
    // The two labels keep their places; only the roles change, so the image can be on either side
    // of the text.
    m_imageLabel = imageLeft ? m_labelLeft : m_labelRight;
    m_textLabel = imageLeft ? m_labelRight : m_labelLeft;
    m_textLabel->setText(text);
    m_elide = elideText;
    elidedLabelText();
}

void VEXImageTextButton::elidedLabelText()
{
    if (!m_elide || !m_textLabel)
        return;
    // Always cut from the stored full text, so a wider button shows more again. 22 pixels are held
    // back: a width of 100 leaves 78 for text.
    m_textLabel->setText(m_textLabel->fontMetrics().elidedText(m_labelText, Qt::ElideRight, width() - 22));
}

// Rebuilds the row as spacer, text, image, spacer, so the pair is centred and the text comes first
// whatever the order was before.
void VEXImageTextButton::modifyContentCenter()
{
    auto *box = qobject_cast<QHBoxLayout *>(layout());
    if (!box)
        return;
    m_leadingSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->removeWidget(m_textLabel);
    box->removeWidget(m_imageLabel);
    box->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    box->addWidget(m_textLabel, 0, Qt::AlignCenter);
    box->addWidget(m_imageLabel, 0, Qt::AlignCenter);
    box->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // A layout notices a spacer's changed size only after it has been invalidated.
    box->invalidate();
}

// Works one way: false does nothing and does not restore the leading spacer.
void VEXImageTextButton::seIsLeftAlign(bool left)
{
    if (!left)
        return;
    m_leadingSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (layout())
        layout()->invalidate();
}

void VEXImageTextButton::setWordWrap(bool wrap)
{
    if (m_textLabel)
        m_textLabel->setWordWrap(wrap);
}

// Hides the labels but not the button, which keeps its place in the surrounding layout and takes
// no clicks meanwhile.
void VEXImageTextButton::onlyHideContent(bool hide)
{
    m_labelLeft->setVisible(!hide);
    m_labelRight->setVisible(!hide);
    setEnabled(!hide);
}

void VEXImageTextButton::setFileButtonEnabled(bool enabled)
{
    setEnabled(enabled);
    // Set here because the mouse handlers skip a disabled button, which also keeps them from
    // overwriting the "disable" look.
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
    // Set before the base call, which emits clicked(): if a slot disables the button through
    // setFileButtonEnabled(), its "disable" status is the last one set and stays.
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
    m_boderLabel = new QLabel(this);
    m_boderLabel->setObjectName(QStringLiteral("boderLabel"));
    layout->addWidget(m_boderLabel);
}

VEXPushButton::VEXPushButton(QWidget *parent) : QPushButton(parent) {}

// Keeps the full text for later resizes; text() returns the shortened form when the button is too
// narrow.
void VEXPushButton::setText(const QString &text)
{
    m_fullText = text;
    QPushButton::setText(GetNameElideString());
}

QString VEXPushButton::GetNameElideString() const
{
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(m_fullText) <= width())
        return m_fullText;
    return metrics.elidedText(m_fullText, Qt::ElideRight, width());
}

void VEXPushButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::setText(GetNameElideString());
    QPushButton::resizeEvent(event);
}

VEXDelayResponseButton::VEXDelayResponseButton(QWidget *parent) : QPushButton(parent)
{
    m_delayTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, &VEXDelayResponseButton::buttonClicked);
    // Each press goes through onPressed(); the outside world hears buttonClicked only when the
    // timer runs out.
    connect(this, &QPushButton::pressed, this, &VEXDelayResponseButton::onPressed);
}

VEXDelayResponseButton::~VEXDelayResponseButton()
{
    stopTimer();
}

// Every press within the interval starts the wait again. With an interval of 300 ms, presses at 0
// and 100 give a single signal at about 400.
void VEXDelayResponseButton::onPressed()
{
    const QTime now = QTime::currentTime();
    if (m_delayTimer.isActive()) {
        // If the interval has passed but the timer has not fired yet, its signal is already due,
        // so the timer is left running and only the press time moves on. Across midnight the
        // difference is negative, and the wait simply restarts.
        if (m_lastPressTime.isValid() && m_lastPressTime.msecsTo(now) >= m_delayRespInterval) {
            m_lastPressTime = now;
            return;
        }
        m_delayTimer.stop();
    }
    if (!m_delayTimer.isActive())
        m_delayTimer.start(m_delayRespInterval);
    m_lastPressTime = now;
}

// Unlike a press, this never extends a wait that is already running.
void VEXDelayResponseButton::startTimer()
{
    if (!m_delayTimer.isActive())
        m_delayTimer.start(m_delayRespInterval);
}

void VEXDelayResponseButton::stopTimer()
{
    if (m_delayTimer.isActive())
        m_delayTimer.stop();
}

VEXCategoryButton::VEXCategoryButton(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void VEXCategoryButton::SetDisplayText(const QString &text)
{
    setText(text);
    // The width is measured on the next pass of the event loop, not during this call.
    QTimer::singleShot(0, this, &VEXCategoryButton::UpdateSize);
}

void VEXCategoryButton::UpdateSize()
{
    // Room for the text plus 30 pixels in all: text 50 wide makes the button 80. The width is
    // fixed, so a layout cannot stretch or squeeze it.
    setFixedWidth(fontMetrics().horizontalAdvance(text()) + 30);
}
