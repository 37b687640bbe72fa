// Screenshots: a source, a scene or the whole output of either canvas rendered at its
// full size and written as a PNG file into the recording folder, then told with a
// toast and the frontend event. A file that cannot be written is told as such.
#include "RIRBasicScreenshots.h"
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "screenshot-obj.h"

#include <RIRStudioAPI.h>
#include <file-naming.h>

#include <liblog.h>

#include <rir/graphics.h>
#include <rir/rir-display.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <vex-async.h>

#include <cstring>

namespace {

// Drives a capture one stage per tick: 0 renders, 1 queues the copy to a readable surface, 2 reads
// the pixels and hands over to Save. Spreading the work over frames gives the graphics card time
// to finish the copy before it is mapped. The graphics context is held throughout a stage, as the
// three methods called here need it.
void ScreenshotTick(void *param, float)
{
    auto *data = static_cast<ScreenshotObj *>(param);
    const int stage = data->stage.load();
    if (stage == 3)
        return;
    rir_enter_graphics();
    if (stage == 0) {
        data->Screenshot();
    } else if (stage == 1) {
        data->Download();
    } else if (stage == 2) {
        data->Copy();
        // The file is named and written from the main thread.
        vex_async_call(data, [data] { data->Save(); });
        rir_remove_tick_callback(ScreenshotTick, data);
    }
    rir_leave_graphics();
    data->stage.store(stage + 1);
}

} // namespace

// A weak reference keeps a waiting capture from prolonging the life of its source. Without a
// source the capture is of the canvas's whole output.
ScreenshotObj::ScreenshotObj(rir_source_t *source, RIRBasic *main)
    : weakSource(source ? RIRGetWeakRef(source) : RIRWeakSource()), owner(main ? main : RIRBasic::Get())
{
}

// The result is reported here, as a capture ends by deleting itself. A thread that was never
// started means the capture stopped before Save, and nothing is told.
ScreenshotObj::~ScreenshotObj()
{
    rir_enter_graphics();
    gs_stagesurface_destroy(stagesurf);
    gs_texrender_destroy(texrender);
    rir_leave_graphics();
    rir_remove_tick_callback(ScreenshotTick, this);

    if (!thread.joinable())
        return;
    // MuxAndFinish asks for the deletion from its own thread and may still be returning. Joining
    // waits for it, and the path and the written flag are final afterwards.
    thread.join();
    if (!notify || !cx || !cy)
        return;
    RIRBasic *main = owner;
    if (!main)
        return;
    if (!path.empty() && !written.load()) {
        // Nothing was saved: no path to remember, no event of a taken screenshot.
        vex_toast_message(vex_toast_info_type(1),
                          QTStr("Basic.StatusBar.ScreenshotNotSaved").arg(QString::fromStdString(path)), 5000);
        return;
    }
    if (!path.empty())
        vex_toast_message(vex_toast_info_type(3),
                          QTStr("Basic.StatusBar.ScreenshotSavedTo").arg(QString::fromStdString(path)), 5000);
    main->SetLastScreenshot(QString::fromStdString(path));
    main->OnEvent(RIR_FRONTEND_EVENT_SCREENSHOT_TAKEN);
}

// The notify flag is set before the callback is registered, because ticks can arrive from then on.
void ScreenshotObj::Start(bool notifyAtEnd)
{
    notify = notifyAtEnd;
    rir_add_tick_callback(ScreenshotTick, this);
}

void ScreenshotObj::Screenshot()
{
    // The size comes from the source if there is one, else from the base size of the canvas, so
    // the picture does not depend on any output scaling.
    RIRSource source = weakSource ? RIRGetStrongRef(weakSource) : RIRSource();
    if (source) {
        cx = vertical ? vex_source_get_vertical_width(source) : rir_source_get_width(source);
        cy = vertical ? vex_source_get_vertical_height(source) : rir_source_get_height(source);
    } else {
        rir_video_info ovi{};
        const bool have = vertical ? vex_get_vertical_video_info(&ovi) : rir_get_video_info(&ovi);
        if (have) {
            cx = ovi.base_width;
            cy = ovi.base_height;
        }
    }
    // Something without width or height, such as a source that has sound alone, cannot be
    // rendered. The capture ends before its thread exists, so the destructor shows no toast.
    if (!cx || !cy) {
        blog(LOG_WARNING, "Cannot screenshot, invalid target size");
        rir_remove_tick_callback(ScreenshotTick, this);
        stage.store(3);
        deleteLater();
        return;
    }

    texrender = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    stagesurf = gs_stagesurface_create(cx, cy, GS_RGBA);
    if (gs_texrender_begin_with_color_space(texrender, cx, cy, GS_CS_SRGB)) {
        struct vec4 zero = {};
        gs_clear(GS_CLEAR_COLOR, &zero, 0.0f, 0);
        // One unit equals one pixel, so the picture is drawn at full size without scaling.
        gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
        gs_blend_state_push();
        // ONE and ZERO write the drawn pixels as they are, alpha included, instead of mixing them
        // with the cleared target. The push and pop around it restore the blending for whatever is
        // drawn next.
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO);
        if (source) {
            // Marks the source as shown while it is rendered, since it may be visible nowhere
            // else. The matching call below must follow, or the source would go on counting as
            // shown.
            rir_source_inc_showing(source);
            if (vertical)
                vex_source_video_render_vertical(source);
            else
                vex_source_video_render_landscape(source);
            rir_source_dec_showing(source);
        } else if (vertical) {
            vex_render_vertical_main_texture();
        } else {
            rir_render_main_texture();
        }
        gs_blend_state_pop();
        gs_texrender_end(texrender);
    }
}

// Queues a copy from the render target to the staging surface, which the processor can read; Copy
// maps it one tick later.
void ScreenshotObj::Download()
{
    if (stagesurf && texrender)
        gs_stage_texture(stagesurf, gs_texrender_get_texture(texrender));
}

void ScreenshotObj::Copy()
{
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    // When the surface cannot be mapped the image stays null, and MuxAndFinish then writes no
    // file.
    if (!stagesurf || !gs_stagesurface_map(stagesurf, &data, &linesize))
        return;
    image = QImage(int(cx), int(cy), QImage::Format_RGBX8888);
    // A surface row may be padded. At a width of 1366 a picture row has 5464 bytes; with a
    // linesize of 5632, row 2 starts at byte 11264 and 5464 bytes of it are copied. Copying the
    // whole buffer at once would slant the picture.
    const size_t bytes = std::min<size_t>(size_t(linesize), size_t(image.bytesPerLine()));
    for (uint32_t y = 0; y < cy; ++y)
        std::memcpy(image.scanLine(int(y)), data + size_t(y) * linesize, bytes);
    gs_stagesurface_unmap(stagesurf);
}

void ScreenshotObj::Save()
{
    RIRBasic *main = owner;
    config_t *config = main ? main->ProfileConfig() : nullptr;
    // Yields an empty string for a missing configuration or key, so the results can go straight
    // into strcmp.
    auto text = [config](const char *section, const char *name) {
        const char *value = config ? config_get_string(config, section, name) : nullptr;
        return value ? value : "";
    };
    const char *folder = "";
    // Screenshots go where recordings go, so the folder depends on the output mode and, in
    // advanced mode, on the recording type.
    if (strcmp(text("Output", "Mode"), "Advanced") == 0)
        folder = strcmp(text("AdvOut", "RecType"), "Standard") == 0 ? text("AdvOut", "RecFilePath")
                                                                    : text("AdvOut", "FFFilePath");
    else
        folder = text("SimpleOutput", "FilePath");
    const bool noSpace = config && config_get_bool(config, config::kSectionSimpleOutput, config::kFileNameWithoutSpace);
    const bool overwrite = config && config_get_bool(config, config::kSectionOutput, config::kOverwriteIfExists);
    const std::string format = GetFormatString(text("Output", "FilenameFormatting"), "Screenshot", nullptr);
    path = GetOutputFilename(folder, "png", noSpace, overwrite, format.c_str());
    // Encoding and writing the PNG take time, so they run on a thread of their own and leave the
    // main thread free. The path is settled before the thread starts and not changed afterwards.
    thread = std::thread([this] { MuxAndFinish(); });
}

void ScreenshotObj::MuxAndFinish()
{
    const QString file = QString::fromStdString(path);
    // Qt picks the picture format from the file's suffix, here png.
    const bool saved = !path.empty() && !image.isNull() && image.save(file);
    written.store(saved);
    if (saved)
        blog(LOG_INFO, "Saved screenshot to '%s'", path.c_str());
    else if (!path.empty())
        blog(LOG_WARNING, "Could not save screenshot to '%s'", path.c_str());
    emit Finished(saved ? file : QString());
    // Comes last, and deleteLater may be called from any thread: the object is destroyed in the
    // thread it belongs to, where the destructor joins this one.
    deleteLater();
}

RIRBasicScreenshots::RIRBasicScreenshots(RIRBasic *window) : QObject(window), window(window) {}

RIRBasicScreenshots::~RIRBasicScreenshots() = default;

bool RIRBasicScreenshots::Take(RIRSource source, bool vertical)
{
    // Nothing here resets this pointer: it empties by itself once the finished capture has been
    // deleted, and then the next one may start.
    if (current) {
        blog(LOG_WARNING, "Cannot take new screenshot, screenshot currently in progress");
        return false;
    }
    auto *capture = new ScreenshotObj(source, window);
    // Set before Start, because the first tick already chooses the canvas and the size by it.
    capture->vertical = vertical;
    current = capture;
    capture->Start(true);
    return true;
}
