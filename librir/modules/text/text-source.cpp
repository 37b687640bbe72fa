// Text drawn with QPainter. Reads both setting sets that reach this type: "color1"/"color2",
// "outline", "drop_shadow", "custom_width", "word_wrap", "from_file"/"text_file", and the
// imported set "color"/"opacity", "outline_size"/"outline_color"/"outline_opacity", "align",
// "valign", "extents*", "bk_color"/"bk_opacity", "read_from_file"/"file".
#include "text-source.h"

#include "text-layout.h"

#include "rir/base.h"
#include "rir/graphics.h"
#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-missing-files.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

using vex::text::TextStyle;

namespace {

constexpr float kFileCheckSeconds = 1.0f;
constexpr qint64 kMaxFileBytes = 1024 * 1024;
constexpr int kMaxFontSize = 1024;
constexpr int kDefaultFontSize = 72;
constexpr int kDefaultLogLines = 6;

// State of one source instance. Settings updates and file checks end in rebuild(), which draws on
// the CPU into image and sets dirty; text_render later turns image into texture. rebuild() makes
// no graphics calls, so it can run under the mutex alone, outside the graphics context.
struct TextSource
{
    rir_source_t *source = nullptr;

    std::mutex mutex; // taken after the graphics context, never before it
    TextStyle style;
    bool from_file = false;
    std::string file;
    bool log_mode = false;
    int log_lines = kDefaultLogLines;
    // Modification time in milliseconds at the last read, -1 for a file that did not exist;
    // text_tick compares against it.
    qint64 file_time = 0;
    // Set by the first failed open and cleared by the next successful one, so a missing file is
    // logged once and not at every attempt.
    bool reported_file = false;
    bool reported_no_gui = false;

    QImage image; // the picture waiting to be uploaded
    // Also set for a null image, so that text_render drops the old texture when there is nothing
    // left to draw.
    bool dirty = false;
    uint32_t cx = 0;
    uint32_t cy = 0;

    // Graphics context only.
    gs_texture_t *texture = nullptr;
    float check_timer = 0.0f;
};

// False without an application object or with a plain QCoreApplication; drawing with Qt fonts
// needs a QGuiApplication.
bool have_gui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Stores the time stamp before reading: a write that lands during the read gives the file a newer
// time, and text_tick then reads it again. Returns empty text when the file cannot be opened.
QString read_text_file(TextSource *s, const std::string &path, qint64 *stamp)
{
    QFile file(QString::fromStdString(path));
    const QFileInfo info(file);
    *stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    if (!file.open(QIODevice::ReadOnly)) {
        if (!s->reported_file) {
            s->reported_file = true;
            blog(LOG_WARNING, "[text_ft2_source: '%s'] Failed to open file '%s'", rir_source_get_name(s->source),
                 path.c_str());
        }
        return {};
    }
    s->reported_file = false;
    // A log may grow without end: only its tail is read.
    if (file.size() > kMaxFileBytes)
        file.seek(file.size() - kMaxFileBytes);
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Uses the size in pixels, so the text does not depend on the screen's DPI. Weight and slant come
// from either the flag bits or the style name: flags 0 with "Bold Italic" sets both, flags 5 sets
// bold and underline.
QFont font_from_settings(rir_data_t *settings)
{
    rir_data_t *font_obj = rir_data_get_obj(settings, "font");
    QFont font;
    const char *face = rir_data_get_string(font_obj, "face");
    if (face && *face)
        font.setFamily(QString::fromUtf8(face));
    long long size = rir_data_get_int(font_obj, "size");
    if (size <= 0)
        size = kDefaultFontSize;
    font.setPixelSize(int(std::min<long long>(size, kMaxFontSize)));
    const long long flags = rir_data_get_int(font_obj, "flags");
    const QString style = QString::fromUtf8(rir_data_get_string(font_obj, "style"));
    font.setBold((flags & 1) || style.contains(QLatin1String("Bold"), Qt::CaseInsensitive));
    font.setItalic((flags & 2) || style.contains(QLatin1String("Italic"), Qt::CaseInsensitive) ||
                   style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive));
    font.setUnderline(flags & 4);
    font.setStrikeOut(flags & 8);
    rir_data_release(font_obj);
    return font;
}

// The match is exact and case-sensitive; null, empty or unknown text means left.
vex::text::HAlign halign_of(const char *text)
{
    if (text && std::strcmp(text, "center") == 0)
        return vex::text::HAlign::Center;
    if (text && std::strcmp(text, "right") == 0)
        return vex::text::HAlign::Right;
    return vex::text::HAlign::Left;
}

vex::text::VAlign valign_of(const char *text)
{
    if (text && std::strcmp(text, "center") == 0)
        return vex::text::VAlign::Center;
    if (text && std::strcmp(text, "bottom") == 0)
        return vex::text::VAlign::Bottom;
    return vex::text::VAlign::Top;
}

// Tells an unset opacity (100) from a stored 0, which stays fully transparent. The range is
// limited later, in color_from_bgr.
long long percent(rir_data_t *settings, const char *key)
{
    return rir_data_has_user_value(settings, key) ? rir_data_get_int(settings, key) : 100;
}

// Starts from a fresh TextStyle, so nothing of an earlier update remains, and an outline size or
// colour that is not stored keeps the struct's default. Shadow offset and colour are not read from
// the settings at all.
TextStyle style_from_settings(rir_data_t *settings)
{
    TextStyle style;
    style.text = QString::fromUtf8(rir_data_get_string(settings, "text"));
    style.font = font_from_settings(settings);
    style.antialias = rir_data_get_bool(settings, "antialiasing");

    // "color1"/"color2" win; the imported "color" (0xBBGGRR with "opacity") is read when only it is set.
    const bool imported_color = !rir_data_has_user_value(settings, "color1") &&
                                !rir_data_has_user_value(settings, "color2") &&
                                rir_data_has_user_value(settings, "color");
    // The imported colour is flat: 0x0000FF with opacity 40 gives red with alpha 102 at top and
    // bottom.
    if (imported_color) {
        style.top = style.bottom =
            vex::text::color_from_bgr(uint32_t(rir_data_get_int(settings, "color")), percent(settings, "opacity"));
    } else {
        style.top = vex::text::color_from_abgr(uint32_t(rir_data_get_int(settings, "color1")));
        style.bottom = vex::text::color_from_abgr(uint32_t(rir_data_get_int(settings, "color2")));
    }

    style.outline = rir_data_get_bool(settings, "outline");
    if (rir_data_has_user_value(settings, "outline_size"))
        style.outline_size = int(std::clamp<long long>(rir_data_get_int(settings, "outline_size"), 0, 100));
    if (rir_data_has_user_value(settings, "outline_color") || rir_data_has_user_value(settings, "outline_opacity"))
        style.outline_color = vex::text::color_from_bgr(uint32_t(rir_data_get_int(settings, "outline_color")),
                                                        percent(settings, "outline_opacity"));
    style.drop_shadow = rir_data_get_bool(settings, "drop_shadow");

    // A background colour alone has no effect; it needs a stored opacity above 0.
    if (rir_data_has_user_value(settings, "bk_opacity") && rir_data_get_int(settings, "bk_opacity") > 0)
        style.background = vex::text::color_from_bgr(uint32_t(rir_data_get_int(settings, "bk_color")),
                                                     rir_data_get_int(settings, "bk_opacity"));

    // 0 in either direction means as large as the text. The limit of 8192 equals the largest
    // picture side in render_text.
    if (rir_data_get_bool(settings, "extents")) {
        style.fixed_width = int(std::clamp<long long>(rir_data_get_int(settings, "extents_cx"), 0, 8192));
        style.fixed_height = int(std::clamp<long long>(rir_data_get_int(settings, "extents_cy"), 0, 8192));
        style.wrap = rir_data_get_bool(settings, "extents_wrap");
    } else {
        // Only the width can be fixed here, so the height follows the wrapped lines; "word_wrap"
        // without a width is ignored.
        style.fixed_width = int(std::clamp<long long>(rir_data_get_int(settings, "custom_width"), 0, 8192));
        style.wrap = style.fixed_width > 0 && rir_data_get_bool(settings, "word_wrap");
    }
    style.align = halign_of(rir_data_get_string(settings, "align"));
    style.valign = valign_of(rir_data_get_string(settings, "valign"));
    return style;
}

// Draws the current text into s->image (s->mutex held).
void rebuild(TextSource *s)
{
    // Works on a copy: the file's text must not overwrite the typed text in s->style.
    TextStyle style = s->style;
    if (s->from_file) {
        // Read before the GUI check, so file_time is current even when nothing is drawn and
        // text_tick does not rebuild every second for an unchanged file.
        style.text = read_text_file(s, s->file, &s->file_time);
        if (s->log_mode)
            style.text = vex::text::last_lines(style.text, s->log_lines);
    }
    if (!have_gui()) {
        if (!s->reported_no_gui)
            blog(LOG_WARNING, "[text_ft2_source: '%s'] Text needs a GUI application; nothing is drawn",
                 rir_source_get_name(s->source));
        s->reported_no_gui = true;
        s->image = QImage();
    } else {
        s->image = vex::text::render_text(style);
    }
    s->cx = uint32_t(s->image.width());
    s->cy = uint32_t(s->image.height());
    s->dirty = true;
}

const char *text_get_name(void *)
{
    return rir_module_text("TextFreetype2");
}

void text_update(void *data, rir_data_t *settings)
{
    auto *s = static_cast<TextSource *>(data);
    // Held through reading and drawing, so the render and size callbacks see either the old state
    // or the complete new one.
    std::lock_guard lock(s->mutex);
    s->style = style_from_settings(settings);
    // A stored value for either key selects this set, even "from_file" stored as false; only
    // without both are the imported keys read.
    if (rir_data_has_user_value(settings, "from_file") || rir_data_has_user_value(settings, "text_file")) {
        s->from_file = rir_data_get_bool(settings, "from_file");
        s->file = rir_data_get_string(settings, "text_file");
    } else {
        s->from_file = rir_data_get_bool(settings, "read_from_file");
        s->file = rir_data_get_string(settings, "file");
    }
    s->log_mode = rir_data_get_bool(settings, "log_mode");
    // At least 1, because last_lines takes 0 or less as "keep all".
    s->log_lines = int(std::clamp<long long>(rir_data_get_int(settings, "log_lines"), 1, 1000));
    rebuild(s);
}

// source has to be set before text_update, whose warnings ask for its name. text_destroy frees the
// returned object.
void *text_create(rir_data_t *settings, rir_source_t *source)
{
    auto *s = new TextSource;
    s->source = source;
    text_update(s, settings);
    return s;
}

void text_destroy(void *data)
{
    auto *s = static_cast<TextSource *>(data);
    // The texture belongs to the graphics context and has to be destroyed inside it, before the
    // struct holding the pointer goes.
    rir_enter_graphics();
    gs_texture_destroy(s->texture);
    rir_leave_graphics();
    delete s;
}

uint32_t text_get_width(void *data)
{
    auto *s = static_cast<TextSource *>(data);
    std::lock_guard lock(s->mutex);
    return s->cx;
}

uint32_t text_get_height(void *data)
{
    auto *s = static_cast<TextSource *>(data);
    std::lock_guard lock(s->mutex);
    return s->cy;
}

// These must stay defaults: stored as user values, "color1" or "from_file" would win over the
// imported keys in style_from_settings and text_update.
void text_defaults(rir_data_t *settings)
{
    rir_data_t *font = rir_data_create();
    rir_data_set_default_string(font, "face", "Sans Serif");
    rir_data_set_default_int(font, "size", kDefaultFontSize);
    rir_data_set_default_int(font, "flags", 0);
    rir_data_set_default_string(font, "style", "Regular");
    rir_data_set_default_obj(settings, "font", font);
    rir_data_release(font);

    rir_data_set_default_string(settings, "text", "");
    rir_data_set_default_int(settings, "color1", 0xFFFFFFFF);
    rir_data_set_default_int(settings, "color2", 0xFFFFFFFF);
    rir_data_set_default_bool(settings, "outline", false);
    rir_data_set_default_bool(settings, "drop_shadow", false);
    rir_data_set_default_int(settings, "custom_width", 0);
    rir_data_set_default_bool(settings, "word_wrap", false);
    rir_data_set_default_bool(settings, "from_file", false);
    rir_data_set_default_bool(settings, "log_mode", false);
    rir_data_set_default_int(settings, "log_lines", kDefaultLogLines);
    rir_data_set_default_bool(settings, "antialiasing", true);
}

// Typed text or a file: the fields of the other way are hidden, and the chat log options (which
// read the file's last lines) show only with a file, the number of lines only in chat log mode.
bool text_input_mode_changed(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    const bool from_file = rir_data_get_bool(settings, "from_file");
    const bool log_mode = rir_data_get_bool(settings, "log_mode");
    rir_property_set_visible(rir_properties_get(props, "text"), !from_file);
    rir_property_set_visible(rir_properties_get(props, "text_file"), from_file);
    rir_property_set_visible(rir_properties_get(props, "log_mode"), from_file);
    rir_property_set_visible(rir_properties_get(props, "log_lines"), from_file && log_mode);
    return true;
}

// Offers only this type's own keys; alignment, extents and background have no control here but
// still apply when stored.
rir_properties_t *text_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_font(props, "font", rir_module_text("Font"));
    rir_properties_add_text(props, "text", rir_module_text("Text"), RIR_TEXT_MULTILINE);
    rir_property_t *from_file = rir_properties_add_bool(props, "from_file", rir_module_text("TextInputMode.FromFile"));
    rir_property_set_modified_callback(from_file, text_input_mode_changed);
    rir_properties_add_path(props, "text_file", rir_module_text("TextFile"), RIR_PATH_FILE,
                            "Text Files (*.txt);;All Files (*.*)", nullptr);
    rir_property_t *log_mode = rir_properties_add_bool(props, "log_mode", rir_module_text("ChatLogMode"));
    // Shares the callback with "from_file", because the visibility of "log_lines" depends on both
    // boxes.
    rir_property_set_modified_callback(log_mode, text_input_mode_changed);
    rir_properties_add_int(props, "log_lines", rir_module_text("ChatLogLines"), 1, 1000, 1);
    rir_properties_add_color_alpha(props, "color1", rir_module_text("Color1"));
    rir_properties_add_color_alpha(props, "color2", rir_module_text("Color2"));
    rir_properties_add_bool(props, "outline", rir_module_text("Outline"));
    rir_properties_add_bool(props, "drop_shadow", rir_module_text("DropShadow"));
    // The control stops at 4096, though a stored value up to 8192 is accepted.
    rir_properties_add_int(props, "custom_width", rir_module_text("CustomWidth"), 0, 4096, 1);
    rir_properties_add_bool(props, "word_wrap", rir_module_text("WordWrap"));
    rir_properties_add_bool(props, "antialiasing", rir_module_text("Antialiasing"));
    return props;
}

// Polls the file's time stamp about once a second and redraws on a change; typed text is redrawn
// only by text_update.
void text_tick(void *data, float seconds)
{
    auto *s = static_cast<TextSource *>(data);
    std::lock_guard lock(s->mutex);
    if (!s->from_file)
        return;
    s->check_timer += seconds;
    if (s->check_timer < kFileCheckSeconds)
        return;
    s->check_timer = 0.0f;
    const QFileInfo info(QString::fromStdString(s->file));
    const qint64 stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    // Any difference counts, not just a newer time: an older copy put in place, a deleted file
    // (-1) or one that reappears all cause a redraw.
    if (stamp != s->file_time)
        rebuild(s);
}

void text_render(void *data, gs_effect_t *effect)
{
    auto *s = static_cast<TextSource *>(data);
    std::lock_guard lock(s->mutex);
    // The upload waits until here because textures need the graphics context. The old texture is
    // replaced and not refilled, as the new picture can have another size.
    if (s->dirty) {
        s->dirty = false;
        gs_texture_destroy(s->texture);
        s->texture = nullptr;
        if (!s->image.isNull()) {
            // One tightly packed plane: at four bytes per pixel QImage adds no row padding, and on
            // little-endian machines ARGB32 lies in memory as B, G, R, A.
            const uint8_t *planes[] = {s->image.constBits()};
            s->texture =
                gs_texture_create(uint32_t(s->image.width()), uint32_t(s->image.height()), GS_BGRA, 1, planes, 0);
        }
    }
    if (!s->texture)
        return;
    if (!effect)
        effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), s->texture);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(s->texture, 0, 0, 0);
}

void replace_missing_file(void *src, const char *new_path, void *)
{
    auto *source = static_cast<rir_source_t *>(src);
    rir_data_t *settings = rir_source_get_settings(source);
    // With only the imported "file" stored, writing "text_file" would make text_update switch to
    // "from_file", which defaults to false, and the file would no longer be shown.
    const bool imported = !rir_data_has_user_value(settings, "text_file") && rir_data_has_user_value(settings, "file");
    rir_data_set_string(settings, imported ? "file" : "text_file", new_path);
    rir_source_update(source, settings);
    rir_data_release(settings);
}

// Reports the path only while it is in use: typed text or an empty path gives an empty list. The
// caller takes over the list.
rir_missing_files_t *text_missing_files(void *data)
{
    auto *s = static_cast<TextSource *>(data);
    rir_missing_files_t *files = rir_missing_files_create();
    std::lock_guard lock(s->mutex);
    if (s->from_file && !s->file.empty() && !os_file_exists(s->file.c_str()))
        rir_missing_files_add_file(files, rir_missing_file_create(s->file.c_str(), replace_missing_file,
                                                                  RIR_MISSING_FILE_SOURCE, s->source, nullptr));
    return files;
}

rir_source_info text_info(const char *id, uint32_t version, bool deprecated)
{
    rir_source_info info;
    // Callbacks and fields not set below must be null or zero, not leftover stack contents.
    std::memset(&info, 0, sizeof(info));
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_SRGB | (deprecated ? RIR_SOURCE_DEPRECATED : 0u);
    info.get_name = text_get_name;
    info.create = text_create;
    info.destroy = text_destroy;
    info.update = text_update;
    info.get_width = text_get_width;
    info.get_height = text_get_height;
    info.get_defaults = text_defaults;
    info.get_properties = text_properties;
    info.video_tick = text_tick;
    info.video_render = text_render;
    info.missing_files = text_missing_files;
    info.icon_type = RIR_ICON_TYPE_TEXT;
    info.version = version;
    info.unversioned_id = "text_ft2_source";
    return info;
}

} // namespace

namespace vex::modules {

// Both ids run the same callbacks and differ only in version and the deprecated flag.
void register_text_sources()
{
    // The first version has no number in its id.
    rir_source_info v1 = text_info("text_ft2_source", 0, true);
    rir_register_source(&v1);
    rir_source_info v2 = text_info("text_ft2_source_v2", 2, false);
    rir_register_source(&v2);
}

} // namespace vex::modules
