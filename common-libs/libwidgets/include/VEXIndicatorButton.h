#pragma once

// What the product's check box and radio button share: a plain widget that paints its indicator
// from the application object's pictures, shows its text in a label beside it and follows the
// mouse (hovered, pressed, a release inside toggles and clicks).

#include <QPixmap>
#include <QWidget>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QHBoxLayout;
class QLabel;

class VEXIndicatorButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool checkable READ isCheckable)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY toggled)
public:
    enum class Indicator { CheckBox, RadioButton };

    ~VEXIndicatorButton() override;

    QString text() const;
    void setText(const QString &text);
    bool isCheckable() const { return true; }
    bool isChecked() const { return m_checked; }
    QSize iconSize() const { return QSize(m_indicatorSide, m_indicatorSide); }
    QPixmap getIcon() const;
    QLabel *textLabel() const { return m_textLabel; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }

public slots:
    void setIconSize(const QSize &) {}
    void animateClick() {}
    void click();
    // A check box flips; a radio button only turns on.
    virtual void toggle() = 0;
    void setChecked(bool checked);

signals:
    void pressed();
    void released();
    void clicked(bool checked = false);
    void toggled(bool checked);

protected:
    // `indicatorSide`: the indicator's square in pixels; `textMargin`: the room the text leaves
    // for it; `textName`: the text label's object name (the style sheets select it).
    VEXIndicatorButton(Indicator indicator, int indicatorSide, int textMargin, const QString &text,
                       const QString &textName, QWidget *parent);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void setState(const char *name, bool &flag, bool value);
    // Repaints and tells of the new checked state; a check box also tells its check state.
    virtual void emitCheckedChange();
    QHBoxLayout *textLayout() const { return m_textLayout; }
    int textMargin() const { return m_textMargin; }
    // The text keeps `margin` pixels on the indicator's side, left or right as the layout runs.
    void setTextMargin(int margin);

private:
    Indicator m_indicator;
    int m_indicatorSide;
    int m_textMargin;
    QPixmap m_fallbackPicture;
    QHBoxLayout *m_textLayout = nullptr;
    QLabel *m_textLabel = nullptr;
    bool m_checked = false;
    bool m_hovered = false;
    bool m_pressed = false;
};

VEX_WIDGETS_END_EXPORTS
