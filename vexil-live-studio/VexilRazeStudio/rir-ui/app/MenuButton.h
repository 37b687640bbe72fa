#pragma once
// A push button whose right-hand 30 pixels open its menu.
#include <QPushButton>

class MenuButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
