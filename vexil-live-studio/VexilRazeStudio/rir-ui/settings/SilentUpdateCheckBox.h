#pragma once
// A check box whose value can be set without any change signal, for values
// that change outside the dialog and are no user edit.
#include <VEXCheckBox.h>

class SilentUpdateCheckBox : public VEXCheckBox
{
    Q_OBJECT
public:
    using VEXCheckBox::VEXCheckBox;

public slots:
    void setCheckedSilently(bool checked);
};
