/*
 * Turns raw mouse events into hover and press states and a callback. The event override compares
 * each event with the stored flags and restyles the button and its children only when a flag
 * changes, then passes the event on to QFrame.
 */
#include "ChatSourceButton.h"

#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

bool insideOf(const QWidget *widget, const QPointF &position)
{
    // For a width of 100 the columns 0 to 99 are inside. The position is rounded first, so 99.4
    // counts as inside and 99.6 does not.
    return QRect(0, 0, widget->width(), widget->height()).contains(position.toPoint());
}

} // namespace

ChatSourceButton::ChatSourceButton(const QString &text, QWidget *parent, std::function<void()> clicked)
    : QFrame(parent), m_clicked(std::move(clicked)), m_fullText(text)
{
    vex_add_css(this, {QStringLiteral("ChatSourceButton")});
    setObjectName(QStringLiteral("chatSourceButton"));
    setProperty("lang", vex_get_current_language());
    // Without tracking, moves arrive only while a button is held. The labels need it too, since
    // they cover part of the frame and their unhandled moves pass up to it.
    setMouseTracking(true);
    setProperty("showHandCursor", true);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("chatSourceButtonIcon"));
    icon->setMouseTracking(true);
    m_textLabel = new QLabel(text, this);
    m_textLabel->setObjectName(QStringLiteral("chatSourceButtonText"));
    m_textLabel->setMouseTracking(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(5);
    layout->addWidget(icon);
    layout->addWidget(m_textLabel);
}

bool ChatSourceButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!m_pressed) {
            m_pressed = true;
            vex_flush_style_recursive(this, "pressed", true, -1);
        }
        break;
    case QEvent::MouseButtonRelease: {
        if (m_pressed) {
            m_pressed = false;
            vex_flush_style_recursive(this, "pressed", false, -1);
        }
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The callback may be empty. It must not delete the button directly, because QFrame::event
        // still uses it afterwards.
        if (insideOf(this, mouse->position()) && m_clicked)
            m_clicked();
        break;
    }
    case QEvent::MouseMove: {
        // While a button is held the mouse stays grabbed, so moves are checked against the bounds
        // to notice the pointer leaving or returning.
        const bool hovered = insideOf(this, static_cast<QMouseEvent *>(event)->position());
        if (hovered != m_hovered) {
            m_hovered = hovered;
            vex_flush_style_recursive(this, "hovered", hovered, -1);
        }
        break;
    }
    case QEvent::Enter:
        if (!m_hovered) {
            m_hovered = true;
            vex_flush_style_recursive(this, "hovered", true, -1);
        }
        break;
    case QEvent::Leave:
        if (m_hovered) {
            m_hovered = false;
            vex_flush_style_recursive(this, "hovered", false, -1);
        }
        break;
    default:
        break;
    }
    return QFrame::event(event);
}
