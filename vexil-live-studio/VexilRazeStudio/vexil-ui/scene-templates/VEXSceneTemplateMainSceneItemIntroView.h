#pragma once
// The introduction strip of an idle gallery tile (main thread): the title
// elided to 196 px, the canvas size and the number of scenes.
#include "SceneTemplateResource.h"

#include <QWidget>

class QLabel;

class VEXSceneTemplateMainSceneItemIntroView : public QWidget
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateMainSceneItemIntroView(QWidget *parent = nullptr);

    void updateUI(const vex::scenetemplate::SceneTemplateItem &item);
    QLabel *nameLabel() const { return name; }
    QLabel *resolutionLabel() const { return resolution; }
    QLabel *sceneCountLabel() const { return sceneCount; }

    static constexpr int kTitleWidth = 196;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elideTitle();

    vex::scenetemplate::SceneTemplateItem shown;
    QLabel *name = nullptr;
    QLabel *resolution = nullptr;
    QLabel *sceneCount = nullptr;
};
