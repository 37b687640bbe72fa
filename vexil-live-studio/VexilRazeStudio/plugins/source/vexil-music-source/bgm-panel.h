#pragma once
// The source's picture: a 734 x 242 panel with the song's cover, title and producer,
// composed from private text and image children (the cover may be the media child's own
// picture) into a canvas once per tick. Update, tick and render run on the core's video
// thread, so the panel's members need no lock of their own.
#include "rir/graphics.h"
#include "rir/rir-data.h"
#include "rir/rir-source.h"

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace vex::music {

struct BgmSource;

// A song file's own cover picture, 4 bytes per pixel in RGBA order; empty when it has none.
struct CoverPixels
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

struct BgmPanel
{
    std::string fontFace;
    rir_source_t *titleText = nullptr;
    rir_source_t *producerText = nullptr;
    rir_source_t *coverImage = nullptr;
    rir_source_t *titleScroll = nullptr;
    rir_source_t *producerScroll = nullptr;
    bool coverIsMedia = false;
    // The cover picture of the local song drawn by the media child, read from the file: this
    // core's music child plays the sound only and shows no picture of its own.
    std::string embeddedFor;
    std::future<CoverPixels> embeddedPending;
    gs_texture_t *embedded = nullptr;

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
// The cover picture the song file carries.
CoverPixels readCoverPicture(const std::string &path);
void panelUpdate(BgmSource &s);
void panelTick(BgmSource &s);
void panelRender(BgmSource &s);
void panelDestroy(BgmSource &s);

} // namespace vex::music
