#include "MenuButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

void MenuButton::keyPressEvent(QKeyEvent *event)
{
    if (menu()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit clicked();
            return;
        case Qt::Key_Space:
        case Qt::Key_Down:
            showMenu();
            return;
        default:
            break;
        }
    }
    QPushButton::keyPressEvent(event);
}

void MenuButton::mousePressEvent(QMouseEvent *event)
{
    if (!menu()) {
        QPushButton::mousePressEvent(event);
        return;
    }
    if (width() - event->position().x() > 30)
        setDown(true);
    else
        showMenu();
}
