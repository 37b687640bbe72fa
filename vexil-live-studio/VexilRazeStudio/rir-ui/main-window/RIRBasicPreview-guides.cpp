// Measuring overlays of the preview (graphics thread): spacing helpers from a
// single selected item to the canvas edges, the overflow distances of an item
// that reaches outside the canvas, and the align lines of a drag.
#include "RIRBasicPreview.h"
#include "RIRBasicPreview-internal.h"

#include "preview-main-window.h"

#include <RIRApp.h>
#include <preview-state.h>

#include <rir/rir-data.h>
#include <rir/rir-display.h>
#include <rir/rir-vertical.h>

#include <QMetaObject>

#include <cmath>
#include <string>
#include <vector>

using namespace vex::preview_edit;
using namespace vex::preview_draw;

namespace {

// One guide in fractions of the canvas, so 0.5 is the middle and values below 0 or above 1 lie
// outside it. A horizontal line carries its sign in ySide and 0 in xSide, a vertical one the
// reverse. center marks a line raised by the selection's middle point, which is drawn in a
// different dash style.
struct AlignLine
{
    vec2 start;
    vec2 end;
    float xSide;
    float ySide;
    bool center;
};

// Carries input and result of FindBoundingRectTransform. verticalCanvas and scene must be set
// before the walk. selected is meaningful only once found is true.
struct RectRecord
{
    std::vector<matrix4> others;
    matrix4 selected{};
    bool found = false;
    bool verticalCanvas = false;
    rir_scene_t *scene = nullptr;
};

// Builds a matrix that takes the unit square to the rectangle, so (0,0) lands on left/top and
// (1,1) on right/bottom. The scale has to come before the translation, or the offset would be
// scaled too: 100,50,300,150 scales by 200 x 100, then moves by 100,50, and (1,1) becomes
// (300,150).
matrix4 RectMatrix(float left, float top, float right, float bottom)
{
    matrix4 m;
    matrix4_identity(&m);
    matrix4_scale3f(&m, &m, right - left, bottom - top, 1.0f);
    matrix4_translate3f(&m, &m, left, top, 0.0f);
    return m;
}

// Takes the extent over all four corners because after a rotation or flip a different corner can
// be the smallest. A 100 x 50 box turned 90 degrees about its origin covers x from -50 to 0 and y
// from 0 to 100.
void BoundingRect(const matrix4 &box, float &left, float &top, float &right, float &bottom)
{
    // The extent starts inside out, close to the float limits, so the first corner replaces all
    // four values.
    left = top = 3.4e38f;
    right = bottom = -3.4e38f;
    for (const auto &corner : {Vec3(0, 0), Vec3(1, 0), Vec3(0, 1), Vec3(1, 1)}) {
        const vec3 p = Transform(corner, box);
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
}

// A null scene or an item without a group counts as not locked. The item's own lock is not looked
// at here; callers that care test it themselves.
bool InLockedGroup(rir_scene_t *scene, rir_sceneitem_t *item)
{
    rir_sceneitem_t *group = scene ? rir_sceneitem_get_group(scene, item) : nullptr;
    return group && rir_sceneitem_locked(group);
}

float Length(const vec3 &a, const vec3 &b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Adds a line while keeping the list free of repeats and of overlapping pieces on the same level.
// A repeat, in either direction, leaves the listed line as it is; an overlap is absorbed into the
// new line, which keeps its own side and center values. A new line from 0.2 to 0.6 and a listed
// one from 0.5 to 0.9 become one from 0.2 to 0.9.
void AddLine(std::vector<AlignLine> &lines, AlignLine line)
{
    // In canvas fractions: on a 1920 pixel wide canvas this is about 0.19 pixels.
    constexpr float tolerance = 0.0001f;
    const auto near = [](const vec2 &a, const vec2 &b) { return std::hypot(a.x - b.x, a.y - b.y) < tolerance; };
    for (const AlignLine &listed : lines)
        if ((near(listed.start, line.start) && near(listed.end, line.end)) ||
            (near(listed.start, line.end) && near(listed.end, line.start)))
            return;
    const bool horizontal = std::fabs(line.start.y - line.end.y) < tolerance;
    const bool vertical = std::fabs(line.start.x - line.end.x) < tolerance;
    // One pass is enough although the line grows on the way. Listed pieces on the same level do
    // not touch each other, so one that was passed over cannot touch what a later merge adds.
    for (auto it = lines.begin(); it != lines.end();) {
        const bool listedHorizontal = std::fabs(it->start.y - it->end.y) < tolerance;
        const bool listedVertical = std::fabs(it->start.x - it->end.x) < tolerance;
        bool merged = false;
        if (horizontal && listedHorizontal && std::fabs(line.start.y - it->start.y) < tolerance) {
            const float lo = std::min(line.start.x, line.end.x), hi = std::max(line.start.x, line.end.x);
            const float elo = std::min(it->start.x, it->end.x), ehi = std::max(it->start.x, it->end.x);
            // Ends that merely touch also count as overlapping.
            if (lo <= ehi && elo <= hi) {
                line.start.x = std::min(lo, elo);
                line.end.x = std::max(hi, ehi);
                merged = true;
            }
        } else if (vertical && listedVertical && std::fabs(line.start.x - it->start.x) < tolerance) {
            const float lo = std::min(line.start.y, line.end.y), hi = std::max(line.start.y, line.end.y);
            const float elo = std::min(it->start.y, it->end.y), ehi = std::max(it->start.y, it->end.y);
            if (lo <= ehi && elo <= hi) {
                line.start.y = std::min(lo, elo);
                line.end.y = std::max(hi, ehi);
                merged = true;
            }
        }
        it = merged ? lines.erase(it) : it + 1;
    }
    lines.push_back(line);
}

// Opens the solid technique and its first pass and hands the technique back through tech. Each
// call needs a matching EndSolid with that same pointer once the drawing is done.
void BeginSolid(gs_technique_t *&tech)
{
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    tech = gs_effect_get_technique(solid, "Solid");
    gs_technique_begin(tech);
    gs_technique_begin_pass(tech, 0);
}

void EndSolid(gs_technique_t *tech)
{
    gs_load_vertexbuffer(nullptr);
    gs_technique_end_pass(tech);
    gs_technique_end(tech);
}

// distance: the measured length in canvas pixels, the number the label shows.
void RenderSpacingHelper(RIRBasicPreview *preview, int index, vec3 &start, vec3 &end, vec3 &viewport, float pixelRatio,
                         bool dashed, float distance)
{
    // The index selects the label slot and also the direction: 0 and 1 are the gaps at top and
    // bottom, 2 and 3 those at left and right, 4 and 5 the overflow at left and right, 6 and 7 the
    // overflow at top and bottom.
    const bool horizontal = index >= 2 && index <= 5;
    // For a gap, an end before the start means that the item reaches past that edge and there is
    // nothing to measure. Overflow lines are left out of this test because they lie outside the
    // canvas and their end does come before their start.
    if (index == 2 || index == 3) {
        if (end.x < start.x)
            return;
    } else if (index == 0 || index == 1) {
        if (end.y < start.y)
            return;
    }
    // The label reads the distance in canvas pixels measured on the canvas itself. Read back from the
    // line's fractions of the preview (its whole-pixel size against the exact scale), the number came out
    // a pixel off: 1281 and 599 for the 1280 and 600 pixels beside a 640 x 480 image on a 1920 x 1080 canvas.
    const float px = distance;
    // An item flush with the edge has a distance of 0 and gets neither line nor label.
    if (px <= 0.0f)
        return;

    RIRSource label = preview->spacingLabels[index];
    const float labelWidth = label ? float(rir_source_get_width(label)) : 0.0f;
    const float labelHeight = label ? float(rir_source_get_height(label)) : 0.0f;
    // start and end are fractions of the viewport, so the label size and margin are converted to
    // the same unit before they are combined.
    const vec2 labelSize{labelWidth / viewport.x, labelHeight / viewport.y};
    const vec2 margin{10.0f * pixelRatio / viewport.x, 10.0f * pixelRatio / viewport.y};
    vec2 p{end.x, end.y};
    if (horizontal) {
        // Centres the label on the line: from 0.2 to 0.6 with a label 0.1 wide gives 0.6 - 0.2 -
        // 0.05 = 0.35, so it spans 0.35 to 0.45 around the middle at 0.4.
        p.x = end.x - (end.x - start.x) / 2.0f - labelSize.x / 2.0f;
        p.y = end.y - (margin.y + labelSize.y / 2.0f + 2.0f / viewport.y);
    } else {
        p.y = end.y - (end.y - start.y) / 2.0f - labelSize.y / 2.0f;
        p.x = end.x + margin.x;
    }

    RIRBasic *main = preview_window::Program();
    const QColor color =
        main ? preview_window::GetSelectionColor(main) : QColor::fromRgbF(0.937f, 0.988f, 0.208f, 1.0f);
    gs_technique_t *tech = nullptr;
    BeginSolid(tech);
    SetColor(float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f);
    gs_matrix_push();
    // The line is given in fractions; this matrix stretches them to viewport pixels, and scale
    // tells the draw helpers about that stretch.
    gs_matrix_scale3f(viewport.x, viewport.y, 1.0f);
    const vec2 scale{viewport.x, viewport.y};
    if (dashed)
        DrawMiddleStripedLine(start.x, start.y, end.x, end.y, 2.0f * pixelRatio, scale, 15.0f, 7.5f);
    else
        DrawLine(start.x, start.y, end.x, end.y, 2.0f * pixelRatio, scale);
    gs_matrix_pop();
    EndSolid(tech);

    if (!label)
        return;
    // Truncated, past the float noise of the item's transform (639.99994 is 640).
    const int value = int(px + 0.001f);
    // The text source is updated only when the whole number changes, not on every frame. The
    // cached value must therefore change together with the text.
    if (value != preview->spacingLabelValues[index]) {
        RIRDataAutoRelease settings(rir_source_get_settings(label));
        rir_data_set_string(settings.Get(), "text", (std::to_string(value) + "px").c_str());
        rir_source_update(label, settings.Get());
        preview->spacingLabelValues[index] = value;
    }
    gs_matrix_push();
    // Drops the current transform so that the label is drawn at its own pixel size, placed by its
    // fraction times the viewport.
    gs_matrix_identity();
    gs_matrix_translate3f(p.x * viewport.x, p.y * viewport.y, 0.0f);
    rir_source_video_render(label);
    gs_matrix_pop();
}

} // namespace

// Scene walk callback that fills a RectRecord. An unselected item adds its own upright rectangle
// to others, while the selected ones are joined into a single rectangle. It returns true
// throughout, so the walk is never cut short.
bool RIRBasicPreview::FindBoundingRectTransform(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *record = static_cast<RectRecord *>(param);
    if (!ItemOnCanvas(item, record->verticalCanvas))
        return true;
    // Items without an area have no edges to align with, and those in a locked group take no part
    // on either side.
    const vec2 size = GetItemSize(item);
    if (size.x == 0.0f || size.y == 0.0f || InLockedGroup(record->scene, item))
        return true;
    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    float left, top, right, bottom;
    BoundingRect(box, left, top, right, bottom);
    if (!rir_sceneitem_selected(item)) {
        record->others.push_back(RectMatrix(left, top, right, bottom));
        return true;
    }
    // The rectangle gathered so far is read back from its matrix. It is upright, so (0,0) and
    // (1,1) are its smallest and largest corners. Joining 100..300 with 250..500 gives 100..500.
    if (record->found) {
        const vec3 a = Transform(Vec3(0, 0), record->selected);
        const vec3 b = Transform(Vec3(1, 1), record->selected);
        left = std::min(left, a.x);
        top = std::min(top, a.y);
        right = std::max(right, b.x);
        bottom = std::max(bottom, b.y);
    }
    record->selected = RectMatrix(left, top, right, bottom);
    record->found = true;
    return true;
}

// DrawSpacingHelpers posts this to the thread of the widget. Several frames may post it before the
// first call has run, so a call that finds the labels ready returns at once.
void RIRBasicPreview::CreateSpacingLabels(float pixelRatio)
{
    if (spacingLabelsReady.load(std::memory_order_acquire))
        return;
    for (int i = 0; i < 8; ++i) {
        if (spacingLabels[i])
            continue;
        RIRDataAutoRelease settings(rir_data_create());
        RIRDataAutoRelease font(rir_data_create());
        rir_data_set_string(font.Get(), "face", "Helvetica");
        rir_data_set_int(font.Get(), "flags", 1);
        // The text size follows the pixel ratio: 14 at a ratio of 1, 21 at 1.5, 28 at 2.
        rir_data_set_int(font.Get(), "size", int(pixelRatio * 14.0f));
        rir_data_set_obj(settings.Get(), "font", font.Get());
        rir_data_set_bool(settings.Get(), "outline", true);
        const std::string name = "Preview spacing label " + std::to_string(i);
        spacingLabels[i] =
            RIRSourceAutoRelease(rir_source_create_private("text_ft2_source", name.c_str(), settings.Get()));
    }
    // Set last, with release order. The graphics thread reads the flag with acquire order, so once
    // it sees true it also sees the filled label slots.
    spacingLabelsReady.store(true, std::memory_order_release);
}

// Works for exactly one selected item that is unlocked and has an area. It finds which edge
// midpoints face the four canvas sides after flips and rotation, then hands each gap to
// RenderSpacingHelper, with the overflow lines drawn first.
void RIRBasicPreview::DrawSpacingHelpers()
{
    if (editLocked)
        return;
    RIRSource sceneSource = vex::preview::CurrentSceneSource();
    rir_scene_t *scene = rir_scene_from_source(sceneSource);
    if (!scene)
        return;
    std::vector<RIRSceneItem> selected;
    CollectQuery record{verticalCanvas, &selected};
    vex_scene_enum_items_all(scene, FindSelected, &record);
    if (selected.size() != 1 || !selected.front() || rir_sceneitem_locked(selected.front()))
        return;
    rir_sceneitem_t *item = selected.front();
    const vec2 size = GetItemSize(item);
    if (size.x == 0.0f || size.y == 0.0f || InLockedGroup(scene, item))
        return;

    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    rir_transform_info info;
    rir_sceneitem_get_info2(item, &info);
    float rot = info.rot;
    // The item's box is relative to its group, so the group's transform is applied on top to reach
    // canvas coordinates. Scale, rotation and translation must stay in this order, since the group
    // scales and turns about its own origin before it is moved.
    if (rir_sceneitem_t *group = rir_sceneitem_get_group(scene, item)) {
        rir_transform_info groupInfo;
        rir_sceneitem_get_info2(group, &groupInfo);
        vec3 groupScale = Vec3(groupInfo.scale.x, groupInfo.scale.y, 1.0f);
        matrix4_scale(&box, &box, &groupScale);
        matrix4_rotate_aa4f(&box, &box, 0.0f, 0.0f, 1.0f, groupInfo.rot * kDegToRad);
        vec3 groupPos = Vec3(groupInfo.pos.x, groupInfo.pos.y, 0.0f);
        matrix4_translate3v(&box, &box, &groupPos);
        // The angle on the canvas is the sum of both rotations, and that sum decides below which
        // edge faces which side.
        rot += groupInfo.rot;
    }

    // Without bounds, a negative scale mirrors the box, so its x = 0 edge lies on the right and
    // the two midpoints trade places.
    const bool unbounded = info.bounds_type == RIR_BOUNDS_NONE;
    vec3 left = Vec3(0.0f, 0.5f), right = Vec3(1.0f, 0.5f), top = Vec3(0.5f, 0.0f), bottom = Vec3(0.5f, 1.0f);
    if (info.scale.x < 0.0f && unbounded)
        std::swap(left, right);
    if (info.scale.y < 0.0f && unbounded)
        std::swap(top, bottom);
    // Number of quarter turns nearest to the rotation. Both signs are covered: 90 and -270 give 1,
    // 180 and -180 give 2, -90 and 270 give 3.
    int turns = 0;
    if ((rot >= 45.0f && rot < 135.0f) || (rot > -315.0f && rot <= -225.0f))
        turns = 1;
    else if ((rot >= 135.0f && rot < 225.0f) || (rot > -225.0f && rot <= -135.0f))
        turns = 2;
    else if ((rot >= 225.0f && rot < 315.0f) || (rot > -135.0f && rot <= -45.0f))
        turns = 3;
    for (int i = 0; i < turns; ++i) {
        // Copies come first because each side takes the old value of another. After one clockwise
        // quarter turn the item's bottom edge faces left, its left edge faces up, its top edge
        // right and its right edge down.
        const vec3 oldLeft = left, oldTop = top, oldRight = right, oldBottom = bottom;
        left = oldBottom;
        top = oldLeft;
        right = oldTop;
        bottom = oldRight;
    }
    const vec3 lp = Transform(left, box), rp = Transform(right, box), tp = Transform(top, box),
               bp = Transform(bottom, box);

    RIRBasic *main = MainWindow();
    const float ratio = main ? preview_window::GetDevicePixelRatio(main) : 1.0f;
    // The text sources are created on the widget's thread, not here. This frame draws no helpers,
    // and a later one finds the flag set.
    if (!spacingLabelsReady.load(std::memory_order_acquire)) {
        QMetaObject::invokeMethod(this, [this, ratio] { CreateSpacingLabels(ratio); });
        return;
    }
    const QSize pixels = PreviewPixelSize();
    vec3 viewport = Vec3(float(pixels.width()), float(pixels.height()), 1.0f);
    if (viewport.x <= 0.0f || viewport.y <= 0.0f)
        return;
    const float S = PreviewScale();
    const vec2 canvas = GetRIRScreenSize(verticalCanvas);
    DrawOverflowDistance(box, Vec3(canvas.x, canvas.y, 1.0f), viewport, ratio);

    // Turns canvas pixels into a fraction of the viewport. With a scale of 0.5 and a viewport 960
    // wide, x = 480 becomes 480 / 960 * 0.5 = 0.25.
    const auto fraction = [&](float x, float y) { return Vec3(x / viewport.x * S, y / viewport.y * S, 1.0f); };
    const vec3 t = fraction(tp.x, tp.y);
    vec3 start = Vec3(t.x, 0.0f, 1.0f), end = Vec3(t.x, t.y, 1.0f);
    RenderSpacingHelper(this, 0, start, end, viewport, ratio, false, tp.y);
    // For the bottom and right sides the remaining gap is converted and then taken from 1, so that
    // the line ends exactly on the edge. On a 1080 high canvas shown at 0.5 in 540 pixels, an edge
    // at 810 leaves 270, which is 0.25, and the line runs from 0.75 to 1.
    const vec3 b = fraction(bp.x, canvas.y - bp.y);
    start = Vec3(b.x, 1.0f - b.y, 1.0f);
    end = Vec3(b.x, 1.0f, 1.0f);
    RenderSpacingHelper(this, 1, start, end, viewport, ratio, false, canvas.y - bp.y);
    const vec3 l = fraction(lp.x, lp.y);
    start = Vec3(0.0f, l.y, 1.0f);
    end = Vec3(l.x, l.y, 1.0f);
    RenderSpacingHelper(this, 2, start, end, viewport, ratio, false, lp.x);
    const vec3 q = fraction(canvas.x - rp.x, rp.y);
    start = Vec3(1.0f - q.x, q.y, 1.0f);
    end = Vec3(1.0f, q.y, 1.0f);
    RenderSpacingHelper(this, 3, start, end, viewport, ratio, false, canvas.x - rp.x);
}

// Looks at the midpoints of the item's four edges and keeps, for each canvas side, the one
// furthest outside. The sides are independent, so a large item can show several lines. Corners are
// not considered; the number shown belongs to an edge midpoint.
void RIRBasicPreview::DrawOverflowDistance(const matrix4 &box, const vec3 &canvasSize, vec3 &viewport, float pixelRatio)
{
    const vec3 points[] = {Transform(Vec3(0.5f, 0.0f), box), Transform(Vec3(1.0f, 0.5f), box),
                           Transform(Vec3(0.5f, 1.0f), box), Transform(Vec3(0.0f, 0.5f), box)};
    const vec3 *leftMost = nullptr, *rightMost = nullptr, *topMost = nullptr, *bottomMost = nullptr;
    for (const vec3 &p : points) {
        // The comparison is strict, so a midpoint exactly on the canvas edge does not count as
        // overflow.
        if (p.x < 0.0f && (!leftMost || p.x < leftMost->x))
            leftMost = &p;
        if (p.x > canvasSize.x && (!rightMost || p.x > rightMost->x))
            rightMost = &p;
        if (p.y < 0.0f && (!topMost || p.y < topMost->y))
            topMost = &p;
        if (p.y > canvasSize.y && (!bottomMost || p.y > bottomMost->y))
            bottomMost = &p;
    }
    const auto fraction = [&](const vec3 &p) { return Vec3(p.x / canvasSize.x, p.y / canvasSize.y, 1.0f); };
    if (leftMost) {
        vec3 q = fraction(*leftMost);
        vec3 start = Vec3(0.0f, q.y, 1.0f);
        // Overflow shorter than 20 viewport pixels is not shown. On a 1920 wide canvas in a 960
        // wide viewport, 30 canvas pixels take up 15 and are dropped, while 50 take up 25 and are
        // drawn. The negated x makes the distance positive, as RenderSpacingHelper needs.
        if (Length(start, q) * viewport.x >= 20.0f)
            RenderSpacingHelper(this, 4, start, q, viewport, pixelRatio, true, -leftMost->x);
    }
    if (rightMost) {
        vec3 q = fraction(*rightMost);
        vec3 end = Vec3(1.0f, q.y, 1.0f);
        if (Length(q, end) * viewport.x >= 20.0f)
            RenderSpacingHelper(this, 5, q, end, viewport, pixelRatio, true, rightMost->x - canvasSize.x);
    }
    // Same rule along y, so the length is weighed with the viewport height.
    if (topMost) {
        vec3 q = fraction(*topMost);
        vec3 start = Vec3(q.x, 0.0f, 1.0f);
        if (Length(start, q) * viewport.y >= 20.0f)
            RenderSpacingHelper(this, 6, start, q, viewport, pixelRatio, true, -topMost->y);
    }
    if (bottomMost) {
        vec3 q = fraction(*bottomMost);
        vec3 end = Vec3(q.x, 1.0f, 1.0f);
        if (Length(q, end) * viewport.y >= 20.0f)
            RenderSpacingHelper(this, 7, q, end, viewport, pixelRatio, true, bottomMost->y - canvasSize.y);
    }
}

// Shows guides only while the button is held after a press on a selected item, with snapping on
// for sources or for the centre. The three points of the selection's rectangle are compared with
// the others first and with the canvas second, and the merged lines are then drawn in one pass.
void RIRBasicPreview::DrawAlignLines()
{
    const SnapSettings settings = ReadSnapSettings();
    if (!settings.enabled || !(settings.source || settings.center))
        return;
    if (editLocked || !pressOnSelected || !buttonDown)
        return;
    RIRSource sceneSource = vex::preview::CurrentSceneSource();
    rir_scene_t *scene = rir_scene_from_source(sceneSource);
    if (!scene)
        return;
    RectRecord record;
    record.verticalCanvas = verticalCanvas;
    record.scene = scene;
    vex_scene_enum_items_all(scene, FindBoundingRectTransform, &record);
    if (!record.found)
        return;

    const vec2 screen = GetRIRScreenSize(verticalCanvas);
    const QSize pixels = PreviewPixelSize();
    const float cw = float(pixels.width());
    const float ch = float(pixels.height());
    // Every size used as a divisor below must be positive.
    if (cw <= 0.0f || ch <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    const vec2 pad{10.0f / cw, 10.0f / ch};
    std::vector<AlignLine> lines;
    // Read by the test lambda through its reference capture, so it must stay false until all other
    // items have been compared.
    bool againstCanvas = false;
    const vec3 A = Transform(Vec3(0, 0), record.selected);
    const vec3 E = Transform(Vec3(1, 1), record.selected);
    const vec3 C = Transform(Vec3(0.5f, 0.5f), record.selected);

    // Lengthens a line by the padding at both ends. It stops at the canvas edge unless the
    // rectangles themselves reach further: with a padding of 0.01, a low end of 0.005 becomes 0,
    // while -0.1 becomes -0.11.
    const auto ends = [](float lo, float hi, float padding, float &a, float &b) {
        a = lo < 0.0f ? lo - padding : std::clamp(lo - padding, 0.0f, 1.0f);
        b = hi > 1.0f ? hi + padding : std::clamp(hi + padding, 0.0f, 1.0f);
    };
    // Compares one point of the selection with one rectangle, each axis on its own, so a call can
    // add a horizontal line, a vertical line, both or none. A match is within 2 canvas pixels, and
    // the line is placed at the point itself: a top at 301 beside another at 300 is drawn at 301.
    const auto test = [&](const vec3 &P, int position, const matrix4 &O) {
        const float side = position == 0 ? 1.0f : -1.0f;
        const bool center = position == 1;
        const vec3 o0 = Transform(Vec3(0, 0), O), o1 = Transform(Vec3(1, 1), O), oc = Transform(Vec3(0.5f, 0.5f), O);
        // Against the canvas only its middle counts; against another item both edges and the
        // middle do.
        const bool horizontal = againstCanvas ? std::fabs(P.y - oc.y) <= 2.0f
                                              : (std::fabs(P.y - o0.y) <= 2.0f || std::fabs(P.y - o1.y) <= 2.0f ||
                                                 std::fabs(P.y - oc.y) <= 2.0f);
        if (horizontal) {
            float x1, x2;
            // The line spans both rectangles, from the smaller left to the larger right.
            ends(std::min(A.x, o0.x) / screen.x, std::max(E.x, o1.x) / screen.x, pad.x, x1, x2);
            const float y = P.y / screen.y;
            AddLine(lines, AlignLine{vec2{x1, y}, vec2{x2, y}, 0.0f, side, center});
        }
        const bool vertical = againstCanvas ? std::fabs(P.x - oc.x) <= 2.0f
                                            : (std::fabs(P.x - o0.x) <= 2.0f || std::fabs(P.x - o1.x) <= 2.0f ||
                                               std::fabs(P.x - oc.x) <= 2.0f);
        if (vertical) {
            float y1, y2;
            ends(std::min(A.y, o0.y) / screen.y, std::max(E.y, o1.y) / screen.y, pad.y, y1, y2);
            const float x = P.x / screen.x;
            AddLine(lines, AlignLine{vec2{x, y1}, vec2{x, y2}, side, 0.0f, center});
        }
    };
    if (settings.source)
        for (const matrix4 &other : record.others) {
            test(A, 0, other);
            test(C, 1, other);
            test(E, 2, other);
        }
    if (settings.center) {
        againstCanvas = true;
        // The canvas is passed as a rectangle like any other item. For a selection inside it, the
        // resulting line runs from 0 to 1, edge to edge.
        const matrix4 canvas = RectMatrix(0.0f, 0.0f, screen.x, screen.y);
        test(A, 0, canvas);
        test(C, 1, canvas);
        test(E, 2, canvas);
    }
    if (lines.empty())
        return;

    RIRBasic *main = MainWindow();
    const float r = main ? preview_window::GetDevicePixelRatio(main) : 1.0f;
    const QColor color = main ? preview_window::GetAlignLineColor(main) : QColor::fromRgb(255, 0, 238);
    gs_technique_t *tech = nullptr;
    BeginSolid(tech);
    gs_matrix_push();
    // Line ends are canvas fractions, so scaling by the preview's pixel size places them directly.
    gs_matrix_scale3f(cw, ch, 1.0f);
    SetColor(float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f);
    const vec2 scale{cw, ch};
    for (const AlignLine &line : lines) {
        if (line.center)
            DrawMiddleStripedLine(line.start.x, line.start.y, line.end.x, line.end.y, 2.0f * r, scale, 12.0f * r,
                                  7.0f * r);
        else
            DrawStripedLine(line.start.x, line.start.y, line.end.x, line.end.y, 2.0f * r, scale, 12.0f * r, 7.0f * r,
                            line.ySide, line.xSide);
    }
    gs_matrix_pop();
    EndSolid(tech);
}
