/*
 * Fills the detail page from one template item and runs its preview column, large view and install
 * button. updateUI() first clears the previous template, then takes a view per path from the media
 * manager, adds it to the column and selects the first. A click goes through
 * setSelectedViewBorder(), which moves the border and has updateMainSceneResourcePath() load the
 * large view. The views are borrowed: the page disconnects and hides them when it is cleared, but
 * does not delete them. The stored item also serves the install and the title's eliding.
 */
#include "VEXSceneTemplateDetailScene.h"

#include "VEXMediaRender.h"
#include "VEXNodeManager.h"
#include "VEXSceneInstallButton.h"
#include "VEXSceneTemplateContainer.h"
#include "VEXSceneTemplateImageView.h"
#include "VEXSceneTemplateMediaManage.h"
#include "VEXSceneTemplateReturnButton.h"

#include <main-window-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kTitleMaxWidth = 834;
constexpr qint64 kInstallGuardMs = 1000;
} // namespace

VEXSceneTemplateDetailScene::VEXSceneTemplateDetailScene(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXSceneTemplateDetailScene"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *root = new QVBoxLayout(this);
    root->setSpacing(0);
    root->setContentsMargins(30, 25, 0, 30);

    auto *returnRow = new QHBoxLayout;
    returnBtn = new VEXSceneTemplateReturnButton(this);
    returnBtn->setObjectName(QStringLiteral("returnButton"));
    returnBtn->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    returnRow->addWidget(returnBtn);
    returnRow->addStretch();
    root->addLayout(returnRow);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    leftFrame = new QFrame(this);
    leftFrame->setObjectName(QStringLiteral("leftFrame"));
    auto *left = new QVBoxLayout(leftFrame);
    left->setContentsMargins(0, 0, 0, 0);
    detailSceneNameLabel = new QLabel(leftFrame);
    detailSceneNameLabel->setObjectName(QStringLiteral("detailSceneNameLabel"));
    detailSceneNameLabel->setMaximumWidth(kTitleMaxWidth);
    left->addWidget(detailSceneNameLabel);
    // The spacers alone make the gaps of the information line.
    auto *info = new QHBoxLayout;
    info->setSpacing(0);
    detailResolutionLabel = new QLabel(leftFrame);
    detailResolutionLabel->setObjectName(QStringLiteral("detailResolutionLabel"));
    info->addWidget(detailResolutionLabel);
    // Kept as a member because updateUI() changes its width with the tip button; the layout owns
    // it.
    tipGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    info->addSpacerItem(tipGap);
    detailSceneTipButton = new QPushButton(leftFrame);
    detailSceneTipButton->setObjectName(QStringLiteral("detailSceneTipButton"));
    detailSceneTipButton->setToolTip(QTStr("SceneTemplate.Detail.Scene.Resolution.Tip"));
    info->addWidget(detailSceneTipButton);
    info->addSpacing(8);
    detailSceneRoundLabel = new QLabel(leftFrame);
    detailSceneRoundLabel->setObjectName(QStringLiteral("detailSceneRoundLabel"));
    info->addWidget(detailSceneRoundLabel);
    info->addSpacing(8);
    detailSceneCountLabel = new QLabel(leftFrame);
    detailSceneCountLabel->setObjectName(QStringLiteral("detailSceneCountLabel"));
    info->addWidget(detailSceneCountLabel);
    info->addStretch();
    left->addLayout(info);
    header->addWidget(leftFrame, 1);
    rightFrame = new QFrame(this);
    rightFrame->setObjectName(QStringLiteral("rightFrame"));
    auto *right = new QHBoxLayout(rightFrame);
    right->addStretch();
    installBtn = new VEXSceneInstallButton(rightFrame);
    installBtn->setObjectName(QStringLiteral("installButton"));
    right->addWidget(installBtn);
    right->addStretch();
    header->addWidget(rightFrame);
    root->addLayout(header);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    displayFrame = new QFrame(this);
    displayFrame->setObjectName(QStringLiteral("displayFrame"));
    displayFrame->setMinimumWidth(500);
    auto *display = new QVBoxLayout(displayFrame);
    display->setContentsMargins(0, 0, 0, 0);
    mainSceneVideoView = new VEXMediaRender(displayFrame);
    mainSceneVideoView->setObjectName(QStringLiteral("mainSceneVideoView"));
    mainSceneImageView = new VEXSceneTemplateImageView(displayFrame);
    mainSceneImageView->setObjectName(QStringLiteral("mainSceneImageView"));
    // Both large views share this layout and are shown in turn, so the visible one gets the whole
    // frame.
    display->addWidget(mainSceneVideoView);
    display->addWidget(mainSceneImageView);
    body->addWidget(displayFrame, 1);
    chooseListFrame = new QFrame(this);
    chooseListFrame->setObjectName(QStringLiteral("chooseListFrame"));
    auto *choose = new QVBoxLayout(chooseListFrame);
    choose->setContentsMargins(20, 0, 13, 0);
    scrollArea = new QScrollArea(chooseListFrame);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents follow the viewport's width, which matters because there is no horizontal
    // scroll bar to reach anything wider.
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget(scrollArea);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    verticalResourceLayout = new QVBoxLayout(contents);
    verticalResourceLayout->setObjectName(QStringLiteral("verticalResourceLayout"));
    verticalResourceLayout->setSpacing(8);
    verticalResourceLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea->setWidget(contents);
    choose->addWidget(scrollArea);
    body->addWidget(chooseListFrame);
    root->addLayout(body, 1);

    // The page is cleared before it is left, so that no preview keeps playing behind the main
    // page.
    connect(returnBtn, &VEXSceneTemplateReturnButton::clicked, this, [this] {
        removeImageAndVideoView();
        VEXSceneTemplateMediaManage::instance()->enterMainScenePage();
    });
    connect(installBtn, &QPushButton::clicked, this, &VEXSceneTemplateDetailScene::on_installButton_clicked);
    // eventFilter() shortens the title again whenever this label is resized.
    detailSceneNameLabel->installEventFilter(this);
    scrollArea->setContentsMargins(0, 0, 0, 0);
    // Nothing is selected yet; updateUI() and the selection decide what becomes visible.
    mainSceneVideoView->hide();
    mainSceneImageView->hide();
    detailSceneTipButton->hide();
}

// Asks for a still picture of the video to use as the render's background. The answer may come
// after the page or the render is gone, so both are held by guarded pointers and checked in the
// callback; a failed request leaves the background as it was.
void VEXSceneTemplateDetailScene::requestFirstFrame(const QString &path, VEXMediaRender *render)
{
    const vex::QObjectPtr<VEXSceneTemplateDetailScene> page(this);
    const vex::QObjectPtr<VEXMediaRender> target(render);
    VEXSceneTemplateMediaManage::instance()->getVideoFirstFrame(path, [page, target](bool ok, const QPixmap &frame) {
        if (ok && page.isValid() && target.isValid())
            target.get()->setDefaultBgImagePixmap(frame);
    });
}

void VEXSceneTemplateDetailScene::updateUI(const vex::scenetemplate::SceneTemplateItem &item)
{
    // Must run before the new previews are added: it empties the column and drops the click
    // connections of the previous template, whose indexes would no longer fit.
    removeImageAndVideoView();
    // Set before the title label changes, because a resize of that label takes its text from this
    // item.
    shown = item;
    sceneNames = VEXNodeManager::instance()->getScenesNames(item.toInstallItem());

    detailSceneNameLabel->setText(item.title());
    detailResolutionLabel->setText(
        QTStr("SceneTemplate.Detail.Scene.Resolution")
            .replace(QLatin1String("%1"), QStringLiteral("%1 x %2").arg(item.width()).arg(item.height())));
    detailSceneCountLabel->setText(
        QTStr("SceneTemplate.Scene.Count").replace(QLatin1String("%1"), QString::number(item.scenesNumber())));
    // Strictly taller than wide: 1080 x 1920 shows the tip, while a square canvas does not.
    const bool portrait = item.width() < item.height();
    detailSceneTipButton->setVisible(portrait);
    // The gap collapses along with the hidden button, so a landscape template has no stray 4
    // pixels after the resolution.
    if (portrait)
        tipGap->changeSize(4, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    else
        tipGap->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // changeSize() does not make the layout recompute by itself. This is the frame's outer layout,
    // in which the information line is nested.
    if (QLayout *row = detailSceneTipButton->parentWidget()->layout())
        row->invalidate();

    VEXSceneTemplateMediaManage *media = VEXSceneTemplateMediaManage::instance();
    const QList<QString> paths = item.detailSceneThumbnailPathList();
    // The index is the position in the path list, not in the column. A path that is neither video
    // nor image gets no widget but still uses up its index, which keeps the later previews matched
    // to their scene names.
    for (int i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        if (media->isVideoType(path)) {
            VEXMediaRender *render = media->getVideoViewByPath(path);
            render->setProperty("keepAspectRatioByExpanding", true);
            requestFirstFrame(path, render);
            media->startPlayVideo(path, render);
            // Path and index are captured by value, and this page is the receiver, which is what
            // lets removeImageAndVideoView() cut the connection. Were it left in place, a view
            // handed out again for the same path would select twice per click, once with an old
            // index.
            connect(render, &VEXMediaRender::clicked, this, [this, path, i] { setSelectedViewBorder(path, i); });
            verticalResourceLayout->addWidget(render);
            render->show();
            shownVideos.insert(path, render);
        } else if (media->isImageType(path)) {
            VEXSceneTemplateImageView *view = media->getImageViewByPath(path);
            connect(view, &VEXSceneTemplateImageView::clicked, this,
                    [this, i](VEXSceneTemplateImageView *clicked) { setSelectedViewBorder(clicked->imagePath(), i); });
            verticalResourceLayout->addWidget(view);
            view->setProperty("keepAspectRatioByExpanding", true);
            view->loadImagePixel();
            view->show();
            shownImages.insert(path, view);
        }
    }
    // Keeps a short column at the top. The stretch is a layout item as well, so it is taken out
    // with the previews on the next clearing.
    verticalResourceLayout->addStretch();
    if (!paths.isEmpty()) {
        // Fills the large view at once with the first path, index 0, which carries no scene name.
        setSelectedViewBorder(paths.first(), 0);
        scrollArea->ensureVisible(0, 0, 50, 50);
    }
    vex_flush_style_recursive(this, -1);

    if (auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(vex_get_toplevel_view(this, vex_get_main_view()))) {
        // A null pixmap hides the badge, so one left from an AI template does not remain on the
        // next ordinary one.
        const QPixmap badge = item.isAI() ? gallery->getAILongBadge() : QPixmap();
        mainSceneImageView->showAIBadge(badge, true);
        mainSceneVideoView->showAIBadge(badge, true);
    }
}

// Empties the page for the next template or for leaving it. The order within matters little, but
// the maps may only be cleared after their views have been disconnected, hidden and stopped. The
// selected pointers are left alone on purpose of the next selection, which takes the border off
// the old view through them.
void VEXSceneTemplateDetailScene::removeImageAndVideoView()
{
    // Deleting a layout item does not delete its widget; the views live on, still children of the
    // scroll contents.
    while (QLayoutItem *item = verticalResourceLayout->takeAt(0))
        delete item;
    for (VEXSceneTemplateImageView *view : std::as_const(shownImages)) {
        if (!view)
            continue;
        // Cuts only the connections from this view to this page; those to other receivers stay.
        disconnect(view, nullptr, this, nullptr);
        view->hide();
        view->setProperty("keepAspectRatioByExpanding", false);
    }
    VEXSceneTemplateMediaManage *media = VEXSceneTemplateMediaManage::instance();
    for (VEXMediaRender *render : std::as_const(shownVideos)) {
        if (!render)
            continue;
        disconnect(render, nullptr, this, nullptr);
        render->hide();
        render->setProperty("keepAspectRatioByExpanding", false);
        media->stopPlayVideo(render);
    }
    shownImages.clear();
    shownVideos.clear();
    mainSceneImageView->updateImagePath(QString());
    mainSceneVideoView->setDefaultBgImagePixmap(QPixmap());
    // The large video view is not in the map, so it is stopped separately.
    media->stopPlayVideo(mainSceneVideoView);
}

// Moves the border to the preview of this path and loads it large. At most one of selectedImage
// and selectedVideo is set afterwards: choosing an image clears a selected video and the reverse.
// A path without a preview leaves the border where it is, yet is still passed on to the large
// view.
void VEXSceneTemplateDetailScene::setSelectedViewBorder(const QString &path, int index)
{
    VEXSceneTemplateImageView *image = shownImages.value(path);
    // Clicking the selected preview again changes no border, but the large view below is loaded
    // anew.
    if (image && image != selectedImage) {
        if (selectedImage)
            selectedImage->setHasBorder(false);
        // Held in a QPointer, so a view destroyed elsewhere reads as null here instead of
        // dangling.
        selectedImage = image;
        image->setHasBorder(true);
        if (selectedVideo) {
            selectedVideo->setHasBorder(false);
            selectedVideo = nullptr;
        }
    }
    VEXMediaRender *video = shownVideos.value(path);
    if (video && video != selectedVideo) {
        if (selectedVideo)
            selectedVideo->setHasBorder(false);
        selectedVideo = video;
        video->setHasBorder(true);
        if (selectedImage) {
            selectedImage->setHasBorder(false);
            selectedImage = nullptr;
        }
    }
    updateMainSceneResourcePath(path, index);
}

// Shows one path in the large view, as video or image. With two scene names, index 1 takes the
// first and index 2 the second, while 0, 3 or a negative index gives an empty name, so the list is
// never read out of range.
void VEXSceneTemplateDetailScene::updateMainSceneResourcePath(const QString &path, int index)
{
    VEXSceneTemplateMediaManage *media = VEXSceneTemplateMediaManage::instance();
    // Stopped whatever comes next, so a video does not play on behind an image and a new one
    // starts from a stopped view.
    media->stopPlayVideo(mainSceneVideoView);
    // The first preview is the overview; the k-th after it shows scene k.
    const QString sceneName = index >= 1 && index <= sceneNames.size() ? sceneNames.at(index - 1) : QString();
    if (media->isVideoType(path)) {
        // Requested before playback starts, to give the view a background picture from the same
        // video.
        requestFirstFrame(path, mainSceneVideoView);
        mainSceneVideoView->show();
        mainSceneVideoView->setSceneName(sceneName);
        mainSceneImageView->hide();
        media->startPlayVideo(path, mainSceneVideoView);
    } else if (media->isImageType(path)) {
        mainSceneVideoView->hide();
        mainSceneImageView->updateImagePath(path);
        mainSceneImageView->show();
        mainSceneImageView->setSceneName(sceneName);
    } else {
        // updateUI() can come here when the first path is neither kind. Only the contents change;
        // whichever large view was visible stays so.
        mainSceneImageView->updateImagePath(path);
        mainSceneVideoView->setDefaultBgImagePixmap(QPixmap());
    }
}

void VEXSceneTemplateDetailScene::on_installButton_clicked()
{
    // With an install that ended at 5000 ms, a click handled at 5999 is dropped and one at 6000
    // goes through. The initial 0 lets the first click pass.
    if (QDateTime::currentMSecsSinceEpoch() - lastInstallMs < kInstallGuardMs)
        return;
    installBtn->startInstall();
    // Installs the item the page was last filled with, so updateUI() must have run before.
    vex_install_scene_template(shown.toInstallItem());
    installBtn->endInstall();
    // Counted from the end of the install: clicks queued during it are dropped.
    lastInstallMs = QDateTime::currentMSecsSinceEpoch();
}

QList<QWidget *> VEXSceneTemplateDetailScene::previews() const
{
    QList<QWidget *> widgets;
    // The trailing stretch has no widget and is skipped, so this list can be shorter than the
    // layout's count.
    for (int i = 0; i < verticalResourceLayout->count(); ++i)
        if (QWidget *widget = verticalResourceLayout->itemAt(i)->widget())
            widgets.append(widget);
    return widgets;
}

QWidget *VEXSceneTemplateDetailScene::selectedPreview() const
{
    // No more than one of the two is set, so the order of the tests does not matter; the result is
    // null before the first selection.
    if (selectedImage)
        return selectedImage;
    return selectedVideo;
}

bool VEXSceneTemplateDetailScene::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == detailSceneNameLabel && event->type() == QEvent::Resize) {
        const QFontMetrics metrics(detailSceneNameLabel->font());
        // Shortened from the full title, not from the label's text, so repeated resizes do not cut
        // an already cut title. The limit is the fixed maximum width of 834 and not the current
        // width.
        detailSceneNameLabel->setText(
            metrics.elidedText(shown.title(), Qt::ElideRight, detailSceneNameLabel->maximumWidth()));
    }
    // The resize is passed on, not consumed, so the label still handles it itself.
    return QWidget::eventFilter(watched, event);
}
