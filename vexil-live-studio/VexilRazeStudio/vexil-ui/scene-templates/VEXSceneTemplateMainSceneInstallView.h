#pragma once
// The action strip of a hovered gallery tile (main thread): install, with a
// one-second guard after the last install, and the detail page.
#include "SceneTemplateResource.h"

#include <QWidget>

class QPushButton;
class VEXSceneInstallButton;

class VEXSceneTemplateMainSceneInstallView : public QWidget
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateMainSceneInstallView(QWidget *parent = nullptr);

    void updateUI(const vex::scenetemplate::SceneTemplateItem &item);
    VEXSceneInstallButton *installButton() const { return install; }
    QPushButton *detailButton() const { return detail; }

    // Downloaded and complete: a live catalogue item in the done state whose
    // config and pictures are on disk.
    static bool isInstallable(const vex::scenetemplate::SceneTemplateItem &item);

public slots:
    void on_installButton_clicked();
    void on_detailButton_clicked();

private:
    vex::scenetemplate::SceneTemplateItem shown;
    qint64 lastInstallMs = 0;
    VEXSceneInstallButton *install = nullptr;
    QPushButton *detail = nullptr;
};
