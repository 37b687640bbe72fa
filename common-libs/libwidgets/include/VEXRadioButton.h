/*
 * Keeps radio buttons exclusive through a group object that lists its buttons, while each button
 * stores its own id and a guarded pointer back to the group. The group reports each kind of event
 * twice, by button and by id, so receivers can connect to whichever they need.
 */
#pragma once

// The product's radio button: a plain widget painting the application object's
// radio pictures. Buttons sharing a parent are grouped automatically.

#include "VEXElideText.h"
#include "VEXIndicatorButton.h"

#include <QObject>
#include <QPointer>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXRadioButton;

class VEXRadioButtonGroup : public QObject
{
    Q_OBJECT
public:
    explicit VEXRadioButtonGroup(QObject *parent = nullptr);
    ~VEXRadioButtonGroup() override;

    void addButton(VEXRadioButton *button, int id = -1);
    void removeButton(VEXRadioButton *button);
    // Returns a copy of the list, so a caller can remove buttons from the group while looping over
    // it.
    QList<VEXRadioButton *> buttons() const { return m_buttons; }
    VEXRadioButton *button(int id) const;
    VEXRadioButton *checkedButton() const;
    int checkedId() const;
    int id(VEXRadioButton *button) const;
    void setId(VEXRadioButton *button, int id);
    void uncheckAllBut(VEXRadioButton *button);

signals:
    void buttonClicked(VEXRadioButton *button);
    void buttonPressed(VEXRadioButton *button);
    void buttonReleased(VEXRadioButton *button);
    void buttonToggled(VEXRadioButton *button, bool checked);
    void idClicked(int id);
    void idPressed(int id);
    void idReleased(int id);
    void idToggled(int id, bool checked);

private:
    // Holds plain pointers, so a button has to leave the list before it is destroyed.
    QList<VEXRadioButton *> m_buttons;
};

class VEXRadioButton : public VEXIndicatorButton
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    explicit VEXRadioButton(QWidget *parent = nullptr);
    explicit VEXRadioButton(const QString &text, QWidget *parent = nullptr);
    ~VEXRadioButton() override;

    int id() const { return m_buttonId; }
    // Changes the number only and tells the group nothing; -1 is the value of a button without an
    // id.
    void setId(int id) { m_buttonId = id; }
    VEXRadioButtonGroup *group() const { return m_group; }

    // Unchecks without signals (the group's exclusivity).
    void setCheckedSilently(bool checked);

public slots:
    void toggle() override;

protected:
    bool event(QEvent *event) override;

private:
    void initGroup(QWidget *parent);

    // Turns null when the group is deleted first, so check group() before using it.
    QPointer<VEXRadioButtonGroup> m_group;
    int m_buttonId = -1;
};

// Q_OBJECT sits on this ordinary class because moc cannot handle class templates.
class VEXElideRadioButton : public VEXElideText<VEXRadioButton, 24>
{
    Q_OBJECT
public:
    using VEXElideText::VEXElideText;
    ~VEXElideRadioButton() override;
};

VEX_WIDGETS_END_EXPORTS
