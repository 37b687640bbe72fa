/*
 * Builds a clickable frame from an icon label and a text label, and turns its mouse events into
 * two style states and a callback. event() works out the new hover or press state, setState()
 * stores it and refreshes the style when it changed, and QFrame then gets the event as well.
 */
#include "GuideButton.h"

#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

GuideButton::GuideButton(const QString &text, bool iconFirst, QWidget *parent, std::function<void()> clicked)
    : QFrame(parent), m_clicked(std::move(clicked))
{
    setObjectName(QStringLiteral("guideButton"));
    setProperty("lang", vex_get_current_language());
    // Without tracking, moves arrive only while a button is held; the labels need it too, as they
    // cover most of the frame and pass their moves up to it.
    setMouseTracking(true);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("guideButtonIcon"));
    icon->setMouseTracking(true);
    icon->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("guideButtonText"));
    label->setMouseTracking(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    if (iconFirst) {
        layout->addWidget(icon);
        layout->addWidget(label);
    } else {
        layout->addWidget(label);
        layout->addWidget(icon);
    }
}

void GuideButton::setState(const char *name, bool &state, bool value)
{
    // Moves arrive in a stream, so an unchanged state must not restyle the whole widget tree
    // again.
    if (state == value)
        return;
    state = value;
    vex_flush_style_recursive(this, name, value, -1);
}

bool GuideButton::event(QEvent *event)
{
    // Rounds to the nearest pixel before testing: on a button 100 wide, x 99.4 becomes 99 and is
    // inside, 99.5 becomes 100 and is outside.
    const auto inside = [this](const QMouseEvent *mouse) {
        const QPointF at = mouse->position();
        return rect().contains(QPoint(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y()))));
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setState("pressed", m_pressed, true);
        break;
    case QEvent::MouseButtonRelease:
        setState("pressed", m_pressed, false);
        // The pressed state is cleared before the callback runs, and a release outside cancels the
        // click.
        if (inside(static_cast<QMouseEvent *>(event)) && m_clicked)
            m_clicked();
        break;
    case QEvent::MouseMove:
        setState("hovered", m_hovered, inside(static_cast<QMouseEvent *>(event)));
        break;
    case QEvent::Enter:
        setState("hovered", m_hovered, true);
        break;
    case QEvent::Leave:
        setState("hovered", m_hovered, false);
        break;
    default:
        break;
    }
    return QFrame::event(event);
}
