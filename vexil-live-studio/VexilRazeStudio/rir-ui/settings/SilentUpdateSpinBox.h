#pragma once
// A spin box whose value can be set without any change signal, for values
// that change outside the dialog and are no user edit.
#include <QSpinBox>

class SilentUpdateSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

public slots:
    void setValueSilently(int value);
};
