#pragma once
// One scene of the scene dock (main thread): a tile with a live or cached thumbnail above
// the scene's name in the grid methods, a row with badge, name and rename button in the
// list method. It renames in place, reports clicks and delete and rename requests, and
// starts the drag that the drag-reorder area takes.
#include "VEXSceneDisplay.h"
#include "scene-dock-main.h"

#include <QFrame>
#include <QPointer>

namespace Ui {
class VEXSceneItemView;
}
#include <VEXPreviewMaskWidget.h>
class QLabel;

class VEXSceneItemView : public QFrame
{
    Q_OBJECT
public:
    VEXSceneItemView(const QString &name, rir_scene_t *scene, VEXSceneDisplay::DisplayMethod method,
                     QWidget *parent = nullptr);
    ~VEXSceneItemView() override;

    void SetName(const QString &name);
    QString GetName() const { return name; }
    RIRScene GetData() const { return scene; }
    void SetData(rir_scene_t *value);
    SignalContainer<RIRScene> GetSignalHandler() const { return handlers; }
    void SetSignalHandler(const SignalContainer<RIRScene> &value) { handlers = value; }
    void SetCurrentFlag(bool flag);
    bool GetCurrentFlag() const { return current; }
    void SetSceneDisplayMethod(VEXSceneDisplay::DisplayMethod method);
    VEXSceneDisplay::DisplayMethod GetSceneDisplayMethod() const { return method; }
    void SetRenderFlag(bool render);
    bool GetRenderFlag() const;
    void RefreshSceneThumbnail(bool refresh);
    void CustomCreateDisplay();
    void RepaintDisplay();
    void SetDpi(float ratio);
    void ResizeCustom();
    void SetStatusBadge();
    BadgeType GetBadge() const { return badge; }
    static QString GetBadgeIconPath(BadgeType badge);
    VEXSceneDisplay *Display() const;
    VEXPreviewMaskWidget *PreviewMask() const { return previewMask; }
    QPoint DragStartPoint() const { return dragStartPoint; }
    bool EditFinished() const { return editFinished; }

    // The drag's payload for a view of this size pressed at `pos` (parent coordinates).
    static QByteArray SceneItemPayload(const QSize &size, const QPoint &pos);

signals:
    void CurrentItemChanged(bool state);
    void MouseButtonClicked(VEXSceneItemView *view);
    void ModifyButtonClicked(VEXSceneItemView *view);
    void DeleteButtonClicked(VEXSceneItemView *view);
    void FinishingEditName(const QString &text, VEXSceneItemView *view);

public slots:
    void OnRenameOperation();
    void OnCurrentItemChanged(bool state);
    void OnMouseButtonClicked();
    void OnModifyButtonClicked();
    void OnDeleteButtonClicked();
    void OnFinishingEditName(bool cancel);
    void SetContentMargins(bool);
    void OnCaptureImageFinished(const QImage &image);
    void OnSizeChanged(int x, int y, int cx, int cy);
    void HandleResizeTrackerBeginEvent();
    void HandleResizeTrackerEndEvent();
    void UpdateElidedNames();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool IsGrid() const { return method != VEXSceneDisplay::TextView; }
    QString ElidedName(QLabel *label) const;
    void HoverEnter();
    void CreateDrag(const QPoint &pos, const QImage &image);
    void DrawScreenShot(QPixmap &pixmap, const QImage &image);
    void FlushBadgeStyle(BadgeType badge);

    Ui::VEXSceneItemView *ui;
    RIRScene scene;
    QString name;
    bool current = false;
    bool editFinished = true;
    SignalContainer<RIRScene> handlers;
    QPoint dragStartPoint;
    VEXSceneDisplay::DisplayMethod method = VEXSceneDisplay::TextView;
    BadgeType badge = BadgeType::None;
    QPointer<VEXPreviewMaskWidget> previewMask;
};
