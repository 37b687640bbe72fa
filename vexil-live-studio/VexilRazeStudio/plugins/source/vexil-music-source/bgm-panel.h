#pragma once
// The source's picture: a 734 x 242 panel with the song's cover, title and producer,
// composed from private text and image children (the cover may be the media child's own
// picture) into a canvas once per tick. Update, tick and render run on the core's video
// thread, so the panel's members need no lock of their own.
#include "rir/graphics.h"
#include "rir/rir-data.h"
#include "rir/rir-source.h"

#include <string>

namespace vex::music {

struct BgmSource;

struct BgmPanel
{
    std::string fontFace;
    rir_source_t *titleText = nullptr;
    rir_source_t *producerText = nullptr;
    rir_source_t *coverImage = nullptr;
    rir_source_t *titleScroll = nullptr;
    rir_source_t *producerScroll = nullptr;
    bool coverIsMedia = false;

    gs_texrender_t *canvas = nullptr;
    gs_texrender_t *title = nullptr;
    gs_texrender_t *producer = nullptr;
    gs_texrender_t *cover = nullptr;
    gs_texrender_t *mask = nullptr;
    gs_effect_t *maskEffect = nullptr;
    bool maskEffectTried = false;
    bool maskDrawn = false;
    gs_vertbuffer_t *disk = nullptr;
    bool titleDrawn = false, producerDrawn = false, coverDrawn = false;
};

// The first installed face of the panel's candidates, else "Arial".
std::string chooseFontFace();
void panelUpdate(BgmSource &s);
void panelTick(BgmSource &s);
void panelRender(BgmSource &s);
void panelDestroy(BgmSource &s);

} // namespace vex::music
