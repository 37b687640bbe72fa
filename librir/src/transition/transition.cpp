// Transitions: the cut, fade, swipe and slide types and the calls that drive a transition
// between sources.
#include "source/source-internal.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-properties.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace vex::core {

// Runs transitions between two sources, a (the start) and b (the destination), held in a
// TransitionState on the transition source. rir_transition_start sets b and the clock, tr_tick or
// the manual calls see the time reach 1, and finish moves b into a, drops the old side and signals
// the stop. Rendering and enumeration take references under the state's mutex and work outside it.
// For sound, update_audio_fade refreshes a shared list that transition_audio_gain reads. The
// list's mutex is taken before a state's, so a state lock must be released before touching the
// list.
enum class TransitionKind { Cut, Fade, Swipe, Slide };

// The state owns one reference to each side that is not null. Code that replaces a or b must
// therefore release the old one, and also detach it if the transition lives on.
struct TransitionState
{
    // Recursive because rir_transition_swap_begin keeps it locked until swap_end: the same thread
    // can still call the other transition functions in between, where a plain mutex would
    // deadlock.
    std::recursive_mutex mutex;
    rir_source_t *a = nullptr; // what shows now (or the start of a running transition)
    rir_source_t *b = nullptr; // the destination of a running transition
    bool running = false;
    // While set, the time is manual_time and the clock is ignored, so tr_tick won't end the
    // transition.
    bool manual = false;
    float manual_time = 0.0f;
    // Start on the os_gettime_ns clock, in nanoseconds, while duration_ms is in milliseconds.
    uint64_t start_ns = 0;
    uint32_t duration_ms = 300;
    bool fixed = false;
    // 0 means no duration of its own: the one passed to rir_transition_start is used.
    uint32_t fixed_duration_ms = 0;
    // 0 means the base size, chosen separately for width and height.
    uint32_t cx = 0, cy = 0;
    uint32_t alignment = 0;
    rir_transition_scale_type scale_type = RIR_TRANSITION_SCALE_MAX_ONLY;
    bool fade = false; // animated (every kind but the cut)
    TransitionKind kind = TransitionKind::Cut;
    // Swipe and slide: where the picture moves to, and whether a swipe brings the new one in
    // over the old one (else it takes the old one away).
    int dir_x = -1, dir_y = 0;
    bool swipe_in = false;
    gs_texrender_t *render_a = nullptr; // graphics context
    gs_texrender_t *render_b = nullptr;
    gs_texrender_t *render_mix = nullptr;
};

namespace {

// Null for a null source and for one that isn't a transition, which lets the public calls ignore
// wrong arguments with a single test.
TransitionState *state_of(rir_source_t *tr)
{
    return tr && tr->type->info.type == RIR_SOURCE_TYPE_TRANSITION ? tr->transition : nullptr;
}

// A transition hands its own state to the sources it shows.
void attach(rir_source_t *tr, rir_source_t *child)
{
    if (!child)
        return;
    // One count is added however many the transition has: with showing at 3 the child is raised
    // once, and detach takes that one back.
    if (tr->showing.load() > 0)
        rir_source_inc_showing(child);
    if (tr->active.load() > 0)
        rir_source_inc_active(child);
}

// Mirrors attach in reverse order, active before showing, so a child isn't left active while no
// longer showing on this transition's account.
void detach(rir_source_t *tr, rir_source_t *child)
{
    if (!child)
        return;
    if (tr->active.load() > 0)
        rir_source_dec_active(child);
    if (tr->showing.load() > 0)
        rir_source_dec_showing(child);
}

// Progress from 0 to 1. The caller must hold the state's mutex, since several fields are read
// together. An idle transition gives 0 here, while rir_transition_get_time reports 1 for it.
float time_of(TransitionState *s)
{
    if (!s->running)
        return 0.0f;
    if (s->manual)
        return std::clamp(s->manual_time, 0.0f, 1.0f);
    // Ends at once and keeps the division below away from zero.
    if (s->duration_ms == 0)
        return 1.0f;
    const uint64_t now = os_gettime_ns();
    // Milliseconds times 1e6 are nanoseconds: 75 ms into a 300 ms transition is 75,000,000 /
    // 300,000,000 = 0.25.
    const double t = double(now - s->start_ns) / (double(s->duration_ms) * 1e6);
    return float(std::clamp(t, 0.0, 1.0));
}

// Ends a running transition at its destination; returns the source that stopped showing.
rir_source_t *finish_locked(TransitionState *s)
{
    if (!s->running)
        return nullptr;
    // The reference held by b passes to a without a new count, and the one held by a passes to the
    // caller, who must release it.
    rir_source_t *old = s->a;
    s->a = s->b;
    s->b = nullptr;
    s->running = false;
    s->manual = false;
    return old;
}

// Does nothing when idle, so callers may race to end the same transition and only one sends the
// stop signals. It doesn't test the state for null; callers do that first.
void finish(rir_source_t *tr)
{
    TransitionState *s = state_of(tr);
    rir_source_t *old = nullptr;
    {
        std::lock_guard lock(s->mutex);
        if (!s->running)
            return;
        old = finish_locked(s);
    }
    // Detaching, releasing and signalling come after the lock is gone, so handlers don't run with
    // the state locked. The new a needs no attach, having been attached when the transition
    // started.
    detach(tr, old);
    rir_source_release(old);
    source_signal(tr, "transition_video_stop", "source_transition_video_stop");
    source_signal(tr, "transition_stop", "source_transition_stop");
}

uint32_t tr_width(void *data)
{
    auto *tr = static_cast<rir_source_t *>(data);
    TransitionState *s = tr->transition;
    return s->cx ? s->cx : base_width();
}

uint32_t tr_height(void *data)
{
    auto *tr = static_cast<rir_source_t *>(data);
    TransitionState *s = tr->transition;
    return s->cy ? s->cy : base_height();
}

void tr_update(void *data, rir_data_t *settings)
{
    auto *tr = static_cast<rir_source_t *>(data);
    TransitionState *s = tr->transition;
    const std::string direction = settings ? rir_data_get_string(settings, "direction") : "";
    std::lock_guard lock(s->mutex);
    // Anything other than right, up or down, including no settings at all, means left: x = -1, y =
    // 0. Y grows downwards, so up is -1.
    s->dir_x = direction == "right" ? 1 : direction == "up" || direction == "down" ? 0 : -1;
    s->dir_y = direction == "up" ? -1 : direction == "down" ? 1 : 0;
    s->swipe_in = settings && rir_data_get_bool(settings, "swipe_in");
}

void *tr_create(rir_source_t *source, rir_data_t *settings, TransitionKind kind)
{
    auto *s = new TransitionState;
    s->kind = kind;
    s->fade = kind != TransitionKind::Cut;
    // A cut starts out fixed with duration 0, the combination rir_transition_start handles as an
    // immediate switch.
    s->fixed = !s->fade;
    // Must be set before tr_update, which reaches the state through the source.
    source->transition = s;
    tr_update(source, settings);
    // The source itself serves as the context, which is why the callbacks cast data back to
    // rir_source_t.
    return source;
}

void tr_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "direction", "left");
    rir_data_set_default_bool(settings, "swipe_in", false);
}

// The direction of the swipe and slide transitions, and whether a swipe brings the new scene in.
rir_properties_t *tr_properties(void *data)
{
    auto *tr = static_cast<rir_source_t *>(data);
    const TransitionKind kind = tr->transition->kind;
    rir_properties_t *props = rir_properties_create();
    rir_property_t *direction =
        rir_properties_add_list(props, "direction", "Direction", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    for (const char *value : {"left", "right", "up", "down"})
        rir_property_list_add_string(direction, value, value);
    if (kind == TransitionKind::Swipe)
        rir_properties_add_bool(props, "swipe_in", "Swipe In");
    return props;
}

void forget_audio_fade(const rir_source_t *tr);

void tr_destroy(void *data)
{
    auto *tr = static_cast<rir_source_t *>(data);
    // Has to come first: a listed fade points to this state, and transition_audio_gain locks
    // through that pointer. Once the entry is gone under the list's mutex, the state can be
    // deleted.
    forget_audio_fade(tr);
    TransitionState *s = tr->transition;
    rir_source_release(s->a);
    rir_source_release(s->b);
    gs_texrender_destroy(s->render_a);
    gs_texrender_destroy(s->render_b);
    gs_texrender_destroy(s->render_mix);
    delete s;
    tr->transition = nullptr;
}

// The sound of a running transition: what only its start shows fades out as what only its
// destination shows fades in, over the transition's time (the start's sound held at full and was
// cut off when the transition ended). The sources of each side are gathered on each tick.
struct AudioFade
{
    const rir_source_t *transition = nullptr;
    TransitionState *state = nullptr;
    // Addresses kept for comparison only. No references are held, so they must not be
    // dereferenced.
    std::vector<const rir_source_t *> start_only, destination_only;
};

struct AudioFades
{
    std::mutex mutex; // taken before a transition's own
    std::vector<AudioFade> fades;
};

AudioFades &audio_fades()
{
    static AudioFades f;
    return f;
}

// Adds a source and everything it actively shows, depth first. The caller must keep the root alive
// during the walk.
void collect_tree(rir_source_t *source, std::vector<const rir_source_t *> &out, int depth = 0)
{
    // A source already listed is skipped, so one reached by two ways counts once and a loop ends;
    // the depth limit bounds the recursion as well.
    if (!source || depth > 32 || std::find(out.begin(), out.end(), source) != out.end())
        return;
    out.push_back(source);
    const rir_source_info &info = source->type->info;
    // Without a context or an enumerator the source is a leaf: it is listed but has no children to
    // visit.
    if (!source->context || !info.enum_active_sources)
        return;
    struct Walk
    {
        std::vector<const rir_source_t *> *out;
        int depth;
    } walk{&out, depth + 1};
    info.enum_active_sources(
        source->context,
        [](rir_source_t *, rir_source_t *child, void *param) {
            auto *w = static_cast<Walk *>(param);
            collect_tree(child, *w->out, w->depth);
        },
        &walk);
}

void forget_audio_fade(const rir_source_t *tr)
{
    AudioFades &f = audio_fades();
    std::lock_guard lock(f.mutex);
    std::erase_if(f.fades, [tr](const AudioFade &fade) { return fade.transition == tr; });
}

// Gathers the sides of a running fade shown on an output, or forgets it.
void update_audio_fade(rir_source_t *tr)
{
    TransitionState *s = tr->transition;
    rir_source_t *a = nullptr, *b = nullptr;
    {
        std::lock_guard lock(s->mutex);
        if (s->running && s->fade) {
            // References keep both trees alive while they are walked without the lock.
            a = rir_source_get_ref(s->a);
            b = rir_source_get_ref(s->b);
        }
    }
    // Only a transition with neither side, or one that isn't active, is dropped. With a single
    // side the fade goes on: coming from nothing, all of b's sources fade in.
    if ((!a && !b) || tr->active.load() <= 0) {
        rir_source_release(a);
        rir_source_release(b);
        forget_audio_fade(tr);
        return;
    }
    std::vector<const rir_source_t *> side_a, side_b;
    collect_tree(a, side_a);
    collect_tree(b, side_b);
    rir_source_release(a);
    rir_source_release(b);
    AudioFade fade;
    fade.transition = tr;
    fade.state = s;
    // A source present on both sides goes in neither list and so keeps its full gain. With start
    // {scene1, mic} and destination {scene2, mic}, scene1 fades out, scene2 fades in and mic is
    // untouched.
    for (const rir_source_t *source : side_a)
        if (std::find(side_b.begin(), side_b.end(), source) == side_b.end())
            fade.start_only.push_back(source);
    for (const rir_source_t *source : side_b)
        if (std::find(side_a.begin(), side_a.end(), source) == side_a.end())
            fade.destination_only.push_back(source);
    AudioFades &f = audio_fades();
    std::lock_guard lock(f.mutex);
    // Replacing the entry keeps at most one per transition; a second would apply the same gain
    // twice.
    auto it = std::find_if(f.fades.begin(), f.fades.end(), [tr](const AudioFade &x) { return x.transition == tr; });
    if (it != f.fades.end())
        *it = std::move(fade);
    else
        f.fades.push_back(std::move(fade));
}

void tr_tick(void *data, float)
{
    auto *tr = static_cast<rir_source_t *>(data);
    TransitionState *s = tr->transition;
    bool done = false;
    {
        std::lock_guard lock(s->mutex);
        // Manual transitions are left out: those end in the manual calls that bring them to 1.
        done = s->running && !s->manual && time_of(s) >= 1.0f;
    }
    // Ending comes before the audio update, so a transition that is over has its fade removed in
    // the same tick.
    if (done)
        finish(tr);
    update_audio_fade(tr);
}

// Draws a source scaled into the transition's size as its scale type says.
void draw_side(TransitionState *s, rir_source_t *side, uint32_t cx, uint32_t cy)
{
    const uint32_t sw = rir_source_get_width(side), sh = rir_source_get_height(side);
    // A side without a size has nothing to draw, and the scales below would divide by zero.
    if (sw == 0 || sh == 0)
        return;
    gs_matrix_push();
    if (sw != cx || sh != cy) {
        float sx = float(cx) / float(sw), sy = float(cy) / float(sh);
        // Aspect scaling fits the picture either way, max-only just shrinks, and other types
        // stretch each axis by itself. A 2560x1080 source in 1920x1080 gives 0.75 and 1.0, so both
        // become 0.75; a 1280x720 one keeps 1.0 under max-only.
        if (s->scale_type == RIR_TRANSITION_SCALE_ASPECT ||
            (s->scale_type == RIR_TRANSITION_SCALE_MAX_ONLY && (sw > cx || sh > cy)))
            sx = sy = std::min(sx, sy);
        else if (s->scale_type == RIR_TRANSITION_SCALE_MAX_ONLY)
            sx = sy = 1.0f;
        const float w = float(sw) * sx, h = float(sh) * sy;
        // Centres the scaled picture: 2560x1080 at 0.75 is 1920x810, so it moves down by (1080 -
        // 810) / 2 = 135.
        gs_matrix_translate3f((float(cx) - w) * 0.5f, (float(cy) - h) * 0.5f, 0.0f);
        gs_matrix_scale3f(sx, sy, 1.0f);
    }
    rir_source_video_render(side);
    gs_matrix_pop();
}

// Draws one side into its own texture, creating the target on first use; that is why the pointer
// is passed by reference. A null side leaves a transparent picture, which lets a transition come
// from or go to nothing.
bool render_into(TransitionState *s, gs_texrender_t *&target, rir_source_t *side, uint32_t cx, uint32_t cy)
{
    if (!target)
        target = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    gs_texrender_reset(target);
    if (!gs_texrender_begin(target, cx, cy))
        return false;
    vec4 clear;
    vec4_set(&clear, 0, 0, 0, 0);
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    gs_matrix_push();
    // The target has its own origin, so the position and scale of the transition in its scene must
    // not apply here; they take effect when the finished texture is drawn.
    gs_matrix_identity();
    gs_blend_state_push();
    gs_reset_blend_state();
    if (side)
        draw_side(s, side, cx, cy);
    gs_blend_state_pop();
    gs_matrix_pop();
    gs_texrender_end(target);
    return true;
}

void draw_faded(gs_texture_t *tex, float multiplier)
{
    gs_effect_t *effect = vex_gs_get_base_effect("Draw");
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    gs_effect_set_float(gs_effect_get_param_by_name(effect, "multiplier"), multiplier);
    while (gs_effect_loop(effect, "DrawMultiply"))
        gs_draw_sprite(tex, 0, 0, 0);
    // The other draws here fetch the same effect, so the multiplier goes back to 1 and doesn't dim
    // them.
    gs_effect_set_float(gs_effect_get_param_by_name(effect, "multiplier"), 1.0f);
}

// Draws tex moved by (dx, dy), clipped to the transition's area.
void draw_shifted(gs_texture_t *tex, int dx, int dy, uint32_t cx, uint32_t cy)
{
    if (!tex)
        return;
    // Works out the part of the texture that stays inside the area. With width 1920, dx = -480
    // keeps columns 480 to 1920, drawn at 0; dx = 480 keeps 0 to 1440, drawn at 480.
    const int sx = std::max(0, -dx), sy = std::max(0, -dy);
    const int ex = std::min(int(cx), int(cx) - dx), ey = std::min(int(cy), int(cy) - dy);
    // A picture moved out completely, such as dx = -1920 at width 1920, leaves an empty region.
    // Returning also keeps the unsigned casts below from turning a negative size into a huge one.
    if (ex <= sx || ey <= sy)
        return;
    gs_effect_t *effect = vex_gs_get_base_effect("Draw");
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    gs_matrix_push();
    gs_matrix_translate3f(float(dx + sx), float(dy + sy), 0.0f);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite_subregion(tex, 0, uint32_t(sx), uint32_t(sy), uint32_t(ex - sx), uint32_t(ey - sy));
    gs_matrix_pop();
}

// Cubic easing, slow at both ends; the halves meet at 0.5. For example 0.25 gives 4 * 0.015625 =
// 0.0625 and 0.75 gives 1 - 0.125 / 2 = 0.9375.
float ease_in_out(float t)
{
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
}

// Swipe and slide: the pictures move towards the direction; a slide moves both, a swipe
// only the one on top.
void draw_moving(TransitionState *s, float t, uint32_t cx, uint32_t cy)
{
    int dir_x, dir_y;
    bool swipe_in;
    {
        std::lock_guard lock(s->mutex);
        dir_x = s->dir_x;
        dir_y = s->dir_y;
        swipe_in = s->swipe_in;
    }
    const float e = ease_in_out(t);
    const int w = int(cx), h = int(cy);
    // Offsets of the old picture leaving and of the new one arriving from the other side.
    const int out_x = int(std::lround(dir_x * e * w)), out_y = int(std::lround(dir_y * e * h));
    // Derived from the rounded offset of the old picture, so the two edges meet without a gap or
    // overlap. Moving left at width 1920 with e = 0.0625, out_x is -120 and in_x is 1800; at e = 1
    // they are -1920 and 0.
    const int in_x = out_x - dir_x * w, in_y = out_y - dir_y * h;
    gs_texture_t *ta = gs_texrender_get_texture(s->render_a);
    gs_texture_t *tb = gs_texrender_get_texture(s->render_b);
    gs_blend_state_push();
    // The colours in the textures count as already multiplied by alpha, so the source factor is
    // one; multiplying again would darken translucent edges.
    gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
    if (s->kind == TransitionKind::Slide) {
        draw_shifted(ta, out_x, out_y, cx, cy);
        draw_shifted(tb, in_x, in_y, cx, cy);
    } else if (swipe_in) {
        // Order decides what lies on top: here the new picture slides over the resting old one,
        // while in the last branch the old one is drawn second and uncovers the new.
        draw_shifted(ta, 0, 0, cx, cy);
        draw_shifted(tb, in_x, in_y, cx, cy);
    } else {
        draw_shifted(tb, 0, 0, cx, cy);
        draw_shifted(ta, out_x, out_y, cx, cy);
    }
    gs_blend_state_pop();
}

void tr_render(void *data, gs_effect_t *)
{
    auto *tr = static_cast<rir_source_t *>(data);
    TransitionState *s = tr->transition;
    rir_source_t *a = nullptr, *b = nullptr;
    float t = 0.0f;
    bool running = false;
    {
        // Sides, running flag and time are read under one lock so that they belong together. The
        // references keep both sides alive if another thread ends the transition while this frame
        // is drawn.
        std::lock_guard lock(s->mutex);
        a = rir_source_get_ref(s->a);
        running = s->running;
        if (running) {
            b = rir_source_get_ref(s->b);
            t = time_of(s);
        }
    }
    const uint32_t cx = tr_width(tr), cy = tr_height(tr);
    if (running && (s->kind == TransitionKind::Swipe || s->kind == TransitionKind::Slide)) {
        // Both sides must be rendered before anything is drawn; if either fails, the frame shows
        // nothing from this transition.
        if (render_into(s, s->render_a, a, cx, cy) && render_into(s, s->render_b, b, cx, cy))
            draw_moving(s, t, cx, cy);
    } else if (!running || !s->fade) {
        // Not fading: the source that shows now (a cut shows the destination at once,
        // even when that is nothing).
        rir_source_t *shown = running ? b : a;
        if (shown)
            draw_side(s, shown, cx, cy);
    } else if (render_into(s, s->render_a, a, cx, cy) && render_into(s, s->render_b, b, cx, cy) &&
               render_into(s, s->render_mix, nullptr, cx, cy)) {
        // A cross-fade a * (1 - t) + b * t, mixed on its own so that what lies below shows
        // through only where both sides are transparent.
        if (gs_texrender_begin(s->render_mix, cx, cy)) {
            gs_matrix_push();
            gs_matrix_identity();
            gs_blend_state_push();
            // Adds the two weighted pictures, alpha included: at t = 0.25 the weights are 0.75 and
            // 0.25, so two opaque sides add up to an opaque result.
            gs_blend_function(GS_BLEND_ONE, GS_BLEND_ONE);
            draw_faded(gs_texrender_get_texture(s->render_a), 1.0f - t);
            draw_faded(gs_texrender_get_texture(s->render_b), t);
            gs_blend_state_pop();
            gs_matrix_pop();
            gs_texrender_end(s->render_mix);
        }
        gs_texture_t *mix = gs_texrender_get_texture(s->render_mix);
        gs_effect_t *effect = vex_gs_get_base_effect("Draw");
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), mix);
        gs_blend_state_push();
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite(mix, 0, 0, 0);
        gs_blend_state_pop();
    }
    rir_source_release(a);
    rir_source_release(b);
}

// Reports both sides, which is how a walk such as collect_tree gets through a nested transition.
// The callback runs without the lock, on references taken here, so it may call back into the
// transition.
void tr_enum(void *data, rir_source_enum_proc_t cb, void *param)
{
    auto *tr = static_cast<rir_source_t *>(data);
    TransitionState *s = tr->transition;
    rir_source_t *a = nullptr, *b = nullptr;
    {
        std::lock_guard lock(s->mutex);
        a = rir_source_get_ref(s->a);
        b = rir_source_get_ref(s->b);
    }
    if (a)
        cb(tr, a, param);
    if (b)
        cb(tr, b, param);
    rir_source_release(a);
    rir_source_release(b);
}

// The create callback has no parameter for the kind, so each kind gets its own function, which
// also swaps the arguments into tr_create's order.
template <TransitionKind kind> void *tr_create_kind(rir_data_t *settings, rir_source_t *source)
{
    return tr_create(source, settings, kind);
}

rir_source_info transition_info(const char *id, TransitionKind kind)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_TRANSITION;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_CUSTOM_DRAW | RIR_SOURCE_COMPOSITE;
    switch (kind) {
    case TransitionKind::Cut:
        info.get_name = [](void *) { return "Cut"; };
        info.create = tr_create_kind<TransitionKind::Cut>;
        break;
    case TransitionKind::Fade:
        info.get_name = [](void *) { return "Fade"; };
        info.create = tr_create_kind<TransitionKind::Fade>;
        break;
    case TransitionKind::Swipe:
        info.get_name = [](void *) { return "Swipe"; };
        info.create = tr_create_kind<TransitionKind::Swipe>;
        break;
    case TransitionKind::Slide:
        info.get_name = [](void *) { return "Slide"; };
        info.create = tr_create_kind<TransitionKind::Slide>;
        break;
    }
    // Only the moving kinds have settings to offer; a cut or fade still goes through tr_update
    // once, in tr_create.
    if (kind == TransitionKind::Swipe || kind == TransitionKind::Slide) {
        info.update = tr_update;
        info.get_defaults = tr_defaults;
        info.get_properties = tr_properties;
    }
    info.destroy = tr_destroy;
    info.get_width = tr_width;
    info.get_height = tr_height;
    info.video_tick = tr_tick;
    info.video_render = tr_render;
    info.enum_active_sources = tr_enum;
    info.enum_all_sources = tr_enum;
    return info;
}

} // namespace

// The factor for one source's sound. Fades multiply, so nested transitions combine: 0.75 from one
// and 0.5 from another give 0.375. A source in no list gets 1.
float transition_audio_gain(const rir_source_t *source)
{
    AudioFades &f = audio_fades();
    std::lock_guard lock(f.mutex);
    float gain = 1.0f;
    for (const AudioFade &fade : f.fades) {
        const bool start = std::find(fade.start_only.begin(), fade.start_only.end(), source) != fade.start_only.end();
        const bool destination = !start && std::find(fade.destination_only.begin(), fade.destination_only.end(),
                                                     source) != fade.destination_only.end();
        if (!start && !destination)
            continue;
        float t = 1.0f;
        {
            std::lock_guard state(fade.state->mutex);
            // A transition that ended but is still listed counts as complete, so its start stays
            // silent until update_audio_fade removes the entry.
            t = fade.state->running ? time_of(fade.state) : 1.0f;
        }
        gain *= start ? 1.0f - t : t;
    }
    return gain;
}

void register_transition_types()
{
    const std::pair<const char *, TransitionKind> types[] = {{"cut_transition", TransitionKind::Cut},
                                                             {"fade_transition", TransitionKind::Fade},
                                                             {"swipe_transition", TransitionKind::Swipe},
                                                             {"slide_transition", TransitionKind::Slide}};
    for (const auto &[id, kind] : types) {
        rir_source_info info = transition_info(id, kind);
        rir_register_source(&info);
    }
}

} // namespace vex::core

using namespace vex::core;

extern "C" {

// Gives the caller a reference of its own to release. Any target other than
// RIR_TRANSITION_SOURCE_A means the destination.
rir_source_t *rir_transition_get_source(rir_source_t *transition, enum rir_transition_target target)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return nullptr;
    std::lock_guard lock(s->mutex);
    return rir_source_get_ref(target == RIR_TRANSITION_SOURCE_A ? s->a : s->b);
}

// Empties both sides and stops without sending stop signals, unlike finish.
void rir_transition_clear(rir_source_t *transition)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return;
    rir_source_t *a = nullptr, *b = nullptr;
    {
        std::lock_guard lock(s->mutex);
        a = s->a;
        b = s->b;
        s->a = s->b = nullptr;
        s->running = false;
    }
    detach(transition, a);
    detach(transition, b);
    rir_source_release(a);
    rir_source_release(b);
}

rir_source_t *rir_transition_get_active_source(rir_source_t *transition)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return nullptr;
    std::lock_guard lock(s->mutex);
    // While running towards nothing, b is null and the start is still reported.
    return rir_source_get_ref(s->running && s->b ? s->b : s->a);
}

bool rir_transition_start(rir_source_t *transition, enum rir_transition_mode mode, uint32_t duration_ms,
                          rir_source_t *dest)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return false;
    bool cut = false;
    {
        std::lock_guard lock(s->mutex);
        // Only a cut with fixed on and no fixed duration switches at once. With a fixed duration
        // it runs for that time, though tr_render shows the destination from the start.
        cut = s->fixed && s->fixed_duration_ms == 0 && !s->fade;
    }
    if (cut) {
        // Setting sends no signals itself, so the start and stop signals follow here for listeners
        // that expect the full sequence.
        rir_transition_set(transition, dest);
        source_signal(transition, "transition_start", "source_transition_start");
        source_signal(transition, "transition_video_stop", "source_transition_video_stop");
        source_signal(transition, "transition_stop", "source_transition_stop");
        return true;
    }
    // A transition that is still running ends at its destination first.
    finish(transition);
    rir_source_addref(dest);
    {
        std::lock_guard lock(s->mutex);
        // Nothing to do when the destination already shows, and the reference just taken is given
        // back. Starting towards B during a run from A to B therefore ends that run first, then
        // returns false. Null to null also ends here.
        if (dest == s->a) {
            rir_source_release(dest);
            return false;
        }
        s->b = dest;
        s->running = true;
        s->manual = mode == RIR_TRANSITION_MODE_MANUAL;
        s->manual_time = 0.0f;
        // A fixed duration wins over the caller's: 500 fixed and 300 passed gives 500.
        s->duration_ms = s->fixed && s->fixed_duration_ms ? s->fixed_duration_ms : duration_ms;
        s->start_ns = os_gettime_ns();
    }
    attach(transition, dest);
    // Done now and not left to the next tick, so the destination's sound doesn't play at full gain
    // in between.
    update_audio_fade(transition);
    source_signal(transition, "transition_start", "source_transition_start");
    return true;
}

void rir_transition_set(rir_source_t *transition, rir_source_t *source)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return;
    // This reference becomes the state's own. Taking it before the old ones are released matters
    // when source is already a or b.
    rir_source_addref(source);
    rir_source_t *old_a = nullptr, *old_b = nullptr;
    {
        std::lock_guard lock(s->mutex);
        old_a = s->a;
        old_b = s->b;
        s->a = source;
        s->b = nullptr;
        s->running = false;
    }
    // The new side is attached before the old ones are detached, so a source that stays doesn't
    // briefly drop to zero and stop.
    attach(transition, source);
    detach(transition, old_a);
    detach(transition, old_b);
    rir_source_release(old_a);
    rir_source_release(old_b);
}

void rir_transition_set_manual_time(rir_source_t *transition, float t)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return;
    bool done = false;
    {
        std::lock_guard lock(s->mutex);
        if (!s->running)
            return;
        // Switches a timed transition over to manual control, after which the clock no longer ends
        // it.
        s->manual = true;
        s->manual_time = std::clamp(t, 0.0f, 1.0f);
        done = s->manual_time >= 1.0f;
    }
    if (done)
        finish(transition);
}

void rir_transition_set_manual_torque(rir_source_t *transition, float torque, float clamp)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return;
    bool done = false;
    {
        std::lock_guard lock(s->mutex);
        if (!s->running)
            return;
        s->manual = true;
        // One step toward the target; within `clamp` of it the step lands on it.
        const float target = 1.0f;
        // Covers the given fraction of the remaining way. With torque 0.5 and clamp 0.1 the time
        // goes 0.5, 0.75, 0.875; the next step, 0.9375, is within 0.1 of the target, so it becomes
        // 1 and the transition ends.
        float next = s->manual_time + (target - s->manual_time) * std::clamp(torque, 0.0f, 1.0f);
        if (target - next <= clamp)
            next = target;
        s->manual_time = next;
        done = next >= 1.0f;
    }
    if (done)
        finish(transition);
}

void rir_transition_set_scale_type(rir_source_t *transition, enum rir_transition_scale_type type)
{
    if (TransitionState *s = state_of(transition)) {
        std::lock_guard lock(s->mutex);
        s->scale_type = type;
    }
}

void rir_transition_set_alignment(rir_source_t *transition, uint32_t alignment)
{
    if (TransitionState *s = state_of(transition)) {
        std::lock_guard lock(s->mutex);
        s->alignment = alignment;
    }
}

void rir_transition_set_size(rir_source_t *transition, uint32_t cx, uint32_t cy)
{
    if (TransitionState *s = state_of(transition)) {
        std::lock_guard lock(s->mutex);
        s->cx = cx;
        s->cy = cy;
    }
}

void rir_transition_enable_fixed(rir_source_t *transition, bool enable, uint32_t duration_ms)
{
    if (TransitionState *s = state_of(transition)) {
        std::lock_guard lock(s->mutex);
        s->fixed = enable;
        s->fixed_duration_ms = duration_ms;
    }
}

bool rir_transition_fixed(rir_source_t *transition)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return false;
    std::lock_guard lock(s->mutex);
    return s->fixed;
}

float rir_transition_get_time(rir_source_t *transition)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return 0.0f;
    std::lock_guard lock(s->mutex);
    return s->running ? time_of(s) : 1.0f;
}

void rir_transition_force_stop(rir_source_t *transition)
{
    if (state_of(transition))
        finish(transition);
}

// Ends the transition at its destination, not at its start, and tells whether one was running.
bool rir_transition_interrupt(rir_source_t *transition)
{
    TransitionState *s = state_of(transition);
    if (!s)
        return false;
    bool running = false;
    {
        std::lock_guard lock(s->mutex);
        running = s->running;
    }
    if (running)
        finish(transition);
    return running;
}

// Locks both states and returns with them held, so it needs a matching rir_transition_swap_end on
// the same thread with the same arguments.
void rir_transition_swap_begin(rir_source_t *tr_dest, rir_source_t *tr_source)
{
    TransitionState *d = state_of(tr_dest);
    TransitionState *s = state_of(tr_source);
    if (!d || !s || d == s)
        return;
    d->mutex.lock();
    s->mutex.lock();
}

void rir_transition_swap_end(rir_source_t *tr_dest, rir_source_t *tr_source)
{
    TransitionState *d = state_of(tr_dest);
    TransitionState *s = state_of(tr_source);
    // Same test as in begin: where begin took no locks, end must not release any.
    if (!d || !s || d == s)
        return;
    // The destination takes over what the other transition shows, and the running state.
    rir_source_t *old_a = d->a, *old_b = d->b;
    // New references for the destination; the other transition keeps its own sides and goes on
    // owning them.
    d->a = rir_source_get_ref(s->a);
    d->b = rir_source_get_ref(s->b);
    d->running = s->running;
    d->manual = s->manual;
    d->manual_time = s->manual_time;
    // Copying the start time along with the duration lets the run continue where it was: 100 ms
    // into 300 ms stays at a third.
    d->start_ns = s->start_ns;
    d->duration_ms = s->duration_ms;
    rir_source_t *new_a = d->a, *new_b = d->b;
    s->mutex.unlock();
    d->mutex.unlock();
    // Works on local copies, since the states are unlocked by now. New sides come before old ones
    // here too, so a shared source keeps its counts above zero.
    attach(tr_dest, new_a);
    attach(tr_dest, new_b);
    detach(tr_dest, old_a);
    detach(tr_dest, old_b);
    rir_source_release(old_a);
    rir_source_release(old_b);
}

} // extern "C"
