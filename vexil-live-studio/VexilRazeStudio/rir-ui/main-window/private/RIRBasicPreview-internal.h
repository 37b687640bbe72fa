#pragma once
// Helpers shared by the preview's editing units (hit tests, editing,
// overlays, guides).
#include <rir/graphics.h>
#include <rir/rir-scene.h>

#include <rir/rir.hpp>

#include <vector>

namespace vex::preview_edit {

// The record of RIRBasicPreview::FindSelected: the selected items of one canvas.
struct CollectQuery
{
    bool verticalCanvas;
    std::vector<RIRSceneItem> *items;
};

// The item's size: its bounds, or its scale times the cropped source size.
vec2 GetItemSize(rir_sceneitem_t *item);
// The source's size as the item's canvas lays it out.
void GetItemSourceSize(rir_sceneitem_t *item, uint32_t &width, uint32_t &height);
bool ItemHasVideo(rir_sceneitem_t *item);
bool ItemOnCanvas(rir_sceneitem_t *item, bool verticalCanvas);
// p transformed by m (w taken as 1).
vec3 Transform(const vec3 &p, const matrix4 &m);
vec3 Vec3(float x, float y, float z = 0.0f);
// The box transform of item, carried by the group's draw transform when inside one.
matrix4 ItemBox(rir_sceneitem_t *item, rir_sceneitem_t *group);
// Whether the canvas point pos lies inside the box (with the round-trip check).
bool PointInBox(const matrix4 &box, const vec2 &pos);
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

} // namespace vex::preview_edit

#include <optional>

// Drawing primitives of the overlays (graphics thread); they draw with the
// current effect and its "color". scale is the size in device pixels of the
// unit square being drawn in.
namespace vex::preview_draw {

void DrawLine(float x1, float y1, float x2, float y2, float thickness, const vec2 &scale);
void DrawStripedLine(float x1, float y1, float x2, float y2, float thickness, const vec2 &scale, float segment,
                     float stripe, std::optional<float> ySide = std::nullopt,
                     std::optional<float> xSide = std::nullopt);
void DrawMiddleStripedLine(float x1, float y1, float x2, float y2, float thickness, const vec2 &scale, float segment,
                           float stripe);
void DrawRect(float thickness, const vec2 &scale);
void DrawSquareAtPos(float x, float y, float pixelRatio);
void DrawRotationHandle(gs_vertbuffer_t *circle, float rot, float pixelRatio, bool invert);
void SetColor(float r, float g, float b, float a);
// One of the safe-area line strips (unit square) over a canvas of cx x cy device pixels.
void DrawSafeArea(gs_vertbuffer_t *area, int cx, int cy);

} // namespace vex::preview_draw
