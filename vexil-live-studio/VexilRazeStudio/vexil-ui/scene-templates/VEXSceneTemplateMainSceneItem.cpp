/*
 * Builds the tile and switches it between an idle and a hovered look. An enter event marks the
 * tile hovered and starts two timers: a single-shot delay that brings up the video and action
 * strip, and a repeating poll that notices when the pointer has gone. Leave events and the poll
 * end in the same check, which stops both timers and restores the idle look. Clicks on the
 * pictures or the video open the detail page of the item last passed to updateUI, and playback is
 * started and stopped through the media manager on the tile's video view.
 */
#include "VEXSceneTemplateMainSceneItem.h"

#include "VEXMediaRender.h"
#include "VEXSceneTemplateContainer.h"
#include "VEXSceneTemplateImageView.h"
#include "VEXSceneTemplateMainSceneInstallView.h"
#include "VEXSceneTemplateMainSceneItemIntroView.h"
#include "VEXSceneTemplateMediaManage.h"
#include "scene-templates-log.h"

#include <vex-ui-modal.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

VEXSceneTemplateMainSceneItem::VEXSceneTemplateMainSceneItem(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto *root = new QVBoxLayout(this);
    root->setSpacing(0);
    root->setContentsMargins(10, 10, 10, 0);
    mainSceneTopImageView = new VEXSceneTemplateImageView(this);
    mainSceneTopImageView->setObjectName(QStringLiteral("mainSceneTopImageView"));
    mainSceneTopImageView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    mainSceneTopImageView->setMinimumHeight(115);
    mainSceneTopImageView->setMaximumHeight(135);
    mainSceneTopVideoView = new VEXMediaRender(this);
    mainSceneTopVideoView->setObjectName(QStringLiteral("mainSceneTopVideoView"));
    mainSceneTopVideoView->setMinimumHeight(115);
    root->addWidget(mainSceneTopImageView);
    root->addWidget(mainSceneTopVideoView);
    root->addSpacing(10);
    auto *thumbnails = new QHBoxLayout;
    thumbnails->setSpacing(0);
    mainSceneLeftImageView = new VEXSceneTemplateImageView(this);
    mainSceneLeftImageView->setObjectName(QStringLiteral("mainSceneLeftImageView"));
    mainSceneLeftImageView->setFixedSize(115, 65);
    mainSceneRightImageView = new VEXSceneTemplateImageView(this);
    mainSceneRightImageView->setObjectName(QStringLiteral("mainSceneRightImageView"));
    mainSceneRightImageView->setFixedSize(115, 65);
    thumbnails->addWidget(mainSceneLeftImageView);
    thumbnails->addStretch();
    thumbnails->addWidget(mainSceneRightImageView);
    root->addLayout(thumbnails);
    root->addStretch();
    mainSceneIntroView = new VEXSceneTemplateMainSceneItemIntroView(this);
    mainSceneIntroView->setObjectName(QStringLiteral("mainSceneIntroView"));
    mainSceneIntroView->setFixedHeight(64);
    mainSceneInstallView = new VEXSceneTemplateMainSceneInstallView(this);
    mainSceneInstallView->setObjectName(QStringLiteral("mainSceneInstallView"));
    mainSceneInstallView->setFixedHeight(64);
    root->addWidget(mainSceneIntroView);
    root->addWidget(mainSceneInstallView);

    // The idle look, set before the filter is installed; the filter then checks each later showing
    // of the video view against the pointer.
    mainSceneInstallView->hide();
    mainSceneTopVideoView->hide();
    mainSceneTopVideoView->installEventFilter(this);

    leavePoll.setInterval(kLeavePollMs);
    connect(&leavePoll, &QTimer::timeout, this, &VEXSceneTemplateMainSceneItem::checkMouseLeaveEvent);
    // Fires once per entry, while leavePoll keeps repeating until the tile is left.
    enterDelay.setSingleShot(true);
    enterDelay.setInterval(kEnterDelayMs);
    connect(&enterDelay, &QTimer::timeout, this, &VEXSceneTemplateMainSceneItem::performMouseEnterEvent);

    // The click handlers read shown when the click comes, so a tile given another item by updateUI
    // opens that one without being reconnected.
    for (VEXSceneTemplateImageView *view : {mainSceneTopImageView, mainSceneLeftImageView, mainSceneRightImageView}) {
        view->setProperty("keepAspectRatioByExpanding", true);
        connect(view, &VEXSceneTemplateImageView::clicked, this,
                [this] { VEXSceneTemplateMediaManage::instance()->enterDetailScenePage(shown); });
    }
    connect(mainSceneTopVideoView, &VEXMediaRender::clicked, this,
            [this] { VEXSceneTemplateMediaManage::instance()->enterDetailScenePage(shown); });
}

VEXSceneTemplateMainSceneItem::~VEXSceneTemplateMainSceneItem()
{
    if (leavePoll.isActive())
        leavePoll.stop();
    if (enterDelay.isActive())
        enterDelay.stop();
}

void VEXSceneTemplateMainSceneItem::updateUI(const vex::scenetemplate::SceneTemplateItem &item)
{
    QElapsedTimer elapsed;
    elapsed.start();
    VEXSceneTemplateMediaManage *media = VEXSceneTemplateMediaManage::instance();
    // The old video must stop before the item is replaced, because the new one is started on the
    // same view at the end of this method.
    if (hovered)
        media->stopPlayVideo(mainSceneTopVideoView);
    shown = item;
    mainSceneIntroView->updateUI(item);
    mainSceneTopImageView->updateImagePath(item.mainSceneImagePath());
    mainSceneTopVideoView->setDefaultBgImagePath(item.mainSceneImagePath());
    mainSceneLeftImageView->updateImagePath(item.mainSceneThumbnail_1());
    mainSceneRightImageView->updateImagePath(item.mainSceneThumbnail_2());
    mainSceneInstallView->updateUI(item);
    // The badge comes from the gallery window, so it is set when the tile's top-level view is that
    // container; otherwise both views keep the badge state they had.
    if (auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(vex_get_toplevel_view(this, vex_get_main_view()))) {
        // Items that are not AI pass a null pixmap instead of skipping the calls, so a reused
        // tile's views are told about the change too.
        const QPixmap badge = item.isAI() ? gallery->getAIBadge() : QPixmap();
        mainSceneTopImageView->showAIBadge(badge, false);
        mainSceneTopVideoView->showAIBadge(badge, false);
    }
    if (hovered && !item.mainSceneVideoPath().isEmpty())
        media->startPlayVideo(item.mainSceneVideoPath(), mainSceneTopVideoView);
    VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "%s: duration=%lld", "updateUI", static_cast<long long>(elapsed.elapsed()));
}

bool VEXSceneTemplateMainSceneItem::cursorInside() const
{
    // Asks for the real pointer position instead of trusting events, and compares it with the
    // whole tile, so being over a child such as a button still counts as inside.
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

void VEXSceneTemplateMainSceneItem::checkMouseEnterEvent()
{
    // An entry while already hovered changes nothing, so repeated enter events do not restart the
    // 300 ms delay.
    if (!cursorInside() || hovered)
        return;
    // Set at once, not when the delay runs out, so that a quick exit is recognised as a leave and
    // cancels the delay. If the pointer crosses the tile in 150 ms, the leave event or the poll at
    // about 200 ms stops enterDelay before 300 ms, and the video does not start.
    hovered = true;
    leavePoll.stop();
    enterDelay.stop();
    leavePoll.start();
    enterDelay.start();
}

void VEXSceneTemplateMainSceneItem::performMouseEnterEvent()
{
    mainSceneInstallView->show();
    mainSceneIntroView->hide();
    // Hidden before the video is shown, so the Show handling in eventFilter finds the cover
    // already gone. If the pointer has left by then, that handler puts the cover back, and the
    // next poll restores the strips.
    mainSceneTopImageView->hide();
    mainSceneTopVideoView->show();
    if (!shown.mainSceneVideoPath().isEmpty())
        VEXSceneTemplateMediaManage::instance()->startPlayVideo(shown.mainSceneVideoPath(), mainSceneTopVideoView);
}

void VEXSceneTemplateMainSceneItem::showIdleLook()
{
    mainSceneIntroView->show();
    mainSceneInstallView->hide();
    mainSceneTopImageView->show();
    mainSceneTopVideoView->hide();
    // Also reached when the delay was cancelled before playback; stopPlayVideo does nothing for a
    // view without a player.
    VEXSceneTemplateMediaManage::instance()->stopPlayVideo(mainSceneTopVideoView);
}

void VEXSceneTemplateMainSceneItem::checkMouseLeaveEvent()
{
    // A leave event that arrives with the pointer still over the tile is ignored, and the poll
    // goes on until the pointer is really outside.
    if (cursorInside() || !hovered)
        return;
    hovered = false;
    leavePoll.stop();
    enterDelay.stop();
    showIdleLook();
}

void VEXSceneTemplateMainSceneItem::performMouseLeaveEvent()
{
    // Changes the look alone: hovered and the two timers stay as they are, unlike in
    // checkMouseLeaveEvent.
    showIdleLook();
}

void VEXSceneTemplateMainSceneItem::enterEvent(QEnterEvent *event)
{
    checkMouseEnterEvent();
    QWidget::enterEvent(event);
}

void VEXSceneTemplateMainSceneItem::leaveEvent(QEvent *event)
{
    checkMouseLeaveEvent();
    QWidget::leaveEvent(event);
}

bool VEXSceneTemplateMainSceneItem::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps cover and video from being visible together whoever shows the video: pointer outside
    // brings the cover back, pointer inside hides it. The event is still passed on to the base
    // class.
    if (watched == mainSceneTopVideoView && event->type() == QEvent::Show) {
        if (!cursorInside()) {
            VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "Hiding mainSceneTopVideoView because cursor is outside the widget");
            mainSceneTopImageView->show();
            mainSceneTopVideoView->hide();
        } else if (mainSceneTopImageView->isVisible()) {
            VEX_LOG_INFO(SCENE_TEMPLATE_MODULE, "Hiding mainSceneTopImageView because cursor is inside the widget");
            mainSceneTopImageView->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}
