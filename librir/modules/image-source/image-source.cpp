// A picture from a file: PNG, JPEG, WebP, BMP, ... and animated GIF. With "unload" the
// decoded picture is freed while the source is not showing.
#include "image-source.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/graphics.h"
#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-missing-files.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <cstring>
#include <mutex>
#include <string>

namespace {

// How often the file is checked for changes on disk.
constexpr float kFileCheckSeconds = 1.0f;

// Entries are separated by ";;", each with a label and its patterns in parentheses. This limits
// only what the file dialog lists; loading does not consult it.
const char *kImageFilter = "All formats (*.bmp *.tga *.png *.jpeg *.jpg *.gif *.psd *.webp);;"
                           "BMP Files (*.bmp);;Targa Files (*.tga);;PNG Files (*.png);;"
                           "JPEG Files (*.jpeg *.jpg);;GIF Files (*.gif);;PSD Files (*.psd);;"
                           "WebP Files (*.webp);;All Files (*.*)";

// The picture and its size are kept apart on purpose: cx and cy survive unloading, so the source
// keeps its dimensions while hidden. load_image and unload_image swap the picture, image_tick
// advances it and watches the file, and image_render uploads and draws it.
struct ImageSource
{
    rir_source_t *source = nullptr;

    // Guarded by mutex; taken after the graphics context, never before it.
    std::mutex mutex;
    std::string file;
    std::string sized_file; // the file cx and cy belong to
    bool unload = false;
    bool linear_alpha = false;
    bool showing = false;
    gs_image_file2_t image{};
    uint32_t cx = 0;
    uint32_t cy = 0;
    bool reported_failure = false;
    bool frame_changed = false; // a later frame waits for upload

    // Render thread only.
    float check_timer = 0.0f;
    // Set by load_image to the file's modification time, or -1 if the file did not exist. A file
    // that appears later therefore differs from the stamp and is picked up by image_tick.
    qint64 file_time = 0;
};

qint64 modified_time(const std::string &file)
{
    // Milliseconds since the epoch; -1 marks a file that is not there.
    const QFileInfo info(QString::fromStdString(file));
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}

// Decodes the file (without any lock held) and swaps it in.
void load_image(ImageSource *s, const std::string &file)
{
    gs_image_file2_t fresh;
    gs_image_file2_init(&fresh, file.empty() ? nullptr : file.c_str());
    const qint64 stamp = modified_time(file);

    // The old picture is moved out by plain struct copy and freed after the mutex is released, but
    // still inside the graphics context because it may own a texture. Overwriting s->image without
    // this copy would leak it.
    gs_image_file2_t old;
    // The context comes before the mutex. image_render takes the mutex while already in the
    // context, so the reverse order here could deadlock.
    rir_enter_graphics();
    {
        std::lock_guard lock(s->mutex);
        old = s->image;
        s->image = fresh;
        s->file_time = stamp;
        // Recorded even when decoding failed, so the zero size counts as belonging to this file.
        s->sized_file = file;
        if (fresh.image.loaded) {
            s->cx = fresh.image.cx;
            s->cy = fresh.image.cy;
            s->reported_failure = false;
        } else {
            s->cx = s->cy = 0;
        }
    }
    gs_image_file2_free(&old);
    rir_leave_graphics();

    // Warned about once; reported_failure is cleared by the next successful load, so repeated
    // attempts on a bad file do not fill the log.
    if (!fresh.image.loaded && !file.empty()) {
        std::lock_guard lock(s->mutex);
        if (!s->reported_failure) {
            s->reported_failure = true;
            blog(LOG_WARNING, "[image_source: '%s'] Failed to load file '%s'", rir_source_get_name(s->source),
                 file.c_str());
        }
    }
}

// Frees the decoded picture but keeps its size; a picture never decoded gets the size from
// the file's header.
void unload_image(ImageSource *s, const std::string &file)
{
    QSize size;
    // Reads the size through the image reader without decoding the picture, and before any lock is
    // taken as it touches the disk.
    if (!file.empty())
        size = QImageReader(QString::fromStdString(file)).size();
    gs_image_file2_t old;
    rir_enter_graphics();
    {
        std::lock_guard lock(s->mutex);
        old = s->image;
        // Zeroing clears the loaded flag, which makes image_render draw nothing and tells
        // image_show to decode again. It also drops the pointers that old now owns.
        std::memset(&s->image, 0, sizeof(s->image));
        // If the size already belongs to this file, it is kept; the header's size is used only
        // after a change of file.
        if (s->sized_file != file) {
            s->cx = size.isValid() ? uint32_t(size.width()) : 0;
            s->cy = size.isValid() ? uint32_t(size.height()) : 0;
            s->sized_file = file;
        }
    }
    gs_image_file2_free(&old);
    rir_leave_graphics();
}

const char *image_get_name(void *)
{
    return rir_module_text("ImageInput");
}

void image_update(void *data, rir_data_t *settings)
{
    auto *s = static_cast<ImageSource *>(data);
    std::string file = rir_data_get_string(settings, "file");
    // The product's "thumbnail_file" stands in while "file" is not there (not set or not
    // yet on disk).
    const std::string thumbnail = rir_data_get_string(settings, "thumbnail_file");
    if (!thumbnail.empty() && (file.empty() || !QFileInfo::exists(QString::fromStdString(file))))
        file = thumbnail;
    bool load = false;
    {
        // The decision is made under the lock, but the loading is not: load_image and unload_image
        // lock the same non-recursive mutex themselves.
        std::lock_guard lock(s->mutex);
        s->file = file;
        s->unload = rir_data_get_bool(settings, "unload");
        s->linear_alpha = rir_data_get_bool(settings, "linear_alpha");
        // With "unload" set, a source that is not showing only learns its size; decoding waits for
        // image_show.
        load = !s->unload || s->showing;
    }
    if (load)
        load_image(s, file);
    else
        unload_image(s, file);
}

void *image_create(rir_data_t *settings, rir_source_t *source)
{
    auto *s = new ImageSource;
    s->source = source;
    image_update(s, settings);
    return s;
}

void image_destroy(void *data)
{
    auto *s = static_cast<ImageSource *>(data);
    // Freeing the picture may destroy its texture, which needs the graphics context.
    rir_enter_graphics();
    gs_image_file2_free(&s->image);
    rir_leave_graphics();
    delete s;
}

uint32_t image_get_width(void *data)
{
    auto *s = static_cast<ImageSource *>(data);
    std::lock_guard lock(s->mutex);
    return s->cx;
}

uint32_t image_get_height(void *data)
{
    auto *s = static_cast<ImageSource *>(data);
    std::lock_guard lock(s->mutex);
    return s->cy;
}

void image_defaults(rir_data_t *settings)
{
    rir_data_set_default_bool(settings, "unload", false);
    rir_data_set_default_bool(settings, "linear_alpha", false);
}

rir_properties_t *image_properties(void *data)
{
    std::string folder;
    // data may be null, when properties are asked for without an existing source.
    if (auto *s = static_cast<ImageSource *>(data)) {
        std::lock_guard lock(s->mutex);
        if (!s->file.empty())
            folder = QFileInfo(QString::fromStdString(s->file)).absolutePath().toStdString();
    }
    // Without a picture yet the dialog opens in the user's pictures, else the home folder.
    if (folder.empty()) {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        folder = (QDir(pictures).exists() ? pictures : QDir::homePath()).toStdString();
    }
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_path(props, "file", rir_module_text("ImageInput.File"), RIR_PATH_FILE, kImageFilter,
                            folder.empty() ? nullptr : folder.c_str());
    rir_properties_add_bool(props, "unload", rir_module_text("ImageInput.UnloadWhenNotShowing"));
    rir_properties_add_bool(props, "linear_alpha", rir_module_text("ImageInput.LinearAlpha"));
    return props;
}

void image_show(void *data)
{
    auto *s = static_cast<ImageSource *>(data);
    std::string file;
    bool load = false;
    {
        std::lock_guard lock(s->mutex);
        s->showing = true;
        // Without "unload" the picture was already loaded by image_update, so there is nothing to
        // do here.
        load = s->unload && !s->image.image.loaded;
        file = s->file;
    }
    if (load)
        load_image(s, file);
}

void image_hide(void *data)
{
    auto *s = static_cast<ImageSource *>(data);
    bool unload = false;
    std::string file;
    {
        std::lock_guard lock(s->mutex);
        // Cleared before unloading, so the file check in image_tick no longer wants the picture
        // and does not decode it again.
        s->showing = false;
        unload = s->unload;
        file = s->file;
    }
    if (unload)
        unload_image(s, file);
}

void image_tick(void *data, float seconds)
{
    auto *s = static_cast<ImageSource *>(data);
    // A step of 0 or less moves nothing, and a negative one could not be converted to unsigned
    // nanoseconds below.
    if (seconds <= 0.0f)
        return;

    std::string reload;
    {
        std::lock_guard lock(s->mutex);
        // Seconds become nanoseconds, so 0.5 is passed as 500000000. A new frame is only flagged
        // here; the upload is left to image_render.
        if (s->image.image.is_animated_gif && gs_image_file2_tick(&s->image, uint64_t(double(seconds) * 1e9)))
            s->frame_changed = true;

        // A file changed on disk is decoded again.
        s->check_timer += seconds;
        if (s->check_timer >= kFileCheckSeconds) {
            s->check_timer = 0.0f;
            const bool wanted = !s->unload || s->showing;
            // A deleted file yields -1, which differs from the stamp: it is loaded once more,
            // fails, sets the size to 0 and stores -1, after which the check stays quiet until the
            // file returns.
            if (wanted && !s->file.empty() && modified_time(s->file) != s->file_time)
                reload = s->file;
        }
    }
    // Called after the lock is released, because load_image takes it again.
    if (!reload.empty())
        load_image(s, reload);
}

void image_render(void *data, gs_effect_t *effect)
{
    auto *s = static_cast<ImageSource *>(data);
    // Held for the whole drawing, so the picture and its texture cannot be swapped out halfway.
    std::lock_guard lock(s->mutex);
    if (!s->image.image.loaded)
        return;
    // load_image leaves the new picture without a texture; it is created on the first drawing.
    // After that only a changed animation frame is uploaded.
    if (!s->image.image.texture)
        gs_image_file2_init_texture(&s->image);
    else if (s->frame_changed)
        gs_image_file2_update_texture(&s->image);
    s->frame_changed = false;
    gs_texture_t *tex = s->image.image.texture;
    if (!tex)
        return;
    if (!effect)
        effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(tex, 0, s->image.image.cx, s->image.image.cy);
}

void replace_missing_file(void *src, const char *new_path, void *)
{
    auto *source = static_cast<rir_source_t *>(src);
    // Fetching the settings gives a reference that must be released. The update in between leads
    // to image_update, which loads the new path.
    rir_data_t *settings = rir_source_get_settings(source);
    rir_data_set_string(settings, "file", new_path);
    rir_source_update(source, settings);
    rir_data_release(settings);
}

rir_missing_files_t *image_missing_files(void *data)
{
    auto *s = static_cast<ImageSource *>(data);
    rir_missing_files_t *files = rir_missing_files_create();
    std::string file;
    {
        std::lock_guard lock(s->mutex);
        file = s->file;
    }
    // An empty name means no file was chosen, which is not reported as missing.
    if (!file.empty() && !os_file_exists(file.c_str())) {
        // The source is passed along as the object that replace_missing_file later receives as
        // src.
        rir_missing_file_t *missing =
            rir_missing_file_create(file.c_str(), replace_missing_file, RIR_MISSING_FILE_SOURCE, s->source, nullptr);
        rir_missing_files_add_file(files, missing);
    }
    return files;
}

} // namespace

namespace vex::modules {

void register_image_source()
{
    rir_source_info info;
    // Callbacks not assigned below stay null.
    std::memset(&info, 0, sizeof(info));
    info.id = "image_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_SRGB;
    info.get_name = image_get_name;
    info.create = image_create;
    info.destroy = image_destroy;
    info.update = image_update;
    info.get_width = image_get_width;
    info.get_height = image_get_height;
    info.get_defaults = image_defaults;
    info.get_properties = image_properties;
    info.show = image_show;
    info.hide = image_hide;
    info.video_tick = image_tick;
    info.video_render = image_render;
    info.missing_files = image_missing_files;
    info.icon_type = RIR_ICON_TYPE_IMAGE;
    rir_register_source(&info);
}

} // namespace vex::modules
