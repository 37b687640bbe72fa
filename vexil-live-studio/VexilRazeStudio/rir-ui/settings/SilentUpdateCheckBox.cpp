/*
 * Sets the value under a signal block, then restores the previous block state.
 */
#include "SilentUpdateCheckBox.h"

void SilentUpdateCheckBox::setCheckedSilently(bool checked)
{
    const bool blocked = blockSignals(true);
    setChecked(checked);
    blockSignals(blocked);
}
