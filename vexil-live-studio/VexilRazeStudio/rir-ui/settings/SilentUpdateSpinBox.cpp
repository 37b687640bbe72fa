/*
 * Sets the value under a signal block, then restores the previous block state.
 */
#include "SilentUpdateSpinBox.h"

void SilentUpdateSpinBox::setValueSilently(int value)
{
    const bool blocked = blockSignals(true);
    setValue(value);
    blockSignals(blocked);
}
