#pragma once

// The product's radio button: a plain widget painting the application object's
// radio pictures. Buttons sharing a parent are grouped automatically.

#include <QObject>
#include "VEXElideText.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class VEXRadioButton;

class VEXRadioButtonGroup : public QObject
{
    Q_OBJECT
public:
    explicit VEXRadioButtonGroup(QObject *parent = nullptr);
    ~VEXRadioButtonGroup() override;

    void addButton(VEXRadioButton *button, int id = -1);
    void removeButton(VEXRadioButton *button);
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
    QList<VEXRadioButton *> m_buttons;
};

class VEXRadioButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool checkable READ isCheckable)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY toggled)
public:
    explicit VEXRadioButton(QWidget *parent = nullptr);
    explicit VEXRadioButton(const QString &text, QWidget *parent = nullptr);
    ~VEXRadioButton() override;

    int id() const { return m_buttonId; }
    void setId(int id) { m_buttonId = id; }
    bool isChecked() const { return m_checked; }
    bool isCheckable() const { return true; }
    QString text() const;
    void setText(const QString &text);
    VEXRadioButtonGroup *group() const { return m_group; }
    QSize iconSize() const { return QSize(18, 18); }
    QPixmap getIcon() const;
    QLabel *textLabel() const { return m_textLabel; }

    // Unchecks without signals (the group's exclusivity).
    void setCheckedSilently(bool checked);

public slots:
    void setIconSize(const QSize &) {}
    void animateClick() {}
    void click();
    void toggle();
    void setChecked(bool checked);

signals:
    void pressed();
    void released();
    void clicked(bool checked = false);
    void toggled(bool checked);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void setState(const char *name, bool &flag, bool value);

private:
    void initGroup(QWidget *parent);

    QPointer<VEXRadioButtonGroup> m_group;
    QPixmap m_fallbackPicture;
    QHBoxLayout *m_textLayout = nullptr;
    QLabel *m_textLabel = nullptr;
    int m_buttonId = -1;
    bool m_checked = false;
    bool m_hovered = false;
    bool m_pressed = false;
};

class VEXElideRadioButton : public VEXElideText<VEXRadioButton, 24>
{
    Q_OBJECT
public:
    using VEXElideText::VEXElideText;
    ~VEXElideRadioButton() override;
};
