#include "display-helpers.h"

#include <rir/rir-display.h>
#include <rir/rir-video.h>

RIRFittedArea RIRFitBaseIntoWindow(uint32_t baseCX, uint32_t baseCY, uint32_t windowCX, uint32_t windowCY)
{
    RIRFittedArea area;
    if (!baseCX || !baseCY || !windowCX || !windowCY)
        return area;
    const double windowAspect = double(windowCX) / double(windowCY);
    const double baseAspect = double(baseCX) / double(baseCY);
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
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    rir_render_main_texture_src_color_only();
    gs_projection_pop();
    gs_viewport_pop();
}
