#pragma once
// The gallery's main page (main thread): the group selector, the tile grid of
// the selected group, and the loading overlay, retry view and failure toast
// driven by the "scene_templates" category. Tiles are made once per item and
// kept; new tiles of a group are made one per queued step, so that category
// signals handled in between never meet a half-built grid.
#include "SceneTemplateResource.h"
#include "scene-template-refresh-gate.h"

#include <VEXLoadingEvent.h>
#include <vex-rsm-model.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>

class FlowLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class VEXComboBox;
class VEXSceneTemplateMainSceneItem;
class VEXSceneTemplateToast;

class VEXSceneTemplateMainScene : public QWidget
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateMainScene(QWidget *parent = nullptr);
    ~VEXSceneTemplateMainScene() override;

    void updateComboBoxList();
    void showLoading(QWidget *parent, const char *textKey);
    void hideLoading();
    void showRetry();
    void hideRetry();
    void showToast();
    void showMainSceneView();
    int getMarginTopAndBottom() const;
    void initFlowLayout();

    VEXComboBox *comboBox() const { return mainSceneComboBox; }
    QLabel *titleLabel() const { return mainSceneTitle; }
    QWidget *loadingOverlay() const { return loading; }
    QWidget *retryView() const { return retry; }
    QPushButton *retryButton() const { return retryBtn; }
    VEXSceneTemplateToast *toast() const { return toastView; }
    FlowLayout *flowLayout() const { return flow; }
    QScrollArea *scrollArea() const { return scroll; }
    // The tiles in the grid, in order.
    QList<VEXSceneTemplateMainSceneItem *> shownTiles() const;
    VEXSceneTemplateMainSceneItem *tile(const QString &itemId) const { return tiles.value(itemId); }
    bool isRefreshing() const { return refreshGate->isPending(); }
    // Group refreshes finished since the page was made.
    int refreshPasses() const { return passes; }

public slots:
    void updateSceneList();
    void refreshItems(const QString &groupId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RefreshJob;

    QString selectedGroupId() const;
    void fillComboBox(const QList<vex::rsm::Group> &groups);
    void applyGroup(const QString &groupId, const vex::rsm::Group &group);
    void continueRefresh(std::shared_ptr<RefreshJob> job);
    void finishRefresh(const RefreshJob &job);
    void onRetryClicked();
    void onItemDownloaded(const vex::scenetemplate::SceneTemplateItem &item, bool ok);
    void onAllDownloaded(bool ok);
    void placeOverlays();

    QLabel *mainSceneTitle = nullptr;
    VEXComboBox *mainSceneComboBox = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    FlowLayout *flow = nullptr;
    QPointer<QWidget> loadingParent;
    QPointer<QWidget> loading;
    VEXLoadingEvent loadingEvent;
    QWidget *retry = nullptr;
    QPushButton *retryBtn = nullptr;
    VEXSceneTemplateToast *toastView = nullptr;
    std::shared_ptr<vex::scenetemplate::RefreshGate> refreshGate = std::make_shared<vex::scenetemplate::RefreshGate>();
    // Bumped whenever the grid is emptied: a refresh of an older grid stops.
    int gridGeneration = 0;
    int passes = 0;
    QMap<QString, VEXSceneTemplateMainSceneItem *> tiles;
};
