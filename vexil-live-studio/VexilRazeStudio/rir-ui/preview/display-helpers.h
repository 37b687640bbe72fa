#pragma once
// Placing a canvas in a display and drawing the program's picture into one; the
// drawing functions run on the graphics thread inside a display's draw callback.
#include <cstdint>

// A base size fitted into a window keeping its aspect, centred.
struct RIRFittedArea
{
    int x = 0;
    int y = 0;
    float scale = 1.0f;
    int cx = 0; // fitted width
    int cy = 0; // fitted height
};

RIRFittedArea RIRFitBaseIntoWindow(uint32_t baseCX, uint32_t baseCY, uint32_t windowCX, uint32_t windowCY);

// Draw callback: the program output (the main texture) fitted into the display.
void RIRDrawProgramPreview(void *param, uint32_t cx, uint32_t cy);
