/*
 * Stores the flag, signals real changes and repolishes the frame, since Qt doesn't reapply
 * property selectors by itself.
 */
#include "CheckedFrame.h"

#include <QStyle>

void CheckedFrame::setChecked(bool value)
{
    const bool changed = value != checked;
    checked = value;
    if (changed)
        emit checkedChanged(value);
    style()->unpolish(this);
    style()->polish(this);
}
