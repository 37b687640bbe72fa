// The alert variants: the error form with its contact link, the count-down form
// and the two-option warning.
#include "VEXAlertView.h"

#include "VEXDialogButtonBox.h"
#include "VEXLabels.h"
#include "VEXRadioButton.h"
#include "vex-ui-css.h"
#include "widgets-base.h"
#include "widgets-log.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// ---- ContactUsButton ----------------------------------------------------------

ContactUsButton::ContactUsButton(const QString &text, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("errMsgContactUsButton"));
    setProperty("showHandCursor", true);
    setProperty("ui-step.customButton", true);
    // Without tracking, Qt sends MouseMove only while a mouse button is held, and the hover test
    // in event() would not see a pointer that merely passes over.
    setMouseTracking(true);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("errMsgContactUsButtonIcon"));
    // Icon, text and icon container let mouse events through to the frame, so press, release and
    // hover are judged against the whole button and not against one of its parts.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("errMsgContactUsButtonText"));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(label);

    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("errMsgContactUsButtonIconContainer"));
    container->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *containerLayout = new QHBoxLayout(container);
    // The top margin leaves one pixel above the icon, which moves it slightly down against the
    // text.
    containerLayout->setContentsMargins(0, 1, 0, 0);
    containerLayout->addWidget(icon);
    icon->setParent(container);
    layout->addWidget(container, 0, Qt::AlignVCenter);
}

ContactUsButton::~ContactUsButton() = default;

// flag is the member behind the style property called name. The style is refreshed only on a real
// change, because MouseMove arrives many times with the same answer and a recursive refresh for
// each would be wasted work.
void ContactUsButton::setFlag(const char *name, bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    vex_flush_style_recursive(this, name, value);
}

// A click is a press followed by a release inside the frame. Releasing outside clears the pressed
// state without emitting clicked(), so the user can still back out by dragging away.
bool ContactUsButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setFlag("pressed", m_pressed, true);
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressed) {
            // The pressed state is cleared before clicked() goes out, so a slot that closes the
            // dialog or opens another finds the button back in its normal look.
            setFlag("pressed", m_pressed, false);
            if (rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                emit clicked();
        }
        break;
    case QEvent::MouseMove:
        // While a mouse button is held, Qt keeps sending moves to this widget even from outside
        // it; the rectangle test drops the hover state then.
        setFlag("hovered", m_hovered, rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()));
        break;
    case QEvent::Enter:
        setFlag("hovered", m_hovered, true);
        break;
    case QEvent::Leave:
        setFlag("hovered", m_hovered, false);
        break;
    default:
        break;
    }
    // The event still goes to the base class after clicked() was emitted, so a slot must not
    // delete the button directly.
    return QFrame::event(event);
}

// ---- CountDownLabel -------------------------------------------------------------

CountDownLabel::CountDownLabel(QLabel *label) : QObject(label)
{
    // The label is the parent of this object and this object is the parent of the timer, so
    // destroying the label ends the count-down as well.
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &CountDownLabel::paint, Qt::QueuedConnection);
}

// Starts a count-down on label and returns the object that drives it, or null without a label. The
// object deletes itself after the last tick, so a caller must not keep the pointer beyond the
// duration.
CountDownLabel *CountDownLabel::start(QLabel *label, const QFont &font, unsigned long long durationMs,
                                      const QColor &circleColor, const QColor &arcColor, const QColor &textColor)
{
    if (!label)
        return nullptr;
    auto *painter = new CountDownLabel(label);
    painter->m_duration = durationMs;
    painter->m_circleColor = circleColor;
    painter->m_arcColor = arcColor;
    painter->m_textColor = textColor;
    painter->m_font = font;
    // paint() draws a pixmap m_scale times the label's smaller side; scaled contents fits it back
    // into the label.
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignCenter);
    painter->start(label);
    return painter;
}

void CountDownLabel::start(QLabel *label)
{
    m_target = label;
    m_timer->setInterval(m_interval);
    m_remaining = m_duration;
    // The ring closes two intervals before the nominal end. For 5000 ms and an interval of 100 ms
    // the span is 4800, which gives 0.075 degrees per ms, 7.5 per tick and a full circle after 48
    // steps. The arithmetic is signed because a short duration would wrap around in unsigned
    // numbers.
    const long long span = static_cast<long long>(m_duration) - 2LL * m_interval;
    // A duration of two ticks or less draws the ring closed at once.
    m_degreesPerMs = span > 0 ? 360.0 / double(span) : 360.0 / double(m_interval);
    // The font grows by the same factor as the pixmap, so the digits keep their size once the
    // label scales it back. It must be set in points: for a font set in pixels pointSizeF() is -1.
    m_font.setPointSizeF(m_font.pointSizeF() * m_scale);
    // The first picture is drawn at once and already uses up one interval, so the last one comes
    // an interval before the full duration has passed.
    paint();
    m_timer->start();
}

void CountDownLabel::paint()
{
    if (!m_target) {
        m_timer->stop();
        return;
    }
    const unsigned long long before = m_remaining;
    // The counter is unsigned, so it is held at zero instead of wrapping. With 250 ms and an
    // interval of 100 it runs 250, 150, 50, 0.
    m_remaining = before >= unsigned(m_interval) ? before - m_interval : 0;
    if (before <= unsigned(m_interval)) {
        // Also ends durations that are not whole ticks, instead of running on below zero.
        m_timer->stop();
        // Deletion is deferred because the rest of the method still paints the last picture from
        // the members.
        deleteLater();
    }

    const int side = m_scale * std::min(m_target->width(), m_target->height());
    // A label without any area gets no picture on this tick, though the time above has already
    // been counted.
    if (side <= 0)
        return;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset makes room for the pen, half of whose width falls outside the outline it follows.
    const QRect area = pixmap.rect().adjusted(2, 2, -2, -2);

    painter.setPen(QPen(m_circleColor, 2 * m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawEllipse(area);

    // Shows the second that is running. With an interval of 100, 4100 ms left gives 5000 / 1000 =
    // 5, 4000 gives 4900 / 1000 = 4, and 0 gives 900 / 1000 = 0.
    m_lastSeconds = int((static_cast<long long>(m_remaining) - m_interval + 1000) / 1000);
    painter.setPen(QPen(m_textColor));
    painter.setFont(m_font);
    painter.drawText(area, Qt::AlignCenter, QString::number(m_lastSeconds));

    painter.setPen(QPen(m_arcColor, 2 * m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double span = m_degreesPerMs * m_interval * m_ticks;
    // drawArc() counts in sixteenths of a degree, with zero at three o'clock and positive angles
    // counter-clockwise. The arc therefore starts at the top and grows to the left; a span of 7.5
    // degrees is passed as 120.
    painter.drawArc(area, 90 * 16, int(span * 16));
    ++m_ticks;
    // The painter has to release the pixmap before the label takes it over.
    painter.end();
    m_target->setPixmap(pixmap);
}

// ---- the error block ------------------------------------------------------------

void VEXAlertView::addErrorBlock(const QString &title, const QString &message, const QString &errorCode,
                                 const QString &userId, const ContactUs &contactUs)
{
    const QMargins margins = m_horizontalLayout2->contentsMargins();
    // Only the bottom margin changes, to 20; the other three stay as construct() set them.
    m_horizontalLayout2->setContentsMargins(margins.left(), margins.top(), margins.right(), 20);

    m_contentLayout->addSpacing(19);
    auto *container = new QFrame(content());
    container->setObjectName(QStringLiteral("errMsgErrorContainer"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(20, 23, 20, 21);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // The code and the id come from a server: they are shown as plain text, never as markup.
    const auto fill = [](const QString &pattern, const QString &value) {
        // A translation without a place for the value still shows it: "Code: %1" with 42 gives
        // "Code: 42", and plain "Code" gives "Code 42".
        return pattern.contains(QLatin1String("%1")) ? pattern.arg(value) : pattern + QLatin1Char(' ') + value;
    };
    const auto addLabel = [container, layout](const QString &text, const char *name) {
        auto *label = new QLabel(text, container);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        return label;
    };
    // An empty code or user id drops its row together with the spacing below it, so no gap is
    // left.
    if (!errorCode.isEmpty()) {
        addLabel(fill(tr("Alert.ErrorMessage.ErrorCode"), errorCode), "errMsgErrorCodeLabel");
        layout->addSpacing(3);
    }
    if (!userId.isEmpty()) {
        addLabel(fill(tr("Alert.ErrorMessage.UserId"), userId), "errMsgUserIdLabel");
        layout->addSpacing(2);
    }
    // The conversion to a fixed offset makes the ISO text end in that offset, such as +02:00; a
    // plain local time would be written without one. The same string is shown and later handed to
    // the contact callback.
    const QString time = QDateTime::currentDateTime()
                             .toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                             .toString(Qt::ISODate);
    addLabel(time, "errMsgCurrentTimeLabel");
    layout->addSpacing(10);

    auto *guide = new VEXHeightFromWidthLabel(tr("Alert.ErrorMessage.Guide"), container);
    guide->setObjectName(QStringLiteral("errMsgGuideLabel"));
    guide->setAlignment(Qt::AlignCenter);
    guide->setWordWrap(true);
    layout->addWidget(guide);
    layout->addSpacing(16);

    auto *button = new ContactUsButton(tr("Alert.ErrorMessage.ContactUs"), container);
    layout->addWidget(button, 0, Qt::AlignCenter);
    m_contentLayout->addWidget(container);

    // The number of buttons is copied here, so the click handler needs the view for nothing but
    // closing it, and that goes through a guarded pointer.
    const int count = m_buttonCount;
    QPointer<VEXAlertView> view(this);
    connect(
        button, &ContactUsButton::clicked, button,
        [view, title, message, errorCode, userId, time, contactUs, count]() {
            VEXW_UI_STEP("alert-view", "Error Message's Contact Us Button", "Click");
            // With exactly two buttons the box stays open after the click. Otherwise it closes
            // with 0, which the entry points return as NoButton.
            if (view && count != 2)
                view->done(0);
            if (!contactUs || !qApp)
                return;
            // The callback gets copies of the texts and no pointer to the view, so it does not
            // depend on the box still existing when it runs.
            vex::ui::detail::asyncCall(qApp, nullptr, [contactUs, title, message, errorCode, userId, time]() {
                contactUs(title, message, errorCode, userId, time);
            });
        },
        Qt::DirectConnection);
}

// ---- entry points of the variants ---------------------------------------------------

VEXAlertView::StandardButton VEXAlertView::errorMessage(QWidget *parent, const QString &title, const QString &message,
                                                        const QString &errorCode, const QString &userId,
                                                        const ContactUs &contactUs, Buttons buttons,
                                                        StandardButton defaultButton, Timeout timeout,
                                                        const Properties &properties)
{
    VEXAlertView view(parent, Warning, title, message, QString(), buttons, defaultButton, properties);
    // The message of an error comes from a server reply or an error table: plain text only.
    view.setTextFormat(Qt::PlainText);
    // The block goes in after construction because it needs the content layout and the button
    // count that construct() fills in.
    view.addErrorBlock(title, message, errorCode, userId, contactUs);
    return run(view, timeout, defaultButton, properties);
}

VEXAlertView::StandardButton VEXAlertView::errorMessage(QWidget *parent, const QString &title, const QString &message,
                                                        const QString &errorCode, const QString &userId,
                                                        const ContactUs &contactUs, const NamedButtons &buttons,
                                                        StandardButton defaultButton, Timeout timeout,
                                                        const Properties &properties)
{
    VEXAlertView view(parent, Warning, title, message, QString(), buttons, defaultButton, properties);
    view.setTextFormat(Qt::PlainText);
    view.addErrorBlock(title, message, errorCode, userId, contactUs);
    return run(view, timeout, defaultButton, properties);
}

// Opens a box with a count-down above the message and presses defaultButton when the time is up.
// It does not go through run(), so it arms the timer and calls the run hook itself.
VEXAlertView::Result VEXAlertView::openWithCountDownView(QWidget *parent, Icon icon, const QString &title,
                                                         const QString &message, const QString &checkBoxText,
                                                         const NamedButtons &buttons, StandardButton defaultButton,
                                                         unsigned long long durationMs, int buttonWidth)
{
    VEXAlertView view(parent, icon, title, message, checkBoxText, buttons, defaultButton, {});
    auto *label = new QLabel(&view);
    label->setObjectName(QStringLiteral("countdownLabel"));
    label->setBaseSize(44, 44);
    view.m_horizontalLayout2->setContentsMargins(25, 24, 25, 30);
    view.m_contentLayout->insertWidget(0, label, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The automatic click comes one second after the nominal duration, so the count-down can
    // finish first: 5000 ms arms a timer of 6000. The sum is passed as an int, so the duration has
    // to stay within that range.
    view.delayAutoClick(int(durationMs + 1000), defaultButton);
    CountDownLabel::start(label, QFont(QStringLiteral("Segoe UI"), 14), durationMs, Qt::white, Qt::gray, Qt::yellow);
    // Replaces the width that construct() worked out from the captions.
    view.setButtonWidth(buttonWidth);
    if (runHookRef())
        runHookRef()(&view);
    const StandardButton pressed = StandardButton(view.exec());
    // The check box is read here, while the view that owns it is still in scope.
    return Result{pressed, view.isChecked()};
}

VEXAlertView::Result VEXAlertView::questionWithCountdownView(QWidget *parent, const QString &title,
                                                             const QString &message, const QString &checkBoxText,
                                                             const NamedButtons &buttons, StandardButton defaultButton,
                                                             unsigned long long durationMs)
{
    return openWithCountDownView(parent, Question, title, message, checkBoxText, buttons, defaultButton, durationMs,
                                 170);
}

// Asks the user to choose one of two options. secondChosen is output only: its old value is not
// read, and it is written whichever button closed the box, so a caller should look at the returned
// button first.
VEXAlertView::StandardButton VEXAlertView::dualOutputApplyResolutionWarn(
    QWidget *parent, const QString &title, const QString &message, const NamedButtons &buttons,
    const QString &firstOption, const QString &secondOption, bool &secondChosen, StandardButton defaultButton)
{
    VEXAlertView view(parent, Warning, title, message, QString(), buttons, defaultButton, {});
    view.m_horizontalLayout2->setContentsMargins(25, 28, 25, 30);
    auto *layout = new QVBoxLayout();
    layout->setSpacing(10);
    layout->setContentsMargins(0, 20, 0, 0);
    auto *first = new VEXRadioButton(firstOption, &view);
    auto *second = new VEXRadioButton(secondOption, &view);
    first->setObjectName(QStringLiteral("firstOption"));
    second->setObjectName(QStringLiteral("secondOption"));
    layout->addWidget(first, 0, Qt::AlignLeft);
    layout->addWidget(second, 0, Qt::AlignLeft);
    // The first option is the preset, so secondChosen comes back false unless the user changes the
    // choice.
    first->setChecked(true);
    view.m_contentLayout->addLayout(layout);
    view.m_contentLayout->setAlignment(layout, Qt::AlignCenter);
    if (runHookRef())
        runHookRef()(&view);
    const StandardButton pressed = StandardButton(view.exec());
    secondChosen = second->isChecked();
    return pressed;
}
