/*
 * Composes the music panel from a title, a producer line and a cover, each drawn into a texture of
 * its own and then put together on one canvas. panelTick does this work inside the graphics
 * context and first runs panelUpdate when the panel was marked stale; panelRender only draws the
 * finished canvas. The song's data is copied under the source's mutex, while the panel's own state
 * is used without it. Nothing is composed until title, producer and cover have each been drawn
 * once; after that, an element that cannot be drawn keeps its last picture. panelDestroy frees
 * everything and puts the panel back to its first state.
 */
#include "bgm-panel.h"
#include "bgm-source.h"
#include "music-source-constants.h"
#include "music-source-log.h"

#include "rir/bmem.h"
#include "rir/rir-display.h"
#include "rir/rir-media-info.h"
#include "rir/rir-module.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vex::music {

namespace {

// The widest text that is shown, in pixels. From x 222 it reaches to 628, inside the ground's
// right edge at 712.
constexpr uint32_t kTextLimit = 406;
constexpr uint32_t kCoverSize = 130;
// The cover takes x 62 to 192 and y 56 to 186, which leaves 30 pixels before the text.
constexpr float kCoverX = 62, kCoverY = 56;
// The title is placed by its bottom edge at 121 and the producer line by its top edge at 126, so 5
// pixels stay between them whatever the title's height.
constexpr float kTextX = 222, kTitleBottom = 121, kProducerY = 126;
constexpr const char *kScrollName = "vexil_bgm_scroll_source";
constexpr const char *kDefaultCover = "bgm-default.png";

// Builds the settings for one text child. The caller owns the result and releases it.
rir_data_t *textSettings(const std::string &text, const std::string &face, bool title)
{
    rir_data_t *d = rir_data_create();
    // The three spaces keep the end of a scrolling text apart from its start when it comes round
    // again. They count towards the text's width. An empty text gets none.
    rir_data_set_string(d, "text", text.empty() ? "" : (text + "   ").c_str());
    rir_data_set_bool(d, "outline", true);
    rir_data_set_int(d, "outline_color", 0xFF000000);
    rir_data_set_int(d, "outline_size", 1);
    rir_data_set_int(d, "outline_opacity", 70);
    rir_data_t *font = rir_data_create();
    rir_data_set_string(font, "face", face.c_str());
    rir_data_set_int(font, "size", title ? 36 : 28);
    if (title)
        rir_data_set_int(font, "flags", 1);
    else
        rir_data_set_string(font, "style", "Regular");
    rir_data_set_obj(d, "font", font);
    rir_data_release(font);
    rir_data_set_int(d, "color", 0xFFFFFF);
    rir_data_set_int(d, "opacity", title ? 100 : 80);
    rir_data_set_string(d, "align", "left");
    rir_data_set_string(d, "valign", "center");
    return d;
}

// Creates the child on the first call and updates the same one later, so a scroll filter attached
// to it stays. A child that could not be created is tried again on the next call.
void applyText(rir_source_t *&child, const char *name, const std::string &text, const std::string &face, bool title)
{
    rir_data_t *settings = textSettings(text, face, title);
    if (!child)
        child = rir_source_create_private("text_ft2_source", name, settings);
    else
        rir_source_update(child, settings);
    rir_data_release(settings);
}

// The data file "images/<name>", or the default cover; empty when neither exists.
std::string coverFile(const std::string &name)
{
    for (const std::string &candidate : {name, std::string(kDefaultCover)}) {
        if (char *found = rir_find_module_file(rir_current_module(), ("images/" + candidate).c_str())) {
            // Copied into a string first, because the found path has to be given back with bfree.
            std::string out = found;
            bfree(found);
            return out;
        }
    }
    return {};
}

// Makes the texture, at the given size and cleared, the target of what is drawn next.
bool beginInto(gs_texrender_t *&texture, uint32_t cx, uint32_t cy)
{
    if (!texture)
        texture = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    gs_texrender_reset(texture);
    if (!gs_texrender_begin(texture, cx, cy))
        return false;
    // Alpha 0 all over, so whatever the child does not cover stays transparent when the texture is
    // put on the canvas.
    vec4 clear;
    vec4_set(&clear, 0, 0, 0, 0);
    gs_clear(GS_CLEAR_COLOR, &clear, 1.0f, 0);
    gs_enable_depth_test(false);
    gs_set_cull_mode(GS_NEITHER);
    // One unit is one pixel of the target, so the child is drawn at its own size. After a true
    // result the caller must end the target.
    gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
    gs_set_viewport(0, 0, int(cx), int(cy));
    return true;
}

// Draws the child into the texture, which follows the child's size; false when the child
// has nothing to show yet (the texture then keeps its last picture).
bool renderInto(rir_source_t *child, gs_texrender_t *&texture)
{
    if (!child || rir_source_removed(child))
        return false;
    // The size is checked before the target is begun, since beginning resets and clears it and the
    // last picture would be lost.
    const uint32_t cx = rir_source_get_width(child), cy = rir_source_get_height(child);
    if (!cx || !cy || !beginInto(texture, cx, cy))
        return false;
    rir_source_video_render(child);
    gs_texrender_end(texture);
    return true;
}

// The same for a picture; false without one.
bool renderPictureInto(gs_texture_t *picture, gs_texrender_t *&texture)
{
    // The null check comes first because the sizes are read from the picture in the same
    // condition.
    if (!picture || !beginInto(texture, gs_texture_get_width(picture), gs_texture_get_height(picture)))
        return false;
    // Draws with the default blending whatever the caller had set, and puts the caller's state
    // back afterwards.
    gs_blend_state_push();
    gs_reset_blend_state();
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), picture);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(picture, 0, gs_texture_get_width(picture), gs_texture_get_height(picture));
    gs_blend_state_pop();
    gs_texrender_end(texture);
    return true;
}

// Makes the texture of a cover picture that has been read.
void takeEmbeddedCover(BgmPanel &p)
{
    // Asks with a wait of zero, so a tick is never held up by a read still under way. get() leaves
    // the future invalid, so later ticks stop at the first check.
    if (!p.embeddedPending.valid() || p.embeddedPending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    const CoverPixels pixels = p.embeddedPending.get();
    // No pixels means the file had no usable cover; "embedded" then stays null.
    if (pixels.rgba.empty())
        return;
    const uint8_t *planes[] = {pixels.rgba.data()};
    // Nothing is leaked by the assignment: panelUpdate destroyed the former texture and set the
    // pointer to null before it started this read.
    p.embedded = gs_texture_create(uint32_t(pixels.width), uint32_t(pixels.height), GS_RGBA, 1, planes, 0);
}

// A text wider than the limit scrolls through its filter; one that fits loses it.
void updateScrollSource(rir_source_t *text, rir_source_t *&filter, uint32_t limit)
{
    if (!text)
        return;
    // The base width is the text's width before its filters, so the scroll filter cannot sway the
    // decision. A width of 500 scrolls, one of exactly 406 does not.
    const bool wide = rir_source_get_base_width(text) > limit;
    // A reference of our own, or null. It tells whether the filter is on the text now and is
    // released on every way out.
    rir_source_t *attached = rir_source_get_filter_by_name(text, kScrollName);
    if (wide) {
        if (!filter)
            filter = rir_source_create_private("scroll_filter", kScrollName, nullptr);
        if (!filter) {
            rir_source_release(attached);
            return;
        }
        rir_data_t *settings = rir_source_get_settings(filter);
        // A speed of 0 marks a filter that has not been set up yet, so these values are written
        // only once.
        if (rir_data_get_double(settings, "speed_x") == 0.0) {
            rir_data_set_double(settings, "speed_x", 50.0);
            rir_data_set_double(settings, "speed_y", 0.0);
            rir_data_set_bool(settings, "limit_cx", false);
            rir_source_update(filter, settings);
        }
        if (!attached) {
            // Set each time the filter is attached anew, so that the text starts from its
            // beginning and not from where an earlier one stopped.
            rir_data_set_bool(settings, "offset_reset", true);
            rir_source_update(filter, settings);
            rir_source_filter_add(text, filter);
        }
        rir_data_release(settings);
    } else if (attached) {
        // Only taken off the text: the panel keeps the filter in "filter" and attaches the same
        // one again for the next wide text.
        rir_source_filter_remove(text, attached);
    }
    rir_source_release(attached);
}

// Uses the colour that the caller has set on the effect. The size is cut to whole pixels.
void drawSolidRect(gs_effect_t *solid, float x, float y, float cx, float cy)
{
    gs_matrix_push();
    gs_matrix_translate3f(x, y, 0.0f);
    while (gs_effect_loop(solid, "Solid"))
        gs_draw_sprite(nullptr, 0, uint32_t(cx), uint32_t(cy));
    gs_matrix_pop();
}

// A disk of radius 3 around (3, 3): 360 triangles fanning from the centre.
gs_vertbuffer_t *makeDisk()
{
    // Triangle a spans the angles a to a + 1 degrees, so the last one ends at 360 and closes the
    // disk. The caller owns the buffer; it is made once and drawn for every corner.
    gs_render_start(true);
    for (int a = 0; a < 360; ++a) {
        const double r0 = a * M_PI / 180.0, r1 = (a + 1) * M_PI / 180.0;
        gs_vertex2f(3.0f, 3.0f);
        gs_vertex2f(float(3 + 3 * std::cos(r0)), float(3 - 3 * std::sin(r0)));
        gs_vertex2f(float(3 + 3 * std::cos(r1)), float(3 - 3 * std::sin(r1)));
    }
    return gs_render_save();
}

void drawDisk(gs_effect_t *solid, gs_vertbuffer_t *disk, float cx, float cy)
{
    gs_matrix_push();
    // The disk's own centre is at (3, 3), so the shift is 3 less than the wanted centre.
    gs_matrix_translate3f(cx - 3.0f, cy - 3.0f, 0.0f);
    gs_load_vertexbuffer(disk);
    while (gs_effect_loop(solid, "Solid"))
        gs_draw(GS_TRIS, 0, 0);
    gs_load_vertexbuffer(nullptr);
    gs_matrix_pop();
}

// A rectangle with corners rounded by 3, in the solid colour already set.
void drawRoundedRect(gs_effect_t *solid, gs_vertbuffer_t *disk, float x, float y, float cx, float cy)
{
    // Two crossing rectangles leave out the corners, which four disks fill. For the ground at (22,
    // 22) with 690x198 the disks sit at x 25 and 709 and at y 25 and 217. The pieces overlap, so a
    // translucent colour needs blending switched off, or the overlaps would come out denser.
    drawSolidRect(solid, x, y + 3, cx, cy - 6);
    drawSolidRect(solid, x + 3, y, cx - 6, cy);
    for (float dx : {x + 3, x + cx - 3})
        for (float dy : {y + 3, y + cy - 3})
            drawDisk(solid, disk, dx, dy);
}

// Draws the texture at its own size but no wider than the limit. Of a text 500 wide only the left
// 406 pixels are drawn; the scroll filter moves the text within the texture, so the rest comes
// into view over time.
void drawTexture(gs_texrender_t *texture, float x, float y, uint32_t limit)
{
    gs_texture_t *tex = texture ? gs_texrender_get_texture(texture) : nullptr;
    if (!tex)
        return;
    const uint32_t cx = gs_texture_get_width(tex), cy = gs_texture_get_height(tex);
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    gs_matrix_push();
    gs_matrix_translate3f(x, y, 0.0f);
    while (gs_effect_loop(effect, "Draw")) {
        if (cx > limit)
            gs_draw_sprite_subregion(tex, 0, 0, 0, limit, cy);
        else
            gs_draw_sprite(tex, 0, cx, cy);
    }
    gs_matrix_pop();
}

// Draws an opaque rounded square of the cover's size, which the mask effect uses to round the
// cover's corners. The shape does not change, so one success is enough.
void drawMask(BgmPanel &p, gs_effect_t *solid)
{
    if (!p.mask)
        p.mask = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    gs_texrender_reset(p.mask);
    if (!gs_texrender_begin(p.mask, kCoverSize, kCoverSize)) {
        VEX_LOG_WARN(kModuleName, "cover mask texture is not created.");
        return;
    }
    vec4 clear;
    vec4_set(&clear, 0, 0, 0, 0);
    gs_clear(GS_CLEAR_COLOR, &clear, 1.0f, 0);
    gs_ortho(0.0f, float(kCoverSize), 0.0f, float(kCoverSize), -100.0f, 100.0f);
    gs_blend_state_push();
    gs_reset_blend_state();
    gs_enable_depth_test(false);
    vec4 black;
    vec4_set(&black, 0, 0, 0, 1);
    gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &black);
    drawRoundedRect(solid, p.disk, 0, 0, float(kCoverSize), float(kCoverSize));
    gs_blend_state_pop();
    gs_texrender_end(p.mask);
    // Set only after a complete drawing, so a target that could not be begun is tried again on the
    // next tick.
    p.maskDrawn = true;
}

void drawCover(BgmPanel &p, gs_effect_t *solid)
{
    // The effect is loaded once. After a failure the flag stops further tries, so the file is not
    // looked for and the warning is not logged on every tick; the panel then goes without a cover.
    if (!p.maskEffectTried) {
        p.maskEffectTried = true;
        char *file = rir_find_module_file(rir_current_module(), "mask-mixer.effect");
        p.maskEffect = file ? gs_effect_create_from_file(file, nullptr) : nullptr;
        bfree(file);
        if (!p.maskEffect)
            VEX_LOG_WARN(kModuleName, "mask mixer effect is not created.");
    }
    if (!p.maskEffect)
        return;
    if (!p.maskDrawn) {
        // Drawn into its own target; the canvas is this frame's target again afterwards.
        gs_texrender_end(p.canvas);
        drawMask(p, solid);
        gs_texrender_begin(p.canvas, kPanelWidth, kPanelHeight);
        gs_ortho(0.0f, float(kPanelWidth), 0.0f, float(kPanelHeight), -100.0f, 100.0f);
    }
    gs_texture_t *cover = gs_texrender_get_texture(p.cover);
    gs_texture_t *mask = p.mask ? gs_texrender_get_texture(p.mask) : nullptr;
    if (!cover || !mask)
        return;
    gs_blend_state_push();
    gs_reset_blend_state();
    gs_effect_set_texture(gs_effect_get_param_by_name(p.maskEffect, "image"), cover);
    gs_effect_set_texture(gs_effect_get_param_by_name(p.maskEffect, "mask"), mask);
    gs_matrix_push();
    gs_matrix_translate3f(kCoverX, kCoverY, 0.0f);
    // Each side is scaled on its own, so any cover fills the square, without keeping its
    // proportions: 640x480 gets the factors 0.203 and 0.271. The shift comes before the scaling
    // and so stays in panel pixels.
    gs_matrix_scale3f(float(kCoverSize) / float(gs_texture_get_width(cover)),
                      float(kCoverSize) / float(gs_texture_get_height(cover)), 1.0f);
    while (gs_effect_loop(p.maskEffect, "Draw"))
        gs_draw_sprite(cover, 0, gs_texture_get_width(cover), gs_texture_get_height(cover));
    gs_matrix_pop();
    gs_blend_state_pop();
}

// Gives the canvas a transparent texture of the panel's size when it has none of that size.
bool ensureCanvasTexture(gs_texrender_t *canvas)
{
    if (!canvas)
        return false;
    const gs_texture_t *made = gs_texrender_get_texture(canvas);
    // A canvas of the right size is left as it is, so the picture composed last survives this
    // check.
    if (made && gs_texture_get_width(made) == kPanelWidth && gs_texture_get_height(made) == kPanelHeight)
        return true;
    if (!gs_texrender_begin(canvas, kPanelWidth, kPanelHeight))
        return false;
    // Cleared so that panelRender draws a transparent picture, not leftover memory, until the
    // first composition.
    vec4 clear;
    vec4_set(&clear, 0, 0, 0, 0);
    gs_clear(GS_CLEAR_COLOR, &clear, 1.0f, 0);
    gs_texrender_end(canvas);
    return true;
}

} // namespace

std::string chooseFontFace()
{
    // The font database needs the GUI application; without one the fallback stands.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return "Arial";
    const QStringList families = QFontDatabase::families();
    // The order is the preference: the first family that is installed is taken.
    for (const char *candidate : {"Segoe UI", "MalgunGothic", "Malgun Gothic", "Dotum", "Gulin", "Arial Unicode MS"})
        if (families.contains(QString::fromUtf8(candidate)))
            return candidate;
    return "Arial";
}

// Runs on a thread of its own, so it touches neither the panel nor the graphics and hands its
// result back by value. A file that cannot be opened and one without a cover both give an empty
// result.
CoverPixels readCoverPicture(const std::string &path)
{
    CoverPixels out;
    media_info_t info{};
    if (!mi_open(&info, path.c_str(), MI_OPEN_TAGS_AND_PICTURES))
        return out;
    const mi_obj *cover = mi_get_obj(&info, "cover_obj");
    // The data must hold 4 bytes for each pixel, so 300x300 needs at least 360000. The sizes are
    // widened before they are multiplied, since the product could overflow an int.
    if (cover && cover->data && cover->width > 0 && cover->height > 0 &&
        cover->size >= size_t(cover->width) * size_t(cover->height) * 4) {
        out.rgba.assign(cover->data, cover->data + size_t(cover->width) * size_t(cover->height) * 4);
        out.width = cover->width;
        out.height = cover->height;
    }
    mi_free(&info);
    return out;
}

// Brings the child sources in line with the current song. It has to run inside the graphics
// context, as in panelTick, because it may destroy a texture.
void panelUpdate(BgmSource &s)
{
    BgmPanel &p = s.panel;
    // The font is chosen on the first update and then kept for the panel's life.
    if (p.fontFace.empty())
        p.fontFace = chooseFontFace();
    std::string title, producer;
    UrlInfo playing;
    {
        // Held only while the values are copied, so no source is created or updated under the
        // mutex.
        std::lock_guard lock(s.mutex);
        title = s.title;
        producer = s.producer;
        playing = currentUrlInfo(s);
    }
    applyText(p.titleText, "vexil_bgm_name_source", title, p.fontFace, true);
    applyText(p.producerText, "vexil_bgm_producer_source", producer, p.fontFace, false);

    if (playing.is_local_file && playing.has_cover) {
        p.coverIsMedia = true;
        // The picture is read away from the render loop, once per song.
        if (p.embeddedFor != playing.music) {
            // Noted before the outcome is known, so a song whose cover could not be read is not
            // read again on each update.
            p.embeddedFor = playing.music;
            gs_texture_destroy(p.embedded);
            p.embedded = nullptr;
            // The earlier future is dropped by this, so a picture read for the song before cannot
            // be taken for this one.
            p.embeddedPending = std::async(std::launch::async, readCoverPicture, playing.music);
        }
        return;
    }
    std::string name;
    if (playing.is_local_file) {
        name = kDefaultCover;
    } else if (playing.cover_path.empty()) {
        name = kDefaultCover;
    } else {
        // Only the name after the last slash counts, since the pictures are looked up in the
        // module's own data: "covers/a/blue.png" becomes "images/blue.png".
        const size_t slash = playing.cover_path.find_last_of('/');
        name = slash == std::string::npos ? playing.cover_path : playing.cover_path.substr(slash + 1);
    }
    p.coverIsMedia = false;
    const std::string file = coverFile(name);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "file", file.c_str());
    rir_data_set_string(settings, "thumbnail_file", file.c_str());
    if (!p.coverImage) {
        p.coverImage = rir_source_create_private("image_source", "vexil_bgm_cover_source", settings);
    } else {
        rir_data_t *current = rir_source_get_settings(p.coverImage);
        // The child is updated only for another file, so the same picture is not loaded again when
        // just the texts have changed.
        if (file != rir_data_get_string(current, "file"))
            rir_source_update(p.coverImage, settings);
        rir_data_release(current);
    }
    rir_data_release(settings);
}

void panelTick(BgmSource &s)
{
    BgmPanel &p = s.panel;
    rir_enter_graphics();
    // The flag is cleared before the update reads the song. A change that comes during the update
    // sets it again and is handled on the next tick.
    if (s.panel_stale.exchange(false))
        panelUpdate(s);
    // Comes after the update, which drops the picture of a song that is no longer playing.
    takeEmbeddedCover(p);
    if (!p.canvas)
        p.canvas = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    // The canvas texture comes first: without it the elements are not drawn this tick.
    if (!ensureCanvasTexture(p.canvas)) {
        VEX_LOG_WARN(kModuleName, "Fail to create texture for vexil bgm source, w/h : %d/%d", int(kPanelWidth),
                     int(kPanelHeight));
        rir_leave_graphics();
        return;
    }
    // The flag stays set once the title has been drawn. A later tick without a drawing then uses
    // the last picture and does not hold back the panel.
    if (renderInto(p.titleText, p.title))
        p.titleDrawn = true;
    // Comes after the drawing, so a filter put on or taken off here shows from the next tick.
    updateScrollSource(p.titleText, p.titleScroll, kTextLimit);
    if (renderInto(p.producerText, p.producer))
        p.producerDrawn = true;
    updateScrollSource(p.producerText, p.producerScroll, kTextLimit);
    // A song's own cover is the media child's picture; this core's music child shows none, so
    // the picture read from the file stands in (else the panel kept the last song's cover, or
    // with such a song first showed nothing at all).
    if (p.coverIsMedia ? renderInto(s.media, p.cover) || renderPictureInto(p.embedded, p.cover)
                       : renderInto(p.coverImage, p.cover))
        p.coverDrawn = true;
    // Until all three have been drawn once the canvas stays transparent, so no half-filled panel
    // is shown.
    if (!p.titleDrawn || !p.producerDrawn || !p.coverDrawn) {
        rir_leave_graphics();
        return;
    }

    // Made here because it needs the graphics context; every later tick draws the same buffer.
    if (!p.disk)
        p.disk = makeDisk();
    gs_texrender_reset(p.canvas);
    // The canvas texture of the panel's size could not be made: nothing for this tick.
    if (!gs_texrender_begin(p.canvas, kPanelWidth, kPanelHeight)) {
        VEX_LOG_WARN(kModuleName, "Fail to create texture for vexil bgm source, w/h : %d/%d", int(kPanelWidth),
                     int(kPanelHeight));
        rir_leave_graphics();
        return;
    }
    {
        vec4 clear;
        vec4_set(&clear, 0, 0, 0, 0);
        gs_clear(GS_CLEAR_COLOR, &clear, 1.0f, 0);
        gs_ortho(0.0f, float(kPanelWidth), 0.0f, float(kPanelHeight), -100.0f, 100.0f);
        gs_enable_depth_test(false);
        gs_set_cull_mode(GS_NEITHER);

        // The ground is written as it is, not blended with the cleared canvas.
        gs_blend_state_push();
        gs_reset_blend_state();
        // A second level, so that blending is off for the ground alone. Its pop brings blending
        // back for the texts and the cover.
        gs_blend_state_push();
        gs_enable_blending(false);
        gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
        vec4 ground;
        // The alpha of 0.8 goes into the canvas as it is, so whatever is behind the panel shines
        // through. With blending on, it would add up where the rectangles and disks overlap.
        vec4_set(&ground, 21.0f / 255.0f, 21.0f / 255.0f, 21.0f / 255.0f, 0.8f);
        gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &ground);
        drawRoundedRect(solid, p.disk, 22, 22, 690, 198);
        gs_blend_state_pop();

        gs_texture_t *title = gs_texrender_get_texture(p.title);
        gs_texture_t *producer = gs_texrender_get_texture(p.producer);
        // Aligned by the bottom edge: a title 50 high starts at y 71, and a taller one grows
        // upwards, away from the producer line.
        if (title)
            drawTexture(p.title, kTextX, kTitleBottom - float(gs_texture_get_height(title)), kTextLimit);
        if (producer)
            drawTexture(p.producer, kTextX, kProducerY, kTextLimit);
        drawCover(p, solid);
        gs_blend_state_pop();
        gs_texrender_end(p.canvas);
    }
    rir_leave_graphics();
}

// Draws the last composed canvas and makes nothing new. It does not enter the graphics context
// itself, so the caller must already be in it.
void panelRender(BgmSource &s)
{
    bool show = false;
    {
        std::lock_guard lock(s.mutex);
        // A song without a title or a producer hides the panel, even when the canvas still holds a
        // picture. The lock ends before the drawing.
        show = s.is_show && !s.title.empty() && !s.producer.empty();
    }
    gs_texture_t *tex = s.panel.canvas ? gs_texrender_get_texture(s.panel.canvas) : nullptr;
    if (!show || !tex)
        return;
    gs_blend_state_push();
    gs_reset_blend_state();
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(tex, 0, kPanelWidth, kPanelHeight);
    gs_blend_state_pop();
}

void panelDestroy(BgmSource &s)
{
    BgmPanel &p = s.panel;
    // Textures, buffers and effects may only be freed inside the graphics context. The child
    // sources are released after it has been left.
    rir_enter_graphics();
    for (gs_texrender_t *t : {p.canvas, p.title, p.producer, p.cover, p.mask})
        gs_texrender_destroy(t);
    gs_vertexbuffer_destroy(p.disk);
    gs_texture_destroy(p.embedded);
    gs_effect_destroy(p.maskEffect);
    rir_leave_graphics();
    for (rir_source_t *child : {p.titleText, p.producerText, p.titleScroll, p.producerScroll, p.coverImage})
        rir_source_release(child);
    // Sets every pointer to null, so nothing freed above can be used again. A cover read still
    // under way is waited for here, because letting go of a future from std::async blocks until
    // its task ends.
    p = BgmPanel{};
}

} // namespace vex::music
