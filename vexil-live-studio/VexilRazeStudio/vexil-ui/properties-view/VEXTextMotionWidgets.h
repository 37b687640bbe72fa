#pragma once
// Controls shared by the text-motion and chat-template sections.
#include <VEXCheckBox.h>

#include <QPushButton>
#include <QStringList>

class QComboBox;
class QLabel;

// Installed families without the hidden ones (names starting with ".").
QStringList vexFilteredFontFamilies();
// Fills box with the styles of family, signals blocked.
void vexUpdateFontStyle(const QString &family, QComboBox *box);

class TMTextAlignBtn : public QPushButton
{
    Q_OBJECT
public:
    TMTextAlignBtn(const QString &name, bool on, bool followsCheck, QWidget *parent = nullptr);
    bool isOn() const { return state; }

protected:
    bool event(QEvent *e) override;

private:
    QLabel *icon = nullptr;
    bool state = false;
};

class TMCheckBox : public VEXCheckBox
{
    Q_OBJECT
public:
    using VEXCheckBox::VEXCheckBox;

protected:
    bool event(QEvent *e) override;
};
