// The fixed catalogue of effects, their techniques and parameters.
#include "gs-internal.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <map>

namespace vex::gs {
namespace {

// One row of an effect's parameter table, read only by make_effect.
struct ParamInfo
{
    const char *name;
    gs_shader_param_type type;
    // Floats left out of a row are zero, so {1.0f} for a multiplier gives 1, 0, 0, 0 and {} gives
    // four zeros.
    float defaults[4];
};

struct TechniqueInfo
{
    const char *name;
    Program program;
};

// Builds one effect on the heap. ViewProj is pushed before the listed parameters, so it has index
// 0 in every effect: in "Draw", image is 1 and multiplier is 2. Reordering the pushes changes what
// gs_effect_get_param_by_idx returns.
gs_effect *make_effect(const char *name, std::initializer_list<ParamInfo> params,
                       std::initializer_list<TechniqueInfo> techniques)
{
    auto *effect = new gs_effect;
    effect->name = name;
    auto *viewProj = new gs_effect_param;
    viewProj->name = "ViewProj";
    viewProj->type = GS_SHADER_PARAM_MATRIX4X4;
    effect->params.push_back(viewProj);
    for (const ParamInfo &info : params) {
        auto *param = new gs_effect_param;
        param->name = info.name;
        param->type = info.type;
        std::memcpy(param->defaults, info.defaults, sizeof(param->defaults));
        // Only four floats are copied; the other twelve of value stay zero from the member's
        // initialiser.
        std::memcpy(param->value, info.defaults, sizeof(param->defaults));
        effect->params.push_back(param);
    }
    for (const TechniqueInfo &info : techniques) {
        auto *technique = new gs_effect_technique;
        technique->name = info.name;
        // The back pointer lets gs_technique_begin and gs_technique_end find the effect from the
        // technique alone.
        technique->effect = effect;
        technique->program = info.program;
        effect->techniques.push_back(technique);
    }
    return effect;
}

// The map is filled on first use and nothing here adds to it later, but the effects it points to
// do change: parameter values, textures and the current technique are shared by everyone who holds
// the effect.
std::map<std::string, gs_effect *> &catalogue()
{
    // Built once and never destroyed: textures may be freed by static
    // destructors that run after this file's statics.
    static auto *effects = new std::map<std::string, gs_effect *>([] {
        std::map<std::string, gs_effect *> m;
        const ParamInfo image{"image", GS_SHADER_PARAM_TEXTURE, {}};
        m["Draw"] = make_effect("Draw", {image, {"multiplier", GS_SHADER_PARAM_FLOAT, {1.0f}}},
                                {{"Draw", Program::Draw}, {"DrawMultiply", Program::DrawMultiply}});
        m["Solid"] = make_effect("Solid", {{"color", GS_SHADER_PARAM_VEC4, {1.0f, 1.0f, 1.0f, 1.0f}}},
                                 {{"Solid", Program::Solid}});
        // The technique here is also called "Draw" and only its program differs, so callers can
        // loop "Draw" on each effect of the catalogue except "Solid".
        m["Repeat"] =
            make_effect("Repeat", {image, {"scale", GS_SHADER_PARAM_VEC2, {1.0f, 1.0f}}}, {{"Draw", Program::Repeat}});
        m["Opaque"] = make_effect("Opaque", {image}, {{"Draw", Program::Opaque}});
        m["PremultipliedAlpha"] = make_effect("PremultipliedAlpha", {image}, {{"Draw", Program::Premultiplied}});
        m["DrawMasked"] =
            make_effect("DrawMasked", {image, {"mask", GS_SHADER_PARAM_TEXTURE, {}}}, {{"Draw", Program::Masked}});
        return m;
    }());
    return *effects;
}

// Returns a malloc'ed copy, terminator included, to be released with vex_gs_free; null when memory
// runs out.
char *copy_text(const char *text)
{
    const size_t len = std::strlen(text);
    char *out = static_cast<char *>(std::malloc(len + 1));
    if (out)
        std::memcpy(out, text, len + 1);
    return out;
}

} // namespace

// The match is exact and case-sensitive: "draw" finds nothing. A null name must be turned away
// first, because the lookup builds a std::string from it.
gs_effect *builtin_effect(const char *name)
{
    if (!name)
        return nullptr;
    const auto &effects = catalogue();
    const auto it = effects.find(name);
    return it == effects.end() ? nullptr : it->second;
}

// Takes a null effect but not a null name, which would be compared with a std::string;
// gs_effect_get_param_by_name filters that out.
gs_effect_param *find_param(gs_effect *effect, const char *name)
{
    if (!effect)
        return nullptr;
    for (gs_effect_param *param : effect->params)
        if (param->name == name)
            return param;
    return nullptr;
}

// Parameters hold plain texture pointers that they do not own, so a texture being destroyed has to
// be cleared from them here or a later draw could follow a dangling pointer. Walking the catalogue
// is enough, since the create functions hand out no other effects.
void forget_texture(gs_texture_t *tex)
{
    for (auto &[name, effect] : catalogue())
        for (gs_effect_param *param : effect->params)
            if (param->texture == tex)
                param->texture = nullptr;
}

} // namespace vex::gs

using namespace vex::gs;

extern "C" {

gs_effect_t *vex_gs_get_base_effect(const char *name)
{
    Lock lock(graphics_mutex());
    return builtin_effect(name);
}

// The file is never opened; its base name alone picks a catalogue effect. "data/Mask-Mixer.effect"
// gives "Mask-Mixer", which matches "mask-mixer" without regard to case and returns "DrawMasked".
// Two calls with the same name return the same object, so values set through one are seen through
// the other. On failure the caller owns the error text.
gs_effect_t *gs_effect_create_from_file(const char *file, char **error_string)
{
    if (error_string)
        *error_string = nullptr;
    if (file) {
        const QString base = QFileInfo(QString::fromUtf8(file)).completeBaseName();
        static const std::pair<const char *, const char *> known[] = {
            {"mask-mixer", "DrawMasked"}, {"default", "Draw"},  {"solid", "Solid"},
            {"repeat", "Repeat"},         {"opaque", "Opaque"}, {"premultiplied_alpha", "PremultipliedAlpha"},
        };
        Lock lock(graphics_mutex());
        for (const auto &[fileName, effectName] : known)
            if (base.compare(QLatin1String(fileName), Qt::CaseInsensitive) == 0)
                return builtin_effect(effectName);
        // Names that are not in the table above may still be a catalogue name, so
        // "drawmasked.effect" is found here.
        for (const auto &[name, effect] : catalogue())
            if (base.compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
                return effect;
    }
    if (error_string)
        *error_string = copy_text("shader effects are not supported by the CPU renderer");
    return nullptr;
}

gs_effect_t *gs_effect_create(const char *, const char *filename, char **error_string)
{
    return gs_effect_create_from_file(filename, error_string);
}

// Does nothing because effects are shared and stay in the catalogue; deleting one would leave its
// other users with a dangling pointer.
void gs_effect_destroy(gs_effect_t *) {}

// Counterpart of the malloc in copy_text, so that the memory is released by the same allocator
// that gave it.
void vex_gs_free(void *ptr)
{
    std::free(ptr);
}

gs_effect_t *gs_get_effect(void)
{
    Lock lock(graphics_mutex());
    return state().effect;
}

gs_technique_t *gs_effect_get_technique(const gs_effect_t *effect, const char *name)
{
    if (!effect || !name)
        return nullptr;
    for (gs_effect_technique *technique : effect->techniques)
        if (technique->name == name)
            return technique;
    return nullptr;
}

gs_technique_t *gs_effect_get_current_technique(const gs_effect_t *effect)
{
    return effect ? effect->current : nullptr;
}

// Makes the technique's effect the current one and returns the number of passes, which is 1, or 0
// for null. If "Solid" begins while "Draw" is current, previous holds "Draw" until
// gs_technique_end puts it back. An effect that is already current stores null instead, as
// otherwise it would restore itself and stay current after its end.
size_t gs_technique_begin(gs_technique_t *technique)
{
    if (!technique)
        return 0;
    Lock lock(graphics_mutex());
    // An effect begun inside another one hands the drawing back to it at its end.
    technique->previous = state().effect == technique->effect ? nullptr : state().effect;
    technique->effect->current = technique;
    state().effect = technique->effect;
    return 1;
}

void gs_technique_end(gs_technique_t *technique)
{
    if (!technique)
        return;
    Lock lock(graphics_mutex());
    // Both checks undo only what is still in place: if another technique or effect has taken over
    // since the begin, its state is left alone.
    if (technique->effect->current == technique)
        technique->effect->current = nullptr;
    if (state().effect == technique->effect)
        state().effect = technique->previous;
    technique->previous = nullptr;
}

// Techniques have a single pass, so any index but 0 is refused.
bool gs_technique_begin_pass(gs_technique_t *technique, size_t pass)
{
    return technique && pass == 0;
}

// The pass name is ignored, as there is only one pass to choose.
bool gs_technique_begin_pass_by_name(gs_technique_t *technique, const char *)
{
    return gs_technique_begin_pass(technique, 0);
}

void gs_technique_end_pass(gs_technique_t *) {}

// Meant as the condition of a while loop whose body runs once: the first call begins the technique
// and returns true, the second ends it and returns false. A caller must go on until false; after a
// break, looping stays set and the next call ends the old loop instead of starting one. The nested
// begin and end calls lock again, which the recursive mutex allows.
bool gs_effect_loop(gs_effect_t *effect, const char *name)
{
    if (!effect)
        return false;
    Lock lock(graphics_mutex());
    if (effect->looping) {
        gs_technique_end_pass(effect->looping);
        gs_technique_end(effect->looping);
        effect->looping = nullptr;
        return false;
    }
    // The name matters only when a loop starts; an unknown one returns false with nothing begun.
    gs_technique_t *technique = gs_effect_get_technique(effect, name);
    if (!technique)
        return false;
    gs_technique_begin(technique);
    gs_technique_begin_pass(technique, 0);
    effect->looping = technique;
    return true;
}

size_t gs_effect_get_num_params(const gs_effect_t *effect)
{
    return effect ? effect->params.size() : 0;
}

gs_eparam_t *gs_effect_get_param_by_idx(const gs_effect_t *effect, size_t param)
{
    return effect && param < effect->params.size() ? effect->params[param] : nullptr;
}

gs_eparam_t *gs_effect_get_param_by_name(const gs_effect_t *effect, const char *name)
{
    // The const_cast only satisfies find_param's signature; the search does not modify the effect.
    return name ? find_param(const_cast<gs_effect_t *>(effect), name) : nullptr;
}

gs_eparam_t *gs_effect_get_viewproj_matrix(const gs_effect_t *effect)
{
    return gs_effect_get_param_by_name(effect, "ViewProj");
}

const char *gs_effect_get_param_name(const gs_eparam_t *param)
{
    return param ? param->name.c_str() : nullptr;
}

gs_shader_param_type gs_effect_get_param_type(const gs_eparam_t *param)
{
    return param ? param->type : GS_SHADER_PARAM_UNKNOWN;
}

// Common path of the numeric setters. count may be at most 16, the size of value, and floats past
// count keep what they held: a vec2 set after a vec4 leaves the third and fourth in place. The
// type is checked only to keep numbers out of texture parameters.
static void set_floats(gs_eparam_t *param, const float *values, int count)
{
    if (!param || param->type == GS_SHADER_PARAM_TEXTURE)
        return;
    Lock lock(graphics_mutex());
    std::memcpy(param->value, values, sizeof(float) * size_t(count));
}

void gs_effect_set_bool(gs_eparam_t *param, bool val)
{
    const float v = val ? 1.0f : 0.0f;
    set_floats(param, &v, 1);
}

void gs_effect_set_float(gs_eparam_t *param, float val)
{
    set_floats(param, &val, 1);
}

void gs_effect_set_int(gs_eparam_t *param, int val)
{
    // Values are stored as floats, so integers beyond 16777216 may be rounded: 16777217 becomes
    // 16777216.
    const float v = float(val);
    set_floats(param, &v, 1);
}

void gs_effect_set_matrix4(gs_eparam_t *param, const matrix4 *val)
{
    if (val)
        set_floats(param, &val->x.x, 16);
}

void gs_effect_set_vec2(gs_eparam_t *param, const vec2 *val)
{
    if (val)
        set_floats(param, &val->x, 2);
}

void gs_effect_set_vec3(gs_eparam_t *param, const vec3 *val)
{
    if (val)
        set_floats(param, &val->x, 3);
}

void gs_effect_set_vec4(gs_eparam_t *param, const vec4 *val)
{
    if (val)
        set_floats(param, &val->x, 4);
}

// Takes alpha from the top byte, then red, green and blue, and stores them as red, green, blue,
// alpha from 0 to 1: 0x80FF0000 becomes 1, 0, 0 and about 0.502.
void gs_effect_set_color(gs_eparam_t *param, uint32_t argb)
{
    vec4 v;
    vec4_set(&v, float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
             float((argb >> 24) & 0xFF) / 255.0f);
    gs_effect_set_vec4(param, &v);
}

// Keeps the pointer without taking ownership; forget_texture clears it when the texture goes. Null
// unsets the texture, and numeric parameters are left untouched.
void gs_effect_set_texture(gs_eparam_t *param, gs_texture_t *val)
{
    if (!param || param->type != GS_SHADER_PARAM_TEXTURE)
        return;
    Lock lock(graphics_mutex());
    param->texture = val;
}

void gs_effect_set_texture_srgb(gs_eparam_t *param, gs_texture_t *val)
{
    gs_effect_set_texture(param, val);
}

void gs_effect_set_default(gs_eparam_t *param)
{
    if (!param)
        return;
    Lock lock(graphics_mutex());
    // The defaults cover only four floats, so the whole value is zeroed first; otherwise a matrix
    // would keep its last twelve.
    std::memset(param->value, 0, sizeof(param->value));
    std::memcpy(param->value, param->defaults, sizeof(param->defaults));
    param->texture = nullptr;
}

} // extern "C"
