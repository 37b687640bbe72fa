#pragma once
// The drawing of one scene: strokes, erase and clear actions with undo and
// redo, rendered into an RGBA bitmap, copied into a core texture and shown as
// the drawing layer of its own scene. All work runs on the drawing's render
// queue; callers' operations return at once.
#include "VEXCurveSmooth.h"
#include "VEXSerialQueue.h"
#include "VEXStroke.h"

#include <rir/rir.hpp>

#include <QImage>
#include <QSizeF>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct gs_texture;

class VEXStrokeManager : public std::enable_shared_from_this<VEXStrokeManager>
{
public:
    using DrawPenBlock = std::function<void(void *context, bool undoEmpty, bool redoEmpty)>;

    // The drawing of that scene (a null scene: no layer is ever shown). The
    // manager holds itself until breakRetainCycly.
    static std::shared_ptr<VEXStrokeManager> create(rir_source_t *scene);
    ~VEXStrokeManager();

    void setDrawPenBlock(DrawPenBlock block, void *context);
    void beginWithBushMode(uint64_t brushMode, double x, double y, uint64_t colorMode, uint64_t thicknessMode);
    void moveTo(double x, double y);
    void endTo(double x, double y);
    void eraseOn(double x, double y);
    void undo();
    void redo();
    void clear();
    void resize(double width, double height);
    void setIsVisible(bool visible);
    bool getIsVisible() const;
    bool undoEmpty() const;
    bool redoEmpty() const;
    void drawPensWithRedraw(bool redraw, bool rightNow, const std::string &debugText);
    void breakRetainCycly();

    // The scene whose layer this drawing is (for a scene found only later).
    void bindScene(rir_source_t *scene);
    // Waits until the work queued so far has run.
    void waitForQueue();
    // The points of the strokes that are shown, in the callers' top-left space
    // (waits for the queue).
    std::vector<std::vector<PointF>> shownStrokePoints();

private:
    explicit VEXStrokeManager(rir_source_t *scene);

    // Queues work that runs only while the manager still exists.
    void queue(std::function<void(VEXStrokeManager &)> work);
    PointF convertVEXPoint(double x, double y) const;
    void callBlock();
    void publishEmptiness();

    void _beginWithBushMode(uint64_t brushMode, PointF point, uint64_t colorMode, uint64_t thicknessMode,
                            int64_t strokeId);
    void _moveTo(PointF point);
    void _endTo(PointF point);
    void _eraseOn(PointF point);
    void _undo();
    void _redo();
    void _clear();
    void _resize(double width, double height);
    void _rebuildCacheImageData();
    void _updateTexture();
    void _drawPensWithRedraw(bool redraw, bool rightNow, double yOffset, const std::string &debugText);

    // Texture work; call inside the graphics lock.
    gs_texture *createTexture() const;
    void showLayer(gs_texture *texture);
    void removeLayerIfOurs();

    std::shared_ptr<VEXStrokeManager> m_retainBlock;
    std::atomic<bool> m_isVisible{true};
    std::vector<std::shared_ptr<VEXStrokeAction>> m_drawingActions;
    std::vector<std::shared_ptr<VEXStrokeAction>> m_undidActions;
    std::shared_ptr<VEXStrokeBase> m_currentStroke;
    std::unique_ptr<VEXSerialQueue> m_renderQueue;
    std::mutex m_blockMutex; // the block and its context: set on the caller's thread, read on the queue
    DrawPenBlock m_drawPenBlock;
    void *m_context = nullptr;
    QImage m_currentCanvasRawData;
    QImage m_previousCanvasRawData;
    gs_texture *m_texture = nullptr;
    int64_t m_maxStrokeNo = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastDrawTime;
    QSizeF m_size{0, 0};
    std::atomic<bool> m_undoEmpty{true};
    std::atomic<bool> m_redoEmpty{true};
    RIRWeakSourceAutoRelease m_scene; // used on the queue
};
