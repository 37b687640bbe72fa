#pragma once
// A link-like icon and text that sends the user to a platform's page: hover and
// press are published as "hovered" and "pressed" for the dialogs' style
// sheets, and a click that ends inside calls back.
#include <QFrame>

#include <functional>

class QLabel;

class GuideButton : public QFrame
{
    Q_OBJECT
public:
    GuideButton(const QString &text, bool iconFirst, QWidget *parent, std::function<void()> clicked);

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }

protected:
    bool event(QEvent *event) override;

private:
    void setState(const char *name, bool &state, bool value);

    bool m_hovered = false;
    bool m_pressed = false;
    std::function<void()> m_clicked;
};
