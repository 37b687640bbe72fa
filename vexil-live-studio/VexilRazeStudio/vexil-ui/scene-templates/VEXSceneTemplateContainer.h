#pragma once
// The scene-template gallery, a side-bar dialog of the main window (main
// thread): the main page with the tiles and the detail page of one template,
// one of them shown at a time. Every opening starts on the main page and
// downloads the catalogue again; hiding stops every preview video.
#include <VEXSideBarDialogView.h>

#include <QPixmap>

#include <functional>

class VEXSceneTemplateDetailScene;
class VEXSceneTemplateMainScene;

namespace vex::scenetemplate {
class SceneTemplateItem;
}

class VEXSceneTemplateContainer : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    VEXSceneTemplateContainer(DialogInfo info, QWidget *parent = nullptr);
    ~VEXSceneTemplateContainer() override;

    void showMainSceneTemplatePage();
    void showDetailSceneTemplatePage(const vex::scenetemplate::SceneTemplateItem &item);
    const QPixmap &getAIBadge();
    // The badge with words, in the interface's language.
    const QPixmap &getAILongBadge();

    // Lights the side bar's button while the gallery is shown.
    void setSideBarButtonHook(std::function<void(bool shown)> hook) { sideBarHook = std::move(hook); }

    VEXSceneTemplateMainScene *mainPage() const { return leftPage; }
    VEXSceneTemplateDetailScene *detailPage() const { return rightPage; }

    // The long badge's picture and size for a language's short code.
    static std::pair<QString, QSize> longBadgeFor(const QString &language);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    VEXSceneTemplateMainScene *leftPage = nullptr;
    VEXSceneTemplateDetailScene *rightPage = nullptr;
    QPixmap aiBadge;
    QPixmap aiLongBadge;
    std::function<void(bool)> sideBarHook;
};
