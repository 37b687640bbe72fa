#pragma once
// The drawing-pen manager: the drawing of each scene (its strokes in canvas
// points of the horizontal canvas), kept in step with the scenes by the scene
// dock, and the pen input that the horizontal preview hands it (any thread;
// its own lock). The product's pen tool bar switches the drawing mode on.
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QPointF>
#include <QString>

class VEXDrawPenMgr
{
public:
    static VEXDrawPenMgr *Instance();

    void AddSceneData(const QString &name);
    void RenameSceneData(const QString &oldName, const QString &newName);
    void DeleteSceneData(const QString &name);
    void DeleteAllData();
    bool HasSceneData(const QString &name) const;
    // A scene was copied; a copy starts without a drawing.
    void CopySceneEvent(const QString &, const QString &) {}

    // Whether the pen tool bar is shown with its drawing mode on.
    void SetDrawPenMode(bool on);
    bool IsDrawPenMode() const;

    // Pen input in canvas points of the horizontal canvas. A press inside
    // the canvas of a scene with a drawing starts a stroke (true when it
    // did); moves and the release continue and end only that stroke, so a
    // release without a press does nothing.
    bool MousePressd(float x, float y);
    void MouseMoved(float x, float y);
    void MouseReleased(float x, float y);
    // Inside the horizontal canvas, edges included.
    bool MousePosInPreview(float x, float y) const;
    // True while the last press landed inside the canvas.
    bool StrokeUnderWay() const;
    // Whether the current scene's drawing is shown (true without a drawing).
    bool DrawVisible() const;
    void SetDrawVisible(const QString &scene, bool visible);
    QPixmap GetCurrentCursorPixmap() const;
    // The finished and running strokes of a scene's drawing.
    QList<QList<QPointF>> Strokes(const QString &scene) const;

private:
    struct Drawing
    {
        QList<QList<QPointF>> strokes;
        bool visible = true;
    };
    VEXDrawPenMgr() = default;
    // The current scene's drawing, or null (call with the lock held).
    Drawing *CurrentDrawing();
    const Drawing *CurrentDrawing() const;

    mutable QMutex mutex;
    QMap<QString, Drawing> scenes;
    bool drawPenMode = false;
    bool stroke = false;
};
