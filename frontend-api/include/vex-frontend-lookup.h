#pragma once

// Reference-holding look-ups of librir sources, scenes and scene items from names or
// bare addresses. A null wrapper means "not found" (or "being destroyed").

#include <rir/rir.hpp>

#include <functional>
#include <vector>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

using vex_source_accept_fn = std::function<bool(const char *value)>;

RIRSource vex_get_source_by_name(const char *name);
RIRData vex_get_source_setting(const rir_source_t *source);
RIRData vex_get_source_private_setting(rir_source_t *source);
// Any source librir holds, private ones included.
RIRSource vex_get_source_by_pointer_address(const void *address);
// A scene of the frontend's scene list.
RIRScene vex_get_scene_by_pointer_address(const void *address);
// An item of scene, or of a group in it at any depth.
RIRSceneItem vex_get_sceneitem_by_pointer_address(const RIRScene &scene, void *address);
// An item of any scene.
RIRSceneItem vex_get_sceneitem_by_pointer_address(void *address);
// Replaces the content with all public sources, in enumeration order.
void vex_get_all_source(std::vector<RIRSource> &sources);
// Appends the public sources of type id (any type when id is null or empty) whose setting
// key passes accept (every source of the type when key or accept is missing).
void vex_get_all_source(std::vector<RIRSource> &sources, const char *id, const char *key,
                        const vex_source_accept_fn &accept);
// Calls visit for each public source while it returns true.
void vex_enum_sources(const std::function<bool(rir_source_t *)> &visit);

VEX_FRONTEND_END_EXPORTS
