/*
 * Keeps one drawing per scene name and routes pointer input, undo, redo, clearing and visibility
 * to the current one. UpdateCurrentDrawPen chooses that drawing; until it finds one, input is
 * ignored. Callers take a shared reference through Current() under m_lock and use it after
 * unlocking, so a drawing removed meanwhile stays alive for the call. The press decides whether a
 * gesture counts, and move and release follow that decision. Tool setters store their value first
 * and then rebuild the cursor from it.
 */
#include "VEXDrawPenMgr.h"

#include "IDrawPenHost.h"
#include "VEXDrawPenQt.h"
#include "drawpen-log.h"
#include "scene-dock-main.h"

#include <RIRMainWindow.h>
#include <vex-performance.h>

#include <rir/rir-graphics-lock.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QMutexLocker>
#include <QPainter>
#include <QRadialGradient>

namespace {

using namespace vex::drawpen;

// The current video settings' canvas, 0 by 0 when they cannot be read.
void baseSize(float &width, float &height)
{
    // When the settings cannot be read, the 0 by 0 result makes MousePosInPreview reject every
    // point but the origin.
    rir_video_info ovi{};
    const bool read = rir_get_video_info(&ovi);
    width = read ? float(ovi.base_width) : 0.0f;
    height = read ? float(ovi.base_height) : 0.0f;
}

void logShortcut(const char *field, const char *message)
{
    const vex_log_fields_t fields{{"X-DP-SHORTCUT", field}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, DRAWPEN_MODULE, fields, "%s", message);
}

QColor rgbaColor(unsigned value)
{
    // Red is in the lowest byte and alpha in the highest: 0x80FF0000 is a half-transparent blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int((value >> 24) & 0xFF));
}

int downToEven(int value)
{
    return value - (value % 2);
}

} // namespace

VEXDrawPenMgr *VEXDrawPenMgr::Instance()
{
    // Built on the first call and destroyed at process exit, which is why Release has to run
    // earlier, while graphics still exist.
    static VEXDrawPenMgr manager;
    return &manager;
}

void VEXDrawPenMgr::SetHost(IDrawPenHost *host)
{
    // The host is borrowed, not owned; it must be set back to null before it is destroyed, because
    // the mode and scale queries call it.
    m_host = host;
}

void VEXDrawPenMgr::SetDrawPenMode(bool on)
{
    m_drawPenMode = on;
}

bool VEXDrawPenMgr::IsDrawPenMode() const
{
    return m_host ? m_host->IsDrawPenMode() : m_drawPenMode;
}

float VEXDrawPenMgr::PreviewScale() const
{
    // Without a host the cursor is sized as if one preview pixel were one canvas pixel.
    return m_host ? m_host->DrawPenPreviewScale() : 1.0f;
}

void VEXDrawPenMgr::StateChanged(void *context, bool undoEmpty, bool redoEmpty)
{
    auto *manager = static_cast<VEXDrawPenMgr *>(context);
    if (!manager)
        return;
    // The emit happens on the thread that calls back. Receivers living in another thread get the
    // signal queued under Qt's automatic connections; a direct connection would run off the main
    // thread.
    emit manager->UndoDisabled(undoEmpty);
    emit manager->RedoDisabled(redoEmpty);
}

void VEXDrawPenMgr::AddSceneData(const QString &name)
{
    RIRSourceAutoRelease source(rir_get_source_by_name(name.toUtf8().constData()));
    // The name may not resolve to a scene yet; the drawing is then created with a null scene and
    // bound later by UpdateCurrentDrawPen.
    rir_source_t *scene = source && rir_scene_from_source(source) ? source.Get() : nullptr;
    auto drawing = std::make_shared<VEXDrawPenQt>(scene);
    drawing->setCallback(this, &VEXDrawPenMgr::StateChanged);
    // Declared before the lock so that it is destroyed after the unlock: a drawing replaced under
    // the same name is then not torn down while m_lock is held.
    std::shared_ptr<VEXDrawPenInterface> dropped;
    QMutexLocker lock(&m_lock);
    dropped = m_drawings.value(name);
    m_drawings.insert(name, drawing);
}

void VEXDrawPenMgr::RenameSceneData(const QString &oldName, const QString &newName)
{
    QMutexLocker lock(&m_lock);
    const auto it = m_drawings.find(oldName);
    if (it == m_drawings.end())
        return;
    // The copy keeps the drawing alive across erase, which also invalidates the iterator. A
    // drawing already stored under newName is replaced. m_current needs no change, since the
    // object stays the same.
    std::shared_ptr<VEXDrawPenInterface> drawing = it.value();
    m_drawings.erase(it);
    m_drawings.insert(newName, drawing);
}

void VEXDrawPenMgr::DeleteSceneData(const QString &name)
{
    QMutexLocker lock(&m_lock);
    // If this drawing is the current one, m_current still holds it, so it keeps taking input until
    // the current scene is updated.
    m_drawings.remove(name);
}

void VEXDrawPenMgr::DeleteAllData()
{
    // The current drawing stays until the next scene switch replaces it.
    QMutexLocker lock(&m_lock);
    m_drawings.clear();
}

void VEXDrawPenMgr::Release()
{
    // The main window's end lets the current drawing go as well: kept by this manager until the
    // process exits, its texture would be destroyed after librir's graphics are gone.
    std::shared_ptr<VEXDrawPenInterface> current;
    // Locked after current is declared, so the reference swapped out of m_current is dropped once
    // the lock is free.
    QMutexLocker lock(&m_lock);
    m_drawings.clear();
    current.swap(m_current);
    m_currentScene = RIRWeakSource();
    m_strokeUnderWay = false;
}

bool VEXDrawPenMgr::HasSceneData(const QString &name) const
{
    QMutexLocker lock(&m_lock);
    return m_drawings.contains(name);
}

std::shared_ptr<VEXDrawPenInterface> VEXDrawPenMgr::FindDrawPenData(const QString &name) const
{
    QMutexLocker lock(&m_lock);
    // An unknown name gives null and adds no entry to the map.
    return m_drawings.value(name);
}

std::shared_ptr<VEXDrawPenInterface> VEXDrawPenMgr::GetCurrentInterface() const
{
    return Current();
}

std::shared_ptr<VEXDrawPenInterface> VEXDrawPenMgr::Current() const
{
    QMutexLocker lock(&m_lock);
    return m_current;
}

void VEXDrawPenMgr::UpdateCurrentDrawPen(const RIRScene &scene)
{
    rir_video_info ovi{};
    if (rir_get_video_info(&ovi)) {
        m_canvasWidth = ovi.base_width;
        m_canvasHeight = ovi.base_height;
    }
    // An empty scene, or one with no stored drawing, leaves m_current null, and input is ignored
    // until the next switch. If the video settings could not be read, the earlier canvas size
    // stays.
    rir_source_t *source = scene.Get() ? rir_scene_get_source(scene.Get()) : nullptr;
    const char *name = source ? rir_source_get_name(source) : nullptr;
    std::shared_ptr<VEXDrawPenInterface> drawing;
    {
        QMutexLocker lock(&m_lock);
        drawing = name ? m_drawings.value(QString::fromUtf8(name)) : nullptr;
        m_current = drawing;
    }
    // Held weakly, so the manager does not keep a removed scene alive; CurrentScene deals with one
    // that has gone.
    m_currentScene = source ? RIRGetWeakRef(source) : RIRWeakSource();
    // A drawing made before its scene could be found learns it here.
    if (auto *own = dynamic_cast<VEXDrawPenQt *>(drawing.get()))
        own->bindScene(source);
}

void VEXDrawPenMgr::UpdateTextureSize(unsigned width, unsigned height)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "UpdateTextureSize", __FILE__,
                                              __LINE__, "");
    // Stored even without a current drawing, because MousePressd hands this size to the drawing
    // before a stroke.
    m_canvasWidth = width;
    m_canvasHeight = height;
    if (const auto drawing = Current())
        drawing->resize(float(width), float(height));
}

void VEXDrawPenMgr::GetSize(unsigned &width, unsigned &height) const
{
    width = m_canvasWidth;
    height = m_canvasHeight;
}

bool VEXDrawPenMgr::MousePosInPreview(float x, float y) const
{
    float width = 0;
    float height = 0;
    baseSize(width, height);
    // Both edges count as inside: on a 1920 by 1080 canvas, x = 1920 is accepted and x = 1920.5 is
    // not.
    return x >= 0.0f && x <= width && y >= 0.0f && y <= height;
}

void VEXDrawPenMgr::MousePressd(PointF point)
{
    const auto drawing = Current();
    if (!drawing)
        return;
    // Decided once per gesture. After a press outside, moves and the release are dropped; after a
    // press inside, points beyond the canvas are still passed on.
    m_pressInside = MousePosInPreview(point.x, point.y);
    m_strokeUnderWay = m_pressInside;
    if (!m_pressInside)
        return;
    if (m_drawType == Rubber) {
        drawing->eraseOn(point);
        return;
    }
    // Tool and shape share one number: a shape passes Shape plus its ShapeType, the other tools
    // pass their own DrawType.
    const unsigned brushMode = m_drawType == Shape ? unsigned(int(Shape) + int(m_shapeType)) : unsigned(m_drawType);
    // UpdateTextureSize reaches just the current drawing, so one that became current later gets
    // the size here, ahead of beginDraw. The stroke takes the colour and width indexes; m_color
    // and m_lineWidth feed the cursor.
    drawing->resize(float(m_canvasWidth), float(m_canvasHeight));
    drawing->beginDraw(brushMode, unsigned(m_colorIndex), unsigned(m_lineWidthIndex), point);
}

void VEXDrawPenMgr::MouseMoved(PointF point)
{
    const auto drawing = Current();
    if (!drawing || !m_pressInside)
        return;
    if (m_drawType == Rubber)
        drawing->eraseOn(point);
    else
        drawing->moveTo(point);
}

void VEXDrawPenMgr::MouseReleased(PointF point)
{
    // Cleared before the early return, so StrokeUnderWay cannot stay true when the current drawing
    // has gone in mid-stroke.
    m_strokeUnderWay = false;
    const auto drawing = Current();
    if (!drawing || !m_pressInside)
        return;
    if (m_drawType == Rubber)
        drawing->eraseOn(point);
    else
        drawing->endDraw(point);
}

RIRSource VEXDrawPenMgr::CurrentScene() const
{
    // The strong reference is empty once the scene has been destroyed; the main window's scene
    // then takes over.
    if (m_currentScene)
        if (RIRSource source = RIRGetStrongRef(m_currentScene))
            return source;
    RIRMainWindow *main = vex::scenedock::MainWindow();
    RIRSourceAutoRelease source(main ? main->GetCurrentScene() : nullptr);
    // The returned RIRSource holds its own reference, since the auto-release one ends with this
    // method. It is empty when there is no main window.
    return RIRSource(source.Get());
}

gs_texture *VEXDrawPenMgr::GetSceneCanvasTexture() const
{
    const RIRSource source = CurrentScene();
    rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr;
    return scene ? vex_scene_get_canvas(scene, 0) : nullptr;
}

void VEXDrawPenMgr::SetCurrentDrawType(DrawType type)
{
    m_drawType = type;
    UpdateCursorPixmap();
    // Indexed by the DrawType value, so the rows must keep the order of that enum. A value outside
    // the table is still set but not logged.
    static const struct
    {
        const char *field;
        const char *message;
    } lines[] = {{"Pen", "Pen Clicked"},
                 {"Hightlighter", "Hightlighter Clicked"},
                 {"GlowPen", "Glow Pen Clicked"},
                 {"2DShape", "2D Shape Clicked"},
                 {"Rubber", "Rubber Clicked"}};
    if (int(type) >= 0 && int(type) < int(std::size(lines)))
        logShortcut(lines[type].field, lines[type].message);
}

void VEXDrawPenMgr::SetCurrentShapeType(ShapeType type)
{
    m_shapeType = type;
    UpdateCursorPixmap();
    // The rows must follow the order of the ShapeType values, which index them below.
    static const struct
    {
        const char *field;
        const char *message;
    } lines[] = {{"StraightLine", "Straight Line Clicked"},
                 {"Line", "Line Clicked"},
                 {"Rectangele", "Rectangele Clicked"},
                 {"Round", "Round Clicked"},
                 {"Triangle", "Triangle Clicked"}};
    if (int(type) >= 0 && int(type) < int(std::size(lines)))
        logShortcut(lines[type].field, lines[type].message);
}

void VEXDrawPenMgr::SetColorIndex(int index)
{
    m_colorIndex = index;
    // The guard covers the table lookup: with an index outside kColors, m_color keeps its earlier
    // value.
    if (index >= 0 && index < int(kColors.size()))
        m_color = kColors[size_t(index)];
    UpdateCursorPixmap();
    const QByteArray message = QByteArray("Set Color ") + QByteArray::number(index);
    logShortcut("SetColor", message.constData());
}

void VEXDrawPenMgr::SetLineWidthIndex(int index)
{
    m_lineWidthIndex = index;
    // As with colours, an index outside kLineWidths leaves m_lineWidth unchanged.
    if (index >= 0 && index < int(kLineWidths.size()))
        m_lineWidth = kLineWidths[size_t(index)];
    UpdateCursorPixmap();
    const QByteArray message = QByteArray("Set Line Width ") + QByteArray::number(index);
    logShortcut("SetLineWidth", message.constData());
}

void VEXDrawPenMgr::SetColor(unsigned color)
{
    m_color = color;
    UpdateCursorPixmap();
}

void VEXDrawPenMgr::SetLineWidth(int width)
{
    m_lineWidth = width;
    UpdateCursorPixmap();
}

void VEXDrawPenMgr::ResetProperties()
{
    // Repeats the member defaults in the header, so the two must be changed together. The cursor
    // keeps its old look until UpdateCursorPixmap runs.
    m_color = kColors[0];
    m_colorIndex = 0;
    m_lineWidth = 8;
    m_lineWidthIndex = 1;
    m_drawType = Pen;
    m_shapeType = Arrow;
}

void VEXDrawPenMgr::UpdateCursorPixmap()
{
    const float scale = PreviewScale();
    const int half = m_lineWidth / 2;
    const QColor color = rgbaColor(m_color);
    // Alpha is masked off, so a translucent white counts too. White gets a dark outline because a
    // white one would not show against it.
    const bool white = (m_color & 0xFFFFFF) == 0xFFFFFF;
    const QColor contrast = white ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);

    // A new QPixmap has undefined content, so it is cleared before painting. The painter is left
    // active, and each case ends it before the pixmap is stored.
    auto begin = [](QPixmap &pixmap, QPainter &painter) {
        pixmap.fill(Qt::transparent);
        painter.begin(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
    };
    switch (m_drawType) {
    case Pen: {
        // Width 8 at scale 0.5 gives d = 2: a 6 pixel contrast disc with a 4 pixel coloured disc
        // at offset 1, leaving a ring one pixel wide. Even diameters keep both discs on one
        // centre.
        const int d = int(scale * float(half));
        QPixmap pixmap(d + 4, d + 4);
        QPainter painter;
        begin(pixmap, painter);
        painter.setBrush(contrast);
        const int outer = downToEven(d + 4);
        painter.drawEllipse(QRect(0, 0, outer, outer));
        painter.setBrush(color);
        const int inner = downToEven(d + 2);
        const int offset = (d + 4) / 2 - (d + 2) / 2;
        painter.drawEllipse(QRect(offset, offset, inner, inner));
        painter.end();
        m_cursorPixmap = pixmap;
        break;
    }
    case Highlighter: {
        const int d = int(scale * float(half));
        // Width 8 at scale 1 gives d = 4 and an upright tip 4 wide and 8 high. The half-pixel
        // inset below keeps the one-pixel outline inside the pixmap.
        QPixmap pixmap(int(0.7 * (d + 2)), d + 4);
        QPainter painter;
        begin(pixmap, painter);
        painter.setOpacity(0.8);
        painter.setBrush(color);
        painter.setPen(QPen(contrast, 1));
        painter.drawRect(QRectF(0.5, 0.5, pixmap.width() - 1, pixmap.height() - 1));
        painter.end();
        m_cursorPixmap = pixmap;
        break;
    }
    case GlowPen: {
        // The added 4 keeps the glow visible for thin lines. Width 8 at scale 1 gives r = 8, a
        // middle radius of 5 and a core radius of 4.
        const int r = int(scale * float(half) + 4);
        QPixmap pixmap(2 * r, 2 * r);
        QPainter painter;
        begin(pixmap, painter);
        painter.setOpacity(0.8);
        QRadialGradient glow(QPointF(r, r), r, QPointF(r, r));
        glow.setColorAt(0, color);
        glow.setColorAt(1, Qt::transparent);
        painter.setBrush(glow);
        painter.drawEllipse(QRect(0, 0, 2 * r, 2 * r));
        const int middle = int(0.7 * r);
        // The core on top is white, so a white pen needs a dark ring around it to be seen.
        painter.setBrush(white ? QColor(0x12, 0x12, 0x12) : color);
        painter.drawEllipse(QPoint(r, r), middle, middle);
        painter.setOpacity(1);
        const int core = int(0.6 * r);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(r, r), core, core);
        painter.end();
        m_cursorPixmap = pixmap;
        break;
    }
    case Shape:
        // Shape and rubber cursors are fixed images; colour, width and preview scale do not affect
        // them.
        m_cursorPixmap = QPixmap(QString::fromLatin1(kShapeCursor));
        break;
    case Rubber:
        m_cursorPixmap = QPixmap(QString::fromLatin1(kRubberCursor));
        break;
    default:
        break;
    }
}

void VEXDrawPenMgr::UndoStroke()
{
    logShortcut("Undo", "Undo Clicked");
    if (const auto drawing = Current())
        drawing->undo();
}

void VEXDrawPenMgr::RedoStroke()
{
    logShortcut("Redo", "Redo Clicked");
    if (const auto drawing = Current())
        drawing->redo();
}

void VEXDrawPenMgr::ClearStrokes()
{
    logShortcut("Clear", "Clear Clicked");
    if (const auto drawing = Current())
        drawing->clear();
}

void VEXDrawPenMgr::ClearAllStrokes()
{
    QMutexLocker lock(&m_lock);
    // The lock is held throughout, which stays short because clear merely queues its work.
    // as_const stops the loop from detaching the shared map.
    for (const auto &drawing : std::as_const(m_drawings))
        drawing->clear();
}

void VEXDrawPenMgr::OnDrawVisible(bool visible)
{
    if (visible) {
        UpdateCursorPixmap();
        if (const auto drawing = Current())
            drawing->setVisible(true);
        return;
    }
    const RIRSource source = CurrentScene();
    if (!source)
        return;
    // Hidden first: a drawing pass that runs meanwhile then keeps the layer out.
    if (const auto drawing = Current())
        drawing->setVisible(false);
    if (rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr) {
        // Canvas updates belong inside the graphics context, and enter and leave must stay paired.
        // The null replaces the drawing's texture in the scene.
        rir_enter_graphics();
        vex_scene_update_canvas(scene, nullptr, 0);
        rir_leave_graphics();
    }
}

bool VEXDrawPenMgr::DrawVisible() const
{
    const auto drawing = Current();
    // With no current drawing the answer is visible, while UndoEmpty and RedoEmpty report empty
    // histories.
    return !drawing || drawing->visible();
}

bool VEXDrawPenMgr::UndoEmpty() const
{
    const auto drawing = Current();
    return !drawing || drawing->undoEmpty();
}

bool VEXDrawPenMgr::RedoEmpty() const
{
    const auto drawing = Current();
    return !drawing || drawing->redoEmpty();
}

QList<QList<QPointF>> VEXDrawPenMgr::Strokes(const QString &scene) const
{
    QList<QList<QPointF>> strokes;
    // Keeps the drawing alive while the raw pointer below is used. m_lock is already released
    // here, so waiting for the drawing's queue does not block other users of the map. An unknown
    // scene gives an empty list.
    const std::shared_ptr<VEXDrawPenInterface> held = FindDrawPenData(scene);
    auto *drawing = dynamic_cast<VEXDrawPenQt *>(held.get());
    if (!drawing)
        return strokes;
    for (const std::vector<PointF> &points : drawing->shownStrokePoints()) {
        QList<QPointF> stroke;
        for (const PointF &p : points)
            stroke.append(QPointF(p.x, p.y));
        strokes.append(stroke);
    }
    return strokes;
}
