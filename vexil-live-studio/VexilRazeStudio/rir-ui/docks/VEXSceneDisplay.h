#pragma once
// The square librir display inside a scene tile (112 x 112 logical pixels). It shows one
// scene as a cached thumbnail, rendered again only when asked, or live every frame; a
// hovered tile is always live. Over the picture it draws the current scene's border, the
// corner mask, the delete button and the status badge. All drawing runs in its draw
// callback on the librir graphics thread; the Qt side sets the flags under the mutex.
// A tile whose picture cannot change (the cached thumbnail, the placeholder, a live scene
// with no items) turns its display off once a frame repeats, until something it shows changes.
#include <RIRQTDisplay.h>

#include <rir/rir.hpp>

#include <QImage>
#include <QRectF>

#include <atomic>
#include <mutex>

enum class BadgeType { None = 0, Edit = 1, Raze = 2, Record = 3, Rehearsal = 4, Program = 5 };
enum class MouseState { Leave = 0, Enter = 1, DeleteHover = 2, DeletePressed = 3, Disabled = 4 };

class VEXSceneDisplay : public RIRQTDisplay
{
    Q_OBJECT
public:
    enum DisplayMethod { ThumbnailView = 0, DynamicRealtimeView = 1, TextView = 2, InvalidMethod = 3 };
    Q_ENUM(DisplayMethod)

    static constexpr int kSide = 112;

    explicit VEXSceneDisplay(QWidget *parent = nullptr);
    ~VEXSceneDisplay() override;

    QSize GetWidgetSize() const override { return QSize(kSide, kSide); }

    void SetRenderFlag(bool render);
    bool GetRenderState() const;
    void SetCurrentFlag(bool current);
    bool GetCurrentFlag() const;
    void SetDragingState(bool dragging);
    bool GetDragingState() const;
    void SetRefreshThumbnail(bool refresh);
    bool GetRefreshThumbnail() const;
    bool getForceRealtimeRendering() const;
    void SetSceneDisplayMethod(DisplayMethod method);
    bool TestSceneDisplayMethod(DisplayMethod method) const;
    DisplayMethod GetSceneDisplayMethod() const;
    void UpdateMouseState(MouseState state);
    MouseState GetMouseState() const;
    void SetBadgeType(BadgeType badge);
    BadgeType GetBadgeType() const;
    bool IsHovered() const { return hovered.load(std::memory_order_acquire); }
    QRectF GetDeleteRect() const { return deleteRect; }

    void SetSceneData(rir_scene_t *scene);
    void visibleSlot(bool visible);
    void SetDpi(float ratio);
    float GetDpi() const { return pixelRatio.load(); }
    void CustomCreateDisplay();
    void ResizeDisplay();
    void AddRenderCallback();
    void RemoveRenderCallback();
    bool IsCallbackAdded() const { return callbackAdded; }

    // The current method of the "BasicWindow"/"SceneDisplayMethod" setting, read as the
    // product main window reads it (names, or the numbers of an earlier form).
    static DisplayMethod ReadConfiguredMethod();
    // The side of the librir display for a pixel ratio.
    static int SideForRatio(double ratio) { return int(ratio * kSide); }
    // How many thumbnail textures the tiles hold now (all tiles).
    static int ThumbnailTextureCount();
    // Whether the display is off because its picture stays as it is.
    bool IsStill() const;

signals:
    void MouseLeftButtonClicked();
    void CaptureImageFinishedSignal(const QImage &image);
    void DeleteBtnClicked();
    void SizeChangedSignal(int x, int y, int cx, int cy);

public slots:
    void OnDisplayCreated();
    void CaptureImageFinished(const QImage &image);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static void RenderScene(void *data, uint32_t cx, uint32_t cy);
    static void Tick(void *data, float seconds);
    // What a frame's picture depends on besides the flags.
    struct FrameInputs
    {
        uint64_t changes = 0;
        uint32_t cx = 0, cy = 0, baseCX = 0, baseCY = 0;
        const void *thumbnail = nullptr;
        bool items = false;
        bool operator==(const FrameInputs &) const = default;
    };
    // Something the tile shows changed (mutex held): the display draws again.
    void ChangedLocked();
    // Something the tile shows changed: the display draws again.
    void Wake();
    void CheckStill(const FrameInputs &inputs, bool repeatable);
    FrameInputs BaseInputs(rir_source_t *source) const;
    void Render(uint32_t cx, uint32_t cy);
    void DrawOverlay(uint32_t cx, uint32_t cy);
    void RenderSceneTexture(rir_source_t *source, uint32_t cx, uint32_t cy, uint32_t baseCX, uint32_t baseCY);
    bool CheckTextureChanged(uint32_t cx, uint32_t cy);
    QImage GetSceneDisplayImagePath(rir_source_t *source);
    void UpdateRatioAndSquare();

    bool renderFlag = false;
    bool dragging = false;
    bool callbackAdded = false;
    bool current = false;
    MouseState mouseState = MouseState::Leave;
    std::atomic<bool> hovered{false};
    mutable std::mutex mutex;
    RIRScene scene; // locked
    bool refreshThumbnail = true;
    bool forceRealtime = false;
    DisplayMethod method = ThumbnailView;
    rir_display_t *callbackDisplay = nullptr;
    gs_texture_t *thumbnail = nullptr; // graphics thread, and the destructor after the callback is gone
    QRectF deleteRect;
    std::atomic<float> pixelRatio{1.0f};
    BadgeType badge = BadgeType::None;
    bool sizeWarned = false;     // graphics thread
    uint64_t changes = 0;        // locked: counts the changes of the flags
    bool still = false;          // locked: the display is off
    bool wakeAsked = false;      // locked: the tick asked the Qt side to wake it
    FrameInputs lastFrame;       // graphics thread: the inputs of the last frame drawn
    bool lastRepeatable = false; // graphics thread
    bool tickAdded = false;
};
