#pragma once
// The main program's side of the camera background replacement (main
// thread). Least form: the placement geometry of the background image; the
// records of the camera items, their private settings and the edit and
// dialog bookkeeping are not built yet.
#include "VEXVirtualData.h"

class VEXVirtualBgManager
{
public:
    static VEXVirtualBgManager *instance();

    // The smallest zoom at which the image covers the output, centred, the
    // overhang cropped equally on both sides; flips cleared.
    static void calcImageImageReset(VEXVirtualData &data);
    // Flips, zooms and both rectangles; nothing else.
    static void copyImageEditData(const VEXVirtualData &from, VEXVirtualData &to);

private:
    VEXVirtualBgManager() = default;
};
