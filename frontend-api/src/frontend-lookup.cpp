// Source, scene and scene-item look-ups that hand back held references.

#include "vex-frontend-lookup.h"

#include <rir-frontend-api.h>

#include <cstring>
#include <string>

namespace {
// Sources being destroyed give no reference and are left out.
void appendHeld(std::vector<RIRSource> &sources, rir_source_t *source)
{
    RIRSource held(source);
    if (held)
        sources.push_back(std::move(held));
}

struct FindSceneitemHelper
{
    const void *item = nullptr;
    RIRSceneItem found;
};

bool FindSceneItemCb(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *helper = static_cast<FindSceneitemHelper *>(param);
    if (item == helper->item) {
        helper->found = item;
        return false;
    }
    if (rir_sceneitem_is_group(item)) {
        rir_sceneitem_group_enum_items(item, FindSceneItemCb, helper);
        // A hit inside the group ends this level too.
        return !helper->found;
    }
    return true;
}

RIRSceneItem findInScene(rir_scene_t *scene, const void *address)
{
    FindSceneitemHelper helper;
    helper.item = address;
    if (scene)
        rir_scene_enum_items(scene, FindSceneItemCb, &helper);
    return helper.found;
}

struct FilterContext
{
    std::vector<RIRSource> *sources = nullptr;
    const char *id = nullptr;
    const char *key = nullptr;
    vex_source_accept_fn accept;
    bool noId = true;
    bool noKey = true;
    bool noAccept = true;
};

bool filterSource(void *param, rir_source_t *source)
{
    auto *context = static_cast<FilterContext *>(param);
    // Without a type id every source is taken; the key and the predicate filter one type only.
    if (context->noId) {
        appendHeld(*context->sources, source);
        return true;
    }
    const char *type = rir_source_get_id(source);
    if (!type || !*type || std::strcmp(type, context->id) != 0)
        return true;
    if (context->noKey || context->noAccept) {
        appendHeld(*context->sources, source);
        return true;
    }
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    const char *value = settings ? rir_data_get_string(settings, context->key) : nullptr;
    if (context->accept(value ? value : ""))
        appendHeld(*context->sources, source);
    return true;
}
} // namespace

RIRSource vex_get_source_by_name(const char *name)
{
    if (!name || !*name)
        return {};
    return RIRSourceAutoRelease(rir_get_source_by_name(name));
}

RIRData vex_get_source_setting(const rir_source_t *source)
{
    return RIRDataAutoRelease(rir_source_get_settings(source));
}

RIRData vex_get_source_private_setting(rir_source_t *source)
{
    return RIRDataAutoRelease(rir_source_get_private_settings(source));
}

RIRSource vex_get_source_by_pointer_address(const void *address)
{
    if (!address)
        return {};
    struct Search
    {
        const void *address;
        RIRSource found;
    } search{address, {}};
    rir_enum_all_sources(
        [](void *param, rir_source_t *source) {
            auto *s = static_cast<Search *>(param);
            if (source != s->address)
                return true;
            s->found = source;
            return false;
        },
        &search);
    return search.found;
}

RIRScene vex_get_scene_by_pointer_address(const void *address)
{
    if (!address)
        return {};
    rir_frontend_source_list list = {};
    rir_frontend_get_scenes(&list);
    RIRScene found;
    for (size_t i = 0; i < list.num; ++i) {
        rir_source_t *source = list.array[i];
        if (!source)
            continue;
        rir_scene_t *scene = rir_scene_from_source(source);
        if (scene && scene == address) {
            found = scene;
            break;
        }
    }
    rir_frontend_source_list_free(&list);
    return found;
}

RIRSceneItem vex_get_sceneitem_by_pointer_address(const RIRScene &scene, void *address)
{
    if (!address)
        return {};
    return findInScene(scene.Get(), address);
}

RIRSceneItem vex_get_sceneitem_by_pointer_address(void *address)
{
    if (!address)
        return {};
    struct Search
    {
        const void *address;
        RIRSceneItem found;
    } search{address, {}};
    rir_enum_scenes(
        [](void *param, rir_source_t *source) {
            auto *s = static_cast<Search *>(param);
            rir_scene_t *scene = rir_scene_from_source(source);
            if (!scene)
                return true;
            s->found = findInScene(scene, s->address);
            return !s->found;
        },
        &search);
    return search.found;
}

void vex_get_all_source(std::vector<RIRSource> &sources)
{
    sources.clear();
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            appendHeld(*static_cast<std::vector<RIRSource> *>(param), source);
            return true;
        },
        &sources);
}

void vex_get_all_source(std::vector<RIRSource> &sources, const char *id, const char *key,
                        const vex_source_accept_fn &accept)
{
    FilterContext context;
    context.sources = &sources;
    context.id = id;
    context.key = key;
    context.accept = accept;
    context.noId = !id || !*id;
    context.noKey = !key || !*key;
    context.noAccept = !accept;
    rir_enum_sources(filterSource, &context);
}

void vex_enum_sources(const std::function<bool(rir_source_t *)> &visit)
{
    if (!visit)
        return;
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            return (*static_cast<const std::function<bool(rir_source_t *)> *>(param))(source);
        },
        const_cast<std::function<bool(rir_source_t *)> *>(&visit));
}
