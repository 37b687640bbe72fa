#pragma once

#include "VEXUiApp.h"

// The picture of a check box's or radio button's indicator in its current state:
// disabled wins over pressed, pressed over hovered.
inline VEXUiApp::Icon vex_indicator_icon(bool checked, bool enabled, bool pressed, bool hovered)
{
    const int base = checked ? VEXUiApp::CheckedNormal : VEXUiApp::UncheckedNormal;
    int offset = 0;
    if (!enabled)
        offset = 3;
    else if (pressed)
        offset = 2;
    else if (hovered)
        offset = 1;
    return VEXUiApp::Icon(base + offset);
}
