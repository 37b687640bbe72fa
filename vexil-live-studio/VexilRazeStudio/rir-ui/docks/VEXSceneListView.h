#pragma once
// The scene dock of the main window (main thread): the current collection's scenes as tiles
// or rows in a scroll area with a floating scroll bar. It makes a clicked scene the main
// window's scene, follows the main window's current scene, deletes, renames and moves
// scenes, keeps badges and thumbnails current and fronts the transitions view. The order
// of the scenes lives in the scene view registry, not here.
#include "VEXSceneDisplay.h"
#include "VEXSceneTransitionsView.h"
#include "scene-dock-main.h"

#include <QFrame>

namespace Ui {
class VEXSceneListView;
}
class VEXSceneItemView;
class VEXScrollAreaContent;
class VEXFloatScrollBarScrollArea;

class VEXSceneListView : public QFrame
{
    Q_OBJECT
public:
    explicit VEXSceneListView(QWidget *parent = nullptr);
    ~VEXSceneListView() override;

    void AddScene(const QString &name, rir_scene_t *scene, const SignalContainer<RIRScene> &handlers, bool loading);
    void DeleteScene(const QString &name);
    void SetSceneDisplayMethod(VEXSceneDisplay::DisplayMethod method);
    VEXSceneDisplay::DisplayMethod GetSceneDisplayMethod() const { return method; }
    void SetRenderCallback();
    void SetDpi(float ratio);
    QList<VEXSceneItemView *> FindItems(const QString &name) const;
    int GetSceneOrder(const char *name) const;
    void MoveSceneToUp();
    void MoveSceneToDown();
    void MoveSceneToTop();
    void MoveSceneToBottom();
    void OnRazeStatus(bool);
    void OnRecordStatus(bool);
    void OnStudioModeStatus(bool);
    void OnPreviewSceneChanged();
    void SetLoadTransitionsData(rir_data_array_t *transitions, rir_source_t *fallback, int duration,
                                const char *currentName, TransitionLoadCallback callback, void *param);

    // The transitions view's operations; the values in brackets of each while there is none.
    void ClearTransition();
    void InitTransition(rir_source_t *transition);
    void SetTransition(rir_source_t *transition);
    void AddTransitionsItem(const QList<RIRSource> &transitions);
    RIRSource GetCurrentTransition() const;
    rir_source_t *FindTransition(const char *name) const;
    int GetTransitionDurationValue() const;
    void SetTransitionDurationValue(int value);
    RIRSource GetTransitionComboItem(int index) const;
    int GetTransitionComboBoxCount() const;
    rir_data_array_t *SaveTransitions();
    QSpinBox *GetTransitionDurationSpinBox() const;
    QComboBox *GetTransitionCombobox() const;
    void EnableTransitionWidgets(bool enable) const;
    VEXSceneTransitionsView *TransitionsView() const { return transitionsView; }
    VEXScrollAreaContent *ContentArea() const;
    VEXFloatScrollBarScrollArea *ScrollArea() const;

signals:
    void SceneRenameFinished();

public slots:
    VEXSceneItemView *GetCurrentItem() const;
    int GetCurrentRow() const;
    void SetCurrentItem(const VEXSceneItemView *view);
    void SetCurrentItem(const QString &name);
    void OnSceneSwitchEffectBtnClicked();
    void OnDragFinished();
    void OnDeleteSceneButtonClicked(const VEXSceneItemView *view);
    void RefreshScene(bool scrollToCurrent = true);
    void RefreshSceneThumbnail();
    void OnScrollBarVisibleChanged(bool visible);
    void OnMouseButtonClicked(const VEXSceneItemView *view);
    void OnModifySceneButtonClicked(const VEXSceneItemView *view);
    void OnFinishingEditName(const QString &text, VEXSceneItemView *view);
    void AsyncRefreshSceneBadge();
    void RefreshSceneBadge();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void RenameSceneItem(VEXSceneItemView *view, rir_source_t *source, const QString &typed);
    void CreateTransitionsView();

    Ui::VEXSceneListView *ui;
    VEXSceneTransitionsView *transitionsView = nullptr;
    VEXSceneDisplay::DisplayMethod method = VEXSceneDisplay::TextView;
};
