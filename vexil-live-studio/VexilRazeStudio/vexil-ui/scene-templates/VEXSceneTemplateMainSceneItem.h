#pragma once
// One tile of the gallery (main thread): the cover picture, which turns into
// the looping cover video 300 ms after the pointer settles on the tile, two
// thumbnails, and the introduction strip, replaced by the action strip while
// hovered. A 100 ms poll of the pointer returns the tile to idle even when no
// leave event arrives.
#include "SceneTemplateResource.h"

#include <QTimer>
#include <QWidget>

class VEXMediaRender;
class VEXSceneTemplateImageView;
class VEXSceneTemplateMainSceneInstallView;
class VEXSceneTemplateMainSceneItemIntroView;

class VEXSceneTemplateMainSceneItem : public QWidget
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateMainSceneItem(QWidget *parent = nullptr);
    ~VEXSceneTemplateMainSceneItem() override;

    void updateUI(const vex::scenetemplate::SceneTemplateItem &item);
    void checkMouseEnterEvent();
    void checkMouseLeaveEvent();
    void performMouseEnterEvent();
    void performMouseLeaveEvent();

    const vex::scenetemplate::SceneTemplateItem &templateItem() const { return shown; }
    bool isHovered() const { return hovered; }
    VEXSceneTemplateImageView *topImageView() const { return mainSceneTopImageView; }
    VEXMediaRender *topVideoView() const { return mainSceneTopVideoView; }
    VEXSceneTemplateImageView *leftImageView() const { return mainSceneLeftImageView; }
    VEXSceneTemplateImageView *rightImageView() const { return mainSceneRightImageView; }
    VEXSceneTemplateMainSceneItemIntroView *introView() const { return mainSceneIntroView; }
    VEXSceneTemplateMainSceneInstallView *installView() const { return mainSceneInstallView; }

    static constexpr int kEnterDelayMs = 300;
    static constexpr int kLeavePollMs = 100;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool cursorInside() const;
    void showIdleLook();

    vex::scenetemplate::SceneTemplateItem shown;
    bool hovered = false;
    QTimer leavePoll;
    QTimer enterDelay;
    VEXSceneTemplateImageView *mainSceneTopImageView = nullptr;
    VEXMediaRender *mainSceneTopVideoView = nullptr;
    VEXSceneTemplateImageView *mainSceneLeftImageView = nullptr;
    VEXSceneTemplateImageView *mainSceneRightImageView = nullptr;
    VEXSceneTemplateMainSceneItemIntroView *mainSceneIntroView = nullptr;
    VEXSceneTemplateMainSceneInstallView *mainSceneInstallView = nullptr;
};
