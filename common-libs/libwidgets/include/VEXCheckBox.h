#pragma once

// The product's check box: a plain widget that paints its 15 x 15 indicator
// from the application object's pictures and shows its text in a label.

#include "VEXElideText.h"
#include "VEXIndicatorButton.h"

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXCheckBox : public VEXIndicatorButton
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit VEXCheckBox(QWidget *parent = nullptr);
    explicit VEXCheckBox(const QString &text, QWidget *parent = nullptr);
    VEXCheckBox(const QPixmap &pixmap, const QString &text, bool textFirst, const QString &toolTip,
                QWidget *parent = nullptr);
    ~VEXCheckBox() override;

    Qt::CheckState checkState() const { return isChecked() ? Qt::Checked : Qt::Unchecked; }
    void setCheckState(Qt::CheckState state);
    void setWordWrap(bool on);
    bool wordWrap() const;
    int getSpac() const { return m_spac; }
    void setSpac(int spac);

public slots:
    void toggle() override;

signals:
    void stateChanged(int state);

protected:
    void emitCheckedChange() override;

private:
    int m_spac = 10;
};

class VEXElideCheckBox : public VEXElideText<VEXCheckBox, 25>
{
    Q_OBJECT
public:
    using VEXElideText::VEXElideText;
    ~VEXElideCheckBox() override;
};

VEX_WIDGETS_END_EXPORTS
