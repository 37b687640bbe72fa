#pragma once
// The main window's editing preview of one canvas (main thread): it shows the
// canvas through its display and turns mouse, wheel and key input into
// selection changes and item transforms. The overlays (frames, handles, the
// selection rectangle, overflow, spacing helpers and align lines) are drawn on
// librir's graphics thread from the main window's draw callback; the two
// threads share the hover and press lists under itemsMutex.
#include <RIRQTDisplay.h>

#include <QCursor>

#include <rir/bmem.h>
#include <rir/graphics.h>
#include <rir/rir-scene.h>
#include <rir/rir.hpp>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

class RIRBasic;
class QMouseEvent;
class QTabletEvent;

// Handle flags: edges combine into corners; rotation stands alone.
enum class EditHandle : uint32_t {
    None = 0,
    Left = 0x1,
    Right = 0x2,
    Top = 0x4,
    Bottom = 0x8,
    TopLeft = 0x5,
    TopRight = 0x6,
    BottomLeft = 0x9,
    BottomRight = 0xA,
    Rotation = 0x10,
};

namespace vex::preview_edit {
// The snapping settings of "BasicWindow", read at each use.
struct SnapSettings
{
    bool enabled = true;
    bool screen = true;
    bool center = false;
    bool source = true;
    double distance = 10.0;
};
SnapSettings ReadSnapSettings();
// The base size of a canvas, (0, 0) when its video settings cannot be read.
vec2 GetRIRScreenSize(bool vertical);
// Round half away from zero, as the editing arithmetic rounds.
inline float RoundAway(float value)
{
    return value < 0.0f ? -std::floor(-value + 0.5f) : std::floor(value + 0.5f);
}
// Rotates (x, y) by angle radians.
vec2 RotateVec(vec2 v, float angle);
// Tells every text-motion source the size of the horizontal canvas it lays
// its text out in; a vertical layout tells them nothing.
void NotifyTextMotionBoxSize(uint32_t cx, uint32_t cy, bool vertical);
} // namespace vex::preview_edit

class RIRBasicPreview : public RIRQTDisplay
{
    Q_OBJECT
public:
    explicit RIRBasicPreview(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RIRBasicPreview() override;

    // Instances live in librir's memory, as the core's own objects do.
    static void *operator new(size_t size) { return bmalloc(size); }
    static void operator delete(void *ptr) { bfree(ptr); }
    static void *operator new(size_t, void *where) noexcept { return where; }
    static void operator delete(void *, void *) noexcept {}

    // The horizontal preview of the main window.
    static RIRBasicPreview *Get();

    // Connects the main window's preview scroll bars to the preview.
    void Init();
    // The main window whose layout values and scene the preview uses; the
    // preview also follows the source list's hovered row (the vertical one
    // marks the row item's twin; group rows mark nothing).
    void SetMainWindow(RIRBasic *main);

    bool Locked() const { return editLocked; }
    void SetLocked(bool value) { editLocked = value; }
    bool UserLocked() const { return userLocked; }
    void SetUserLocked(bool value) { userLocked = value; }
    bool IsFixedScaling() const { return fixedScaling; }
    void SetFixedScaling(bool value) { fixedScaling = value; }
    int GetScalingLevel() const { return scalingLevel; }
    void SetScalingLevel(int level);
    float GetScalingAmount() const { return scalingAmount; }
    void SetScalingAmount(float amount);
    void SetScalingLevelAndAmount(int level, float amount);
    float GetScrollX() const { return scrollOffset.x; }
    float GetScrollY() const { return scrollOffset.y; }
    void SetScrollingOffset(float x, float y);
    void ResetScrollingOffset() { SetScrollingOffset(0.0f, 0.0f); }
    // Keeps the pan offset within reach of the zoomed canvas and sets the scroll bars to it.
    void ClampScrollingOffsets();
    void UpdateXScrollBar(float cx);
    void UpdateYScrollBar(float cy);
    bool IsEditing() const { return buttonDown; }
    bool IsBoxSelecting() const { return boxSelecting; }

    // Hit tests and selection (canvas positions).
    vec2 GetMouseEventPos(QMouseEvent *event, bool horizontalOrigin = true);
    static RIRSceneItem GetItemAtPos(RIRBasicPreview *preview, const vec2 &pos, bool selectBelow);
    static bool SelectedAtPos(RIRBasicPreview *preview, const vec2 &pos);
    static void DoSelect(RIRBasicPreview *preview, const vec2 &pos);
    static void DoCtrlSelect(RIRBasicPreview *preview, const vec2 &pos);
    void ProcessClick(const vec2 &pos);
    void GetStretchHandleData(const vec2 &pos, bool ignoreGroup);
    static bool FindSelected(rir_scene_t *scene, rir_sceneitem_t *item, void *param);
    // The selected items of this preview's canvas in the current scene.
    std::vector<RIRSceneItem> SelectedItems();
    void UpdateCursor(uint32_t &flags);
    void updateCursorStyle(QMouseEvent *event);
    // The drawing pen's cursor, its hot spot in the middle.
    QCursor getCursorAdaptDpi();

    // Editing steps of a drag (canvas positions rounded to whole pixels).
    void MoveItems(const vec2 &pos);
    void SnapItemMovement(vec2 &offset);
    vec3 GetSnapOffset(const vec3 &tl, const vec3 &br);
    void BoxItems(const vec2 &start, const vec2 &pos);
    void StretchItem(const vec2 &pos);
    void CropItem(const vec2 &pos);
    void RotateItem(const vec2 &pos);
    vec3 CalculateStretchPos(const vec3 &tl, const vec3 &br);
    void ClampAspect(vec3 &tl, vec3 &br, vec2 &size, const vec2 &baseSize);
    void SnapStretchingToScreen(vec3 &tl, vec3 &br);

    // Overlays (graphics thread, inside the main window's draw callback).
    void DrawSceneEditing();
    void DrawOverflow();
    void DrawSpacingHelpers();
    void DrawOverflowDistance(const matrix4 &box, const vec3 &canvasSize, vec3 &viewport, float pixelRatio);
    void DrawAlignLines();
    static bool DrawSelectedItem(rir_scene_t *scene, rir_sceneitem_t *item, void *preview);
    static bool DrawSelectedOverflow(rir_scene_t *scene, rir_sceneitem_t *item, void *preview);
    static bool DrawSelectionBox(float x1, float y1, float x2, float y2, gs_vertbuffer_t *fill);
    static bool DrawOverlayBox(float x1, float y1, float x2, float y2, float rot, gs_vertbuffer_t *quad,
                               const vec3 &center);
    static bool FindBoundingRectTransform(rir_scene_t *scene, rir_sceneitem_t *item, void *record);
    // True once the last drawing pass drew an item of hoveredItems.
    bool HoverDrawn() const { return hoverDrawn.load(std::memory_order_acquire); }
    // The items under the mouse or in the selection rectangle.
    std::vector<RIRSceneItem> HoveredItems();

    // The layout values of this preview's canvas, as the main window keeps them.
    float PreviewScale() const;
    QPoint PreviewOriginPx() const;
    QSize PreviewPixelSize() const;
    float PixelRatio() const;

    // Public state read and written by the main window.
    bool editLocked = false;
    bool userLocked = false;
    bool fixedScaling = false;
    int32_t scalingLevel = 0;
    float scalingAmount = 1.0f;
    vec2 scrollOffset{0.0f, 0.0f};
    bool verticalCanvas = false;
    bool overflowHidden = false;
    bool overflowSelectionHidden = false;
    bool overflowAlwaysVisible = false;
    RIRSource spacingLabels[8];
    int32_t spacingLabelValues[8] = {};

signals:
    void scalingChanged(float amount);
    void fixedScalingChanged(bool fixed);

public slots:
    void XScrollBarMoved(int value);
    void YScrollBarMoved(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;

private:
    friend struct PreviewEditAccess;
    RIRBasic *MainWindow() const;
    rir_scene_t *CurrentScene(RIRSource &holder) const;
    void ResetDrag();
    // Ends the group resize that a press deferred, if any.
    void EndGroupResize();
    void RebuildHoverList(const vec2 &pos);
    void AddTransformUndo();
    void CreateSpacingLabels(float pixelRatio);

    rir_sceneitem_crop pressCrop{};
    RIRSceneItem dragGroup;
    RIRSceneItem dragItem;
    uint32_t dragHandle = 0;
    float pressRotation = 0.0f;
    vec2 rotationCenter{};
    vec2 rotationOffset{};
    vec2 dragItemSize{};
    matrix4 sceneToItem{};
    matrix4 itemToScene{};
    matrix4 groupInverse{};
    gs_texture_t *overflowTexture = nullptr;
    gs_vertbuffer_t *rectVertices = nullptr;
    gs_vertbuffer_t *circleVertices = nullptr;
    vec2 pressPos{};
    vec2 lastPos{};
    vec2 appliedMove{};
    vec2 panAnchor{};
    vec2 penLastPos{};
    bool buttonDown = false;
    bool dragStarted = false;
    bool pressOnSelected = false;
    bool cropMode = false;
    bool panMode = false;
    bool boxSelecting = false;
    float groupRotation = 0.0f;
    bool xScrollUpdating = false;
    bool yScrollUpdating = false;
    bool penDown = false;
    std::atomic<bool> hoverDrawn{false};
    std::vector<RIRSceneItem> hoveredItems;
    std::vector<RIRSceneItem> pressSelection;
    std::mutex itemsMutex;
    RIRData pressTransforms;
    bool movedSincePress = false;
    RIRBasic *owner = nullptr;
    std::atomic<bool> spacingLabelsReady{false};
};
