/*
 * Implements a check box or radio button as a plain widget with a text label beside a painted
 * indicator. Mouse events set the pressed and hovered flags, and a release inside the widget
 * toggles the state and emits the click signals. The flags, the checked state and the enabled
 * state together choose the picture, which the application object supplies. The indicator has no
 * widget of its own: the layout's text margin keeps its place free, and the margin changes side
 * with the layout direction.
 */
#include "VEXIndicatorButton.h"

#include "VEXUiApp.h"
#include "indicator-icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

VEXIndicatorButton::VEXIndicatorButton(Indicator indicator, int indicatorSide, int textMargin, const QString &text,
                                       const QString &textName, QWidget *parent)
    : QWidget(parent), m_indicator(indicator), m_indicatorSide(indicatorSide), m_textMargin(textMargin)
{
    m_textLayout = new QHBoxLayout(this);
    m_textLayout->setContentsMargins(textMargin, 0, 0, 0);
    m_textLayout->setSpacing(0);
    m_textLabel = new QLabel(text, this);
    m_textLabel->setObjectName(textName);
    // Mouse events over the text must reach this widget, or clicking the label would not toggle
    // it.
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

VEXIndicatorButton::~VEXIndicatorButton() = default;

QString VEXIndicatorButton::text() const
{
    return m_textLabel->text();
}

void VEXIndicatorButton::setText(const QString &text)
{
    m_textLabel->setText(text);
}

// The margin is always on the side where paintEvent() puts the indicator: left normally, right for
// right-to-left layouts.
void VEXIndicatorButton::setTextMargin(int margin)
{
    m_textMargin = margin;
    if (layoutDirection() == Qt::RightToLeft)
        m_textLayout->setContentsMargins(0, 0, margin, 0);
    else
        m_textLayout->setContentsMargins(margin, 0, 0, 0);
}

void VEXIndicatorButton::emitCheckedChange()
{
    update();
    emit toggled(m_checked);
}

void VEXIndicatorButton::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    emitCheckedChange();
}

// Only reports a click and leaves the checked state alone. clicked() carries m_checked as it
// stands, which is why the release handler calls toggle() first.
void VEXIndicatorButton::click()
{
    m_pressed = false;
    emit released();
    emit clicked(m_checked);
}

// Repaints only on a real change, so a stream of move events inside the widget costs nothing. The
// name argument is ignored.
void VEXIndicatorButton::setState(const char *, bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    update();
}

// With no application object there are no shared pictures, and the fallback picture is used for
// every state.
QPixmap VEXIndicatorButton::getIcon() const
{
    VEXUiApp *app = VEXUiApp::instance();
    if (!app)
        return m_fallbackPicture;
    const VEXUiApp::Icon state = vex_indicator_icon(m_checked, isEnabled(), m_pressed, m_hovered);
    return m_indicator == Indicator::CheckBox ? app->checkBoxIcon(state) : app->radioButtonIcon(state);
}

bool VEXIndicatorButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (isEnabled()) {
            setState("pressed", m_pressed, true);
            emit pressed();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (isEnabled()) {
            setState("pressed", m_pressed, false);
            // Dragging off before letting go cancels the click: the pressed look ends, but nothing
            // is toggled.
            if (rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                toggle();
                click();
            }
        }
        break;
    case QEvent::MouseMove:
        if (isEnabled())
            setState("hovered", m_hovered, rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()));
        break;
    case QEvent::Enter:
        if (isEnabled())
            setState("hovered", m_hovered, true);
        break;
    case QEvent::Leave:
        if (isEnabled())
            setState("hovered", m_hovered, false);
        break;
    case QEvent::LayoutDirectionChange:
        // Reapplies the stored margin, which moves it to the other side; the repaint moves the
        // indicator to match.
        setTextMargin(m_textMargin);
        update();
        break;
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void VEXIndicatorButton::paintEvent(QPaintEvent *)
{
    const QPixmap icon = getIcon();
    if (icon.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const int side = qRound(m_indicatorSide * ratio);
    QPixmap scaled = icon.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The pixmap is scaled to device pixels and then tagged with the ratio, so it keeps its
    // logical size: a side of 20 at ratio 1.5 gives 30 device pixels, drawn 20 wide.
    scaled.setDevicePixelRatio(ratio);
    QPainter painter(this);
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - m_indicatorSide - 1 : 0;
    // Centres the indicator vertically: a height of 30 and a side of 20 put it at 5.
    const qreal y = (height() - m_indicatorSide) / 2.0;
    painter.drawPixmap(QPointF(x, y), scaled);
}
