#pragma once
// The gallery's detail page of one downloaded template (main thread): title,
// canvas size with the portrait tip, scene count, a column of scene previews
// (videos or images) of which the selected one shows large with its scene
// name, install with a one-second guard after the last install, and return.
#include "SceneTemplateResource.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class VEXMediaRender;
class VEXSceneInstallButton;
class VEXSceneTemplateImageView;
class VEXSceneTemplateReturnButton;

class VEXSceneTemplateDetailScene : public QWidget
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateDetailScene(QWidget *parent = nullptr);

    void updateUI(const vex::scenetemplate::SceneTemplateItem &item);
    void removeImageAndVideoView();
    void setSelectedViewBorder(const QString &path, int index);
    void updateMainSceneResourcePath(const QString &path, int index);

    const vex::scenetemplate::SceneTemplateItem &templateItem() const { return shown; }
    VEXSceneTemplateReturnButton *returnButton() const { return returnBtn; }
    VEXSceneInstallButton *installButton() const { return installBtn; }
    QLabel *nameLabel() const { return detailSceneNameLabel; }
    QLabel *resolutionLabel() const { return detailResolutionLabel; }
    QLabel *sceneCountLabel() const { return detailSceneCountLabel; }
    QPushButton *tipButton() const { return detailSceneTipButton; }
    QSpacerItem *tipSpacer() const { return tipGap; }
    VEXMediaRender *mainVideoView() const { return mainSceneVideoView; }
    VEXSceneTemplateImageView *mainImageView() const { return mainSceneImageView; }
    // The previews in the column, in order.
    QList<QWidget *> previews() const;
    QWidget *selectedPreview() const;

public slots:
    void on_installButton_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestFirstFrame(const QString &path, VEXMediaRender *render);

    vex::scenetemplate::SceneTemplateItem shown;
    QList<QString> sceneNames;
    QMap<QString, VEXSceneTemplateImageView *> shownImages;
    QMap<QString, VEXMediaRender *> shownVideos;
    QPointer<VEXSceneTemplateImageView> selectedImage;
    QPointer<VEXMediaRender> selectedVideo;
    qint64 lastInstallMs = 0;

    VEXSceneTemplateReturnButton *returnBtn = nullptr;
    QFrame *leftFrame = nullptr;
    QFrame *rightFrame = nullptr;
    QLabel *detailSceneNameLabel = nullptr;
    QLabel *detailResolutionLabel = nullptr;
    QPushButton *detailSceneTipButton = nullptr;
    QSpacerItem *tipGap = nullptr;
    QLabel *detailSceneRoundLabel = nullptr;
    QLabel *detailSceneCountLabel = nullptr;
    VEXSceneInstallButton *installBtn = nullptr;
    QFrame *displayFrame = nullptr;
    VEXMediaRender *mainSceneVideoView = nullptr;
    VEXSceneTemplateImageView *mainSceneImageView = nullptr;
    QFrame *chooseListFrame = nullptr;
    QScrollArea *scrollArea = nullptr;
    QVBoxLayout *verticalResourceLayout = nullptr;
};
