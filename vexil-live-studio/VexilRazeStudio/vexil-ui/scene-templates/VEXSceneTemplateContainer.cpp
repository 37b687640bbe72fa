/*
 * Builds the gallery window with its two pages in one column and switches between them by hiding
 * one and showing the other. Showing the window notes which window was active, lets the side-bar
 * base class place it, then queues a move over that window if it was not the main frame. The same
 * event reports to the side-bar hook and returns to the main page. Hiding reports to the hook
 * again and stops the players. The AI badges are loaded on first request and kept for the
 * gallery's lifetime.
 */
#include "VEXSceneTemplateContainer.h"

#include "VEXMediaRender.h"
#include "VEXSceneTemplateDetailScene.h"
#include "VEXSceneTemplateMainScene.h"
#include "VEXSceneTemplateMediaManage.h"
#include "scene-templates-resources.h"

#include <main-window-text.h>
#include <vex-async.h>
#include <vex-ui-modal.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>

#include <QApplication>
#include <QMediaPlayer>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The window the gallery was opened from, when it is not the main frame (the collection manager's
// template tile): the gallery then stands over it rather than docked beside the frame.
QWidget *openerOtherThanFrame(const QWidget *gallery)
{
    QWidget *active = QApplication::activeWindow();
    // Null means there is nothing to centre over, and the base class's placement then stands.
    if (!active || active == gallery || !active->isVisible())
        return nullptr;
    QWidget *frame = vex_get_main_view().data();
    if (frame && active == frame->window())
        return nullptr;
    return active;
}

// Centres the window over the other one, kept inside the screen it lands on.
void centreOver(QWidget *window, const QWidget *other)
{
    const QRect own = window->frameGeometry();
    QRect placed(QPoint(), own.size());
    placed.moveCenter(other->frameGeometry().center());
    // If the centre falls on no screen, the position is left unclamped.
    if (QScreen *screen = QGuiApplication::screenAt(placed.center())) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1: on an area from 0 to 1919, a window
        // 1145 wide gets a left of at most 775. The outer qMax wins when the window is larger than
        // the area, so its left and top edges stay reachable.
        placed.moveLeft(qMax(area.left(), qMin(placed.left(), area.right() + 1 - placed.width())));
        placed.moveTop(qMax(area.top(), qMin(placed.top(), area.bottom() + 1 - placed.height())));
    }
    window->move(placed.topLeft());
}

} // namespace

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
    // A null pixmap marks the badge as not loaded yet, so a load that yields null is tried again
    // on the next call.
    if (aiBadge.isNull())
        aiBadge =
            vex_load_pixmap(QStringLiteral("://resource/images/scene-template/ic_scene_badge_ai.svg"), QSize(108, 108));
    return aiBadge;
}

std::pair<QString, QSize> VEXSceneTemplateContainer::longBadgeFor(const QString &language)
{
    static const QMap<QString, int> widths{{"ko", 416}, {"id", 700}, {"vi", 520},
                                           {"pt", 608}, {"es", 660}, {"ja", 396}};
    // Languages without an entry share the English picture: "ko" gives 416 by 128, while "fr"
    // becomes "en", which is not in the map and takes the default 572.
    const QString code = widths.contains(language) ? language : QStringLiteral("en");
    return {QStringLiteral("://resource/images/scene-template/ic_scene_badge_ai_%1.svg").arg(code),
            QSize(widths.value(code, 572), 128)};
}

const QPixmap &VEXSceneTemplateContainer::getAILongBadge()
{
    if (aiLongBadge.isNull()) {
        // The language is read at the first load only; later calls return the same picture.
        const auto [path, size] = longBadgeFor(vex_get_current_language_short_str());
        aiLongBadge = vex_load_pixmap(path, size);
    }
    return aiLongBadge;
}

void VEXSceneTemplateContainer::showEvent(QShowEvent *event)
{
    // Read before the base class handles the event, since showing this window can change which one
    // is active.
    QPointer<QWidget> opener(openerOtherThanFrame(this));
    VEXSideBarDialogView::showEvent(event);
    // Queued after the side-bar window's own placement, which it overrides.
    if (opener) {
        // Either window may be destroyed before the queued call runs, so both are held weakly and
        // checked again there.
        QPointer<QWidget> self(this);
        vex_async_invoke(qApp, [self, opener] {
            if (self && opener && opener->isVisible())
                centreOver(self, opener);
        });
    }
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
    // The search covers renders that are descendants of this window at this moment, at any depth;
    // a render may have no player yet.
    for (VEXMediaRender *render : findChildren<VEXMediaRender *>())
        if (QMediaPlayer *player = render->mediaPlayer())
            player->stop();
}
