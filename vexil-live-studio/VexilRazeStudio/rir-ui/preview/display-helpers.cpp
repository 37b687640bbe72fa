/*
 * Works out where a canvas of a given base size lands in a window, and draws the program picture
 * there. Fitting and manual placement both yield a scale, a size and a top-left offset in window
 * pixels. RIRDrawProgramPreview feeds the fitted area to the viewport on each draw.
 */
#include "display-helpers.h"

#include <liblog.h>

#include <rir/rir-display.h>
#include <rir/rir-video.h>

bool RIRResolveResizeBase(uint32_t &cx, uint32_t &cy, bool (*videoInfo)(rir_video_info *))
{
    // Only both values at UINT32_MAX ask for the current base size. The result is written back
    // through the references, and a zero in either makes the call fail.
    if (cx == UINT32_MAX && cy == UINT32_MAX) {
        rir_video_info ovi{};
        if (!videoInfo(&ovi))
            return false;
        cx = ovi.base_width;
        cy = ovi.base_height;
    }
    return cx && cy;
}

RIRFittedArea RIRFitBaseIntoWindow(uint32_t baseCX, uint32_t baseCY, uint32_t windowCX, uint32_t windowCY)
{
    RIRFittedArea area;
    if (!baseCX || !baseCY || !windowCX || !windowCY)
        return area;
    const double windowAspect = double(windowCX) / double(windowCY);
    const double baseAspect = double(baseCX) / double(baseCY);
    // The tighter side sets the scale. A 1920x1080 base in a 1000x1000 window takes the else
    // branch: scale about 0.52, size 1000x562, offset (0, 219).
    if (windowAspect > baseAspect) {
        area.scale = float(windowCY) / float(baseCY);
        area.cx = int(windowCY * baseAspect);
        area.cy = int(windowCY);
    } else {
        area.scale = float(windowCX) / float(baseCX);
        area.cx = int(windowCX);
        area.cy = int(windowCX / baseAspect);
    }
    area.x = int(windowCX) / 2 - area.cx / 2;
    area.y = int(windowCY) / 2 - area.cy / 2;
    return area;
}

RIRFittedArea RIRPlaceScaledBase(uint32_t baseCX, uint32_t baseCY, const QSize &window, float scale, float scrollX,
                                 float scrollY)
{
    RIRFittedArea area;
    area.scale = scale;
    area.cx = int(float(baseCX) * scale);
    area.cy = int(float(baseCY) * scale);
    // The centring offset is cut to whole pixels before the scroll is added. A 1920-wide base at
    // scale 0.5 in a 1000-wide window, scrolled by 20, gets x = 20 + 20 = 40. A base larger than
    // the window gives a negative offset.
    area.x = int(scrollX + float(int((window.width() - float(baseCX) * scale) * 0.5f)));
    area.y = int(scrollY + float(int((window.height() - float(baseCY) * scale) * 0.5f)));
    return area;
}

QSize RIRDisplayLayoutArea(const QSize &pixels, const char *what)
{
    constexpr int kMargin = 10;
    int width = pixels.width();
    int height = pixels.height();
    // A width of 15 is raised to 21, which leaves 1 pixel after both margins; a width of 1000
    // leaves 980.
    if (width < 2 * kMargin) {
        VEX_LOG_WARN("main/preview", "the %s target width:%d was too small, modify to the new value.", what, width);
        width = 2 * kMargin + 1;
    }
    if (height < 2 * kMargin) {
        VEX_LOG_WARN("main/preview", "the %s target height:%d was too small, modify to the new value.", what, height);
        height = 2 * kMargin + 1;
    }
    return QSize(width - 2 * kMargin, height - 2 * kMargin);
}

void RIRDrawProgramPreview(void *, uint32_t cx, uint32_t cy)
{
    rir_video_info ovi{};
    if (!rir_get_video_info(&ovi))
        return;
    const RIRFittedArea area = RIRFitBaseIntoWindow(ovi.base_width, ovi.base_height, cx, cy);
    if (area.cx <= 0 || area.cy <= 0)
        return;
    gs_viewport_push();
    gs_projection_push();
    gs_set_viewport(area.x, area.y, area.cx, area.cy);
    // The projection spans the base size, so the main texture, drawn in canvas units, is scaled to
    // the fitted viewport. The pushes and pops keep both settings from leaking into later drawing.
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    rir_render_main_texture_src_color_only();
    gs_projection_pop();
    gs_viewport_pop();
}
