// The main window's librir video and audio from the profile, the vertical
// canvas of dual output beside the horizontal one.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "video-config.h"
#include "ui_RIRBasic.h"

#include <IWatermark.h>

#include <RIRApp.h>

#include <RIRBasicPreview.h>
#include <VEXDrawPenMgr.h>

#include <rir/rir-display.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <vex-performance.h>

#include <rir/profiler.h>

#include <cmath>
#include <cstring>

namespace {
// The product event told when the vertical canvas view is made or removed.
constexpr int kVerticalViewEvent = 24;

// Compared with the unversioned id of a source, so every version of this source type matches.
constexpr const char *kVirtualBackgroundId = "vexil_background_template_source";

// Base sizes of both canvases. A canvas whose video info can't be read stays at 0 x 0, which the
// fitting code takes as a canvas with nothing to fit to.
struct CanvasSizes
{
    vec2 horizontal{0.0f, 0.0f};
    vec2 vertical{0.0f, 0.0f};
};

// One rir_video_info serves both reads, so each size is copied out only when its own call
// succeeded; a failed second call would otherwise pass the horizontal size off as the vertical
// one.
CanvasSizes CurrentCanvasSizes()
{
    CanvasSizes sizes;
    rir_video_info ovi{};
    if (rir_get_video_info(&ovi))
        sizes.horizontal = vec2{float(ovi.base_width), float(ovi.base_height)};
    if (vex_get_vertical_video_info(&ovi))
        sizes.vertical = vec2{float(ovi.base_width), float(ovi.base_height)};
    return sizes;
}

// The half pixel of tolerance absorbs float rounding in stored bounds: 1920 and 1920.3 count as
// the same width, 1920 and 1921 don't.
bool SameSize(const vec2 &a, const vec2 &b)
{
    return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f;
}

// The sizes on either side of one reset. ResetVideo keeps it on its stack and it travels through
// the scene enumeration as a raw pointer, so no callback may hold on to it.
struct CanvasChange
{
    CanvasSizes before;
    CanvasSizes after;
};

// A virtual background that filled the old canvas (as Fit to screen or the add
// placement put it), or still sits at librir's default place, is fitted to the new
// canvas: it would otherwise cover only part of a larger one.
bool FitBackgroundToNewCanvas(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    const auto *change = static_cast<const CanvasChange *>(param);
    rir_source_t *source = rir_sceneitem_get_source(item);
    const char *id = source ? rir_source_get_unversioned_id(source) : nullptr;
    // Other sources are passed over with true, as on every other way out of this callback, so that
    // the enumeration goes on to the next item.
    if (!id || std::strcmp(id, kVirtualBackgroundId) != 0)
        return true;
    // Items of both canvases come through this callback, and each is measured against the canvas
    // it belongs to.
    const bool vertical = vex_is_vertical_sceneitem(item) != 0;
    const vec2 before = vertical ? change->before.vertical : change->before.horizontal;
    const vec2 after = vertical ? change->after.vertical : change->after.horizontal;
    // A size of zero means the canvas is gone, for example the vertical one once dual output is
    // off. Fitting to it would shrink the item to nothing.
    if (after.x <= 0.0f || after.y <= 0.0f || SameSize(before, after))
        return true;
    rir_transform_info info{};
    rir_sceneitem_get_info2(item, &info);
    // The comparison with zero is exact on purpose: an item moved or turned even slightly counts
    // as placed by hand and is left alone.
    const bool atOrigin = info.pos.x == 0.0f && info.pos.y == 0.0f && info.rot == 0.0f &&
                          info.alignment == (RIR_ALIGN_LEFT | RIR_ALIGN_TOP);
    // With a change from 1280 x 720 to 1920 x 1080, an item with bounds of 1280 x 720 is fitted
    // and grows along, while one with bounds of 640 x 360 keeps its size.
    const bool fitted = atOrigin && info.bounds_type != RIR_BOUNDS_NONE && SameSize(info.bounds, before);
    // No bounds and a scale of exactly 1 is how an item looks that nobody has sized yet.
    const bool unplaced =
        atOrigin && info.bounds_type == RIR_BOUNDS_NONE && info.scale.x == 1.0f && info.scale.y == 1.0f;
    if (!fitted && !unplaced)
        return true;
    // An unplaced item has no bounds type, and bounds without one have no effect. SCALE_INNER
    // keeps the aspect ratio inside the canvas. A fitted item keeps the type it already has.
    if (unplaced) {
        info.bounds_type = RIR_BOUNDS_SCALE_INNER;
        info.bounds_alignment = RIR_ALIGN_CENTER;
    }
    info.bounds = after;
    rir_sceneitem_set_info2(item, &info);
    return true;
}

// Walks the scenes only when at least one canvas really changed size; a reset that changes just
// the frame rate, say, touches no item.
void FitBackgroundsToNewCanvas(const CanvasChange &change)
{
    if (SameSize(change.before.horizontal, change.after.horizontal) &&
        SameSize(change.before.vertical, change.after.vertical))
        return;
    vex_enum_all_scenes(
        [](void *param, rir_source_t *sceneSource) {
            // The lambda captures nothing, since it has to convert to a plain C callback; the
            // change arrives through param instead.
            if (rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr)
                vex_scene_enum_items_all(scene, FitBackgroundToNewCanvas, param);
            return true;
        },
        const_cast<CanvasChange *>(&change));
}
} // namespace

// Rebuilds the vertical canvas first and the horizontal one after it, then fits the backgrounds
// and tells the window. The caller gets librir's result code, or RIR_VIDEO_CURRENTLY_ACTIVE at
// once while an output runs.
int RIRBasic::ResetVideo()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ResetVideo", __FILE__, __LINE__, "");
    // Refused before the vertical canvas is touched: rebuilding it would cut a running vertical stream.
    if (Active())
        return RIR_VIDEO_CURRENTLY_ACTIVE;
    CanvasChange canvasChange;
    // Must be read before ResetVerticalVideo or RemoveVerticalVideo runs. Read later, the vertical
    // size would already be the new one, before and after would match, and no vertical background
    // would be fitted.
    canvasChange.before = CurrentCanvasSizes();
    ProfileScope("RIRBasic::ResetVideo");
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    config_t *global = GetGlobalConfig();
    const char *module = app ? app->GetRenderModule() : "librir-opengl.dylib";
    if (vex_is_dual_output_on())
        ResetVerticalVideo();
    else
        RemoveVerticalVideo();

    rir_video_info info;
    vex_video_info_from_profile(
        Config, module, global ? uint32_t(config_get_uint(global, config::kSectionVideo, config::kAdapterIdx)) : 0,
        info);
    vex::performance::VEXRangeStats range(vex::performance::VEXStats::top(), "AttemptToResetVideo", "ResetVideo",
                                          __FILE__, __LINE__, "");
    const int result = rir_reset_video(&info);
    range.complete();
    if (result == RIR_VIDEO_SUCCESS) {
        // Read back from the core rather than taken from info, which describes only the horizontal
        // canvas.
        canvasChange.after = CurrentCanvasSizes();
        FitBackgroundsToNewCanvas(canvasChange);
        afterVideoReset(info);
    } else if (result == RIR_VIDEO_CURRENTLY_ACTIVE)
        blog(LOG_WARNING, "Tried to reset when already active");
    return result;
}

// Brings the window in line with a canvas that was just reset. ResetVideo calls it only on
// success, so info holds the sizes now in use.
void RIRBasic::afterVideoReset(const rir_video_info &info)
{
    OnVEXEvent(kVerticalViewEvent);
    ResizePreview(info.base_width, info.base_height);
    if (ProgramDisplay())
        ResizeProgram(info.base_width, info.base_height);
    rir_set_video_levels(float(config_get_uint(Config, config::kSectionVideo, config::kSdrWhiteLevel)),
                         float(config_get_uint(Config, config::kSectionVideo, config::kHdrNominalPeakLevel)));
    initializeStatusPanelValues();
    UpdateMultiviewProjectors();
    // The size the collection was migrated for, if it has one. A collection migrated at 1920 x
    // 1080 and now shown at 1280 x 720 counts as moved, so migrating it again becomes possible.
    const auto &migrationBase = collection.migrationBaseSize;
    const bool sizeMoved =
        migrationBase && (migrationBase->first != info.base_width || migrationBase->second != info.base_height);
    if (collection.absoluteCoordinates || sizeMoved)
        ui->actionRemigrateSceneCollection->setEnabled(true);
    emit CanvasResized(info.base_width, info.base_height);
    emit OutputResized(info.output_width, info.output_height);
    VEXDrawPenMgr::Instance()->UpdateTextureSize(info.base_width, info.base_height);
    showEncodingInStatusBar();
    if (watermark)
        watermark->updatePosition();
}

// Throws away the present vertical view and makes a new one from the profile. ResetVideo calls it
// when dual output is on, after it has made sure that no output is active.
void RIRBasic::ResetVerticalVideo()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ResetVerticalVideo", __FILE__,
                                              __LINE__, "");
    // RemoveVerticalVideo returns early while verticalView is false, so in that case the core is
    // asked directly, which also drops a view that the flag doesn't know of.
    if (verticalView)
        RemoveVerticalVideo();
    else
        vex_vertical_view_remove();
    // The vertical canvas renders through the horizontal one's module and adapter.
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    config_t *global = GetGlobalConfig();
    rir_video_info info;
    vex_video_info_from_profile(
        Config, app ? app->GetRenderModule() : "librir-opengl.dylib",
        global ? uint32_t(config_get_uint(global, config::kSectionVideo, config::kAdapterIdx)) : 0, info);
    GetConfigFPS(info.fps_num, info.fps_den);
    // A missing or zero rate falls back to 30; together with the check below, 0/0 becomes 30/1.
    if (info.fps_num == 0)
        info.fps_num = 30;
    // A zero denominator would divide by zero in the core's frame timing.
    if (info.fps_den == 0)
        info.fps_den = 1;
    // The profile call above has filled info for the horizontal canvas. Only the sizes are
    // replaced here by the vertical keys, and the other settings stay shared.
    info.base_width = uint32_t(config_get_uint(Config, config::kSectionVideo, config::kBaseCXV));
    info.base_height = uint32_t(config_get_uint(Config, config::kSectionVideo, config::kBaseCYV));
    info.output_width = uint32_t(config_get_uint(Config, config::kSectionVideo, config::kOutputCXV));
    info.output_height = uint32_t(config_get_uint(Config, config::kSectionVideo, config::kOutputCYV));
    // Sizes the core refuses leave the view empty; the event and the signals still follow.
    verticalView = vex_vertical_view_add(&info) != nullptr;
    // Removing the callback before adding it keeps it registered once. After the direct removal
    // above it may still be registered, and a second entry would draw the canvas twice per frame.
    if (verticalDisplay && verticalDisplay->GetDisplayHandle()) {
        rir_display_remove_draw_callback(verticalDisplay->GetDisplayHandle(), RIRBasic::RenderVerticalDisplay, this);
        rir_display_add_draw_callback(verticalDisplay->GetDisplayHandle(), RIRBasic::RenderVerticalDisplay, this);
    }
    OnVEXEvent(kVerticalViewEvent);
    emit CanvasResizedV(info.base_width, info.base_height);
    emit OutputResizedV(info.output_width, info.output_height);
    ResizeVerticalDisplay(info.base_width, info.base_height);
}

// Does nothing when there is no view, so ResetVideo can call it on each reset without dual output.
void RIRBasic::RemoveVerticalVideo()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "RemoveVerticalVideo", __FILE__,
                                              __LINE__, "");
    if (!verticalView)
        return;
    // The callback goes before the view, so the display can't ask for a drawing of a canvas that
    // is being removed.
    if (verticalDisplay && verticalDisplay->GetDisplayHandle())
        rir_display_remove_draw_callback(verticalDisplay->GetDisplayHandle(), RIRBasic::RenderVerticalDisplay, this);
    // The event is sent only when the core reports 0, but the flag is cleared either way, so a
    // later call doesn't try again.
    if (vex_vertical_view_remove() == 0)
        OnVEXEvent(kVerticalViewEvent);
    verticalView = false;
}

// Passes an event number on to the frontend API with an empty argument list. Without an API object
// the event is dropped.
void RIRBasic::OnVEXEvent(int event)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "RIRBasic::OnVEXEvent", __FILE__,
                                              __LINE__, "");
    if (api)
        api->on_event(vex_frontend_event(event), {});
}

// Turns the profile's frame rate setting into a fraction: type 1 with 60 gives 60/1, type 2 with
// 30000 and 1001 gives about 29.97. The values are passed on unchecked, so a caller has to handle
// zeros, as ResetVerticalVideo does.
void RIRBasic::GetConfigFPS(uint32_t &num, uint32_t &den) const
{
    switch (config_get_uint(Config, config::kSectionVideo, config::kFPSType)) {
    case 1:
        num = uint32_t(config_get_uint(Config, config::kSectionVideo, config::kFPSInt));
        den = 1;
        break;
    case 2:
        num = uint32_t(config_get_uint(Config, config::kSectionVideo, config::kFPSNum));
        den = uint32_t(config_get_uint(Config, config::kSectionVideo, config::kFPSDen));
        break;
    // Type 0 and unknown types both end here, so num and den are looked up in the list of common
    // rates.
    default:
        GetFPSCommon(num, den, "FPSCommon");
        break;
    }
}

// The audio format comes from the profile, but low latency buffering is a global setting and
// counts as off when there is no global config. The result is that of rir_reset_audio2.
bool RIRBasic::ResetAudio()
{
    ProfileScope("RIRBasic::ResetAudio");
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ResetAudio", __FILE__, __LINE__, "");
    config_t *global = GetGlobalConfig();
    rir_audio_info2 info;
    vex_audio_info_from_profile(
        Config, global && config_get_bool(global, config::kSectionAudio, config::kLowLatencyAudioBuffering), info);
    return rir_reset_audio2(&info);
}
