#include "VEXSceneTemplateContainer.h"

#include "VEXMediaRender.h"
#include "VEXSceneTemplateDetailScene.h"
#include "VEXSceneTemplateMainScene.h"
#include "VEXSceneTemplateMediaManage.h"
#include "scene-templates-resources.h"

#include <main-window-text.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>

#include <QMediaPlayer>
#include <QVBoxLayout>

VEXSceneTemplateContainer::VEXSceneTemplateContainer(DialogInfo info, QWidget *parent)
    : VEXSideBarDialogView(info, parent, VEXToplevelWidget::CreateWinIdNow)
{
    vex_scene_templates_init_resources();
    setObjectName(QStringLiteral("VEXSceneTemplateContainer"));
    auto *column = new QVBoxLayout(content());
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    leftPage = new VEXSceneTemplateMainScene(content());
    leftPage->setObjectName(QStringLiteral("leftPage"));
    rightPage = new VEXSceneTemplateDetailScene(content());
    rightPage->setObjectName(QStringLiteral("rightPage"));
    column->addWidget(leftPage);
    column->addWidget(rightPage);
    rightPage->hide();
    vex_add_css(this, {QStringLiteral("VEXSceneTemplateContainer")});
    setWindowTitle(QTStr("SceneTemplate.Title"));
    setMinimumSize(calcSize(QSize(902, 574)));
    setMaximumSize(calcSize(QSize(1145, 728)));
    initSize(calcSize(QSize(1145, 728)));
    VEXSceneTemplateMediaManage::instance()->setSceneTemplateContainer(this);
}

VEXSceneTemplateContainer::~VEXSceneTemplateContainer() = default;

void VEXSceneTemplateContainer::showMainSceneTemplatePage()
{
    rightPage->hide();
    leftPage->show();
}

void VEXSceneTemplateContainer::showDetailSceneTemplatePage(const vex::scenetemplate::SceneTemplateItem &item)
{
    leftPage->hide();
    rightPage->show();
    rightPage->updateUI(item);
}

const QPixmap &VEXSceneTemplateContainer::getAIBadge()
{
    if (aiBadge.isNull())
        aiBadge =
            vex_load_pixmap(QStringLiteral("://resource/images/scene-template/ic_scene_badge_ai.svg"), QSize(108, 108));
    return aiBadge;
}

std::pair<QString, QSize> VEXSceneTemplateContainer::longBadgeFor(const QString &language)
{
    static const QMap<QString, int> widths{{"ko", 416}, {"id", 700}, {"vi", 520},
                                           {"pt", 608}, {"es", 660}, {"ja", 396}};
    const QString code = widths.contains(language) ? language : QStringLiteral("en");
    return {QStringLiteral("://resource/images/scene-template/ic_scene_badge_ai_%1.svg").arg(code),
            QSize(widths.value(code, 572), 128)};
}

const QPixmap &VEXSceneTemplateContainer::getAILongBadge()
{
    if (aiLongBadge.isNull()) {
        const auto [path, size] = longBadgeFor(vex_get_current_language_short_str());
        aiLongBadge = vex_load_pixmap(path, size);
    }
    return aiLongBadge;
}

void VEXSceneTemplateContainer::showEvent(QShowEvent *event)
{
    VEXSideBarDialogView::showEvent(event);
    if (sideBarHook)
        sideBarHook(true);
    showMainSceneTemplatePage();
    leftPage->showMainSceneView();
}

void VEXSceneTemplateContainer::hideEvent(QHideEvent *event)
{
    VEXSideBarDialogView::hideEvent(event);
    if (sideBarHook)
        sideBarHook(false);
    for (VEXMediaRender *render : findChildren<VEXMediaRender *>())
        if (QMediaPlayer *player = render->mediaPlayer())
            player->stop();
}
