#pragma once
// Placing a canvas in a display and drawing the program's picture into one; the
// drawing functions run on the graphics thread inside a display's draw callback.
#include <QSize>

#include <cstdint>

struct rir_video_info;

// A base size fitted into a window keeping its aspect, centred.
struct RIRFittedArea
{
    int x = 0;
    int y = 0;
    float scale = 1.0f;
    int cx = 0; // fitted width
    int cy = 0; // fitted height
};

// A resize's canvas size: (UINT32_MAX, UINT32_MAX) stands for the canvas's base size, read with
// videoInfo. False when it cannot be read or the size is empty (nothing to lay out).
bool RIRResolveResizeBase(uint32_t &cx, uint32_t &cy, bool (*videoInfo)(rir_video_info *));

RIRFittedArea RIRFitBaseIntoWindow(uint32_t baseCX, uint32_t baseCY, uint32_t windowCX, uint32_t windowCY);
// The base at a fixed scale, centred in the window and moved by the scroll offsets.
RIRFittedArea RIRPlaceScaledBase(uint32_t baseCX, uint32_t baseCY, const QSize &window, float scale, float scrollX,
                                 float scrollY);

// The area the main window's previews lay the canvas out in: the display's
// pixel size less a 10-pixel margin a side. A display under 20 pixels a side
// is logged (as "what", e.g. "preview") and laid out as 1 pixel.
QSize RIRDisplayLayoutArea(const QSize &pixels, const char *what);

// Draw callback: the program output (the main texture) fitted into the display.
void RIRDrawProgramPreview(void *param, uint32_t cx, uint32_t cy);
