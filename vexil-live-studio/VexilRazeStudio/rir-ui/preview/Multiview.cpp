/*
 * Draws a grid of live scene views, framed and optionally labelled, with larger preview and
 * program views in some layouts, and finds the scene under a point of that grid. Update settles
 * the layout, the cell sizes in canvas units, the scenes and their labels; Render and
 * GetSourceByPosition work from that state, so Update has to run first, and again when scenes or
 * canvas size change. Scenes are held weakly, with a showing count that Update raises and the next
 * Update or the destructor lowers. Drawing and hit testing compute cell positions separately, so a
 * change to a layout's cell order must be made in both.
 */
#include "Multiview.h"

#include "display-helpers.h"
#include "preview-state.h"

#include <rir-app-text.h>
#include <rir-frontend-api.h>

#include <rir/rir-display.h>
#include <rir/rir-video.h>

#include <QApplication>
#include <QWidget>

namespace {

// Records the points into a vertex buffer instead of drawing them. It must run inside the graphics
// context, and the caller owns the buffer and has to destroy it.
gs_vertbuffer_t *LineStrip(std::initializer_list<std::pair<float, float>> points)
{
    gs_render_start(true);
    for (const auto &[x, y] : points)
        gs_vertex2f(x, y);
    return gs_render_save();
}

// Makes a private text source whose font size follows the height passed in: with h = 540 the size
// is int(540 / 9.81) = 55, with h = 360 it is 36. The spaces around the name widen the text and so
// the box drawn behind it.
RIRSource CreateLabel(const char *name, size_t h)
{
    rir_data_t *settings = rir_data_create();
    rir_data_t *font = rir_data_create();
    const std::string text = std::string(" ") + name + " ";
    rir_data_set_string(font, "face", "Helvetica");
    rir_data_set_int(font, "flags", 1);
    rir_data_set_int(font, "size", int(double(h) / 9.81));
    rir_data_set_obj(settings, "font", font);
    rir_data_set_string(settings, "text", text.c_str());
    rir_data_set_bool(settings, "outline", false);
    rir_data_set_int(settings, "opacity", 50);
    RIRSourceAutoRelease label(rir_source_create_private("text_ft2_source", name, settings));
    rir_data_release(font);
    rir_data_release(settings);
    return RIRSource(std::move(label));
}

// Fills a rectangle, placed relative to the current matrix, with one colour. Width and height lose
// their fractions in the cast to whole units.
void Paint(float x, float y, float cx, float cy, uint32_t argb)
{
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    vec4 color;
    // Swaps red and blue, because the constants are ARGB while vec4_from_rgba takes red from the
    // lowest byte: 0xFFD00000 becomes 0xFF0000D0. Alpha and green stay in place.
    vec4_from_rgba(&color, (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16));
    gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &color);
    gs_matrix_push();
    gs_matrix_translate3f(x, y, 0.0f);
    while (gs_effect_loop(solid, "Solid"))
        gs_draw_sprite(nullptr, 0, uint32_t(cx), uint32_t(cy));
    gs_matrix_pop();
}

constexpr uint32_t kOuter = 0xFF999999;
constexpr uint32_t kInner = 0xFF000000;
constexpr uint32_t kPreview = 0xFF00D000;
constexpr uint32_t kProgram = 0xFFD00000;
// The top byte is alpha: 0x33 is 51 of 255, so this box is about one fifth opaque where the other
// colours are fully opaque.
constexpr uint32_t kLabelBox = 0x33000000;
constexpr uint32_t kSafeArea = 0xFFD0D0D0;

} // namespace

Multiview::Multiview()
{
    // Vertex buffers may only be created or destroyed while the graphics context is held, here and
    // in the destructor.
    rir_enter_graphics();
    // The points are fractions of the canvas, which RenderSafeAreas scales up, so the buffers
    // survive a change of canvas size. The first point is repeated at the end because a line strip
    // does not close itself.
    actionSafeMargin =
        LineStrip({{0.035f, 0.035f}, {0.035f, 0.965f}, {0.965f, 0.965f}, {0.965f, 0.035f}, {0.035f, 0.035f}});
    graphicsSafeMargin = LineStrip({{0.05f, 0.05f}, {0.05f, 0.95f}, {0.95f, 0.95f}, {0.95f, 0.05f}, {0.05f, 0.05f}});
    // The width is 0.675 and the height 0.9 of the canvas. On 1920x1080 that is 1296x972, a 4:3
    // area; on a canvas that is not 16:9 the proportion differs.
    fourByThreeSafeMargin =
        LineStrip({{0.1625f, 0.05f}, {0.8375f, 0.05f}, {0.8375f, 0.95f}, {0.1625f, 0.95f}, {0.1625f, 0.05f}});
    leftLine = LineStrip({{0.0f, 0.5f}, {0.1f, 0.5f}});
    topLine = LineStrip({{0.5f, 0.0f}, {0.5f, 0.1f}});
    rightLine = LineStrip({{1.0f, 0.5f}, {0.9f, 0.5f}});
    rir_leave_graphics();
}

Multiview::~Multiview()
{
    // Undoes the rir_source_inc_showing calls of the last Update. A scene that no longer exists
    // gives no strong reference and is skipped.
    for (const RIRWeakSource &weak : scenes) {
        const RIRSource source = RIRGetStrongRef(weak);
        if (source)
            rir_source_dec_showing(source);
    }
    rir_enter_graphics();
    for (gs_vertbuffer_t *buffer :
         {actionSafeMargin, graphicsSafeMargin, fourByThreeSafeMargin, leftLine, topLine, rightLine})
        gs_vertexbuffer_destroy(buffer);
    rir_leave_graphics();
}

const char *Multiview::LayoutTextKey(MultiviewLayout value)
{
    switch (value) {
    case MultiviewLayout::HorizontalBottom:
        return "Basic.Settings.General.MultiviewLayout.Horizontal.Bottom";
    case MultiviewLayout::VerticalLeft:
        return "Basic.Settings.General.MultiviewLayout.Vertical.Left";
    case MultiviewLayout::VerticalRight:
        return "Basic.Settings.General.MultiviewLayout.Vertical.Right";
    case MultiviewLayout::HorizontalTopExtended:
        return "Basic.Settings.General.MultiviewLayout.Horizontal.Extended.Top";
    case MultiviewLayout::HorizontalTop18Scenes:
        return "Basic.Settings.General.MultiviewLayout.Horizontal.18Scene.Top";
    case MultiviewLayout::Scenes4:
        return "Basic.Settings.General.MultiviewLayout.4Scene";
    case MultiviewLayout::Scenes9:
        return "Basic.Settings.General.MultiviewLayout.9Scene";
    case MultiviewLayout::Scenes16:
        return "Basic.Settings.General.MultiviewLayout.16Scene";
    case MultiviewLayout::Scenes25:
        return "Basic.Settings.General.MultiviewLayout.25Scene";
    // HorizontalTop and values without a case of their own share this key, just as they share the
    // default branches of the sizing, drawing and hit testing.
    default:
        return "Basic.Settings.General.MultiviewLayout.Horizontal.Top";
    }
}

void Multiview::Update(MultiviewLayout newLayout, bool label, bool safeArea)
{
    rir_frontend_source_list list{};
    rir_frontend_get_scenes(&list);
    QList<RIRSource> sceneList;
    // The sources go into sceneList before the frontend's list is freed, as they are still used
    // after that.
    for (size_t i = 0; i < list.num; ++i)
        sceneList.append(RIRSource(list.array[i]));
    rir_frontend_source_list_free(&list);
    Update(newLayout, label, safeArea, sceneList);
}

void Multiview::Update(MultiviewLayout newLayout, bool label, bool safeArea, const QList<RIRSource> &sceneList)
{
    layout = newLayout;
    drawLabel = label;
    drawSafeArea = safeArea;
    // The showing counts are lowered before the list is cleared; afterwards there would be no
    // record of which scenes were raised.
    for (const RIRWeakSource &weak : scenes) {
        const RIRSource source = RIRGetStrongRef(weak);
        if (source)
            rir_source_dec_showing(source);
    }
    scenes.clear();
    labels.clear();

    rir_video_info ovi{};
    rir_get_video_info(&ovi);
    canvasCX = float(ovi.base_width);
    canvasCY = float(ovi.base_height);
    // With a zero canvas size the ratio and the scales are 0 instead of a division by zero. Render
    // then returns at once and GetSourceByPosition finds nothing.
    ratio = canvasCY > 0 ? canvasCX / canvasCY : 0.0f;
    const uint32_t w = ovi.base_width, h = ovi.base_height;

    // The order is fixed: labels[0] is the preview's, labels[1] the program's, and the label of
    // scenes[i] is labels[i + 2].
    labels.push_back(CreateLabel(Str("StudioMode.Preview"), h / 2));
    labels.push_back(CreateLabel(Str("StudioMode.Program"), h / 2));

    // bigW and bigH are the size of a large view, scenesCX and scenesCY that of a scene cell,
    // borders included. On 1920x1080 the extended layout has 640x360 views and 320x180 cells: six
    // columns and four rows fill the 720 units below the views. The divisions of w and h are
    // whole-number ones, so a width of 1366 split in four gives 341 and leaves a narrow strip.
    switch (layout) {
    case MultiviewLayout::HorizontalTopExtended:
        bigW = float(w / 3), bigH = float(h / 3), scenesCX = bigW / 2, scenesCY = bigH / 2, maxScenes = 24;
        break;
    case MultiviewLayout::HorizontalTop18Scenes:
        bigW = float(w / 2), bigH = float(h / 2), scenesCX = bigW / 3, scenesCY = bigH / 3, maxScenes = 18;
        break;
    case MultiviewLayout::Scenes4:
        bigW = float(w / 2), bigH = float(h / 2), scenesCX = bigW, scenesCY = bigH, maxScenes = 4;
        break;
    case MultiviewLayout::Scenes9:
        bigW = float(w / 3), bigH = float(h / 3), scenesCX = bigW, scenesCY = bigH, maxScenes = 9;
        break;
    case MultiviewLayout::Scenes16:
        bigW = float(w / 4), bigH = float(h / 4), scenesCX = bigW, scenesCY = bigH, maxScenes = 16;
        break;
    case MultiviewLayout::Scenes25:
        bigW = float(w / 5), bigH = float(h / 5), scenesCX = bigW, scenesCY = bigH, maxScenes = 25;
        break;
    default:
        bigW = float(w / 2), bigH = float(h / 2), scenesCX = bigW / 2, scenesCY = bigH / 2, maxScenes = 8;
        break;
    }
    // The inner sizes leave out a border on both sides. The scales shrink a source of canvas size
    // to exactly that inner area, separately for each axis.
    ppiCX = bigW - thicknessx2;
    ppiCY = bigH - thicknessx2;
    ppiScaleX = canvasCX > 0 ? ppiCX / canvasCX : 0;
    ppiScaleY = canvasCY > 0 ? ppiCY / canvasCY : 0;
    siW = scenesCX - thicknessx2;
    siH = scenesCY - thicknessx2;
    siScaleX = canvasCX > 0 ? siW / canvasCX : 0;
    siScaleY = canvasCY > 0 ? siH / canvasCY : 0;
    numScenes = 0;

    for (const RIRSource &scene : sceneList) {
        // Only scenes that are taken count towards the limit; null and hidden ones use up no cell.
        if (numScenes >= maxScenes)
            break;
        if (!scene)
            continue;
        rir_data_t *privateSettings = rir_source_get_private_settings(scene);
        // A scene is shown unless its private settings say otherwise, as the default is set before
        // the value is read.
        rir_data_set_default_bool(privateSettings, "show_in_multiview", true);
        const bool show = rir_data_get_bool(privateSettings, "show_in_multiview");
        rir_data_release(privateSettings);
        if (!show)
            continue;
        ++numScenes;
        // scenes, its label and the showing count must grow together: Render pairs them by index,
        // and the next Update or the destructor lowers the count once per entry.
        scenes.push_back(RIRGetWeakRef(scene));
        rir_source_inc_showing(scene);
        labels.push_back(CreateLabel(rir_source_get_name(scene), h / 3));
    }
}

// Draws one of the constructor's line buffers in the preview's colours. The points run from 0 to
// 1, so scaling by the canvas size puts them in canvas units, on top of the transform that
// renderInto has already set.
void Multiview::RenderSafeAreas(gs_vertex_buffer *buffer, int baseCX, int baseCY)
{
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    vec4 color;
    vec4_from_rgba(&color, (kSafeArea & 0xFF00FF00u) | ((kSafeArea >> 16) & 0xFF) | ((kSafeArea & 0xFF) << 16));
    gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &color);
    gs_load_vertexbuffer(buffer);
    gs_matrix_push();
    gs_matrix_scale3f(float(baseCX), float(baseCY), 1.0f);
    while (gs_effect_loop(solid, "Solid"))
        gs_draw(GS_LINESTRIP, 0, 0);
    gs_matrix_pop();
    // Unloads the buffer so that later drawing does not pick it up.
    gs_load_vertexbuffer(nullptr);
}

void Multiview::Render(uint32_t cx, uint32_t cy)
{
    const uint32_t baseCX = uint32_t(canvasCX), baseCY = uint32_t(canvasCY);
    if (!baseCX || !baseCY)
        return;
    const RIRFittedArea fit = RIRFitBaseIntoWindow(baseCX, baseCY, cx, cy);
    const float scale = fit.scale;
    const int x = fit.x, y = fit.y;
    const RIRSource current = vex::preview::CurrentSceneSource();
    const RIRSource program = vex::preview::ProgramSource();
    const bool studioMode = vex::preview::StudioModeActive();

    gs_projection_push();
    gs_viewport_push();
    gs_set_viewport(x, y, int(scale * float(baseCX)), int(scale * float(baseCY)));
    // From here on positions are in canvas units whatever the window's size; the viewport does the
    // fitting. The pushes above need matching pops on each way out.
    gs_ortho(0.0f, canvasCX, 0.0f, canvasCY, -100.0f, 100.0f);
    // The whole grid starts in the border colour. The frames are what stays visible when smaller
    // inner rectangles are painted over the cells.
    Paint(0, 0, canvasCX, canvasCY, kOuter);

    // Draws into the inner rectangle at (ix, iy) with the given inner size and scale.
    auto renderInto = [&](float ix, float iy, float iw, float ih, float sx, float sy, auto &&draw) {
        gs_matrix_push();
        gs_matrix_translate3f(ix, iy, 0.0f);
        gs_matrix_scale3f(sx, sy, 1.0f);
        gs_projection_push();
        gs_viewport_push();
        // The viewport is in window pixels, so canvas positions are scaled and shifted by the
        // fitted area's corner: ix = 480 at scale 0.5 with x = 10 gives pixel 250. Together with
        // the matching projection it cuts off whatever a source draws outside its rectangle.
        gs_set_viewport(int(ix * scale + float(x)), int(iy * scale + float(y)), int(scale * iw), int(scale * ih));
        gs_ortho(ix, ix + iw, iy, iy + ih, -100.0f, 100.0f);
        draw();
        gs_viewport_pop();
        gs_projection_pop();
        gs_matrix_pop();
    };
    auto drawLabelAt = [&](const RIRSource &label, float lx, float ly) {
        if (!label)
            return;
        gs_matrix_push();
        gs_matrix_translate3f(lx, ly, 0.0f);
        gs_matrix_scale3f(ppiScaleX, ppiScaleY, 1.0f);
        // The box is taller than the text by two borders, and the text is then moved down by one,
        // which leaves equal room above and below. Both are in the label's own pixels, shrunk by
        // the large view's scale, even for the labels of scene cells.
        Paint(0, 0, float(rir_source_get_width(label)), float(rir_source_get_height(label)) + thicknessx2, kLabelBox);
        gs_matrix_translate3f(0, thickness, 0.0f);
        rir_source_video_render(label);
        gs_matrix_pop();
    };
    // Gives the left edge that centres a label in a cell. Labels are drawn at about bigW /
    // canvasCX, so half the drawn width is the source width divided by twice the number of large
    // views across the canvas. A 200-wide label at half scale in a 480-wide cell starts at 240 -
    // 200 / 4 = 190.
    auto labelOffset = [&](const RIRSource &label, float cellWidth, int divisor) {
        const int half = int(cellWidth) / 2;
        return float(half - int(float(rir_source_get_width(label)) / float(divisor)));
    };

    const int l = int(layout);
    for (size_t i = 0; i < maxScenes; ++i) {
        const int n = int(i);
        float sx = 0, sy = 0;
        // Turns the slot number into the cell's corner. For VerticalLeft on 1920x1080, slot 5 is
        // in the second column and third row: sx = 960 + 480 = 1440 and sy = 2 * 270 = 540.
        // GetSourceByPosition has to number the cells in the same order.
        switch (layout) {
        case MultiviewLayout::HorizontalBottom:
            sx = n < 4 ? scenesCX * float(n % 4) : scenesCX * float(n - 4);
            sy = n < 4 ? 0.0f : scenesCY;
            break;
        case MultiviewLayout::VerticalLeft:
            sx = bigW + (n % 2 ? scenesCX : 0.0f);
            sy = scenesCY * float(n / 2);
            break;
        case MultiviewLayout::VerticalRight:
            sx = n % 2 ? scenesCX : 0.0f;
            sy = scenesCY * float(n / 2);
            break;
        case MultiviewLayout::HorizontalTopExtended:
        case MultiviewLayout::HorizontalTop18Scenes:
            sx = scenesCX * float(n % 6);
            sy = bigH + scenesCY * float(n / 6);
            break;
        case MultiviewLayout::Scenes4:
            sx = scenesCX * float(n % 2), sy = scenesCY * float(n / 2);
            break;
        case MultiviewLayout::Scenes9:
            sx = scenesCX * float(n % 3), sy = scenesCY * float(n / 3);
            break;
        case MultiviewLayout::Scenes16:
            sx = scenesCX * float(n % 4), sy = scenesCY * float(n / 4);
            break;
        case MultiviewLayout::Scenes25:
            sx = scenesCX * float(n % 5), sy = scenesCY * float(n / 5);
            break;
        default:
            sx = n < 4 ? scenesCX * float(n % 4) : scenesCX * float(n - 4);
            sy = n < 4 ? bigH : bigH + scenesCY;
            break;
        }
        const float ix = sx + thickness, iy = sy + thickness;
        // Slots without a scene still get a frame and a black inside, so the grid keeps its shape.
        if (i >= numScenes) {
            Paint(sx, sy, scenesCX, scenesCY, kOuter);
            Paint(ix, iy, siW, siH, kInner);
            continue;
        }
        const RIRSource source = RIRGetStrongRef(scenes[i]);
        uint32_t frame = kOuter;
        // The program test comes first, so a scene that is both program and current has the
        // program colour. Outside studio mode the current scene gets that colour too.
        if (source && source == program.Get())
            frame = kProgram;
        else if (source && source == current.Get())
            frame = studioMode ? kPreview : kProgram;
        Paint(sx, sy, scenesCX, scenesCY, frame);
        Paint(ix, iy, siW, siH, kInner);
        if (source)
            renderInto(ix, iy, siW, siH, siScaleX, siScaleY, [&] { rir_source_video_render(source); });
        // Skips the preview's and the program's labels at the front of the list.
        if (drawLabel && i + 2 < labels.size() && labels[i + 2]) {
            const RIRSource &label = labels[i + 2];
            // The divisor is twice the split that bigW uses: 6 for a third of the canvas, 8 for a
            // quarter, 10 for a fifth and 4 for a half. A layout with a new split needs its own
            // value here.
            const int divisor = l == 4 || l == 7 ? 6 : l == 8 ? 8 : l == 9 ? 10 : 4;
            const float offset = labelOffset(label, scenesCX, divisor);
            drawLabelAt(label, sx + offset,
                        sy + scenesCY - float(rir_source_get_height(label)) * ppiScaleY - thickness * 3);
        }
    }

    // Values 6 to 9 are the layouts made up of scene cells alone. They have no preview or program
    // view, so drawing ends here after undoing the two pushes.
    if (l >= 6 && l <= 9) {
        gs_viewport_pop();
        gs_projection_pop();
        return;
    }

    float previewX, previewY, programX, programY, previewLabelX, previewLabelY, programLabelX, programLabelY;
    const float t = thickness;
    const float op = labels[0] ? labelOffset(labels[0], bigW, l == 4 ? 6 : 4) : 0.0f;
    const float og = labels[1] ? labelOffset(labels[1], bigW, l == 4 ? 6 : 4) : 0.0f;
    // The label's y is the lower edge of its view; the label height and a margin are taken off
    // when it is drawn. In the extended layout on 1920x1080 the views start at 320 and 960, which
    // leaves 320 free on either side.
    switch (layout) {
    case MultiviewLayout::HorizontalBottom:
        previewX = t, previewY = bigH + t, programX = bigW + t, programY = bigH + t;
        previewLabelX = op, previewLabelY = 2 * bigH, programLabelX = bigW + og, programLabelY = 2 * bigH;
        break;
    case MultiviewLayout::VerticalLeft:
        previewX = t, previewY = bigH + t, programX = t, programY = t;
        previewLabelX = op, previewLabelY = 2 * bigH, programLabelX = og, programLabelY = bigH;
        break;
    case MultiviewLayout::VerticalRight:
        previewX = bigW + t, previewY = bigH + t, programX = bigW + t, programY = t;
        previewLabelX = bigW + op, previewLabelY = 2 * bigH, programLabelX = bigW + og, programLabelY = bigH;
        break;
    case MultiviewLayout::HorizontalTopExtended:
        previewX = bigW / 2 + t, previewY = t, programX = 1.5f * bigW + t, programY = t;
        previewLabelX = bigW / 2 + op, previewLabelY = bigH, programLabelX = 1.5f * bigW + og, programLabelY = bigH;
        break;
    default:
        previewX = t, previewY = t, programX = bigW + t, programY = t;
        previewLabelX = op, previewLabelY = bigH, programLabelX = bigW + og, programLabelY = bigH;
        break;
    }

    Paint(previewX, previewY, ppiCX, ppiCY, kInner);
    renderInto(previewX, previewY, ppiCX, ppiCY, ppiScaleX, ppiScaleY, [&] {
        // In studio mode the preview shows the current scene, or stays black if there is none.
        // Otherwise it shows the main output, the same picture as the program view.
        if (studioMode && current)
            rir_source_video_render(current);
        else if (!studioMode)
            rir_render_main_texture();
        // Drawn inside the preview's transform and after its picture, so the guides lie on top of
        // the preview and never on the program.
        if (drawSafeArea) {
            for (gs_vertbuffer_t *buffer :
                 {actionSafeMargin, graphicsSafeMargin, fourByThreeSafeMargin, leftLine, topLine, rightLine})
                RenderSafeAreas(buffer, int(baseCX), int(baseCY));
        }
    });
    if (drawLabel && labels[0])
        drawLabelAt(labels[0], previewLabelX,
                    previewLabelY - float(rir_source_get_height(labels[0])) * ppiScaleY - 18.0f);

    Paint(programX, programY, ppiCX, ppiCY, kInner);
    renderInto(programX, programY, ppiCX, ppiCY, ppiScaleX, ppiScaleY, [] { rir_render_main_texture(); });
    if (drawLabel && labels[1])
        drawLabelAt(labels[1], programLabelX,
                    programLabelY - float(rir_source_get_height(labels[1])) * ppiScaleY - 18.0f);

    // Blackens the free areas left and right of the two views. With ppiCX at 628 the right one
    // starts at 6 + 2.5 * 640 = 1606.
    if (layout == MultiviewLayout::HorizontalTopExtended) {
        Paint(6, 6, siW, 2 * siH + 12, kInner);
        Paint(6 + 2.5f * (ppiCX + 12), 6, siW, 2 * siH + 12, kInner);
    }
    gs_viewport_pop();
    gs_projection_pop();
}

RIRSource Multiview::GetSourceByPosition(int x, int y) const
{
    // The point is measured against the active window's size, so x and y must be in that window's
    // coordinates. Without an active window there is no result.
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return RIRSource();
    // The whole height counts, as on macOS: the grid fills the window's full client area.
    return GetSourceByPosition(x, y, window->width(), window->height());
}

// Finds the area the grid covers in a W by H window, then the cell inside it. Points in the bars
// beside the grid, on the large views or on empty cells give a null source.
RIRSource Multiview::GetSourceByPosition(int x, int y, int W, int H) const
{
    if (W <= 0 || H <= 0 || ratio <= 0)
        return RIRSource();
    const float aspect = float(W) / float(H);
    int x0, x1, y0, y1, validY = 0;
    if (aspect > ratio) {
        const int validX = int(ratio * float(H));
        x0 = W / 2 - validX / 2, x1 = W / 2 + validX / 2, y0 = 0, y1 = H;
    } else {
        // The window is narrower than the canvas, so bars lie above and below. A 1000x1000 window
        // with a 16:9 canvas has validY = 562, and the grid runs from y0 = 219 to y1 = 781.
        validY = int(float(W) / ratio);
        x0 = 0, x1 = W, y0 = H / 2 - validY / 2, y1 = H / 2 + validY / 2;
    }
    auto inside = [&](int left, int right, int top, int bottom) {
        return x >= left && x <= right && y >= top && y <= bottom;
    };
    // Whole-number division gives 0 when the area has fewer pixels than cells; the callers test
    // for that before they divide by the size.
    auto cellSize = [](int from, int to, int n) { return (to - from) / n; };
    int index = -1;
    switch (layout) {
    case MultiviewLayout::HorizontalBottom:
    case MultiviewLayout::HorizontalTop:
    default: {
        const bool bottom = layout == MultiviewLayout::HorizontalBottom;
        // HorizontalBottom puts the large views at the bottom, so its scenes are in the upper
        // half. The bars are symmetric, which makes H / 2 the middle of the grid as well.
        const int top = bottom ? y0 : H / 2, lower = bottom ? H / 2 : y1;
        const int size = cellSize(x0, x1, 4);
        if (!inside(x0, x1, top, lower) || size == 0)
            return RIRSource();
        // In a 1920x1080 window with HorizontalTop, the point (1000, 900) is in column 1000 / 480
        // = 2 and below the scenes' middle at 810, so the index is 2 + 4 = 6.
        index = (x - x0) / size + (y > top + (lower - top) / 2 ? 4 : 0);
        break;
    }
    case MultiviewLayout::VerticalLeft:
    case MultiviewLayout::VerticalRight: {
        // The name tells where the scenes are: VerticalRight has its large views on the right and
        // its scenes on the left.
        const bool left = layout == MultiviewLayout::VerticalRight;
        const int from = left ? x0 : W / 2, to = left ? W / 2 : x1;
        const int size = cellSize(y0, y1, 4);
        if (!inside(from, to, y0, y1) || size == 0)
            return RIRSource();
        index = 2 * ((y - y0) / size) + (x > from + (to - from) / 2 ? 1 : 0);
        break;
    }
    case MultiviewLayout::HorizontalTopExtended: {
        // The scenes start a third of the way down the grid. With bars above and below, that is H
        // / 2 - validY / 2 + validY / 3, which shortens to H / 2 - validY / 6.
        const int top = aspect > ratio ? H / 3 : H / 2 - validY / 6;
        const int cw = cellSize(x0, x1, 6), ch = cellSize(top, y1, 4);
        if (!inside(x0, x1, top, y1) || cw == 0 || ch == 0)
            return RIRSource();
        index = (x - x0) / cw + 6 * ((y - top) / ch);
        break;
    }
    case MultiviewLayout::HorizontalTop18Scenes: {
        const int top = H / 2;
        const int cw = cellSize(x0, x1, 6), ch = cellSize(top, y1, 3);
        if (!inside(x0, x1, top, y1) || cw == 0 || ch == 0)
            return RIRSource();
        index = (x - x0) / cw + 6 * ((y - top) / ch);
        break;
    }
    case MultiviewLayout::Scenes4:
    case MultiviewLayout::Scenes9:
    case MultiviewLayout::Scenes16:
    case MultiviewLayout::Scenes25: {
        // Relies on the enum values of these four layouts being 6 to 9 in this order; renumbering
        // them would break the column count here and the tests on l in Render.
        const int n = int(layout) - 4; // 2, 3, 4, 5
        const int cw = cellSize(x0, x1, n), ch = cellSize(y0, y1, n);
        if (!inside(x0, x1, y0, y1) || cw == 0 || ch == 0)
            return RIRSource();
        index = (x - x0) / cw + n * ((y - y0) / ch);
        break;
    }
    }
    // A cell can exist without a scene, since numScenes may be smaller than the layout's limit;
    // this check keeps the index inside scenes.
    if (index < 0 || size_t(index) >= numScenes)
        return RIRSource();
    return RIRGetStrongRef(scenes[size_t(index)]);
}
