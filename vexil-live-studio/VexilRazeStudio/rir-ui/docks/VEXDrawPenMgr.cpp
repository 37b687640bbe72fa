#include "VEXDrawPenMgr.h"

#include "scene-dock-main.h"

#include <RIRMainWindow.h>

#include <rir/rir-video.h>
#include <rir/rir.hpp>

#include <QPainter>

namespace {

QString CurrentSceneName()
{
    RIRMainWindow *main = vex::scenedock::MainWindow();
    if (!main)
        return {};
    RIRSourceAutoRelease scene(main->GetCurrentScene());
    const char *name = scene.Get() ? rir_source_get_name(scene.Get()) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace

VEXDrawPenMgr *VEXDrawPenMgr::Instance()
{
    static VEXDrawPenMgr manager;
    return &manager;
}

void VEXDrawPenMgr::AddSceneData(const QString &name)
{
    QMutexLocker lock(&mutex);
    if (!scenes.contains(name))
        scenes.insert(name, Drawing());
}

void VEXDrawPenMgr::RenameSceneData(const QString &oldName, const QString &newName)
{
    QMutexLocker lock(&mutex);
    const auto it = scenes.find(oldName);
    if (it == scenes.end())
        return;
    const Drawing data = it.value();
    scenes.erase(it);
    scenes.insert(newName, data);
}

void VEXDrawPenMgr::DeleteSceneData(const QString &name)
{
    QMutexLocker lock(&mutex);
    scenes.remove(name);
}

void VEXDrawPenMgr::DeleteAllData()
{
    QMutexLocker lock(&mutex);
    scenes.clear();
    stroke = false;
}

bool VEXDrawPenMgr::HasSceneData(const QString &name) const
{
    QMutexLocker lock(&mutex);
    return scenes.contains(name);
}

void VEXDrawPenMgr::SetDrawPenMode(bool on)
{
    QMutexLocker lock(&mutex);
    drawPenMode = on;
}

bool VEXDrawPenMgr::IsDrawPenMode() const
{
    QMutexLocker lock(&mutex);
    return drawPenMode;
}

VEXDrawPenMgr::Drawing *VEXDrawPenMgr::CurrentDrawing()
{
    const auto it = scenes.find(CurrentSceneName());
    return it == scenes.end() ? nullptr : &it.value();
}

const VEXDrawPenMgr::Drawing *VEXDrawPenMgr::CurrentDrawing() const
{
    const auto it = scenes.constFind(CurrentSceneName());
    return it == scenes.cend() ? nullptr : &it.value();
}

bool VEXDrawPenMgr::MousePosInPreview(float x, float y) const
{
    rir_video_info ovi{};
    const bool read = rir_get_video_info(&ovi);
    const float width = read ? float(ovi.base_width) : 0.0f;
    const float height = read ? float(ovi.base_height) : 0.0f;
    return x >= 0.0f && x <= width && y >= 0.0f && y <= height;
}

bool VEXDrawPenMgr::MousePressd(float x, float y)
{
    const bool inside = MousePosInPreview(x, y);
    QMutexLocker lock(&mutex);
    Drawing *drawing = CurrentDrawing();
    if (!drawing)
        return false;
    stroke = inside;
    if (!stroke)
        return false;
    drawing->strokes.append(QList<QPointF>{QPointF(x, y)});
    return true;
}

void VEXDrawPenMgr::MouseMoved(float x, float y)
{
    QMutexLocker lock(&mutex);
    Drawing *drawing = CurrentDrawing();
    if (!drawing || !stroke || drawing->strokes.isEmpty())
        return;
    drawing->strokes.last().append(QPointF(x, y));
}

void VEXDrawPenMgr::MouseReleased(float x, float y)
{
    QMutexLocker lock(&mutex);
    Drawing *drawing = CurrentDrawing();
    if (!drawing || !stroke)
        return;
    if (!drawing->strokes.isEmpty())
        drawing->strokes.last().append(QPointF(x, y));
    stroke = false;
}

bool VEXDrawPenMgr::StrokeUnderWay() const
{
    QMutexLocker lock(&mutex);
    return stroke;
}

bool VEXDrawPenMgr::DrawVisible() const
{
    QMutexLocker lock(&mutex);
    const Drawing *drawing = CurrentDrawing();
    return !drawing || drawing->visible;
}

void VEXDrawPenMgr::SetDrawVisible(const QString &scene, bool visible)
{
    QMutexLocker lock(&mutex);
    const auto it = scenes.find(scene);
    if (it != scenes.end())
        it->visible = visible;
}

QPixmap VEXDrawPenMgr::GetCurrentCursorPixmap() const
{
    // The pen: a filled dot with a light ring, 16 pixels across.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor(0xE6, 0x3E, 0x3E));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return pixmap;
}

QList<QList<QPointF>> VEXDrawPenMgr::Strokes(const QString &scene) const
{
    QMutexLocker lock(&mutex);
    const auto it = scenes.constFind(scene);
    return it == scenes.cend() ? QList<QList<QPointF>>() : it->strokes;
}
