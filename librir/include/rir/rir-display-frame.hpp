#pragma once

// The image hand-over of a display, for owners that paint its frames themselves.

#include "rir-display.h"

#include <QImage>

// The newest finished frame (ARGB32_Premultiplied, the display's size), sharing the pixels:
// cheap to call on any thread, never waiting for the render loop. Null before the first frame
// (a resized display keeps its last frame until one of the new size is drawn). Each call
// counts as a presented frame when the frame is new.
EXPORT QImage vex_display_get_frame(rir_display_t *display);
