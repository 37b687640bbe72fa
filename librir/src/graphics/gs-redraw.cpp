// Kept frames: a render target's draws are compared with its last frame and drawn again only where
// they differ.
#include "gs-redraw.h"

#include <algorithm>
#include <cstring>

namespace vex::gs {

namespace {

// Past this share of the target, drawing everything again costs less than clipping each draw.
constexpr qint64 kWholeShare = 2;
// With more separate places than this they become one bounding rectangle, because flush goes
// through the draws once per place.
constexpr size_t kMostRects = 4;

// A frame in progress: the fill colour it starts with, its draws in order, and each texture those
// draws read, listed once for readers_first to search.
struct Frame
{
    QColor color;
    std::vector<DrawOp> ops;
    std::vector<gs_texture_t *> reads;
};

// The last frame drawn on a target, and the target's serial once it was.
struct Drawn
{
    bool valid = false;
    QColor color;
    std::vector<DrawOp> ops;
    uint64_t serial = 0;
    QSize size;
};

// Consulted only by begin_frame: when it is off no frame opens, so no draws are kept.
bool g_enabled = true;

// The targets with a frame in progress. begin_frame adds a target; flush and forget_frames take it
// off. The list is never freed, so it stays usable while static objects are destroyed at exit.
std::vector<gs_texture_t *> &open_frames()
{
    static auto *targets = new std::vector<gs_texture_t *>;
    return *targets;
}

} // namespace

// Belongs to one texture: made by its first begin_frame and deleted by forget_frames. The last
// frame stays here after it is drawn, for the next one to be compared with.
struct Redraw
{
    std::optional<Frame> frame;
    Drawn last;
};

namespace {

// The last draw that covers all of `r` with opaque pixels of its own.
std::optional<size_t> covering(const std::vector<DrawOp> &ops, const QRect &r)
{
    // One draw has to cover the whole place by itself; two that cover half each don't count.
    for (size_t i = ops.size(); i-- > 0;)
        if (ops[i].cover.contains(r))
            return i;
    return std::nullopt;
}

// Compares bits, so 0.0 and -0.0 differ. Such a mismatch only costs a redraw.
bool same_matrix(const matrix4 &a, const matrix4 &b)
{
    return std::memcmp(&a, &b, sizeof(matrix4)) == 0;
}

// The serial tells apart two draws that read the same texture with different pixels in it.
bool same_params(const std::vector<ParamCopy> &a, const std::vector<ParamCopy> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].param != b[i].param || a[i].texture != b[i].texture || a[i].serial != b[i].serial ||
            std::memcmp(a[i].value, b[i].value, sizeof(a[i].value)) != 0)
            return false;
    return true;
}

bool same_clips(const std::vector<SourceClip> &a, const std::vector<SourceClip> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].rect != b[i].rect || a[i].device != b[i].device || a[i].target != b[i].target)
            return false;
    return true;
}

// Adds a rectangle to the changed places, joining those that meet.
void add_damage(std::vector<QRect> &rects, QRect r)
{
    if (r.isEmpty())
        return;
    // A joined rectangle can reach ones it missed before, so the search starts over after each
    // join. With spans 0-9 and 20-29, adding 5-24 first gives 0-24 and then 0-29. The stored
    // places therefore never overlap, which matters because a blended draw replayed twice over the
    // same pixels would show twice.
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = rects.begin(); it != rects.end(); ++it) {
            if (it->intersects(r)) {
                r |= *it;
                rects.erase(it);
                joined = true;
                break;
            }
        }
    }
    rects.push_back(r);
    if (rects.size() > kMostRects) {
        QRect all;
        for (const QRect &each : rects)
            all |= each;
        rects = {all};
    }
}

// Puts the state and the effect back to what they were when the draw was kept, draws, and then
// restores both. Without damage the draw is not limited to a changed place.
void replay(const DrawOp &op, const std::optional<QRect> &damage)
{
    State &s = state();
    const State saved = s;
    gs_effect *effect = op.drawnWith;
    gs_effect_technique *savedTechnique = effect ? effect->current : nullptr;
    std::vector<ParamCopy> savedParams;
    if (effect) {
        // Parameter values live in the effect and not in State, so the copy of the state doesn't
        // cover them and they are saved on their own.
        for (gs_effect_param *param : effect->params) {
            ParamCopy copy{param, {}, param->texture, 0};
            std::memcpy(copy.value, param->value, sizeof(copy.value));
            savedParams.push_back(copy);
        }
        effect->current = op.technique;
        for (const ParamCopy &copy : op.params) {
            std::memcpy(copy.param->value, copy.value, sizeof(copy.value));
            copy.param->texture = copy.texture;
        }
    }
    s.target = op.target;
    s.space = op.space;
    // A draw keeps only the top of the matrix stack, so the stack holds just that one during the
    // replay.
    s.matrices = {op.matrix};
    s.viewport = op.viewport;
    s.projection = op.projection;
    s.blend = op.blend;
    s.scissor = op.scissor;
    s.effect = op.effect;
    s.linearSrgb = op.linearSrgb;
    s.framebufferSrgb = op.framebufferSrgb;
    s.scaleFilters = op.scaleFilters;
    s.clips = op.clips;
    s.damage = damage;
    draw_kept(op);
    if (effect) {
        for (const ParamCopy &copy : savedParams) {
            std::memcpy(copy.param->value, copy.value, sizeof(copy.value));
            copy.param->texture = copy.texture;
        }
        effect->current = savedTechnique;
    }
    s = saved;
}

// Ends the target's frame, which must exist. Its draws are compared with the last frame's, and
// then nothing, the changed places or the whole target is drawn.
void flush(gs_texture_t *target)
{
    Redraw &redraw = *target->redraw;
    // The frame is taken out and the target leaves the open list before anything is drawn, so a
    // settle or readers_first reached from a replay doesn't find this frame and flush it again.
    Frame frame = std::move(*redraw.frame);
    redraw.frame.reset();
    std::vector<gs_texture_t *> &open = open_frames();
    open.erase(std::remove(open.begin(), open.end(), target), open.end());

    State &s = state();
    const bool wasReplaying = s.replaying;
    // Makes frame_open and begin_frame return false, so the replayed draws are carried out instead
    // of being kept once more. The earlier value is put back at the end, so a flush inside another
    // leaves the outer one's flag set.
    s.replaying = true;
    Drawn &last = redraw.last;
    const QRect all = target->image.rect();
    // The last frame is of use only if the target still holds it: same serial, same size and same
    // fill colour.
    bool whole = !(last.valid && last.serial == target->serial && last.size == all.size() &&
                   last.color.rgba64() == frame.color.rgba64());
    const uint64_t serialBefore = target->serial;
    const bool fillPending = target->pendingFill;
    std::vector<QRect> damage;
    if (!whole) {
        const size_t count = std::max(frame.ops.size(), last.ops.size());
        // Draws are paired by position. If the last frame was A, B, C and this one is A, C,
        // position 1 compares C with B and adds both bounds, and position 2 adds the bounds of the
        // old C. The old bounds count because what was drawn there has to disappear.
        for (size_t i = 0; i < count; ++i) {
            const bool now = i < frame.ops.size(), before = i < last.ops.size();
            if (now && before && same_draw(frame.ops[i], last.ops[i]))
                continue;
            if (now)
                add_damage(damage, frame.ops[i].bounds & all);
            if (before)
                add_damage(damage, last.ops[i].bounds & all);
        }
        // Widening a place for one clip-sensitive draw can make it meet another in part, so this
        // repeats until no such draw is cut. The inner loop stops after add_damage because that
        // call changes the list being walked.
        for (bool grown = !damage.empty(); grown;) {
            grown = false;
            for (const DrawOp &op : frame.ops) {
                if (!op.clipSensitive)
                    continue;
                const QRect bounds = op.bounds & all;
                for (const QRect &r : damage) {
                    if (r.intersects(bounds) && !r.contains(bounds)) {
                        add_damage(damage, bounds);
                        grown = true;
                        break;
                    }
                }
            }
        }
        // A place that an opaque draw covers costs that draw and the ones after it there, less than
        // they cost drawn whole; the other places cost their fill and every draw over them.
        qint64 area = 0;
        for (const QRect &r : damage)
            if (!covering(frame.ops, r))
                area += qint64(r.width()) * r.height();
        // On a 100x100 target, 60x90 uncovered pixels double to 10800, more than 10000, so
        // everything is drawn; 50x100 gives exactly 10000 and stays partial.
        whole = area * kWholeShare > qint64(all.width()) * all.height();
    }
    if (whole) {
        defer_fill(target, frame.color);
        for (const DrawOp &op : frame.ops)
            replay(op, std::nullopt);
    } else if (!damage.empty()) {
        // The pixels outside the changed places are kept as they are, so a fill still waiting has
        // to reach the target first.
        flush_pending_fill(target);
        const bool opaqueBefore = target->opaque;
        for (const QRect &r : damage) {
            // Under an opaque draw that covers the whole place, neither the fill nor the draws
            // before it are seen.
            const std::optional<size_t> cover = covering(frame.ops, r);
            // The covering draw is itself replayed as the first one; without one, all draws run
            // over a fresh fill.
            const size_t first = cover.value_or(0);
            if (!cover) {
                s.damage = r;
                fill_rect(target, r, frame.color);
                s.damage.reset();
            }
            for (size_t i = first; i < frame.ops.size(); ++i)
                replay(frame.ops[i], r);
        }
        texture_changed(target);
        // A fill that was waiting changed pixels outside these places too, so the change is
        // recorded only when there was none. texture_changed comes before this, so that changedTo
        // is the new serial.
        if (!fillPending) {
            target->changedFrom = serialBefore;
            target->changedTo = target->serial;
            target->changedPlaces = damage;
        }
        // The draws kept the last frame's opacity where each of them leaves opaque pixels opaque.
        target->opaque = target->format == GS_BGRX ||
                         (frame.color.alpha() == 255 && (frame.ops.empty() || (opaqueBefore && target->opaque)));
    }
    last.valid = true;
    last.color = frame.color;
    last.ops = std::move(frame.ops);
    // Read after the drawing, so a later change by other means makes it differ and the next frame
    // is drawn whole.
    last.serial = target->serial;
    last.size = all.size();
    s.replaying = wasReplaying;
}

} // namespace

// Compares the recorded state as well as the draw itself. A field added to DrawOp that affects
// pixels has to be compared here too, or a changed draw would be taken for an unchanged one and
// its old pixels left in place.
bool same_draw(const DrawOp &a, const DrawOp &b)
{
    return a.kind == b.kind && a.tex == b.tex && a.flip == b.flip && a.region == b.region && a.width == b.width &&
           a.height == b.height && a.rect == b.rect && a.color.rgba64() == b.color.rgba64() && a.target == b.target &&
           a.space == b.space && same_matrix(a.matrix, b.matrix) && a.viewport.x == b.viewport.x &&
           a.viewport.y == b.viewport.y && a.viewport.cx == b.viewport.cx && a.viewport.cy == b.viewport.cy &&
           a.projection.left == b.projection.left && a.projection.right == b.projection.right &&
           a.projection.top == b.projection.top && a.projection.bottom == b.projection.bottom &&
           a.blend.enabled == b.blend.enabled && a.blend.srcColor == b.blend.srcColor &&
           a.blend.destColor == b.blend.destColor && a.scissor == b.scissor && a.effect == b.effect &&
           a.drawnWith == b.drawnWith && a.technique == b.technique && same_params(a.params, b.params) &&
           a.linearSrgb == b.linearSrgb && a.framebufferSrgb == b.framebufferSrgb && a.scaleFilters == b.scaleFilters &&
           same_clips(a.clips, b.clips) && a.drawn == b.drawn && a.drawnSerial == b.drawnSerial &&
           a.bounds == b.bounds && a.clipSensitive == b.clipSensitive;
}

// False during a replay, even for a target that has a frame in progress.
bool frame_open(gs_texture_t *target)
{
    return target && target->redraw && target->redraw->frame && !state().replaying;
}

bool begin_frame(gs_texture_t *target, const QColor &color)
{
    if (!g_enabled || !target || state().replaying)
        return false;
    // Frames that read this target need the pixels it has now, so they are drawn before it starts
    // a new one.
    readers_first(target);
    if (!target->redraw)
        target->redraw = new Redraw;
    Redraw &redraw = *target->redraw;
    // Nothing has been kept over the earlier fill, so a second one just replaces its colour.
    if (redraw.frame && redraw.frame->ops.empty()) {
        redraw.frame->color = color;
        return true;
    }
    // flush also takes the target off the open list, so the push below can't enter it twice.
    if (redraw.frame)
        flush(target);
    redraw.frame = Frame{color, {}, {}};
    open_frames().push_back(target);
    return true;
}

bool capture_state(gs_effect *effect, DrawOp &op)
{
    State &s = state();
    gs_texture_t *target = s.target;
    if (effect) {
        for (gs_effect_param *param : effect->params) {
            // Brought up to date before the serials are copied below, so these stand for finished
            // pixels. The target is skipped, since settling it would end the very frame this draw
            // is meant for.
            if (param->texture && param->texture != target)
                settle(param->texture);
        }
        // Settling a texture can end the target's frame through readers_first. Keeping the draw
        // would then access a frame that is gone, so the caller is told with false.
        if (!frame_open(target))
            return false;
        for (gs_effect_param *param : effect->params) {
            ParamCopy copy{param, {}, param->texture, param->texture ? param->texture->serial : 0};
            std::memcpy(copy.value, param->value, sizeof(copy.value));
            op.params.push_back(copy);
        }
        op.technique = effect->current;
    }
    op.target = target;
    op.space = s.space;
    op.matrix = s.matrices.back();
    op.viewport = s.viewport;
    op.projection = s.projection;
    op.blend = s.blend;
    op.scissor = s.scissor;
    op.effect = s.effect;
    op.drawnWith = effect;
    op.linearSrgb = s.linearSrgb;
    op.framebufferSrgb = s.framebufferSrgb;
    op.scaleFilters = s.scaleFilters;
    op.clips = s.clips;
    return true;
}

// Needs a frame in progress on op.target, as it is accessed without a check.
void keep_draw(DrawOp &&op)
{
    Frame &frame = *op.target->redraw->frame;
    // Textures read through effect parameters count as well as the drawn one, so a change to
    // either makes readers_first draw this frame beforehand.
    auto read = [&](gs_texture_t *tex) {
        if (tex && std::find(frame.reads.begin(), frame.reads.end(), tex) == frame.reads.end())
            frame.reads.push_back(tex);
    };
    read(op.drawn);
    for (const ParamCopy &copy : op.params)
        read(copy.texture);
    frame.ops.push_back(std::move(op));
}

void settle(gs_texture_t *tex)
{
    if (tex && tex->redraw && tex->redraw->frame)
        flush(tex);
}

// The search starts over after each flush, because flush takes entries out of the list being
// walked. A frame on tex itself is left in progress.
void readers_first(gs_texture_t *tex)
{
    if (!tex)
        return;
    for (bool found = true; found;) {
        found = false;
        for (gs_texture_t *target : open_frames()) {
            const std::vector<gs_texture_t *> &reads = target->redraw->frame->reads;
            if (target != tex && std::find(reads.begin(), reads.end(), tex) != reads.end()) {
                flush(target);
                found = true;
                break;
            }
        }
    }
}

// Frames that read tex are drawn while its pixels still exist; its own frame in progress is
// dropped undrawn, along with the record of its last one.
void forget_frames(gs_texture_t *tex)
{
    if (!tex)
        return;
    readers_first(tex);
    if (tex->redraw) {
        std::vector<gs_texture_t *> &open = open_frames();
        open.erase(std::remove(open.begin(), open.end(), tex), open.end());
        delete tex->redraw;
        tex->redraw = nullptr;
    }
}

void flush_all()
{
    // flush removes its target from the list before drawing, so the list shrinks and the front is
    // fetched anew each time.
    while (!open_frames().empty())
        flush(open_frames().front());
}

void set_redraw_enabled(bool enabled)
{
    // Frames already in progress are drawn before the switch, so none stays open once keeping is
    // off.
    flush_all();
    g_enabled = enabled;
}

} // namespace vex::gs

extern "C" {

void vex_gs_set_partial_redraw(bool enabled)
{
    vex::gs::Lock lock(vex::gs::graphics_mutex());
    vex::gs::set_redraw_enabled(enabled);
}

// Draws every frame in progress, on all targets and not just the current one.
void gs_flush(void)
{
    vex::gs::Lock lock(vex::gs::graphics_mutex());
    vex::gs::flush_all();
}

} // extern "C"
