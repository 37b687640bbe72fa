#pragma once
// Controls shared by the text-motion and chat-template sections.
#include <VEXCheckBox.h>

#include <QPushButton>
#include <QStringList>

class QComboBox;
class QLabel;

// Installed families by their bare names (without a foundry), without the hidden ones (names starting with ".").
QStringList vexFilteredFontFamilies();
// The installed family that text asking for family is drawn in: family itself when it is installed, else the
// font system's substitute for it (a sans-serif one, as the pages ask for).
QString vexDrawnFontFamily(const QString &family);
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
