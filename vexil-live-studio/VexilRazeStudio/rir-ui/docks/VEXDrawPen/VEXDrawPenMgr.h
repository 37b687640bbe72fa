#pragma once
// The drawing pen: one drawing per scene (keyed by the scene's name), the one
// of the current scene, the tool settings and the tool's cursor, and the
// routing of the preview's press, move and release points. Main thread, but
// for the undo/redo signals, which come from a drawing's render queue.
#include "VEXCurveSmooth.h"
#include "VEXDrawPenInterface.h"
#include "drawpen-constants.h"

#include <rir/rir.hpp>

#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRecursiveMutex>
#include <QString>

#include <memory>

class IDrawPenHost;
struct gs_texture;

class VEXDrawPenMgr : public QObject
{
    Q_OBJECT
public:
    using DrawType = vex::drawpen::DrawType;
    using ShapeType = vex::drawpen::ShapeType;

    static VEXDrawPenMgr *Instance();
    // At the main window's end: the drawings and their textures go while the graphics do;
    // the tool settings stay for a later window.
    void Release();

    // The window with the tool bar (null when it goes).
    void SetHost(IDrawPenHost *host);
    IDrawPenHost *Host() const { return m_host; }
    // Drawing mode: the host's, else the value set here (windows without a tool bar).
    void SetDrawPenMode(bool on);
    bool IsDrawPenMode() const;

    // Scenes, as the scene dock reports them.
    void AddSceneData(const QString &name);
    void RenameSceneData(const QString &oldName, const QString &newName);
    void DeleteSceneData(const QString &name);
    void DeleteAllData();
    bool HasSceneData(const QString &name) const;
    // A copied scene starts with the empty drawing AddSceneData gave it.
    void CopySceneEvent() {}
    void CopySceneEvent(const QString &, const QString &) {}
    std::shared_ptr<VEXDrawPenInterface> FindDrawPenData(const QString &name) const;
    std::shared_ptr<VEXDrawPenInterface> GetCurrentInterface() const;
    // Makes the drawing of that scene the current one and reads the canvas size.
    void UpdateCurrentDrawPen(const RIRScene &scene);

    // Canvas and input, in canvas pixels (top left origin).
    void UpdateTextureSize(unsigned width, unsigned height);
    void GetSize(unsigned &width, unsigned &height) const;
    bool MousePosInPreview(float x, float y) const;
    void MousePressd(PointF point);
    void MouseMoved(PointF point);
    void MouseReleased(PointF point);
    void MousePressd(float x, float y) { MousePressd(PointF{x, y}); }
    void MouseMoved(float x, float y) { MouseMoved(PointF{x, y}); }
    void MouseReleased(float x, float y) { MouseReleased(PointF{x, y}); }
    // A press inside the canvas started a stroke that has not been released.
    bool StrokeUnderWay() const { return m_strokeUnderWay; }
    // The drawing texture the main window's current scene shows.
    gs_texture *GetSceneCanvasTexture() const;

    // Tool settings.
    void SetCurrentDrawType(DrawType type);
    DrawType GetCurrentDrawType() const { return m_drawType; }
    void SetCurrentShapeType(ShapeType type);
    ShapeType GetCurrentShapeType() const { return m_shapeType; }
    void SetColorIndex(int index);
    int GetColorIndex() const { return m_colorIndex; }
    void SetLineWidthIndex(int index);
    int GetLineWidthIndex() const { return m_lineWidthIndex; }
    void SetColor(unsigned color);
    unsigned GetColor() const { return m_color; }
    void SetLineWidth(int width);
    int GetLineWidth() const { return m_lineWidth; }
    void ResetProperties();
    void UpdateCursorPixmap();
    QPixmap GetCurrentCursorPixmap() const { return m_cursorPixmap; }

    // On the current drawing.
    void UndoStroke();
    void RedoStroke();
    void ClearStrokes();
    void ClearAllStrokes();
    void OnDrawVisible(bool visible);
    bool DrawVisible() const;
    bool UndoEmpty() const;
    bool RedoEmpty() const;

    // The shown strokes of a scene's drawing, in canvas pixels (waits for the drawing's queue).
    QList<QList<QPointF>> Strokes(const QString &scene) const;

signals:
    void UndoDisabled(bool disabled);
    void RedoDisabled(bool disabled);

private:
    VEXDrawPenMgr() = default;
    static void StateChanged(void *context, bool undoEmpty, bool redoEmpty);
    std::shared_ptr<VEXDrawPenInterface> Current() const;
    float PreviewScale() const;
    // The scene UpdateCurrentDrawPen was last given, else the main window's current one.
    RIRSource CurrentScene() const;

    mutable QRecursiveMutex m_lock;
    QMap<QString, std::shared_ptr<VEXDrawPenInterface>> m_drawings;
    std::shared_ptr<VEXDrawPenInterface> m_current;
    RIRWeakSource m_currentScene;

    IDrawPenHost *m_host = nullptr;
    bool m_drawPenMode = false;
    bool m_pressInside = true;
    bool m_strokeUnderWay = false;
    unsigned m_canvasWidth = 0;
    unsigned m_canvasHeight = 0;
    unsigned m_color = vex::drawpen::kColors[0];
    int m_colorIndex = 0;
    int m_lineWidth = 8;
    int m_lineWidthIndex = 1;
    DrawType m_drawType = vex::drawpen::Pen;
    ShapeType m_shapeType = vex::drawpen::Arrow;
    QPixmap m_cursorPixmap;
};
